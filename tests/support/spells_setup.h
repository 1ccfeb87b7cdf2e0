// The battle set-up "spells", for the spellbook's tests and the world tool: two heroes, the attacker
// (id 0, player 0) and the defender (id 1, player 1), each of power 10 and knowledge 3 with 30 spell
// points, expert in the four schools, wearing the spell book and knowing every spell 0..69; each side's
// army three stacks of ten of creature kind 0 (no kind that changes spell costs), and no hero carries anything
// that resists spells.
// Game thread only.
#pragma once

#include "game/army.h"
#include "game/hero.h"

struct SpellsSetup {
  type_hero heroes[2];
  type_army armies[2];
};

constexpr const char* SPELLS_SETUP_NAME = "spells";

// Fills the set-up afresh.
void MakeSpellsSetup(SpellsSetup& setup);
