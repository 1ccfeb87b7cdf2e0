// The path-search object of the adventure map and the cost of one step on it. The search object is
// created at start-up and destroyed at the orderly exit. Game thread only.
#pragma once

#include <cstdint>

struct type_map_cell;

class searchArray {
 public:
  searchArray();
  ~searchArray();
};

extern searchArray* gpSearchArray;

// The cost of leaving a cell by terrain (rows 0..9) and the road pseudo-terrains (rows 10..12, dirt,
// gravel and cobblestone road), by the hero's pathfinding level 0..3.
constexpr int MOVE_COST_ROWS = 13;
extern const int32_t gTerrainMoveCost[MOVE_COST_ROWS][4];
// The row of road kinds 1..3 (index 0: no road).
extern const int32_t gRoadCostRow[4];
// The cost of a step while flying or walking on water, by the spell's level 0..3.
extern const int32_t gFlyWalkCost[4];

// The cost of one step out of a cell in a direction 0..7 (odd directions are diagonal), for a hero with
// the points left, its pathfinding level 0..3, the road kind of the cell entered, its flying and
// water-walking levels (-1 none) and its army's native terrain (-1 none). The cell left decides the cost:
// its road when the cell entered has one too, 100 on the native terrain (not on cursed ground), else its
// terrain; flying and water walking then set their own cost, and a diagonal step costs 1.4142135 times
// as much unless the points left cover the straight cost but not the diagonal one.
int32_t GetTileMoveCost(const type_map_cell& from, int direction, int32_t pointsLeft, int pathLevel,
                        int roadAhead, int flyLevel, int waterWalkLevel, int nativeTerrain);
