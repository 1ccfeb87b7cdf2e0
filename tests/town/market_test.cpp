// The marketplace's rates, computed by hand from the value and efficiency tables: the two full grids of
// resource trade (one marketplace, and five as at every trading post), the counts where the tables stop
// growing, artifact prices both ways, creature sales with the last creature kept, and the rules on the
// market state (the current player's stock, the offer, the hero's slots, the count of marketplaces).
#include "town/market.h"

#include <gtest/gtest.h>

#include <string>

#include "game/army.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"

namespace {

// A rate as the resource window labels it: "1/k" for paying k per unit, "k" for yielding k.
std::string Label(const MarketRate& r) {
  if (r.amount == 0) return "-";
  return r.yields ? std::to_string(r.amount) : "1/" + std::to_string(r.amount);
}

// Offered resource in the row, wanted in the column; the diagonal is not traded.
void ExpectGrid(int count, const char* const grid[7][7]) {
  for (int offered = 0; offered < 7; ++offered)
    for (int wanted = 0; wanted < 7; ++wanted) {
      if (offered == wanted) continue;
      const MarketRate r = ResourceTradeRate(offered, wanted, count, 0);
      std::string label = Label(r);
      // A pay of one reads as a plain 1, as the window prints it.
      if (label == "1/1") label = "1";
      EXPECT_EQ(label, grid[offered][wanted]) << count << " markets, " << offered << " for " << wanted;
    }
}

}  // namespace

TEST(MarketRates, ResourceTradeGridsForOneAndFiveMarketplaces) {
  const char* const one[7][7] = {
      {"", "1/20", "1/10", "1/20", "1/20", "1/20", "25"},
      {"1/5", "", "1/5", "1/10", "1/10", "1/10", "50"},
      {"1/10", "1/20", "", "1/20", "1/20", "1/20", "25"},
      {"1/5", "1/10", "1/5", "", "1/10", "1/10", "50"},
      {"1/5", "1/10", "1/5", "1/10", "", "1/10", "50"},
      {"1/5", "1/10", "1/5", "1/10", "1/10", "", "50"},
      {"1/2500", "1/5000", "1/2500", "1/5000", "1/5000", "1/5000", ""},
  };
  const char* const five[7][7] = {
      {"", "1/7", "1/3", "1/7", "1/7", "1/7", "75"},
      {"1/2", "", "1/2", "1/3", "1/3", "1/3", "150"},
      {"1/3", "1/7", "", "1/7", "1/7", "1/7", "75"},
      {"1/2", "1/3", "1/2", "", "1/3", "1/3", "150"},
      {"1/2", "1/3", "1/2", "1/3", "", "1/3", "150"},
      {"1/2", "1/3", "1/2", "1/3", "1/3", "", "150"},
      {"1/833", "1/1667", "1/833", "1/1667", "1/1667", "1/1667", ""},
  };
  ExpectGrid(1, one);
  ExpectGrid(5, five);
}

TEST(MarketRates, TheTablesStopGrowingAtNineAndEight) {
  // Nine marketplaces: a rare resource buys one common unit and yields 250 gold; a common one 125.
  EXPECT_EQ(ResourceTradeRate(1, 0, 9, 0), (MarketRate{1, 0, 0}));
  EXPECT_EQ(ResourceTradeRate(3, 2, 9, 7), (MarketRate{1, 0, 7}));
  EXPECT_EQ(ResourceTradeRate(4, 6, 9, 3), (MarketRate{250, 1, 3}));
  EXPECT_EQ(ResourceTradeRate(0, 6, 9, 3), (MarketRate{125, 1, 3}));
  for (int count : {10, 11, 40}) {
    for (int offered = 0; offered < 7; ++offered)
      for (int wanted = 0; wanted < 7; ++wanted)
        EXPECT_EQ(ResourceTradeRate(offered, wanted, count, 100), ResourceTradeRate(offered, wanted, 9, 100))
            << count << ": " << offered << " for " << wanted;
    EXPECT_EQ(ArtifactBuyPrice(0, 2000, count, 500), ArtifactBuyPrice(0, 2000, 9, 500)) << count;
    EXPECT_EQ(ArtifactSellPrice(2000, 6, count), ArtifactSellPrice(2000, 6, 9)) << count;
  }
  // Creatures reach an efficiency of one from eight marketplaces on: cost 100 sells for 100 gold.
  for (int count : {8, 9, 10})
    EXPECT_EQ(CreatureSellRate(100, 10, false, 6, count), (MarketRate{100, 1, 10})) << count;
  EXPECT_EQ(CreatureSellRate(100, 10, false, 6, 7), (MarketRate{90, 1, 10}));
}

TEST(MarketRates, DealsAreCountedInWholeUnitsOfTheStock) {
  // Paying 20 of resource 0 per unit of resource 1: 59 buys two units.
  EXPECT_EQ(ResourceTradeRate(0, 1, 1, 59), (MarketRate{20, 0, 2}));
  // Below one price unit the slider has only 0.
  EXPECT_EQ(ResourceTradeRate(0, 1, 1, 19).maximum, 0);
  // Three units of resource 0 for gold with one marketplace: each yields 25, three at most.
  EXPECT_EQ(ResourceTradeRate(0, 6, 1, 3), (MarketRate{25, 1, 3}));
  // A debt trades nothing.
  EXPECT_EQ(ResourceTradeRate(6, 0, 1, -500).maximum, 0);
}

TEST(MarketRates, ArtifactsBoughtAndSold) {
  struct Case {
    int count, resource;
    MarketRate buy, sell;
  } cases[] = {
      {1, 0, {80, 0, 12}, {2, 1, 1}},      {1, 2, {80, 0, 12}, {2, 1, 1}},   {1, 1, {40, 0, 25}, {1, 1, 1}},
      {1, 3, {40, 0, 25}, {1, 1, 1}},      {1, 6, {10000, 0, 0}, {400, 1, 1}}, {5, 0, {40, 0, 25}, {3, 1, 1}},
      {5, 4, {20, 0, 50}, {2, 1, 1}},      {5, 6, {5000, 0, 0}, {800, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArtifactBuyPrice(c.resource, 2000, c.count, 1000), c.buy) << c.count << " markets, resource " << c.resource;
    EXPECT_EQ(ArtifactSellPrice(2000, c.resource, c.count), c.sell) << c.count << " markets, resource " << c.resource;
  }
  EXPECT_EQ(ArtifactBuyPrice(6, 2000, 1, 25000).maximum, 2);
  // No divisor: an artifact of cost 0, or no marketplace, has a price of 0 and nothing to count.
  EXPECT_EQ(ArtifactBuyPrice(0, 0, 1, 1000), (MarketRate{}));
  EXPECT_EQ(ArtifactBuyPrice(0, 2000, 0, 1000), (MarketRate{}));
  // A price that would round to nothing is one unit, never a division by zero.
  EXPECT_EQ(ArtifactBuyPrice(4, 10, 9, 7), (MarketRate{1, 0, 7}));
  // An artifact always sells for at least one unit, even of cost 0 or without a marketplace.
  EXPECT_EQ(ArtifactSellPrice(0, 1, 1), (MarketRate{1, 1, 1}));
  EXPECT_EQ(ArtifactSellPrice(2000, 6, 0), (MarketRate{1, 1, 1}));
}

TEST(MarketRates, CreaturesSoldWithTheLastOneKept) {
  struct Case {
    int32_t goldCost;
    int resource;
    MarketRate rate;
  } cases[] = {
      {100, 6, {30, 1, 10}},  {100, 0, {8, 0, 1}},  {100, 2, {8, 0, 1}},  {100, 1, {17, 0, 0}},
      {100, 5, {17, 0, 0}},   {1500, 6, {450, 1, 10}}, {1500, 0, {2, 1, 10}}, {1500, 3, {1, 0, 10}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CreatureSellRate(c.goldCost, 10, false, c.resource, 1), c.rate) << c.goldCost << " for " << c.resource;
  // One stack of five: four may go. Two stacks: a whole stack may go.
  EXPECT_EQ(CreatureSellRate(100, 5, true, 6, 1).maximum, 4);
  EXPECT_EQ(CreatureSellRate(100, 5, false, 6, 1).maximum, 5);
  EXPECT_EQ(CreatureSellRate(100, 1, true, 6, 1).maximum, 0);
  // A creature of no gold cost, or no marketplace: nothing.
  EXPECT_EQ(CreatureSellRate(0, 10, false, 6, 1), (MarketRate{}));
  EXPECT_EQ(CreatureSellRate(100, 10, false, 6, 0), (MarketRate{}));
}

class MarketState : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = gpGame;
    gpGame = &game_;
    game_.towns.clear();
    SetCurrentPlayer(0);
    gMarketOffer = offer_;
    gMarketHero = &hero_;
    gMarketLeft = gMarketRight = -1;
    gMarketCount = 1;
    gMarketBackpackScroll = 0;
    savedArtifact_ = gArtifactTable[5];
    gArtifactTable[5].cost = 2000;
    savedCreature_ = gCreatureTable[3];
    gCreatureTable[3].cost[RESOURCE_GOLD] = 100;
  }
  void TearDown() override {
    gArtifactTable[5] = savedArtifact_;
    gCreatureTable[3] = savedCreature_;
    gMarketOffer = nullptr;
    gMarketHero = nullptr;
    gMarketBackpackScroll = 0;
    gpGame = saved_;
  }
  void OwnTown(int id, bool marketplace) {
    type_town town;
    town.id = static_cast<uint8_t>(id);
    town.owner = 0;
    if (marketplace) town.usable |= uint64_t{1} << 14;
    game_.towns.push_back(town);
    type_player& p = game_.players[0];
    p.towns[p.townCount++] = static_cast<int8_t>(id);
  }

  type_game game_;
  type_game* saved_ = nullptr;
  type_hero hero_;
  int32_t offer_[7] = {5, -1, 999, 5, 5, 5, 5};
  type_artifact savedArtifact_;
  type_creature savedCreature_;
};

TEST_F(MarketState, RatesReadTheSelectionsTheStockAndTheOffer) {
  game_.players[0].resources[0] = 45;
  game_.players[0].resources[6] = 12000;
  gMarketLeft = 0;
  EXPECT_EQ(GetResourceTradeRate(1), (MarketRate{20, 0, 2}));
  gMarketLeft = 6;
  EXPECT_EQ(GetArtifactBuyPrice(0), (MarketRate{10000, 0, 1}));
  // A sold slot, an id from a saved game outside the table, and a slot past the offer: no price.
  EXPECT_EQ(GetArtifactBuyPrice(1), (MarketRate{}));
  EXPECT_EQ(GetArtifactBuyPrice(2), (MarketRate{}));
  EXPECT_EQ(GetArtifactBuyPrice(7), (MarketRate{}));
  gMarketLeft = -1;
  EXPECT_EQ(GetResourceTradeRate(1), (MarketRate{})) << "nothing offered yet";
}

TEST_F(MarketState, TheHerosSlotsWornAndInTheBackpack) {
  hero_.worn[3].id = 5;
  gMarketLeft = 3;
  EXPECT_EQ(GetArtifactSellPrice(6), (MarketRate{400, 1, 1}));
  gMarketLeft = 4;
  EXPECT_EQ(GetArtifactSellPrice(6), (MarketRate{})) << "an empty worn slot";
  // Four in the backpack: the view shows positions 0..3, no scrolling.
  for (int i = 0; i < 4; ++i) hero_.backpack[i].id = 10 + i;
  hero_.backpackCount = 4;
  gMarketBackpackScroll = 2;
  EXPECT_EQ(MarketSlotArtifact(hero_, 18), 10);
  EXPECT_EQ(MarketSlotArtifact(hero_, 21), 13);
  EXPECT_EQ(MarketSlotArtifact(hero_, 22), -1);
  // Six: the view scrolls and wraps.
  hero_.backpack[4].id = 14;
  hero_.backpack[5].id = 15;
  hero_.backpackCount = 6;
  gMarketBackpackScroll = 0;
  EXPECT_EQ(MarketBackpackPosition(hero_, 22), 4);
  gMarketBackpackScroll = 2;
  EXPECT_EQ(MarketBackpackPosition(hero_, 18), 2);
  EXPECT_EQ(MarketBackpackPosition(hero_, 22), 0);
  EXPECT_EQ(MarketSlotArtifact(hero_, 22), 10);
  EXPECT_EQ(MarketBackpackPosition(hero_, 17), -1) << "a worn slot";
}

TEST_F(MarketState, CreaturesOfTheSelectedSlot) {
  hero_.army.kind[2] = 3;
  hero_.army.count[2] = 5;
  gMarketLeft = 2;
  EXPECT_EQ(GetCreatureSellRate(6), (MarketRate{30, 1, 4})) << "the only stack keeps one";
  hero_.army.kind[0] = 3;
  hero_.army.count[0] = 1;
  EXPECT_EQ(GetCreatureSellRate(6), (MarketRate{30, 1, 5}));
  gMarketLeft = 1;
  EXPECT_EQ(GetCreatureSellRate(6), (MarketRate{})) << "an empty slot";
  gMarketLeft = 9;
  EXPECT_EQ(GetCreatureSellRate(6), (MarketRate{})) << "past the army";
}

TEST_F(MarketState, MarketplacesCountedInTheCurrentPlayersTowns) {
  OwnTown(0, true);
  OwnTown(1, false);
  OwnTown(2, true);
  CountOwnedMarketplaces();
  EXPECT_EQ(gMarketCount, 2);
  // Another player's marketplace does not count.
  type_town theirs;
  theirs.id = 3;
  theirs.owner = 1;
  theirs.usable = uint64_t{1} << 14;
  game_.towns.push_back(theirs);
  game_.players[1].towns[game_.players[1].townCount++] = 3;
  CountOwnedMarketplaces();
  EXPECT_EQ(gMarketCount, 2);
  for (int id = 4; id < 16; ++id) OwnTown(id, true);
  CountOwnedMarketplaces();
  EXPECT_EQ(gMarketCount, 10) << "held to ten";
}
