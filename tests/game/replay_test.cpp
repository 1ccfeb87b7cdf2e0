#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/replay.h"
#include "support/byte_fields.h"
#include "support/game_fixture.h"
#include "support/replay_records.h"
#include "support/temp_home.h"

namespace {

// "01 4d 00" -> the bytes.
std::string Hex(const char* text) {
  std::string bytes;
  unsigned value;
  int used;
  while (sscanf(text, "%2x%n", &value, &used) == 1) {
    bytes += static_cast<char>(value);
    text += used;
    while (*text == ' ') ++text;
  }
  return bytes;
}

std::string SavedList(const type_game& game) {
  std::string bytes;
  EXPECT_TRUE(game.SerializeReplayRecords(bytes));
  return bytes;
}

std::string SavedRecord(const type_event_record& record) {
  std::string bytes;
  EXPECT_TRUE(record.Serialize(bytes));
  return bytes;
}

// Writes the bytes as the content of a gzip file and answers its path.
std::string GzFile(const TempHome& home, const std::string& name, const std::string& bytes) {
  std::string path = home.root() + "/" + name;
  gzFile out = gzopen(path.c_str(), "wb9");
  EXPECT_NE(out, nullptr);
  if (!bytes.empty()) gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(out);
  return path;
}

bool ReadListFromGz(type_game& game, const std::string& path, int version) {
  gzFile in = gzopen(path.c_str(), "rb");
  EXPECT_NE(in, nullptr);
  bool read = game.ReadReplayRecords(in, version);
  gzclose(in);
  return read;
}

// Saved forms, after the type byte, of the records of AppendEveryReplayKind, in type order.
const char* const kGoldenForms[] = {
    // move_hero: player, hero id, direction, start (4, 5, 1), destination (5, 6, 1)
    "01 4d 00 00 00 03 04 00 05 04 05 00 06 04",
    // teleport: start (1, 2, 0), destination (30, 31, 1)
    "02 0c 00 00 00 07 01 00 02 00 1e 00 1f 04",
    // claim_mine: index 2, old owner -1, new owner 5
    "03 02 00 00 00 ff 05",
    // claim_town: index 3, old owner 6, new owner -1
    "04 03 00 00 00 06 ff",
    // hide_boat: boat 1, states 0 and 1, carried heroes -1 and 100
    "05 01 00 01 ff ff 64 00",
    // show_boat: boat 3, states 1 and 0, carried heroes 99 and 98, new (7, 8, 0), old (9, 10, 1)
    "06 03 01 00 63 00 62 00 07 00 08 00 09 00 0a 04",
    // erase: (11, 12, 1), object 513, data 0xDEADBEEF, subtype -2
    "07 0b 00 0c 04 01 02 00 00 ef be ad de fe ff ff ff",
    // hide_hero: hero 127, new owner -1, old owner 3 with the off-map bit
    "00 7f 00 00 00 ff 43",
    // show_hero: hero 0, new owner 2, old owner -1, new (13, 14, 0), old none, boat states 1 and 0
    "01 00 00 00 00 02 ff 0d 00 0e 00 ff 03 ff 3f 01 00",
    // player_death: dead player 4
    "02 04",
    // shroud: two entries {(0, 0, 0), 0 -> 1} and {(35, 35, 1), 0x100 -> 0x1FF}
    "03 02 00 00 00 00 00 00 00 01 00 23 00 23 04 00 01 ff 01",
};

class ReplayRecordTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeReplayFixtureLists(*game);
  }
  // Where each record's saved form starts in the list's saved form (after its type byte).
  std::vector<size_t> RecordStarts() const {
    std::vector<size_t> starts;
    size_t at = 4;
    for (const char* form : kGoldenForms) {
      starts.push_back(at + 1);
      at += 1 + Hex(form).size();
    }
    return starts;
  }
};

TEST_F(ReplayRecordTest, GoldenSavedFormOfEveryKind) {
  AppendEveryReplayKind(*game);
  ASSERT_EQ(game->replayRecords.size(), std::size(kGoldenForms));
  std::string expectedList = Hex("0b 00 00 00");
  for (size_t i = 0; i < game->replayRecords.size(); ++i) {
    const type_event_record& record = *game->replayRecords[i];
    EXPECT_EQ(record.GetType(), static_cast<int>(i) + 1);
    EXPECT_EQ(SavedRecord(record), Hex(kGoldenForms[i])) << "type " << record.GetType();
    expectedList += static_cast<char>(record.GetType());
    expectedList += Hex(kGoldenForms[i]);
  }
  EXPECT_EQ(SavedList(*game), expectedList);
}

TEST_F(ReplayRecordTest, EveryKindRoundTripsThroughTheGzipStream) {
  TempHome home;
  AppendEveryReplayKind(*game);
  const std::string saved = SavedList(*game);
  std::string path = home.root() + "/replay.gz";
  gzFile out = gzopen(path.c_str(), "wb9");
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(game->WriteReplayRecords(out));
  ASSERT_EQ(gzclose(out), Z_OK);

  game->ClearReplayRecords();
  ASSERT_TRUE(ReadListFromGz(*game, path, 18));
  EXPECT_EQ(SavedList(*game), saved) << "read back and written again, byte for byte";
  ASSERT_EQ(game->replayRecords.size(), 11u);
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(game->replayRecords[i]->GetType(), static_cast<int>(i) + 1);
  // The previous facing is not saved: a record read back faces the way it steps.
  auto& move = static_cast<type_record_move_hero&>(*game->replayRecords[0]);
  EXPECT_EQ(move.previousFacing, 3);
  auto& shroud = static_cast<type_record_shroud&>(*game->replayRecords[10]);
  ASSERT_EQ(shroud.entries.size(), 2u);
  EXPECT_EQ(shroud.entries[1].newVisibility, 0x1FF);

  // The same bytes read through the bounded reader give the same list.
  type_game other;
  MakeReplayFixtureLists(other);
  ByteReader reader(saved.data(), saved.size());
  ASSERT_TRUE(other.DeserializeReplayRecords(reader, 18));
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_EQ(SavedList(other), saved);
}

// Before version 18 a boat record is the player and the boat: the states and carried heroes are implied.
TEST_F(ReplayRecordTest, BoatRecordsOfOlderVersions) {
  std::string list = Hex("02 00 00 00") + Hex("05 02 01") + Hex("06 03 00 07 00 08 00 09 00 0a 04");
  for (int version : {16, 17}) {
    SCOPED_TRACE(version);
    ByteReader reader(list.data(), list.size());
    ASSERT_TRUE(game->DeserializeReplayRecords(reader, version)) << reader.Error();
    EXPECT_EQ(reader.Remaining(), 0u);
    for (const auto& record : game->replayRecords) {
      auto& boat = static_cast<const type_record_hide_boat&>(*record);
      EXPECT_EQ(boat.oldState, 0);
      EXPECT_EQ(boat.newState, 1);
      EXPECT_EQ(boat.oldHero, -1);
      EXPECT_EQ(boat.newHero, -1);
    }
    auto& show = static_cast<const type_record_show_boat&>(*game->replayRecords[1]);
    EXPECT_EQ(show.player, 3);
    EXPECT_EQ(show.newPosition, PackPosition(7, 8, 0));
    EXPECT_EQ(show.oldPosition, PackPosition(9, 10, 1));
  }
  // The same bytes as version 18 are too short.
  ByteReader reader(list.data(), list.size());
  EXPECT_FALSE(game->DeserializeReplayRecords(reader, 18));

  // Version 18 reads any state byte that is not 0 as 1, and carried heroes sign-extended.
  std::string states = Hex("01 00 00 00 05 00 00 07 00 ff ff 7f 00");
  ByteReader statesReader(states.data(), states.size());
  ASSERT_TRUE(game->DeserializeReplayRecords(statesReader, 18));
  auto& boat = static_cast<const type_record_hide_boat&>(*game->replayRecords[0]);
  EXPECT_EQ(boat.oldState, 1);
  EXPECT_EQ(boat.newState, 0);
  EXPECT_EQ(boat.oldHero, -1);
  EXPECT_EQ(boat.newHero, 127);
}

TEST_F(ReplayRecordTest, PackedOwnerByteOfHeroRecords) {
  struct Case {
    int8_t oldOwner;
    uint8_t offMap;
    uint8_t written;
    int8_t readOwner;
    uint8_t readOffMap;
  } cases[] = {
      {-1, 0, 0xFF, -1, 0}, {-1, 1, 0xFF, -1, 0}, {3, 1, 0x43, 3, 1}, {3, 0, 0x03, 3, 0}, {0, 1, 0x40, 0, 1},
      {7, 0, 0x07, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.oldOwner} << "/" << int{c.offMap});
    type_record_hide_hero record;
    record.hero = 9;
    record.newOwner = 2;
    record.oldOwner = c.oldOwner;
    record.offMap = c.offMap;
    std::string bytes = SavedRecord(record);
    ASSERT_EQ(bytes.size(), 7u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[6]), c.written);
    type_record_hide_hero read;
    ByteReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Deserialize(reader, 18, RecordBoundsOf(*game)));
    EXPECT_EQ(read.oldOwner, c.readOwner);
    EXPECT_EQ(read.offMap, c.readOffMap);
  }
}

TEST_F(ReplayRecordTest, ShroudRecordSizes) {
  type_record_shroud empty;
  empty.player = 6;
  EXPECT_EQ(SavedRecord(empty), Hex("06 00 00"));

  // The count is read back as a signed 16-bit number: a record it cannot say is not written.
  type_record_shroud largest;
  largest.entries.assign(REPLAY_MAX_SHROUD_ENTRIES, type_shroud_entry{PackPosition(1, 1, 0), 0, 1});
  std::string bytes;
  EXPECT_TRUE(largest.Serialize(bytes));
  EXPECT_EQ(bytes.size(), 3 + 8 * REPLAY_MAX_SHROUD_ENTRIES);
  type_record_shroud read;
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(read.Deserialize(reader, 18, RecordBoundsOf(*game)));
  EXPECT_EQ(read.entries.size(), REPLAY_MAX_SHROUD_ENTRIES);

  largest.entries.push_back(type_shroud_entry{});
  bytes.clear();
  EXPECT_FALSE(largest.Serialize(bytes));
  game->replayRecords.push_back(std::make_unique<type_record_shroud>(largest));
  EXPECT_FALSE(game->SerializeReplayRecords(bytes));
  TempHome home;
  gzFile out = gzopen((home.root() + "/big.gz").c_str(), "wb");
  EXPECT_FALSE(game->WriteReplayRecords(out));
  gzclose(out);
}

TEST_F(ReplayRecordTest, FactoryMakesEveryKindForTheCurrentPlayer) {
  SetCurrentPlayer(5);
  for (int type = REPLAY_FIRST_TYPE; type <= REPLAY_LAST_TYPE; ++type) {
    std::unique_ptr<type_event_record> record = CreateReplayRecord(type);
    ASSERT_TRUE(record) << type;
    EXPECT_EQ(record->GetType(), type);
    EXPECT_EQ(record->player, 5);
  }
  for (int type : {-1, 0, 12, 255}) EXPECT_FALSE(CreateReplayRecord(type)) << type;
}

// The producers' constructors take the old values from the game as it is now.
TEST_F(ReplayRecordTest, ConstructorsTakeTheOldValuesFromTheGame) {
  SetCurrentPlayer(2);
  type_hero& hero = game->heroes[40];
  hero.id = 40;
  hero.owner = 2;
  hero.x = 3;
  hero.y = 4;
  hero.level = 1;
  hero.facing = 6;
  hero.flags = HERO_IN_BOAT;

  type_record_move_hero move(hero, 1, PackPosition(4, 3, 1));
  EXPECT_EQ(move.player, 2);
  EXPECT_EQ(move.hero, 40);
  EXPECT_EQ(move.previousFacing, 6);
  EXPECT_EQ(move.start, PackPosition(3, 4, 1));

  type_record_show_hero show(hero, 5, PackPosition(9, 9, 0), false);
  EXPECT_EQ(show.oldOwner, 2);
  EXPECT_EQ(show.newOwner, 5);
  EXPECT_EQ(show.offMap, 0);
  EXPECT_EQ(show.oldPosition, PackPosition(3, 4, 1));
  EXPECT_EQ(show.oldInBoat, 1);
  EXPECT_EQ(show.newInBoat, 0);

  type_record_hide_hero hide(hero, -1, true);
  EXPECT_EQ(hide.oldOwner, 2);
  EXPECT_EQ(hide.offMap, 1);

  type_boat& boat = game->boats[2];
  boat.heroAboardFlag = 1;
  boat.heroAboard = 40;
  boat.x = 7;
  boat.y = 8;
  boat.level = 0;
  type_record_hide_boat board(2, 1, 41);
  EXPECT_EQ(board.oldState, 1);
  EXPECT_EQ(board.oldHero, 40);
  EXPECT_EQ(board.newState, 1);
  EXPECT_EQ(board.newHero, 41);
  type_record_show_boat leave(2, PackPosition(8, 8, 0));
  EXPECT_EQ(leave.oldState, 1);
  EXPECT_EQ(leave.newState, 0);
  EXPECT_EQ(leave.oldHero, 40);
  EXPECT_EQ(leave.newHero, 40);
  EXPECT_EQ(leave.oldPosition, PackPosition(7, 8, 0));
  EXPECT_EQ(leave.newPosition, PackPosition(8, 8, 0));
}

// Every id, index, owner and position is checked against the game being read, and a list that fails
// leaves the list that was there.
TEST_F(ReplayRecordTest, ReadRefusesWhatTheGameDoesNotHave) {
  AppendEveryReplayKind(*game);
  const std::string good = SavedList(*game);
  const std::vector<size_t> at = RecordStarts();
  struct Case {
    size_t record;  // 11: the list's count
    int offset;     // from the record's saved form; -1 its type byte
    size_t size;
    int64_t value;
    const char* error;
  } cases[] = {
      {0, -1, 1, 0, "unknown type 0"},
      {0, -1, 1, 12, "unknown type 12"},
      {5, -1, 1, 0x80, "unknown type -128"},
      {0, 0, 1, 8, "player 8"},
      {0, 1, 4, 128, "hero id 128"},
      {0, 1, 4, -2, "hero id -2"},
      {0, 5, 1, 8, "direction 8"},
      {0, 6, 4, PackPosition(36, 5, 1), "start position"},
      {1, 10, 4, PackPosition(30, 31, 2), "destination"},
      {2, 1, 4, 3, "index 3"},
      {2, 1, 4, -1, "index -1"},
      {3, 1, 4, 4, "index 4"},
      {2, 5, 1, 8, "old owner 8"},
      {3, 6, 1, -2, "new owner -2"},
      {4, 1, 1, 4, "boat 4"},
      {4, 6, 2, 128, "hero id 128"},
      {5, 8, 4, PackPosition(7, -1, 0), "new position"},
      {5, 12, 4, PackPosition(40, 1, 0), "old position"},
      {6, 1, 4, PackPosition(11, 36, 1), "position"},
      {6, 5, 4, -2, "object index -2"},
      {6, 5, 4, 32768, "object index 32768"},
      {6, 13, 4, 40000, "subtype 40000"},
      {7, 6, 1, 0x08, "old owner 8"},
      {7, 5, 1, 8, "new owner 8"},
      {8, 15, 1, 2, "new boat state 2"},
      {8, 7, 4, NO_POSITION, "new position"},
      {10, 1, 2, -1, "entry count -1"},
      {10, 1, 2, 3, "past the end"},
      {10, 11, 4, PackPosition(0, 36, 1), "entry position"},
      {11, 0, 4, REPLAY_MAX_RECORDS + 1, "more than the list can hold"},
  };
  TempHome home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::string bad = good;
    size_t offset = c.record == 11 ? 0 : at[c.record] + static_cast<size_t>(c.offset);
    PutField(bad, offset, c.size, c.value);
    ByteReader reader(bad.data(), bad.size());
    EXPECT_FALSE(game->DeserializeReplayRecords(reader, 18));
    EXPECT_NE(reader.Error().find(c.error), std::string::npos) << reader.Error();
    EXPECT_EQ(SavedList(*game), good) << "the list is left as it was";
    EXPECT_FALSE(ReadListFromGz(*game, GzFile(home, "bad.gz", bad), 18));
    EXPECT_EQ(SavedList(*game), good);
  }
  // A position that is no position is allowed where a record may come from nowhere.
  std::string none = good;
  PutField(none, at[8] + 11, 4, NO_POSITION);
  PutField(none, at[5] + 12, 4, PackPosition(3, 3, -1));
  ByteReader reader(none.data(), none.size());
  EXPECT_TRUE(game->DeserializeReplayRecords(reader, 18)) << reader.Error();
}

// An erased cell may stand for an object placed during the game (object index -1): its record is written
// and read back. A record the reader would refuse is not written at all.
TEST_F(ReplayRecordTest, AnErasedObjectOfNoMapIndexIsWrittenAndReadBack) {
  game->ClearReplayRecords();
  type_map_cell& cell = *game->map.GetCell(4, 4, 0);
  cell.objectKind = OBJECT_KIND_MONSTER;
  cell.objectIndex = -1;
  cell.subtype = 12;
  cell.objectData = 0x1234;
  RecordErase(cell, PackPosition(4, 4, 0));
  const std::string saved = SavedList(*game);
  type_game other;
  MakeReplayFixtureLists(other);
  ByteReader reader(saved.data(), saved.size());
  ASSERT_TRUE(other.DeserializeReplayRecords(reader, 18)) << reader.Error();
  EXPECT_EQ(SavedList(other), saved);
  ASSERT_EQ(other.replayRecords.size(), 1u);
  EXPECT_EQ(static_cast<type_record_erase&>(*other.replayRecords[0]).objectIndex, -1);

  std::string bytes;
  EXPECT_FALSE(type_record_erase(PackPosition(4, 4, 0), -2, 0, 0).Serialize(bytes));
  EXPECT_FALSE(type_record_erase(PackPosition(4, 4, 0), 0, 0, INT16_MAX + 1).Serialize(bytes));
}

TEST_F(ReplayRecordTest, EveryTruncationFailsAndLeavesTheListAsItWas) {
  TempHome home;
  AppendEveryReplayKind(*game);
  const std::string full = SavedList(*game);
  type_game reading;
  MakeReplayFixtureLists(reading);
  reading.replayRecords.push_back(std::make_unique<type_record_player_death>(3));
  const std::string before = SavedList(reading);
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::string part = full.substr(0, cut);
    ByteReader reader(part.data(), part.size());
    EXPECT_FALSE(reading.DeserializeReplayRecords(reader, 18));
    EXPECT_FALSE(ReadListFromGz(reading, GzFile(home, "part.gz", part), 18));
    ASSERT_EQ(SavedList(reading), before);
  }
  ASSERT_TRUE(ReadListFromGz(reading, GzFile(home, "full.gz", full), 18));
  EXPECT_EQ(SavedList(reading), full);
}

// Checked against the game read into, not the running one: a game without boats, mines and towns, or
// without a map, refuses records that name them.
TEST_F(ReplayRecordTest, BoundsComeFromTheGameReadInto) {
  AppendEveryReplayKind(*game);
  const std::string saved = SavedList(*game);
  type_game empty;
  ByteReader reader(saved.data(), saved.size());
  EXPECT_FALSE(empty.DeserializeReplayRecords(reader, 18));
  EXPECT_TRUE(empty.replayRecords.empty());

  // An empty list reads anywhere and clears what was there.
  std::string none = Hex("00 00 00 00");
  ByteReader noneReader(none.data(), none.size());
  EXPECT_TRUE(game->DeserializeReplayRecords(noneReader, 18));
  EXPECT_TRUE(game->replayRecords.empty());
}

}  // namespace
