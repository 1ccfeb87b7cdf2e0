/*
 * Checks the saved form of a town: a fixed byte layout, a read that either takes the whole record
 * or leaves it alone, and the same record going through a compressed stream. The tests start from
 * one sample town, turn it into bytes and then compare, cut or patch those bytes before reading
 * them back. The in-memory tests pass the limits for map and heroes explicitly, while the stream
 * test takes them from the game's current map, so a map must exist before reading.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "game/game.h"
#include "game/town.h"
#include "support/game_fixture.h"
#include "support/byte_fields.h"
#include "support/game_records.h"
#include "support/temp_home.h"

namespace {

// Serializes into a fresh string, which also serves as a way to compare two towns field by field
// through their bytes.
std::string Saved(const type_town& town) {
  std::string bytes;
  town.Serialize(bytes);
  return bytes;
}

}  // namespace

TEST(TownSavedForm, GoldenBytesOfAKnownTown) {
  type_town town = MakeSampleTown();
  std::string bytes = Saved(town);
  ASSERT_EQ(bytes.size(), TOWN_SAVED_SIZE);
  struct Field {
    size_t offset;
    size_t size;
    // Numbers are stored low byte first: 0x012111 at offset 5 is x 17, y 33 and level 1. The
    // excluded spells are bits, eight to a byte, so spell 69 is bit 5 of the ninth byte, 0x20 at
    // offset 348.
    int64_t value;
    const char* what;
  } fields[] = {
      {0, 1, 2, "id"},
      {1, 1, 5, "owner"},
      {2, 1, 1, "build wait"},
      {3, 1, 0xAB, "byte after the build wait"},
      {4, 1, 7, "faction"},
      {5, 3, 0x012111, "x, y, level"},
      {8, 2, 0x2310, "boat spot"},
      {10, 4, -1, "garrison kind 0"},
      {14, 4, 98, "garrison kind 1"},
      {34, 4, 0, "garrison kind 6"},
      {42, 4, 25, "garrison count 1"},
      {62, 4, 1, "garrison count 6"},
      {66, 1, 127, "garrison hero"},
      {67, 1, 0, "visiting hero"},
      {68, 1, 5, "guild level"},
      {69, 1, 0xCD, "byte after the pools"},
      {70, 2, 0x2041, "name"},
      {106, 1, 0, "name terminator"},
      {107, 2, -7, "recruit pool 0"},
      {133, 2, 1293, "recruit pool 13"},
      {135, 4, 3, "extra growth 0"},
      {187, 4, 13000003, "extra growth 13"},
      {191, 5, 0x0102030405, "guild spell counts"},
      {196, 8, static_cast<int64_t>(BuildingBit(4) | BuildingBit(13) | BuildingBit(43)), "built"},
      {204, 8, static_cast<int64_t>(town.usable), "usable"},
      {212, 8, static_cast<int64_t>(town.allowed), "allowed"},
      {220, 4, 0, "guild spell 1/0"},
      {224, 4, 1, "guild spell 1/1"},
      {240, 4, -1, "guild spell 1/5"},
      {316, 4, 52, "guild spell 5/0"},
      {320, 4, -1, "guild spell 5/1"},
      {340, 2, 0x0101, "excluded spells 0 and 8"},
      {348, 1, 0x20, "excluded spell 69"},
      {349, 8, 0, "excluded bytes 9 on are 0"},
      {402, 8, 0, "excluded bytes up to 69 are 0"},
      {410, 1, 0x7A, "flags byte: not ready, 5, low bits of -1"},
      {411, 4, 117, "outside dwelling creature"},
      {415, 2, 4, "its growth"},
  };
  for (const auto& field : fields) {
    // Both sides are cut to the field's width, so -1 can stand for a field of set bits.
    EXPECT_EQ(FieldAt(bytes, field.offset, field.size), AsField(field.value, field.size))
        << field.what << " at " << field.offset;
  }
}

TEST(TownSavedForm, RoundTripKeepsTheBuildingSetsAndExcludedSpells) {
  type_town sample = MakeSampleTown();
  std::string bytes = Saved(sample);
  type_town read;
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(read.Deserialize(reader, SampleRecordBounds())) << reader.Error();
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_EQ(read.built, sample.built);
  EXPECT_EQ(read.usable, sample.usable);
  EXPECT_EQ(read.allowed, sample.allowed);
  EXPECT_EQ(read.excludedSpells, sample.excludedSpells);
  // The flags byte gives this value three bits and no sign: 0x7A is 0 for ready, then 5, then 7.
  // Writing 7 again yields the same three bits, which is why the second save below still matches.
  EXPECT_EQ(read.signedSmallValue, 7) << "a stored -1 comes back as 7";
  EXPECT_EQ(read.smallValue, 5);
  EXPECT_EQ(read.spellBonusReady, 0);
  EXPECT_STREQ(read.name, sample.name);
  EXPECT_EQ(Saved(read), bytes);
}

TEST(TownSavedForm, TruncationAtEveryByteFailsAndChangesNothing) {
  std::string bytes = Saved(MakeSampleTown());
  type_town before;
  // An owner other than the default -1 makes the record differ from a new one, so a failed read
  // that resets the town would be noticed.
  before.owner = 3;
  std::string untouched = Saved(before);
  for (size_t n = 0; n < bytes.size(); ++n) {
    type_town town = before;
    // Hands over the first n bytes, from none at all up to one short of the full record.
    ByteReader reader(bytes.data(), n);
    ASSERT_FALSE(town.Deserialize(reader, SampleRecordBounds())) << n;
    EXPECT_NE(reader.Error().find("short read"), std::string::npos) << n;
    ASSERT_EQ(Saved(town), untouched) << n;
  }
}

TEST(TownSavedForm, OutOfRangeValuesFailTheRead) {
  struct Bad {
    // Written as sums where a byte within a building mask is meant: byte 5 with 0x10 is bit 5 * 8
    // + 4 = 44, the first id past the last building.
    size_t offset;
    size_t size;
    int64_t value;
    const char* error;
  } cases[] = {
      {0, 1, 48, "town id"},
      {0, 1, 255, "town id"},
      {1, 1, 8, "owner"},
      {4, 1, 8, "faction"},
      {4, 1, -1, "faction"},
      {5, 1, 36, "outside the map"},
      {7, 1, 2, "outside the map"},
      {8, 1, 36, "boat spot"},
      {9, 1, 255, "boat spot"},
      {14, 4, 122, "creature kind"},
      {66, 1, 128, "garrison hero"},
      {67, 1, -2, "visiting hero"},
      {68, 1, 6, "guild level"},
      {106, 1, 'x', "no terminator"},
      {191, 1, 7, "guild spell count"},
      {196 + 5, 1, 0x10, "above 43"},
      {212 + 7, 1, 0x80, "above 43"},
      {220, 4, 70, "guild spell"},
      {236, 4, -2, "guild spell"},
      {411, 4, 122, "outside dwelling creature"},
      {411, 4, -2, "outside dwelling creature"},
  };
  std::string good = Saved(MakeSampleTown());
  for (const auto& bad : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << bad.offset << " value " << bad.value);
    // Patches a new copy each time, so exactly one field is wrong and the error text can be tied
    // to it.
    std::string bytes = good;
    PutField(bytes, bad.offset, bad.size, bad.value);
    type_town town;
    ByteReader reader(bytes.data(), bytes.size());
    EXPECT_FALSE(town.Deserialize(reader, SampleRecordBounds()));
    EXPECT_NE(reader.Error().find(bad.error), std::string::npos) << reader.Error();
    EXPECT_EQ(town.owner, -1) << "the record stays as it was";
  }
  // No boat spot (255, 255), no outside creature and no heroes are fine; bytes 9..69 of the spell block
  // are not read.
  std::string bytes = good;
  // Both bytes of the boat spot have to be 255 together; the table above has 255 in the second
  // byte alone, and that is refused.
  PutField(bytes, 8, 2, 0xFFFF);
  PutField(bytes, 411, 4, -1);
  PutField(bytes, 66, 2, 0xFFFF);
  PutField(bytes, 360, 1, 0xFF);
  type_town town;
  ByteReader reader(bytes.data(), bytes.size());
  EXPECT_TRUE(town.Deserialize(reader, SampleRecordBounds())) << reader.Error();
  EXPECT_EQ(town.excludedSpells, MakeSampleTown().excludedSpells);
}

TEST_F(GameTest, TownsThroughTheSavedGameStream) {
  TempHome home;
  // The sample town lies at 17, 33 on level 1, so the map has to be larger than 33 and have a
  // second level for the read to succeed.
  MakeMap(36, true);
  type_town sample = MakeSampleTown();
  std::string path = home.root() + "/towns.gz";
  gzFile out = gzopen(path.c_str(), "wb9");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(sample.Write(out), 0);
  // Closing writes out what is still buffered, so it has to come before the file is opened for
  // reading.
  gzclose(out);
  gzFile in = gzopen(path.c_str(), "rb");
  type_town read;
  EXPECT_EQ(read.Read(in), 0);
  EXPECT_EQ(read.Read(in), -1) << "nothing left";
  gzclose(in);
  // Compares up to the flags byte at offset 410. It comes after the failed second read, so it also
  // shows that this read left the town alone.
  EXPECT_EQ(Saved(read).substr(0, 410), Saved(sample).substr(0, 410));

  // Shrinks the map while the file stays the same: y 33 is now out of range, so the very bytes
  // that were accepted above are refused.
  game->map.Allocate(16, true);
  in = gzopen(path.c_str(), "rb");
  type_town outside;
  EXPECT_EQ(outside.Read(in), -1) << "the town lies outside a 16 x 16 map";
  gzclose(in);
}
