// The recruitment and castle windows in ardent_screens: "recruit:N,L" recruits at dwelling level L (0 to
// 6, the upgraded dwelling when it stands) of town N ("first" for the current player's first town) as
// the castle window does; "castle:N" shows town N's castle window as its fort opens it. Both run until
// Escape closes them; the dumps add the figures of the purchase or the panels' texts to the widgets.
#include <cstdlib>
#include <string>

#include "game/buildings.h"
#include "game/game.h"
#include "game/town.h"
#include "screens_openers.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "town/castlewindow.h"
#include "town/recruit.h"
#include "town/townmgr.h"

namespace {

type_town* TargetTown(const std::string& text) {
  if (!gpGame) return nullptr;
  int id = -1;
  if (text == "first")
    id = FirstTownOfCurrentPlayer();
  else if (!text.empty() && text.size() < 4 && text.find_first_not_of("0123456789") == std::string::npos)
    id = atoi(text.c_str());
  return id >= 0 ? gpGame->GetTown(id) : nullptr;
}

bool OpenRecruit(const std::string& what, std::string& error) {
  const std::string rest = what.substr(what.find(':') + 1);
  const size_t comma = rest.find(',');
  type_town* town = comma == std::string::npos ? nullptr : TargetTown(rest.substr(0, comma));
  const std::string levelText = comma == std::string::npos ? "" : rest.substr(comma + 1);
  const int level =
      levelText.size() == 1 && levelText[0] >= '0' && levelText[0] <= '6' ? levelText[0] - '0' : -1;
  if (!town || level < 0) {
    error = what + ": recruit:N,L names town N (or first) and dwelling level L (0 to 6)";
    return false;
  }
  const int dwelling = town->Usable(BUILDING_UPGRADED_DWELLING_1 + level) ? level + 7 : level;
  auto unit = recruitUnit::recruitUnitForDwelling(*town, dwelling);
  RunRecruitment(*unit);
  return true;
}

bool OpenCastle(const std::string& what, std::string& error) {
  type_town* town = TargetTown(what.substr(what.find(':') + 1));
  if (!town || !gpTownManager) {
    error = what + ": castle:N names town N (or first)";
    return false;
  }
  type_town* const shown = gpTownManager->town;
  gpTownManager->town = town;
  RunCastleWindow();
  gpTownManager->town = shown;
  return true;
}

void DumpRecruit(std::string& text) {
  if (!gpRecruitWindow) {
    text += "window=none\n";
    return;
  }
  const recruitUnit& unit = gpRecruitWindow->unit;
  DumpManagerLines(unit.name, unit.type, text);
  text += "kind=" + std::to_string(unit.currentKind) +
          "\navailable=" + std::to_string(unit.available ? *unit.available : 0) +
          "\nmaximum=" + std::to_string(unit.maximum) + "\namount=" + std::to_string(unit.amount) +
          "\nreadonly=" + std::to_string(unit.readOnly) + "\n";
  DumpWindowWidgets(*gpRecruitWindow, text);
}

void DumpCastle(std::string& text) {
  const auto* castle =
      gpWindowManager ? dynamic_cast<const TCastleWindow*>(gpWindowManager->topWindow) : nullptr;
  if (!castle) {
    text += "window=none\n";
    return;
  }
  text += "panels=" + std::to_string(castle->eighthPanel ? 8 : 7) +
          "\nfort=" + std::to_string(castle->fortification) + "\n";
  DumpWindowWidgets(*castle, text);
}

const bool kRegistered =
    RegisterScreenOpener({"recruit:", OpenRecruit, DumpRecruit, "stage recruit", "key escape"}) &&
    RegisterScreenOpener({"castle:", OpenCastle, DumpCastle, "stage modal 1", "key escape"});

}  // namespace
