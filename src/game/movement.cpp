/*
 * Turns the rows of two text tables into global lookup tables and defines the fixed step and cost
 * tables beside them. Both fill functions check the shape of the rows, parse into locals and copy
 * to the globals last, so a failure partway keeps the former values. Until a fill succeeds its
 * globals are zero.
 */
#include "game/movement.h"

#include <cstring>

int32_t gMovementBySpeed[MOVEMENT_SPEED_COUNT];
type_movement_constants gMovementConstants;
uint8_t gBallistaTable[4][8];

bool FillMovementTable(const SpreadsheetRows& rows) {
  if (!NeedRows("movement.txt", rows, MOVEMENT_TABLE_MIN_ROWS)) return false;
  // Rows 2..7 carry cells up to 5, rows 2..5 up to 3, the others up to 1.
  for (size_t index = 2; index < MOVEMENT_TABLE_MIN_ROWS; ++index) {
    size_t cells = index <= 7 ? 6 : 2;
    if (!TableRow{rows[index], "movement.txt", index}.Need(cells)) return false;
  }
  auto cell = [&](size_t row, size_t column) { return TableRow{rows[row], "movement.txt", row}.Int(column); };
  int32_t bySpeed[MOVEMENT_SPEED_COUNT];
  // Speed 0 is in row 2 and speed 20 in row 22, the last row the minimum guarantees.
  for (int speed = 0; speed < MOVEMENT_SPEED_COUNT; ++speed) bySpeed[speed] = cell(2 + speed, 1);
  type_movement_constants constants;
  for (int level = 0; level < 4; ++level) constants.seaBase[level] = cell(2 + level, 3);
  constants.artifact70Land = cell(2, 5);
  constants.artifact98Land = cell(3, 5);
  constants.artifact71Sea = cell(4, 5);
  constants.unused = cell(5, 5);
  constants.stablesLand = cell(6, 5);
  constants.lighthouseSea = cell(7, 5);
  memcpy(gMovementBySpeed, bySpeed, sizeof bySpeed);
  gMovementConstants = constants;
  return true;
}

bool FillBallistaTable(const SpreadsheetRows& rows) {
  if (!NeedRows("ballist.txt", rows, BALLISTA_TABLE_MIN_ROWS)) return false;
  uint8_t table[4][8];
  for (int level = 0; level < 4; ++level) {
    size_t index = static_cast<size_t>(2 + level);
    TableRow row{rows[index], "ballist.txt", index};
    if (!row.Need(10)) return false;
    // Cells 2..9 hold the eight values, hence the ten cells needed; each is narrowed to a byte.
    for (int b = 0; b < 8; ++b) table[level][b] = static_cast<uint8_t>(row.Int(2 + b));
  }
  memcpy(gBallistaTable, table, sizeof table);
  return true;
}

// Opposite directions are four apart: 1 is (1, -1) and 5 is (-1, 1).
const int8_t gStepDirections[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

const int32_t gTerrainMoveCost[MOVE_COST_ROWS][4] = {
    {100, 100, 100, 100}, {150, 125, 100, 100}, {100, 100, 100, 100}, {150, 125, 100, 100},
    {175, 150, 125, 100}, {125, 100, 100, 100}, {100, 100, 100, 100}, {100, 100, 100, 100},
    {100, 100, 100, 100}, {0, 0, 0, 0},         {75, 75, 75, 75},     {65, 65, 65, 65},
    {50, 50, 50, 50},
};
// Road kind 2 gives row 11, a cost of 65 at each level; -1 must not be used as a row.
const int32_t gRoadCostRow[4] = {-1, 10, 11, 12};
const int32_t gFlyWalkCost[4] = {140, 140, 120, 100};
