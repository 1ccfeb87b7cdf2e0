#include "shell/turndisplay.h"

#include <cstdio>

#include "adventure/advhooks.h"
#include "base/random.h"
#include "game/turnpresenter.h"
#include "render/soundmgr_linux.h"
#include "shell/inputmgr.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"

namespace {

constexpr int kAnnouncementSoundMs = 30000;
constexpr int kComputerThemes = 3;
constexpr int32_t kPictureCrest = 10;

class ProgramTurnPresenter : public TurnPresenter {
 public:
  void SetStatusText(const char* text) override {
    // Insertion point: advManager::SetRolloverText, the adventure screen's status line.
    (void)text;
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
    // Insertion point: the adventure map's computer-turn marker byte is cleared.
    if (gpInputManager) gpInputManager->FlushInputMessages();
  }

  void RefreshRadarAndPanels() override {
    // Insertion point: advManager::DrawRadar for the view level and the adventure window's three side
    // panels and status panel redrawn (RefreshAdventurePanels with 0).
  }

  void ShowHotSeatTurnMessage(const char* text, int player) override {
    // Insertion point: the adventure manager's turn state, the map, lists, buttons, the blank resource bar
    // and the shield drawn before the message.
    StopMusic();
    int channel = -1;
    sample* sound = PlaySampleNamed("NewWeek.wav", &channel);
    DialogPicture crest{kPictureCrest, player};
    ShowNormalDialog(text, DIALOG_MODE_OK, &crest, 1);
    WaitForSample(-1, sound, channel);
  }

  void BeginOtherTurn(int player, bool humanSeat, bool showMoves) override {
    // Insertion point: the normal cursor, the window manager's command (512, 5, 7, 0x4008) and the map
    // redraw when the moves are shown, the computer-turn marker, the turn state 8, PrepareTurnDisplay and,
    // for a computer player, DrawAiShield ("aishield.pcx" over the map view).
    (void)player, (void)humanSeat, (void)showMoves;
    PlayComputerTheme();
  }

  void ShowTurnStart() override {
    // Insertion point: the view placed for the player (advManager::InitViewForPlayer), the adventure
    // screen redrawn, the turn state 1 with its deadline and the new-turn bottom panel.
    UpdateResourceBar();
  }

  void UpdateResourceBar() override {
    if (gAdventureHooks.updateResourceDisplay) gAdventureHooks.updateResourceDisplay(1, 1);
  }

  void AnnounceWeek(const char* text, bool newMonth) override {
    // Insertion point: the adventure map's sound gate and its message flag raised while the box shows.
    int channel = -1;
    sample* sound = gPrefs.soundVolume != 0
                        ? PlaySampleNamedTimed(kAnnouncementSoundMs, newMonth ? "newmonth.wav" : "newweek.wav",
                                               &channel)
                        : nullptr;
    ShowNormalDialog(text, DIALOG_MODE_OK, nullptr, 0);
    if (sound) StopSample(sound, channel);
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
