// A computer kingdom's tavern: the hero limits by difficulty, the pick between the two heroes on offer
// and the town the hero is hired in (one with a tavern, or one that can build it at once).
#include "ai/aihire.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "adventure/searcharray.h"
#include "adventure/searchrules.h"
#include "ai/aisearch.h"
#include "ai/aiturn.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "game/town_rules.h"
#include "support/game_fixture.h"
#include "support/plain_creatures.h"

namespace {

constexpr int kTavern = 5;

class AIHire : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(24, false);
    MakePlainCreatures({0}, 5, 121);
    gCreatureTable[0].cost[RESOURCE_GOLD] = 1000;
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      game->header.team[p] = static_cast<int8_t>(p);
      gAIPlayers[p] = type_AI_player{};
      gAIPlayers[p].player = static_cast<int16_t>(p);
      for (double& w : game->players[p].aiResourceWeights) w = 1.0;
    }
    game->players[0].resources[RESOURCE_GOLD] = 100000;
    SetCurrentPlayer(0);
    gAITurnHooks = AITurnHooks{};
  }
  void TearDown() override {
    gAITurnHooks = AITurnHooks{};
    GameTest::TearDown();
  }
  type_town& Town(int index) { return game->towns[static_cast<size_t>(index)]; }
  type_town& TavernTown(int x) {
    type_town& town = Town(AddTown(x, 10, 0, 0, 0));
    town.allowed = ALL_BUILDING_BITS;
    town.built |= BuildingBit(kTavern);
    town.UpdateUsableBuildings();
    return town;
  }
  // A hero in the tavern's place: off the map, no owner, an army of 100 creatures worth 1000 gold each.
  void Offer(int place, int hero, int skillTotal = 4) {
    type_hero& h = game->heroes[hero];
    h.id = hero;
    h.owner = -1;
    h.army.Clear();
    h.army.Add(0, 100, 0);
    for (int8_t& s : h.primarySkill) s = 1;
    h.primarySkill[0] = static_cast<int8_t>(skillTotal - 3);
    game->players[0].tavernHeroes[place] = hero;
  }
  void OfferTwo(int a = 40, int b = 41) {
    Offer(0, a);
    Offer(1, b);
  }
  int nextFree = 60;
  void PlaceOwnHeroes(int player, int count, int row) {
    for (int i = 0; i < count; ++i) PlaceHero(nextFree++, player, 1 + 2 * i, row, 0);
  }
};

TEST_F(AIHire, NoHireWithoutGoldOrRoom) {
  TavernTown(10);
  OfferTwo();
  game->players[0].resources[RESOURCE_GOLD] = 2499;
  EXPECT_FALSE(AIHireHero(gAIPlayers[0]));
  EXPECT_EQ(game->players[0].heroCount, 0);
  game->players[0].resources[RESOURCE_GOLD] = 2500;
  EXPECT_TRUE(AIHireHero(gAIPlayers[0]));
  EXPECT_EQ(game->players[0].heroCount, 1);
  EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], 0);
  // Both places empty: nobody to hire.
  game->players[0].resources[RESOURCE_GOLD] = 100000;
  game->players[0].tavernHeroes[0] = game->players[0].tavernHeroes[1] = -1;
  EXPECT_FALSE(AIHireHero(gAIPlayers[0]));
  EXPECT_EQ(gAILastHire.offer[0], -1);
}

TEST_F(AIHire, TheKingdomStopsAtItsDifficultysLimit) {
  const int limits[5] = {2, 3, 4, 5, 6};
  PlaceOwnHeroes(0, 1, 3);
  for (int d = 0; d <= 4; ++d) {
    game->setup.difficulty = static_cast<uint8_t>(d);
    ASSERT_EQ(game->players[0].heroCount, limits[d] - 1);
    // A town of its own for each hire: a hired hero stays in its town as the visitor.
    TavernTown(2 + 4 * d);
    OfferTwo(40 + 2 * d, 41 + 2 * d);
    EXPECT_TRUE(AIHireHero(gAIPlayers[0])) << "difficulty " << d;
    TavernTown(3 + 4 * d);
    OfferTwo(50 + 2 * d, 51 + 2 * d);
    EXPECT_FALSE(AIHireHero(gAIPlayers[0])) << "difficulty " << d << " with " << limits[d] << " heroes";
  }
}

TEST_F(AIHire, AllComputerKingdomsShareALimit) {
  game->setup.difficulty = 0;
  PlaceOwnHeroes(1, 8, 20);
  // Player 0 without heroes is not held back by the eight heroes of the computer kingdoms.
  TavernTown(4);
  OfferTwo();
  EXPECT_TRUE(AIHireHero(gAIPlayers[0]));
  // With one hero the count of all of them (9 >= 8) holds it back.
  TavernTown(8);
  OfferTwo(42, 43);
  EXPECT_FALSE(AIHireHero(gAIPlayers[0]));
  // A human kingdom's heroes do not count.
  game->players[1].humanSeat = 1;
  EXPECT_TRUE(AIHireHero(gAIPlayers[0]));
}

TEST_F(AIHire, EqualArtifactValuesGoByPrimarySkills) {
  struct Case {
    const char* name;
    int totalA, totalB, hired;
  } cases[] = {
      {"the second has more", 4, 6, 41},
      {"the first has more", 6, 4, 42},
      {"equal totals: the first", 5, 5, 44},
  };
  game->setup.difficulty = 4;
  int first = 40;
  for (const Case& c : cases) {
    TavernTown(first - 36);
    Offer(0, first, c.totalA);
    Offer(1, first + 1, c.totalB);
    ASSERT_TRUE(AIHireHero(gAIPlayers[0])) << c.name;
    EXPECT_EQ(gAILastHire.offerValue[0], gAILastHire.offerValue[1]);
    EXPECT_EQ(gAILastHire.hired, c.hired) << c.name;
    first += 2;
  }
}

TEST_F(AIHire, ATownWithAVisitorIsNeverChosen) {
  type_town& first = TavernTown(6);
  type_town& second = TavernTown(14);
  type_hero& visitor = PlaceHero(30, 0, 20, 20, 0);
  game->towns[0].visitingHero = static_cast<int8_t>(visitor.id);
  OfferTwo();
  ASSERT_TRUE(AIHireHero(gAIPlayers[0]));
  EXPECT_EQ(gAILastHire.town, game->towns[1].id);
  EXPECT_EQ(game->heroes[40].x, second.x);
  (void)first;
  // Both towns have visitors now: nowhere to hire.
  OfferTwo(42, 43);
  EXPECT_FALSE(AIHireHero(gAIPlayers[0]));
  EXPECT_EQ(gAILastHire.town, -1);
}

TEST_F(AIHire, ATownWithoutATavernBuysItFirst) {
  type_town& town = Town(AddTown(10, 10, 0, 0, 0));
  town.allowed = ALL_BUILDING_BITS;
  town.usable = town.built = TownRequiredBuildings(town, kTavern) & ~BuildingBit(kTavern);
  std::fill(std::begin(gBuildingCosts[0][kTavern]), std::end(gBuildingCosts[0][kTavern]), 0);
  gBuildingCosts[0][kTavern][RESOURCE_GOLD] = 500;
  struct Case {
    int32_t gold;
    bool tavern, hired;
  } cases[] = {
      {499, false, false},  // the tavern can't be paid: the town is not considered
      {2999, true, false},  // the tavern bought, 2499 left: no hire
      {3000, true, true},   // the tavern bought, 2500 left: hired
  };
  for (const Case& c : cases) {
    town.usable = town.built = TownRequiredBuildings(town, kTavern) & ~BuildingBit(kTavern);
    town.buildWait = 0;
    game->players[0].resources[RESOURCE_GOLD] = c.gold;
    OfferTwo();
    EXPECT_EQ(AIHireHero(gAIPlayers[0]), c.hired) << c.gold;
    EXPECT_EQ(town.Built(kTavern), c.tavern) << c.gold;
  }
  // A town that built today is not considered.
  town.usable = town.built = TownRequiredBuildings(town, kTavern) & ~BuildingBit(kTavern);
  town.buildWait = 1;
  town.visitingHero = -1;
  game->players[0].resources[RESOURCE_GOLD] = 100000;
  OfferTwo(42, 43);
  EXPECT_FALSE(AIHireHero(gAIPlayers[0]));
  EXPECT_FALSE(town.Built(kTavern));
}

// What a hero hired in a town would find there: the objects it reaches, and a hero standing on open ground
// in its reach (found by the cell the hero stands on, which is its own entry cell). Another kingdom's hero
// is one more object; a hero of the kingdom takes its own value as its share, and the sum is shared
// among the kingdom's heroes that reach the town's finds.
TEST_F(AIHire, AHeroStandingInReachIsAFindOrAShare) {
  type_town& town = TavernTown(10);
  Offer(0, 40);
  // This fixture's heroes have no day's movement of their own: the new hero's first day is given.
  game->heroes[40].movementOfDay = game->heroes[40].movementLeft = 1500;
  SetMapSize(24);
  gVisibilityMap.assign(game->map.cells.size(), 0xFF);
  type_map_cell* chest = game->map.GetCell(7, 10, 0);
  chest->objectKind = 4;  // a kind no other hero claims
  chest->flags |= CELL_ENTRY;
  const AISearchHooks kept = gAISearchHooks;
  gAISearchHooks.mapObjectValue = [](const type_hero&, int32_t&, uint32_t at) {
    return at == PackPosition(13, 10, 0) ? 700 : at == PackPosition(7, 10, 0) ? 300 : 0;
  };
  struct Case {
    int owner;
    int32_t value;
  } cases[] = {
      {1, 300 + 700},        // an enemy: one more find
      {0, (700 + 300) / 2},  // the kingdom's own: its share, the finds shared by two
  };
  for (const Case& c : cases) {
    type_hero& standing = PlaceHero(60, c.owner, 13, 10, 0);
    searchArray search;
    EXPECT_EQ(AIHeroValueAtTown(town, game->heroes[40], search), c.value) << "owner " << c.owner;
    standing.RemoveFromGame(true);
  }
  gAISearchHooks = kept;
}

}  // namespace
