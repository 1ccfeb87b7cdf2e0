// A computer kingdom's economy: the resource weights every computer decision prices in, the building it
// buys along the chains to what it wants, the trades at its marketplaces and the surplus it shares.
#include "ai/aikingdom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/aidefence.h"
#include "ai/aiturn.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/town.h"
#include "game/town_rules.h"
#include "net/netmsg.h"
#include "support/game_fixture.h"
#include "support/plain_creatures.h"
#include "town/market.h"

namespace {

// Checks how a computer player weighs resources, picks buildings, trades at markets and gives
// surplus to allies. Tests set stocks, incomes, building masks and cost tables by hand, and those
// that buy, trade or share first compute the resource weights into the player's AI record. They
// then call the deciding function and read the result from the town's usable mask, the stocks or
// the recorded boxes and messages. Resource arrays hold seven entries, with wood at 0, ore at 2
// and gold at 6. Records and hooks are globals, so the fixture resets them around each test.
class AIKingdom : public GameTest {
 protected:
  // Every player gets a team number of its own, so nobody is allied until a test puts two players
  // on one team. The day is fixed at 1 because building values depend on the day.
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(24, false);
    SetMapSize(24);
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      game->header.team[p] = static_cast<int8_t>(p);
      gAIPlayers[p] = type_AI_player{};
      gAIPlayers[p].player = static_cast<int16_t>(p);
    }
    gAITurnHooks = AITurnHooks{};
    gAITurnReport = nullptr;
    game->day = 1;
  }
  // Hooks and records outlive the fixture object, so a threat hook installed by one test would
  // otherwise still answer in the next.
  void TearDown() override {
    gAITurnHooks = AITurnHooks{};
    for (int p = 0; p < AI_PLAYERS; ++p) {
      gAIPlayers[p] = type_AI_player{};
      gAIPlayers[p].player = static_cast<int16_t>(p);
    }
    GameTest::TearDown();
  }
  type_town& Town(int index) { return game->towns[static_cast<size_t>(index)]; }
  // A town of faction 0 that may have every building and stands with every requirement of the building.
  type_town& ReadyTown(int owner, int building, int x = 10) {
    type_town& town = Town(AddTown(x, 10, 0, 0, owner));
    town.allowed = ALL_BUILDING_BITS;
    town.usable = town.built = TownRequiredBuildings(town, building);
    // The building's own bit is cleared from usable, so it does not count as standing and a later
    // set bit proves a purchase.
    town.usable &= ~BuildingBit(building);
    return town;
  }
  // Writes the row of faction 0, the faction of the towns here. The row is zeroed first, so a
  // short list leaves the remaining resources free of charge. The list must not be longer than the
  // row, because the copy has no bound check.
  static void SetCost(int building, std::initializer_list<int32_t> cost) {
    std::fill(std::begin(gBuildingCosts[0][building]), std::end(gBuildingCosts[0][building]), 0);
    int r = 0;
    for (int32_t c : cost) gBuildingCosts[0][building][r++] = c;
  }
};

TEST_F(AIKingdom, WeightsFollowStockNeedsAndTheMarketRate) {
  // One market gives 0.1 and each further one adds 0.05 up to nine, which reach 0.1 + 8 x 0.05 =
  // 0.5. The tenth adds nothing.
  const double kRates[11] = {0, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.5};
  for (int n = 0; n <= 10; ++n) EXPECT_NEAR(AIMarketRate(n), kRates[n], 1e-6) << n << " markets";
  EXPECT_NEAR(AIMarketRate(14), 0.5, 1e-6) << "more than ten count as ten";

  // The weight is the base price times the factor for stock and need at rate 0.1. In the third row
  // 0.55 equals (1000 + 1000 x 0.1) / 2000. In the fourth 40 / 10 = 4 times 250 gives 1000, while
  // the fifth would reach 20 and is held at 1 / 0.1 = 10, giving 2500.
  struct Case {
    int32_t stock, need, base;
    double weight;
  } cases[] = {
      {0, 0, 250, 25},           // no need: the one-market rate
      {500, 0, 1, 0.1},          // gold without a need
      {2000, 1000, 1, 0.55},     // enough: half the surplus at the rate
      {10, 40, 250, 1000},       // short: need over stock
      {10, 200, 250, 2500},      // short beyond the rate's reach: capped at 1 / rate
      {1, 40, 250, 2500},        // at most one unit: the need itself, capped
      {0, 3, 500, 1500},         // nothing in stock: the need
  };
  // The tolerance is relative because the expected weights run from 0.1 to 2500.
  for (const Case& c : cases)
    EXPECT_NEAR(c.base * AIResourceFactor(c.stock, c.need, 0.1), c.weight, c.weight * 1e-5)
        << "stock " << c.stock << " need " << c.need;
}

TEST_F(AIKingdom, AKingdomWithoutMarketsPricesAtOneMarketAndAveragesItsWeights) {
  type_AI_player& record = gAIPlayers[0];
  const int32_t avg = AIComputeResourceWeights(record);
  const double expected[7] = {25, 50, 25, 50, 50, 50, 0.1};
  for (int r = 0; r < 7; ++r) {
    EXPECT_NEAR(record.resourceWeights[r], expected[r], 1e-5) << r;
    // The weights are kept twice, in the AI record and in the game's player. Both copies must
    // match exactly, so code that changes one has to change the other.
    EXPECT_EQ(game->players[0].aiResourceWeights[r], record.resourceWeights[r]);
  }
  EXPECT_EQ(avg, 50) << "25 + 50 + 25 + 50 + 50 + 50 over five";
  EXPECT_EQ(game->players[0].aiInt, 50);

  // The stock two days ahead and the town's buildings make the needs.
  type_town& town = ReadyTown(0, BUILDING_TOWN_HALL_LEVEL_2);
  // Of this hall's price the wood matters here: it creates a need of 40, while the player has far
  // less.
  SetCost(BUILDING_TOWN_HALL_LEVEL_2, {40, 0, 0, 0, 0, 0, 2500});
  game->players[0].resources[0] = 4;
  game->players[0].income[0] = 3;
  AIComputeResourceWeights(record);
  // The projection adds two days of income to the stock: 4 + 2 x 3 = 10.
  EXPECT_EQ(record.projectedStock[0], 10);
  // This bound is loose, but the next check pins the need: 250 x 40 / 10 = 1000, and a need of 41
  // would already give 1025.
  EXPECT_GE(record.resourceNeeds[0], 40);
  EXPECT_NEAR(record.resourceWeights[0], 1000, 1e-3) << "10 wood against a need of 40";
  (void)town;
}

TEST_F(AIKingdom, TheReserveKeepsTheTwoBestPoolsOfTheRichestTown) {
  // Creatures 0, 2 and 4 are the ones behind recruit pools 0, 1 and 2 of a faction 0 town, so
  // their prices decide the reserve.
  MakePlainCreatures({0, 2, 4}, 5, 121);
  gCreatureTable[0].cost[6] = 10;
  gCreatureTable[2].cost[6] = 100;
  gCreatureTable[4].cost[6] = 1000;
  gCreatureTable[4].armyValue = 1000;
  type_town& town = Town(AddTown(5, 5, 0, 0, 0));
  town.recruitPool[0] = 50;  // 5000 worth, 500 gold
  // The pool that must be left out. Its one creature costs 100 gold, so counting it would raise
  // the reserve from 2500 to 2600.
  town.recruitPool[1] = 1;   // 100 worth
  town.recruitPool[2] = 2;   // 2000 worth, 2000 gold
  type_AI_player& record = gAIPlayers[0];
  // A leftover value is planted in a resource that no pool costs, to show that the computation
  // clears the whole array and does not merely overwrite gold.
  record.recruitmentReserve[0] = 99;
  AIComputeRecruitmentReserve(record);
  EXPECT_EQ(record.recruitmentReserve[6], 500 + 2000);
  EXPECT_EQ(record.recruitmentReserve[0], 0) << "each computation starts from nothing";
}

TEST_F(AIKingdom, ChainsAreReachableOnlyThroughAllowedBuildings) {
  int building = -1;
  uint64_t needs = 0;
  // The building is looked up in the requirement table instead of being named, so the test holds
  // for whatever the table contains. It takes the first one with a non-empty requirement mask.
  for (int b = BUILDING_DWELLING_1; b < BUILDING_COUNT && building < 0; ++b)
    if (gBuildingRequirements[0][b]) building = b, needs = gBuildingRequirements[0][b];
  ASSERT_GE(building, 0) << "faction 0 has a dwelling with requirements";
  type_town& town = Town(AddTown(5, 5, 0, 0, 0));
  town.usable = town.built = 0;
  town.allowed = ALL_BUILDING_BITS;
  const uint64_t chain = AIMissingChainMask(town, building);
  EXPECT_EQ(chain & BuildingBit(building), BuildingBit(building));
  EXPECT_EQ(chain & needs, needs) << "every missing requirement joins the chain";
  town.usable = needs;
  EXPECT_EQ(AIMissingChainMask(town, building), BuildingBit(building)) << "what stands is not built again";
  town.usable = 0;
  // Takes away the lowest required building. The mask is non-zero after the assertion above, so
  // the bit index stays below 64. The requirement closes the chain because usable is empty,
  // whereas one that already stands would not have to be built.
  town.allowed = ALL_BUILDING_BITS & ~BuildingBit(std::countr_zero(needs));
  EXPECT_EQ(AIMissingChainMask(town, building), 0u) << "a requirement that is not allowed closes the chain";
  town.allowed = ALL_BUILDING_BITS & ~BuildingBit(building);
  EXPECT_EQ(AIMissingChainMask(town, building), 0u);

  SetCost(BUILDING_TOWN_HALL_LEVEL_1, {1, 2, 3, 4, 5, 6, 7});
  SetCost(BUILDING_TOWN_HALL_LEVEL_2, {10, 0, 0, 0, 0, 0, 100});
  int32_t cost[7];
  // Costs are summed over the mask resource by resource: wood is 1 + 10 = 11 and gold 7 + 100 =
  // 107.
  AIChainCost(town, BuildingBit(BUILDING_TOWN_HALL_LEVEL_1) | BuildingBit(BUILDING_TOWN_HALL_LEVEL_2), cost);
  EXPECT_EQ(std::vector<int32_t>(cost, cost + 7), (std::vector<int32_t>{11, 2, 3, 4, 5, 6, 107}));

  int32_t scores[64] = {};
  AISpreadChainScore(scores, 7, BuildingBit(3) | BuildingBit(40));
  // A second chain through the same building adds to its score, 7 + 5 = 12, so a building shared
  // by several goals gains from each of them. Bit 40 covers the half of the mask above 32 bits.
  AISpreadChainScore(scores, 5, BuildingBit(3));
  EXPECT_EQ(scores[3], 12);
  EXPECT_EQ(scores[40], 7);
  EXPECT_EQ(scores[4], 0);
}

TEST_F(AIKingdom, HallsFortificationsAndDwellingsAreValuedForTheTown) {
  MakePlainCreatures({0, 1, 2}, 5, 121);
  gCreatureTable[0].growth = 12;
  gCreatureTable[0].cost[6] = 30;
  game->players[0].aiResourceWeights[6] = 2;
  type_town& town = Town(AddTown(5, 5, 0, 0, 0));
  town.allowed = ALL_BUILDING_BITS;
  // The first two halls are worth the same, then the value doubles with each of the last two.
  const int32_t halls[4] = {7000, 7000, 14000, 28000};
  for (int b = BUILDING_TOWN_HALL_LEVEL_1; b <= BUILDING_CAPITOL; ++b)
    EXPECT_EQ(AIBuildingValue(town, b), halls[b - BUILDING_TOWN_HALL_LEVEL_1]) << "hall " << b;

  // A creature is worth 100 here, so a growth of 12 gives 1200. From day five the same dwelling
  // counts double, 2400.
  EXPECT_EQ(AIBuildingValue(town, BUILDING_DWELLING_1), 100 * 12) << "a week's growth";
  game->day = 5;
  EXPECT_EQ(AIBuildingValue(town, BUILDING_DWELLING_1), 100 * 24) << "from day five the week's end counts";
  AICreatureFlags flags = {};
  flags[0] = 1;
  // The answer for a barred creature is -1, which callers can tell apart from the 0 of a building
  // that merely adds nothing.
  EXPECT_EQ(AIBuildingValue(town, BUILDING_DWELLING_1, flags), -1) << "a barred creature is not wanted";

  // From day five a fortification brings the week's creatures along, and their price.
  town.usable |= BuildingBit(BUILDING_DWELLING_1);
  int32_t extra[7] = {};
  ASSERT_GT(town.GetWeeklyGrowth(0), 0);
  // The value of 100 and the extra cost of 30 gold are one creature's worth and price. The
  // creatures' price comes back through the last argument and is not taken off the value. A null
  // flag array bars no creature.
  EXPECT_EQ(AIBuildingValue(town, BUILDING_CITADEL, nullptr, extra), 100);
  EXPECT_EQ(extra[6], 30);
  game->day = 4;
  EXPECT_EQ(AIBuildingValue(town, BUILDING_CITADEL), 0) << "early in the week a fortification adds nothing";
  game->day = 5;

  // Under threat the town builds for its defence only, and never starts a dwelling.
  gAITurnHooks.townThreatCount = [](const type_town&) { return 1; };
  // The dwelling has to be unbuilt again, so that the zero below comes from the threat and not
  // from its already standing.
  town.usable &= ~BuildingBit(BUILDING_DWELLING_1);
  EXPECT_EQ(AIBuildingValue(town, BUILDING_DWELLING_1), 0);
  EXPECT_EQ(AIBuildingValue(town, BUILDING_RESOURCE_SILO), 0);
  // The hall keeps the 14000 it had without a threat, so the cut made for the silo and the
  // dwelling does not reach it.
  EXPECT_EQ(AIBuildingValue(town, BUILDING_TOWN_HALL_LEVEL_3), 14000);
}

TEST_F(AIKingdom, ChoosingStopsWhenNothingCanBeBuiltAndBuysTheBestScore) {
  type_AI_player& record = gAIPlayers[0];
  AICreatureFlags flags = {};
  EXPECT_FALSE(ChooseTownBuilding(record, flags)) << "no town";
  type_town& town = Town(AddTown(5, 5, 0, 0, 0));
  // Nothing is allowed beyond what stands, so the town offers no candidate at all.
  town.allowed = town.usable = town.built = BuildingBit(BUILDING_TOWN_HALL_LEVEL_1);
  EXPECT_FALSE(ChooseTownBuilding(record, flags)) << "nothing left to build";
  AIKingdomTurn(record);  // the step asks once and goes on

  type_town& ready = ReadyTown(0, BUILDING_TOWN_HALL_LEVEL_2, 12);
  // Allows one candidate beyond what stands, so the purchase below can only be this hall.
  ready.allowed = ready.usable | BuildingBit(BUILDING_TOWN_HALL_LEVEL_2);
  SetCost(BUILDING_TOWN_HALL_LEVEL_2, {0, 0, 0, 0, 0, 0, 2500});
  game->players[0].resources[6] = 3000;
  AIComputeResourceWeights(record);
  EXPECT_TRUE(ChooseTownBuilding(record, flags));
  EXPECT_TRUE(ready.Usable(BUILDING_TOWN_HALL_LEVEL_2));
  EXPECT_EQ(game->players[0].resources[6], 500);
  // The hall is paid for and 500 gold remains, but the town's wait blocks a second purchase until
  // buildWait is cleared below.
  EXPECT_FALSE(ChooseTownBuilding(record, flags)) << "one building a day";

  // The reserve for recruits is not spent on buildings other than halls and the silo.
  ready.buildWait = 0;
  ready.allowed |= BuildingBit(BUILDING_DWELLING_1);
  // The dwelling's requirements are marked as standing, so the outcome depends on gold and the
  // reserve alone.
  ready.usable |= TownRequiredBuildings(ready, BUILDING_DWELLING_1);
  MakePlainCreatures({0}, 5, 121);
  gCreatureTable[0].growth = 10;
  SetCost(BUILDING_DWELLING_1, {0, 0, 0, 0, 0, 0, 400});
  // The dwelling would leave 500 - 400 = 100 gold, which is less than the 200 held back. With a
  // reserve of 100 the same purchase passes, so spending right down to the reserve is permitted.
  record.recruitmentReserve[6] = 200;
  EXPECT_FALSE(ChooseTownBuilding(record, flags));
  record.recruitmentReserve[6] = 100;
  EXPECT_TRUE(ChooseTownBuilding(record, flags));
  EXPECT_EQ(game->players[0].resources[6], 100);
}

TEST_F(AIKingdom, AMarketplaceBoughtForATradeEndsTheTownsDay) {
  type_town& town = ReadyTown(0, BUILDING_TOWN_HALL_LEVEL_2);
  // Both the hall and building 14 must have their requirements met, or a refusal could come from a
  // missing building instead of the missing ore.
  town.usable |= TownRequiredBuildings(town, 14);
  town.usable &= ~BuildingBit(14);
  town.built = town.usable;
  town.allowed = town.usable | BuildingBit(BUILDING_TOWN_HALL_LEVEL_2) | BuildingBit(14);
  // The owner has no ore, so the 5 ore of the hall can only come from a trade, and trading needs
  // the marketplace first.
  SetCost(BUILDING_TOWN_HALL_LEVEL_2, {0, 0, 5, 0, 0, 0, 2500});
  SetCost(14, {5, 0, 0, 0, 0, 0, 500});
  type_player& owner = game->players[0];
  owner.resources[0] = 100;
  owner.resources[6] = 100000;
  owner.income[0] = 10;
  type_AI_player& record = gAIPlayers[0];
  AIComputeResourceWeights(record);
  AICreatureFlags flags = {};
  // False does not mean that nothing happened: the marketplace was bought and the trade made, but
  // the wanted hall was not built. A caller that loops on the result stops here.
  EXPECT_FALSE(ChooseTownBuilding(record, flags));
  EXPECT_TRUE(town.Usable(14)) << "the marketplace was bought to trade for the ore";
  EXPECT_FALSE(town.Usable(BUILDING_TOWN_HALL_LEVEL_2)) << "and the town has built today";
  EXPECT_EQ(owner.resources[2], 5) << "the trade brought the ore";
  // At one market an ore costs 250 / (250 x 0.1) = 10 wood, so 5 ore take 50 wood on top of the 5
  // for the marketplace. Wood comes before gold in resource order and has enough to spare, so gold
  // pays for the marketplace alone.
  EXPECT_EQ(owner.resources[0], 100 - 5 - 50) << "ten wood an ore at one market, the first surplus first";
  EXPECT_EQ(owner.resources[6], 100000 - 500);
}

TEST_F(AIKingdom, TradesTurnSurplusIntoWhatIsShortAtTheMarketRate) {
  type_town& town = Town(AddTown(5, 5, 0, 0, 0));
  town.usable = town.built = town.allowed = BuildingBit(14);
  type_player& owner = game->players[0];
  owner.resources[6] = 20000;
  type_AI_player& record = gAIPlayers[0];
  // The weights are computed again after each change of stock in this test, before a plan is asked
  // for.
  AIComputeResourceWeights(record);
  int32_t cost[7] = {0, 0, 3, 0, 0, 0, 0};
  int32_t balance[7];
  std::vector<int32_t> counts;
  // The plan fills both outputs: a negative balance is what the cost still lacks, a positive one
  // what can be sold. No stock changes yet.
  ASSERT_TRUE(record.PlanMarketTrades(cost, 1, balance, counts));
  EXPECT_EQ(balance[2], -3);
  EXPECT_GT(balance[6], 0);
  EXPECT_EQ(counts, (std::vector<int32_t>{1}));
  ASSERT_TRUE(record.CanCoverByMarket(balance, cost, counts));
  // The order is plan, check that the market can cover it, then trade. The trade works from the
  // balance that went through the two earlier calls.
  record.MakeMarketTrades(balance);
  // One market: an ore costs 250 / 0.1 = 2500 gold.
  EXPECT_EQ(owner.resources[2], 3);
  EXPECT_EQ(owner.resources[6], 20000 - 3 * 2500);

  // Nothing spare: no plan.
  owner.resources[6] = 0;
  AIComputeResourceWeights(record);
  // The owner still holds the 3 ore that the cost asks for, so false here says that there is no
  // trade to plan, not that the cost is out of reach.
  EXPECT_FALSE(record.PlanMarketTrades(cost, 1, balance, counts));
}

TEST_F(AIKingdom, SharingGivesOnlyWhatIsWorthGiving) {
  game->header.team[1] = 0;
  type_AI_player& record = gAIPlayers[0];
  type_player& giver = game->players[0];
  type_player& ally = game->players[1];
  // Both flags together make the ally a person at this machine, who is told by a dialog box. The
  // later network test clears the second one.
  ally.humanSeat = ally.humanControlled = 1;

  giver.resources[6] = 10500;
  AIComputeResourceWeights(record);
  ShareResourcesWithAllies(record, 1);
  EXPECT_EQ(giver.resources[6], 10500) << "500 gold is under the 1000 worth giving";
  EXPECT_TRUE(gRecorder.Named("showNormalDialog").empty());

  // Without gold the wood is the one stock left to give.
  giver.resources[6] = 0;
  ally.resources[0] = 100;
  struct Case {
    int32_t wood;
    int32_t given;
  } cases[] = {{1098, 0}, {1100, 500}};
  // Half the gap between the two stocks is (1098 - 100) / 2 = 499 in the first case and 500 in the
  // second, and the gift starts at 500. Stocks and recorded calls are reset in each pass, so one
  // case does not feed the next.
  for (const Case& c : cases) {
    giver.resources[0] = c.wood;
    ally.resources[0] = 100;
    gRecorder.calls.clear();
    AIComputeResourceWeights(record);
    ShareResourcesWithAllies(record, 1);
    EXPECT_EQ(ally.resources[0], 100 + c.given) << c.wood << " wood";
    EXPECT_EQ(giver.resources[0], c.wood - c.given);
    const auto boxes = gRecorder.Named("showNormalDialog");
    if (c.given) {
      ASSERT_GE(boxes.size(), 1u) << "a person at this machine hears of the gift in one box";
      EXPECT_EQ(boxes[0].args, (std::vector<int64_t>{1, 0, c.given}));
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
}

TEST_F(AIKingdom, AComputerAllyTakesOnlyWhatItNeeds) {
  game->header.team[1] = 0;
  type_AI_player& record = gAIPlayers[0];
  game->players[0].resources[0] = 2000;
  AIComputeResourceWeights(record);
  ShareResourcesWithAllies(record, 1);
  // A person was given half the gap without needing it, but a computer ally with no need gets
  // nothing, however rich the giver is.
  EXPECT_EQ(game->players[1].resources[0], 0) << "an ally that needs nothing gets nothing";
  type_town& town = ReadyTown(1, BUILDING_TOWN_HALL_LEVEL_2);
  SetCost(BUILDING_TOWN_HALL_LEVEL_2, {30, 0, 0, 0, 0, 0, 0});
  (void)town;
  // Nothing is recomputed between adding the town and this call, so sharing works out the ally's
  // current need by itself.
  ShareResourcesWithAllies(record, 1);
  EXPECT_EQ(game->players[1].resources[0], 30) << "the ally's need less its stock two days ahead";
  EXPECT_EQ(game->players[0].resources[0], 1970);
}

TEST_F(AIKingdom, AHumanAllyOnAnotherMachineHearsOfEachGiftByMessage) {
  game->header.team[1] = 0;
  type_player& ally = game->players[1];
  ally.humanSeat = 1;
  // A human seat that is not controlled here belongs to another machine, reached through peerId.
  ally.humanControlled = 0;
  ally.peerId = 7;
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  // Wood and gold both lie far above what is kept, so two separate gifts are due and each must
  // produce its own message.
  game->players[0].resources[0] = 2000;
  game->players[0].resources[6] = 40000;
  AIComputeResourceWeights(gAIPlayers[0]);
  ShareResourcesWithAllies(gAIPlayers[0], 1);
  std::vector<int32_t> ids;
  for (const RecordedCall& call : gRecorder.Named("sendMsg")) {
    NetMsgHeader header;
    ASSERT_TRUE(ReadNetMsgHeader(call.bytes, header));
    ids.push_back(header.id);
    EXPECT_EQ(header.totalLength, 32u);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{1074, 1074})) << "one message for the wood, one for the gold";
  EXPECT_TRUE(gRecorder.Named("showNormalDialog").empty());
  // The network flag is a global, switched off so that later tests run as a local game.
  gNetworkGame = 0;
}

TEST_F(AIKingdom, TheGiftMessageNamesNoSender) {
  std::vector<uint8_t> message;
  InitResourceGiftMessage(message, 3, 2, 40);
  NetMsgHeader header;
  ASSERT_TRUE(ReadNetMsgHeader(message, header));
  EXPECT_EQ(header.fromPlayer, -1);
  EXPECT_EQ(header.senderId, 0);
  EXPECT_EQ(header.id, 1074);
  // The size is asserted before the bytes are indexed. The three arguments follow in order at
  // offsets 20, 24 and 28, and the small values fit in the single byte read from each field.
  ASSERT_EQ(message.size(), 32u);
  EXPECT_EQ(message[20], 3);
  EXPECT_EQ(message[24], 2);
  EXPECT_EQ(message[28], 40);
}

TEST_F(AIKingdom, AffordableCountsAndUnaffordableCreatures) {
  MakePlainCreatures({0, 2}, 5, 121);
  gCreatureTable[0].cost[6] = 100;
  gCreatureTable[2].cost[6] = 100;
  gCreatureTable[2].cost[3] = 2;
  const int32_t resources[7] = {0, 0, 0, 5, 0, 0, 1000};
  EXPECT_EQ(AIMaxAffordableCount(resources, 0, 50), 10);
  EXPECT_EQ(AIMaxAffordableCount(resources, 0, 4), 4);
  // Each resource sets its own limit and the smallest wins: 1000 / 100 = 10 by gold, but 5 / 2 = 2
  // by resource 3, rounded down.
  EXPECT_EQ(AIMaxAffordableCount(resources, 2, 50), 2) << "the rare resource runs out first";
  EXPECT_EQ(AIMaxAffordableCount(resources, 2, 0), 0);

  game->setup.difficulty = 2;
  // Marking looks at income, not at stock. Gold comes in daily, resource 3 does not, so creature
  // 2, which costs 2 of it, is marked.
  game->players[0].income[6] = 1000;
  // The array starts without values, so the zero expected for creature 0 has to be written by the
  // call.
  AICreatureFlags flags;
  AIMarkUnaffordableCreatures(0, flags);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[2], 1) << "no income of the rare resource";
}

TEST_F(AIKingdom, TheWarningOfANegativeStockIsShown) {
  game->players[0].resources[3] = -4;
  // The whole kingdom step runs for a player without towns, and the warning must be its single
  // box. Only the text up to the amount is compared.
  AIKingdomTurn(gAIPlayers[0]);
  const auto boxes = gRecorder.Named("showNormalDialog");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Warning!  AI player has -4 "), std::string::npos) << boxes[0].text;
}

}  // namespace
