#include "adventure/searcharray.h"

#include <algorithm>

#include "game/map.h"

searchArray* gpSearchArray = nullptr;

searchArray::searchArray() = default;
searchArray::~searchArray() = default;

const int32_t gTerrainMoveCost[MOVE_COST_ROWS][4] = {
    {100, 100, 100, 100}, {150, 125, 100, 100}, {100, 100, 100, 100}, {150, 125, 100, 100},
    {175, 150, 125, 100}, {125, 100, 100, 100}, {100, 100, 100, 100}, {100, 100, 100, 100},
    {100, 100, 100, 100}, {0, 0, 0, 0},         {75, 75, 75, 75},     {65, 65, 65, 65},
    {50, 50, 50, 50},
};
const int32_t gRoadCostRow[4] = {-1, 10, 11, 12};
const int32_t gFlyWalkCost[4] = {140, 140, 120, 100};

namespace {

constexpr int kCursedGround = 21;
constexpr float kDiagonal = 1.4142135f;

int32_t RowCost(int row, int pathLevel) {
  if (row < 0 || row >= MOVE_COST_ROWS) return 100;
  return gTerrainMoveCost[row][std::clamp(pathLevel, 0, 3)];
}

int32_t FlyWalkCost(int spellLevel) {
  return gFlyWalkCost[std::clamp(spellLevel, 0, 3)];
}

}  // namespace

int32_t GetTileMoveCost(const type_map_cell& from, int direction, int32_t pointsLeft, int pathLevel,
                        int roadAhead, int flyLevel, int waterWalkLevel, int nativeTerrain) {
  int32_t straight = RowCost(from.terrainType, pathLevel);
  int32_t cost;
  if (from.roadType >= 1 && from.roadType <= 3 && roadAhead != 0) {
    cost = RowCost(gRoadCostRow[from.roadType], pathLevel);
  } else if (from.terrainType == nativeTerrain &&
             from.GetSpecialGround() != kCursedGround) {
    cost = 100;
  } else {
    cost = straight;
  }
  bool water = from.terrainType == TERRAIN_WATER;
  if (waterWalkLevel >= 0 && water) cost = FlyWalkCost(waterWalkLevel);
  if (flyLevel >= 0) {
    bool free = (from.flags & CELL_PASSABLE) && !water;
    cost = free ? std::min(FlyWalkCost(flyLevel), cost) : FlyWalkCost(flyLevel);
  }
  if (direction & 1) {
    float left = static_cast<float>(pointsLeft);
    bool straightWindow =
        left >= static_cast<float>(straight) && left < static_cast<float>(straight) * kDiagonal;
    if (!straightWindow) cost = static_cast<int32_t>(static_cast<float>(cost) * kDiagonal);
  }
  return cost;
}
