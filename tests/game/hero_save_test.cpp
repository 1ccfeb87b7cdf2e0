/*
 * Checks the two byte forms of a hero, the saved record and the fuller image, and how their
 * readers refuse bad input. MakeSampleHero gives one hero with known values; Saved and Image turn
 * a hero into bytes, and heroes are mostly compared through those bytes. The tests cut or patch
 * such bytes and pass them on in a ByteReader with a set of record bounds, expecting a refusal to
 * name its cause. The last test goes through a gzip file instead, where the limits come from the
 * running game, so its map and towns must exist before the first read.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "game/game.h"
#include "game/hero.h"
#include "support/game_fixture.h"
#include "support/byte_fields.h"
#include "support/game_records.h"
#include "support/temp_home.h"

namespace {

std::string Saved(const type_hero& hero) {
  std::string bytes;
  hero.Serialize(bytes);
  return bytes;
}

// Comparing images also catches a change in fields such as aiRouteMark, which the saved form
// leaves out and a comparison through Saved would miss.
std::string Image(const type_hero& hero) {
  std::string bytes;
  hero.WriteImage(bytes);
  return bytes;
}

// The value is signed and 64 bits wide, so one type holds both a patrol radius of -3 in one byte
// and eight characters of the name. AsField takes the field's size to bring the value to the width
// of the bytes read.
struct Field {
  size_t offset;
  size_t size;
  int64_t value;
  const char* what;
};

// The known hero's saved form, field by field at the offsets of the format.
const Field kSavedFields[] = {
    {0, 2, 12, "x"},
    {2, 2, 34, "y"},
    {4, 2, 1, "level"},
    {6, 1, 1, "on map"},
    {7, 4, PackPosition(12, 34, 1), "placed position"},
    {11, 4, 98, "covered kind"},
    {15, 1, 1, "covered entry flag"},
    {16, 4, 3, "covered data"},
    {20, 1, 6, "owner"},
    {21, 1, -3, "patrol radius"},
    {22, 1, -2, "temporary morale"},
    {23, 1, 3, "temporary luck"},
    {24, 1, 3, "backpack count"},
    {25, 1, 3, "spell 4 effect"},
    {26, 1, -1, "flight effect"},
    {27, 1, 0, "water-walk effect"},
    {28, 1, 2, "dimension-door casts"},
    {29, 1, 2, "spell 2 effect"},
    {30, 1, 127, "hero id"},
    {31, 1, 15, "class"},
    {32, 1, 121, "portrait"},
    {33, 1, 20, "patrol centre x"},
    {34, 1, 21, "patrol centre y"},
    {35, 1, 7, "facing"},
    {36, 1, 2, "spare byte"},
    {37, 1, 199, "level-up seed"},
    {38, 1, 6, "last wisdom offer level"},
    {39, 4, 30, "destination x"},
    {43, 4, 5, "destination y"},
    {47, 2, 1, "destination level"},
    {49, 2, 9, "last school offer level"},
    {51, 4, 1700, "movement of the day"},
    {55, 4, 1234, "movement left"},
    {59, 4, 987654, "experience"},
    {63, 4, 3, "skill count"},
    {67, 2, 345, "spell points"},
    {69, 2, 23, "hero level"},
    {71, 2, 54321, "computer route cost"},
    {73, 4, 0x01010101, "visited set 0"},
    {125, 4, 0x0E0E0E0E, "visited set 13"},
    {129, 4, 0x41020003, "flags"},
    {133, 4, 5, "army kind 0"},
    {137, 4, -1, "army kind 1"},
    {145, 4, 121, "army kind 3"},
    {161, 4, 100000, "army count 0"},
    {173, 4, 3, "army count 3"},
    {189, 8, 0x432065766C657754, "name, first 8 characters"},
    {197, 5, 0x0073726168, "name, last 4 characters and the terminator"},
    {202, 1, 1, "skill 0 level"},
    {209, 1, 3, "skill 7 level"},
    {226, 1, 2, "skill 24 level"},
    {230, 1, 3, "skill 0 slot"},
    {237, 1, 1, "skill 7 slot"},
    {254, 1, 2, "skill 24 slot"},
    {258, 4, 0x7F630CFB, "primary skills"},
    {262, 1, 1, "learned spell 0"},
    {331, 1, 1, "learned spell 69"},
    {332, 1, 1, "available spell 0"},
    {374, 1, 1, "available spell 42"},
    {402, 4, 7, "worn 0 id"},
    {406, 4, -1, "worn 0 extra"},
    {426, 4, 1, "worn 3 id"},
    {430, 4, 42, "worn 3 extra"},
    {530, 4, 3, "worn 16 id"},
    {538, 4, 0, "worn 17 id"},
    {542, 4, -1, "worn 17 extra"},
    {546, 4, 126, "backpack 0 id"},
    {554, 4, 1, "backpack 1 id"},
    {558, 4, 69, "backpack 1 extra"},
    {570, 4, -1, "backpack 3 id"},
    {1054, 4, -1, "backpack 63 extra"},
    {1058, 1, 1, "asleep"},
    {1059, 6, 0x800000000201, "towns visited 0, 9 and 47"},
};

}  // namespace

TEST(HeroSavedForm, GoldenBytesOfAKnownHero) {
  std::string bytes = Saved(MakeSampleHero());
  // The offsets mean nothing in a record of another length, so a wrong size ends the test here.
  ASSERT_EQ(bytes.size(), HERO_SAVED_SIZE);
  // Arrays are sampled, and the offset of an element follows from its width: visited set 13 is at
  // 73 + 13 * 4 = 125, and the id of worn slot 16 at 402 + 16 * 8 = 530, since an artifact slot is
  // a 4-byte id and a 4-byte extra.
  for (const Field& field : kSavedFields) {
    EXPECT_EQ(FieldAt(bytes, field.offset, field.size), AsField(field.value, field.size))
        << field.what << " at " << field.offset;
  }
  // The block runs from x to the covered data, which starts at 16 and takes 4 bytes.
  EXPECT_EQ(PLACEMENT_SAVED_SIZE, 20u);
  std::string placement;
  MakeSampleHero().WritePlacement(placement);
  EXPECT_EQ(placement, bytes.substr(0, 20)) << "the placement block leads the record";
}

// Every saved field comes back; the fields the form does not carry keep what the record held.
TEST(HeroSavedForm, RoundTripKeepsUnsavedFields) {
  type_hero sample = MakeSampleHero();
  std::string bytes = Saved(sample);
  type_hero read;
  // These values differ from the sample's (aiRouteMark is 77 there), so a reader that reset them
  // or filled them from elsewhere would show up below.
  read.aiRouteMark = 9;
  read.aiWeight = 4.0f;
  read.defenceWord = -8;
  read.aggression = 0.25f;
  read.aiValuation[4] = 7.0f;
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(read.Deserialize(reader, SampleRecordBounds())) << reader.Error();
  EXPECT_EQ(reader.Remaining(), 0u);
  // Saving the read hero again compares the whole form at once; the checks after it look at the
  // members themselves, where a sign lost on reading could hide behind equal bytes.
  EXPECT_EQ(Saved(read), bytes);
  EXPECT_EQ(read.id, 127);
  EXPECT_EQ(read.flightEffect, -1) << "a one-byte -1 reads back as -1";
  EXPECT_EQ(read.spell4Effect, 3);
  EXPECT_EQ(read.townsVisited, sample.townsVisited);
  EXPECT_EQ(read.aiRouteMark, 9);
  EXPECT_EQ(read.aiWeight, 4.0f);
  EXPECT_EQ(read.defenceWord, -8);
  EXPECT_EQ(read.aggression, 0.25f);
  EXPECT_EQ(read.aiValuation[4], 7.0f);
}

TEST(HeroSavedForm, TruncationAtEveryByteFailsAndChangesNothing) {
  std::string bytes = Saved(MakeSampleHero());
  // The starting hero is set up differently from the sample, so a reader that stored even part of
  // a short record would change its image.
  type_hero before;
  before.ClearToZero();
  before.SetupFromTraits(3);
  std::string untouched = Image(before);
  // The loop stops before the full length, because the complete record is valid.
  for (size_t n = 0; n < bytes.size(); ++n) {
    type_hero hero = before;
    ByteReader reader(bytes.data(), n);
    ASSERT_FALSE(hero.Deserialize(reader, SampleRecordBounds())) << n;
    EXPECT_NE(reader.Error().find("short read"), std::string::npos) << n << ": " << reader.Error();
    ASSERT_EQ(Image(hero), untouched) << n;
  }
}

// A value that would index past a table, the map or the town list fails the read like a short read.
TEST(HeroSavedForm, OutOfRangeValuesFailTheRead) {
  // Each case spoils one field of the sample record, and error is a part of the message expected.
  // Some cases depend on the sample's other fields: it carries 3 artifacts, so a count of 2 leaves
  // one behind the end, and an id written at 570, the fourth place, lies past the count. Skill 7
  // has level 3, so its slot may not be 0. Worn slot 3 holds a spell scroll, so its extra must be
  // a spell, and 70 is one past the last.
  struct Bad {
    size_t offset;
    size_t size;
    int64_t value;
    const char* error;
  } cases[] = {
      {0, 2, 36, "outside the map"},
      {4, 2, 2, "outside the map"},
      {4, 2, -2, "outside the map"},
      {6, 1, 2, "on-map flag"},
      {7, 4, PackPosition(40, 1, 0), "placed position"},
      {11, 4, 165, "covered object kind"},
      {16, 4, 4, "covered town"},
      {16, 4, -1, "covered town"},
      {20, 1, 8, "owner"},
      {24, 1, 65, "backpack count"},
      {24, 1, 2, "backpack is not packed"},
      {25, 1, 4, "adventure spell 4 level"},
      {26, 1, -2, "flight level"},
      {30, 1, 0x80, "hero id"},
      {31, 1, 16, "class"},
      {33, 1, 36, "patrol centre"},
      {33, 1, 255, "patrol centre"},  // one coordinate 255, the other on the map: no "no patrol"
      {34, 1, 255, "patrol centre"},
      {32, 1, 130, "portrait"},
      {32, 1, 255, "portrait"},
      {35, 1, 8, "facing"},
      {39, 4, 36, "destination"},
      {47, 2, 2, "destination"},
      {59, 4, -1, "experience"},
      {63, 4, 9, "skill count"},
      {69, 2, 0, "hero level"},
      {133, 4, 122, "creature kind"},
      {201, 1, 'x', "name has no terminator"},
      {209, 1, 4, "skill level"},
      {209, 1, -1, "skill level"},
      {237, 1, 0, "known skill has no slot"},
      {237, 1, 9, "skill slot"},
      {402, 4, 127, "worn artifact"},
      {402, 4, -2, "worn artifact"},
      {430, 4, 70, "spell of a spell scroll"},
      {554, 4, 200, "backpack artifact"},
      {570, 4, 5, "backpack is not packed"},
  };
  // The artifact lists (worn, then backpack), 8 bytes a slot: a bad slot stops the read just past it, the
  // byte a saved game's refusal names.
  constexpr size_t kArtifactsStart = 402, kArtifactsEnd = kArtifactsStart + 8 * (HERO_WORN_SLOTS + HERO_BACKPACK_SIZE);
  std::string good = Saved(MakeSampleHero());
  for (const Bad& bad : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << bad.offset << " value " << bad.value);
    std::string bytes = good;
    PutField(bytes, bad.offset, bad.size, bad.value);
    type_hero hero;
    ByteReader reader(bytes.data(), bytes.size());
    EXPECT_FALSE(hero.Deserialize(reader, SampleRecordBounds()));
    EXPECT_NE(reader.Error().find(bad.error), std::string::npos) << reader.Error();
    EXPECT_EQ(hero.id, -1) << "the record stays as it was";
    // The packing rule is about the list as a whole, so its refusal is not tied to the end of one
    // slot.
    const bool slotCheck = std::string(bad.error) != "backpack is not packed";
    if (bad.offset >= kArtifactsStart && bad.offset < kArtifactsEnd && slotCheck) {
      // For offset 430, (430 - 402) / 8 is 3, so the read must stop at 402 + 4 * 8 = 434, the end
      // of worn slot 3, although the bad value is the second half of that slot.
      EXPECT_EQ(reader.Position(), kArtifactsStart + ((bad.offset - kArtifactsStart) / 8 + 1) * 8);
    }
  }
  // Position -1 (no position) and a destination of none are fine.
  std::string bytes = good;
  // Six bytes cover x, y and level together. The on-map flag is cleared next, as a hero without a
  // position is not on the map.
  PutField(bytes, 0, 6, -1);
  PutField(bytes, 6, 1, 0);
  PutField(bytes, 39, 8, -1);
  // Both patrol bytes are 255, which means no patrol; the cases above show that a single 255 is
  // refused.
  PutField(bytes, 33, 2, 0xFFFF);
  type_hero hero;
  ByteReader reader(bytes.data(), bytes.size());
  EXPECT_TRUE(hero.Deserialize(reader, SampleRecordBounds())) << reader.Error();
}

TEST(HeroImage, HoldsEveryFieldWithTheHeroIdAtOffset26) {
  type_hero sample = MakeSampleHero();
  std::string bytes = Image(sample);
  ASSERT_EQ(bytes.size(), HERO_IMAGE_SIZE);
  // The image gives the id 4 bytes, while the saved form has one byte for it at offset 30.
  EXPECT_EQ(FieldAt(bytes, HERO_IMAGE_ID_OFFSET, 4), 127u);
  EXPECT_EQ(bytes.substr(0, 20), Saved(sample).substr(0, 20));

  type_hero read;
  read.ClearToZero();
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(read.ReadImage(reader, SampleRecordBounds())) << reader.Error();
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_EQ(Image(read), bytes);
  EXPECT_EQ(Saved(read), Saved(sample));
  // The fields that the saved form leaves out travel in the image.
  EXPECT_EQ(read.aiRouteMark, 77);
  EXPECT_EQ(read.aiWeight, 2.5f);
  EXPECT_EQ(read.defenceWord, 4242);
  EXPECT_EQ(read.aggression, 0.875f);
  EXPECT_EQ(read.aiValuation[2], 1.5f);

  type_hero untouched = read;
  for (size_t n = 0; n < bytes.size(); ++n) {
    type_hero hero = untouched;
    ByteReader shortReader(bytes.data(), n);
    ASSERT_FALSE(hero.ReadImage(shortReader, SampleRecordBounds())) << n;
    ASSERT_EQ(Image(hero), bytes) << n;
  }
  std::string bad = bytes;
  // 128 is one past the sample's id of 127, which the same bounds have just let through.
  PutField(bad, HERO_IMAGE_ID_OFFSET, 4, 128);
  ByteReader badReader(bad.data(), bad.size());
  EXPECT_FALSE(read.ReadImage(badReader, SampleRecordBounds()));
  EXPECT_NE(badReader.Error().find("hero id"), std::string::npos);
}

// Over the saved-game stream the reader checks against the running game's map and towns.
TEST_F(GameTest, HeroesThroughTheSavedGameStream) {
  TempHome home;
  MakeMap(36, true);
  // The sample hero covers town 3, so the game needs towns 0 to 3 or the reads below would refuse
  // it.
  for (int i = 0; i < 4; ++i) AddTown(i, 0, 0, 0, -1);
  type_hero first = MakeSampleHero();
  type_hero second = MakeSampleHero();
  // The second hero is off the map, so the stream carries both kinds of position.
  second.id = 5;
  second.onMap = 0;
  second.x = second.y = second.level = -1;

  std::string path = home.root() + "/heroes.gz";
  gzFile out = gzopen(path.c_str(), "wb9");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(first.Write(out), 0);
  EXPECT_EQ(second.Write(out), 0);
  EXPECT_TRUE(first.WritePlacement(out));
  gzclose(out);

  gzFile in = gzopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  type_hero a, b, c;
  EXPECT_EQ(a.Read(in), 0);
  EXPECT_EQ(b.Read(in), 0);
  // The placement block is read after two full records, so it also proves that each Read took
  // exactly its own bytes.
  EXPECT_TRUE(c.ReadPlacement(in));
  EXPECT_EQ(a.Read(in), -1) << "nothing left";
  gzclose(in);
  // The failed read at the end of the stream went into this same hero, so the match also shows
  // that it changed nothing.
  EXPECT_EQ(Saved(a), Saved(first));
  EXPECT_EQ(Saved(b), Saved(second));
  EXPECT_EQ(c.placedPosition, first.placedPosition);

  // Against a one-level map the first hero stands outside it.
  game->map.Allocate(36, false);
  in = gzopen(path.c_str(), "rb");
  // A new hero starts with id -1, which must still be there after the refusal: the record has
  // level 1, and a one-level map has just level 0.
  type_hero d;
  EXPECT_EQ(d.Read(in), -1);
  gzclose(in);
  EXPECT_EQ(d.id, -1);
}
