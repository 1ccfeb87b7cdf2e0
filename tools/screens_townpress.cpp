// The town screen's building presses and the town gate in ardent_screens. On "town:N" the autopilot's
// "click building:B" and "right building:B" press the building at its centre on the screen's hit map; the
// town's dump adds "opened=" (the window or box the last press ran, with its table and entry) and, once
// the screen has closed, the town's buildings, the local player's resources and the town its hero stands
// in. "gate:H" casts the town portal for hero H as the map casts it at expert level, so that the gate
// window comes up in its spell form; its dump adds the rows, the selection and, after close, where the
// hero stands.
#include "screens_townpress.h"

#include <cstdlib>
#include <string>

#include "adventure/advmgr.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "screens_openers.h"
#include "shell/autopilot.h"
#include "shell/manager.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "town/buildingpress.h"
#include "town/market.h"
#include "town/towngate.h"
#include "town/townmgr.h"
#include "town/townplaces.h"
#include "town/townscreen.h"

namespace {

constexpr int kTownPortalExpert = 3;

const bool kPlaceInstalled = (gAutopilotHooks.place = TownScreenPlace, true);

std::string ResourcesLine() {
  const type_player* player = gpGame ? GetLocalPlayerRecord() : nullptr;
  std::string line = "resources=";
  for (int r = 0; r < 7; ++r) {
    if (r) line += ",";
    line += player ? std::to_string(player->resources[r]) : "-";
  }
  return line + "\n";
}

std::string HeroTownLine(int heroId) {
  const type_hero* hero = gpGame ? gpGame->GetHero(heroId) : nullptr;
  if (!hero) return "hero=none\n";
  const type_town* town = hero->GetTownUnderHero();
  return "hero=" + std::to_string(hero->id) + " x=" + std::to_string(hero->x) +
         " y=" + std::to_string(hero->y) +
         " town=" + (town ? std::to_string(town->id) : std::string("none")) + "\n";
}

// --- the gate in its spell form ---

int gGateHero = -1;

bool OpenGate(const std::string& what, std::string& error) {
  int id = ScreenTargetNumber(what, "gate:");
  if (id == -2) id = FirstHeroOfCurrentPlayer();
  type_hero* hero = gpGame && id >= 0 ? gpGame->GetHero(id) : nullptr;
  if (!hero || !gpAdvManager || hero->owner != gCurrentPlayerIndex) {
    error = what + ": no hero of the player in turn (a hero id or first)";
    return false;
  }
  gGateHero = id;
  gpAdvManager->SetSelectedHero(id, 0, 0, 0);
  gpAdvManager->CastTownPortal(kTownPortalExpert);
  return true;
}

void DumpGate(std::string& text) {
  TTownGateWindow* gate = gTownGateWindow;
  if (!gate) {
    text += "result=" + std::to_string(gpWindowManager ? gpWindowManager->result : -1) + "\n";
    text += HeroTownLine(gGateHero);
    return;
  }
  std::string towns;
  for (int t : gate->towns) towns += (towns.empty() ? "" : ",") + std::to_string(t);
  text += "gate spell=" + std::to_string(gate->spellForm) + " towns=" + towns +
          " scroll=" + std::to_string(gate->scrollOffset) + " selected=" + std::to_string(gate->selected) +
          "\n";
  for (int row = 0; row < TOWN_GATE_ROWS; ++row) {
    const auto* t = dynamic_cast<const textWidget*>(gate->GetWidget(TOWN_GATE_ID_FIRST_ROW + row));
    if (!t || !(t->flags & WIDGET_DRAWN)) continue;
    text += "row=" + std::to_string(row) + " colour=" + std::to_string(t->colour) +
            " pressable=" + std::to_string((t->flags & WIDGET_MOUSE_SENSITIVE) ? 1 : 0) + " text=" + t->text +
            "\n";
  }
  DumpWindowWidgets(*gate, text);
}

const bool kRegistered = RegisterScreenOpener({"gate:", OpenGate, DumpGate, "stage modal 1", "key escape"});

}  // namespace

void DumpTownPressLines(std::string& text) {
  // A market names the market loop's mode and source that its window opened with.
  if (gTownPressRecord.opened == "market")
    text += "opened=market mode=" + std::to_string(gMarketMode) + " source=" + std::to_string(gMarketSource) +
            " building=" + std::to_string(gTownPressRecord.building) + "\n";
  else
    text += DescribeTownPressRecord() + "\n";
  const townManager* m = gpTownManager;
  if (!m || m->open != MANAGER_CLOSED || !m->town) return;
  text += "buildings built=" + std::to_string(m->town->built) + " usable=" + std::to_string(m->town->usable) +
          "\n";
  text += ResourcesLine();
  text += HeroTownLine(m->town->visitingHero);
}
