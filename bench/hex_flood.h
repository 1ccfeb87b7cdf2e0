// The walking distance of every battlefield hex from a start, by a plain breadth-first flood over the
// manager's neighbour table through playable hexes that are neither blocked nor stood on: what the
// battle benchmarks check the battle search's and the hover's results against, once, outside their
// figures. -1 for a hex the flood does not reach.
#pragma once

#include <array>
#include <cstdint>

#include "combat/combathex.h"
#include "combat/combatmgr.h"

inline std::array<int16_t, COMBAT_HEXES> PlainHexDistances(const combatManager& manager, int start) {
  std::array<int16_t, COMBAT_HEXES> distance;
  distance.fill(-1);
  std::array<int16_t, COMBAT_HEXES> open{};
  int head = 0, tail = 0;
  open[static_cast<size_t>(tail++)] = static_cast<int16_t>(start);
  distance[static_cast<size_t>(start)] = 0;
  while (head < tail) {
    const int p = open[static_cast<size_t>(head++)];
    for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
      const int n = manager.neighbours[p][d];
      if (n < 0 || !IsHexOnField(n) || IsEdgeColumnHex(n) || distance[static_cast<size_t>(n)] >= 0 ||
          (manager.hexes[n].flags & HEX_BLOCKED) || manager.hexes[n].occupantSide >= 0)
        continue;
      distance[static_cast<size_t>(n)] = static_cast<int16_t>(distance[static_cast<size_t>(p)] + 1);
      open[static_cast<size_t>(tail++)] = static_cast<int16_t>(n);
    }
  }
  return distance;
}
