// The fog of war: revealing by radius for a player's team and concealing for everyone outside it, with
// the shroud records the replay undoes and redoes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/replay.h"
#include "support/game_fixture.h"

namespace {

class FogOfWarTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(40, true);
    // Players 0 and 2 are one team; everyone else plays alone.
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    game->header.team[2] = 0;
  }
  uint16_t& Word(int x, int y, int level) { return *VisibilityWordAt(game->map, x, y, level); }
  // Cells of a level whose word has any of the bits.
  long CountWith(uint16_t bits, int level) {
    const size_t cells = game->map.size * game->map.size;
    auto first = gVisibilityMap.begin() + static_cast<long>(cells * static_cast<size_t>(level));
    return std::count_if(first, first + static_cast<long>(cells), [bits](uint16_t w) { return (w & bits) != 0; });
  }
  std::vector<const type_record_shroud*> Shrouds() const {
    std::vector<const type_record_shroud*> shrouds;
    for (const auto& record : game->replayRecords) {
      if (record->GetType() == REPLAY_SHROUD) shrouds.push_back(static_cast<const type_record_shroud*>(record.get()));
    }
    return shrouds;
  }
};

// The cells within radius + 0.5 of the centre, clipped at the map's edges; only the given level.
TEST_F(FogOfWarTest, RevealCountsByRadius) {
  struct Case {
    int x, y, radius;
    long cells;
  } cases[] = {{20, 20, 0, 1},  {20, 20, 1, 9},  {20, 20, 2, 21}, {20, 20, 3, 37},
               {20, 20, 5, 97}, {0, 0, 2, 8},    {39, 39, 1, 4},  {0, 20, 3, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") radius " << c.radius);
    std::fill(gVisibilityMap.begin(), gVisibilityMap.end(), uint16_t{0});
    game->ClearReplayRecords();
    game->RevealCircle(c.x, c.y, 1, 0, c.radius, false);
    EXPECT_EQ(CountWith(0xFF, 1), c.cells);
    EXPECT_EQ(CountWith(0xFF, 0), 0);
    EXPECT_EQ(Word(c.x, c.y, 1), 0x05) << "both players of the team";
    ASSERT_EQ(Shrouds().size(), 1u);
    EXPECT_EQ(Shrouds()[0]->entries.size(), static_cast<size_t>(c.cells));
  }
}

// Bits already set stay; only cells that change are recorded, with their old and new words.
TEST_F(FogOfWarTest, RevealRecordsOnlyTheCellsItChanges) {
  Word(20, 20, 0) = 0x105;
  Word(21, 20, 0) = 0x010;
  SetCurrentPlayer(6);
  game->RevealCircle(20, 20, 0, 2, 1, false);
  ASSERT_EQ(Shrouds().size(), 1u);
  const type_record_shroud& shroud = *Shrouds()[0];
  EXPECT_EQ(shroud.player, 6) << "the current player's record";
  EXPECT_EQ(shroud.entries.size(), 8u);
  EXPECT_EQ(Word(20, 20, 0), 0x105);
  EXPECT_EQ(Word(21, 20, 0), 0x015);
  auto changed = std::find_if(shroud.entries.begin(), shroud.entries.end(),
                              [](const type_shroud_entry& e) { return e.position == PackPosition(21, 20, 0); });
  ASSERT_NE(changed, shroud.entries.end());
  EXPECT_EQ(changed->oldVisibility, 0x010);
  EXPECT_EQ(changed->newVisibility, 0x015);
  EXPECT_EQ(shroud.entries.front().position, PackPosition(19, 19, 0)) << "rows outside, columns inside";

  // Nothing new to see: no record.
  game->RevealCircle(20, 20, 0, 0, 1, false);
  EXPECT_EQ(Shrouds().size(), 1u);
}

// What reveals nothing, and what reveals without a record.
TEST_F(FogOfWarTest, RevealWithoutEffectOrWithoutRecord) {
  struct Case {
    const char* name;
    int player, level;
    bool noRecord, replaying;
    long cells;
    size_t records;
  } cases[] = {
      {"player 8", 8, 0, false, false, 0, 0},      {"player -1", -1, 0, false, false, 0, 0},
      {"level 2", 0, 2, false, false, 0, 0},       {"level -1", 0, -1, false, false, 0, 0},
      {"no record", 0, 0, true, false, 21, 0},     {"while a replay runs", 0, 0, false, true, 21, 0},
      {"recorded", 0, 0, false, false, 21, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(gVisibilityMap.begin(), gVisibilityMap.end(), uint16_t{0});
    game->ClearReplayRecords();
    gReplayRunning = c.replaying;
    game->RevealCircle(10, 10, c.level, c.player, 2, c.noRecord);
    EXPECT_EQ(CountWith(0xFF, 0) + CountWith(0xFF, 1), c.cells);
    EXPECT_EQ(game->replayRecords.size(), c.records);
  }
  gReplayRunning = false;
}

// A whole large map revealed changes more cells than one saved shroud record can hold: the change is kept
// in several records, and the list still saves and reads back.
TEST_F(FogOfWarTest, WholeMapRevealSplitsItsRecordAndSaves) {
  MakeMap(255, true);
  RevealWholeMap(*game, 3);
  EXPECT_EQ(CountWith(0x08, 0), 255 * 255);
  EXPECT_EQ(CountWith(0x08, 1), 255 * 255);
  size_t entries = 0;
  for (const type_record_shroud* shroud : Shrouds()) {
    EXPECT_LE(shroud->entries.size(), REPLAY_MAX_SHROUD_ENTRIES);
    entries += shroud->entries.size();
  }
  EXPECT_EQ(entries, 2u * 255 * 255);
  EXPECT_EQ(Shrouds().size(), 4u);

  std::string saved;
  ASSERT_TRUE(game->SerializeReplayRecords(saved));
  ByteReader reader(saved.data(), saved.size());
  ASSERT_TRUE(game->DeserializeReplayRecords(reader, 20)) << reader.Error();
  EXPECT_EQ(Shrouds().size(), 4u);

  // Undone from the last record to the first, the map is dark again.
  for (auto record = game->replayRecords.rbegin(); record != game->replayRecords.rend(); ++record) (*record)->Undo();
  EXPECT_EQ(CountWith(0xFF, 0) + CountWith(0xFF, 1), 0);
}

// Concealing clears, within 20.5 cells, the bits of every player outside the team; the monster bit and
// the team's bits stay. Without a player it clears every player's bit.
TEST_F(FogOfWarTest, ConcealCountsAndKeptBits) {
  MakeMap(64, false);
  for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
  game->header.team[2] = 0;
  std::fill(gVisibilityMap.begin(), gVisibilityMap.end(), uint16_t{0x1FF});
  ConcealCircle(30, 30, 0, 2);
  EXPECT_EQ(std::count(gVisibilityMap.begin(), gVisibilityMap.end(), uint16_t{0x105}), 1313);
  EXPECT_EQ(Word(30, 10, 0), 0x105) << "20 cells away";
  EXPECT_EQ(Word(30, 9, 0), 0x1FF) << "21 cells away";
  ASSERT_EQ(Shrouds().size(), 1u);
  EXPECT_EQ(Shrouds()[0]->entries.size(), 1313u);

  ConcealCircle(30, 30, 0, -1);
  EXPECT_EQ(Word(30, 30, 0), 0x100) << "the monster bit stays";
  EXPECT_EQ(Shrouds().size(), 2u);

  // A conceal that changes nothing keeps no record; one made while a replay runs is kept.
  ConcealCircle(30, 30, 0, -1);
  EXPECT_EQ(Shrouds().size(), 2u);
  gReplayRunning = true;
  ConcealCircle(0, 0, 0, 5);
  gReplayRunning = false;
  EXPECT_EQ(Shrouds().size(), 3u);
  ConcealCircle(0, 0, 1, 5);
  EXPECT_EQ(Shrouds().size(), 3u) << "a one-level map has no level 1";
}

}  // namespace
