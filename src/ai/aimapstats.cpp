#include "ai/aimapstats.h"

#include "adventure/searcharray.h"
#include "game/game.h"

AIMapStatistics gAIMapStatistics;

void AIComputeMapStatistics() {
  gAIMapStatistics = AIMapStatistics{};
  if (!gpGame) return;
  // The walkable cells counted by terrain first, the slow ones from the counts: the walk over the whole
  // map then does one count a cell.
  int64_t byTerrain[MOVE_COST_ROWS] = {};
  int64_t total = 0;
  for (const type_map_cell& cell : gpGame->map.cells) {
    if (!(cell.flags & CELL_PASSABLE) || cell.terrainType == TERRAIN_ROCK) continue;
    ++total;
    if (cell.terrainType >= 0 && cell.terrainType < MOVE_COST_ROWS) ++byTerrain[cell.terrainType];
  }
  static_assert(TERRAIN_WATER < MOVE_COST_ROWS);
  const int64_t water = byTerrain[TERRAIN_WATER];
  int64_t slow[3] = {};
  for (int terrain = 0; terrain < MOVE_COST_ROWS; ++terrain) {
    if (terrain == TERRAIN_WATER) continue;
    for (int level = 0; level < 3 && gTerrainMoveCost[terrain][level] > 100; ++level) slow[level] += byTerrain[terrain];
  }
  if (total == 0) return;
  const double cells = static_cast<double>(total);
  gAIMapStatistics.water = static_cast<double>(water) / cells;
  for (int level = 0; level < 3; ++level) gAIMapStatistics.slow[level] = static_cast<double>(slow[level]) / cells;
}
