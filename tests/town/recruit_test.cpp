// Recruitment's rules without a screen: the maximum a player can buy, typed amounts, the war machines'
// artifacts, the second resource a kind costs, and purchases (what they take and give, and what they
// refuse) made by the recruitment manager with no window open.
#include "town/recruit.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/army.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "game/warmachine.h"
#include "support/game_fixture.h"
#include "town/castlewindow.h"
#include "town/townpopups.h"

// Checks the recruitment rules by calling them directly and by comparing results with tables of
// hand-worked figures, with no window open. The first tests use free functions that need no game
// state: the affordable maximum, typed amounts, war machine mappings and screen positions. The
// later ones share a fixture that builds a small map, a town and a player with known stocks, then
// drive a recruitment unit: choose a slot, refresh the figures, set an amount, purchase. They then
// read the player, town, army or hero back, because a refused purchase must leave them as they
// were.
TEST(RecruitRules, TheMaximumIsTheLeastThePlayerCanPayForAndWhatIsThere) {
  struct Case {
    int64_t gold;
    int32_t goldCost;
    int64_t secondStock;
    int32_t secondCost;
    int32_t available;
    int32_t maximum;
  } cases[] = {
      {1000, 150, 0, 0, 7, 6},       // gold decides
      {1000, 150, 5, 2, 7, 2},       // the second resource decides
      {1000, 150, 0, 0, 0, 0},       // nothing there
      {1000, 150, 0, 0, -4, 0},      // a negative count is none
      {149, 150, 0, 0, 7, 0},        // one gold short
      {150, 150, 1, 1, 7, 1},        // exactly enough of both
      {100000, 10, 100, 1, 12, 12},  // the available count decides
      {1000, 150, 0, 3, 7, 0},       // none of the second resource
      {-50, 150, 0, 0, 7, 0},        // a debt buys nothing
      {INT32_MAX, 1, INT32_MAX, 1, INT16_MAX, INT16_MAX},
      {1000, 0, 0, 0, 9, 9},  // a free kind: only the count limits
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecruitMaximum(c.gold, c.goldCost, c.secondStock, c.secondCost, c.available), c.maximum)
        << c.gold << " gold, " << c.goldCost << " each, " << c.secondStock << " of the second at "
        << c.secondCost << ", " << c.available << " there";
}

// The number is read up to the first character that doesn't belong to it and then held between
// zero and the maximum, so "4x" gives 4 and "-3" gives 0. The fourteen-digit text is beyond 32
// bits and must still end at 6 rather than wrap. A maximum of -1 counts as zero, so "12" buys
// nothing.
TEST(RecruitRules, ATypedAmountIsItsLeadingNumberHeldToTheMaximum) {
  struct Case {
    const char* text;
    int32_t maximum;
    int32_t amount;
  } cases[] = {{"-3", 6, 0}, {"999", 6, 6}, {"abc", 6, 0}, {"4", 6, 4}, {"4x", 6, 4},
               {"", 6, 0},   {"0", 6, 0},   {"6", 6, 6},   {"7", 6, 6}, {"99999999999999", 6, 6},
               {"3", 0, 0},  {"12", -1, 0}, {" 5", 6, 5},  {"-0", 6, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ParseRecruitAmount(c.text, c.maximum), c.amount) << '"' << c.text << '"';
  // A null text is accepted and reads as no amount.
  EXPECT_EQ(ParseRecruitAmount(nullptr, 6), 0);
}

TEST(RecruitRules, WarMachineArtifactsAndCreaturesMapBothWays) {
  // The pairing is not a fixed offset: artifacts 5 and 6 go to kinds 121 and 120, crosswise.
  // Adding 115 to the artifact would be right for 3 and 4 only.
  const std::pair<int, int> pairs[] = {{3, 118}, {4, 119}, {5, 121}, {6, 120}};
  for (const auto& [artifact, kind] : pairs) {
    EXPECT_EQ(WarMachineCreatureOfArtifact(artifact), kind) << artifact;
    EXPECT_EQ(WarMachineArtifactOfCreature(kind), artifact) << kind;
  }
  // 118 is a valid creature kind but not a machine's artifact, so mixing up the two numberings
  // gives -1 instead of a wrong machine.
  for (int other : {-1, 0, 2, 7, 118, 200}) EXPECT_EQ(WarMachineCreatureOfArtifact(other), -1) << other;
  for (int other : {-1, 0, 117, 122}) EXPECT_EQ(WarMachineArtifactOfCreature(other), -1) << other;
}

TEST(RecruitRules, PortraitsStandAtTheirPlacesForOneToFourKinds) {
  // Rows are picked by how many kinds are shown, less one. Entries left out of a row are zero and
  // are not read, since the inner loop stops at the number shown.
  const int expected[4][4] = {{193}, {133, 253}, {30, 193, 356}, {28, 138, 248, 358}};
  for (int shown = 1; shown <= 4; ++shown)
    for (int i = 0; i < shown; ++i)
      EXPECT_EQ(RecruitPortraitX(shown, i), expected[shown - 1][i]) << shown << "/" << i;
}

TEST(CastleRules, PanelsDamageAndResourceBarRows) {
  int32_t x = 0, y = 0;
  const struct {
    int panel;
    bool eighth;
    int32_t x, y;
  } places[] = {{0, false, 0, 0},     {1, false, 394, 0}, {5, false, 394, 266},
                {6, false, 196, 399}, {6, true, 0, 399},  {7, true, 394, 399}};
  // Panels fill two columns, 0 and 394, in rows 133 apart: panel 5 is in row 2, so y is 266. Panel
  // 6 stands between the columns when it is last, but moves to the left column when an eighth
  // panel takes the right one.
  for (const auto& p : places) {
    CastlePanelOffset(p.panel, p.eighth, x, y);
    EXPECT_EQ(x, p.x) << p.panel << (p.eighth ? " of eight" : " of seven");
    EXPECT_EQ(y, p.y) << p.panel;
  }
  EXPECT_EQ(CastleDamageText(2, 3), "2-3");
  EXPECT_EQ(CastleDamageText(7, 7), "7");
  // Two runs of ids share the same rows: 1001 to 1006 and 1009 to 1014 both end at 19 and 24, and
  // 1007 and 1015 both give 18. 1000 and 1016 lie just outside and give -1.
  const std::pair<int32_t, int> rows[] = {{1001, 19}, {1006, 24}, {1007, 18}, {1008, 25}, {1009, 19},
                                          {1014, 24}, {1015, 18}, {1000, -1}, {1016, -1}, {17, -1}};
  for (const auto& [id, row] : rows) EXPECT_EQ(ResourceBarHelpRow(id), row) << id;
}

namespace {

constexpr int kFaction = 0;
constexpr int kDwelling = 2;  // level 2 of faction 0

// Sets up a purchase in which crystals are the tightest limit: gold pays for 1000 / 150 = 6, the
// dwelling holds 7, but 5 crystals at 2 each allow only 2. Changing one of these figures changes
// the expected results in the tests below.
class RecruitPurchase : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(16, false);
    kind_ = GetFactionCreature(kFaction, kDwelling);
    type_creature& c = gCreatureTable[kind_];
    // All costs are cleared first, so the expected sums depend only on the three set here and not
    // on what the table held.
    for (int16_t& cost : c.cost) cost = 0;
    c.cost[RESOURCE_GOLD] = 150;
    c.cost[4] = 2;  // crystal, and a later one that must not be chosen
    c.cost[5] = 1;
    const int index = AddTown(5, 5, 0, kFaction, 0);
    // This points into the game's own town list, so it is good only while that list keeps its
    // storage.
    town_ = &game->towns[static_cast<size_t>(index)];
    town_->recruitPool[kDwelling] = 7;
    SetCurrentPlayer(0);
    Player().resources[RESOURCE_GOLD] = 1000;
    Player().resources[4] = 5;
    Player().resources[5] = 50;
  }
  type_player& Player() { return game->players[0]; }

  int kind_ = -1;
  type_town* town_ = nullptr;
};

}  // namespace

TEST_F(RecruitPurchase, TheSecondResourceIsTheLowestOtherThanGold) {
  const RecruitCost c = RecruitCostOf(kind_);
  EXPECT_EQ(c.gold, 150);
  EXPECT_EQ(c.secondResource, 4);
  EXPECT_EQ(c.secondCost, 2);
  gCreatureTable[kind_].cost[4] = 0;
  gCreatureTable[kind_].cost[5] = 0;
  const RecruitCost goldOnly = RecruitCostOf(kind_);
  EXPECT_EQ(goldOnly.secondResource, -1);
  EXPECT_EQ(goldOnly.secondCost, 0);
  // Kinds just below and just past the table's range must give an empty cost, with no gold and no
  // second resource.
  EXPECT_EQ(RecruitCostOf(-1).gold, 0);
  EXPECT_EQ(RecruitCostOf(CREATURE_KIND_COUNT).secondResource, -1);
}

TEST_F(RecruitPurchase, ABuyPaysBothResourcesAndLowersTheDwelling) {
  auto unit = recruitUnit::recruitUnitForDwelling(*town_, kDwelling);
  EXPECT_EQ(unit->readOnly, 0);
  EXPECT_EQ(unit->townPurchase, 1);
  unit->RefreshFigures(-1);
  EXPECT_EQ(unit->maximum, 2) << "five crystals at two each";
  unit->amount = 2;
  EXPECT_EQ(unit->Purchase(), RecruitOutcome::Bought);
  EXPECT_EQ(Player().resources[RESOURCE_GOLD], 700);
  EXPECT_EQ(Player().resources[4], 1);
  EXPECT_EQ(Player().resources[5], 50) << "only the first other resource is charged";
  EXPECT_EQ(town_->recruitPool[kDwelling], 5);
  EXPECT_EQ(town_->garrison.kind[0], kind_);
  EXPECT_EQ(town_->garrison.count[0], 2);
  // An amount beyond what can be paid now is held to the maximum, never bought in debt.
  unit->amount = 3;
  // The figures are not refreshed by the test between the two purchases. The maximum of 2 seen
  // earlier is out of date, so the purchase has to work from the present stock, where 1 crystal at
  // 2 each buys none.
  EXPECT_EQ(unit->Purchase(), RecruitOutcome::Nothing) << "one crystal left: none affordable";
  EXPECT_EQ(Player().resources[RESOURCE_GOLD], 700);
  EXPECT_EQ(town_->recruitPool[kDwelling], 5);
}

TEST_F(RecruitPurchase, AGarrisonHerosArmyTakesTheCreatures) {
  type_hero& hero = PlaceHero(1, 0, 5, 5, 0);
  hero.army.Clear();
  town_->garrisonHero = static_cast<int8_t>(hero.id);
  auto unit = recruitUnit::recruitUnitForDwelling(*town_, kDwelling);
  unit->amount = 1;
  EXPECT_EQ(unit->Purchase(), RecruitOutcome::Bought);
  EXPECT_EQ(hero.army.kind[0], kind_);
  EXPECT_FALSE(town_->garrison.HasCreatures());
}

TEST_F(RecruitPurchase, AFullArmyRefusesAndTakesNothing) {
  // Fills each slot with a different kind, from 20 upwards. The refusal below relies on the
  // dwelling's kind not being among them, as a matching slot would accept the creature.
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) town_->garrison.Add(slot + 20, 1, slot);
  auto unit = recruitUnit::recruitUnitForDwelling(*town_, kDwelling);
  unit->amount = 1;
  EXPECT_EQ(unit->Purchase(), RecruitOutcome::ArmyFull);
  EXPECT_EQ(Player().resources[RESOURCE_GOLD], 1000);
  EXPECT_EQ(Player().resources[4], 5);
  EXPECT_EQ(town_->recruitPool[kDwelling], 7);
  // A slot of the same kind takes them even so.
  town_->garrison.kind[3] = kind_;
  // The amount is still 1 from the refused try, so the slot's single creature becomes 2.
  EXPECT_EQ(unit->Purchase(), RecruitOutcome::Bought);
  EXPECT_EQ(town_->garrison.count[3], 2);
}

TEST_F(RecruitPurchase, AnotherPlayersTownOrAComputerTurnInANetworkGameSellsNothing) {
  struct Case {
    const char* what;
    int owner;
    int32_t network;
    uint8_t humanSeat, humanControlled;
    bool sells;
  } cases[] = {{"own town", 0, 0, 1, 1, true},
               {"another player's town", 1, 0, 1, 1, false},
               {"network, a human here", 0, 1, 1, 1, true},
               {"network, a seat played elsewhere", 0, 1, 1, 0, false},
               {"network, the computer", 0, 1, 0, 0, false}};
  // A sale lowers the pool, gold and crystals, so each round restores them; otherwise a later case
  // could be refused for want of stock rather than for its owner or seat.
  for (const Case& c : cases) {
    town_->owner = static_cast<int8_t>(c.owner);
    town_->recruitPool[kDwelling] = 7;
    gNetworkGame = c.network;
    Player().humanSeat = c.humanSeat;
    Player().humanControlled = c.humanControlled;
    Player().resources[RESOURCE_GOLD] = 1000;
    Player().resources[4] = 5;
    auto unit = recruitUnit::recruitUnitForDwelling(*town_, kDwelling);
    unit->RefreshFigures(-1);
    EXPECT_EQ(unit->maximum, 2) << c.what << ": the figures are shown either way";
    unit->amount = 1;
    EXPECT_EQ(unit->Purchase() == RecruitOutcome::Bought, c.sells) << c.what;
    // Checked apart from the outcome, so a refusal that still took the 150 gold would show.
    EXPECT_EQ(Player().resources[RESOURCE_GOLD], c.sells ? 850 : 1000) << c.what;
  }
  // The flag is global and would carry over into whatever runs next. Failed EXPECT checks don't
  // leave the test, so this line is still reached after one.
  gNetworkGame = 0;
}

TEST_F(RecruitPurchase, TheFactorySellsEachMachineOnceAndNotToAHeroWhoHasIt) {
  type_hero& hero = PlaceHero(1, 0, 3, 3, 0);
  // Each machine has a body slot of its own.
  for (int artifact = 4; artifact <= 6; ++artifact) gArtifactTable[artifact].slots = 1u << (10 + artifact);
  for (int kind : {119, 120, 121}) {
    for (int16_t& cost : gCreatureTable[kind].cost) cost = 0;
    gCreatureTable[kind].cost[RESOURCE_GOLD] = 100;
  }
  int16_t stock = WAR_MACHINE_FACTORY_STOCK;
  // One counter stands behind all three machines and is used again for the second hero, so a
  // change made to it through one machine is seen by the others.
  auto unit = recruitUnit::recruitUnitForWarMachines(hero, &stock, &stock, &stock);
  EXPECT_EQ(unit->kinds[3], -1);
  // Machines go to the hero as artifacts, so there is no army to receive them.
  EXPECT_EQ(unit->targetArmy, nullptr);
  // Each machine: one for sale, bought once, then none.
  for (int slot = 0; slot < 3; ++slot) {
    const int kind = unit->kinds[slot];
    const int artifact = WarMachineArtifactOfCreature(kind);
    unit->selected = slot;
    unit->RefreshFigures(slot);
    EXPECT_EQ(unit->maximum, 1) << kind;
    // Asking for 5 is held to the maximum of 1, so each machine costs 100 once and the three
    // together take the gold from 1000 to 700.
    unit->amount = 5;
    EXPECT_EQ(unit->Purchase(), RecruitOutcome::Bought) << kind;
    EXPECT_TRUE(hero.HasArtifact(artifact)) << kind;
    unit->RefreshFigures(slot);
    EXPECT_EQ(unit->maximum, 0) << kind << " is sold once";
  }
  EXPECT_EQ(Player().resources[RESOURCE_GOLD], 700);
  // A hero who carries the machine in the backpack (as a saved game may have it) is not offered it either.
  type_hero& other = PlaceHero(2, 0, 4, 4, 0);
  // Kind 121 is artifact 5, which the unit offers in slot 2; that is the slot expected to show
  // none for sale.
  other.backpack[5] = type_artifact_slot{WarMachineArtifactOfCreature(121), -1};
  auto second = recruitUnit::recruitUnitForWarMachines(other, &stock, &stock, &stock);
  second->selected = 2;
  second->RefreshFigures(2);
  EXPECT_EQ(second->maximum, 0);
  second->selected = 0;
  second->RefreshFigures(0);
  EXPECT_EQ(second->maximum, 1) << "the other machines are still for sale";
  // A machine that finds no place on the hero is neither given nor paid for.
  gArtifactTable[4].slots = 0;
  second->amount = 1;
  const int32_t gold = Player().resources[RESOURCE_GOLD];
  // The maximum was 1 a moment ago and the gold suffices, so only the missing body slot can stop
  // this purchase. The place must therefore be settled before payment is kept.
  EXPECT_EQ(second->Purchase(), RecruitOutcome::Nothing);
  EXPECT_EQ(Player().resources[RESOURCE_GOLD], gold);
  EXPECT_FALSE(other.HasArtifact(4));
}
