/*
 * Builds map files as plain bytes. MapBytes appends fields, and each builder returns a finished
 * string that a larger one embeds: the MapRecords functions make the record a test hands to
 * AddObject, and BuildMapFile copies it behind that object's fixed fields. The bytes carry no
 * field names, so one field of the wrong width or in the wrong place shifts the meaning of what
 * follows. Callers must therefore pair each record with a template of the matching kind.
 */
#include "support/map_writer.h"

#include <zlib.h>

#include "support/sample_data.h"

MapBytes& MapBytes::U8(uint32_t v) {
  // Only the low byte is kept; U16 and U32 rely on this when they pass a value with higher bits
  // still set.
  bytes_.push_back(static_cast<char>(v & 0xFF));
  return *this;
}

MapBytes& MapBytes::U16(uint32_t v) {
  // Low byte first: 0x1234 is written as 34 12.
  return U8(v).U8(v >> 8);
}

MapBytes& MapBytes::U32(uint32_t v) {
  // The low half goes first: 0x12345678 is written as 78 56 34 12.
  return U16(v).U16(v >> 16);
}

MapBytes& MapBytes::Bytes(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

MapBytes& MapBytes::Str(const std::string& text) {
  // A 32-bit length and then the text without a closing zero; an empty text is four zero bytes.
  return U32(static_cast<uint32_t>(text.size())).Bytes(text);
}

MapBytes& MapBytes::Zeros(size_t n) {
  bytes_.append(n, '\0');
  return *this;
}

uint64_t MaskCell(int column, int row) {
  // Column 0 of row 0 is bit 47 and column 7 of row 5 is bit 0. Columns must be 0 to 7 and rows 0
  // to 5, or the shift leaves the 48-bit mask.
  return uint64_t{1} << (47 - 8 * row - column);
}

uint64_t MaskBlock(int width, int height) {
  // The block starts at column 0, row 0: 2 x 1 sets bits 47 and 46. A width or height of 0 gives
  // an empty mask.
  uint64_t mask = 0;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) mask |= MaskCell(c, r);
  return mask;
}

namespace {

std::string Mask6(uint64_t mask) {
  std::string bytes;
  // The lowest byte goes first, so row 5 is the first byte and row 0 the last: MaskCell(0, 0)
  // becomes five zero bytes and 0x80.
  for (int i = 0; i < 6; ++i) bytes.push_back(static_cast<char>((mask >> (8 * i)) & 0xFF));
  return bytes;
}

std::string TimedEventBytes(const MapTimedEventSpec& e) {
  MapBytes b;
  b.Str(e.name).Str(e.message);
  // A negative amount keeps its two's complement bits: -1 is written as FF FF FF FF.
  for (int32_t r : e.resources) b.U32(static_cast<uint32_t>(r));
  b.U8(e.players).U8(e.computer).U16(e.firstDay).U16(e.repeat).Zeros(16);
  return b;
}

}  // namespace

MapTerrainCell& MapFileSpec::Cell(int x, int y, int level) {
  // The header's size must be set before the first call, since it fixes both the size of the
  // levels made here and the index below. Asking for level 1 makes level 0 too.
  size_t size = header.size;
  while (terrain.size() <= static_cast<size_t>(level)) terrain.emplace_back(size * size);
  // Cells lie row by row: with size 36, x 3 and y 2 give index 75.
  return terrain[static_cast<size_t>(level)][static_cast<size_t>(y) * size + static_cast<size_t>(x)];
}

uint32_t MapFileSpec::AddTemplate(const MapTemplateSpec& t) {
  templates.push_back(t);
  // The index is what AddObject takes. Equal templates are not merged.
  return static_cast<uint32_t>(templates.size() - 1);
}

void MapFileSpec::AddObject(int x, int y, int level, uint32_t templateIndex, const std::string& record) {
  // Coordinates are cut to one byte, so they must lie between 0 and 255.
  objects.push_back(
      {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(level), templateIndex, record});
}

std::string BuildMapHeader(const MapHeaderSpec& h) {
  MapBytes b;
  b.U32(h.formatId)
      .U8(h.headerFlag)
      .U32(h.size)
      .U8(h.twoLevels)
      .Str(h.name)
      .Str(h.description)
      .U8(h.difficulty);
  for (const MapSlotSpec& s : h.slots) {
    b.U8(s.human).U8(s.computer).U8(static_cast<uint8_t>(s.value)).U8(s.allowedTowns).U8(s.townChoiceFree);
    b.U8(s.hasMainTown);
    // The position is left out altogether when there is no main town, not written as zeros.
    if (s.hasMainTown) b.U8(s.townX).U8(s.townY).U8(s.townLevel);
    b.U8(s.heroChoice).U8(s.mainHero);
    // 255 stands for no main hero and drops both the portrait and the name.
    if (s.mainHero != 255) b.U8(s.portrait).Str(s.heroName);
  }
  b.U8(h.victoryKind);
  // The details go in as given, so the caller must encode them to suit the kind; 255 means none
  // follow.
  if (h.victoryKind != 255) b.Bytes(h.victoryDetails);
  b.U8(h.lossKind);
  if (h.lossKind != 255) b.Bytes(h.lossDetails);
  b.U8(h.teamCount);
  // With teams there are eight bytes, one for each slot, whatever the team count; without teams
  // there are none.
  if (h.teamCount) b.Bytes(std::string(reinterpret_cast<const char*>(h.teams), 8));
  b.Bytes(std::string(reinterpret_cast<const char*>(h.heroBits), 16)).Zeros(31);
  return b;
}

std::string BuildMapFile(const MapFileSpec& spec) {
  MapBytes b;
  b.Bytes(BuildMapHeader(spec.header)).U32(static_cast<uint32_t>(spec.rumours.size()));
  for (const auto& [name, text] : spec.rumours) b.Str(name).Str(text);
  size_t size = spec.header.size;
  // The header decides how many levels are written: a second level filled through Cell is left out
  // unless twoLevels is set.
  int levels = spec.header.twoLevels ? 2 : 1;
  for (int level = 0; level < levels; ++level) {
    std::string cells;
    // Seven bytes a cell: a map of size 36 takes 36 * 36 * 7 = 9072 bytes a level.
    cells.reserve(size * size * 7);
    for (size_t i = 0; i < size * size; ++i) {
      // A cell the description does not hold is written with MapTerrainCell's default values, so
      // an untouched level needs no terrain entry.
      MapTerrainCell c;
      if (static_cast<size_t>(level) < spec.terrain.size() &&
          i < spec.terrain[static_cast<size_t>(level)].size())
        c = spec.terrain[static_cast<size_t>(level)][i];
      const char record[7] = {static_cast<char>(c.terrain), static_cast<char>(c.picture),
                              static_cast<char>(c.river),   static_cast<char>(c.riverPicture),
                              static_cast<char>(c.road),    static_cast<char>(c.roadPicture),
                              static_cast<char>(c.bits)};
      cells.append(record, 7);
    }
    b.Bytes(cells);
  }
  b.U32(static_cast<uint32_t>(spec.templates.size()));
  for (const MapTemplateSpec& t : spec.templates) {
    b.Str(t.def).Bytes(Mask6(t.passability)).Bytes(Mask6(t.action)).U16(0).U16(0).U32(t.kind).U32(t.subtype);
    b.U8(0).U8(t.flat).Zeros(16);
  }
  // No length is written for an object's record, so a record that is too short or too long garbles
  // the objects after it.
  b.U32(static_cast<uint32_t>(spec.objects.size()));
  for (const MapObjectSpec& o : spec.objects)
    b.U8(o.x).U8(o.y).U8(o.level).U32(o.templateIndex).Zeros(5).Bytes(o.record);
  b.U32(static_cast<uint32_t>(spec.timedEvents.size()));
  for (const MapTimedEventSpec& e : spec.timedEvents) b.Bytes(TimedEventBytes(e));
  return b;
}

std::string GzipBytes(const std::string& bytes, int level) {
  z_stream z{};
  // Adding 16 to the window bits of 15 asks zlib for a gzip header and trailer instead of its own.
  deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH has room to
  // finish.
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // Cuts the buffer to the bytes really produced.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

bool WriteMapFile(const std::string& path, const MapFileSpec& spec, std::string& error) {
  return WriteSampleFile(path, GzipBytes(BuildMapFile(spec)), error);
}

std::string BuildMaskEntry(uint8_t width, uint8_t height, uint64_t first, uint64_t second) {
  // Two size bytes and two masks of six bytes: 14 bytes in all.
  return MapBytes().U8(width).U8(height).Bytes(Mask6(first)).Bytes(Mask6(second)).str();
}

namespace MapRecords {

std::string ArmyBytes(const Army& army) {
  MapBytes b;
  // Seven slots are written whatever the army holds, 21 bytes in all. Missing stacks become 0xFF
  // with count 0, and stacks past the seventh are dropped.
  for (size_t i = 0; i < 7; ++i) {
    if (i < army.stacks.size()) {
      b.U8(static_cast<uint8_t>(army.stacks[i].first)).U16(army.stacks[i].second);
    } else {
      b.U8(0xFF).U16(0);
    }
  }
  return b;
}

std::string GuardedMessage(const std::string& message, const Army* guards) {
  MapBytes b;
  // The flag byte tells whether the 21 army bytes follow; null guards write just a 0.
  b.Str(message).U8(guards ? 1 : 0);
  if (guards) b.Bytes(ArmyBytes(*guards));
  return b.Zeros(4);
}

std::string Artifact(const std::string* message, const Army* guards) {
  MapBytes b;
  b.U8(message ? 1 : 0);
  // Guards sit inside the message block, so guards given without a message are not written.
  if (message) b.Bytes(GuardedMessage(*message, guards));
  return b;
}

std::string Resource(uint32_t amount, const std::string* message) {
  // Starts with the same optional message block as an artifact, then the amount.
  return MapBytes().Bytes(Artifact(message)).U32(amount).Zeros(4);
}

std::string SpellScroll(uint8_t spell, const std::string* message) {
  return MapBytes().Bytes(Artifact(message)).U8(spell).Zeros(3);
}

std::string Content(const EventContent& e) {
  MapBytes b;
  b.U8(e.message ? 1 : 0);
  if (e.message) b.Bytes(GuardedMessage(*e.message, e.guards));
  b.U32(e.experience).U32(e.spellPoints).U8(static_cast<uint8_t>(e.morale)).U8(static_cast<uint8_t>(e.luck));
  for (int32_t r : e.resources) b.U32(static_cast<uint32_t>(r));
  for (uint8_t p : e.primary) b.U8(p);
  // The counts of the four lists are single bytes, so a list may hold at most 255 entries.
  b.U8(static_cast<uint32_t>(e.skills.size()));
  for (auto [skill, level] : e.skills) b.U8(static_cast<uint8_t>(skill)).U8(static_cast<uint8_t>(level));
  b.U8(static_cast<uint32_t>(e.artifacts.size()));
  for (int8_t a : e.artifacts) b.U8(static_cast<uint8_t>(a));
  b.U8(static_cast<uint32_t>(e.spells.size()));
  for (int8_t s : e.spells) b.U8(static_cast<uint8_t>(s));
  b.U8(static_cast<uint32_t>(e.creatures.size()));
  for (auto [kind, count] : e.creatures) b.U8(static_cast<uint8_t>(kind)).U16(count);
  return b.Zeros(8);
}

std::string MapEvent(const EventContent& content, uint8_t players, uint8_t computer, uint8_t once) {
  return MapBytes().Bytes(Content(content)).U8(players).U8(computer).U8(once).Zeros(4);
}

std::string Owned(int8_t owner) {
  // An owner of -1 is written as 0xFF; the zeros fill the field up to four bytes.
  return MapBytes().U8(static_cast<uint8_t>(owner)).Zeros(3);
}

std::string AbandonedMine(uint8_t allowedResources) {
  return MapBytes().U8(allowedResources).Zeros(3);
}

std::string Garrison(int8_t owner, const Army& army) {
  // 4 owner bytes, 21 army bytes and 8 zeros: 33 in all.
  return MapBytes().Bytes(Owned(owner)).Bytes(ArmyBytes(army)).Zeros(8);
}

std::string Grail(uint8_t radius) {
  return MapBytes().U8(radius).Zeros(3);
}

std::string Monster(uint16_t count, uint8_t disposition, const std::string* message, const int32_t* treasure,
                    int8_t artifact, uint8_t noQuestion, uint8_t noGrowth) {
  MapBytes b;
  b.U16(count).U8(disposition).U8(message ? 1 : 0);
  // Treasure and artifact belong to the message block; without a message both are ignored.
  if (message) {
    b.Str(*message);
    // A null treasure still writes seven zero amounts, so the block keeps its length.
    for (int i = 0; i < 7; ++i) b.U32(treasure ? static_cast<uint32_t>(treasure[i]) : 0);
    b.U8(static_cast<uint8_t>(artifact));
  }
  return b.U8(noQuestion).U8(noGrowth).Zeros(2);
}

std::string Sign(const std::string& text) {
  return MapBytes().Str(text).Zeros(4);
}

std::string Teacher(uint8_t kind, uint8_t value) {
  return MapBytes().U8(kind).U8(value).Zeros(6);
}

std::string SpellShrine(int8_t spell) {
  return MapBytes().U8(static_cast<uint8_t>(spell)).Zeros(3);
}

std::string Quest(uint8_t wantedArtifact, uint8_t rewardKind, const std::string& rewardFields) {
  // The reward's fields are copied as they are, so the caller must encode them to suit rewardKind.
  return MapBytes().U8(wantedArtifact).U8(rewardKind).Bytes(rewardFields).Zeros(2);
}

std::string TownRecord(const Town& t) {
  MapBytes b;
  b.U8(static_cast<uint8_t>(t.owner)).U8(t.name ? 1 : 0);
  if (t.name) b.Str(*t.name);
  b.U8(t.garrison ? 1 : 0);
  if (t.garrison) b.Bytes(ArmyBytes(*t.garrison));
  b.U8(t.arrangement).U8(t.custom ? 1 : 0);
  // Either two masks of six bytes or the single fort byte follows, never both.
  if (t.custom) {
    b.Bytes(Mask6(t.built)).Bytes(Mask6(t.forbidden));
  } else {
    b.U8(t.hasFort);
  }
  b.Bytes(std::string(reinterpret_cast<const char*>(t.spells), 9))
      .U32(static_cast<uint32_t>(t.events.size()));
  for (size_t i = 0; i < t.events.size(); ++i) {
    b.Bytes(TimedEventBytes(t.events[i]));
    // eventBuildings and eventCreatures run parallel to events by index. Where they are shorter,
    // zeros fill in, so an event may be given without either.
    b.Bytes(Mask6(i < t.eventBuildings.size() ? t.eventBuildings[i] : 0));
    for (size_t c = 0; c < 7; ++c)
      b.U16(i < t.eventCreatures.size() && c < t.eventCreatures[i].size() ? t.eventCreatures[i][c] : 0);
    b.Zeros(4);
  }
  return b.Zeros(3);
}

std::string HeroRecord(const Hero& h) {
  MapBytes b;
  b.U8(static_cast<uint8_t>(h.owner)).U8(static_cast<uint8_t>(h.id)).U8(h.name ? 1 : 0);
  if (h.name) b.Str(*h.name);
  b.U32(h.experience).U8(h.portrait >= 0 ? 1 : 0);
  // A negative portrait means none: the flag is 0 and no number follows.
  if (h.portrait >= 0) b.U8(static_cast<uint32_t>(h.portrait));
  b.U8(h.hasSkills ? 1 : 0);
  // hasSkills with an empty list writes a count of 0, which differs from no list at all. This
  // count has 32 bits, unlike the one-byte count in Content.
  if (h.hasSkills) {
    b.U32(static_cast<uint32_t>(h.skills.size()));
    for (auto [skill, level] : h.skills) b.U8(skill).U8(level);
  }
  b.U8(h.army ? 1 : 0);
  if (h.army) b.Bytes(ArmyBytes(*h.army));
  b.U8(h.arrangement).U8(h.hasArtifacts ? 1 : 0);
  if (h.hasArtifacts) {
    // 18 bytes for what is worn, then a 16-bit count of the backpack, written even when it is
    // empty.
    b.Bytes(std::string(reinterpret_cast<const char*>(h.worn), 18))
        .U16(static_cast<uint32_t>(h.backpack.size()));
    for (uint8_t a : h.backpack) b.U8(a);
  }
  return b.U8(h.patrolRadius).Zeros(16);
}

}  // namespace MapRecords
