// What the game-state hand-over asks of code that comes later or lives in other subsystems: the turn
// sequence (game state), the adventure map's panels and redraws, the music and the
// video player, and the drawing of the transfer dialog and its progress square (network screens). Each
// owner installs its hooks when it is built; tests install recording ones. A hook left null does nothing
// and answers as said beside it.
//
// Game thread only.
#pragma once

#include <cstdint>

class CGameTransferDlg;
class TransferProgress;

struct GameTransferHooks {
  // --- game state ---
  // type_game::NextPlayer: ends the current turn and starts the next one.
  void (*nextPlayer)();

  // --- adventure map ---
  // Whether the adventure manager is the active screen. Null: it is not.
  bool (*adventureActive)();
  // advManager::TrimObjectSpriteCache: frees cached object sprites beyond the number kept.
  void (*trimObjectSpriteCache)(int keep);
  // ShowAdventureMessage: a text in the adventure screen's bottom panel.
  void (*showAdventureMessage)(const char* text);
  // advManager::RedrawMap (0) and advManager::UpdateMapArea.
  void (*redrawMap)();
  // Clears the adventure manager's panel-request word and shows the new-turn panel
  // (advManager::UpdateBottomView (1, 1, 1)).
  void (*showNewTurnPanel)();
  // advManager::DrawRadar for the view level.
  void (*redrawRadar)();

  // --- sound and video ---
  // The music track the sound manager plays; -1 when none. Null: -1.
  int (*musicTrack)();
  // Marks the sound manager as switching music, plays the track again from the music table
  // (soundManager::PlayMusic (name, 0, 0)) and restores the mark.
  void (*replayMusicTrack)(int track);
  // OpenVideo: plays a video of the catalogue in a box on the screen; CloseVideo stops it.
  void (*openVideo)(int catalogueIndex, int32_t x, int32_t y, int32_t width, int32_t height);
  void (*closeVideo)();

  // --- transfer dialog and progress square ---
  // The enlarged screen width. Null: 800.
  int32_t (*screenWidth)();
  // heroWindow::Show of the dialog (empty text), heroWindow::Hide (1), and a redraw of its widgets.
  void (*showDialog)(CGameTransferDlg& dialog);
  void (*hideDialog)(CGameTransferDlg& dialog);
  void (*redrawDialog)(CGameTransferDlg& dialog);
  // TransferProgress::Draw (fraction 0..1), SaveBackground (making the saved area on first use) and
  // RestoreBackground.
  void (*drawProgress)(TransferProgress& progress, float fraction);
  void (*saveProgressBackground)(TransferProgress& progress);
  void (*restoreProgressBackground)(TransferProgress& progress);
};

extern GameTransferHooks gGameTransferHooks;
