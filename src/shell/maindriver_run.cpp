// The game run of the main driver: the adventure manager in the manager chain until the game is left, and
// the game's outcome; and the set-up of a prepared new game (choice 107).
#include <cstring>

#include "adventure/advmgr.h"
#include "game/game.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "render/vorlix_hdassets.h"
#include "shell/autopilot.h"
#include "shell/kb.h"
#include "shell/loadingbar.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

constexpr int kAdventureManagerFailedText = 1;
constexpr int32_t kLongTurnLimitMs = 60000;
constexpr int32_t kQuickCombatMessage = 1009;

bool SoundOn() {
  return !gNoSound && !gSoundOff;
}

void SilenceSound() {
  if (!SoundOn()) return;
  gSoundMixer.haltChannel(-1);
  StopMusic();
}

// The start of a game run: the backdrop and its border textures go, and any video closes.
void LeaveTheMenu() {
  VORLIX_ASSERT(mainBack);
  delete mainBack;
  mainBack = nullptr;
  vorlix_releaseMenuBorders();
  CloseVideo();
}

// Tells the other machines the local player's quick-combat choice (message 1009).
void SendQuickCombatChoice() {
  const int local = gpGame->GetLocalPlayer();
  const uint8_t quickCombat = static_cast<uint8_t>(gPrefs.quickCombat);
  gpGame->players[local].word = quickCombat;
  std::vector<uint8_t> message = BuildNetMsg(kQuickCombatMessage, {quickCombat, 0, 0, 0});
  const int32_t from = local, sender = gLocalNetworkId;
  memcpy(message.data(), &from, 4);
  memcpy(message.data() + 4, &sender, 4);
  SendNetPacket(message, -1);
}

void StartTurnTimer() {
  if (gTurnTimer.limit == 0 || gInCampaign) return;
  gTurnTimer.start = gTurnTimer.lastTick = static_cast<int32_t>(vorlix_getTicks());
  gTurnTimer.warning = gTurnTimer.limit > kLongTurnLimitMs ? gTurnTimer.limit / 4 : gTurnTimer.limit / 2;
}

}  // namespace

void RunGame(int32_t choice) {
  LeaveTheMenu();
  if (!gDriverQuitFlag) {
    // Insertion points: clear the store platform's pending-invitation mark; UpdateLocalTurnFlag (whether the
    // next human turn is played on this machine, the adventure map).
    SilenceSound();
    if (gpManagerChain->Add(gpAdvManager) != 0) ExitGame(GeneralText(kAdventureManagerFailedText));
    ReleaseLoadingScreen();
    if (gNetworkGame) {
      // Insertion point: CWaitForReadyPlayersDlg while a human player has not reported ready.
      SendQuickCombatChoice();
    }
    if (choice == MENU_CHOICE_NEW_GAME || choice == MENU_CHOICE_START_PREPARED || gNewGameFlag) {
      gNewGameFlag = 0;
    }
    StartTurnTimer();
    AutopilotStage("game");
    gpManagerChain->Run();
    // Insertion point: the store platform's invitation listener listens again.
    if (gpSoundManager) gpSoundManager->active = 1;
    SilenceSound();
    gpManagerChain->Remove(gpAdvManager);
    gpWindowManager->FadeOut(false);
    if (gPendingMenuChoice != MENU_CHOICE_START_PREPARED) EndNetworkGame();
  }
  if (gNetworkGame) gDriverQuitFlag = 1;
}

void SetUpPreparedGame() {
  if (gpMouseManager) gpMouseManager->SetCursor(0, 1, false);
  ShowLoadingScreen();
  StepLoadingBar();
}
