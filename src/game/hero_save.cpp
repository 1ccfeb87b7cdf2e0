// The hero's saved form (1065 bytes) and its whole image (1122 bytes).
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "game/artifact.h"
#include "game/hero.h"
#include "game/record_io.h"

namespace {

const char* const kRecord = "hero";

// Each slot takes 8 bytes, id then extra, both little-endian, which is the layout LoadI32 and
// ReadArtifactSlot expect.
void PutArtifacts(std::string& out, const type_artifact_slot* slots, int count) {
  // One append for the whole list: a save writes 78 slots for every hero of the game.
  const size_t start = out.size();
  out.resize(start + static_cast<size_t>(count) * 8);
  // The pointer is taken after the resize, because growing the string may move its buffer. Nothing
  // may append to the string while the lambda still writes through it.
  char* at = out.data() + start;
  auto put = [&at](int32_t value) {
    // Shifting the unsigned value gives the same bytes for negative numbers on any machine: an
    // empty slot's id of -1 becomes four bytes of 0xFF, and 0x01020304 is written as 04 03 02 01.
    const auto v = static_cast<uint32_t>(value);
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>((v >> 8) & 0xFF);
    at[2] = static_cast<char>((v >> 16) & 0xFF);
    at[3] = static_cast<char>(v >> 24);
    at += 4;
  };
  for (int i = 0; i < count; ++i) {
    put(slots[i].id);
    put(slots[i].extra);
  }
}

// The values go into the slot before they are checked, so a failure can leave a bad id there. That
// does no harm to the hero because both readers fill a copy and drop it on failure.
bool ReadArtifactSlot(ByteReader& reader, type_artifact_slot& slot, const char* what) {
  if (!reader.ReadI32(slot.id, what) || !reader.ReadI32(slot.extra, what)) return false;
  // An id of -1 is an empty slot, so the range starts there and not at 0.
  if (!CheckRange(reader, kRecord, what, slot.id, -1, ARTIFACT_COUNT - 1)) return false;
  // For a spell scroll the extra word is the spell it holds, later used as a spell index, so it
  // must name a real spell. For other artifacts the word is taken as it is.
  return slot.id != ARTIFACT_SPELL_SCROLL ||
         CheckRange(reader, kRecord, "spell of a spell scroll", slot.extra, 0, SPELL_COUNT - 1);
}

int32_t LoadI32(const uint8_t* at) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

// A saved game holds 82 slots for each of its heroes: the list is taken in one bounded read and its slots
// decoded from it. A slot out of range is read again on its own, so that the reader fails where and as a
// slot-by-slot read does; a list cut short is read slot by slot for the same reason.
bool ReadArtifacts(ByteReader& reader, type_artifact_slot* slots, int count, const char* what) {
  const size_t start = reader.Position();
  const size_t length = static_cast<size_t>(count) * 8;
  // The length is tested before Take, so a short list does not fail here but goes to the loop
  // below, which reports the slot at which the data ends.
  const uint8_t* bytes = reader.Failed() || reader.Remaining() < length ? nullptr : reader.Take(length, what);
  if (!bytes) {
    for (int i = 0; i < count; ++i) {
      if (!ReadArtifactSlot(reader, slots[i], what)) return false;
    }
    return true;
  }
  for (int i = 0; i < count; ++i, bytes += 8) {
    const int32_t id = LoadI32(bytes);
    const int32_t extra = LoadI32(bytes + 4);
    // These ranges must stay the same as those in ReadArtifactSlot. If this test refused a slot
    // that ReadArtifactSlot accepts, the return below would report success with the remaining
    // slots unread and the reader standing in the middle of the list.
    const bool inRange = id >= -1 && id < ARTIFACT_COUNT &&
                         (id != ARTIFACT_SPELL_SCROLL || (extra >= 0 && extra < SPELL_COUNT));
    if (!inRange) {
      // Take has already moved past the whole list, so the reader goes back to the slot at fault:
      // slot 3 begins 24 bytes after the start.
      reader.Seek(start + static_cast<size_t>(i) * 8);
      return ReadArtifactSlot(reader, slots[i], what);
    }
    slots[i].id = id;
    slots[i].extra = extra;
  }
  return true;
}

void PutTownsVisited(std::string& out, const std::bitset<HERO_TOWNS_VISITED>& towns) {
  // Towns are packed eight to a byte, lowest bit first, so town 10 is bit 2 of byte 1. The count
  // has to be a multiple of 8, or the towns of a last partial byte would not be written.
  for (int byte = 0; byte < HERO_TOWNS_VISITED / 8; ++byte) {
    uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (towns.test(static_cast<size_t>(byte * 8 + bit))) value = static_cast<uint8_t>(value | (1 << bit));
    }
    PutU8(out, value);
  }
}

bool ReadTownsVisited(ByteReader& reader, std::bitset<HERO_TOWNS_VISITED>& towns) {
  uint8_t bytes[HERO_TOWNS_VISITED / 8];
  if (!reader.ReadBytes(bytes, sizeof bytes, "towns visited")) return false;
  // The set still holds the towns of the hero that was copied, and the loop only sets bits, so it
  // has to be emptied first.
  towns.reset();
  for (int t = 0; t < HERO_TOWNS_VISITED; ++t) {
    if (bytes[t / 8] & (1 << (t % 8))) towns.set(static_cast<size_t>(t));
  }
  return true;
}

// The checks shared by both forms, on a record read whole: ids, indices, counts and positions that
// rules use to index tables or the map.
bool CheckHero(ByteReader& reader, const type_hero& hero, const type_record_bounds& bounds) {
  // The checks stop at the first one that fails. An owner of -1 is a hero without a player, and an
  // effect level of -1 is a spell that is not active, which is why these ranges start below 0.
  if (!CheckRange(reader, kRecord, "hero id", hero.id, 0, HERO_COUNT - 1) ||
      !CheckRange(reader, kRecord, "owner", hero.owner, -1, 7) ||
      !CheckRange(reader, kRecord, "class", hero.heroClass, 0, HERO_CLASS_COUNT - 1) ||
      !CheckRange(reader, kRecord, "facing", hero.facing, 0, 7) ||
      !CheckRange(reader, kRecord, "adventure spell 4 level", hero.spell4Effect, -1, 3) ||
      !CheckRange(reader, kRecord, "flight level", hero.flightEffect, -1, 3) ||
      !CheckRange(reader, kRecord, "water-walk level", hero.waterWalkEffect, -1, 3) ||
      !CheckRange(reader, kRecord, "adventure spell 2 level", hero.spell2Effect, -1, 3) ||
      !CheckRange(reader, kRecord, "experience", hero.experience, 0, INT32_MAX) ||
      !CheckRange(reader, kRecord, "hero level", hero.heroLevel, 1, INT16_MAX) ||
      !CheckRange(reader, kRecord, "portrait", hero.portrait, 0, HERO_TRAITS_COUNT - 1) ||
      !CheckRange(reader, kRecord, "skill count", hero.skillCount, 0, HERO_MAX_SKILLS) ||
      !CheckRange(reader, kRecord, "backpack count", hero.backpackCount, 0, HERO_BACKPACK_SIZE) ||
      !CheckTerminated(reader, kRecord, "name", hero.name, HERO_NAME_SIZE)) {
    return false;
  }
  // Only -1 in both coordinates means no destination. With either one set, the whole position must
  // lie within the bounds, so a half-set pair such as x 5 and y -1 is checked too.
  if (hero.destinationX != -1 || hero.destinationY != -1) {
    if (!bounds.Contains(hero.destinationX, hero.destinationY, hero.destinationLevel)) {
      return reader.Fail("hero: the destination lies outside the map");
    }
  }
  // 255 in both is no patrol; a centre with one coordinate set must lie on the map in both.
  if (!(hero.patrolX == 255 && hero.patrolY == 255) &&
      (hero.patrolX >= bounds.mapSize || hero.patrolY >= bounds.mapSize)) {
    return reader.Fail("hero: the patrol centre lies outside the map");
  }
  // Counts the skills that hold a slot, whatever their level.
  int known = 0;
  for (int skill = 0; skill < SECONDARY_SKILL_COUNT; ++skill) {
    if (!CheckRange(reader, kRecord, "skill level", hero.skillLevel[skill], 0, HERO_MAX_SKILL_LEVEL) ||
        !CheckRange(reader, kRecord, "skill slot", hero.skillSlot[skill], 0, HERO_MAX_SKILLS)) {
      return false;
    }
    // Slots are numbered from 1 and 0 means none. GetSkillInSlot passes over skills with slot 0,
    // so a known skill without a slot would still give its factor but could not be found by slot.
    if (hero.skillLevel[skill] > 0 && hero.skillSlot[skill] == 0) {
      return reader.Fail("hero: a known skill has no slot");
    }
    known += hero.skillSlot[skill] != 0;
  }
  if (known > HERO_MAX_SKILLS) return reader.Fail("hero: more than 8 skills hold a slot");
  for (int i = 0; i < HERO_BACKPACK_SIZE; ++i) {
    bool occupied = hero.backpack[i].id != -1;
    // The first backpackCount entries must be filled and the rest empty: with a count of 3,
    // entries 0 to 2 need an id and entry 3 onwards must be -1. A gap fails as much as a wrong
    // count does.
    if (occupied != (i < hero.backpackCount))
      return reader.Fail("hero: the backpack is not packed by its count");
  }
  return true;
}

}  // namespace

void type_hero::Serialize(std::string& out) const {
  // The string may already hold other records, so sizes are measured from here and not from its
  // beginning.
  size_t start = out.size();
  out.reserve(start + HERO_SAVED_SIZE);
  WritePlacement(out);
  // The record carries no tags or lengths, so the order and width of the fields are the whole
  // format. A field moved, added or widened here needs the same change in Deserialize, or each
  // later field is read from the wrong bytes.
  PutI8(out, owner);
  PutI8(out, patrolRadius);
  PutI8(out, tempMorale);
  PutI8(out, tempLuck);
  PutU8(out, backpackCount);
  // The four spell effects are 32-bit in memory but take one signed byte here; ReadI8As32 widens
  // them again with their sign, so -1 comes back as -1. The image writes them in full.
  PutI8(out, spell4Effect);
  PutI8(out, flightEffect);
  PutI8(out, waterWalkEffect);
  PutU8(out, dimensionDoorCasts);
  PutI8(out, spell2Effect);
  PutI8(out, id);
  PutI8(out, heroClass);
  PutU8(out, portrait);
  PutU8(out, patrolX);
  PutU8(out, patrolY);
  PutU8(out, facing);
  PutU8(out, spareByte);
  PutU8(out, levelUpSeed);
  PutU8(out, lastWisdomOfferLevel);
  PutI32(out, destinationX);
  PutI32(out, destinationY);
  PutI16(out, destinationLevel);
  PutI16(out, lastSchoolOfferLevel);
  PutI32(out, movementOfDay);
  PutI32(out, movementLeft);
  PutI32(out, experience);
  PutI32(out, skillCount);
  PutI16(out, spellPoints);
  PutI16(out, heroLevel);
  PutU16(out, aiRouteCost);
  for (uint32_t set : visitedObjects) PutU32(out, set);
  PutU32(out, flags);
  uint8_t armyBytes[ARMY_SAVED_SIZE];
  army.Serialize(armyBytes);
  PutBytes(out, armyBytes, sizeof armyBytes);
  PutBytes(out, name, HERO_NAME_SIZE);
  PutBytes(out, skillLevel, sizeof skillLevel);
  PutBytes(out, skillSlot, sizeof skillSlot);
  PutBytes(out, primarySkill, sizeof primarySkill);
  PutBytes(out, learnedSpells, sizeof learnedSpells);
  PutBytes(out, availableSpells, sizeof availableSpells);
  PutArtifacts(out, worn, HERO_WORN_SLOTS);
  PutArtifacts(out, backpack, HERO_BACKPACK_SIZE);
  PutU8(out, asleep);
  PutTownsVisited(out, townsVisited);
  // Read takes exactly this many bytes from the stream for a hero, so a record of another length
  // would shift everything stored after it.
  VORLIX_ASSERT(out.size() - start == HERO_SAVED_SIZE);
}

bool type_hero::Deserialize(ByteReader& reader, const type_record_bounds& bounds) {
  // Reading goes into a copy, so a failure at any point leaves this hero as it was. Starting from
  // the current hero also keeps the fields the saved form does not hold: aiRouteMark, aiWeight,
  // defenceWord, aggression and aiValuation.
  type_hero read = *this;
  if (!read.ReadPlacement(reader, bounds)) return false;
  // The chain stops at the first failed read, so no later field is decoded from a wrong position.
  // The order follows Serialize field by field.
  bool complete =
      ReadI8(reader, read.owner, "owner") && ReadI8(reader, read.patrolRadius, "patrol radius") &&
      ReadI8(reader, read.tempMorale, "temporary morale") &&
      ReadI8(reader, read.tempLuck, "temporary luck") &&
      reader.ReadU8(read.backpackCount, "backpack count") &&
      ReadI8As32(reader, read.spell4Effect, "spell 4") && ReadI8As32(reader, read.flightEffect, "flight") &&
      ReadI8As32(reader, read.waterWalkEffect, "water walk") &&
      reader.ReadU8(read.dimensionDoorCasts, "dimension-door casts") &&
      ReadI8As32(reader, read.spell2Effect, "spell 2") && ReadI8As32(reader, read.id, "hero id") &&
      ReadI8As32(reader, read.heroClass, "class") && reader.ReadU8(read.portrait, "portrait") &&
      reader.ReadU8(read.patrolX, "patrol x") && reader.ReadU8(read.patrolY, "patrol y") &&
      reader.ReadU8(read.facing, "facing") && reader.ReadU8(read.spareByte, "spare byte") &&
      reader.ReadU8(read.levelUpSeed, "level-up seed") &&
      reader.ReadU8(read.lastWisdomOfferLevel, "wisdom offer level") &&
      reader.ReadI32(read.destinationX, "destination x") &&
      reader.ReadI32(read.destinationY, "destination y") &&
      reader.ReadI16(read.destinationLevel, "destination level") &&
      reader.ReadI16(read.lastSchoolOfferLevel, "school offer level") &&
      reader.ReadI32(read.movementOfDay, "movement of the day") &&
      reader.ReadI32(read.movementLeft, "movement left") && reader.ReadI32(read.experience, "experience") &&
      reader.ReadI32(read.skillCount, "skill count") && reader.ReadI16(read.spellPoints, "spell points") &&
      reader.ReadI16(read.heroLevel, "hero level") && reader.ReadU16(read.aiRouteCost, "route cost");
  // The loop runs to its end even after a failure, but the test of complete in front keeps it from
  // reading further.
  for (uint32_t& set : read.visitedObjects) complete = complete && reader.ReadU32(set, "visited objects");
  complete = complete && reader.ReadU32(read.flags, "flags") && read.army.Deserialize(reader) &&
             reader.ReadBytes(read.name, HERO_NAME_SIZE, "name") &&
             reader.ReadBytes(read.skillLevel, sizeof read.skillLevel, "skill levels") &&
             reader.ReadBytes(read.skillSlot, sizeof read.skillSlot, "skill slots") &&
             reader.ReadBytes(read.primarySkill, sizeof read.primarySkill, "primary skills") &&
             reader.ReadBytes(read.learnedSpells, sizeof read.learnedSpells, "learned spells") &&
             reader.ReadBytes(read.availableSpells, sizeof read.availableSpells, "available spells") &&
             ReadArtifacts(reader, read.worn, HERO_WORN_SLOTS, "worn artifact") &&
             ReadArtifacts(reader, read.backpack, HERO_BACKPACK_SIZE, "backpack artifact") &&
             reader.ReadU8(read.asleep, "asleep") && ReadTownsVisited(reader, read.townsVisited);
  // Validation waits until the whole record is read, since some rules compare fields that lie far
  // apart, such as the backpack count near the start and the backpack near the end.
  if (!complete || !CheckHero(reader, read, bounds)) return false;
  *this = read;
  return true;
}

// Returns 0 when the whole record was accepted and -1 otherwise. gzwrite counts uncompressed bytes
// and returns 0 on error, so comparing with the full size catches errors as well.
int type_hero::Write(gzFile stream) const {
  std::string bytes;
  Serialize(bytes);
  return gzwrite(stream, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size())
             ? 0
             : -1;
}

int type_hero::Read(gzFile stream) {
  uint8_t bytes[HERO_SAVED_SIZE];
  // A stream that ends early gives a smaller count and an error gives -1; both end here without a
  // log line. Past this point the record is consumed even if it is then refused.
  if (gzread(stream, bytes, sizeof bytes) != static_cast<int>(sizeof bytes)) return -1;
  ByteReader reader(bytes, sizeof bytes);
  // The destination and the patrol centre are checked against the current bounds, so these have to
  // describe the map the saved heroes belong to.
  if (Deserialize(reader, CurrentRecordBounds())) return 0;
  vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game: %s\n", reader.Error().c_str());
  return -1;
}

// The image: the placement block, then the fields the trade message's receiver reads first (the hero id
// at offset 26), then every other field at its full width, then zeros up to 1122 bytes.
void type_hero::WriteImage(std::string& out) const {
  size_t start = out.size();
  WritePlacement(out);
  PutI16(out, spellPoints);
  PutI8(out, owner);
  PutU8(out, facing);
  PutU8(out, portrait);
  PutU8(out, spareByte);
  // The six bytes since the placement block (two of spell points and four single ones) bring the
  // id to offset 26, which leaves 20 for the block. Anything inserted above would move the id away
  // from where the receiver looks for it.
  VORLIX_ASSERT(out.size() - start == HERO_IMAGE_ID_OFFSET);
  // The id and class take four bytes here but one each in the saved form, so the two layouts
  // cannot share a reader.
  PutI32(out, id);
  PutI32(out, heroClass);
  PutBytes(out, name, HERO_NAME_SIZE);
  PutI32(out, destinationX);
  PutI32(out, destinationY);
  PutI16(out, destinationLevel);
  PutI16(out, lastSchoolOfferLevel);
  PutU16(out, aiRouteCost);
  // Unlike the saved form, the image carries this mark, and further down aiWeight, defenceWord,
  // aggression and aiValuation.
  PutU8(out, aiRouteMark);
  PutU8(out, patrolX);
  PutU8(out, patrolY);
  PutI8(out, patrolRadius);
  PutI32(out, movementOfDay);
  PutI32(out, movementLeft);
  PutI32(out, experience);
  PutI16(out, heroLevel);
  for (uint32_t set : visitedObjects) PutU32(out, set);
  PutU8(out, levelUpSeed);
  PutU8(out, lastWisdomOfferLevel);
  uint8_t armyBytes[ARMY_SAVED_SIZE];
  army.Serialize(armyBytes);
  PutBytes(out, armyBytes, sizeof armyBytes);
  PutBytes(out, skillLevel, sizeof skillLevel);
  PutBytes(out, skillSlot, sizeof skillSlot);
  PutI32(out, skillCount);
  PutU32(out, flags);
  PutF32(out, aiWeight);
  PutU8(out, dimensionDoorCasts);
  PutI32(out, spell4Effect);
  PutI32(out, flightEffect);
  PutI32(out, waterWalkEffect);
  PutI32(out, spell2Effect);
  PutI8(out, tempMorale);
  PutI8(out, tempLuck);
  PutU8(out, asleep);
  PutI32(out, defenceWord);
  PutTownsVisited(out, townsVisited);
  PutArtifacts(out, worn, HERO_WORN_SLOTS);
  PutArtifacts(out, backpack, HERO_BACKPACK_SIZE);
  PutU8(out, backpackCount);
  PutBytes(out, learnedSpells, sizeof learnedSpells);
  PutBytes(out, availableSpells, sizeof availableSpells);
  PutBytes(out, primarySkill, sizeof primarySkill);
  PutF32(out, aggression);
  for (float value : aiValuation) PutF32(out, value);
  // Pads the record to its fixed size. The fields must never outgrow HERO_IMAGE_SIZE: the
  // subtraction is unsigned and would wrap to a huge length.
  out.append(HERO_IMAGE_SIZE - (out.size() - start), '\0');
  VORLIX_ASSERT(out.size() - start == HERO_IMAGE_SIZE);
}

bool type_hero::ReadImage(ByteReader& reader, const type_record_bounds& bounds) {
  // The image may begin anywhere in the reader's data, so its length is counted from this
  // position.
  size_t start = reader.Position();
  // As in Deserialize, the hero is replaced only once the copy has been read and checked in full.
  type_hero read = *this;
  if (!read.ReadPlacement(reader, bounds)) return false;
  // The order and widths mirror WriteImage; a change to one needs the same change to the other.
  bool complete =
      reader.ReadI16(read.spellPoints, "spell points") && ReadI8(reader, read.owner, "owner") &&
      reader.ReadU8(read.facing, "facing") && reader.ReadU8(read.portrait, "portrait") &&
      reader.ReadU8(read.spareByte, "spare byte") && reader.ReadI32(read.id, "hero id") &&
      reader.ReadI32(read.heroClass, "class") && reader.ReadBytes(read.name, HERO_NAME_SIZE, "name") &&
      reader.ReadI32(read.destinationX, "destination x") &&
      reader.ReadI32(read.destinationY, "destination y") &&
      reader.ReadI16(read.destinationLevel, "destination level") &&
      reader.ReadI16(read.lastSchoolOfferLevel, "school offer level") &&
      reader.ReadU16(read.aiRouteCost, "route cost") && reader.ReadU8(read.aiRouteMark, "route mark") &&
      reader.ReadU8(read.patrolX, "patrol x") && reader.ReadU8(read.patrolY, "patrol y") &&
      ReadI8(reader, read.patrolRadius, "patrol radius") &&
      reader.ReadI32(read.movementOfDay, "movement of the day") &&
      reader.ReadI32(read.movementLeft, "movement left") && reader.ReadI32(read.experience, "experience") &&
      reader.ReadI16(read.heroLevel, "hero level");
  for (uint32_t& set : read.visitedObjects) complete = complete && reader.ReadU32(set, "visited objects");
  complete =
      complete && reader.ReadU8(read.levelUpSeed, "level-up seed") &&
      reader.ReadU8(read.lastWisdomOfferLevel, "wisdom offer level") && read.army.Deserialize(reader) &&
      reader.ReadBytes(read.skillLevel, sizeof read.skillLevel, "skill levels") &&
      reader.ReadBytes(read.skillSlot, sizeof read.skillSlot, "skill slots") &&
      reader.ReadI32(read.skillCount, "skill count") && reader.ReadU32(read.flags, "flags") &&
      ReadF32(reader, read.aiWeight, "computer weight") &&
      reader.ReadU8(read.dimensionDoorCasts, "dimension-door casts") &&
      reader.ReadI32(read.spell4Effect, "spell 4") && reader.ReadI32(read.flightEffect, "flight") &&
      reader.ReadI32(read.waterWalkEffect, "water walk") && reader.ReadI32(read.spell2Effect, "spell 2") &&
      ReadI8(reader, read.tempMorale, "temporary morale") &&
      ReadI8(reader, read.tempLuck, "temporary luck") && reader.ReadU8(read.asleep, "asleep") &&
      reader.ReadI32(read.defenceWord, "defence word") && ReadTownsVisited(reader, read.townsVisited) &&
      ReadArtifacts(reader, read.worn, HERO_WORN_SLOTS, "worn artifact") &&
      ReadArtifacts(reader, read.backpack, HERO_BACKPACK_SIZE, "backpack artifact") &&
      reader.ReadU8(read.backpackCount, "backpack count") &&
      reader.ReadBytes(read.learnedSpells, sizeof read.learnedSpells, "learned spells") &&
      reader.ReadBytes(read.availableSpells, sizeof read.availableSpells, "available spells") &&
      reader.ReadBytes(read.primarySkill, sizeof read.primarySkill, "primary skills") &&
      ReadF32(reader, read.aggression, "aggression");
  for (float& value : read.aiValuation) complete = complete && ReadF32(reader, value, "computer valuation");
  if (!complete) return false;
  size_t used = reader.Position() - start;
  // The padding is passed over without looking at its content, which leaves the reader just behind
  // the image for whatever follows. An image cut off within its padding is refused as well.
  if (!reader.Skip(HERO_IMAGE_SIZE - used, "hero image")) return false;
  // The image has to meet the same rules as a saved hero, though its wider fields could hold
  // values that a single byte cannot.
  if (!CheckHero(reader, read, bounds)) return false;
  *this = read;
  return true;
}
