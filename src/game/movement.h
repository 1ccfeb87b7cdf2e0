// Movement constants (movement.txt) and the ballistics table of the siege (ballist.txt), read at
// start-up. Game thread only.
#pragma once

#include <cstdint>

#include "game/tablerows.h"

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
