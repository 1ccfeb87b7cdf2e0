#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "adventure/quest.h"
#include "ai/aihooks.h"
#include "ai/aimapstats.h"
#include "base/gz_stream.h"
#include "base/random.h"
#include "combat/spell.h"
#include "frontend/frontendhooks.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/gamestart.h"
#include "game/herotables.h"
#include "game/mapobjects.h"
#include "support/game_dump.h"
#include "support/map_fixture.h"
#include "support/newgame_fixture.h"
#include "support/sample_maps.h"

namespace {

using namespace MapRecords;

// Four kingdoms on a 24 x 24 map: player 0 (a human seat) and player 1 start in their main towns,
// player 2 has a hero, player 3 nothing.
class StartNewGameTest : public NewGameTest {
 protected:
  void SetUp() override {
    NewGameTest::SetUp();
    gAIMapStatistics.water = -1.0;
    Prepare(2);
  }

  static MapFileSpec Kingdoms() {
    MapFileSpec spec;
    MapHeaderSpec& h = spec.header;
    h.size = 24;
    h.slots[0].human = 1;
    h.slots[0].hasMainTown = 1;
    h.slots[0].townX = h.slots[0].townY = 5;
    h.slots[1].computer = 1;
    h.slots[1].hasMainTown = 1;
    h.slots[1].townX = 15;
    h.slots[1].townY = 5;
    h.slots[2].computer = h.slots[3].computer = 1;
    uint32_t town = spec.AddTemplate(MapTemplateSpec{"k098s2.def", 0, MaskCell(0, 0), 98, 2, 0});
    MapRecords::Town first, second;
    first.owner = 0;
    second.owner = 1;
    spec.AddObject(5, 5, 0, town, TownRecord(first));
    spec.AddObject(15, 5, 0, town, TownRecord(second));
    MapRecords::Hero hero;
    hero.owner = 2;
    hero.id = 90;
    hero.experience = 500;
    spec.AddObject(10, 15, 0, spec.AddTemplate(MapTemplateSpec{"k034.def", 0, MaskCell(0, 0), 34, 0, 0}),
                   HeroRecord(hero));
    return spec;
  }

  // What the front end prepares: the game reset, player 0 a human seat, the others computers, town
  // types 0..3, the difficulty, the bonus choice of every player.
  void Prepare(int difficulty, int bonus = 1) {
    ResetGameState();
    game->setup.Reset();
    game->setup.difficulty = static_cast<uint8_t>(difficulty);
    game->players[0].humanSeat = game->players[0].humanControlled = 1;
    for (int i = 0; i < 4; ++i) game->setup.townChoice[i] = i;
    for (int32_t& choice : gStartingBonusChoice) choice = bonus;
  }

  std::vector<int32_t> Resources(int player) const {
    const int32_t* r = game->players[player].resources;
    return std::vector<int32_t>(r, r + 7);
  }
};

TEST_F(StartNewGameTest, StartingResourcesByDifficultyAndSeat) {
  struct Case {
    int difficulty;
    std::vector<int32_t> human;
    std::vector<int32_t> computer;
  } cases[] = {
      {0, {30, 15, 30, 15, 15, 15, 30000}, {5, 2, 5, 2, 2, 2, 5000}},
      {1, {20, 10, 20, 10, 10, 10, 20000}, {10, 4, 10, 4, 4, 4, 7500}},
      {2, {15, 7, 15, 7, 7, 7, 15000}, {15, 7, 15, 7, 7, 7, 10000}},
      {3, {10, 4, 10, 4, 4, 4, 10000}, {15, 7, 15, 7, 7, 7, 10000}},
      {4, {0, 0, 0, 0, 0, 0, 0}, {15, 7, 15, 7, 7, 7, 10000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Prepare(c.difficulty);
    game->players[3].resources[0] = 99;
    SRand(static_cast<uint32_t>(c.difficulty) + 1);
    ASSERT_EQ(Start(Kingdoms()), 0) << error_;
    // Everyone chose gold: 500..1000 in steps of 100 on top of the table.
    for (int p : {0, 1, 2}) {
      std::vector<int32_t> got = Resources(p);
      const std::vector<int32_t>& table = p == 0 ? c.human : c.computer;
      int32_t bonus = got[6] - table[6];
      EXPECT_TRUE(bonus >= 500 && bonus <= 1000 && bonus % 100 == 0) << p << ": " << bonus;
      got[6] = table[6];
      EXPECT_EQ(got, table) << p;
      EXPECT_EQ(game->setup.startingBonus[p], 1);
      EXPECT_EQ(game->eliminated[p], 0);
    }
    EXPECT_EQ(game->players[0].personality, 3);
    for (int p : {1, 2}) EXPECT_LE(game->players[p].personality, 2);
    EXPECT_EQ(game->eliminated[3], 1) << "no hero, no town";
    EXPECT_EQ(game->players[3].resources[0], 99) << "an eliminated player gets nothing";
  }
  Prepare(2);
  game->tutorial = 1;
  ASSERT_EQ(Start(Kingdoms()), 0) << error_;
  std::vector<int32_t> tutorial = Resources(0);
  tutorial[6] -= tutorial[6] % 1000;
  EXPECT_EQ(tutorial, (std::vector<int32_t>{50, 50, 50, 50, 50, 50, 50000}));
  EXPECT_EQ(Resources(1)[0], 15) << "the computer's as usual";
}

// A handicap multiplies the seven resources in single precision, truncated: 30000 gold with the second
// step is 21000.
TEST_F(StartNewGameTest, Handicaps) {
  struct Case {
    uint8_t handicap;
    std::vector<int32_t> expected;  // wood, mercury, ore, sulfur, gems, gold (crystal takes the bonus)
  } cases[] = {
      {0, {30, 15, 30, 15, 15, 30000}},
      {1, {25, 12, 25, 12, 12, 25500}},
      {2, {21, 10, 21, 10, 10, 21000}},
      {7, {21, 10, 21, 10, 10, 21000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.handicap));
    Prepare(0, 2);
    game->setup.townChoice[0] = 1;  // its resource bonus is crystal
    game->setup.handicap[0] = c.handicap;
    ASSERT_EQ(Start(Kingdoms()), 0) << error_;
    std::vector<int32_t> r = Resources(0);
    EXPECT_EQ((std::vector<int32_t>{r[0], r[1], r[2], r[3], r[5], r[6]}), c.expected);
    float factor = c.handicap == 0 ? 1.0f : c.handicap == 1 ? 0.85f : 0.7f;
    EXPECT_GE(r[4], static_cast<int32_t>(18.0f * factor));
    EXPECT_LE(r[4], static_cast<int32_t>(21.0f * factor));
  }
}

TEST_F(StartNewGameTest, ResourceBonusByTownType) {
  struct Case {
    int townType;
    std::vector<int> resources;
    int low, high;
  } cases[] = {
      {0, {0, 2}, 5, 10}, {4, {0, 2}, 5, 10}, {6, {0, 2}, 5, 10}, {7, {0, 2}, 5, 10},
      {1, {4}, 3, 6},     {2, {5}, 3, 6},     {3, {1}, 3, 6},     {5, {3}, 3, 6},
  };
  const std::vector<int32_t> table = {15, 7, 15, 7, 7, 7, 15000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.townType);
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      Prepare(2, 2);
      game->setup.townChoice[0] = c.townType;
      SRand(seed);
      ASSERT_EQ(Start(Kingdoms()), 0) << error_;
      std::vector<int32_t> r = Resources(0);
      int32_t gain = r[c.resources[0]] - table[static_cast<size_t>(c.resources[0])];
      EXPECT_GE(gain, c.low);
      EXPECT_LE(gain, c.high);
      for (int k = 0; k < 7; ++k) {
        bool bonus = k == c.resources[0] || (c.resources.size() > 1 && k == c.resources[1]);
        EXPECT_EQ(r[k] - table[static_cast<size_t>(k)], bonus ? gain : 0) << "resource " << k;
      }
      EXPECT_EQ(game->setup.startingBonus[0], 2);
    }
  }
}

TEST_F(StartNewGameTest, AnArtifactBonusGoesToTheFirstHero) {
  Prepare(2, 0);
  ASSERT_EQ(Start(Kingdoms()), 0) << error_;
  const type_player& player = game->players[0];
  ASSERT_GE(player.heroCount, 1);
  const type_hero& hero = game->heroes[player.heroes[0]];
  std::set<int> treasures;
  for (const type_artifact_slot& slot : hero.worn) {
    if (slot.id >= 7 && slot.id <= 40) treasures.insert(slot.id);
  }
  for (const type_artifact_slot& place : hero.backpack) {
    if (place.id >= 7 && place.id <= 40) treasures.insert(place.id);
  }
  EXPECT_EQ(treasures.size(), 1u) << "one treasure";
  EXPECT_EQ(game->setup.startingBonus[0], 0);
  EXPECT_EQ(Resources(0), (std::vector<int32_t>{15, 7, 15, 7, 7, 7, 15000}));
}

// A random bonus of a player without a hero is gold or a resource, never an artifact; one with a hero
// can be any.
TEST_F(StartNewGameTest, RandomBonuses) {
  std::set<int> withHero, withoutHero;
  MapFileSpec spec = Kingdoms();
  spec.header.slots[0].hasMainTown = 0;  // player 0 holds its town and starts without a hero
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Prepare(2, 3);
    SRand(seed);
    ASSERT_EQ(Start(spec), 0) << error_;
    ASSERT_EQ(game->players[0].heroCount, 0);
    ASSERT_EQ(game->players[0].townCount, 1);
    withoutHero.insert(game->setup.startingBonus[0]);
    withHero.insert(game->setup.startingBonus[2]);
  }
  EXPECT_EQ(withoutHero, (std::set<int>{1, 2}));
  EXPECT_EQ(withHero, (std::set<int>{0, 1, 2}));
}

TEST_F(StartNewGameTest, ACampaignGivesItsOwnBonus) {
  Prepare(2, 1);
  gInCampaign = 1;
  game->campaign.currentCampaign = 1;
  game->campaign.currentScenario = 0;
  game->campaign.chosenOption = 0;  // 10000 gold to the current player
  SetCurrentPlayer(0);
  ASSERT_EQ(Start(Kingdoms()), 0) << error_;
  EXPECT_EQ(Resources(0), (std::vector<int32_t>{15, 7, 15, 7, 7, 7, 25000}));
  EXPECT_EQ(Resources(1), (std::vector<int32_t>{15, 7, 15, 7, 7, 7, 10000}));
  EXPECT_EQ(game->setup.startingBonus[0], 3) << "the set-up's bonus is not given";
}

// The whole sequence: the map's objects initialised, towns and heroes in play, the players' main towns
// with their heroes, the taverns, the conditions, the first rumour and the merchants' artifacts, all
// while the new-game flag is up.
TEST_F(StartNewGameTest, ABuiltGame) {
  MapFileSpec spec = Kingdoms();
  spec.AddObject(20, 20, 0, spec.AddTemplate(MapTemplateSpec{"k054.def", 0, MaskCell(0, 0), 54, 3, 0}),
                 Monster(10, 0));
  spec.header.victoryKind = 6;  // capture player 1's town
  spec.header.victoryDetails = MapBytes().U8(1).U8(0).U8(15).U8(5).U8(0);
  spec.header.lossKind = 0;  // lose the human's own town
  spec.header.lossDetails = MapBytes().U8(5).U8(5).U8(0);
  ASSERT_EQ(Start(spec), 0) << error_;
  EXPECT_EQ(gStartingNewGame, 0);
  // The cells next to the wandering monster are marked as guarded, its own cell too, and no further.
  auto guarded = [&](int x, int y) { return (*VisibilityWordAt(game->map, x, y, 0) >> 8) & 1; };
  EXPECT_EQ(guarded(19, 19), 1);
  EXPECT_EQ(guarded(21, 21), 1);
  EXPECT_EQ(guarded(20, 20), 1);
  EXPECT_EQ(guarded(18, 20), 0);
  EXPECT_GE(gAIMapStatistics.water, 0.0) << "the computer player's statistics of the map";
  EXPECT_EQ(game->playerSlotCount, 8);
  EXPECT_STREQ(gNewGameMapName, "test.z8m");
  EXPECT_EQ(game->week, 1);

  ASSERT_EQ(game->towns.size(), 2u);
  for (int p : {0, 1}) {
    SCOPED_TRACE(p);
    const type_player& player = game->players[p];
    ASSERT_EQ(player.townCount, 1);
    const type_town& town = game->towns[static_cast<size_t>(player.towns[0])];
    ASSERT_EQ(player.heroCount, 1);
    int hero = player.heroes[0];
    EXPECT_EQ(town.visitingHero, hero) << "its starting hero stands in its main town";
    EXPECT_EQ(game->heroes[hero].heroClass / 2, game->setup.townChoice[p]) << "of its town type's classes";
    EXPECT_EQ(game->heroOwners[hero], p);
    EXPECT_EQ(game->setup.startingHero[p], hero);
    EXPECT_NE(player.tavernHeroes[0], -1);
    EXPECT_NE(player.tavernHeroes[1], -1);
  }
  EXPECT_EQ(game->players[2].heroes[0], 90) << "the map's hero";
  EXPECT_EQ(game->heroes[90].experience, 500);
  EXPECT_NE(game->extraTavernHeroes[0], -1);
  EXPECT_EQ(game->victory.kind, VICTORY_CAPTURE_TOWN) << "a computer's town may be captured";
  EXPECT_EQ(game->loss.kind, 0) << "one human team: its own town may be lost";

  std::vector<int> classes;
  for (int32_t artifact : game->merchantArtifacts) classes.push_back(ClassOfArtifact(artifact));
  EXPECT_EQ(classes, (std::vector<int>{2, 2, 2, 4, 4, 4, 8}));
  std::set<int32_t> distinct(std::begin(game->merchantArtifacts), std::end(game->merchantArtifacts));
  EXPECT_EQ(distinct.size(), 7u);
}

// Only a starting hero that stands in its main town is named in the set-up: a main town without an owner
// starts nobody and leaves its slot's entry at none.
TEST_F(StartNewGameTest, OnlyAPlacedStartingHeroIsNamedInTheSetUp) {
  MapFileSpec spec = Kingdoms();
  MapRecords::Town unowned;
  unowned.owner = -1;
  spec.objects[1].record = TownRecord(unowned);
  ASSERT_EQ(Start(spec), 0) << error_;
  ASSERT_EQ(game->towns.size(), 2u);
  EXPECT_EQ(game->towns[1].owner, -1);
  EXPECT_EQ(game->towns[1].visitingHero, -1);
  EXPECT_EQ(game->setup.startingHero[1], 255) << "no hero was placed for slot 1";
  EXPECT_EQ(game->setup.startingHero[0], game->towns[0].visitingHero);
}

// The front end's starting heroes: a human seat's chosen hero starts in its main town (which then needs
// no other hero) and learns the guild's spells; another seat's choice is left alone.
TEST_F(StartNewGameTest, ChosenStartingHeroes) {
  int32_t chosen[8] = {70, 71, -1, -1, -1, -1, -1, -1};
  ASSERT_EQ(Start(Kingdoms(), chosen), 0) << error_;
  const type_player& player = game->players[0];
  ASSERT_EQ(player.heroCount, 1);
  EXPECT_EQ(player.heroes[0], 70);
  EXPECT_EQ(game->towns[0].visitingHero, 70);
  EXPECT_EQ(chosen[0], -1);
  EXPECT_EQ(chosen[1], 71);
  EXPECT_EQ(game->header.slots[0].hasMainTown, 0);
  EXPECT_EQ(game->setup.startingHero[0], 70);
  EXPECT_NE(game->heroOwners[71], 0);
  EXPECT_NE(game->players[1].heroes[0], 71);

  // No town stands where the main town should: the hero is not placed and is free again.
  Prepare(2);
  MapFileSpec spec = Kingdoms();
  spec.header.slots[0].townX = 9;
  int32_t lost[8] = {70, -1, -1, -1, -1, -1, -1, -1};
  ASSERT_EQ(Start(spec, lost), 0) << error_;
  EXPECT_EQ(lost[0], 70);
  EXPECT_NE(game->heroOwners[70], 0);
  EXPECT_EQ(game->players[0].heroCount, 0);
}

// The chosen hero arrives in its main town as a visitor and learns the spells of the town's mage guild
// there and then, before its first turn.
TEST_F(StartNewGameTest, AChosenStartingHeroLearnsItsMainTownsGuildSpells) {
  MapFileSpec spec = Kingdoms();
  MapRecords::Town withGuild;
  withGuild.owner = 0;
  withGuild.custom = true;
  withGuild.built = uint64_t{1} << 11;  // the map's number of the first mage guild
  withGuild.spells[1] = 1 << (12 - 8) | 1 << (14 - 8);  // the spells its guild may hold
  spec.objects[0].record = TownRecord(withGuild);
  // The known tables give no hero a book; this one has one for the test only.
  struct BookFor70 {
    BookFor70() { gHeroTraitsTable[70].hasSpellBook = 1; }
    ~BookFor70() { gHeroTraitsTable[70].hasSpellBook = 0; }
  } book;
  Prepare(2);
  for (int spell : {12, 14}) {
    gSpellTable[spell].level = 1;
    for (auto& chance : gSpellTable[spell].factionChance) chance = 10;
  }
  int32_t chosen[8] = {70, -1, -1, -1, -1, -1, -1, -1};
  ASSERT_EQ(Start(spec, chosen), 0) << error_;
  const type_town& town = game->towns[0];
  ASSERT_EQ(town.visitingHero, 70);
  const type_hero& hero = game->heroes[70];
  ASSERT_TRUE(hero.IsWearing(ARTIFACT_SPELL_BOOK));
  ASSERT_EQ(town.guildSpellCount[0], 2);
  for (int place = 0; place < town.guildSpellCount[0]; ++place) {
    int spell = town.guildSpells[0][place];
    SCOPED_TRACE(spell);
    ASSERT_GE(spell, 0);
    EXPECT_EQ(hero.learnedSpells[spell], 1);
    EXPECT_EQ(hero.availableSpells[spell], 1);
  }
}

// The first rumour: a draw of 1..100 picks a tavern rumour below 33, a map rumour below 66, else a
// ranking or grail rumour. The draws before it are those of a seeded start, found by watching one start:
// with a tavern or a map rumour the rumour is the third draw before the first one made with a rumour
// told (the merchants' first artifact), after the choice and the pick among the rumours.
std::vector<int> gWatchedDraws;
std::vector<bool> gRumourToldAtDraw;

TEST_F(StartNewGameTest, TheFirstRumourByItsDraw) {
  static const char kTavern[] = "a tavern rumour";
  struct TavernTexts {
    const char* saved[TAVERN_RUMOUR_LINES];
    TavernTexts() {
      std::copy(std::begin(gTavernRumourTexts), std::end(gTavernRumourTexts), saved);
      std::fill(std::begin(gTavernRumourTexts), std::end(gTavernRumourTexts), kTavern);
    }
    ~TavernTexts() {
      std::copy(std::begin(saved), std::end(saved), gTavernRumourTexts);
      gRandom.SetDrawObserver(nullptr);
    }
  } texts;
  MapFileSpec spec = Kingdoms();
  spec.rumours = {{"one", "a map rumour"}, {"two", "a map rumour"}};

  // A seeded start whose first rumour came from the tavern or the map: the draws before the rumour's.
  std::vector<int> before;
  for (uint32_t seed = 1; seed < 50 && before.empty(); ++seed) {
    Prepare(2);
    SRand(seed);
    gWatchedDraws.clear();
    gRumourToldAtDraw.clear();
    gRandom.SetDrawObserver([](int value) {
      gWatchedDraws.push_back(value);
      gRumourToldAtDraw.push_back(gpGame->currentRumour[0] != 0);
    });
    ASSERT_EQ(Start(spec), 0) << error_;
    gRandom.SetDrawObserver(nullptr);
    std::string rumour = game->currentRumour;
    if (rumour != kTavern && rumour != "a map rumour") continue;
    auto told = std::find(gRumourToldAtDraw.begin(), gRumourToldAtDraw.end(), true);
    ASSERT_NE(told, gRumourToldAtDraw.end());
    size_t first = static_cast<size_t>(told - gRumourToldAtDraw.begin());
    ASSERT_GE(first, 2u);
    before.assign(gWatchedDraws.begin(), gWatchedDraws.begin() + static_cast<long>(first - 2));
    Prepare(2);
    SRand(seed);
  }
  ASSERT_FALSE(before.empty()) << "no seed gave a tavern or a map rumour";

  struct Case {
    int roll;  // 1..100
    const char* from;
  } cases[] = {{1, "tavern"}, {32, "tavern"}, {33, "map"}, {65, "map"}, {66, "ranking"}, {100, "ranking"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    Prepare(2);
    // Which tavern rumours were told outlives a start; each case starts with none told.
    std::fill(std::begin(game->tavernRumoursUsed), std::end(game->tavernRumoursUsed), 0);
    std::vector<int> script = before;
    // Then 0 and 5: a tavern or a map rumour picks its first with the 0; the ranking rumour draws its own
    // chance with the 0 and, with no ranking on the first day and no grail, tells the sixth tavern rumour.
    script.insert(script.end(), {c.roll - 1, 0, 5});
    Script(script);
    ASSERT_EQ(Start(spec), 0) << error_;
    std::string rumour = game->currentRumour;
    std::string from = rumour == "a map rumour"               ? "map"
                       : rumour != kTavern                    ? rumour
                       : game->tavernRumoursUsed[0] == 1      ? "tavern"
                       : game->tavernRumoursUsed[5] == 1      ? "ranking"
                                                              : "another tavern rumour";
    EXPECT_EQ(from, c.from);
  }
}

// A map that fails to load leaves no half-built game: nothing of it stays, and the new-game flag is down.
TEST_F(StartNewGameTest, AMapThatFailsToLoadStartsNothing) {
  ASSERT_EQ(Start(Kingdoms()), 0) << error_;
  Prepare(2);
  // The file ends inside its last object's record: the terrain, the templates and the towns were read.
  static std::string truncated;
  std::string whole = BuildMapFile(Kingdoms());
  truncated = GzipBytes(whole.substr(0, whole.size() - 40));
  int32_t chosen[8] = {70, -1, -1, -1, -1, -1, -1, -1};
  int result = StartNewGameWith("cut.z8m", chosen, [] {
    return ReadBytesWith(truncated, [](GzReader& in) { return gpGame->ReadMapFile(in); });
  });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(gStartingNewGame, 0);
  EXPECT_TRUE(game->towns.empty());
  EXPECT_TRUE(game->mapTowns.empty());
  EXPECT_TRUE(game->map.cells.empty());
  EXPECT_TRUE(game->map.objects.empty());
  EXPECT_TRUE(gVisibilityMap.empty());
  EXPECT_EQ(gMapSizeSet, 0);
  for (const type_player& player : game->players) {
    EXPECT_EQ(player.heroCount, 0);
    EXPECT_EQ(player.resources[6], 0);
  }
  for (int8_t owner : game->heroOwners) EXPECT_EQ(owner, HERO_FREE);
  EXPECT_EQ(chosen[0], 70) << "the caller's heroes are left as they were";
}

// Two games from one map and one seed are the same byte for byte; another seed makes another game.
TEST_F(StartNewGameTest, OneSeedOneGame) {
  auto build = [this](uint32_t seed) {
    // The quest givers' messages come from a pool that lasts the program's run: each game here stands
    // for the first of a run.
    ResetQuestMessagePoolForTests();
    Prepare(1, 3);
    game->players[1].humanSeat = game->players[1].humanControlled = 1;
    SRand(seed);
    MapFileSpec spec;
    BuildMapFixture("allkinds", spec);
    EXPECT_EQ(Start(spec), 0) << error_;
    return GameDumpBytes(*game);
  };
  testing::internal::CaptureStderr();
  std::string first = build(5);
  std::string second = build(5);
  std::string other = build(6);
  testing::internal::GetCapturedStderr();
  EXPECT_GT(first.size(), 100000u);
  EXPECT_TRUE(first == second) << "the same seed";
  EXPECT_FALSE(first == other) << "another seed";
}

TEST_F(StartNewGameTest, TheFirstHumanSeatTakesTheTurn) {
  struct Case {
    const char* name;
    std::vector<int> seats;
    int gameType;
    int local;
    int current;
    int viewing;
  } cases[] = {
      {"single", {2, 5}, 0, 5, 2, 5},
      {"hot seat", {2, 5}, GAME_TYPE_HOT_SEAT, 0, 2, 2},
      {"no human seat", {}, 0, 3, 0, 3},
      {"hot seat without a human seat", {}, GAME_TYPE_HOT_SEAT, 4, 0, 0},
      {"seat 0 the first human", {0, 6}, 0, 6, 0, 6},
      {"hot seat from seat 0", {0, 6}, GAME_TYPE_HOT_SEAT, 6, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (type_player& player : game->players) player.humanSeat = 0;
    for (int seat : c.seats) game->players[seat].humanSeat = 1;
    gGameType = c.gameType;
    gLocalPlayerIndex = c.local;
    SelectFirstHumanPlayer();
    EXPECT_EQ(gCurrentPlayerIndex, c.current);
    EXPECT_EQ(gpCurrentPlayer, &game->players[c.current]);
    EXPECT_EQ(gCurrentPlayerBit, 1u << c.current);
    EXPECT_EQ(gTurnOwnerIndex, c.current);
    EXPECT_EQ(gViewingPlayerIndex, c.viewing);
    EXPECT_EQ(gViewingPlayerBit, 1u << c.viewing);
  }
}

}  // namespace
