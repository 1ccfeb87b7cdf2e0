// The adventure map's cells as the records standing on them see them: one cell per column, row and level,
// each knowing its terrain, flags, the placed objects covering it and the one object it stands for (its
// kind and data word). Heroes and boats stand on a cell by taking its kind and data word over and giving
// them back when they leave (type_map_placement). The map reader, the stamping of placed objects and the
// cell queries come with the map's own code. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/position.h"

// Object kinds that the records of the game state put on or look for on a cell.
enum : int32_t {
  OBJECT_KIND_NONE = 0,
  OBJECT_KIND_COAST = 3,
  OBJECT_KIND_BOAT = 8,
  OBJECT_KIND_HERO = 34,
  OBJECT_KIND_TOWN = 98,
};
// Object kinds run from 0 to 164; the object-name table holds one name per kind.
constexpr int32_t MAP_OBJECT_KIND_COUNT = 165;

enum : int32_t { TERRAIN_WATER = 8, TERRAIN_ROCK = 9 };

// Cell flags.
enum : uint16_t {
  CELL_PICTURE_BITS = 0x003F,
  CELL_PASSABLE = 0x0040,
  CELL_ANIMATED = 0x0080,
  CELL_BLOCKED = 0x0100,
  CELL_COAST = 0x0200,
  CELL_ENTRY = 0x1000,
};

// A placed object whose footprint covers a cell: its index among the placed objects, the position of the
// cell in its template (row << 4 | column from the anchor) and its drawing depth.
struct type_covering_entry {
  uint16_t objectIndex = 0;
  uint8_t templatePosition = 0;
  int8_t depth = 0;
};

struct type_map_cell {
  int32_t objectData = 0;  // data word of the object the cell stands for (for a town: the town's index)
  int32_t terrainType = 0;
  uint8_t terrainPicture = 0;
  uint8_t riverType = 0;
  uint8_t riverPicture = 0;
  uint8_t roadType = 0;
  uint8_t roadPicture = 0;
  uint16_t flags = 0;
  std::vector<type_covering_entry> covering;  // in drawing order
  int32_t objectKind = OBJECT_KIND_NONE;
  int16_t subtype = -1;
  int16_t objectIndex = -1;

  bool IsEntry() const { return (flags & CELL_ENTRY) != 0; }
};

constexpr int MAP_MAX_LEVELS = 2;
// A map side fits the 10-bit fields of a packed position.
constexpr int MAP_MAX_SIZE = 512;

class type_map {
 public:
  // The cells of (two levels ? 2 : 1) x size x size fresh cells; cell (x, y, level) is number
  // (level x size + y) x size + x. Also replaces the visibility map by a zeroed one of the same shape.
  // A size outside 0..MAP_MAX_SIZE is a caller's bug.
  void Allocate(int32_t mapSize, bool twoLevels);

  int32_t Levels() const { return twoLevels ? 2 : 1; }
  bool Contains(int x, int y, int level) const {
    return x >= 0 && y >= 0 && level >= 0 && x < static_cast<int>(size) && y < static_cast<int>(size) &&
           level < Levels() && !cells.empty();
  }
  bool Contains(uint32_t position) const {
    return Contains(PositionX(position), PositionY(position), PositionLevel(position));
  }
  // The cell at a position, or null when the position lies outside the map.
  type_map_cell* GetCell(int x, int y, int level);
  type_map_cell* GetCell(uint32_t position) {
    return GetCell(PositionX(position), PositionY(position), PositionLevel(position));
  }

  std::vector<type_map_cell> cells;
  uint32_t size = 0;
  uint8_t twoLevels = 0;
};
