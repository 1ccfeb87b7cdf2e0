// What the marketplace's windows share inside the town folder: the places of the halves' items, the
// window's head, the words and stock the windows show and change, the help hints and the gift message.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/slider.h"

class heroWindow;
struct MarketRate;

constexpr const char* kMarketFont = "smalfont.fnt";

// Where item i (0..6) of a half stands: three rows, items 0..2, 3..5 and 6 alone in the middle.
struct MarketPlace {
  int32_t iconX, iconY, labelX, labelY, frameX, frameY;
};
MarketPlace MarketLeftPlace(int i);
MarketPlace MarketRightPlace(int i);
// The gift window's recipients on the right.
MarketPlace MarketRecipientPlace(int i);
// The offered artifacts of the buying window.
MarketPlace MarketOfferPlace(int i);
// The hero's army slots of the creature window (labels before the update moves them).
MarketPlace MarketArmyPlace(int i);

// The title (widget 1) and the info text (widget 2) at its place.
void MakeMarketHead(heroWindow& window, int32_t infoX, int32_t infoY);

// A rate into gMarketRate, gMarketRateYields and gMarketMaxUnits.
void StoreMarketRate(const MarketRate& rate);
// "" outside the tables.
const char* MarketResourceName(int resource);
const char* MarketColourName(int player);
// General text 161 for more than one, else 162.
const char* MarketUnitWord(int32_t k);
// "1/k" for paying k of the left item for one, else the amount.
std::string MarketRateLabel(const MarketRate& rate);
// The current player's stock; a change clamped into 32 bits.
int32_t MarketStock(int resource);
void AddMarketStock(int resource, int64_t amount);
// The hint of the help row of a window's deal, maximum, mode and OK buttons (rows < 0: none).
std::string MarketHelpHint(int32_t id, int deal, int maximum, const int modes[5], int ok);
// A gift to a human player on another machine of a network game tells that machine (message 1074).
void SendMarketGift(int recipient, int resource, int32_t amount);
