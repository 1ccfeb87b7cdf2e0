// Where a siege's lines run on the battlefield: the wall hex of each row (the gate's among them), the
// moat hex in front of it and the second moat line that one town kind digs. The walls' rules, the
// battlefield search, the spells and the drawing all read these tables; nothing keeps its own copy.
#pragma once

#include "combat/combathex.h"

// By row 0..10.
inline constexpr int SIEGE_WALL_HEXES[COMBAT_ROWS] = {12, 29, 45, 62, 78, 96, 112, 130, 147, 165, 182};
inline constexpr int SIEGE_MOAT_HEXES[COMBAT_ROWS] = {11, 28, 44, 61, 77, 95, 111, 129, 146, 164, 181};
inline constexpr int SIEGE_SECOND_MOAT_HEXES[COMBAT_ROWS] = {10, 27, 43, 60, 76, 94, 110, 128, 145, 163, 180};

// The gate's row: the gate stands on its wall hex, the drawbridge on the moat hexes before it.
constexpr int SIEGE_GATE_ROW = 5;
constexpr int SIEGE_GATE_HEX = SIEGE_WALL_HEXES[SIEGE_GATE_ROW];
constexpr int SIEGE_GATE_MOAT_HEX = SIEGE_MOAT_HEXES[SIEGE_GATE_ROW];
constexpr int SIEGE_SECOND_GATE_MOAT_HEX = SIEGE_SECOND_MOAT_HEXES[SIEGE_GATE_ROW];

// The hex is its row's wall hex.
constexpr bool IsSiegeWallHex(int hex) {
  return hex >= 0 && hex < COMBAT_HEXES && SIEGE_WALL_HEXES[hex / COMBAT_COLUMNS] == hex;
}
// The hex is its row's moat hex, or with the second line that line's hex.
constexpr bool IsSiegeMoatLineHex(int hex, bool secondLine) {
  if (hex < 0 || hex >= COMBAT_HEXES) return false;
  const int row = hex / COMBAT_COLUMNS;
  return SIEGE_MOAT_HEXES[row] == hex || (secondLine && SIEGE_SECOND_MOAT_HEXES[row] == hex);
}
