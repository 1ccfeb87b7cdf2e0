// How a hero or a boat stands on its map cell: it takes the cell's object kind, entry flag and data word
// over and remembers what the cell showed, so that lifting it gives the cell back. The placement block
// (position, on-map flag, placed position and the remembered cell contents) leads both records and has
// its own 20-byte form in the saved game. Game thread only.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/byte_reader.h"
#include "game/position.h"

class type_game;

constexpr size_t PLACEMENT_SAVED_SIZE = 20;

// What a reader checks positions and indices against: the map and the lists of the game being read.
struct type_record_bounds {
  int32_t mapSize = 0;  // cells per side; 0 when there is no map
  int32_t levels = 0;
  int32_t townCount = 0;
  int32_t boatCount = 0;
  int32_t mineCount = 0;

  bool Contains(int x, int y, int level) const {
    return x >= 0 && y >= 0 && level >= 0 && x < mapSize && y < mapSize && level < levels;
  }
  bool Contains(uint32_t position) const {
    return Contains(PositionX(position), PositionY(position), PositionLevel(position));
  }
};
type_record_bounds RecordBoundsOf(const type_game& game);
// The bounds of the game in gpGame; empty ones (nothing lies on a map) without a game.
type_record_bounds CurrentRecordBounds();

class type_map_placement {
 public:
  // Puts the record's object on its cell (x, y, level): the cell's kind, entry flag and data word are
  // remembered and replaced by the given kind with the entry flag set and the given data word. A hero
  // (kind 34) put on a town's entry cell becomes that town's visiting hero. Nothing happens when the
  // record is on the map already. The cell must lie on the map (a caller's bug otherwise).
  void PutOnMap(int32_t kind, int32_t data);
  // Gives the cell at the placed position back what it showed before; a town's entry cell loses its
  // visiting hero. Nothing happens when the record is not on the map.
  void LiftFromMap();

  // The 20-byte saved form. A read checks the position (level -1 for none, else on the map), the placed
  // position of a record on the map, the remembered kind and, for a town's entry cell, the town index;
  // a failed read leaves the record as it was.
  void WritePlacement(std::string& out) const;
  bool ReadPlacement(ByteReader& reader, const type_record_bounds& bounds);
  bool WritePlacement(gzFile stream) const;
  bool ReadPlacement(gzFile stream);

  int16_t x = 0;
  int16_t y = 0;
  int16_t level = -1;  // -1: no position
  uint8_t onMap = 0;
  uint32_t placedPosition = 0;
  int32_t coveredKind = 0;
  uint8_t coveredEntry = 0;
  int32_t coveredData = 0;
};
