// The adventure manager's messages, as far as the adventure map is built: covered, it answers 0 to
// everything; a game that is over leaves the run; a computer player's turn is played through the
// computer player's service; a human turn that begins redraws the map and tells the autopilot; an idle
// pass advances the map's animation and redraws the view when it moved on.
//
// Insertion point: the adventure input and its commands. Until they come, the turn keys of the game run
// are taken here (the named stand-ins below):
//   - e: the human's turn ends (the end-turn button);
//   - s: the game is saved under the default save name (the save dialog);
//   - Escape: leaving for the main menu is asked; Yes leaves (pending choice 108);
//   - l: general text 69 is asked; Yes leaves for the load-game menu (pending choice 102).
#include <cstdio>

#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "game/game.h"
#include "platform/ticks.h"
#include "render/sdlgraph.h"
#include "shell/autopilot.h"
#include "shell/dialoghooks.h"
#include "shell/eventmessage.h"
#include "shell/maindriver.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

constexpr int32_t kKeyEscape = 27;
constexpr int kLoadQuestion = 69;
// General text 70 asks about quitting the program; Escape here leaves only the game.
constexpr char kLeaveQuestion[] = "Leave this game for the main menu?";

int Leave(EventMessage& msg) {
  msg.type = INPUT_SYSTEM_COMMAND;
  msg.subtype = SYSCMD_LEAVE;
  return MSG_HANDLED_WITH_RESULT;
}

bool Ask(const char* question) {
  ShowNormalDialog(question, DIALOG_MODE_YES_NO, nullptr, 0);
  return gpWindowManager && gpWindowManager->result == DIALOG_RESULT_YES;
}

}  // namespace

int advManager::ProcessMessage(EventMessage& msg) {
  if (open == MANAGER_SUSPENDED) return MSG_NOT_HANDLED;
  if (gGameOver) return Leave(msg);
  if (gpGame && gpCurrentPlayer) {
    if (!gpCurrentPlayer->IsHuman()) {
      shownDay = -1;
      if (gAdvManagerServices.aiPlayerTurn) gAdvManagerServices.aiPlayerTurn();
      return gGameOver ? Leave(msg) : MSG_HANDLED;
    }
    const int32_t day = gpGame->GetDayCount();
    if (day != shownDay || gCurrentPlayerIndex != shownPlayer) {
      shownDay = day;
      shownPlayer = gCurrentPlayerIndex;
      if (gAdvManagerServices.initViewForPlayer) gAdvManagerServices.initViewForPlayer();
      if (gAdvManagerServices.redrawAdventureScreen) gAdvManagerServices.redrawAdventureScreen();
      AutopilotStage("turn", day);
    }
  }
  if (msg.type == INPUT_NONE) {
    if (AdvanceAnimationTick(vorlix_getTicks())) {
      RedrawMap(false);
      if (gpWindowManager) gpWindowManager->UpdateScreenRegion(mapViewLeft, mapViewTop, vorlix_getMapViewWidth(), 544);
    }
    return MSG_HANDLED;
  }
  if (HandleWindowInput(msg)) return gGameOver ? Leave(msg) : MSG_HANDLED;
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

bool advManager::HandleWindowInput(EventMessage& msg) {
  if (!window) return false;
  // The mouse on the map: moves (the status line and the cursor) and presses of the map view.
  if (HandleMapMouse(msg)) return true;
  if (msg.type != INPUT_COMMAND) return false;
  if (msg.subtype == WIDGET_NOTE_RIGHT_PRESSED && window->HandleRightClick(msg)) return true;
  // The end-turn button (its hot key e is the button's now) ends the turn as the stand-in key did.
  if (msg.item == ADV_WIDGET_END_TURN && (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_CLICKED) &&
      !(msg.flags & FLAG_RIGHT_BUTTON_COMMAND))
    EndStandInTurn();
  return true;
}

void advManager::EndStandInTurn() {
  shownDay = -1;
  if (gpGame) gpGame->NextPlayer();
}

void advManager::SaveStandInGame() {
  // The save dialog's choices: the extension for the players' count, the held hero put back, compressed,
  // in the games folder. A failed save has shown its own message.
  if (gpGame) gpGame->SaveGame(gDefaultSaveName, true, false, true, false);
}
