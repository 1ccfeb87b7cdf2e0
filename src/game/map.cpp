/*
 * Sizes the map's cell storage together with the visibility map, empties the map's lists, and
 * converts template masks to and from their six file bytes.
 */
#include "game/map.h"

#include "base/log.h"
#include "game/game.h"

void type_map::Allocate(int32_t mapSize, bool levels2) {
  cells.resize(ReserveCells(mapSize, levels2));
}

size_t type_map::ReserveCells(int32_t mapSize, bool levels2) {
  VORLIX_ASSERT(mapSize >= 0 && mapSize <= MAP_MAX_SIZE);
  size = static_cast<uint32_t>(mapSize);
  twoLevels = levels2 ? 1 : 0;
  const size_t count = static_cast<size_t>(Levels()) * size * size;
  gVisibilityMap.assign(count, 0);
  // Clearing first lets the resize in Allocate build every cell fresh instead of keeping old ones.
  cells.clear();
  cells.reserve(count);
  return count;
}

void type_map::ClearLists() {
  ReleaseTemplateSprites();
  templates.clear();
  objects.clear();
  guardedMessages.clear();
  monsterMessages.clear();
  events.clear();
  quests.clear();
  timedEvents.clear();
  townEvents.clear();
}

type_template_mask MaskFromBytes(const uint8_t bytes[6]) {
  type_template_mask mask;
  for (size_t i = 0; i < TEMPLATE_CELLS; ++i) {
    // The lowest bit of each byte comes first: bit 47 is bit 7 of byte 5.
    if ((bytes[i / 8] >> (i % 8)) & 1) mask.set(i);
  }
  return mask;
}

void MaskToBytes(const type_template_mask& mask, uint8_t bytes[6]) {
  // The loop below only sets bits, so old contents must be zeroed first.
  for (size_t b = 0; b < 6; ++b) bytes[b] = 0;
  for (size_t i = 0; i < TEMPLATE_CELLS; ++i) {
    if (mask.test(i)) bytes[i / 8] = static_cast<uint8_t>(bytes[i / 8] | (1u << (i % 8)));
  }
}
