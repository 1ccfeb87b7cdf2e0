/*
 * Swaps a hero's or boat's object into a map cell and back out, and moves the record of that swap
 * to and from saved bytes. Each record keeps what its cell showed before, so two records on one
 * cell have to be lifted in the reverse order of being put there. Both operations work on the map
 * of gpGame and keep the visiting hero of a covered town in step. Reading fills a separate record,
 * checks it against the bounds of a game and copies it over at the end; the stream versions wrap
 * the byte versions.
 */
#include "game/placement.h"

#include "base/log.h"
#include "game/game.h"
#include "game/record_io.h"

type_record_bounds RecordBoundsOf(const type_game& game) {
  type_record_bounds bounds;
  // Without cells the map size and level count stay 0, so Contains refuses every position.
  if (!game.map.cells.empty()) {
    bounds.mapSize = static_cast<int32_t>(game.map.size);
    bounds.levels = game.map.Levels();
  }
  bounds.townCount = static_cast<int32_t>(game.towns.size());
  bounds.boatCount = static_cast<int32_t>(game.boats.size());
  bounds.mineCount = static_cast<int32_t>(game.mines.size());
  return bounds;
}

type_record_bounds CurrentRecordBounds() {
  return gpGame ? RecordBoundsOf(*gpGame) : type_record_bounds{};
}

void type_map_placement::PutOnMap(int32_t kind, int32_t data) {
  // A second call would remember the record's own object as the covered one, and the cell's former
  // contents would be lost.
  if (onMap) return;
  // The cell is noted apart from x, y and level, so LiftFromMap restores the right one even if
  // those fields change in between.
  placedPosition = PackPosition(x, y, level);
  type_map_cell* cell = gpGame ? gpGame->map.GetCell(x, y, level) : nullptr;
  VORLIX_ASSERT_TEXT(cell, "placed record's cell lies on the map");
  onMap = 1;
  coveredKind = cell->objectKind;
  coveredEntry = cell->IsEntry() ? 1 : 0;
  coveredData = cell->objectData;
  cell->objectKind = kind;
  cell->flags |= CELL_ENTRY;
  cell->objectData = data;
  // On a town's entry cell the covered data word is the town index, and for a hero the given data
  // is the hero id.
  if (kind == OBJECT_KIND_HERO && coveredKind == OBJECT_KIND_TOWN && coveredEntry) {
    if (type_town* town = gpGame->GetTown(coveredData)) town->visitingHero = static_cast<int8_t>(data);
  }
}

void type_map_placement::LiftFromMap() {
  if (!onMap) return;
  onMap = 0;
  type_map_cell* cell = gpGame ? gpGame->map.GetCell(placedPosition) : nullptr;
  VORLIX_ASSERT_TEXT(cell, "placed record's cell lies on the map");
  cell->objectKind = coveredKind;
  // PutOnMap set the entry flag unconditionally, so it must be cleared again on a cell that had
  // none.
  if (coveredEntry) {
    cell->flags |= CELL_ENTRY;
  } else {
    cell->flags &= static_cast<uint16_t>(~CELL_ENTRY);
  }
  cell->objectData = coveredData;
  if (coveredKind == OBJECT_KIND_TOWN && coveredEntry) {
    if (type_town* town = gpGame->GetTown(coveredData)) town->visitingHero = -1;
  }
}

// The field order is the saved format and must match ReadPlacement: 2 + 2 + 2 + 1 + 4 + 4 + 1 + 4
// = 20 bytes.
void type_map_placement::WritePlacement(std::string& out) const {
  PutI16(out, x);
  PutI16(out, y);
  PutI16(out, level);
  PutU8(out, onMap);
  PutU32(out, placedPosition);
  PutI32(out, coveredKind);
  PutU8(out, coveredEntry);
  PutI32(out, coveredData);
}

bool type_map_placement::ReadPlacement(ByteReader& reader, const type_record_bounds& bounds) {
  type_map_placement read;
  bool complete = reader.ReadI16(read.x, "x") && reader.ReadI16(read.y, "y") &&
                  reader.ReadI16(read.level, "level") && reader.ReadU8(read.onMap, "on-map flag") &&
                  reader.ReadU32(read.placedPosition, "placed position") &&
                  reader.ReadI32(read.coveredKind, "covered object kind") &&
                  reader.ReadU8(read.coveredEntry, "covered entry flag") &&
                  reader.ReadI32(read.coveredData, "covered data");
  if (!complete) return false;
  const char* record = "placement";
  // Level -1 means no position, and x and y are then accepted whatever they hold.
  if (read.level != -1 && !bounds.Contains(read.x, read.y, read.level)) {
    char text[120];
    snprintf(text, sizeof text, "%s: position (%d, %d, %d) lies outside the map", record, read.x, read.y,
             read.level);
    return reader.Fail(text);
  }
  if (!CheckRange(reader, record, "on-map flag", read.onMap, 0, 1)) return false;
  // The placed position matters for a record on the map, where LiftFromMap will look up its cell;
  // otherwise its value is not checked.
  if (read.onMap && !bounds.Contains(PositionX(read.placedPosition), PositionY(read.placedPosition),
                                     PositionLevel(read.placedPosition))) {
    return reader.Fail("placement: the placed position lies outside the map");
  }
  if (!CheckRange(reader, record, "covered object kind", read.coveredKind, 0, MAP_OBJECT_KIND_COUNT - 1)) {
    return false;
  }
  if (!CheckRange(reader, record, "covered entry flag", read.coveredEntry, 0, 1)) return false;
  // LiftFromMap later uses this word as a town index. In a game without towns the range is 0 to
  // -1, so such a record is refused.
  if (read.coveredKind == OBJECT_KIND_TOWN && read.coveredEntry &&
      !CheckRange(reader, record, "covered town", read.coveredData, 0, bounds.townCount - 1)) {
    return false;
  }
  *this = read;
  return true;
}

bool type_map_placement::WritePlacement(gzFile stream) const {
  std::string bytes;
  WritePlacement(bytes);
  return gzwrite(stream, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
}

bool type_map_placement::ReadPlacement(gzFile stream) {
  uint8_t bytes[PLACEMENT_SAVED_SIZE];
  // A short read returns false without a log line; a failed check below logs the reader's text. In
  // both cases the record is unchanged.
  if (gzread(stream, bytes, sizeof bytes) != static_cast<int>(sizeof bytes)) return false;
  ByteReader reader(bytes, sizeof bytes);
  if (ReadPlacement(reader, CurrentRecordBounds())) return true;
  vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game: %s\n", reader.Error().c_str());
  return false;
}
