// Movement constants (movement.txt) and the ballistics table of the siege (ballist.txt), read at
// start-up. Game thread only.
#pragma once

#include <cstdint>

#include "game/tablerows.h"

struct type_map_cell;

constexpr int MOVEMENT_SPEED_COUNT = 21;  // creature speeds 0..20

struct type_movement_constants {
  int32_t seaBase[4] = {};     // sea movement by level 0..3 of skill 5 (rows 2..5, cell 3)
  int32_t artifact70Land = 0;  // row 2, cell 5
  int32_t artifact98Land = 0;  // row 3, cell 5
  int32_t artifact71Sea = 0;   // row 4, cell 5
  int32_t unused = 0;          // row 5, cell 5: no rule reads it
  int32_t stablesLand = 0;     // row 6, cell 5
  int32_t lighthouseSea = 0;   // row 7, cell 5
};

extern int32_t gMovementBySpeed[MOVEMENT_SPEED_COUNT];
extern type_movement_constants gMovementConstants;
// 4 rows (skill 10 levels 0..3) of 8 bytes, read by the siege.
extern uint8_t gBallistaTable[4][8];

constexpr int MOVEMENT_TABLE_MIN_ROWS = 2 + MOVEMENT_SPEED_COUNT;
constexpr int BALLISTA_TABLE_MIN_ROWS = 6;

// From the rows; on any error nothing of the table changes.
bool FillMovementTable(const SpreadsheetRows& rows);
bool FillBallistaTable(const SpreadsheetRows& rows);
// Through the resource manager; LoadBallistaTable also runs LoadMovementTable.
bool LoadMovementTable();
bool LoadBallistaTable();

// The eight step directions 0..7 as (dx, dy), clockwise from up; odd directions are diagonal.
extern const int8_t gStepDirections[8][2];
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
// as much unless the points left cover the straight cost but not the diagonal one. The path search keeps
// the rule inline beside its own loop (adventure/searchrules.h) and defines this with it.
int32_t GetTileMoveCost(const type_map_cell& from, int direction, int32_t pointsLeft, int pathLevel,
                        int roadAhead, int flyLevel, int waterWalkLevel, int nativeTerrain);
