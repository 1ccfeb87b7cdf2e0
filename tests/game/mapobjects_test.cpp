/*
 * Checks dwellings, boats, lookups by position, army strength, rumours and teleporter exits by
 * writing the global game state directly, calling one function and reading the state back. The
 * tests share a fixture that builds a new 20-cell map with two levels and blanks the creature
 * fields that matter here, so a test sets just the creatures it relies on. Random picks are
 * handled in two ways: a loop over seeds collects the possible results, or the generator's state
 * is compared before and after to show that nothing was drawn. Boat tests also read the replay
 * records and the recorded network sends.
 */
#include "game/mapobjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/gz_stream.h"
#include "base/random.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/replay.h"
#include "game/texttables.h"
#include "net/netmsg.h"
#include "support/game_fixture.h"
#include "support/map_fixture.h"
#include "support/sample_shell_art.h"
#include "support/temp_home.h"

namespace {

class MapObjectsTest : public GameTest {
 protected:
  // The snapshot has to be taken before the loop blanks the table, or TearDown would put blanks
  // back. With level and growth 0 and a neutral faction, a dwelling gets no guards and no stock
  // unless the test gives its creature some values.
  void SetUp() override {
    GameTest::SetUp();
    savedCreatures_.assign(std::begin(gCreatureTable), std::end(gCreatureTable));
    MakeMap(20, true);
    for (type_creature& c : gCreatureTable) {
      c.level = 0;
      c.growth = 0;
      c.faction = FACTION_NEUTRAL;
      c.armyValue = 0;
    }
  }
  // Whole creature entries are copied back, so a test may change more fields than SetUp blanks.
  // The text tables hold bare pointers to strings owned by the tests, so they are nulled here
  // rather than left for a later test to read.
  void TearDown() override {
    std::copy(savedCreatures_.begin(), savedCreatures_.end(), std::begin(gCreatureTable));
    for (const char*& text : gTavernRumourTexts) text = nullptr;
    for (const char*& text : gDirectionNames) text = nullptr;
    GameTest::TearDown();
  }

 private:
  // The creature table as it was before the test: the later tests read it.
  std::vector<type_creature> savedCreatures_;
};

// Sets just the two keys into the creature tables. Creatures, stock and guards stay at their
// defaults until SetOwner fills them, so the tests call it even for a dwelling without an owner.
type_dwelling NewDwelling(int type, int subtype) {
  type_dwelling d;
  d.objectType = static_cast<int8_t>(type);
  d.subtype = static_cast<int8_t>(subtype);
  return d;
}

}  // namespace

TEST_F(MapObjectsTest, DwellingsOfferTheirTablesCreatures) {
  type_dwelling one = NewDwelling(17, 56);
  gCreatureTable[0].growth = 14;
  gCreatureTable[0].level = 3;
  gCreatureTable[0].faction = 0;
  // Owner -1 still runs the whole setup: the creature comes from the table row for type 17,
  // subtype 56, the stock from its growth of 14, and the flag byte holds -1 as an unsigned 255.
  one.SetOwner(-1);
  EXPECT_EQ(one.creatures[0], 0);
  EXPECT_EQ(one.creatures[1], -1);
  EXPECT_EQ(one.available[0], 14);
  EXPECT_FALSE(one.guards.HasCreatures()) << "creature 0 is below level 4";
  EXPECT_EQ(one.owner, -1);
  EXPECT_EQ(one.flagByte, 255);
  const int32_t firstAndLast[][2] = {{0, 106}, {10, 54}, {58, 6}};
  for (const auto& [subtype, creature] : firstAndLast) {
    type_dwelling d = NewDwelling(17, subtype);
    d.SetOwner(-1);
    EXPECT_EQ(d.creatures[0], creature) << subtype;
  }
  type_dwelling four = NewDwelling(20, 0);
  // Type 20 fills all four creature slots, where type 17 leaves the second at -1.
  four.SetOwner(-1);
  EXPECT_EQ(four.creatures[0], 112);
  EXPECT_EQ(four.creatures[3], 115);
}

TEST_F(MapObjectsTest, AWeeklyRefreshRebuildsTheGuards) {
  type_dwelling d = NewDwelling(17, 9);  // creature 94
  gCreatureTable[94].level = 4;
  gCreatureTable[94].growth = 4;
  gCreatureTable[94].faction = 6;
  d.SetOwner(-1);
  EXPECT_EQ(d.guards.kind[0], 94);
  // The guard is three times the growth: 3 * 4 = 12.
  EXPECT_EQ(d.guards.count[0], 12);
  // A stock of 1 tells setting from adding: two refreshes that added would leave 1 + 4 + 4 = 9
  // instead of 4. Guards that piled up would likewise reach 36.
  d.available[0] = 1;
  d.Refresh();
  d.Refresh();
  EXPECT_EQ(d.guards.count[0], 12) << "rebuilt, not accumulated";
  EXPECT_EQ(d.guards.CountStacks(), 1);
  EXPECT_EQ(d.available[0], 4) << "set, not added";
  // The guards from the earlier refreshes are still there, so this also shows that a refresh
  // removes guards the creature no longer earns.
  gCreatureTable[94].faction = FACTION_NEUTRAL;
  d.Refresh();
  EXPECT_FALSE(d.guards.HasCreatures()) << "a neutral creature's dwelling is not guarded";
}

TEST_F(MapObjectsTest, AnOwnedDwellingGrowsItsOwnersTownsOfItsFaction) {
  gCreatureTable[94].faction = 6;
  AddTown(1, 1, 0, 6, 3);
  AddTown(5, 1, 0, 2, 3);
  AddTown(9, 1, 0, 6, 4);
  // Creature 94 is the faction's sixth dwelling: it and its upgrade grow.
  auto growth = [this](int town) {
    const type_town& t = game->towns[static_cast<size_t>(town)];
    return std::vector<int32_t>(std::begin(t.extraGrowth), std::end(t.extraGrowth));
  };
  std::vector<int32_t> none(TOWN_DWELLINGS, 0);
  std::vector<int32_t> grown = none;
  // Index 5 is the sixth dwelling and 12 its upgrade, seven places further on. The bonus is 1 per
  // dwelling and doesn't depend on the creature's growth, which is 0 here.
  grown[5] = grown[12] = 1;
  type_dwelling d = NewDwelling(17, 9);
  d.SetOwner(3);
  EXPECT_EQ(d.owner, 3);
  EXPECT_EQ(growth(0), grown);
  EXPECT_EQ(growth(1), none) << "another faction";
  EXPECT_EQ(growth(2), none) << "another owner";
  d.RemoveGrowthBonus();
  EXPECT_EQ(growth(0), none);
}

TEST_F(MapObjectsTest, DwellingsThroughTheSavedGame) {
  TempHome home;
  type_dwelling d = NewDwelling(20, 1);
  d.SetOwner(5);
  d.x = 4;
  d.y = 19;
  d.level = 1;
  d.available[2] = -3;
  // The blanked creatures earn no guards in SetOwner, so this stack lands in slot 0, where the
  // check after reading expects it.
  d.guards.Add(33, 70);
  std::string path = home.root() + "/d.gz";
  gzFile out = gzopen(path.c_str(), "wb");
  GzWriter writer(out, path);
  ASSERT_TRUE(d.Write(writer));
  // The terms add up to 75 bytes. Adding or widening a saved field changes this sum, and files
  // written with the old layout would no longer line up with the reader.
  EXPECT_EQ(writer.Offset(), 1u + 1 + 1 + 4 + 8 + 3 + 56 + 1);
  // Closing flushes what zlib still buffers, so it must come before the file is opened for
  // reading.
  gzclose(out);
  gzFile in = gzopen(path.c_str(), "rb");
  GzReader reader(in, path);
  type_dwelling read;
  ASSERT_TRUE(read.Read(reader)) << reader.Error();
  gzclose(in);
  EXPECT_EQ(read.objectType, 20);
  EXPECT_EQ(read.subtype, 1);
  EXPECT_EQ(read.owner, 5);
  EXPECT_EQ(read.creatures[1], 33);
  EXPECT_EQ(read.available[2], -3);
  EXPECT_EQ(read.y, 19);
  EXPECT_EQ(read.guards.count[0], 70);
  EXPECT_EQ(read.flagByte, d.flagByte);

  // The same file is read again against a smaller map. Read checks the position against the
  // current map, so the map's size must be set before dwellings are loaded.
  game->map.Allocate(16, false);
  in = gzopen(path.c_str(), "rb");
  GzReader outside(in, path);
  type_dwelling refused;
  EXPECT_FALSE(refused.Read(outside)) << "y 19 on a 16 x 16 map";
  gzclose(in);
  EXPECT_EQ(refused.objectType, -1) << "a failed read leaves the record";
}

TEST_F(MapObjectsTest, BoatsAreReusedAndLimited) {
  EXPECT_EQ(CreateBoat(3, 3, 0, 2, true, 1), 0);
  const type_boat& first = game->boats[0];
  EXPECT_EQ(first.inUse, 1);
  EXPECT_EQ(first.facing, 2);
  EXPECT_EQ(first.owner, 2);
  EXPECT_EQ(first.subtype, 1);
  EXPECT_EQ(first.heroAboard, -1);
  EXPECT_EQ(game->map.GetCell(3, 3, 0)->objectKind, OBJECT_KIND_BOAT);
  EXPECT_EQ(game->map.GetCell(3, 3, 0)->objectData, 0);
  // Boats 1 to 63 get a cell each on the second level: boat 20 stands at (0, 11) and boat 63 at
  // (3, 13). With boat 0 that fills all 64 records.
  for (int i = 1; i < MAX_BOATS; ++i) ASSERT_EQ(CreateBoat(i % 20, 10 + i / 20, 1, -1, true, 0), i);
  EXPECT_EQ(CountBoats(), 64);
  EXPECT_EQ(game->AllocBoat(), -1);
  EXPECT_EQ(CreateBoat(0, 0, 0, -1, true, 0), -1) << "the 65th boat";
  game->boats[7].inUse = 0;
  EXPECT_EQ(game->AllocBoat(), 7) << "a freed record before a new one";
  // AllocBoat just picks a record and doesn't mark it used, so the count stays at 63 until the
  // caller claims it.
  EXPECT_EQ(CountBoats(), 63);
  game->boats[9].heroAboard = 4;
  // Hero number and flag must both match: the same hero asked for with flag 0 finds no boat.
  game->boats[9].heroAboardFlag = 1;
  EXPECT_EQ(FindBoatOfHero(4, 1), &game->boats[9]);
  EXPECT_EQ(FindBoatOfHero(4, 0), nullptr);
}

TEST_F(MapObjectsTest, ABoatBuiltInPlayIsAnnounced) {
  // A boat is sent to the other machines when the game is networked, the turn is this machine's
  // own and the boat isn't a quiet one. The replay record needs no local turn.
  gNetworkGame = 1;
  gLocalTurn = 1;
  gRecorder.sessionReady = true;
  SetCurrentPlayer(3);
  ASSERT_EQ(CreateBoat(6, 7, 1, 3, false, 0), 0);
  const auto* shown = LastReplayRecord<type_record_show_boat>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->boat, 0);
  EXPECT_EQ(shown->newPosition, PackPosition(6, 7, 1));
  EXPECT_EQ(shown->newState, 0) << "it stands empty";
  EXPECT_EQ(shown->player, 3);
  // Taken back, the boat leaves the map again.
  game->replayRecords.back()->Undo();
  EXPECT_NE(game->map.GetCell(6, 7, 1)->objectKind, OBJECT_KIND_BOAT);
  std::vector<RecordedCall> sent = gRecorder.Named("sendMsg");
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<uint8_t>& m = sent[0].bytes;
  ASSERT_EQ(m.size(), 28u);
  // The message type is a little-endian 16-bit value at byte 8; the packed position follows at
  // bytes 20 to 23 and the player at byte 24.
  EXPECT_EQ(m[8] | m[9] << 8, NET_MSG_CREATE_BOAT);
  uint32_t position = static_cast<uint32_t>(m[20] | m[21] << 8 | m[22] << 16 | m[23] << 24);
  EXPECT_EQ(position, PackPosition(6, 7, 1));
  EXPECT_EQ(m[24], 3) << "the current player";
  gLocalTurn = 0;
  // The index is 1, not 0: undoing the record took the first boat off the map but left its boat
  // record in use.
  ASSERT_EQ(CreateBoat(8, 7, 1, 3, false, 0), 1);
  EXPECT_EQ(gRecorder.Named("sendMsg").size(), 1u) << "only on this machine's own turn";
  EXPECT_EQ(game->replayRecords.size(), 2u) << "recorded on every machine";
  ASSERT_EQ(CreateBoat(9, 7, 1, 3, true, 0), 2);
  EXPECT_EQ(game->replayRecords.size(), 2u) << "a quiet boat is not recorded";
}

TEST_F(MapObjectsTest, FindersByPosition) {
  type_mine mine;
  mine.x = 4, mine.y = 5, mine.level = 1;
  // The blank mine in front makes the expected index 1, so a result of 0 can't pass by chance.
  game->mines = {type_mine{}, mine};
  type_dwelling d;
  d.x = 9, d.y = 9, d.level = 0;
  game->dwellings = {d};
  EXPECT_EQ(game->FindMineAt(4, 5, 1), 1);
  EXPECT_EQ(game->FindMineAt(4, 5, 0), -1);
  EXPECT_EQ(game->FindDwellingAt(9, 9, 0), 0);
  EXPECT_EQ(game->FindDwellingAt(9, 8, 0), -1);
  PlaceHero(17, 2, 12, 3, 1);
  EXPECT_EQ(FindHeroAt(PackPosition(12, 3, 1)), 17);
  // The extra bits are 10 to 15 and 30 to 31, outside x, y and level. Comparing whole words
  // instead of the fields would miss the hero.
  EXPECT_EQ(FindHeroAt(PackPosition(12, 3, 1) | 0xC000FC00u), 17) << "only the three fields count";
  EXPECT_EQ(FindHeroAt(PackPosition(12, 3, 0)), -1);
}

TEST_F(MapObjectsTest, ArmyStrength) {
  gCreatureTable[5].armyValue = 100;
  gCreatureTable[6].armyValue = 7;
  type_army army;
  army.Add(5, 3);
  army.Add(6, 10);
  army.kind[4] = 6;
  army.count[4] = -5;
  // 3 * 100 + 10 * 7 = 370. The stack of -5 is skipped; counting it would take off 35 and give
  // 335.
  EXPECT_EQ(ArmyStrengthValue(army, nullptr), 370);
  type_hero hero;
  EXPECT_EQ(ArmyStrengthValue(army, &hero), 870);
  EXPECT_EQ(ArmyStrengthValue(type_army{}, nullptr), 0);
}

TEST_F(MapObjectsTest, TavernRumoursCycleThroughAllBeforeRepeating) {
  static std::vector<std::string> texts;
  texts.clear();
  for (int i = 0; i < TAVERN_RUMOUR_LINES; ++i) texts.push_back("rumour " + std::to_string(i));
  // The pointers are taken in a second loop, once the vector has stopped growing. A push_back can
  // move the strings, and short ones keep their characters inside the object, so earlier pointers
  // would dangle.
  for (int i = 0; i < TAVERN_RUMOUR_LINES; ++i) gTavernRumourTexts[i] = texts[static_cast<size_t>(i)].c_str();
  SRand(3);
  std::set<std::string> told;
  for (int i = 0; i < TAVERN_RUMOUR_LINES; ++i) {
    PickRandomRumour();
    told.insert(game->currentRumour);
  }
  EXPECT_EQ(told.size(), 256u) << "no rumour twice until all were told";
  for (uint8_t flag : game->tavernRumoursUsed) ASSERT_EQ(flag, 1);
  PickRandomRumour();
  int marked = 0;
  for (int i = 0; i < TAVERN_RUMOUR_LINES; ++i) {
    // The one marked flag must belong to the line that was told, which ties the flag's index to
    // the text's index.
    if (game->tavernRumoursUsed[i]) {
      ++marked;
      EXPECT_EQ(std::string(game->currentRumour), texts[static_cast<size_t>(i)]);
    }
  }
  EXPECT_EQ(marked, 1) << "all made untold, then the chosen one marked";
  // With one left, it is taken without a draw.
  for (uint8_t& flag : game->tavernRumoursUsed) flag = 1;
  game->tavernRumoursUsed[77] = 0;
  uint32_t state = gRandom.State();
  PickRandomRumour();
  EXPECT_STREQ(game->currentRumour, "rumour 77");
  EXPECT_EQ(gRandom.State(), state);
}

TEST_F(MapObjectsTest, TheMapsOwnRumoursComeFirst) {
  game->rumours = {{std::string(400, 'x'), 0}, {"two", 1}, {"three", 1}};
  uint32_t state = gRandom.State();
  game->PickWeeklyRumour();
  EXPECT_EQ(gRandom.State(), state) << "the only untold rumour is taken without a draw";
  EXPECT_EQ(strlen(game->currentRumour), 300u) << "a long rumour is cut to its field";
  EXPECT_EQ(game->rumours[0].told, 1);
  SRand(9);
  game->PickWeeklyRumour();  // all told: the list starts again
  EXPECT_EQ(game->rumours[0].told + game->rumours[1].told + game->rumours[2].told, 1);
  game->PickWeeklyRumour();
  game->PickWeeklyRumour();
  EXPECT_EQ(game->rumours[0].told + game->rumours[1].told + game->rumours[2].told, 3) << "each once";
  game->rumours.clear();
  static const char* kTavern = "from the tavern";
  // With no map rumours left the pick falls back to the tavern lines. All of them hold the same
  // text, so the result doesn't depend on the draw.
  for (const char*& text : gTavernRumourTexts) text = kTavern;
  game->PickWeeklyRumour();
  EXPECT_STREQ(game->currentRumour, kTavern);
}

TEST_F(MapObjectsTest, RankingAndGrailRumours) {
  gRecorder.texts[209] = "%s has the most artifacts";
  gRecorder.texts[210] = "%s has the strongest army";
  gRecorder.texts[211] = "%s earns the most gold";
  gRecorder.texts[212] = "%s leads in the fourth";
  gRecorder.texts[213] = "The grail lies in %s";
  gRecorder.texts[264] = "The grail lies to the %s";
  gRecorder.texts[265] = "The grail lies below, to the %s";
  gTerrainNames[4] = "Swamp";
  static const char* const kDirections[DIRECTION_NAME_COUNT] = {"n",  "ne", "e",  "se",    "s",
                                                                "sw", "w",  "nw", "middle"};
  for (int i = 0; i < DIRECTION_NAME_COUNT; ++i) gDirectionNames[i] = kDirections[i];
  for (int p = 0; p < 8; ++p) game->eliminated[p] = p > 2;
  game->month = game->week = 1;
  game->day = 3;  // past the first day
  // Only the backpack ranking separates the players: player 2 leads it.
  PlaceHero(20, 2, 1, 1, 0).backpackCount = 3;
  strcpy(game->players[2].name, "Tan");
  game->players[2].humanSeat = 1;
  int rankingTexts = 0, other = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SRand(seed);
    PickRankingRumour();
    std::string rumour = game->currentRumour;
    if (rumour == "Tan has the most artifacts") {
      ++rankingTexts;
    } else {
      ++other;
    }
  }
  // At 79 in 100, about 32 of the 40 seeds should look for a ranking and about 8 should not. Both
  // bounds sit well below that, so they don't hang on the exact sequence.
  EXPECT_GT(rankingTexts, 20) << "79 draws in 100 look for a ranking";
  EXPECT_GT(other, 2);

  // On the first day, or when no ranking separates the players, the grail is hinted at.
  game->day = 1;
  game->map.GetCell(15, 4, 1)->terrainType = 4;
  game->grailX = 15;
  game->grailY = 4;
  game->grailLevel = 1;
  std::set<std::string> seen;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SRand(seed);
    PickRankingRumour();
    seen.insert(game->currentRumour);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"The grail lies in Swamp", "The grail lies below, to the se"}))
      << "x 15 on a 20-cell map is in the east";
  struct Where {
    int x;
    const char* direction;
  };
  for (const Where& w : {Where{6, "nw"}, Where{7, "middle"}, Where{13, "middle"}, Where{14, "se"}}) {
    game->grailX = static_cast<int16_t>(w.x);
    game->grailLevel = 0;
    // The seed decides between the terrain line and the direction line, so seeds are tried until a
    // direction comes up. The loop has no limit and relies on both lines being possible on day 1.
    for (uint32_t seed = 1;; ++seed) {
      SRand(seed);
      PickRankingRumour();
      if (std::string(game->currentRumour).find("to the") != std::string::npos) break;
    }
    EXPECT_EQ(std::string(game->currentRumour), std::string("The grail lies to the ") + w.direction) << w.x;
  }
  // The sample data set's own rumours carry the leader's name and the grail's place as well: a line
  // without its conversion would drop them.
  const std::vector<std::string> sample = SampleGeneralTextLines();
  for (int row : {209, 210, 211, 212, 213, 264, 265}) gRecorder.texts[row] = sample[static_cast<size_t>(row)];
  game->day = 3;
  // The loop above moved the grail. Back on the cell of terrain 4, a terrain line names Swamp
  // again, one of the words looked for below.
  game->grailX = 15;
  game->grailLevel = 1;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SRand(seed);
    PickRankingRumour();
    const std::string rumour = game->currentRumour;
    const bool named = rumour.find("Tan") != std::string::npos || rumour.find("Swamp") != std::string::npos ||
                       rumour.find(" se") != std::string::npos;
    EXPECT_TRUE(named) << "seed " << seed << ": " << rumour;
  }
  // This fixture's TearDown resets rumours and direction names but not terrain names, so the test
  // clears its own entry.
  gTerrainNames[4] = nullptr;
}

TEST_F(MapObjectsTest, TeleporterExitsAvoidTheEntranceAndAllies) {
  // Players 0 to 3 form one team and 4 to 7 the other, so for player 1 a hero of player 2 or 3 is
  // an ally and one of player 6 an enemy.
  for (int i = 0; i < 8; ++i) game->header.team[i] = static_cast<int8_t>(i < 4 ? 0 : 1);
  std::vector<uint32_t> list;
  for (int i = 0; i < 4; ++i) {
    type_map_cell* cell = game->map.GetCell(2 + 3 * i, 2, 0);
    cell->objectKind = 43 + (i == 3);  // the last one is another kind of teleporter
    cell->objectData = i;
    cell->flags |= CELL_ENTRY;
    list.push_back(PackPosition(2 + 3 * i, 2, 0));
  }
  SetCurrentPlayer(1);
  uint32_t out = 0;
  std::set<uint32_t> exits;
  for (uint32_t seed = 1; seed < 40; ++seed) {
    SRand(seed);
    // The last two arguments are the teleporter kind and the entrance's number, which matches the
    // cell's objectData. Number 0 rules out list[0], and kind 43 rules out the last cell, which is
    // 44.
    ASSERT_TRUE(game->PickTeleportExit(list, out, 43, 0));
    exits.insert(out);
  }
  EXPECT_EQ(exits, (std::set<uint32_t>{list[1], list[2]})) << "not the entrance, not another kind";
  PlaceHero(30, 2, 5, 2, 0);  // an ally on exit 1
  PlaceHero(31, 6, 8, 2, 0);  // an enemy on exit 2
  exits.clear();
  for (uint32_t seed = 1; seed < 40; ++seed) {
    SRand(seed);
    ASSERT_TRUE(game->PickTeleportExit(list, out, 43, 0));
    exits.insert(out);
  }
  EXPECT_EQ(exits, std::set<uint32_t>{list[2]}) << "the enemy is met on the way out; the ally blocks";
  // The enemy must leave the cell before another hero is placed on it.
  game->heroes[31].LiftFromMap();
  PlaceHero(32, 3, 8, 2, 0);  // an ally there instead
  // A marker value: when no exit is left, PickTeleportExit returns false and must not touch the
  // output.
  out = 12345;
  EXPECT_FALSE(game->PickTeleportExit(list, out, 43, 0));
  EXPECT_EQ(out, 12345u);
}

TEST_F(MapObjectsTest, UndergroundGatesLeadToTheirPartner) {
  type_map_cell* a = game->map.GetCell(3, 3, 0);
  type_map_cell* b = game->map.GetCell(9, 9, 1);
  for (type_map_cell* cell : {a, b}) {
    cell->objectKind = OBJECT_KIND_GATE;
    cell->flags |= CELL_ENTRY;
  }
  a->objectData = 0;
  b->objectData = 1;
  // A gate's objectData is its index into both lists, and gatePartners holds the partner's index:
  // gate 0 leads to entry 1 and gate 1 back to entry 0.
  game->gatePositions = {PackPosition(3, 3, 0), PackPosition(9, 9, 1)};
  game->gatePartners = {1, 0};
  uint32_t out = 0;
  EXPECT_EQ(FindGateExit(out, *a), PackPosition(9, 9, 1));
  EXPECT_EQ(out, PackPosition(9, 9, 1));
  PlaceHero(40, 0, 9, 9, 1);
  EXPECT_EQ(FindGateExit(out, *a), PackPosition(9, 9, 1)) << "a hero standing on the partner";
  // The hero is lifted before the cell's kind is overwritten, so the failure below comes from the
  // missing gate alone.
  game->heroes[40].LiftFromMap();
  b->objectKind = 0;
  EXPECT_EQ(FindGateExit(out, *a), NO_POSITION);
  // Unlike PickTeleportExit, FindGateExit writes its output on failure too, so callers must test
  // for NO_POSITION and can't count on the old value surviving.
  EXPECT_EQ(PositionX(out), -1) << "the one no-position value";
  // A gate without a partner holds -1, which has to be caught before it is used as an index into
  // gatePositions.
  game->gatePartners = {-1, 0};
  EXPECT_EQ(FindGateExit(out, *a), NO_POSITION);
  a->objectData = 5;
  EXPECT_EQ(FindGateExit(out, *a), NO_POSITION) << "a gate number beyond the list";
}
