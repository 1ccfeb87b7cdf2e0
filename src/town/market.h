// The marketplace's shared state, its rates and the loop over its five trade windows.
//
// The five windows, the loop and the openers share the gMarket* variables below; every window reads and
// writes them directly, and the loop clears the per-window part (selections, units, the deal flag, the
// backpack scroll) before each window opens.
#pragma once

#include <cstdint>

#include "game/game.h"

constexpr int MARKET_RESOURCES = 7;       // 0..5 the other resources, 6 gold
constexpr int MARKET_MAX_COUNT = 10;      // marketplaces counted at most
constexpr int MARKET_OFFER_SLOTS = 7;

enum MarketMode : int32_t {
  MARKET_TRADE_RESOURCES = 0,
  MARKET_GIVE_RESOURCES = 1,
  MARKET_BUY_ARTIFACTS = 2,
  MARKET_SELL_ARTIFACTS = 3,
  MARKET_SELL_CREATURES = 4,
};
constexpr int32_t MARKET_MODE_END = 30722;  // the OK button's id: ends the loop
constexpr int32_t MARKET_FORCED_CLOSE = 30721;

enum MarketSource : int32_t {
  MARKET_AT_TOWN = 0,
  MARKET_AT_TRADING_POST = 1,
  MARKET_AT_BLACK_MARKET = 2,
};

extern const int16_t gMarketResourceValue[MARKET_RESOURCES];
extern const int16_t gMarketArtifactResourceValue[MARKET_RESOURCES];
extern const float gMarketResourceEfficiency[MARKET_MAX_COUNT + 1];
extern const float gMarketArtifactEfficiency[MARKET_MAX_COUNT + 1];
extern const float gMarketCreatureEfficiency[MARKET_MAX_COUNT + 1];

extern int32_t* gMarketOffer;  // seven artifact ids, -1 where sold
extern type_hero* gMarketHero;
extern int32_t gMarketCount;
extern int32_t gMarketMode;
extern int32_t gMarketSource;
extern int32_t gMarketLeft;
extern int32_t gMarketRight;
extern int32_t gMarketRate;
extern int32_t gMarketRateYields;
extern int32_t gMarketMaxUnits;
extern int32_t gMarketUnits;
extern int32_t gMarketDealDone;
extern uint8_t gMarketBackpackScroll;
extern int32_t gMarketWindowX;
extern int32_t gMarketWindowY;

// A rate: `amount` items on the side it counts, `yields` 0 when the player pays `amount` left items for one
// right item and 1 when the player gets `amount` right items for one left item, and the most units the pair
// allows.
struct MarketRate {
  int32_t amount = 0;
  int32_t yields = 0;
  int32_t maximum = 0;
  bool operator==(const MarketRate&) const = default;
};

// The half-up conversion every rate ends with: trunc(v + 0.5) of the single-precision value.
int32_t MarketHalfUp(float v);

// The rules on explicit inputs (count is the number of marketplaces, clamped to 0..10):
MarketRate ResourceTradeRate(int offered, int wanted, int count, int32_t offeredStock);
MarketRate ArtifactBuyPrice(int paying, int32_t artifactCost, int count, int32_t payingStock);
MarketRate ArtifactSellPrice(int32_t artifactCost, int resource, int count);
// `keepOne`: the stack is the army's only one, and the hero never sells its last creature.
MarketRate CreatureSellRate(int32_t goldCost, int32_t stackCount, bool keepOne, int resource, int count);

// The same rules on the market state: gMarketLeft, gMarketCount and the current player's stock, with
// gMarketOffer for buying and gMarketHero for selling. A selection that names nothing gives a zero rate.
MarketRate GetResourceTradeRate(int wanted);
MarketRate GetArtifactBuyPrice(int offerSlot);
MarketRate GetArtifactSellPrice(int resource);
MarketRate GetCreatureSellRate(int resource);

// The artifact selling window's slot k: 0..17 the worn slot k; 18..22 the backpack's view, which scrolls by
// gMarketBackpackScroll (wrapping) once the backpack holds 6 or more. The backpack position of a slot
// (-1 for a worn slot or a view place past the backpack's end) and the artifact there (-1 when none).
constexpr int MARKET_SELL_SLOTS = 23;
int MarketBackpackPosition(const type_hero& hero, int slot);
int32_t MarketSlotArtifact(const type_hero& hero, int slot);

// gMarketCount = the current player's towns whose usable buildings hold the marketplace, at most 10.
void CountOwnedMarketplaces();
