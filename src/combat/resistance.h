// Who resists which spell by how much: the share of a spell that a creature kind suffers, the chance
// that a spell takes hold on a stack in the running battle, the roll that decides it, and the changes
// that kinds and protection effects make to spell damage. Pure rules over the spell table, the creature
// table, the heroes and the stack; nothing here changes state except the roll's one draw. The spells,
// the stack's damage and the computer player share them. Game thread only.
#pragma once

#include "game/artifact.h"

struct type_battle_stack;
class type_hero;

// The share 0..1 of a spell's effect that creatures of a kind suffer. Either hero may be null. A spell
// or kind outside the tables gets 0. Never NaN.
float GetSpellEffectFactor(int spell, int kind, const type_hero* caster, const type_hero* target);

// A chance 0..1 as a whole percent, truncated in single precision (0.03 gives 3, every p / 100 gives
// p). A NaN or negative chance gives 0, above 1 gives 100.
int SpellChancePercent(float chance);

// One rule draw: whether the spell takes hold on the stack (rand() % 100 + 1 against the percent of
// the success chance, the stack tested as the second target). Needs the running battle.
bool RollSpellSuccess(int spell, int side, const type_battle_stack& stack, bool ignoreSide,
                      bool abilityCaster);

// Spell damage after the kind's own weakness or hardness (integer arithmetic).
int ModifySpellDamageForCreature(int damage, int spell, int kind);

// Spell damage after the first of the stack's protections (earth, air, fire, water) that matches one of
// the spell's schools; once only, whatever the number of schools.
int ApplySpellProtection(int damage, int spell, const type_battle_stack& stack);
