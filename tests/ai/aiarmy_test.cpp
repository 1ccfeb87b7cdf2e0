// The army optimiser that moves and buys creatures for computer armies, and the town defence that finds
// the enemy heroes threatening a kingdom's towns and buys their defenders.
#include "ai/aiarmy.h"

#include <gtest/gtest.h>

#include <vector>

#include "ai/aidefence.h"
#include "ai/aikingdom.h"
#include "ai/aisearch.h"
#include "ai/aiturn.h"
#include "ai/aivaluation.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/mapobjects.h"
#include "game/movement.h"
#include "game/town.h"
#include "game/town_rules.h"
#include "support/game_fixture.h"
#include "support/plain_creatures.h"

namespace {

// Checks how computer kingdoms fill their armies: stacks moved between two armies, creatures
// bought from dwellings and town pools, and garrisons bought against enemy heroes in reach. The
// creature kinds used are worth 100 each, so most expected values are a creature count times 100.
// An optimiser takes offers or a second army, then either prices the outcome without changing
// anything or carries it out on the hero, the pools and the resources. The defence tests reuse the
// fixture; the threat counts they read are shared state that each checker run starts afresh.
class AIArmyOptimizer : public GameTest {
 protected:
  // The AI players and hook tables are globals, so each test starts from blank ones. A gold weight
  // of 1 counts every gold piece as one point of value.
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(24, false);
    SetMapSize(24);
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      game->header.team[p] = static_cast<int8_t>(p);
      gAIPlayers[p] = type_AI_player{};
      gAIPlayers[p].player = static_cast<int16_t>(p);
      game->players[p].aiResourceWeights[6] = 1;
    }
    gAITurnHooks = AITurnHooks{};
    gAISearchHooks = AISearchHooks{};
    gAIValuationHooks = AIValuationHooks{};
    MakePlainCreatures({0, 1, 2, 3, 4, 5, 6, 7, 8}, 5, 121);
  }
  // Blanks the globals again so that they do not reach other fixtures. The search hooks are not
  // among them, so tests that install those clear them at their end.
  void TearDown() override {
    gAITurnHooks = AITurnHooks{};
    gAIValuationHooks = AIValuationHooks{};
    for (int p = 0; p < AI_PLAYERS; ++p) {
      gAIPlayers[p] = type_AI_player{};
      gAIPlayers[p].player = static_cast<int16_t>(p);
    }
    GameTest::TearDown();
  }
  // Every skill is 1, which gives a total of 4, and the ten creatures are worth 1000 together. The
  // army is cleared first so that nothing else counts.
  type_hero& Hero(int id, int player, int x, int y) {
    type_hero& hero = PlaceHero(id, player, x, y, 0);
    for (int8_t& s : hero.primarySkill) s = 1;
    hero.army.Clear();
    hero.army.Add(0, 10, 0);
    hero.movementOfDay = hero.movementLeft = 1500;
    return hero;
  }
  // Stacks land in the slots in the order listed; checks by slot, such as army.kind[1], rely on
  // it.
  static type_army Army(std::initializer_list<std::pair<int, int32_t>> stacks) {
    type_army army;
    for (const auto& [kind, count] : stacks) army.Add(kind, count);
    return army;
  }
};

TEST_F(AIArmyOptimizer, ASecondArmyKeepsItsLastCreature) {
  type_hero& hero = Hero(1, 0, 5, 5);
  struct Case {
    const char* what;
    int kind;
  } cases[] = {{"by a merge", 0}, {"into an empty slot", 1}};
  // In both cases four of the five creatures move, 10 + 4 = 14, and one stays so that the second
  // army is not left empty.
  for (const Case& c : cases) {
    hero.army = Army({{0, 10}});
    type_army second = Army({{c.kind, 5}});
    type_army_optimizer optimizer(0);
    optimizer.ExchangeArmies(hero, second, nullptr);
    EXPECT_EQ(second.CountStacks(), 1) << c.what;
    EXPECT_EQ(second.count[0], 1) << c.what;
    EXPECT_EQ(hero.army.GetTotalCount(), 14) << c.what;
  }
  // Its whole stack moves only in exchange for a weaker one.
  hero.army = Army({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
  // The hero already holds six stacks, so kind 6 can come in only by a swap. All nine leave, and
  // one of the hero's single creatures goes back to keep the second army manned.
  type_army second = Army({{6, 9}});
  type_army_optimizer optimizer(0);
  optimizer.ExchangeArmies(hero, second, nullptr);
  EXPECT_TRUE(hero.army.HasKind(6));
  EXPECT_EQ(second.CountStacks(), 1);
  EXPECT_EQ(second.GetTotalCount(), 1) << "the weakest stack went back";
}

TEST_F(AIArmyOptimizer, WithASecondArmyAtMostSixSlotsFillThroughEmptySlots) {
  type_hero& hero = Hero(1, 0, 5, 5);
  type_army second = Army({{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}});
  type_army_optimizer optimizer(0);
  // The hero's own stack takes one of the six places, so five of the six offered stacks move, each
  // worth 5 x 100.
  optimizer.ExchangeArmies(hero, second, nullptr);
  EXPECT_EQ(hero.army.CountStacks(), 6);
  EXPECT_EQ(second.CountStacks(), 1);
  EXPECT_EQ(optimizer.gained, 5 * 500);

  // An equal hero takes nothing, but still hands its weak stacks over.
  type_hero& other = Hero(2, 0, 7, 7);
  // The skills of both heroes are equal. One of the seven stacks, a single creature, goes over:
  // six are left here and 10 + 1 = 11 stand on the other side.
  hero.army = Army({{0, 10}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
  type_army empty;
  type_army_optimizer equal(0);
  equal.ExchangeArmies(hero, other.army, &other);
  EXPECT_EQ(hero.army.CountStacks(), 6) << "the first stack worth no more than the cheapest left";
  EXPECT_EQ(other.army.GetTotalCount(), 11);
  (void)empty;
}

TEST_F(AIArmyOptimizer, ExchangeValueWorksOnCopies) {
  type_hero& hero = Hero(1, 0, 5, 5);
  const type_army second = Army({{1, 5}, {2, 3}});
  type_army_optimizer optimizer(0);
  // The result is 50 for five creatures of kind 1 plus 20 for two of kind 2, whose third stays
  // behind. The field gained counts the same moves before the skill margin, 500 + 200.
  const int32_t value = optimizer.ExchangeValue(hero, second, nullptr);
  // Skill margin 4: each move's value over 40. The whole first stack, then all but one of the last.
  EXPECT_EQ(value, 4 * 500 / 40 + 4 * 200 / 40);
  EXPECT_EQ(hero.army.GetTotalCount(), 10) << "the hero's army is untouched";
  EXPECT_EQ(second.GetTotalCount(), 8);
  EXPECT_EQ(optimizer.gained, 700);
}

TEST_F(AIArmyOptimizer, ASlowCreatureCostsTheArmyMovement) {
  type_hero& hero = Hero(1, 0, 5, 5);
  for (int speed = 0; speed < MOVEMENT_SPEED_COUNT; ++speed) gMovementBySpeed[speed] = 1000 + 100 * speed;
  gCreatureTable[1].speed = 1;
  int slot = -1;
  type_army_optimizer optimizer(0);
  // ValueOfAdding is asked directly here, so the test itself has to name the army being built.
  optimizer.built = &hero.army;
  optimizer.morale = 3;
  const int32_t slow = optimizer.ValueOfAdding(1, 5, slot, false);
  // The army of 1000 (+ 500) moves at speed 5 (1500 points); slowed to speed 1 (1100) it loses 400.
  EXPECT_EQ(slow, 100);
  // With 100 movement points instead of 1500 the grown army would count 1500 x 100 / 1500 = 100,
  // far below the 1000 it is worth now.
  gCreatureTable[1].speed = 0;
  gMovementBySpeed[0] = 100;
  EXPECT_LT(optimizer.ValueOfAdding(1, 5, slot, false), 0) << "slow enough to be worth nothing";
  // The reference parameter reports where the newcomers would go: slot 0 is taken, so slot 1.
  EXPECT_EQ(slot, 1);
  // Kind 2 still has speed 5, so no movement is lost and its 5 x 100 count in full.
  const int32_t fast = optimizer.ValueOfAdding(2, 5, slot, false);
  EXPECT_EQ(fast, 500);
}

TEST_F(AIArmyOptimizer, PaidOffersWeighTheirPriceButKeepAQuarter) {
  type_hero& hero = Hero(1, 0, 5, 5);
  gCreatureTable[1].cost[6] = 1000;
  int32_t resources[7] = {0, 0, 0, 0, 0, 0, 10000};
  struct Case {
    bool weigh;
    int32_t value;
  } cases[] = {{true, 1000 / 4}, {false, 1000}};
  // Ten creatures are worth 1000 but cost 10000 gold. Weighed, that price would eat up the value,
  // so the floor of a quarter applies; unweighed, the full 1000 stands.
  for (const Case& c : cases) {
    type_army_optimizer optimizer(0);
    optimizer.weighCosts = c.weigh ? 1 : 0;
    int16_t pool = 10;
    // The offer refers to the pool by pointer, which lets a real purchase draw it down later.
    optimizer.AddOffer(1, &pool, pool, false);
    EXPECT_EQ(optimizer.RecruitValue(hero.army, 3, nullptr, resources), c.value);
    EXPECT_EQ(resources[6], 10000) << "a planning run pays nothing";
    EXPECT_EQ(pool, 10);
  }
  type_army_optimizer buyer(0);
  int16_t pool = 10;
  buyer.AddOffer(1, &pool, pool, false);
  resources[6] = 3500;
  // At 1000 each, 3500 gold pays for three creatures: 500 gold remain, the pool drops to 7 and the
  // army grows to 13.
  buyer.Distribute(hero.army, 3, nullptr, resources, false);
  EXPECT_EQ(pool, 7) << "what the gold pays for";
  EXPECT_EQ(resources[6], 500);
  EXPECT_EQ(hero.army.GetTotalCount(), 13);
}

TEST_F(AIArmyOptimizer, AMapDwellingGivesItsLevelZeroCreaturesAway) {
  type_hero& hero = Hero(1, 0, 5, 5);
  hero.army = Army({{3, 10}});
  // Both kinds have a price, so it is the level that makes one of them free.
  gCreatureTable[0].cost[6] = 100;
  gCreatureTable[2].cost[6] = 100;
  ASSERT_EQ(gCreatureTable[0].level, 0);
  ASSERT_GT(gCreatureTable[2].level, 0);
  type_dwelling dwelling;
  dwelling.creatures[0] = 0;
  dwelling.creatures[1] = 2;
  dwelling.available[0] = 6;
  dwelling.available[1] = 4;
  int32_t resources[7] = {};
  type_army_optimizer planner(0, dwelling);
  // Six creatures of kind 0 count 6 x 100 without any gold; the four of kind 2 add nothing because
  // they cannot be paid.
  EXPECT_EQ(planner.RecruitValue(hero.army, 3, nullptr, resources), 600);
  type_army_optimizer buyer(0, dwelling);
  buyer.Distribute(hero.army, 3, nullptr, resources, false);
  EXPECT_EQ(dwelling.available[0], 0);
  EXPECT_EQ(dwelling.available[1], 4) << "the paid creatures stay without gold";
  EXPECT_TRUE(hero.army.HasKind(0));
}

TEST_F(AIArmyOptimizer, AFullArmyTakesAStackOnlyInPlaceOfAWeakerOne) {
  // Seven stacks fill the army, and slot 1 is the weakest with 2 x 100 = 200. One creature of kind
  // 7 is worth 100 and is turned away, three are worth 300 and replace it.
  type_army army = Army({{0, 5}, {1, 2}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}});
  AIAddStackReplacingWeakest(&army, 7, 1);
  EXPECT_FALSE(army.HasKind(7)) << "no stack is weaker";
  AIAddStackReplacingWeakest(&army, 7, 3);
  EXPECT_EQ(army.kind[1], 7) << "the weakest gave way";
  AIAddStackReplacingWeakest(&army, 0, 4);
  EXPECT_EQ(army.count[0], 9) << "a kind it has joins its stack";
  // A null army must be accepted; the call only has to return.
  AIAddStackReplacingWeakest(nullptr, 0, 4);
}

TEST_F(AIArmyOptimizer, ATownThatBuiltTodayBuysNoDwelling) {
  type_hero& hero = Hero(1, 0, 10, 10);
  gCreatureTable[0].growth = 10;
  gCreatureTable[0].cost[6] = 10;
  const int index = AddTown(10, 10, 0, 0, 0);
  type_town& town = game->towns[static_cast<size_t>(index)];
  town.allowed = ALL_BUILDING_BITS;
  // The town has what the first dwelling requires but not the dwelling itself, so a single
  // purchase can add it.
  town.usable = town.built = TownRequiredBuildings(town, BUILDING_DWELLING_1) & ~BuildingBit(BUILDING_DWELLING_1);
  std::fill(std::begin(gBuildingCosts[0][BUILDING_DWELLING_1]), std::end(gBuildingCosts[0][BUILDING_DWELLING_1]), 0);
  gBuildingCosts[0][BUILDING_DWELLING_1][6] = 1000;
  game->players[0].resources[6] = 5000;
  game->setup.difficulty = 1;
  struct Case {
    uint8_t builtToday;
    int difficulty;
    bool dwelling;
  } cases[] = {{1, 1, false}, {0, 0, false}, {0, 1, true}};  // at 0 only a kingdom with a person on its team
  // The buying case comes last: the others must leave gold and army alone, or the totals after the
  // loop would not fit one purchase.
  for (const Case& c : cases) {
    town.buildWait = c.builtToday;
    game->setup.difficulty = static_cast<uint8_t>(c.difficulty);
    town.usable &= ~BuildingBit(BUILDING_DWELLING_1);
    town.built &= ~BuildingBit(BUILDING_DWELLING_1);
    gAIPlayers[0].ManageArmyInTown(hero, town);
    EXPECT_EQ(town.Usable(BUILDING_DWELLING_1), c.dwelling);
  }
  EXPECT_EQ(game->players[0].resources[6], 5000 - 1000 - 10 * 10) << "the dwelling, then its creatures";
  EXPECT_EQ(hero.army.GetTotalCount(), 20);
}

TEST_F(AIArmyOptimizer, TheProgramsOptimiserPricesAnOwnGarrison) {
  InstallObjectValuationHooks();
  ASSERT_NE(gAIValuationHooks.exchangeValue, nullptr);
  type_hero& hero = Hero(1, 0, 5, 5);
  type_map_garrison garrison;
  garrison.owner = 0;
  garrison.army = Army({{1, 8}});
  game->garrisons.push_back(garrison);
  type_map_cell* cell = game->map.GetCell(6, 5, 0);
  cell->objectKind = 33;
  cell->objectData = 0;
  cell->flags |= CELL_ENTRY;
  int32_t cost = 100;
  // The same exchange is priced twice, through the map cell and directly. The first pricing leaves
  // both armies as they were, so the two values can be compared.
  const int32_t value = AIComputeMapObjectValue(hero, cost, PackPosition(6, 5, 0));
  type_army_optimizer optimizer(0);
  EXPECT_EQ(value, optimizer.ExchangeValue(hero, garrison.army, nullptr));
  EXPECT_GT(value, 0);
  gAISearchHooks = AISearchHooks{};
  gAITurnHooks = AITurnHooks{};
}

// A far own town is worth the walk while its pools, all of them together, offer a third of the hero's army.
TEST_F(AIArmyOptimizer, AFarOwnTownCountsTheOffersOfAllItsPools) {
  InstallObjectValuationHooks();
  SetCurrentPlayer(0);
  type_hero& hero = Hero(1, 0, 5, 5);
  const int index = AddTown(15, 15, 0, 0, 0);
  type_town& town = game->towns[static_cast<size_t>(index)];
  ASSERT_TRUE(IsCreatureKind(GetFactionCreature(town.faction, 0)));
  game->players[0].resources[6] = 100000;
  town.recruitPool[0] = 30;
  const int32_t near = AIOwnTownValue(hero, town, 0);
  EXPECT_GT(near, 0);
  EXPECT_EQ(AIOwnTownValue(hero, town, 400), near) << "thirty offered to an army of ten";
  EXPECT_EQ(town.recruitPool[0], 30) << "a question buys nothing";
  // A third of 1000 is about 333, far above the 30 offered. The two checks fix where that rule
  // sets in: 399 is still near, 400 is far.
  hero.army.count[0] = 1000;
  EXPECT_GT(AIOwnTownValue(hero, town, 399), 0);
  EXPECT_EQ(AIOwnTownValue(hero, town, 400), 0) << "thirty are not a third of a thousand";
  gAISearchHooks = AISearchHooks{};
  gAITurnHooks = AITurnHooks{};
}

// --- town defence ---

class AITownDefence : public AIArmyOptimizer {
 protected:
  type_town& TownOf(int player, int x, int y) { return game->towns[static_cast<size_t>(AddTown(x, y, 0, 0, player))]; }
};

TEST_F(AITownDefence, AnEmptyGarrisonIsThreatenedByAnyHeroThatReachesIt) {
  type_town& town = TownOf(0, 10, 10);
  type_hero& enemy = Hero(5, 1, 12, 10);
  type_town_threat_checker checker(0);
  // Nobody defends the town, so one enemy in reach makes the level 1. With a single town the
  // threat value is the whole 5000000.
  checker.Run();
  EXPECT_EQ(AITownThreatLevel(town), 1);
  EXPECT_EQ(enemy.defenceWord, 5000000);

  // A strong garrison holds.
  town.garrison = Army({{1, 500}});
  // The second run rewrites the hero's defenceWord as well as the town's count, so nothing of the
  // first result remains.
  checker.Run();
  EXPECT_EQ(AITownThreatLevel(town), 0) << "each run starts from nothing";
  EXPECT_EQ(enemy.defenceWord, 0);
}

TEST_F(AITownDefence, TheThreatValueIsShareOfTheKingdomsTowns) {
  TownOf(0, 10, 10);
  TownOf(0, 2, 20);
  TownOf(0, 20, 2);
  type_hero& enemy = Hero(5, 1, 11, 11);
  type_town_threat_checker checker(0);
  checker.Run();
  // The integer division drops the fraction; the next check states the result outright.
  EXPECT_EQ(enemy.defenceWord, 5000000 / 3);
  EXPECT_EQ(enemy.defenceWord, 1666666);
}

TEST_F(AITownDefence, AlliesAndPlayersOutOfTheGameAreNotExamined) {
  type_town& town = TownOf(0, 10, 10);
  type_hero& ally = Hero(5, 1, 12, 10);
  type_hero& gone = Hero(6, 2, 10, 12);
  game->header.team[1] = 0;
  game->eliminated[2] = 1;
  // 77 is a marker: an examined hero gets a threat value or 0, so finding 77 afterwards shows that
  // the run passed the hero by.
  ally.defenceWord = gone.defenceWord = 77;
  type_town_threat_checker checker(0);
  checker.Run();
  EXPECT_EQ(AITownThreatLevel(town), 0);
  EXPECT_EQ(ally.defenceWord, 77);
  EXPECT_EQ(gone.defenceWord, 77);
}

TEST_F(AITownDefence, TheNextKingdomsRunClearsTheCounts) {
  TownOf(0, 10, 10);
  TownOf(1, 22, 22);
  // The references are taken once both towns are in place, so they hold even if adding a town
  // moves the earlier ones.
  const type_town& mine = game->towns[0];
  const type_town& theirs = game->towns[1];
  Hero(5, 1, 12, 10);
  type_town_threat_checker(0).Run();
  EXPECT_EQ(AITownThreatLevel(mine), 1);
  // For player 1 the same hero is its own and no threat, and the count left at player 0's town is
  // cleared although that town belongs to another kingdom.
  type_town_threat_checker(1).Run();
  EXPECT_EQ(AITownThreatLevel(mine), 0);
  EXPECT_EQ(AITownThreatLevel(theirs), 0);
}

TEST_F(AITownDefence, ThePurchaserBuysDefendersFromThePools) {
  type_town& town = TownOf(0, 10, 10);
  Hero(5, 1, 12, 10);
  type_garrison_purchaser(0).Run();
  EXPECT_FALSE(town.garrison.HasCreatures()) << "empty pools buy nothing";
  EXPECT_EQ(AITownThreatLevel(town), 0) << "the purchaser counts nothing";

  // At 10 gold each, 150 gold buys 15 of the 20: five stay in the pool and no gold is left.
  town.recruitPool[0] = 20;
  gCreatureTable[GetFactionCreature(0, 0)].cost[6] = 10;
  game->players[0].resources[6] = 150;
  type_garrison_purchaser(0).Run();
  EXPECT_EQ(town.garrison.GetTotalCount(), 15);
  EXPECT_EQ(town.recruitPool[0], 5);
  EXPECT_EQ(game->players[0].resources[6], 0);
}

}  // namespace
