#include "adventure/advmgr.h"

#include <algorithm>

#include "game/map.h"

advManager* gpAdvManager = nullptr;
uint8_t gMusicTerrain = 0;

advManager::advManager() = default;
advManager::~advManager() = default;

bool advManager::FindAdjacentMonster(const type_map& map, uint32_t position, uint32_t& found, uint32_t excluded) {
  const int x = PositionX(position);
  const int y = PositionY(position);
  const int level = PositionLevel(position);
  for (int cx = std::max(x - 1, 0); cx <= x + 1; ++cx) {
    for (int cy = std::max(y - 1, 0); cy <= y + 1; ++cy) {
      const type_map_cell* cell = map.GetCell(cx, cy, level);
      if (!cell || cell->objectKind != OBJECT_KIND_MONSTER || !cell->IsEntry()) continue;
      uint32_t at = PackPosition(cx, cy, level);
      if (PositionsEqual(at, excluded)) continue;
      found = at;
      return true;
    }
  }
  return false;
}
