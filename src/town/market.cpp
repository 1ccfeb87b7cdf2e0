/*
 * Turns the value of goods and the number of marketplaces into exchange rates, and holds the state
 * shared by the trade windows. Four rule functions work on explicit arguments; the Get functions
 * feed them from the selections, the player's stock, the offer and the hero. The marketplace count
 * must be set before rates are asked for, since it picks the efficiency. A rate with amount 0
 * means that the pair cannot be priced.
 */
#include "town/market.h"

#include <algorithm>

#include "game/army.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/hero.h"
#include "game/town.h"

const int16_t gMarketResourceValue[MARKET_RESOURCES] = {250, 500, 250, 500, 500, 500, 1};
// Half the general values except for gold, so an artifact costs about twice as many units of
// another resource as the general values would give.
const int16_t gMarketArtifactResourceValue[MARKET_RESOURCES] = {125, 250, 125, 250, 250, 250, 1};
// Indexed by marketplace count. Entry 0 makes the divisor zero, which the rate rule reads as no
// trade; the tenth marketplace adds nothing over the ninth.
const float gMarketResourceEfficiency[MARKET_MAX_COUNT + 1] = {0.0f,  0.1f, 0.15f, 0.2f, 0.25f, 0.3f,
                                                               0.35f, 0.4f, 0.45f,  0.5f, 0.5f};
const float gMarketArtifactEfficiency[MARKET_MAX_COUNT + 1] = {0.0f,  0.2f, 0.25f, 0.3f, 0.35f, 0.4f,
                                                               0.45f, 0.5f, 0.55f,  0.6f, 0.6f};
const float gMarketCreatureEfficiency[MARKET_MAX_COUNT + 1] = {0.0f,  0.3f, 0.45f, 0.5f, 0.65f, 0.7f,
                                                               0.85f, 0.9f, 1.0f,   1.0f, 1.0f};

int32_t* gMarketOffer = nullptr;
type_hero* gMarketHero = nullptr;
int32_t gMarketCount = 0;
int32_t gMarketMode = MARKET_TRADE_RESOURCES;
int32_t gMarketSource = MARKET_AT_TOWN;
// What the two selections index depends on the window: a resource, an offer slot, a hero's
// artifact slot or an army slot. -1 means nothing is selected.
int32_t gMarketLeft = -1;
int32_t gMarketRight = -1;
int32_t gMarketRate = 0;
int32_t gMarketRateYields = 0;
int32_t gMarketMaxUnits = 0;
int32_t gMarketUnits = 0;
int32_t gMarketDealDone = 0;
uint8_t gMarketBackpackScroll = 0;
int32_t gMarketWindowX = 100;
int32_t gMarketWindowY = 3;

namespace {

bool IsResource(int r) {
  return r >= 0 && r < MARKET_RESOURCES;
}

int ClampCount(int count) {
  return std::clamp(count, 0, MARKET_MAX_COUNT);
}

int32_t Stock(int resource) {
  return gpCurrentPlayer && IsResource(resource) ? gpCurrentPlayer->resources[resource] : 0;
}

}  // namespace

int32_t MarketHalfUp(float v) {
  // Adding in double keeps the half from being lost to single-precision rounding: 2.5 gives 3 and
  // 2.4 gives 2. The negated comparison below also catches a NaN.
  const double up = static_cast<double>(v) + 0.5;
  // Rates far beyond any stock are held to the largest count a deal can name.
  if (!(up < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(up);
}

// Example with one marketplace: offering resource 0 for gold gives a divisor of 250 x 0.1 = 25 and
// x = 0.04, so one unit yields 25 gold. Offering gold for resource 0 gives x = 2500, so 2500 gold
// buys one unit and a stock of 10000 allows 4.
MarketRate ResourceTradeRate(int offered, int wanted, int count, int32_t offeredStock) {
  if (!IsResource(offered) || !IsResource(wanted)) return {};
  const float divisor = static_cast<float>(gMarketResourceValue[offered]) * gMarketResourceEfficiency[ClampCount(count)];
  // Without a marketplace there is no divisor, and nothing to trade.
  if (divisor == 0.0f) return {};
  const float x = static_cast<float>(gMarketResourceValue[wanted]) / divisor;
  const int32_t stock = std::max(offeredStock, 0);
  if (x >= 1.0f) {
    const int32_t amount = MarketHalfUp(x);
    return {amount, 0, stock / amount};
  }
  return {MarketHalfUp(1.0f / x), 1, stock};
}

// Example: an artifact of cost 2000 with one marketplace is 2000 / (1 x 0.2) = 10000 gold, or 2000
// / (125 x 0.2) = 80 units of resource 0.
MarketRate ArtifactBuyPrice(int paying, int32_t artifactCost, int count, int32_t payingStock) {
  if (!IsResource(paying)) return {};
  const float p = static_cast<float>(gMarketArtifactResourceValue[paying]) * gMarketArtifactEfficiency[ClampCount(count)];
  if (p == 0.0f || artifactCost == 0) return {};
  // An artifact far cheaper than one unit of the paying resource still costs that one unit: a price that
  // rounds to nothing would leave nothing to divide the stock by.
  const int32_t amount = std::max(MarketHalfUp(static_cast<float>(artifactCost) / p), 1);
  return {amount, 0, std::max(payingStock, 0) / amount};
}

MarketRate ArtifactSellPrice(int32_t artifactCost, int resource, int count) {
  if (!IsResource(resource)) return {};
  float y = static_cast<float>(artifactCost) * gMarketArtifactEfficiency[ClampCount(count)] /
            static_cast<float>(gMarketResourceValue[resource]);
  // A sale brings at least one unit: cost 2000 with one marketplace against a resource worth 500
  // is 0.8, raised to 1.
  if (y < 1.0f) y = 1.0f;
  return {MarketHalfUp(y), 1, 1};
}

MarketRate CreatureSellRate(int32_t goldCost, int32_t stackCount, bool keepOne, int resource, int count) {
  if (!IsResource(resource)) return {};
  const float divisor = static_cast<float>(goldCost) * gMarketCreatureEfficiency[ClampCount(count)];
  // A creature of no gold cost, or no marketplace: no divisor, nothing to sell.
  if (divisor == 0.0f) return {};
  const float x = static_cast<float>(gMarketResourceValue[resource]) / divisor;
  // Example: 20 creatures of cost 100, the army's only stack, leave 19 to sell. With one
  // marketplace and resource 0, x = 250 / 30 rounds to 8 creatures per unit, so at most 19 / 8 = 2
  // units.
  const int32_t sellable = std::max(stackCount - (keepOne ? 1 : 0), 0);
  if (x >= 1.0f) {
    const int32_t amount = MarketHalfUp(x);
    return {amount, 0, sellable / amount};
  }
  if (x != 0.0f) return {MarketHalfUp(1.0f / x), 1, sellable};
  return {};
}

MarketRate GetResourceTradeRate(int wanted) {
  return ResourceTradeRate(gMarketLeft, wanted, gMarketCount, Stock(gMarketLeft));
}

MarketRate GetArtifactBuyPrice(int offerSlot) {
  if (!gMarketOffer || offerSlot < 0 || offerSlot >= MARKET_OFFER_SLOTS) return {};
  const int32_t artifact = gMarketOffer[offerSlot];
  // An offer read from a saved game is checked where it is used.
  if (!IsArtifactId(artifact)) return {};
  return ArtifactBuyPrice(gMarketLeft, gArtifactTable[artifact].cost, gMarketCount, Stock(gMarketLeft));
}

int MarketBackpackPosition(const type_hero& hero, int slot) {
  if (slot < HERO_WORN_SLOTS || slot >= MARKET_SELL_SLOTS) return -1;
  const int count = std::clamp<int>(hero.backpackCount, 0, HERO_BACKPACK_SIZE);
  const int view = slot - HERO_WORN_SLOTS;
  // The view has five places, so a smaller backpack fits whole and the scroll is ignored. With 8
  // artifacts and scroll 6, view place 3 shows position 9 % 8 = 1.
  if (count >= 6) return (gMarketBackpackScroll + view) % count;
  return view < count ? view : -1;
}

int32_t MarketSlotArtifact(const type_hero& hero, int slot) {
  int32_t id = -1;
  if (slot >= 0 && slot < HERO_WORN_SLOTS)
    id = hero.worn[slot].id;
  else if (const int position = MarketBackpackPosition(hero, slot); position >= 0)
    id = hero.backpack[position].id;
  return IsArtifactId(id) ? id : -1;
}

MarketRate GetArtifactSellPrice(int resource) {
  if (!gMarketHero) return {};
  const int32_t artifact = MarketSlotArtifact(*gMarketHero, gMarketLeft);
  if (artifact < 0) return {};
  return ArtifactSellPrice(gArtifactTable[artifact].cost, resource, gMarketCount);
}

MarketRate GetCreatureSellRate(int resource) {
  if (!gMarketHero || gMarketLeft < 0 || gMarketLeft >= ARMY_SLOTS) return {};
  const type_army& army = gMarketHero->army;
  const int kind = army.kind[gMarketLeft];
  if (!IsCreatureKind(kind) || army.count[gMarketLeft] <= 0) return {};
  // Whether one creature must stay depends on the whole army, so it is worked out here and not in
  // the rule.
  return CreatureSellRate(gCreatureTable[kind].cost[RESOURCE_GOLD], army.count[gMarketLeft], army.CountStacks() == 1,
                          resource, gMarketCount);
}

void CountOwnedMarketplaces() {
  constexpr int kMarketplace = 14;
  int count = 0;
  if (gpGame && gpCurrentPlayer) {
    const int towns = std::clamp<int>(gpCurrentPlayer->townCount, 0, PLAYER_MAX_TOWNS);
    for (int i = 0; i < towns; ++i) {
      const int id = gpCurrentPlayer->towns[i];
      // A town id that does not fit the town list is skipped, not counted.
      if (id < 0 || id >= static_cast<int>(gpGame->towns.size())) continue;
      if (gpGame->towns[static_cast<size_t>(id)].Usable(kMarketplace)) ++count;
    }
  }
  gMarketCount = std::min(count, MARKET_MAX_COUNT);
}
