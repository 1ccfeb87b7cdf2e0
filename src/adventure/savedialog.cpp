#include "adventure/savedialog.h"

#include <cstdio>
#include <cstring>

#include "adventure/advmgr.h"
#include "frontend/selectionwindow.h"
#include "game/game.h"
#include "net/busycursor.h"
#include "shell/dialoghooks.h"
#include "shell/mousemgr.h"
#include "shell/winmgr.h"

namespace {

constexpr int kTextSavedAs = 351;

}  // namespace

std::string DefaultSaveExtension(int humanSeats) {
  if (gInCampaign) return ".cgm";
  char extension[16];
  snprintf(extension, sizeof extension, ".gm%d", humanSeats);
  return extension;
}

bool CheckTypedSaveName(const char* name, const std::string& extension, std::string& reason) {
  const std::string typed = name ? name : "";
  if (typed.empty() || typed[0] == '.') {
    reason = "A saved game needs a name.";
    return false;
  }
  if (typed.find_first_of("/\\") != std::string::npos || typed.find("..") != std::string::npos) {
    reason = "\"" + typed + "\" is not a file name of the saved-games folder.";
    return false;
  }
  if (typed.size() + extension.size() >= SELECTION_FILE_NAME_SIZE) {
    reason = "The name is too long.";
    return false;
  }
  return true;
}

bool SaveGameDialog(bool outside) {
  if (!gpGame) return false;
  int humanSeats = 0;
  if (!outside) {
    DisableAdventureButtons();
    for (int p = 0; p < MAX_PLAYERS; ++p)
      if (!gpGame->eliminated[p] && gpGame->players[p].humanSeat) ++humanSeats;
  }
  if (gpMouseManager && !gpMouseManager->systemCursorShown && gpMouseManager->hideCount == 0) {
    gpMouseManager->SetCursor(0, 1, false);
    gpMouseManager->RedrawCursor(false);
  }
  snprintf(gSaveExtension, sizeof gSaveExtension, "%s", DefaultSaveExtension(humanSeats).c_str());
  // The selection screen lists the saved games over the middle 800 columns; the side areas of the
  // enlarged screen stay the map's.
  {
    TSingleSelectionWindow window(SELECTION_MODE_SAVE);
    RunSelectionWindowModal(window);
  }
  if (!outside && gpAdvManager) gpAdvManager->RedrawAdventureScreen(true);

  // The window took the name (ConfirmSaveName: a name of the games folder, an old save overwritten only
  // after a yes), or left it empty when the player went back.
  bool saved = false;
  if (gChosenSaveName[0]) {
    const std::string name = std::string(gChosenSaveName) + gSaveExtension;
    const int previous = gCurrentPlayerIndex;
    const bool asLocal = gNetworkGame != 0;
    if (asLocal) SetCurrentPlayer(gpGame->GetLocalPlayer());
    {
      BusyCursor busy;
      busy.Begin();
      saved = gpGame->SaveGame(name.c_str(), gpGame->tutorial != 0, outside, true, false);
    }
    if (asLocal) SetCurrentPlayer(previous);
    if (saved) {
      const std::string text = FormatGeneralText(kTextSavedAs, {gChosenSaveName});
      ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
    }
  }
  if (!outside) EnableAdventureButtons();
  // The boxes left their own pointer up: the map's comes back for the cell under the mouse now, not at the
  // mouse's next move.
  if (!outside && gpAdvManager && gpAdvManager->open == MANAGER_OPEN) {
    gpAdvManager->mouseColumn = gpAdvManager->mouseRow = -1;
    int32_t mx = 0, my = 0;
    ReadMousePosition(&mx, &my);
    gpAdvManager->MouseMoveOverMap(mx, my);
  }
  return saved;
}
