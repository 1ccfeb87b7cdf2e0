// What a load rebuilds from the map instead of reading it: the players' owned structures, the cells
// under heroes and boats, and the cells guarded by wandering monsters.
#include <algorithm>

#include "base/log.h"
#include "game/game.h"

namespace {

constexpr uint16_t kGuardedBit = 0x0100;

// Clears the guarded bit of every cell's visibility word.
void ClearGuarded(const type_map& map) {
  const size_t cells = std::min(map.cells.size(), gVisibilityMap.size());
  for (size_t i = 0; i < cells; ++i) gVisibilityMap[i] = static_cast<uint16_t>(gVisibilityMap[i] & ~kGuardedBit);
}

// A cell is guarded when a monster's entry cell lies in the 3 x 3 square around it (what
// advManager::FindAdjacentMonster finds), which is when the cell lies in the square around a monster's
// entry: each monster marks its square, rather than each cell looking for one.
bool GuardsItsSquare(const type_map_cell& cell) {
  return cell.objectKind == OBJECT_KIND_MONSTER && cell.IsEntry();
}
// Marks the square around cell i, the entry cell of a monster.
void MarkGuardedAround(const type_map& map, size_t i) {
  const int size = static_cast<int>(map.size);
  const size_t cells = std::min(map.cells.size(), gVisibilityMap.size());
  const int x = static_cast<int>(i % map.size);
  const int y = static_cast<int>(i / map.size % map.size);
  const size_t levelStart = i - i % (static_cast<size_t>(map.size) * map.size);
  for (int gy = std::max(y - 1, 0); gy <= std::min(y + 1, size - 1); ++gy) {
    for (int gx = std::max(x - 1, 0); gx <= std::min(x + 1, size - 1); ++gx) {
      size_t guarded = levelStart + static_cast<size_t>(gy) * map.size + static_cast<size_t>(gx);
      if (guarded < cells) gVisibilityMap[guarded] = static_cast<uint16_t>(gVisibilityMap[guarded] | kGuardedBit);
    }
  }
}

}  // namespace

void type_game::RebuildAfterLoad() {
  VORLIX_ASSERT(gpGame == this);
  for (type_player& player : players) player.ownedObjects.clear();
  ClearGuarded(map);
  const int size = static_cast<int>(map.size);
  // The cells in their own order, each found from the last rather than by its position: one walk over
  // the map does the structures, the heroes and boats, and the monsters' squares.
  type_map_cell* cell = map.cells.data();
  if (map.cells.size() < static_cast<size_t>(map.Levels()) * map.size * map.size) {
    MarkMonsterGuardedCells();
    return;
  }
  const size_t guardable = std::min(map.cells.size(), gVisibilityMap.size());
  for (int level = 0; level < map.Levels(); ++level) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x, ++cell) {
        // The reader made sure that a cell showing a hero or a boat names one standing on it.
        type_hero* hero = cell->objectKind == OBJECT_KIND_HERO ? GetHero(cell->objectData) : nullptr;
        type_boat* boat = cell->objectKind == OBJECT_KIND_BOAT ? &boats.at(static_cast<size_t>(cell->objectData)) : nullptr;
        if (hero) hero->LiftFromMap();
        if (boat) boat->LiftFromMap();
        int8_t owner = static_cast<int8_t>(cell->objectData & 0xFF);
        if (cell->objectKind == OBJECT_KIND_SHIPYARD && cell->IsEntry() && owner >= 0 && owner < MAX_PLAYERS)
          players[owner].ownedObjects.push_back(PackPosition(x, y, level));
        if (hero) hero->PutOnMap(OBJECT_KIND_HERO, hero->id);
        if (boat) boat->PutOnMap(OBJECT_KIND_BOAT, boat->index);
        const size_t i = static_cast<size_t>(cell - map.cells.data());
        if (GuardsItsSquare(*cell) && i < guardable) MarkGuardedAround(map, i);
      }
    }
  }
}

void type_game::MarkMonsterGuardedCells() {
  ClearGuarded(map);
  const size_t cells = std::min(map.cells.size(), gVisibilityMap.size());
  for (size_t i = 0; i < cells; ++i) {
    if (GuardsItsSquare(map.cells[i])) MarkGuardedAround(map, i);
  }
}
