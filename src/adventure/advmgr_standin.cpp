// The adventure manager's stand-in, until the adventure map is built: what the main driver's game run needs
// of the manager in the chain. A human turn shows a plain status screen (the scenario, the date and the
// player whose turn it is) between marble side areas; the messages are taken the way the adventure map
// takes them where the map itself is not needed:
//   - the game over: the run is left;
//   - a computer player's turn: ended at once (the computer player is not built yet);
//   - e: the human's turn ends (the stand-in for the end-turn button);
//   - s: the game is saved under the default save name (the stand-in for the save dialog), and the
//     status screen names the file;
//   - Escape: leaving for the main menu is asked; Yes leaves (pending choice 108);
//   - l: general text 69 is asked; Yes leaves for the load-game menu (pending choice 102).
// Every other message is taken and does nothing.
#include "adventure/advmgr.h"

#include <cstdio>
#include <string>

#include "game/game.h"
#include "game/savegame.h"
#include "render/bitmap16.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/autopilot.h"
#include "shell/dialoghooks.h"
#include "shell/eventmessage.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/sideareas.h"
#include "shell/winmgr.h"

namespace {

constexpr int32_t kKeyEscape = 27;
constexpr int kLoadQuestion = 69;
constexpr int32_t kTextColour = 1;
constexpr int32_t kStatusTop = 24;
constexpr int32_t kStatusHeight = 200;
// General text 70 asks about quitting the program; the stand-in's Escape leaves only the game.
constexpr char kLeaveQuestion[] = "Leave this game for the main menu?";

// The file the last save of this screen went to, shown until the next turn's screen.
std::string gSavedAs;

int Leave(EventMessage& msg) {
  msg.type = INPUT_SYSTEM_COMMAND;
  msg.subtype = SYSCMD_LEAVE;
  return MSG_HANDLED_WITH_RESULT;
}

bool Ask(const char* question) {
  ShowNormalDialog(question, DIALOG_MODE_YES_NO, nullptr, 0);
  return gpWindowManager && gpWindowManager->result == DIALOG_RESULT_YES;
}

std::string StatusText() {
  if (!gpGame || !gpCurrentPlayer) return "";
  char text[512];
  snprintf(text, sizeof text,
           "%s\n\nMonth %d, week %d, day %d\n\n%s plays.\n\nThe adventure map is not built yet.\n"
           "E ends the turn, S saves, L loads,\nEscape leaves for the main menu.",
           gpGame->header.name.c_str(), gpGame->month, gpGame->week, gpGame->day,
           gpGame->GetPlayerName(gCurrentPlayerIndex));
  return gSavedAs.empty() ? text : std::string(text) + "\n\nSaved as " + gSavedAs + ".";
}

}  // namespace

int advManager::Open(int priority) {
  OpenBase(MANAGER_TYPE_ADVENTURE, priority, "advManager");
  shownDay = -1;
  gSavedAs.clear();
  if (gpMouseManager) gpMouseManager->SetCursor(0, 0, false);
  return 0;
}

void advManager::Close() {
  baseManager::Close();
}

void advManager::DrawStandInScreen() {
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  if (!screen || !gpGame) return;
  const int32_t enlarged = vorlix_getEnlargedWidth();
  const int32_t left = (enlarged - 800) / 2;
  DrawMarbleSideAreas();
  screen->FillRect(left, 0, 800, 600, 0x0841);
  if (font* big = ResourceManager::GetFont("bigfont.fnt")) {
    const std::string text = StatusText();
    // At the top, where the message boxes of the turn (centred on the screen) leave it readable.
    big->DrawText(text.c_str(), screen, left + 100, kStatusTop, 600, kStatusHeight, kTextColour, FONT_CENTRE,
                  -1);
    ResourceManager::Release(big);
  }
  gpWindowManager->UpdateScreenRegion(0, 0, enlarged, 600);
}

int advManager::ProcessMessage(EventMessage& msg) {
  if (open == MANAGER_SUSPENDED) return MSG_NOT_HANDLED;
  if (gGameOver) return Leave(msg);
  if (gpGame && gpCurrentPlayer) {
    if (!gpCurrentPlayer->IsHuman()) {
      EndStandInTurn();
      return MSG_HANDLED;
    }
    const int32_t day = gpGame->GetDayCount();
    if (day != shownDay) {
      shownDay = day;
      DrawStandInScreen();
      AutopilotStage("turn", day);
    }
  }
  if (msg.type != INPUT_KEY_DOWN) return MSG_HANDLED;
  switch (msg.subtype) {
    case 'e':
      EndStandInTurn();
      break;
    case 's':
      SaveStandInGame();
      break;
    case kKeyEscape:
      if (Ask(kLeaveQuestion)) {
        gPendingMenuChoice = MENU_CHOICE_MAIN_MENU;
        return Leave(msg);
      }
      break;
    case 'l':
      if (!gNetworkGame && gGameType != GAME_TYPE_HOT_SEAT && Ask(GeneralText(kLoadQuestion))) {
        gPendingMenuChoice = MENU_CHOICE_LOAD_GAME;
        return Leave(msg);
      }
      break;
    default:
      break;
  }
  return gGameOver ? Leave(msg) : MSG_HANDLED;
}

void advManager::EndStandInTurn() {
  shownDay = -1;
  gSavedAs.clear();
  if (gpGame) gpGame->NextPlayer();
}

void advManager::SaveStandInGame() {
  // The save dialog's choices: the extension for the players' count, the held hero put back, compressed,
  // in the games folder. A failed save has shown its own message; a save that worked is named on screen.
  if (!gpGame || !gpGame->SaveGame(gDefaultSaveName, true, false, true, false)) return;
  gSavedAs = SaveFileName(gDefaultSaveName, gInCampaign != 0, gpGame->tutorial != 0, gHumanPlayerCount);
  DrawStandInScreen();
}
