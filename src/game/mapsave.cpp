// The map in a saved game: cells with their covering objects, templates, placed objects and the map's
// own lists. The cells already hold their objects, so nothing is stamped again after a load.
#include <algorithm>
#include <climits>
#include <cstring>

#include "base/gz_stream.h"
#include "base/random.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/map.h"
#include "shell/loadingbar.h"

namespace {

// Turns a map into a stream of bytes and builds it again from one. WriteSave and ReadSave mirror
// each other: cells, templates, objects, events, guarded messages, monster messages, quests, timed
// events and town events follow in that order with nothing to mark where a part begins, so a field
// changed on one side must change at the same place on the other. The small Write and Read pairs
// do the same for single records. Cells come before the objects they name, so their object indices
// can be checked against the list only later. Helpers report failure as false, the two map methods
// as -1.
constexpr size_t kCellHeadSize = 22;

// Shifts store the low byte first, whatever the machine's own byte order. Bits above the 16th are
// dropped, so -1 is stored as two bytes of 255.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The result runs from 0 to 65535. A caller that wants a sign casts it to int16_t, which turns
// 65535 back into -1.
uint32_t Get16(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
  // Each byte is made unsigned before its shift; as a plain int, the top byte shifted by 24 could
  // reach the sign bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool WriteArmyBlock(GzWriter& out, const int32_t kinds[7], const int32_t counts[7]) {
  uint8_t bytes[56];
  // The seven kinds fill bytes 0 to 27 and the seven counts bytes 28 to 55: slot 2 has its kind at
  // byte 8 and its count at byte 36.
  for (int i = 0; i < 7; ++i) {
    Put32(bytes + 4 * i, static_cast<uint32_t>(kinds[i]));
    Put32(bytes + 28 + 4 * i, static_cast<uint32_t>(counts[i]));
  }
  return out.WriteBytes(bytes, sizeof bytes);
}

bool ReadArmyBlock(GzReader& in, int32_t kinds[7], int32_t counts[7]) {
  uint8_t bytes[56];
  if (!in.ReadBytes(bytes, sizeof bytes, "guards")) return false;
  for (int i = 0; i < 7; ++i) {
    kinds[i] = static_cast<int32_t>(Get32(bytes + 4 * i));
    counts[i] = static_cast<int32_t>(Get32(bytes + 28 + 4 * i));
    // An empty slot's -1 passes. The values are stored before the check, so after a failure the
    // arrays are partly filled and the caller has to drop them.
    if (!in.CheckRange(kinds[i], -1, CREATURE_KIND_COUNT - 1, "guard kind")) return false;
  }
  return true;
}

// The flag goes out ahead of the 56-byte army block, which is there only when the flag is set; the
// reader decides by it whether to expect the block.
bool WriteGuarded(GzWriter& out, const type_map_guarded_message& m) {
  return out.WriteString16(m.message) && out.WriteU8(m.hasGuards) &&
         (!m.hasGuards || WriteArmyBlock(out, m.guardKinds, m.guardCounts));
}

bool ReadGuarded(GzReader& in, type_map_guarded_message& m) {
  // Without guards the two arrays keep what the caller's record held, which for a new record is
  // its defaults.
  return in.ReadString16(m.message, GZ_STRING_LIMIT, "message") && in.ReadBool(m.hasGuards, "has guards") &&
         (!m.hasGuards || ReadArmyBlock(in, m.guardKinds, m.guardCounts));
}

bool WriteEvent(GzWriter& out, const type_map_event& e) {
  // Morale and luck can be negative and take one byte each: -2 is stored as 254, and the signed
  // read in ReadEvent restores it.
  bool ok = out.WriteU8(e.hasMessage) && (!e.hasMessage || WriteGuarded(out, e.guarded)) &&
            out.WriteU32(static_cast<uint32_t>(e.experience)) &&
            out.WriteU32(static_cast<uint32_t>(e.spellPoints)) &&
            out.WriteU8(static_cast<uint32_t>(e.morale)) && out.WriteU8(static_cast<uint32_t>(e.luck));
  for (int32_t amount : e.resources) ok = ok && out.WriteU32(static_cast<uint32_t>(amount));
  // The lengths of the skill, artifact and spell lists are stored in one byte each, so a list must
  // not pass 255 entries.
  ok = ok && out.WriteBytes(e.primarySkills, 4) &&
       out.WriteU8(static_cast<uint32_t>(e.secondarySkills.size()));
  for (const auto& [skill, level] : e.secondarySkills)
    ok = ok && out.WriteU8(static_cast<uint32_t>(skill)) && out.WriteU8(static_cast<uint32_t>(level));
  ok = ok && out.WriteU8(static_cast<uint32_t>(e.artifacts.size()));
  for (int32_t artifact : e.artifacts) ok = ok && out.WriteU8(static_cast<uint32_t>(artifact));
  ok = ok && out.WriteU8(static_cast<uint32_t>(e.spells.size()));
  for (int32_t spell : e.spells) ok = ok && out.WriteU8(static_cast<uint32_t>(spell));
  // The stacks up to the last one that holds creatures, empty ones between them included.
  int stacks = 0;
  // Kinds 5, -1, 7 and then four times -1 give 3 stacks. The gap is written too, so kind 7 comes
  // back in slot 2 and not in slot 1.
  for (int i = 0; i < 7; ++i) {
    if (e.creatureKinds[i] != -1) stacks = i + 1;
  }
  ok = ok && out.WriteU8(static_cast<uint32_t>(stacks));
  for (int i = 0; i < stacks; ++i)
    ok = ok && out.WriteU8(static_cast<uint32_t>(e.creatureKinds[i])) &&
         out.WriteU16(static_cast<uint32_t>(e.creatureCounts[i]));
  return ok;
}

// Expects a newly made record: the lists are appended to, and creature slots past the stored
// number of stacks are left as they are.
bool ReadEvent(GzReader& in, type_map_event& e) {
  uint32_t experience, points;
  if (!in.ReadBool(e.hasMessage, "has message") || (e.hasMessage && !ReadGuarded(in, e.guarded)) ||
      !in.ReadU32(experience, "experience") || !in.ReadU32(points, "spell points") ||
      !in.ReadI8(e.morale, "morale") || !in.ReadI8(e.luck, "luck"))
    return false;
  e.experience = static_cast<int32_t>(experience);
  e.spellPoints = static_cast<int32_t>(points);
  for (int32_t& amount : e.resources) {
    if (!in.ReadI32(amount, "resource")) return false;
  }
  uint8_t n;
  if (!in.ReadBytes(e.primarySkills, 4, "primary skills") || !in.ReadU8(n, "skill count")) return false;
  // The same n serves all four counts of the event, so each list has to be read to its end before
  // the next count is taken.
  for (int i = 0; i < n; ++i) {
    uint8_t skill, level;
    if (!in.ReadU8(skill, "skill") || !in.CheckRange(skill, 0, SECONDARY_SKILL_COUNT - 1, "skill") ||
        !in.ReadU8(level, "skill level") || !in.CheckRange(level, 0, 3, "skill level"))
      return false;
    e.secondarySkills.emplace_back(skill, level);
  }
  if (!in.ReadU8(n, "artifact count")) return false;
  for (int i = 0; i < n; ++i) {
    uint8_t artifact;
    if (!in.ReadU8(artifact, "artifact") || !in.CheckRange(artifact, 0, ARTIFACT_COUNT - 1, "artifact"))
      return false;
    e.artifacts.push_back(artifact);
  }
  if (!in.ReadU8(n, "spell count")) return false;
  for (int i = 0; i < n; ++i) {
    uint8_t spell;
    if (!in.ReadU8(spell, "spell") || !in.CheckRange(spell, 0, SPELL_COUNT - 1, "spell")) return false;
    e.spells.push_back(spell);
  }
  // This limit keeps the loop inside the fixed creature arrays. The three lists before it grow as
  // they are read, so any one-byte count suits them.
  if (!in.ReadU8(n, "creature stacks") || !in.CheckRange(n, 0, 7, "creature stacks")) return false;
  for (int i = 0; i < n; ++i) {
    int16_t count;
    if (!in.ReadI8As32(e.creatureKinds[i], "creature kind") ||
        !in.CheckRange(e.creatureKinds[i], -1, CREATURE_KIND_COUNT - 1, "creature kind") ||
        !in.ReadI16(count, "creature count"))
      return false;
    // The signed read turns a stored 40000 into -25536; the cast makes it 40000 again.
    e.creatureCounts[i] = static_cast<uint16_t>(count);
  }
  return true;
}

// Also writes the shared part of a town event, whose own fields follow it.
bool WriteTimed(GzWriter& out, const type_timed_event& e) {
  bool ok = out.WriteString16(e.message);
  for (int32_t amount : e.resources) ok = ok && out.WriteU32(static_cast<uint32_t>(amount));
  return ok && out.WriteU8(e.players) && out.WriteU8(e.appliesToComputer) && out.WriteU16(e.firstDay) &&
         out.WriteU16(e.repeatInterval);
}

bool ReadTimed(GzReader& in, type_timed_event& e) {
  if (!in.ReadString16(e.message, GZ_STRING_LIMIT, "event message")) return false;
  for (int32_t& amount : e.resources) {
    if (!in.ReadI32(amount, "event resource")) return false;
  }
  return in.ReadU8(e.players, "event players") && in.ReadBool(e.appliesToComputer, "applies to computer") &&
         in.ReadU16(e.firstDay, "first day") && in.ReadU16(e.repeatInterval, "repeat interval");
}

// A uint16 count of a list with a limit of its own; read signed, below 1 empty.
bool ReadListCount(GzReader& in, int& count, int limit, const char* what) {
  int16_t n;
  if (!in.ReadI16(n, what)) return false;
  count = std::max<int>(n, 0);
  // The check sees the value after the clamp: a stored 65535 is read as -1, becomes 0 and passes,
  // so only the upper limit can refuse a count.
  return in.CheckRange(count, 0, limit, what);
}

}  // namespace

int type_map::WriteSave(GzWriter& out, int32_t mapSize, bool levels2) const {
  // A map of size 72 with two levels has 2 x 72 x 72 = 10368 cells.
  size_t count =
      static_cast<size_t>(levels2 ? 2 : 1) * static_cast<size_t>(mapSize) * static_cast<size_t>(mapSize);
  // Tested before the first byte is written, because the loop below indexes cells up to count.
  if (count > cells.size()) {
    out.Fail("the map holds fewer cells than its header says");
    return -1;
  }
  std::string buffer;
  for (size_t i = 0; i < count; ++i) {
    const type_map_cell& cell = cells[i];
    uint8_t head[kCellHeadSize];
    // The 22 bytes are six single bytes, four 16-bit values from offset 6 and two 32-bit values
    // from offset 14. ReadSave uses the same offsets. The last value tells how many four-byte
    // covering entries follow the head.
    head[0] = static_cast<uint8_t>(cell.terrainType);
    head[1] = cell.terrainPicture;
    head[2] = cell.riverType;
    head[3] = cell.riverPicture;
    head[4] = cell.roadType;
    head[5] = cell.roadPicture;
    Put16(head + 6, cell.flags);
    Put16(head + 8, static_cast<uint32_t>(cell.objectKind));
    Put16(head + 10, static_cast<uint16_t>(cell.subtype));
    Put16(head + 12, static_cast<uint16_t>(cell.objectIndex));
    Put32(head + 14, static_cast<uint32_t>(cell.objectData));
    Put32(head + 18, static_cast<uint32_t>(cell.covering.size()));
    buffer.append(reinterpret_cast<const char*>(head), kCellHeadSize);
    for (const type_covering_entry& entry : cell.covering) {
      uint8_t e[4];
      Put16(e, entry.objectIndex);
      e[2] = entry.templatePosition;
      e[3] = static_cast<uint8_t>(entry.depth);
      buffer.append(reinterpret_cast<const char*>(e), 4);
    }
    // Cells are gathered and written in blocks of 64 KiB or slightly more, not a few bytes at a
    // time. The second test writes out what is left after the last cell; without it the end of the
    // map would be lost.
    if (buffer.size() >= 65536 || i + 1 == count) {
      if (!out.WriteBytes(buffer.data(), buffer.size())) return -1;
      buffer.clear();
    }
  }
  // From here on ok carries the result: after one failed write each && skips the writes behind it,
  // and the loops run to their end without output.
  bool ok = out.WriteU32(static_cast<uint32_t>(templates.size()));
  for (const type_map_template& t : templates) {
    // The four masks of six bytes lie back to back, so a single write stores all 24. ReadSave
    // unpacks them in this same order, with passability second and action last.
    uint8_t masks[4][6];
    MaskToBytes(t.maskFileFirst, masks[0]);
    MaskToBytes(t.passability, masks[1]);
    MaskToBytes(t.maskFileSecond, masks[2]);
    MaskToBytes(t.action, masks[3]);
    ok = ok && out.WriteString16(t.defName) && out.WriteU8(t.width) && out.WriteU8(t.height) &&
         out.WriteBytes(masks, sizeof masks) && out.WriteU16(static_cast<uint32_t>(t.kind)) &&
         out.WriteU32(static_cast<uint32_t>(t.subtype)) && out.WriteU8(t.flat);
  }
  ok = ok && out.WriteU32(static_cast<uint32_t>(objects.size()));
  // The object's randomByte is not stored; ReadSave draws a new one.
  for (const type_map_object& o : objects)
    ok = ok && out.WriteU8(o.x) && out.WriteU8(o.y) && out.WriteU8(o.level) && out.WriteU16(o.templateIndex);
  // This count and the next two are 16-bit and are read back by ReadListCount; those of templates,
  // objects, timed events and town events are 32-bit.
  ok = ok && out.WriteU16(static_cast<uint32_t>(events.size()));
  for (const type_map_event& e : events) ok = ok && WriteEvent(out, e);
  ok = ok && out.WriteU16(static_cast<uint32_t>(guardedMessages.size()));
  for (const type_map_guarded_message& m : guardedMessages) ok = ok && WriteGuarded(out, m);
  ok = ok && out.WriteU16(static_cast<uint32_t>(monsterMessages.size()));
  for (const type_map_monster_message& m : monsterMessages) {
    ok = ok && out.WriteString16(m.message);
    for (int32_t amount : m.resources) ok = ok && out.WriteU32(static_cast<uint32_t>(amount));
    // An artifact of -1 is stored as 255 and comes back as -1 through a signed read.
    ok = ok && out.WriteU8(static_cast<uint32_t>(m.artifact));
  }
  // WriteQuests reports success as 0, hence the comparison.
  ok = ok && WriteQuests(out, quests) == 0 && out.WriteU32(static_cast<uint32_t>(timedEvents.size()));
  for (const type_timed_event& e : timedEvents) ok = ok && WriteTimed(out, e);
  ok = ok && out.WriteU32(static_cast<uint32_t>(townEvents.size()));
  for (const type_town_event& e : townEvents) {
    uint8_t buildings[8], creatures[14];
    // The building bits are split with the low byte first: bit 9 ends up in byte 1 as the value 2.
    for (int i = 0; i < 8; ++i) buildings[i] = static_cast<uint8_t>(e.buildings >> (8 * i));
    for (int i = 0; i < 7; ++i) Put16(creatures + 2 * i, e.creatures[i]);
    ok = ok && WriteTimed(out, e) && out.WriteU8(e.town) && out.WriteBytes(buildings, 8) &&
         out.WriteBytes(creatures, 14);
  }
  return ok ? 0 : -1;
}

// Reads each part in the order WriteSave wrote it, holding values to their limits as they arrive.
// Cells name objects not yet read, so the highest index and the number of covering entries are
// carried along and compared with the object list afterwards. Returns 0 when all parts were read.
// After a -1, the map still holds what was read up to that point.
int type_map::ReadSave(GzReader& in, int32_t mapSize, bool levels2) {
  // Has to come first, since the size decides how many cells are reserved and how long a row is.
  if (!in.CheckRange(mapSize, 1, MAP_MAX_SIZE, "map size")) return -1;
  const size_t cellCount = ReserveCells(mapSize, levels2);
  // The lists are filled by appending, so entries of an earlier map would stay in front of the new
  // ones without this.
  ClearLists();
  FillCells fullSize{cells, cellCount};
  // Each placed object covers at most its template's cells: a ceiling on the entries of the whole map,
  // counted before any is kept, and checked again once the objects are known.
  constexpr uint64_t kMaxCovering = uint64_t{MAP_MAX_OBJECTS} * TEMPLATE_ROWS * TEMPLATE_COLUMNS;
  uint64_t covering = 0;
  // The highest object index the cells name, checked against the objects once they are read: a second
  // walk over the whole map, to name the first bad index, is needed only when one is out of range.
  int32_t highestObject = -1;
  // The cells are made blank a row at a time and written through a pointer of our own: the cells' byte
  // fields could hold the vector's own pointers as far as the compiler knows, so appending a cell at a
  // time reloads them after every store. A read that stops leaves the cells after it blank.
  const size_t rowLength = static_cast<size_t>(mapSize);
  for (size_t rowStart = 0; rowStart < cellCount; rowStart += rowLength) {
    cells.resize(rowStart + rowLength);
    // Taken again for each row, after the resize that creates the row's cells.
    type_map_cell* const rowCells = cells.data() + rowStart;
    for (size_t c = 0; c < rowLength; ++c) {
      type_map_cell& cell = rowCells[c];
      uint8_t head[kCellHeadSize];
      if (!in.ReadBytes(head, sizeof head, "cell")) return -1;
      // The fields are checked from the bytes, not read back from the cell just written: a wide read of
      // narrow stores stalls on every cell.
      const int32_t terrain = static_cast<int8_t>(head[0]);
      // The kind is taken as unsigned and the object index as signed, so a stored index of 65535
      // means -1, a cell that names no object.
      const int32_t kind = static_cast<int32_t>(Get16(head + 8));
      const int16_t objectIndex = static_cast<int16_t>(Get16(head + 12));
      cell.terrainType = terrain;
      cell.terrainPicture = head[1];
      cell.riverType = head[2];
      cell.riverPicture = head[3];
      cell.roadType = head[4];
      cell.roadPicture = head[5];
      cell.flags = static_cast<uint16_t>(Get16(head + 6));
      cell.objectKind = kind;
      cell.subtype = static_cast<int16_t>(Get16(head + 10));
      cell.objectIndex = objectIndex;
      cell.objectData = static_cast<int32_t>(Get32(head + 14));
      const uint32_t n = Get32(head + 18);
      // The sum has 64 bits, so adding up large 32-bit counts from many cells does not wrap around
      // before it is compared.
      covering += n;
      // Nearly every cell is in range: one test for all its fields, the checks that name the field only
      // when one is not.
      const bool inRange = static_cast<uint32_t>(terrain) < TERRAIN_KINDS &&
                           static_cast<uint32_t>(kind) < MAP_OBJECT_KIND_COUNT && objectIndex >= -1 &&
                           objectIndex < MAP_MAX_OBJECTS && n <= MAP_MAX_OBJECTS && covering <= kMaxCovering;
      // In inRange the unsigned casts catch negative values with one comparison: terrain -1
      // becomes 4294967295 and is too large. The calls here repeat the same limits in turn, and
      // the first that fails reports its field.
      if (!inRange && (!in.CheckRange(terrain, 0, TERRAIN_KINDS - 1, "terrain type") ||
                       !in.CheckRange(kind, 0, MAP_OBJECT_KIND_COUNT - 1, "cell object kind") ||
                       !in.CheckRange(objectIndex, -1, MAP_MAX_OBJECTS - 1, "cell object index") ||
                       !in.CheckRange(n, 0, MAP_MAX_OBJECTS, "covering objects") ||
                       !in.CheckRange(static_cast<int64_t>(covering), 0, static_cast<int64_t>(kMaxCovering),
                                      "covering entries of the map")))
        return -1;
      highestObject = std::max<int32_t>(highestObject, objectIndex);
      // Stands after the update of highestObject, because a cell without covering entries can
      // still name an object.
      if (n == 0) continue;
      // Only reached once n has passed its limit, so a bad count cannot ask for a huge
      // reservation.
      cell.covering.reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        uint8_t e[4];
        if (!in.ReadBytes(e, 4, "covering entry")) return -1;
        type_covering_entry entry;
        entry.objectIndex = static_cast<uint16_t>(Get16(e));
        entry.templatePosition = e[2];
        entry.depth = static_cast<int8_t>(e[3]);
        // The position packs the row in the high four bits and the column in the low four: 0x25 is
        // row 2, column 5. As with the head, the cheap test runs first and the named checks only
        // when it fails.
        if ((entry.templatePosition >> 4 >= TEMPLATE_ROWS ||
             (entry.templatePosition & 0xF) >= TEMPLATE_COLUMNS) &&
            (!in.CheckRange(entry.templatePosition >> 4, 0, TEMPLATE_ROWS - 1, "covering row") ||
             !in.CheckRange(entry.templatePosition & 0xF, 0, TEMPLATE_COLUMNS - 1, "covering column")))
          return -1;
        highestObject = std::max<int32_t>(highestObject, entry.objectIndex);
        cell.covering.push_back(entry);
      }
    }
  }
  StepLoadingBar();
  uint32_t count;
  if (!in.ReadU32(count, "template count") || !in.CheckRange(count, 0, MAP_MAX_TEMPLATES, "template count"))
    return -1;
  for (uint32_t i = 0; i < count; ++i) {
    type_map_template t;
    uint8_t masks[4][6];
    uint16_t kind;
    uint32_t subtype;
    // The kind has to be checked before the subtype, whose upper limit depends on it; the || chain
    // keeps that order and stops at the first failure.
    if (!in.ReadString16(t.defName, MAP_DEF_NAME_LIMIT, "template name") ||
        !in.ReadU8(t.width, "template width") ||
        !in.CheckRange(t.width, 0, TEMPLATE_COLUMNS, "template width") ||
        !in.ReadU8(t.height, "template height") ||
        !in.CheckRange(t.height, 0, TEMPLATE_ROWS, "template height") ||
        !in.ReadBytes(masks, sizeof masks, "masks") || !in.ReadU16(kind, "template kind") ||
        !in.CheckRange(kind, 0, MAP_OBJECT_KIND_COUNT - 1, "template kind") ||
        !in.ReadU32(subtype, "template subtype") ||
        !in.CheckRange(subtype, 0, MaxTemplateSubtype(kind), "template subtype") ||
        !in.ReadBool(t.flat, "flat flag"))
      return -1;
    t.maskFileFirst = MaskFromBytes(masks[0]);
    t.passability = MaskFromBytes(masks[1]);
    t.maskFileSecond = MaskFromBytes(masks[2]);
    t.action = MaskFromBytes(masks[3]);
    t.kind = kind;
    t.subtype = static_cast<int32_t>(subtype);
    PushTemplate(std::move(t));
    // Moves the bar once halfway: with 10 templates, after the fifth. With 0 or 1 template, count
    // / 2 is 0 and this step does not happen.
    if (i + 1 == count / 2) StepLoadingBar();
  }
  StepLoadingBar();
  LoadTemplateSprites();
  if (!in.ReadU32(count, "object count") || !in.CheckRange(count, 0, MAP_MAX_OBJECTS, "object count"))
    return -1;
  for (uint32_t i = 0; i < count; ++i) {
    type_map_object o;
    // Templates must be in place by now, as the index is checked against their number. With no
    // templates the upper limit is -1 and any object is refused.
    if (!in.ReadU8(o.x, "object x") || !in.CheckRange(o.x, 0, mapSize - 1, "object x") ||
        !in.ReadU8(o.y, "object y") || !in.CheckRange(o.y, 0, mapSize - 1, "object y") ||
        !in.ReadU8(o.level, "object level") || !in.CheckRange(o.level, 0, Levels() - 1, "object level") ||
        !in.ReadU16(o.templateIndex, "template index") ||
        !in.CheckRange(o.templateIndex, 0, static_cast<int64_t>(templates.size()) - 1, "template index"))
      return -1;
    o.randomByte = static_cast<uint8_t>(gCosmeticRandom.Next());
    objects.push_back(o);
  }
  StepLoadingBar();
  // A tighter limit than the one used while reading cells, now that the real number of objects is
  // known. With no objects, a single covering entry is already too many.
  if (!in.CheckRange(static_cast<int64_t>(covering), 0,
                     static_cast<int64_t>(objects.size()) * TEMPLATE_ROWS * TEMPLATE_COLUMNS,
                     "covering entries for the objects"))
    return -1;
  // Every object index the cells name must name a read object.
  if (highestObject >= static_cast<int64_t>(objects.size())) {
    // Some index is known to be too high here, so the walk is bound to meet it and return -1.
    for (const type_map_cell& cell : cells) {
      if (!in.CheckRange(cell.objectIndex, -1, static_cast<int64_t>(objects.size()) - 1, "cell object index"))
        return -1;
      for (const type_covering_entry& entry : cell.covering) {
        // Unlike a cell's own index, a covering entry has no value for "none", so its range starts
        // at 0.
        if (!in.CheckRange(entry.objectIndex, 0, static_cast<int64_t>(objects.size()) - 1, "covering object"))
          return -1;
      }
    }
  }
  int n;
  if (!ReadListCount(in, n, MAP_MAX_EVENT_CONTENTS, "event count")) return -1;
  for (int i = 0; i < n; ++i) {
    // A new record for each turn, as ReadEvent appends to the lists it finds.
    type_map_event e;
    if (!ReadEvent(in, e)) return -1;
    events.push_back(std::move(e));
  }
  if (!ReadListCount(in, n, MAP_MAX_GUARDED_MESSAGES, "guarded message count")) return -1;
  for (int i = 0; i < n; ++i) {
    type_map_guarded_message m;
    if (!ReadGuarded(in, m)) return -1;
    guardedMessages.push_back(std::move(m));
  }
  if (!ReadListCount(in, n, MAP_MAX_MONSTER_MESSAGES, "monster message count")) return -1;
  for (int i = 0; i < n; ++i) {
    type_map_monster_message m;
    if (!in.ReadString16(m.message, GZ_STRING_LIMIT, "monster message")) return -1;
    for (int32_t& amount : m.resources) {
      if (!in.ReadI32(amount, "treasure")) return -1;
    }
    if (!in.ReadI8As32(m.artifact, "treasure artifact") ||
        !in.CheckRange(m.artifact, -1, ARTIFACT_COUNT - 1, "treasure artifact"))
      return -1;
    monsterMessages.push_back(std::move(m));
  }
  // Here a negative result means failure. The quests sit between the monster messages and the
  // timed events, as in WriteSave.
  if (ReadQuests(in, quests) < 0) return -1;
  // Read as an unsigned 32-bit number, so it needs no clamp at 0: a value with the top bit set is
  // simply above the limit.
  if (!in.ReadU32(count, "timed event count") ||
      !in.CheckRange(count, 0, MAP_MAX_EVENTS, "timed event count"))
    return -1;
  for (uint32_t i = 0; i < count; ++i) {
    type_timed_event e;
    if (!ReadTimed(in, e)) return -1;
    timedEvents.push_back(std::move(e));
  }
  if (!in.ReadU32(count, "town event count") || !in.CheckRange(count, 0, MAP_MAX_EVENTS, "town event count"))
    return -1;
  for (uint32_t i = 0; i < count; ++i) {
    type_town_event e;
    uint8_t buildings[8], creatures[14];
    // ReadTimed fills the part that a town event shares with a timed event; the town number and
    // the two byte blocks follow it.
    if (!ReadTimed(in, e) || !in.ReadU8(e.town, "event town") ||
        !in.CheckRange(e.town, 0, MAP_MAX_TOWNS - 1, "event town") ||
        !in.ReadBytes(buildings, 8, "event buildings") || !in.ReadBytes(creatures, 14, "event creatures"))
      return -1;
    // Starts from 0 because the loop ORs the bytes in. Each byte is widened to 64 bits before its
    // shift, which goes up to 56. The 14 creature bytes are seven 16-bit numbers, one for each
    // slot.
    e.buildings = 0;
    for (int b = 0; b < 8; ++b) e.buildings |= static_cast<uint64_t>(buildings[b]) << (8 * b);
    for (int c = 0; c < 7; ++c) e.creatures[c] = static_cast<uint16_t>(Get16(creatures + 2 * c));
    townEvents.push_back(std::move(e));
  }
  return 0;
}
