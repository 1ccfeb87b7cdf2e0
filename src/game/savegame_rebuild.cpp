// What a load rebuilds from the map instead of reading it: the players' owned structures, the cells
// under heroes and boats, and the cells guarded by wandering monsters.
#include "adventure/advmgr.h"
#include "game/game.h"
#include "shell/vorlix.h"

namespace {

constexpr uint16_t kGuardedBit = 0x0100;

}  // namespace

void type_game::RebuildAfterLoad() {
  VORLIX_ASSERT(gpGame == this);
  for (type_player& player : players) player.ownedObjects.clear();
  const int size = static_cast<int>(map.size);
  for (int level = 0; level < map.Levels(); ++level) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        type_map_cell* cell = map.GetCell(x, y, level);
        if (!cell) continue;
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
      }
    }
  }
}

void type_game::MarkMonsterGuardedCells() {
  const int size = static_cast<int>(map.size);
  for (int level = 0; level < map.Levels(); ++level) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        size_t index = (static_cast<size_t>(level) * map.size + static_cast<size_t>(y)) * map.size + static_cast<size_t>(x);
        if (index >= gVisibilityMap.size()) return;
        uint32_t monster;
        bool guarded = advManager::FindAdjacentMonster(map, PackPosition(x, y, level), monster, NO_POSITION);
        uint16_t& word = gVisibilityMap[index];
        word = static_cast<uint16_t>(guarded ? word | kGuardedBit : word & ~kGuardedBit);
      }
    }
  }
}
