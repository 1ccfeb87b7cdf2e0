// The battle's status texts: what the status line of the command bar says a click would do at the hex
// under the mouse (by the cursor mode the input handling chose), with damage estimates whose numbers are
// abbreviated to thousands. The texts are general text lines filled through the checked formatter; a
// text is built without touching the rules' random source (estimates never draw).
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

struct type_battle_stack;

// Status-text lines of the general text table.
enum : int {
  STATUS_LINE_SHOOT_ONE = 38,
  STATUS_LINE_MELEE = 37,
  STATUS_LINE_TOWER = 157,
  STATUS_LINE_NAME_ONLY = 221,
  STATUS_LINE_WALK = 295,
  STATUS_LINE_FLY = 296,
  STATUS_LINE_SHOOT = 297,
  STATUS_LINE_LOOK = 298,
  STATUS_LINE_NO_SHOTS = 299,
  STATUS_LINE_OWN_HERO = 418,
  STATUS_LINE_ENEMY_HERO = 419,
  STATUS_LINE_HEAL = 420,
};

// One number of a damage estimate, abbreviated by the reference (the estimate's maximum): below 1000 as
// it is, from 10000 in whole thousands rounded ("13k"), between in tenths of thousands ("1.2k", "2k").
std::string FormatStackNumber(int value, int reference);
// The damage the attacker would do to the target ("min-max", or one number when both agree), ranged or
// not, after walking `distance` hexes. Draws nothing.
std::string GetDamageEstimateText(const type_battle_stack& attacker, const type_battle_stack& target, bool ranged,
                                  int distance);
// A creature kind's singular name; empty for a kind outside the creature table.
const char* CreatureKindName(int kind);
