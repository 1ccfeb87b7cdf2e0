// ardent_screens' openers of the marketplace: "market:town:N" the marketplace of town N (N may be
// "first") as its building opens it, with the town's visiting hero; "market:post" a trading post as a
// visit opens it; "market:black:X,Y,L" the black market standing at that map cell, for the current
// player's first hero. Each runs the market loop through the program's own openers (the map's through
// its installed hooks); the dump adds the mode, the selections and the rate, the current player's
// stock, the offer and the hero's army.
#include <cstdio>
#include <string>

#include "adventure/visitobject.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/town.h"
#include "screens_openers.h"
#include "shell/herowindow.h"
#include "shell/winmgr.h"
#include "town/market.h"
#include "town/marketwindows.h"
#include "town/townmgr.h"

namespace {

constexpr int kBlackMarketObject = 7;

bool OpenAtTown(const std::string& what, std::string& error) {
  int n = ScreenTargetNumber(what, "market:town:");
  if (n == -2) n = FirstTownOfCurrentPlayer();
  type_town* town = gpGame && n >= 0 ? gpGame->GetTown(n) : nullptr;
  if (!town || !gpTownManager) {
    error = what + ": no such town (a town id or first)";
    return false;
  }
  type_town* before = gpTownManager->town;
  gpTownManager->town = town;
  OpenTownMarketplace();
  gpTownManager->town = before;
  return true;
}

bool OpenBlack(const std::string& what, std::string& error) {
  int x = -1, y = -1, level = -1;
  char tail = 0;
  if (std::sscanf(what.c_str(), "market:black:%d,%d,%d%c", &x, &y, &level, &tail) != 3 || !gpGame) {
    error = what + ": market:black:X,Y,L names the black market's cell";
    return false;
  }
  type_map_cell* cell = gpGame->map.GetCell(x, y, level);
  const int hero = FirstHeroOfCurrentPlayer();
  if (!cell || cell->objectKind != kBlackMarketObject || cell->objectData < 0 ||
      cell->objectData >= static_cast<int32_t>(gpGame->blackMarkets.size())) {
    error = what + ": no black market stands there";
    return false;
  }
  if (hero < 0) {
    error = what + ": the current player has no hero to buy";
    return false;
  }
  gVisitServices.openArtifactMarket(gpGame->heroes[hero],
                                    gpGame->blackMarkets[static_cast<size_t>(cell->objectData)]);
  return true;
}

bool OpenMarket(const std::string& what, std::string& error) {
  if (what == "market:post") {
    gVisitServices.openTradingPost();
    return true;
  }
  if (what.rfind("market:town:", 0) == 0) return OpenAtTown(what, error);
  if (what.rfind("market:black:", 0) == 0) return OpenBlack(what, error);
  error = what + ": market:town:N, market:post or market:black:X,Y,L";
  return false;
}

std::string List(const int32_t* values, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(values[i]);
  return out;
}

void Dump(std::string& text) {
  text += "mode=" + std::to_string(gMarketMode) + " source=" + std::to_string(gMarketSource) +
          " markets=" + std::to_string(gMarketCount) + "\n";
  text += "left=" + std::to_string(gMarketLeft) + " right=" + std::to_string(gMarketRight) +
          " rate=" + std::to_string(gMarketRate) + " yields=" + std::to_string(gMarketRateYields) +
          " max=" + std::to_string(gMarketMaxUnits) + " units=" + std::to_string(gMarketUnits) +
          " done=" + std::to_string(gMarketDealDone) + "\n";
  if (gpCurrentPlayer) text += "resources=" + List(gpCurrentPlayer->resources, MARKET_RESOURCES) + "\n";
  if (gMarketOffer) text += "offer=" + List(gMarketOffer, MARKET_OFFER_SLOTS) + "\n";
  if (gMarketHero) {
    text += "hero=" + std::to_string(gMarketHero->id) + " kinds=" + List(gMarketHero->army.kind, ARMY_SLOTS) +
            " counts=" + List(gMarketHero->army.count, ARMY_SLOTS) + "\n";
  }
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  if (top) DumpWindowWidgets(*top, text);
}

const bool kRegistered = RegisterScreenOpener({"market:", OpenMarket, Dump, "stage modal 1", "key return"});

}  // namespace
