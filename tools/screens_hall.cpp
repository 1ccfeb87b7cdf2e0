// ardent_screens' openers of the town's construction and guild windows: "hall:N" the build menu of the
// town with id N ("first" for the current player's first town), "buy:N,B" the buy-building dialog of
// building B there (in the form the menu would open it: Buy disabled unless the town can build and pay
// for it now), "guild:N" the mage guild visit (with the spell book offer when a hero of the town lacks
// one). They run on the town manager without the town screen behind them; the dump adds the town and
// the menu's slots to the widgets.
#include <cstdlib>
#include <string>

#include "game/game.h"
#include "game/town.h"
#include "screens_openers.h"
#include "shell/herowindow.h"
#include "shell/winmgr.h"
#include "town/buildings.h"
#include "town/buybuild.h"
#include "town/hallwindow.h"
#include "town/townmgr.h"

namespace {

// The town of "PREFIX:N" or "PREFIX:first" (N up to the comma when there is one); null with a reason.
type_town* TownOf(const std::string& what, std::string& error) {
  const size_t colon = what.find(':');
  std::string id = what.substr(colon + 1);
  id = id.substr(0, id.find(','));
  int n = -1;
  if (id == "first") {
    n = FirstTownOfCurrentPlayer();
  } else {
    char* end = nullptr;
    const long v = strtol(id.c_str(), &end, 10);
    if (!id.empty() && *end == '\0' && v >= 0 && v <= 255) n = static_cast<int>(v);
  }
  type_town* town = gpGame && n >= 0 ? gpGame->GetTown(n) : nullptr;
  if (!town) error = what + ": no such town (a town id or first)";
  return town;
}

// Lends the town to the town manager for the run, as the town screen would.
struct LentTown {
  explicit LentTown(type_town* town) : before(gpTownManager ? gpTownManager->town : nullptr) {
    if (gpTownManager) gpTownManager->town = town;
  }
  ~LentTown() {
    if (gpTownManager) gpTownManager->town = before;
  }
  type_town* before;
};

bool OpenHall(const std::string& what, std::string& error) {
  type_town* town = TownOf(what, error);
  if (!town || !gpTownManager) return error.empty() ? (error = "no town manager", false) : false;
  LentTown lent(town);
  gpTownManager->RunBuildMenu();
  return true;
}

bool OpenBuy(const std::string& what, std::string& error) {
  type_town* town = TownOf(what, error);
  const size_t comma = what.find(',');
  char* end = nullptr;
  const long b = comma == std::string::npos ? -1 : strtol(what.c_str() + comma + 1, &end, 10);
  if (!town || !gpTownManager || b < 0 || b >= BUILDING_COUNT || *end) {
    if (error.empty()) error = what + ": buy:N,B names town N and building B (0 to 43)";
    return false;
  }
  LentTown lent(town);
  const int building = static_cast<int>(b);
  const uint64_t now = GetBuildableNowSet(*town);
  const bool buyable =
      !town->Usable(building) && (now & BuildingBit(building)) && CanAffordBuilding(*town, building);
  if (RunBuyBuildingDialog(building, !buyable, false)) town->BuildBuilding(building, true, true);
  gpTownManager->pendingBuilding = -1;
  return true;
}

bool OpenGuild(const std::string& what, std::string& error) {
  type_town* town = TownOf(what, error);
  if (!town || !gpTownManager) return error.empty() ? (error = "no town manager", false) : false;
  LentTown lent(town);
  gpTownManager->OpenMageGuild();
  return true;
}

void Dump(std::string& text) {
  const townManager* m = gpTownManager;
  const heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  if (m && m->town)
    text += "town=" + std::to_string(m->town->id) + " faction=" + std::to_string(m->town->faction) +
            " built_today=" + std::to_string(m->town->buildWait) + "\n";
  if (m && top && top == gHallWindow) {
    for (int slot = 0; slot < gHallBuildingCounts[gHallWindow->faction]; ++slot)
      text += "slot=" + std::to_string(slot) + " building=" + std::to_string(gHallSlotBuildings[slot]) + "\n";
    text += "buildable=" + std::to_string(m->hallBuildableSet) +
            " payable=" + std::to_string(m->hallPayableSet) + "\n";
  }
  if (top) DumpWindowWidgets(*top, text);
}

const bool kRegistered = RegisterScreenOpener({"hall:", OpenHall, Dump, "stage modal 1", "key escape"}) &&
                         RegisterScreenOpener({"buy:", OpenBuy, Dump, "stage modal 1", "key escape"}) &&
                         RegisterScreenOpener({"guild:", OpenGuild, Dump, "stage modal 1", "key return"});

}  // namespace
