// The canned battles of `worldtool battle` and of the battle tests, built into the running game
// (gpGame) and handed to the combat manager (gpCombatManager): one set-up path for the tool and the
// tests.
//   duel     two heroes, a stack each
//   bank     a hero's stack against a neutral stack at a creature bank
//   seven    two heroes, seven stacks a side
//   wide4    four attacking stacks in the wide formation against one
//   ship     two heroes in boats
//   tactics  an attacker with advanced tactics against a hero without
//   spells   two expert casters knowing every spell (support/spells_setup.h)
//   siege0..siege7
//            a hero with war machines against a castle of that town kind and its hero with a ballista
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> BattleSetupNames();

// Where the canned battles are fought unless told otherwise.
constexpr int BATTLE_SETUP_X = 10;
constexpr int BATTLE_SETUP_Y = 12;

// Builds the set-up into gpGame at (x, y, level) — a 36-cell grass map is made when the game has none —
// and runs InitCombat. The background's name, or null for an unknown name or a refused set-up.
const char* PrepareBattleSetup(const std::string& name, int x, int y, int level);
