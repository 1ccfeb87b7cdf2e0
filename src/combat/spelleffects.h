// Spell effects on battle stacks and the round processing of stacks (the members of type_battle_stack
// declared in battlestack.h live in spelleffects.cpp), the spell-usefulness tests that the ability of
// kind 37 and the computer player ask, and the side tests they read.
//
// What later work supplies is reached through gSpellEffectHooks: the casting of a spell (CastSpell),
// the aiming tests of the raising abilities, the raising itself, the battlefield search's costs and the
// presentation of a shown battle (sounds, log lines, animations). Every entry may be null; the rule then
// goes on without it (nothing is cast or raised, distances are hex distances, nothing is shown). Rule
// draws come from the battle's rule stream in the order the rules make them. Game thread only.
#pragma once

#include <functional>

#include "combat/battlestack.h"
#include "combat/combathex.h"

// Flag bits of a battle stack's creature record that the round processing reads.
enum : uint32_t {
  STACK_SLAYER_TARGET = 0x80,
  STACK_ROUND_BITS = 0x7000000,  // per-round turn bits, cleared at the start of a round
  STACK_ACTED = 0x4000000,       // has acted this round
  STACK_DEFENDING = 0x8000000,
  STACK_NO_CORPSE = 0x10000000,
};

// Effects with a rule of their own in the effect code.
enum : int {
  EFFECT_WARD = 34,
  EFFECT_BLESS = 41,
  EFFECT_CURSE = 42,
  EFFECT_WEAKNESS = 45,
  EFFECT_STONE_SKIN = 46,
  EFFECT_PERMANENT = 47,
  EFFECT_PRAYER = 48,
  EFFECT_HASTE = 53,
  EFFECT_SLOW = 54,
  EFFECT_FRENZY = 56,
  EFFECT_POISON = 71,
  EFFECT_DISEASE = 73,
  EFFECT_DURATION_EVENT = 255,  // ends by its event, not by time
};

// The creature kinds whose spell-like ability casts on a friendly stack: a random useful spell, and
// bloodlust.
enum : int { kKindRandomCaster = 37, kKindBloodlustCaster = 91 };

// Pending actions that the berserk choice sets.
enum : int {
  BATTLE_ACTION_MOVE = 2,
  BATTLE_ACTION_MELEE = 6,
  BATTLE_ACTION_SHOOT = 7,
  BATTLE_ACTION_SKIP = 12
};

struct SpellEffectHooks {
  // The spell layer's one entry: a spell cast at a hex (a creature's cast with the ability flag).
  void (*castSpell)(int spell, int hex, bool abilityCaster, int secondHex, int skillLevel,
                    int power) = nullptr;
  // The aiming tests of the raising abilities: the corpse a kind-51 stack can raise at a hex, and the
  // friendly stack a kind-13 stack can resurrect at a hex; null when none.
  type_battle_stack* (*findLivingCorpseAt)(int side, int hex) = nullptr;
  type_battle_stack* (*findResurrectionTarget)(int side, int hex, bool abilityCaster) = nullptr;
  // Raising: hit points' worth of creatures back into a stack; a corpse raised as a new stack of kind 48.
  void (*raiseStack)(type_battle_stack& target, int hitPoints, bool temporary) = nullptr;
  void (*raiseCorpseAbility)(type_battle_stack& raiser, type_battle_stack& corpse) = nullptr;
  // The battlefield search from a stack that cannot shoot (side -1, limit 127, not tactics, speed -1):
  // fills the search cost of every hex, -1 for a hex out of its reach. Null: the hex distance.
  void (*markReachCosts)(const type_battle_stack& from, int costs[COMBAT_HEXES]) = nullptr;
  // A shown battle's presentation: a spell-like cast announced in the combat log, a log line, an effect
  // animation (and its sound, waited for) on a stack.
  void (*announceCast)(int spell, const type_battle_stack& stack) = nullptr;
  void (*addLogText)(const char* text) = nullptr;
  void (*playEffect)(int animation, const char* sound, type_battle_stack& stack) = nullptr;
};
extern SpellEffectHooks gSpellEffectHooks;

// Whether a beneficial spell would help the stack now, for the side to act.
bool IsSpellUsefulOnStack(int spell, const type_battle_stack& stack);
// The number of spells 10..69 useful on the stack.
int CountUsefulSpells(const type_battle_stack& stack);
// Casts one of the spells useful on the stack of a hex, as a creature at skill level 2 with power 6
// (a draw only when more than one is useful). The spell cast, or -1.
int CastRandomUsefulSpell(int hex);

bool SideHasMeleeFighter(int side);
bool SideHasShooter(int side);
bool SideHasSlayerTarget(int side);

// The angle in degrees above the horizontal from a stack (its body's centre, half its height above its
// hex) to a hex's standing point: 90 straight above or level, -90 straight below.
float GetAbilityAngle(const type_battle_stack& stack, int targetHex);
// The sprite group of a spell-like ability at an angle: 17 above 25 degrees, 18 above -25, else 19;
// the melee group 11, 12 or 13 by the same rule when the sprite has no frames in that group.
int ChooseAbilityGroup(float angle, const std::function<int(int group)>& framesInGroup);
