// The quick views and the quest log in ardent_screens:
//   quick:hero:H:L        the pop-up of hero H at information level L
//   quick:town:N:L        the pop-up of town N at level L
//   quick:creature:X,Y,L  the pop-up of the creature stack on map cell (X, Y, L), as the map shows it to
//                         the seat at this machine (exact when its selected hero's visions reach it)
//   questlog:P            the quest log of player P
// A pop-up stands centred on the map view's middle (a creature stack's on its cell, as the map places
// it) until the leave step's right click; the log runs until its leave key.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/quickviews.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "game/town.h"
#include "render/sdlgraph.h"
#include "screens/questlog.h"
#include "screens/quickwindows.h"
#include "screens_openers.h"
#include "shell/herowindow.h"

namespace {

// The map view's middle, where a pointer over the view's centre cell would be.
constexpr int32_t kViewMiddleY = 8 + 8 * 32 + 16;

heroWindow* gShown = nullptr;

// "A:B:..." or "A,B,..." after the prefix as numbers; false when any is not one.
bool Numbers(const std::string& text, char separator, std::vector<long>& out) {
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    const std::string one = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    char* stop = nullptr;
    const long n = strtol(one.c_str(), &stop, 10);
    if (one.empty() || *stop) return false;
    out.push_back(n);
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// Shows a pop-up placed on the view's middle until the click, remembered for the dump while it is up.
void ShowPlaced(heroWindow& window) {
  const int32_t middleX = 8 + (vorlix_getEnlargedWidth() - 192) / 2;
  QuickViewPlace(middleX, kViewMiddleY, window.width, window.height, vorlix_getEnlargedWidth(), window.x,
                 window.y);
  gShown = &window;
  ShowQuickViewUntilClick(window);
  gShown = nullptr;
}

// Remembers whatever the map shows through its own opener.
void ShowRemembered(heroWindow& window) {
  gShown = &window;
  ShowQuickViewUntilClick(window);
  gShown = nullptr;
}

bool OpenQuick(const std::string& what, std::string& error) {
  std::vector<long> n;
  if (!gpGame) {
    error = "no game";
    return false;
  }
  if (what.rfind("quick:hero:", 0) == 0 && Numbers(what.substr(11), ':', n) && n.size() == 2) {
    type_hero* hero = gpGame->GetHero(static_cast<int>(n[0]));
    if (!hero) {
      error = "no hero " + std::to_string(n[0]);
      return false;
    }
    TQuickHeroWindow window(*hero, static_cast<int>(n[1]));
    ShowPlaced(window);
    return true;
  }
  if (what.rfind("quick:town:", 0) == 0 && Numbers(what.substr(11), ':', n) && n.size() == 2) {
    type_town* town = gpGame->GetTown(static_cast<int>(n[0]));
    if (!town) {
      error = "no town " + std::to_string(n[0]);
      return false;
    }
    TQuickTownWindow window(*town, static_cast<int>(n[1]));
    ShowPlaced(window);
    return true;
  }
  if (what.rfind("quick:creature:", 0) == 0 && Numbers(what.substr(15), ',', n) && n.size() == 3) {
    type_map_cell* cell =
        gpGame->map.GetCell(static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]));
    if (!cell || cell->objectKind != OBJECT_KIND_MONSTER || !gpAdvManager) {
      error = "no creature stack at " + what.substr(15);
      return false;
    }
    const uint32_t origin = gpAdvManager->viewOrigin.load();
    const QuickViewServices kept = gQuickViewServices;
    gQuickViewServices.show = ShowRemembered;
    ShowMonsterQuickView(*gpAdvManager, *cell, static_cast<int>(n[0]) - PositionX(origin),
                         static_cast<int>(n[1]) - PositionY(origin));
    gQuickViewServices = kept;
    return true;
  }
  error = "nothing opens " + what + " (quick:hero:H:L, quick:town:N:L, quick:creature:X,Y,L)";
  return false;
}

void DumpQuick(std::string& text) {
  if (gShown) DumpWindowWidgets(*gShown, text);
}

bool OpenLog(const std::string& what, std::string& error) {
  const int player = ScreenTargetNumber(what, "questlog:");
  if (player < 0 || player >= MAX_PLAYERS) {
    error = "no player in " + what;
    return false;
  }
  OpenQuestLog(player);
  return true;
}

void DumpLog(std::string& text) {
  if (!gpQuestLog) return;
  text += "quests=" + std::to_string(gpQuestLog->quests.size()) + "\ntop=" + std::to_string(gpQuestLog->top) +
          "\n";
  DumpWindowWidgets(*gpQuestLog, text);
}

// The pop-up stands for a few presented frames before the picture; a right click where it is not lets it
// go, as a player lets the button go.
const bool gQuick = RegisterScreenOpener({"quick:", OpenQuick, DumpQuick, "wait 1000", "right 790 590"});
const bool gLog = RegisterScreenOpener({"questlog:", OpenLog, DumpLog, "stage modal 1", "key return"});

}  // namespace
