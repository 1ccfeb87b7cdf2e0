// The town screen in ardent_screens: "town:N" opens the town with id N, "town:first" the current player's
// first town, the way the map opens it; the dump adds the town, the shown background, the strips, the
// selection and the building under the mouse, the status line with its table and entry, the action a press
// would take and both rows' armies; once the screen closed, the town's heroes and the armies it changed.
#include <string>

#include "adventure/advcommands.h"
#include "adventure/advmgr.h"
#include "game/army.h"
#include "game/game.h"
#include "game/town.h"
#include "screens_exchange.h"
#include "screens_openers.h"
#include "shell/border.h"
#include "shell/manager.h"
#include "town/armystrip.h"
#include "town/townmgr.h"
#include "town/townscreen.h"

namespace {

bool OpenTown(const std::string& what, std::string& error) {
  int id = ScreenTargetNumber(what, "town:");
  if (id == -2) id = FirstTownOfCurrentPlayer();
  if (!gpGame || id < 0 || !gpGame->GetTown(id)) {
    error = "no town " + what.substr(5);
    return false;
  }
  if (!gAdvCommandServices.townScreen || !gpManagerChain) {
    error = "the town screen is not installed";
    return false;
  }
  // The map opens the screen from its own dispatch: the chain's current manager is the map's meanwhile.
  gpManagerChain->current = gpAdvManager;
  RememberGameArmies();
  gAdvCommandServices.townScreen(id);
  return true;
}

std::string StripLine(const type_army_strip* strip) {
  if (!strip) return "none";
  std::string line = "owner=" + std::to_string(strip->owner) +
                     " picture=" + std::to_string(strip->pictureKind) +
                     " portrait=" + std::to_string(strip->portrait) +
                     " selected=" + std::to_string(strip->selectedSlot) + " slots=";
  for (int k = 0; k < 7; ++k) {
    if (k) line += ",";
    line += strip->army ? std::to_string(strip->army->kind[k]) + ":" + std::to_string(strip->army->count[k])
                        : "-";
  }
  return line;
}

void DumpTown(std::string& text) {
  const townManager* m = gpTownManager;
  if (!m) return;
  DumpManagerLines(m->name, m->type, text);
  text += "state=" + std::to_string(m->open) + "\n";
  if (m->town)
    text += "town=" + std::to_string(m->town->id) + " faction=" + std::to_string(m->town->faction) +
            " built=" + std::to_string(m->town->built) + " usable=" + std::to_string(m->town->usable) + "\n";
  text += "current=" + std::to_string(gCurrentTownIndex) + "\n";
  if (m->backgroundBorder)
    text += "background x=" + std::to_string(m->backgroundBorder->x) +
            " y=" + std::to_string(m->backgroundBorder->y) +
            " w=" + std::to_string(m->backgroundBorder->width) +
            " h=" + std::to_string(m->backgroundBorder->height) + "\n";
  text += "sprites=" + std::to_string(m->buildingSpriteCount) + "\n";
  text += "strip.upper " + StripLine(m->garrisonStrip) + "\n";
  text += "strip.lower " + StripLine(m->visitingStrip) + "\n";
  text += "selection=" +
          std::string(m->selectedStrip == m->garrisonStrip && m->selectedStrip ? "upper"
                      : m->selectedStrip                                       ? "lower"
                                                                               : "none") +
          "," + std::to_string(m->selectedSlot) + "\n";
  text += "under=" + std::to_string(gBuildingUnderMouse) + "\n";
  if (m->open != MANAGER_CLOSED) DumpExchangeLines(text);
  if (m->open == MANAGER_CLOSED && m->town)
    text += "heroes garrison=" + std::to_string(m->town->garrisonHero) +
            " visiting=" + std::to_string(m->town->visitingHero) + "\n";
  if (m->open == MANAGER_CLOSED) DumpChangedArmies(text);
  if (m->window) DumpWindowWidgets(*m->window, text);
}

const bool kRegistered = RegisterScreenOpener({"town:", OpenTown, DumpTown, "stage town", "key escape"});

}  // namespace
