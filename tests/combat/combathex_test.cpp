#include "combat/combathex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

namespace {

// The six hexes around a hex of the grid as geometry has them, edge columns included; the wrap into the
// next row at the left and right edges is excluded by the column test.
std::vector<int> GeometricNeighbours(int hex) {
  const int even[6] = {-16, 1, 18, 17, -1, -17};
  const int odd[6] = {-17, 1, 17, 16, -1, -18};
  std::vector<int> out;
  for (int d = 0; d < 6; ++d) {
    const int n = hex + (HexRow(hex) % 2 == 0 ? even : odd)[d];
    if (n < 0 || n >= COMBAT_HEXES || std::abs(HexColumn(n) - HexColumn(hex)) > 1) continue;
    if (std::abs(HexRow(n) - HexRow(hex)) > 1) continue;
    out.push_back(n);
  }
  return out;
}

std::vector<int> BreadthFirstDistances(int from) {
  std::vector<int> distance(COMBAT_HEXES, -1);
  std::deque<int> queue = {from};
  distance[static_cast<size_t>(from)] = 0;
  while (!queue.empty()) {
    const int hex = queue.front();
    queue.pop_front();
    for (int n : GeometricNeighbours(hex)) {
      if (distance[static_cast<size_t>(n)] >= 0) continue;
      distance[static_cast<size_t>(n)] = distance[static_cast<size_t>(hex)] + 1;
      queue.push_back(n);
    }
  }
  return distance;
}

TEST(CombatHex, NeighboursLeaveOutTheEdgeColumnsAndNeverWrap) {
  struct Case {
    int hex;
    std::vector<int> neighbours;  // directions 0 upper right .. 5 upper left
  } cases[] = {
      {17, {-1, 18, -1, -1, -1, -1}},     // column 0: directions 0..2 only; 0 and 34 are edge hexes
      {18, {1, 19, 35, -1, -1, -1}},      // odd row beside the left edge
      {1, {-1, 2, 19, 18, -1, -1}},       // top row
      {35, {19, 36, 53, 52, -1, 18}},     // even row beside the left edge
      {93, {76, 94, 110, 109, 92, 75}},   // odd row inside
      {94, {77, 95, 111, 110, 93, 76}},   // the same row, next column
      {185, {-1, -1, -1, -1, 184, 168}},  // 169 above it lies in column 16
      {16, {-1, -1, -1, -1, 15, -1}},     // column 16: directions 3..5 only
      {33, {-1, -1, -1, 49, 32, 15}},
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    for (int d = 0; d < COMBAT_DIRECTIONS; ++d) got.push_back(GetHexNeighbour(c.hex, d));
    EXPECT_EQ(got, c.neighbours) << "hex " << c.hex;
  }
  EXPECT_EQ(GetHexNeighbour(-1, 1), -1);
  EXPECT_EQ(GetHexNeighbour(187, 4), -1);
  EXPECT_EQ(GetHexNeighbour(93, 6), -1);
}

TEST(CombatHex, AdjacencyIsTheGridsBetweenFieldHexes) {
  for (int a = 0; a < COMBAT_HEXES; ++a) {
    const std::vector<int> around = GeometricNeighbours(a);
    for (int b = 0; b < COMBAT_HEXES; ++b) {
      const bool expected = !IsEdgeColumnHex(b) && std::find(around.begin(), around.end(), b) != around.end();
      ASSERT_EQ(AreHexesAdjacent(a, b), expected) << a << " and " << b;
    }
  }
  EXPECT_FALSE(AreHexesAdjacent(-1, 0));
  EXPECT_FALSE(AreHexesAdjacent(186, 187));
}

TEST(CombatHex, DistanceIsTheBreadthFirstCountForEveryPair) {
  for (int a = 0; a < COMBAT_HEXES; ++a) {
    const std::vector<int> distance = BreadthFirstDistances(a);
    for (int b = 0; b < COMBAT_HEXES; ++b)
      ASSERT_EQ(GetHexDistance(a, b), distance[static_cast<size_t>(b)]) << a << " to " << b;
  }
  EXPECT_EQ(GetHexDistance(1, 15), 14);
  EXPECT_EQ(GetHexDistance(1, 171), 10);
}

TEST(CombatHex, EdgeColumns) {
  for (int hex : {0, 16, 17, 33, 170, 186}) EXPECT_TRUE(IsEdgeColumnHex(hex)) << hex;
  for (int hex : {-1, 1, 15, 18, 168, 187}) EXPECT_FALSE(IsEdgeColumnHex(hex)) << hex;
}

TEST(CombatHex, GeometryOfTheRows) {
  type_combat_hex even, odd;
  even.SetGeometry(2 * 17 + 3);
  odd.SetGeometry(3 * 17 + 3);
  EXPECT_EQ((std::vector<int>{even.x, even.y, even.left, even.top, even.right, even.lowerSide, even.bottom}),
            (std::vector<int>{58 + 132, 128 + 84, 36 + 132, 86 + 84, 36 + 132 + 44, 128 + 84, 138 + 84}));
  EXPECT_EQ((std::vector<int>{odd.x, odd.left, odd.top}), (std::vector<int>{36 + 132, 14 + 132, 86 + 126}));
}

TEST(CombatHex, ScreenPointsFindTheirHex) {
  struct Case {
    int x, y, hex;
  } cases[] = {
      {30, 50, HEX_ATTACKER_HERO},  // whatever lies below
      {0, 16, HEX_ATTACKER_HERO},
      {57, 127, HEX_ATTACKER_HERO},
      {741, 16, HEX_DEFENDER_HERO},
      {799, 127, HEX_DEFENDER_HERO},
      {742, 160, HEX_KEEP},
      {799, 337, HEX_KEEP},
      {564, 0, HEX_UPPER_TOWER},
      {651, 85, HEX_UPPER_TOWER},
      {60, 129, 0},    // above the slanted top of hex 18 (odd row): hex 0 of the row above
      {120, 171, 19},  // above the slanted top of hex 35 (even row): hex 19
      {100, 85, -1},   // above the field
      {13, 200, -1},   // left of the odd rows
      {400, 560, -1},  // below the field
  };
  for (const Case& c : cases) EXPECT_EQ(GetHexAtScreenPoint(c.x, c.y), c.hex) << c.x << ", " << c.y;
  // Every hex's middle maps back to it, where no hero or tower lies over it.
  int pseudo = 0;
  for (int hex = 0; hex < COMBAT_HEXES; ++hex) {
    type_combat_hex h;
    h.SetGeometry(hex);
    const int got = GetHexAtScreenPoint(h.left + 22, (h.top + h.bottom) / 2);
    if (got >= HEX_ATTACKER_HERO) {
      ++pseudo;
      EXPECT_TRUE(HexColumn(hex) == 16) << "hex " << hex << " lies under " << got;
    } else {
      EXPECT_EQ(got, hex);
    }
  }
  // The defender's hero covers hex 16, the keep the even rows 2 and 4 of column 16.
  EXPECT_EQ(pseudo, 3);
}

}  // namespace
