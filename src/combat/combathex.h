// The battlefield's hexes: 11 rows of 17, hex = row x 17 + column, rows from the top, even rows shifted
// half a hex to the right of odd rows. Columns 0 and 16 are the edge columns where only war machines
// stand. The hex record, its screen geometry on the 800 x 556 battle screen, neighbours, distances and
// the hex under a point. Game thread only.
#pragma once

#include <cstdint>

constexpr int COMBAT_ROWS = 11;
constexpr int COMBAT_COLUMNS = 17;
constexpr int COMBAT_HEXES = COMBAT_ROWS * COMBAT_COLUMNS;
constexpr int COMBAT_DIRECTIONS = 6;
// Corpses that one hex can hold; a further one is not recorded.
constexpr int HEX_MAX_DEAD_STACKS = 14;

// Pseudo-hexes answered by GetHexAtScreenPoint over the heroes and the siege towers.
enum : int { HEX_ATTACKER_HERO = 252, HEX_DEFENDER_HERO = 253, HEX_KEEP = 254, HEX_UPPER_TOWER = 255 };

// Bits of type_combat_hex::flags; any of bits 0..5 means an obstacle or a wall takes the hex.
enum : int32_t {
  HEX_OBSTACLE_BASE = 0x1,
  HEX_BLOCKED = 0x2,
  HEX_TRAP = 0x4,  // a spell-made trap (quicksand) that ends a walk; its obstacle says who knows of it
  HEX_HIDDEN_MINE = 0x8,
  HEX_OBSTACLE_BITS = 0x3F,
};

// Body-part mark of a hex under a one-hex stack (a two-hex stack has 0 on its left hex, 1 on its right).
constexpr uint8_t HEX_SINGLE_PART = 255;

struct type_battle_stack;

struct type_combat_hex {
  int16_t x = 0;  // where a stack stands
  int16_t y = 0;
  int16_t left = 0;       // left edge
  int16_t top = 0;        // top point
  int16_t right = 0;      // left + 44
  int16_t lowerSide = 0;  // where the lower slanted sides begin
  int16_t bottom = 0;     // bottom point
  int32_t flags = 0;
  int32_t obstacle = -1;  // obstacle record covering the hex
  int8_t occupantSide = -1;
  int8_t occupantSlot = -1;
  uint8_t twoHexPart = HEX_SINGLE_PART;
  int32_t deadStacks = 0;
  int8_t deadSides[HEX_MAX_DEAD_STACKS] = {};  // oldest first
  int8_t deadSlots[HEX_MAX_DEAD_STACKS] = {};
  uint8_t deadExtra[HEX_MAX_DEAD_STACKS] = {};
  uint8_t reachable = 0;
  uint8_t reachableFront = 0;

  // The screen positions of hex number `hex` (0..186).
  void SetGeometry(int hex);
  // No obstacle, no occupant, single part, no dead stacks, nothing reachable.
  void Clear();
  // Records a corpse; false (nothing recorded) when HEX_MAX_DEAD_STACKS lie here already.
  // The body part is the hex's part under the stack when it died (0 left, 1 right of a two-hex body).
  bool AddDeadStack(int side, int slot, uint8_t bodyPart = HEX_SINGLE_PART);
  // The stack of the running battle standing here, null when none.
  type_battle_stack* GetStack() const;
};

constexpr bool IsHexOnField(int hex) {
  return hex >= 0 && hex < COMBAT_HEXES;
}
constexpr int HexRow(int hex) {
  return hex / COMBAT_COLUMNS;
}
constexpr int HexColumn(int hex) {
  return hex % COMBAT_COLUMNS;
}
// A hex 0..186 in column 0 or 16.
constexpr bool IsEdgeColumnHex(int hex) {
  return IsHexOnField(hex) && (HexColumn(hex) == 0 || HexColumn(hex) == COMBAT_COLUMNS - 1);
}
// The neighbour of a hex in direction 0 upper right, 1 right, 2 lower right, 3 lower left, 4 left,
// 5 upper left: -1 off the field or in an edge column. A hex of column 0 has only directions 0..2, one of
// column 16 only 3..5.
int GetHexNeighbour(int hex, int direction);
// b is one of a's six neighbours; false for a or b off the field.
bool AreHexesAdjacent(int a, int b);
// Steps between two hexes of the field.
int GetHexDistance(int a, int b);
// The hex under a point of the battle screen (x relative to its left edge), a pseudo-hex 252..255 over
// the heroes and towers, or -1.
int GetHexAtScreenPoint(int x, int y);
