// The small rules the path search and its planning extensions share: object kinds, the diagonal rule,
// steps, guards and exploration. Private to the search's own files. Game thread only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "adventure/searcharray.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/hero.h"
#include "game/mapobjects.h"

namespace search_rules {

constexpr int kCursedGround = 21;
constexpr float kDiagonal = 1.4142135f;
constexpr int kKindKeyGate = 9;
constexpr int kKindOneWayTeleporter = 43;
constexpr int kKindOneWayExit = 44;
constexpr int kKindTwoWayTeleporter = 45;
constexpr int kKindNoMeeting = 80;  // a hero standing on an object of this kind can't be met
constexpr int kKindWhirlpool = 111;
constexpr uint16_t kGuardedBit = 0x100;
constexpr int kDefaultHalfColumns = 10;
constexpr int kJumpRows = 8;

constexpr std::array<uint8_t, 165> KindSet(std::initializer_list<std::pair<int, int>> ranges) {
  std::array<uint8_t, 165> set{};
  for (auto [first, last] : ranges) {
    for (int k = first; k <= last; ++k) set[static_cast<size_t>(k)] = 1;
  }
  return set;
}

inline bool KindIn(const uint8_t* set, int kind) {
  return kind >= 0 && kind < MAP_OBJECT_KIND_COUNT && set[kind] != 0;
}

inline int32_t RowCost(int row, int pathLevel) {
  if (row < 0 || row >= MOVE_COST_ROWS) return 100;
  return gTerrainMoveCost[row][std::clamp(pathLevel, 0, 3)];
}

inline int32_t FlyWalkCost(int spellLevel) {
  return gFlyWalkCost[std::clamp(spellLevel, 0, 3)];
}

// Whether a diagonal step keeps its straight cost: the points left cover the plain terrain cost of the
// cell left but not 1.4142135 times it, compared in single precision.
inline bool InDiagonalWindow(int32_t pointsLeft, int32_t straight) {
  float left = static_cast<float>(pointsLeft);
  return left >= static_cast<float>(straight) && left < static_cast<float>(straight) * kDiagonal;
}

inline int32_t Diagonal(int32_t cost) {
  return static_cast<int32_t>(static_cast<float>(cost) * kDiagonal);
}

inline bool IsWater(const type_map_cell& cell) {
  return cell.terrainType == TERRAIN_WATER;
}

// GetTileMoveCost, inline for the search, which weighs one step for every neighbour it looks at.
inline int32_t TileMoveCost(const type_map_cell& from, int direction, int32_t pointsLeft, int pathLevel,
                            int roadAhead, int flyLevel, int waterWalkLevel, int nativeTerrain) {
  const int32_t straight = RowCost(from.terrainType, pathLevel);
  int32_t cost;
  if (from.roadType >= 1 && from.roadType <= 3 && roadAhead != 0) {
    cost = RowCost(gRoadCostRow[from.roadType], pathLevel);
  } else if (from.terrainType == nativeTerrain && from.GetSpecialGround() != kCursedGround) {
    cost = 100;
  } else {
    cost = straight;
  }
  const bool water = IsWater(from);
  if (waterWalkLevel >= 0 && water) cost = FlyWalkCost(waterWalkLevel);
  if (flyLevel >= 0) {
    const bool free = (from.flags & CELL_PASSABLE) && !water;
    cost = free ? std::min(FlyWalkCost(flyLevel), cost) : FlyWalkCost(flyLevel);
  }
  if ((direction & 1) && !InDiagonalWindow(pointsLeft, straight)) cost = Diagonal(cost);
  return cost;
}

inline uint32_t Step(uint32_t position, int direction) {
  return PackPosition(PositionX(position) + gStepDirections[direction][0],
                      PositionY(position) + gStepDirections[direction][1], PositionLevel(position));
}

inline bool GoesUp(int direction) {
  return direction == 7 || direction == 0 || direction == 1;
}
inline bool GoesDown(int direction) {
  return direction >= 3 && direction <= 5;
}

inline int32_t SaturatedScore(int64_t score) {
  return static_cast<int32_t>(std::clamp<int64_t>(score, SEARCH_IMPASSABLE, INT32_MAX));
}

// The visibility word of a cell (0 outside the map), read in place: the search reads one for every step
// it weighs.
inline uint16_t VisibilityWord(const type_map& map, uint32_t position) {
  const int x = PositionX(position), y = PositionY(position), level = PositionLevel(position);
  if (!map.Contains(x, y, level)) return 0;
  const size_t size = map.size;
  const size_t index = (static_cast<size_t>(level) * size + static_cast<size_t>(y)) * size + static_cast<size_t>(x);
  return index < gVisibilityMap.size() ? gVisibilityMap[index] : 0;
}

inline bool Guarded(const type_map& map, uint32_t position) {
  return (VisibilityWord(map, position) & kGuardedBit) != 0;
}
// The same for the map cell of an index into the map's cells.
inline bool GuardedAt(size_t index) {
  return index < gVisibilityMap.size() && (gVisibilityMap[index] & kGuardedBit) != 0;
}

inline bool Explored(const type_map& map, uint32_t position, int player) {
  return player >= 0 && player < 8 && (VisibilityWord(map, position) & (1u << player)) != 0;
}

inline int HalfColumns() {
  int half = gGameRuleHooks.mapViewHalfColumns ? gGameRuleHooks.mapViewHalfColumns() : kDefaultHalfColumns;
  return std::clamp(half, 1, 16);
}

// The owner of an allied garrison on the cell, or of a hero standing there.
inline bool AlliedGarrison(const type_game& game, const type_map_cell& cell, int owner) {
  int32_t index = cell.objectData;
  if (index < 0 || static_cast<size_t>(index) >= game.garrisons.size()) return false;
  int garrisonOwner = game.garrisons[static_cast<size_t>(index)].owner;
  return garrisonOwner >= 0 && game.AreAllies(garrisonOwner, owner);
}

inline const type_hero* HeroOnCell(const type_map_cell& cell) {
  if (!gpGame || cell.objectKind != OBJECT_KIND_HERO) return nullptr;
  return gpGame->GetHero(cell.objectData);
}

}  // namespace search_rules
