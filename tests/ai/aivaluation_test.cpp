// What a computer hero makes of the objects on the map: the value of each kind of object at the
// kingdom's prices, the route cost that movement objects change, fights summed with their reward or
// ruling the object out, and towns to take or to keep. The program's search asks through the hook.
#include "ai/aivaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/searcharray.h"
#include "adventure/visitrecords.h"
#include "ai/aiartifactvalue.h"
#include "ai/aisearch.h"
#include "ai/aisimbattle.h"
#include "ai/aiturn.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/town.h"
#include "game/warmachine.h"
#include "shell/preferences.h"
#include "support/game_fixture.h"
#include "support/plain_creatures.h"

void InstallProgramHooks();

namespace {

constexpr int kSize = 24;
// One marketplace's weights: wood and ore 25, the rare resources 50, gold 0.1.
constexpr double kWeights[7] = {25, 50, 25, 50, 50, 50, 0.1};

// Fixture with fixed prices, so that the tests can name exact values. It places every map object
// on level 0, and the hooks are cleared both before and after a test because some tests install
// the program's own and these would otherwise reach the next one.
class ObjectValue : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(kSize, false);
    SetMapSize(kSize);
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      // Gives every player a team of their own, so nobody is allied until a test changes a team.
      game->header.team[p] = static_cast<int8_t>(p);
      std::copy(std::begin(kWeights), std::end(kWeights), game->players[p].aiResourceWeights);
    }
    MakePlainCreatures({0, 1, 2}, 5, 2);
    BuildArtifactEffectTable();
    gAITurnHooks = AITurnHooks{};
    gAISearchHooks = AISearchHooks{};
    gAIValuationHooks = AIValuationHooks{};
    SetCurrentPlayer(0);
  }
  void TearDown() override {
    // Releases the table that SetUp built, before the base fixture takes the game down.
    FreeArtifactEffectTable();
    gAITurnHooks = AITurnHooks{};
    gAISearchHooks = AISearchHooks{};
    gAIValuationHooks = AIValuationHooks{};
    GameTest::TearDown();
  }
  // A hero of player 0 with ten plain creatures (fight value 1000) and skills 1 each.
  type_hero& Hero(int id = 1, int player = 0, int x = 5, int y = 5) {
    type_hero& hero = PlaceHero(id, player, x, y, 0);
    for (int8_t& s : hero.primarySkill) s = 1;
    hero.army.Clear();
    hero.army.Add(0, 10, 0);
    // The movement tests rest on this 1500: a cost of 1300 leaves exactly 200 points, a cost of
    // 1501 is out of the day's reach.
    hero.movementOfDay = hero.movementLeft = 1500;
    hero.destinationX = hero.destinationY = -1;
    return hero;
  }
  // Writes the object straight into the cell and returns the packed position that the valuation
  // takes. What data and subtype mean depends on the kind: an amount, an owner, or an index into
  // one of the game's lists.
  uint32_t Object(int x, int y, int kind, int32_t data, int subtype = -1) {
    type_map_cell* cell = game->map.GetCell(x, y, 0);
    cell->objectKind = kind;
    cell->objectData = data;
    cell->subtype = static_cast<int16_t>(subtype);
    // Without this flag the cell is not the object's entry and its value is 0, as the end of the
    // resources test shows.
    cell->flags |= CELL_ENTRY;
    return PackPosition(x, y, 0);
  }
  // The valuation may change the route cost it is given. Here it changes only this function's own
  // copy, so tests that check the cost call the valuation directly.
  int32_t Value(const type_hero& hero, uint32_t position, int32_t routeCost = 0) {
    return AIComputeMapObjectValue(hero, routeCost, position);
  }
  // Appends the mine's record and lets the cell point to it by index, so the order of calls
  // decides the index. A guard of -1 means an unguarded mine, and the guard count is kept in 8
  // bits, so it must not exceed 255.
  int AddMine(int x, int y, int resource, int owner, int guard = -1, int guards = 0) {
    type_mine mine;
    mine.kind = static_cast<int8_t>(resource);
    mine.owner = static_cast<int8_t>(owner);
    mine.guardCreature = guard;
    mine.guardCount = static_cast<uint8_t>(guards);
    mine.x = static_cast<uint8_t>(x), mine.y = static_cast<uint8_t>(y);
    game->mines.push_back(mine);
    const int index = static_cast<int>(game->mines.size()) - 1;
    Object(x, y, 53, index);
    return index;
  }
  // Fills the backpack only and leaves the worn places as they are. The count has to be set along
  // with the places, as writing the places does not change it.
  static void FillBackpack(type_hero& hero) {
    for (type_artifact_slot& place : hero.backpack) place = {7, -1};
    hero.backpackCount = HERO_BACKPACK_SIZE;
  }
};

TEST_F(ObjectValue, MovementObjectsGiveBackTheRouteOrCountTheirMorale) {
  type_hero& hero = Hero();
  const uint32_t at = Object(6, 5, 31, 0);
  int32_t cost = 150;
  EXPECT_EQ(AIComputeMapObjectValue(hero, cost, at), 10000);
  EXPECT_EQ(cost, 0) << "the refund covers the whole way: used at once";
  // The refund is 200 points: 250 falls to 50, while the 150 above stops at 0 instead of going
  // negative. With a way still left to pay, the object counts for its morale instead of the 10000.
  cost = 250;
  const int32_t morale = AIMoraleValue(hero, 1);
  EXPECT_GT(morale, 0);
  EXPECT_EQ(AIComputeMapObjectValue(hero, cost, at), morale);
  EXPECT_EQ(cost, 50);
  // With this flag set the object gives neither value nor refund, so the cost stays at 150.
  hero.flags |= HERO_BIT_MORALE_AND_MOVEMENT;
  cost = 150;
  EXPECT_EQ(AIComputeMapObjectValue(hero, cost, at), 0) << "taken once until the next battle";
  EXPECT_EQ(cost, 150);

  const uint32_t luck = Object(7, 5, 14, 0);
  struct Case {
    int32_t cost;
    bool valued;
    int32_t costAfter;
  };
  // Movement left 1500: a visit that ends the day is worth it only with at most 200 points to spare.
  for (const Case& c : {Case{1000, false, 1000}, Case{1299, false, 1299}, Case{1300, true, 1500},
                        Case{1500, true, 1500}, Case{1501, false, 1501}}) {
    // A worthwhile visit raises the cost to the whole 1500, since it ends the day. At 1299 there
    // would be 201 points to spare, one too many, and the cost stays as it was.
    cost = c.cost;
    EXPECT_EQ(AIComputeMapObjectValue(hero, cost, luck), c.valued ? AILuckValue(hero, 2) : 0) << c.cost;
    EXPECT_EQ(cost, c.costAfter) << c.cost;
  }
  // Guards the loop above: if the luck were worth 0, valued and unvalued cases would look the
  // same.
  EXPECT_GT(AILuckValue(hero, 2), 0);
}

TEST_F(ObjectValue, ResourcesAndFixedObjectsAtTheKingdomsPrices) {
  type_hero& hero = Hero();
  // The amount sits above the low four bits, which hold the resource. Five wood at 25 make 125,
  // and the other 50 equal 500 gold at 0.1.
  EXPECT_EQ(Value(hero, Object(6, 5, 12, (5 << 4) | 0)), 175) << "5 wood with their gold";
  EXPECT_EQ(Value(hero, Object(7, 5, 29, 0)), 142);
  EXPECT_EQ(Value(hero, Object(8, 5, 109, 0)), 100) << "an unvisited gold producer";
  game->map.GetCell(8, 5, 0)->objectData = 3 | (1 << 5);  // visited by player 0, 3 units waiting
  // Three waiting units give 150, or 50 a unit, which is 500 gold at 0.1.
  EXPECT_EQ(Value(hero, PackPosition(8, 5, 0)), 150);
  // Subtype 6 is gold, counted in hundreds: 300 * 100 * 0.1 = 3000.
  EXPECT_EQ(Value(hero, Object(9, 5, 79, 300, 6)), 3000) << "a pile of 300 hundreds of gold";

  const uint32_t key = Object(10, 5, 10, 0, 2);
  EXPECT_EQ(Value(hero, key), 5000);
  // The mark's index is the subtype of the object's cell, here 2.
  game->keyMarks[2] = 1;
  EXPECT_EQ(Value(hero, key), 0) << "the key is held";

  // The alliance lasts to the end of this test, so the later checks with owner 1 expect 0 for the
  // structure and the mine as well.
  game->header.team[1] = 0;  // player 1 is an ally, player 2 not
  // The shipyard's data is its owner. Only the one of player 2, who is no ally, has a value; an
  // ally's and the hero's own give 0.
  const uint32_t shipyard = Object(11, 5, 87, 2);
  EXPECT_EQ(Value(hero, shipyard), 1000);
  game->map.GetCell(11, 5, 0)->objectData = 1;
  EXPECT_EQ(Value(hero, shipyard), 0);
  game->map.GetCell(11, 5, 0)->objectData = 0;
  EXPECT_EQ(Value(hero, shipyard), 0);

  // This object's owner is kept in the list of mines, and its cell points there by index. The
  // record takes index 0, so the mines added below start at 1.
  game->mines.push_back(type_mine{});
  game->mines.back().owner = 2;
  const uint32_t structure = Object(12, 5, 42, 0);
  EXPECT_EQ(Value(hero, structure), 1000);
  game->mines.back().owner = 1;
  EXPECT_EQ(Value(hero, structure), 0);

  AddMine(13, 5, 6, -1);
  EXPECT_EQ(Value(hero, PackPosition(13, 5, 0)), 200) << "an unowned gold mine";
  AddMine(14, 5, 6, 1);
  EXPECT_EQ(Value(hero, PackPosition(14, 5, 0)), 0) << "a mine of the team";
  // A wood mine is worth 100 by itself. The enemy's loss is added through gAIComputerHeroFactor,
  // which is read here so that the expectation follows its setting.
  AddMine(15, 5, 0, 2);
  EXPECT_EQ(Value(hero, PackPosition(15, 5, 0)), static_cast<int32_t>(100 * (1 + gAIComputerHeroFactor)))
      << "a mine taken from an enemy counts what it costs the enemy too";

  // Sets the kind by hand instead of calling Object, which would set the entry flag. The same kind
  // was worth 142 at its entry cell above.
  game->map.GetCell(16, 5, 0)->objectKind = 29;
  EXPECT_EQ(Value(hero, PackPosition(16, 5, 0)), 0) << "not the object's entry cell";
}

TEST_F(ObjectValue, AFullBackpackLeavesOnlyTheGoldOfAChest) {
  type_hero& hero = Hero();
  // The average worth of an artifact to the kingdom. The gift below counts for exactly this much.
  game->players[0].aiFloat = 1000;
  const uint32_t artifact = Object(6, 5, 5, 0, 7);
  const uint32_t scroll = Object(7, 5, 93, 3);
  const uint32_t gift = Object(8, 5, 86, 0);
  const uint32_t chest = Object(9, 5, 82, 0);
  // Only a lower bound, because these two are valued by what the particular artifact or spell does
  // for the hero and not at the fixed 1000.
  EXPECT_GE(Value(hero, artifact), 10);
  EXPECT_GE(Value(hero, scroll), 10);
  EXPECT_EQ(Value(hero, gift), 1000);
  EXPECT_EQ(Value(hero, chest), 220);
  FillBackpack(hero);
  EXPECT_EQ(Value(hero, artifact), 0);
  EXPECT_EQ(Value(hero, scroll), 0);
  EXPECT_EQ(Value(hero, gift), 0);
  // The chest loses 100 of its 220, the part that stood for a possible artifact, a tenth of the
  // 1000 set above.
  EXPECT_EQ(Value(hero, chest), 120);
}

TEST_F(ObjectValue, AFightIsSummedWithItsRewardOrRulesTheObjectOut) {
  type_hero& hero = Hero();
  // A second stack of the same kind makes 210 creatures against two guards, so the fight is surely
  // not a lost one.
  hero.army.Add(0, 200, 1);
  AddMine(6, 5, 6, -1, 1, 2);
  type_army guards;
  // The same two creatures that guard the mine, so that this direct estimate and the one inside
  // the valuation describe the same fight.
  guards.FillEvenly(1, 2);
  const int32_t estimate = EstimateBattleOutcome(hero, nullptr, guards, nullptr, game->map.GetCell(6, 5, 0));
  ASSERT_GT(estimate, AI_BATTLE_LOST);
  // 200 is what an unowned gold mine is worth at these prices without guards.
  EXPECT_EQ(Value(hero, PackPosition(6, 5, 0)), estimate + 200);

  type_hero& weak = Hero(2, 0, 10, 10);
  weak.army.Clear();
  weak.army.Add(0, 1, 0);
  // One creature against 250, close to the most that the guard count can hold.
  AddMine(11, 10, 6, -1, 1, 250);
  const int32_t lost = Value(weak, PackPosition(11, 10, 0));
  EXPECT_LE(lost, AI_VALUE_CLOSED);
  guards.FillEvenly(1, 250);
  EXPECT_EQ(lost, EstimateBattleOutcome(weak, nullptr, guards, nullptr, game->map.GetCell(11, 10, 0)))
      << "a lost fight comes back as it is, its reward not added";
  // Creatures standing on the map keep their number in the cell's data and their kind in its
  // subtype, and a hopeless fight rules them out in the same way.
  EXPECT_LE(Value(weak, Object(12, 10, 54, 250, 1)), AI_VALUE_CLOSED);
}

TEST_F(ObjectValue, TownsToTakeAndTownsToKeep) {
  type_hero& hero = Hero();
  hero.army.Clear();
  // One creature against a garrison of 500: the fight is lost, so the values below differ only by
  // how badly the kingdom needs the town.
  hero.army.Add(0, 1, 0);
  const int enemy = AddTown(8, 8, 0, 0, 2);
  game->towns[static_cast<size_t>(enemy)].garrison.Add(1, 500, 0);
  int32_t cost = 0;
  const int32_t withoutTowns = AIComputeMapObjectValue(hero, cost, PackPosition(8, 8, 0));
  // The victory bonus is added on top of the lost fight, which lifts the result above the limit
  // that closes an object.
  EXPECT_GE(withoutTowns, -2500000 + AI_VALUE_VICTORY) << "a kingdom without towns must take one";
  EXPECT_GT(withoutTowns, AI_VALUE_CLOSED);
  const int own = AddTown(15, 15, 0, 0, 0);
  EXPECT_LE(AIComputeMapObjectValue(hero, cost, PackPosition(8, 8, 0)), AI_VALUE_CLOSED)
      << "with a town of its own the lost fight keeps the hero away";

  // An own town under threat that the victory names, and a hero that should guard it: capped.
  gAITurnHooks.townThreatCount = [](const type_town&) { return 1; };
  game->setup.difficulty = 1;
  // Victory kind 6 with these coordinates names the town at 15,15 on level 0. Setting the kind to
  // 255 further down takes that away.
  game->victory.kind = 6;
  game->victory.townX = 15, game->victory.townY = 15, game->victory.townLevel = 0;
  // A second hero of the same player, with a larger army and a high first skill. Guarding falls to
  // the weaker hero, and the strongest stays free.
  type_hero& strongest = Hero(3, 0, 2, 2);
  strongest.primarySkill[0] = 50;
  (void)own;
  EXPECT_TRUE(AIShouldGuardTown(hero, game->towns[static_cast<size_t>(own)]));
  EXPECT_FALSE(AIShouldGuardTown(strongest, game->towns[static_cast<size_t>(own)]));
  // The town is both named by the victory and under threat, yet the result is the plain bonus and
  // no more.
  EXPECT_EQ(AIComputeMapObjectValue(hero, cost, PackPosition(15, 15, 0)), AI_VALUE_VICTORY);
  game->victory.kind = 255;
  EXPECT_EQ(AIComputeMapObjectValue(hero, cost, PackPosition(15, 15, 0)), AI_VALUE_VICTORY / 2)
      << "threatened: a share of the victory bonus by the number of towns";
}

TEST_F(ObjectValue, ARewardBoxSumsWhatItGives) {
  type_hero& hero = Hero();
  hero.aiWeight = 2;  // per experience point
  game->players[0].aiFloat = 1000;
  type_map_event event;
  event.experience = 100;
  event.resources[0] = 5;
  // The artifact counts at the kingdom's average of 1000, set above.
  event.artifacts = {7};
  event.creatureKinds[0] = 1;
  event.creatureCounts[0] = 3;
  game->map.events.push_back(event);
  const uint32_t box = Object(6, 5, 6, 0);
  // In order: 100 experience at 2 a point, 5 wood at 25, the artifact, and 3 creatures at 100
  // each, since ten of them have a fight value of 1000.
  EXPECT_EQ(Value(hero, box), 200 + 125 + 1000 + 300);
  // Fills the remaining slots with a kind other than the one offered. Slot 0 holds kind 0, so the
  // three creatures of kind 1 find neither a free slot nor a stack to join.
  for (int slot = 1; slot < ARMY_SLOTS; ++slot) hero.army.Add(2, 1, slot);
  EXPECT_EQ(Value(hero, box), 200 + 125 + 1000) << "no room for the creatures";
  // The list has one record, so index 1 points past its end and must give 0 instead of being read.
  game->map.GetCell(6, 5, 0)->objectData = 1;
  EXPECT_EQ(Value(hero, box), 0) << "no such record";
}

TEST_F(ObjectValue, PaymentsCountOnlyWhatTheKingdomCanPay) {
  type_hero& hero = Hero();
  game->players[0].resources[6] = 1999;
  game->players[0].resources[3] = 5;
  // One gold short makes the whole offer worthless. Exactly 2000 is enough, and the payment then
  // costs 2000 * 0.1 = 200 of the value.
  EXPECT_EQ(AIValueAfterPayment(hero, 1000, 2000, 0, 0), 0);
  game->players[0].resources[6] = 2000;
  EXPECT_EQ(AIValueAfterPayment(hero, 1000, 2000, 0, 0), 800);
  // The last two arguments are an amount and its resource: 1000 - 200 - 5 * 50 = 550. Asking for
  // six units fails, as the kingdom has five.
  EXPECT_EQ(AIValueAfterPayment(hero, 1000, 2000, 5, 3), 550);
  EXPECT_EQ(AIValueAfterPayment(hero, 1000, 2000, 6, 3), 0);
}

TEST_F(ObjectValue, AnArtifactIsPricedInTheResourceCheapestToTheKingdom) {
  gArtifactTable[7].cost = 1000;
  int resource = -1;
  // The second argument is the number of marketplaces, and the chosen resource comes back through
  // the third. The 2500 gold weigh 250 at 0.1.
  EXPECT_EQ(AIArtifactPrice(7, 5, resource), 2500) << "1000 / 0.4 in gold";
  EXPECT_EQ(resource, 6);
  game->players[0].resources[0] = 20;
  game->players[0].aiResourceWeights[0] = 12.5;  // 20 wood at 250, as the gold
  // 2 * 2500 / 250 = 20 wood, weighing 20 * 12.5 = 250, the same as the gold. At wood's usual
  // weight of 25 it would be 500 and gold would win.
  EXPECT_EQ(AIArtifactPrice(7, 5, resource), 20) << "twice the gold price over wood's base value 250";
  EXPECT_EQ(resource, 0) << "a later resource wins an equal price";
  game->players[0].resources[0] = 19;
  EXPECT_EQ(AIArtifactPrice(7, 5, resource), 2500) << "the wood it has not";
  EXPECT_EQ(resource, 6);
}

TEST_F(ObjectValue, AWarMachineNearbyIsWorthItsValueFartherItsValueLessThePrice) {
  type_hero& hero = Hero();
  game->setup.difficulty = 1;
  const int creature = WarMachineCreatureOfArtifact(4);
  ASSERT_TRUE(IsCreatureKind(creature));
  // Clears the other resources so that the price is gold alone: 2500 at 0.1 weighs 250.
  for (int16_t& c : gCreatureTable[creature].cost) c = 0;
  gCreatureTable[creature].cost[6] = 2500;
  game->players[0].resources[6] = 2500;
  const int32_t full = AIArtifactValueForHero(hero, false, 4, -1);
  // The value has to exceed the weighted price, or the subtraction below would not give a positive
  // result to check.
  ASSERT_GT(full, 250);
  EXPECT_EQ(AIWarMachineValue(hero, 4, 500), full);
  // Only the distance changes here: one point beyond 500 and the weighted price comes off.
  EXPECT_EQ(AIWarMachineValue(hero, 4, 501), full - 250);
  game->players[0].resources[6] = 2499;
  EXPECT_EQ(AIWarMachineValue(hero, 4, 0), 0) << "the kingdom cannot pay";
  game->players[0].resources[6] = 2500;
  game->setup.difficulty = 0;
  EXPECT_EQ(AIWarMachineValue(hero, 4, 0), 0) << "the easiest computer buys none";
}

TEST_F(ObjectValue, ResourcesAreTruncatedAsTheyAreAdded) {
  game->players[0].aiResourceWeights[0] = 0.5;
  game->players[0].aiResourceWeights[6] = 0.5;
  const int32_t amounts[7] = {1, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(AIValueOfResources(0, amounts), 0) << "0.5 truncated, then 0.5 truncated";
  const int32_t more[7] = {3, 0, 0, 0, 0, 0, 3};
  // 3 * 0.5 = 1.5 becomes 1, then 1 + 1.5 = 2.5 becomes 2. Summing first and truncating once would
  // give 3, and 1 in the case above.
  EXPECT_EQ(AIValueOfResources(0, more), 2);
}

TEST_F(ObjectValue, TheProgramsSearchValuesObjectsThroughTheHook) {
  // SetUp cleared the hooks, so they must be installed inside the test. The object and cost below
  // repeat the first test, now asked through the hook.
  InstallProgramHooks();
  ASSERT_NE(gAISearchHooks.mapObjectValue, nullptr);
  type_hero& hero = Hero();
  const uint32_t at = Object(6, 5, 31, 0);
  int32_t cost = 150;
  EXPECT_EQ(AIMapObjectValue(hero, cost, at), 10000);
  EXPECT_EQ(cost, 0);
  ASSERT_NE(gAITurnHooks.artifactValueForPlayer, nullptr);
  EXPECT_EQ(gAITurnHooks.artifactValueForPlayer(7, -1, 0), AIArtifactValueForPlayer(7, -1, 0));
  AIStartTurn(0);
  EXPECT_GT(game->players[0].aiFloat, 0.0f) << "the average artifact value of the turn's start";
}

// A computer kingdom's turn in the program, every cell seen by every player: what its heroes did, one
// line each, as the turn tells it.
class ComputerKingdomTurn : public ObjectValue {
 protected:
  // Runs one whole turn of the computer player and returns the report as text, one line per entry.
  // It swaps the global search and map manager for local ones, so both have to be put back before
  // the function returns.
  std::string PlayTurn(int player) {
    InstallProgramHooks();
    // Comes after the installing, so that this answer has the last word: no town is threatened and
    // no hero stays behind to guard.
    gAITurnHooks.townThreatCount = [](const type_town&) { return 0; };
    // Static, so that the lambda can reach it without a capture and still convert to a plain
    // function pointer. It outlives the call and is therefore cleared for each turn.
    static std::vector<std::string> report;
    report.clear();
    gAITurnReport = [](const char* line) { report.push_back(line); };
    const int32_t keptHide = gPrefs.hideOtherMoves;
    gPrefs.hideOtherMoves = 1;
    searchArray search;
    searchArray* keptSearch = gpSearchArray;
    advManager* keptManager = gpAdvManager;
    advManager manager;
    manager.map = &game->map;
    gpSearchArray = &search;
    gpAdvManager = &manager;
    gVisibilityMap.assign(game->map.cells.size(), 0xFF);
    game->players[player].selectedHero = -1;
    SetCurrentPlayer(player);
    gAdvManagerServices.aiPlayerTurn();
    // Stops the reporting and restores the pointers; search and manager cease to exist at the end
    // of this function.
    gAITurnReport = nullptr;
    gpSearchArray = keptSearch;
    gpAdvManager = keptManager;
    gPrefs.hideOtherMoves = keptHide;
    std::string all;
    for (const std::string& line : report) all += line + "\n";
    return all;
  }
};

// Its hero goes for the chest its search values and opens it.
TEST_F(ComputerKingdomTurn, AHeroGoesForAValuedObject) {
  game->setup.difficulty = 1;
  // Gives player 1 a town, because a kingdom without one values towns differently.
  AddTown(20, 20, 0, 0, 1);
  type_hero& hero = Hero(1, 1, 5, 5);
  Object(8, 5, 82, 10);  // a chest of 1000 gold
  const std::string all = PlayTurn(1);
  // The report names the kind of object visited and then its position.
  EXPECT_NE(all.find("visit 82 8,5,0"), std::string::npos) << all;
  EXPECT_NE(hero.x, 5) << "the hero walked";
}

// A weaker enemy hero is a destination wherever it stands: on open ground, and on the entry cell of an
// object worth nothing to the computer (its own mine), which must not hide the hero standing there.
TEST_F(ComputerKingdomTurn, AHeroGoesForAWeakerEnemyHeroWhereverItStands) {
  game->setup.difficulty = 1;
  AddTown(20, 20, 0, 0, 1);
  for (const bool onMine : {false, true}) {
    // The mine goes down before the enemy hero is placed, since Object overwrites the cell's kind
    // and data.
    if (onMine) AddMine(8, 5, 6, 1);
    type_hero& hero = Hero(1, 1, 5, 5);
    hero.army.Add(0, 200, 1);
    type_hero& enemy = Hero(2, 0, 8, 5);
    enemy.army.Clear();
    enemy.army.Add(0, 1, 0);
    const std::string all = PlayTurn(1);
    // Searching backwards from position 0 tests the beginning of the text, so the enemy must be
    // the very first target of the turn. The closing space keeps a longer number from matching.
    EXPECT_EQ(all.rfind("pass hero=1 target=8,5,0 ", 0), 0u)
        << (onMine ? "on a mine: " : "on open ground: ") << all;
    EXPECT_EQ(enemy.owner, -1) << "the enemy was beaten: " << all;
    // Both heroes leave the map so that the second round can place the same ids again.
    enemy.RemoveFromGame(true);
    hero.RemoveFromGame(true);
  }
}

}  // namespace
