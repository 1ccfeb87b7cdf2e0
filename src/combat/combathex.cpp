/*
 * Turns hex numbers into screen positions, occupants and corpses, and turns screen points back
 * into hex numbers. The row and column arithmetic carries the field's half-hex stagger, so each
 * routine that crosses rows treats even and odd rows differently. GetStack alone reaches outside
 * the hex, into the stacks of the running battle.
 */
#include "combat/combathex.h"

#include <algorithm>
#include <cstdlib>

#include "combat/combatmgr.h"

// Hex 18 is row 1, column 1, an odd row: x = 36 + 44 = 80, left = 58, top = 128.
void type_combat_hex::SetGeometry(int hex) {
  const int row = HexRow(hex), column = HexColumn(hex);
  const bool even = row % 2 == 0;
  x = static_cast<int16_t>((even ? 58 : 36) + 44 * column);
  y = static_cast<int16_t>(128 + 42 * row);
  left = static_cast<int16_t>((even ? 36 : 14) + 44 * column);
  top = static_cast<int16_t>(86 + 42 * row);
  right = static_cast<int16_t>(left + 44);
  lowerSide = static_cast<int16_t>(128 + 42 * row);
  bottom = static_cast<int16_t>(138 + 42 * row);
}

// Old corpse entries stay in the arrays, unread once the count is 0. The screen geometry is kept.
void type_combat_hex::Clear() {
  flags = 0;
  obstacle = -1;
  occupantSide = -1;
  occupantSlot = -1;
  twoHexPart = HEX_SINGLE_PART;
  deadStacks = 0;
  reachable = 0;
  reachableFront = 0;
}

bool type_combat_hex::AddDeadStack(int side, int slot, uint8_t bodyPart) {
  if (deadStacks < 0 || deadStacks >= HEX_MAX_DEAD_STACKS) return false;
  deadSides[deadStacks] = static_cast<int8_t>(side);
  deadSlots[deadStacks] = static_cast<int8_t>(slot);
  deadExtra[deadStacks] = bodyPart;
  ++deadStacks;
  return true;
}

type_battle_stack* type_combat_hex::GetStack() const {
  if (occupantSide < 0 || occupantSide > 1 || occupantSlot < 0 || occupantSlot >= BATTLE_SLOTS ||
      !gpCombatManager)
    return nullptr;
  return &gpCombatManager->stacks[occupantSide][occupantSlot];
}

int GetHexNeighbour(int hex, int direction) {
  if (!IsHexOnField(hex) || direction < 0 || direction >= COMBAT_DIRECTIONS) return -1;
  const int column = HexColumn(hex);
  // Beside the edge a step to the other side would wrap into the neighbouring row.
  if (column == 0 && direction > 2) return -1;
  if (column == COMBAT_COLUMNS - 1 && direction < 3) return -1;
  static const int kEven[COMBAT_DIRECTIONS] = {-16, 1, 18, 17, -1, -17};
  static const int kOdd[COMBAT_DIRECTIONS] = {-17, 1, 17, 16, -1, -18};
  const int n = hex + (HexRow(hex) % 2 == 0 ? kEven : kOdd)[direction];
  // This also catches steps above the top row: hex 5 in direction 0 gives -11.
  if (!IsHexOnField(n) || IsEdgeColumnHex(n)) return -1;
  return n;
}

bool AreHexesAdjacent(int a, int b) {
  if (!IsHexOnField(a) || !IsHexOnField(b)) return false;
  for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
    if (GetHexNeighbour(a, d) == b) return true;
  }
  return false;
}

// Rows are skewed into two diagonal axes. Offsets of unlike sign add up, like ones overlap: from 1
// to 35, dx = -1 and dy = 1 give 2 steps; from 0 to 18, 0 and 1 give 1.
int GetHexDistance(int a, int b) {
  const int ra = HexRow(a), ca = HexColumn(a), rb = HexRow(b), cb = HexColumn(b);
  const int dx = (ra + 1) / 2 + cb - (rb + 1) / 2 - ca;
  const int dy = rb / 2 + cb - ra / 2 - ca;
  if ((dx < 0) != (dy < 0)) return std::abs(dx) + std::abs(dy);
  return std::max(std::abs(dx), std::abs(dy));
}

namespace {

bool Inside(int x, int y, int left, int right, int top, int bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

}  // namespace

int GetHexAtScreenPoint(int x, int y) {
  if (Inside(x, y, 0, 57, 16, 127)) return HEX_ATTACKER_HERO;
  if (Inside(x, y, 741, 799, 16, 127)) return HEX_DEFENDER_HERO;
  if (Inside(x, y, 742, 799, 160, 337)) return HEX_KEEP;
  if (Inside(x, y, 564, 651, 0, 85)) return HEX_UPPER_TOWER;
  const int v = y - 86;
  int row = v / 42;
  const int u = x - (row % 2 != 0 ? 14 : 36);
  // The unsigned casts also reject negative offsets. 471 is 11 x 42 + 9, which lets in the bottom
  // points of the last row.
  if (static_cast<unsigned>(u) > 747u || static_cast<unsigned>(v) > 471u) return -1;
  int column = u / 44;
  const int inRow = v % 42, across = u % 44;
  if (inRow < 10 && inRow < std::abs(across - 22) / 2) {
    // Above the slanted top edges: the hex of the row above on that side.
    if (row % 2 == 0) {
      if (across >= 22) ++column;
    } else {
      if (across < 22) --column;
    }
    --row;
  }
  // The slant correction can step off the field, for instance to row -1 above row 0.
  if (row < 0 || row >= COMBAT_ROWS || column < 0 || column >= COMBAT_COLUMNS) return -1;
  return row * COMBAT_COLUMNS + column;
}
