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

// Whether the word can name a town: "first" or a number of up to three digits.
bool IsTownWord(const std::string& text) {
  return text == "first" ||
         (!text.empty() && text.size() < 4 && text.find_first_not_of("0123456789") == std::string::npos);
}

type_town* TargetTown(const std::string& text) {
  if (!gpGame || !IsTownWord(text)) return nullptr;
  const int id = text == "first" ? FirstTownOfCurrentPlayer() : atoi(text.c_str());
  return id >= 0 ? gpGame->GetTown(id) : nullptr;
}

// The words of "recruit:N,L": the town's word and the dwelling level (0 to 6); false when they are not.
bool ReadRecruit(const std::string& what, std::string& townWord, int& level) {
  const std::string rest = what.substr(what.find(':') + 1);
  const size_t comma = rest.find(',');
  townWord = comma == std::string::npos ? "" : rest.substr(0, comma);
  const std::string levelText = comma == std::string::npos ? "" : rest.substr(comma + 1);
  level = levelText.size() == 1 && levelText[0] >= '0' && levelText[0] <= '6' ? levelText[0] - '0' : -1;
  return IsTownWord(townWord) && level >= 0;
}

std::string RecruitError(const std::string& what) {
  return what + ": recruit:N,L names town N (or first) and dwelling level L (0 to 6)";
}

std::string CastleError(const std::string& what) {
  return what + ": castle:N names town N (or first)";
}

bool CheckRecruit(const std::string& what, std::string& error) {
  std::string townWord;
  int level = -1;
  if (ReadRecruit(what, townWord, level)) return true;
  error = RecruitError(what);
  return false;
}

bool CheckCastle(const std::string& what, std::string& error) {
  if (IsTownWord(what.substr(what.find(':') + 1))) return true;
  error = CastleError(what);
  return false;
}

bool OpenRecruit(const std::string& what, std::string& error) {
  std::string townWord;
  int level = -1;
  type_town* town = ReadRecruit(what, townWord, level) ? TargetTown(townWord) : nullptr;
  if (!town) {
    error = RecruitError(what);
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
    error = CastleError(what);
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
    RegisterScreenOpener(
        {"recruit:", OpenRecruit, DumpRecruit, "stage recruit", "key escape", CheckRecruit}) &&
    RegisterScreenOpener({"castle:", OpenCastle, DumpCastle, "stage modal 1", "key escape", CheckCastle});

}  // namespace
