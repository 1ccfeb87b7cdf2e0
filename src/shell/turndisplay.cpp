#include "shell/turndisplay.h"

#include <cstdio>

#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/bottomview.h"
#include "adventure/resourcedisplay.h"
#include "base/random.h"
#include "game/game.h"
#include "game/turnpresenter.h"
#include "platform/ticks.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/inputmgr.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

constexpr int kAnnouncementSoundMs = 30000;
constexpr int kComputerThemes = 3;
constexpr int32_t kPictureCrest = 10;
constexpr int32_t kAdventureCursorSet = 1;
// How long the new-turn panel stays requested at a turn's start, and behind the hot-seat message (its
// box is closed by the person, however long that takes).
constexpr uint32_t kNewTurnPanelMs = 3000;
constexpr uint32_t kHotSeatPanelMs = 9999999;
constexpr int32_t kMapAreaHeight = 544;
constexpr int32_t kScreenHeight = 600;

// The adventure screen while it is the one in front (open, with its window); null otherwise, when the
// turn runs with no map shown (a loaded game's first turn before the map opens, a battle in front).
advManager* ShownMap() {
  advManager* m = gpAdvManager;
  return m && m->open == MANAGER_OPEN && m->window ? m : nullptr;
}

void ShowNormalCursor() {
  if (gpMouseManager) gpMouseManager->SetCursor(0, kAdventureCursorSet, false);
}

void UpdateWholeScreen() {
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(0, 0, vorlix_getEnlargedWidth(), kScreenHeight);
}

class ProgramTurnPresenter : public TurnPresenter {
 public:
  void SetStatusText(const char* text) override {
    if (advManager* m = ShownMap()) m->SetRolloverText(text);
  }

  void ShowMessage(const char* text, const DialogPicture* pictures, int pictureCount) override {
    ShowNormalDialog(text, DIALOG_MODE_OK, pictures, pictureCount);
  }

  int AskYesNo(const char* text) override {
    if (!gDialogHooks.showNormalDialog || !gpWindowManager) return DIALOG_RESULT_YES;
    ShowNormalDialog(text, DIALOG_MODE_YES_NO, nullptr, 0);
    return gpWindowManager->result;
  }

  void BeginLocalTurn() override {
    if (gpAdvManager) gpAdvManager->computerTurnMarker = 0;
    if (gpInputManager) gpInputManager->FlushInputMessages();
  }

  void RefreshRadarAndPanels() override {
    advManager* m = ShownMap();
    if (!m) return;
    m->DrawRadar(m->viewOrigin.load(), true, false, false, false);
    m->RefreshAdventurePanels(0);
  }

  void ShowHotSeatTurnMessage(const char* text, int player) override {
    advManager* m = ShownMap();
    if (m) {
      ShowNormalCursor();
      const bool human = gpGame && IsPlayerIndex(player) && gpGame->players[player].IsHuman();
      m->SetTurnState(human ? BOTTOM_PANEL_NEW_TURN : BOTTOM_PANEL_BY_STATE, human ? kHotSeatPanelMs : 0);
    }
    StopMusic();
    int channel = -1;
    sample* sound = PlaySampleNamed("NewWeek.wav", &channel);
    if (m) {
      // The next person sees the map's frame, the lists and buttons in their colour and no amounts:
      // the last player's kingdom stays covered until the box is closed.
      m->RedrawMap(false);
      m->UpdateHeroList(-1, 1, 0);
      m->UpdateTownList(-1, 1, 0);
      m->window->UpdateQuestLogButton(false);
      m->window->ColourButtonsForPlayer(true);
      if (m->window->resourceBar) m->window->resourceBar->ShowBlank();
      m->shieldDrawn = 0;
      m->DrawAiShield();
      UpdateWholeScreen();
    }
    DialogPicture crest{kPictureCrest, player};
    ShowNormalDialog(text, DIALOG_MODE_OK, &crest, 1);
    WaitForSample(-1, sound, channel);
    if ((m = ShownMap()) != nullptr) {
      m->UpdateHeroList(-1, 1, 1);
      m->UpdateTownList(-1, 1, 1);
    }
  }

  void BeginOtherTurn(int player, bool humanSeat, bool showMoves) override {
    (void)player, (void)humanSeat;
    advManager* m = ShownMap();
    ShowNormalCursor();
    if (m && showMoves) {
      // The moves are shown: no one may send a hero walking meanwhile, and the map is brought up to date.
      if (gpWindowManager) gpWindowManager->SendWidgetDisableCommand(WIDGET_CMD_SET_FLAGS, ADV_WIDGET_MOVE);
      m->RedrawMap(false);
      if (gpWindowManager)
        gpWindowManager->UpdateScreenRegion(m->mapViewLeft, m->mapViewTop, vorlix_getMapViewWidth(), kMapAreaHeight);
      gAdvNextAnimationTime = vorlix_getTicks() + ADV_ANIMATION_INTERVAL_MS;
    }
    PlayComputerTheme();
    if (gpAdvManager) gpAdvManager->computerTurnMarker = 1;
    if (m) {
      m->SetTurnState(BOTTOM_PANEL_FROZEN, 0);
      m->PrepareTurnDisplay();
    }
  }

  void ClearTurnState() override {
    if (gpAdvManager) gpAdvManager->SetTurnState(BOTTOM_PANEL_BY_STATE, 0);
  }

  void ShowTurnStart() override {
    UpdateResourceBar();
    advManager* m = ShownMap();
    if (!m) return;
    m->InitViewForPlayer();
    m->RedrawAdventureScreen(false);
    m->SetTurnState(BOTTOM_PANEL_NEW_TURN, kNewTurnPanelMs);
    m->UpdateBottomView(true, true, false);
    UpdateWholeScreen();
  }

  void UpdateResourceBar() override {
    if (gAdventureHooks.updateResourceDisplay) gAdventureHooks.updateResourceDisplay(1, 1);
  }

  void UpdateNextHeroButton() override {
    if (advManager* m = ShownMap()) m->UpdateNextHeroButton();
  }

  void AnnounceWeek(const char* text, bool newMonth) override {
    int channel = -1;
    sample* sound = gPrefs.soundVolume != 0
                        ? PlaySampleNamedTimed(kAnnouncementSoundMs, newMonth ? "newmonth.wav" : "newweek.wav",
                                               &channel)
                        : nullptr;
    ShowNormalCursor();
    advManager* m = gpAdvManager;
    if (m) m->weekMessageShowing = 1;
    ShowNormalDialog(text, DIALOG_MODE_OK, nullptr, 0);
    if (m) m->weekMessageShowing = 0;
    if (sound) StopSample(sound, channel);
  }

  void RefreshMouseOver() override {
    if (advManager* m = ShownMap()) m->RefreshMouseOverMap();
  }

  void RedrawMap() override {
    if (gAdventureHooks.refreshMapView) gAdventureHooks.refreshMapView();
  }

 private:
  // One of the computer's themes, chosen by the cosmetic stream: music never moves the rules' draws.
  static void PlayComputerTheme() {
    if (!gpSoundManager) return;
    char name[16];
    snprintf(name, sizeof name, "AITheme%d", gCosmeticRandom.Next() % kComputerThemes);
    gpSoundManager->PlayMusic(name, 0, false);
  }
};

ProgramTurnPresenter gProgramPresenter;

}  // namespace

void InstallTurnDisplay() {
  SetTurnPresenter(&gProgramPresenter);
}
