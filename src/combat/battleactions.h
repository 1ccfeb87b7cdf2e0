// The battle's action kinds and the per-round turn bits of a stack, shared by the turn loop, the
// actions, the network messages, the computer player's choices and the tools.
#pragma once

#include <cstdint>

#include "combat/spelleffects.h"

// Pending action kinds (move, melee, shoot and skip are named with the berserk choice).
enum : int {
  BATTLE_ACTION_NONE = 0,
  BATTLE_ACTION_CAST = 1,
  BATTLE_ACTION_DEFEND = 3,
  BATTLE_ACTION_RETREAT = 4,
  BATTLE_ACTION_SURRENDER = 5,
  BATTLE_ACTION_WAIT = 8,
  BATTLE_ACTION_CATAPULT = 9,
  BATTLE_ACTION_ABILITY = 10,
  BATTLE_ACTION_FIRST_AID = 11,
  BATTLE_ACTION_LAST = 12,
};

// Turn bits of a stack's flags word beside STACK_ACTED and STACK_DEFENDING.
constexpr uint32_t STACK_BONUS_TURN = 0x1000000;
constexpr uint32_t STACK_WAITING = 0x2000000;
// A stack that has acted this round or left the field takes no turn.
constexpr uint32_t STACK_DONE = uint32_t{STACK_ACTED} | uint32_t{CREATURE_GONE};

// Effects the loop and the actions read.
enum : int {
  EFFECT_NO_ACTION_A = 62,
  EFFECT_NO_ACTION_B = 70,
  EFFECT_NO_ACTION_C = 74,
};

// The end-of-battle system command that ends the manager chain's run.
constexpr int32_t BATTLE_END_COMMAND_TYPE = 0x4000;
constexpr int32_t BATTLE_END_COMMAND_SUBTYPE = 1;

// The game's name of an action kind ("wait", "defend", ...), "?" outside 0..12.
const char* BattleActionName(int kind);
