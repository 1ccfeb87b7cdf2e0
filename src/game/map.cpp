#include "game/map.h"

#include "game/game.h"
#include "shell/vorlix.h"

void type_map::Allocate(int32_t mapSize, bool levels2) {
  VORLIX_ASSERT(mapSize >= 0 && mapSize <= MAP_MAX_SIZE);
  size = static_cast<uint32_t>(mapSize);
  twoLevels = levels2 ? 1 : 0;
  size_t count = static_cast<size_t>(Levels()) * size * size;
  cells.assign(count, type_map_cell{});
  gVisibilityMap.assign(count, 0);
}

type_map_cell* type_map::GetCell(int x, int y, int level) {
  if (!Contains(x, y, level)) return nullptr;
  size_t index = (static_cast<size_t>(level) * size + static_cast<size_t>(y)) * size + static_cast<size_t>(x);
  return &cells[index];
}
