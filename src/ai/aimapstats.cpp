#include "ai/aimapstats.h"

#include "adventure/searcharray.h"
#include "game/game.h"

AIMapStatistics gAIMapStatistics;

void AIComputeMapStatistics() {
  gAIMapStatistics = AIMapStatistics{};
  if (!gpGame) return;
  int64_t total = 0;
  int64_t water = 0;
  int64_t slow[3] = {};
  for (const type_map_cell& cell : gpGame->map.cells) {
    if (!(cell.flags & CELL_PASSABLE) || cell.terrainType == TERRAIN_ROCK) continue;
    ++total;
    if (cell.terrainType == TERRAIN_WATER) {
      ++water;
      continue;
    }
    if (cell.terrainType < 0 || cell.terrainType >= MOVE_COST_ROWS) continue;
    for (int level = 0; level < 3 && gTerrainMoveCost[cell.terrainType][level] > 100; ++level) ++slow[level];
  }
  if (total == 0) return;
  const double cells = static_cast<double>(total);
  gAIMapStatistics.water = static_cast<double>(water) / cells;
  for (int level = 0; level < 3; ++level) gAIMapStatistics.slow[level] = static_cast<double>(slow[level]) / cells;
}
