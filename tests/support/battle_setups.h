// The canned battles of `worldtool battle` and of the battle tests, built into the running game
// (gpGame) and handed to the combat manager (gpCombatManager): one set-up path for the tool and the
// tests.
//   duel     two heroes, a stack each
//   bank     a hero's stack against a neutral stack at a creature bank
//   seven    two heroes, seven stacks a side
//   wide4    four attacking stacks in the wide formation against one
//   ship     two heroes in boats
//   tactics  an attacker with advanced tactics against a hero without
//   retreat  an experienced attacker with four of the weakest against forty, its kingdom holding a town
//            and 20,000 gold: a computer attacker that leaves the battle
//   spells   two expert casters knowing every spell (support/spells_setup.h)
//   siege0..siege7
//            a hero with war machines against a castle of that town kind and its hero with a ballista
//   citadel0..citadel7, fort0..fort7
//            the same against a citadel or a fort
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

// A stack of the running battle named as on the tool's command line: "A0".."A20" (attacker) or
// "D0".."D20" (defender); false for anything else.
bool ParseBattleStackName(const std::string& name, int& side, int& slot);
// Puts a spell's effect on a placed stack before the first turn, as a cast that passed its roll would:
// cast by the stack's own side's hero for a friendly or neutral spell and by the other side's for a
// hostile one, lasting the caster's side power (plus the hero's duration artifacts for a timed spell,
// at least 1), at the given skill level or (level -1) the caster's school level for the spell. False,
// with nothing changed, for a spell outside 0..79 or a slot without a stack.
bool ApplySetupEffect(int spell, int side, int slot, int level);
