// The town's saved form (417 bytes).
#include <cstdio>

#include "base/log.h"
#include "game/creature.h"
#include "game/hero.h"
#include "game/record_io.h"
#include "game/town.h"

namespace {

const char* const kRecord = "town";
// Seventy bytes give room for 560 flags, one bit a spell, so SPELL_COUNT must not grow past 560.
// Bits beyond SPELL_COUNT are written as 0 and ignored when read.
constexpr size_t kExcludedSpellBytes = 70;

// The low half goes out first, and ReadU64 must take the halves in the same order: 0x100000002 is
// written as 2, then 1.
void PutU64(std::string& out, uint64_t v) {
  PutU32(out, static_cast<uint32_t>(v));
  PutU32(out, static_cast<uint32_t>(v >> 32));
}

// Sets v only once both halves have been read; after a failed read v keeps its value.
bool ReadU64(ByteReader& reader, uint64_t& v, const char* what) {
  uint32_t low;
  uint32_t high;
  if (!reader.ReadU32(low, what) || !reader.ReadU32(high, what)) return false;
  v = (static_cast<uint64_t>(high) << 32) | low;
  return true;
}

// Runs on the fully decoded copy before Deserialize hands it over, and stops at the first rule
// broken. The ids are held to their table sizes here, with -1 let through for the owner, the two
// heroes and the outside creature.
bool CheckTown(ByteReader& reader, const type_town& town, const type_record_bounds& bounds) {
  if (!CheckRange(reader, kRecord, "town id", town.id, 0, HERO_TOWNS_VISITED - 1) ||
      !CheckRange(reader, kRecord, "owner", town.owner, -1, 7) ||
      !CheckRange(reader, kRecord, "faction", town.faction, 0, TOWN_FACTIONS - 1) ||
      !CheckRange(reader, kRecord, "garrison hero", town.garrisonHero, -1, HERO_COUNT - 1) ||
      !CheckRange(reader, kRecord, "visiting hero", town.visitingHero, -1, HERO_COUNT - 1) ||
      !CheckRange(reader, kRecord, "guild level", town.guildLevel, 0, GUILD_LEVELS) ||
      !CheckRange(reader, kRecord, "outside dwelling creature", town.outsideCreature, -1,
                  CREATURE_KIND_COUNT - 1) ||
      !CheckTerminated(reader, kRecord, "name", town.name, TOWN_NAME_SIZE)) {
    return false;
  }
  if (!bounds.Contains(town.x, town.y, town.level))
    return reader.Fail("town: its position lies outside the map");
  // 255 in both coordinates stands for no boat spot and skips the map test. A single 255, as in
  // (255, 10), is tested like any other position, on the town's own level.
  bool noBoatSpot = town.boatX == 255 && town.boatY == 255;
  if (!noBoatSpot && !bounds.Contains(town.boatX, town.boatY, town.level)) {
    return reader.Fail("town: the boat spot lies outside the map");
  }
  for (uint8_t count : town.guildSpellCount) {
    if (!CheckRange(reader, kRecord, "guild spell count", count, 0, GUILD_PLACES)) return false;
  }
  for (const auto& places : town.guildSpells) {
    for (int32_t spell : places) {
      if (!CheckRange(reader, kRecord, "guild spell", spell, -1, SPELL_COUNT - 1)) return false;
    }
  }
  // A set has one bit per building id, so bit 44 or higher in any of the three refuses the town.
  for (uint64_t set : {town.built, town.usable, town.allowed}) {
    if (set & ~ALL_BUILDING_BITS) return reader.Fail("town: a building set holds an id above 43");
  }
  return true;
}

}  // namespace

// Appends the record to whatever out already holds. The fields carry no tags, so their order and
// widths here are the format: a change needs the same change in Deserialize and in
// TOWN_SAVED_SIZE.
void type_town::Serialize(std::string& out) const {
  size_t start = out.size();
  PutU8(out, id);
  PutI8(out, owner);
  PutU8(out, buildWait);
  PutU8(out, byteAfterWait);
  PutI8(out, faction);
  PutU8(out, x);
  PutU8(out, y);
  PutU8(out, level);
  PutU8(out, boatX);
  PutU8(out, boatY);
  uint8_t armyBytes[ARMY_SAVED_SIZE];
  garrison.Serialize(armyBytes);
  PutBytes(out, armyBytes, sizeof armyBytes);
  PutI8(out, garrisonHero);
  PutI8(out, visitingHero);
  PutI8(out, guildLevel);
  PutU8(out, byteAfterPools);
  PutBytes(out, name, TOWN_NAME_SIZE);
  for (int16_t pool : recruitPool) PutI16(out, pool);
  for (int32_t growth : extraGrowth) PutI32(out, growth);
  PutBytes(out, guildSpellCount, sizeof guildSpellCount);
  PutU64(out, built);
  PutU64(out, usable);
  PutU64(out, allowed);
  for (const auto& places : guildSpells) {
    for (int32_t spell : places) PutI32(out, spell);
  }
  // Spell s sits in byte s / 8 at bit s % 8: spell 19 is bit 3 of byte 2.
  uint8_t excluded[kExcludedSpellBytes] = {};
  for (int s = 0; s < SPELL_COUNT; ++s) {
    if (excludedSpells.test(static_cast<size_t>(s)))
      excluded[s / 8] = static_cast<uint8_t>(excluded[s / 8] | (1 << (s % 8)));
  }
  PutBytes(out, excluded, sizeof excluded);
  // Three small fields share this byte: bit 0, bits 1 to 3 and bits 4 to 6. Values 1, 5 and 2 give
  // 1 | 10 | 32 = 43. The masks keep a wide value from spilling into its neighbour.
  PutU8(out, static_cast<uint8_t>((spellBonusReady & 1) | ((smallValue & 7) << 1) |
                                  ((signedSmallValue & 7) << 4)));
  PutI32(out, outsideCreature);
  PutI16(out, outsideGrowth);
  // Measured from start, since out may have held other bytes before this record.
  VORLIX_ASSERT(out.size() - start == TOWN_SAVED_SIZE);
}

// Decodes into a copy and replaces the town only after CheckTown passes, so a failure leaves the
// town as it was. Members the record does not hold keep their present values, because the copy
// starts from *this.
bool type_town::Deserialize(ByteReader& reader, const type_record_bounds& bounds) {
  type_town read = *this;
  bool complete =
      reader.ReadU8(read.id, "id") && ReadI8(reader, read.owner, "owner") &&
      reader.ReadU8(read.buildWait, "build wait") && reader.ReadU8(read.byteAfterWait, "byte") &&
      ReadI8(reader, read.faction, "faction") && reader.ReadU8(read.x, "x") && reader.ReadU8(read.y, "y") &&
      reader.ReadU8(read.level, "level") && reader.ReadU8(read.boatX, "boat spot x") &&
      reader.ReadU8(read.boatY, "boat spot y") && read.garrison.Deserialize(reader) &&
      ReadI8(reader, read.garrisonHero, "garrison hero") &&
      ReadI8(reader, read.visitingHero, "visiting hero") && ReadI8(reader, read.guildLevel, "guild level") &&
      reader.ReadU8(read.byteAfterPools, "byte") && reader.ReadBytes(read.name, TOWN_NAME_SIZE, "name");
  // Once a read has failed, complete stays false and short-circuits the later reads, so the loops
  // run on without touching the reader.
  for (int16_t& pool : read.recruitPool) complete = complete && reader.ReadI16(pool, "recruit pool");
  for (int32_t& growth : read.extraGrowth) complete = complete && reader.ReadI32(growth, "extra growth");
  complete = complete &&
             reader.ReadBytes(read.guildSpellCount, sizeof read.guildSpellCount, "guild counts") &&
             ReadU64(reader, read.built, "built") && ReadU64(reader, read.usable, "usable") &&
             ReadU64(reader, read.allowed, "allowed");
  for (auto& places : read.guildSpells) {
    for (int32_t& spell : places) complete = complete && reader.ReadI32(spell, "guild spell");
  }
  uint8_t excluded[kExcludedSpellBytes];
  uint8_t packed = 0;
  complete = complete && reader.ReadBytes(excluded, sizeof excluded, "excluded spells") &&
             reader.ReadU8(packed, "flags byte") &&
             reader.ReadI32(read.outsideCreature, "outside creature") &&
             reader.ReadI16(read.outsideGrowth, "outside growth");
  // The excluded bytes are uninitialised until their read succeeds, so they must not be decoded
  // before this test.
  if (!complete) return false;
  // The copy still carries the town's old exclusions and the loop below only sets bits, so they
  // are cleared first.
  read.excludedSpells.reset();
  for (int s = 0; s < SPELL_COUNT; ++s) {
    if (excluded[s / 8] & (1 << (s % 8))) read.excludedSpells.set(static_cast<size_t>(s));
  }
  read.spellBonusReady = packed & 1;
  read.smallValue = (packed >> 1) & 7;
  read.signedSmallValue = packed >> 4;
  if (!CheckTown(reader, read, bounds)) return false;
  *this = read;
  return true;
}

// Returns 0 on success and -1 when gzwrite did not take the whole record.
int type_town::Write(gzFile stream) const {
  std::string bytes;
  Serialize(bytes);
  return gzwrite(stream, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size())
             ? 0
             : -1;
}

// Takes exactly one record from the stream. A short read returns -1 without a log line; a record
// that Deserialize refuses is logged with the reader's error. The stream has then already moved
// past the record.
int type_town::Read(gzFile stream) {
  uint8_t bytes[TOWN_SAVED_SIZE];
  if (gzread(stream, bytes, sizeof bytes) != static_cast<int>(sizeof bytes)) return -1;
  ByteReader reader(bytes, sizeof bytes);
  if (Deserialize(reader, CurrentRecordBounds())) return 0;
  vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game: %s\n", reader.Error().c_str());
  return -1;
}
