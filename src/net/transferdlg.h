// What a player sees of a game-state hand-over: in the lobby a small dialog box whose progress square
// shows the transfer video with the percentage done and the sending or receiving caption; in the game
// the same square alone over the map, with the screen under it kept in a CSaveScreen and put back on each
// redraw. The hand-over itself (game/gametransfer.h) decides when each is shown; these are the drawings
// its hooks ask for, installed at the program's start. Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "game/gametransfer.h"
#include "render/bitmap16.h"
#include "shell/dialogbox.h"

// The font of the percentage and the caption.
constexpr const char* TRANSFER_TEXT_FONT = "smalfont.fnt";

// A copy of a screen area of the size its creator gives, to put back later.
class CSaveScreen : public Bitmap16Bit, public TransferSavedArea {
 public:
  CSaveScreen(int32_t width, int32_t height);

  // Copies the screen area at (x, y) of the bitmap's size (both pictures).
  void Save(int32_t newX, int32_t newY);
  // Puts the copy back where it was taken and updates the screen there; nothing before a Save.
  void Restore();

  int32_t x = 0;
  int32_t y = 0;
  bool holdsCopy = false;
};

// The lobby's transfer dialog on the screen: an empty text dialog laid out as a 160 x 160 box centred
// on the screen (the frame rounds it up), the progress square 15 pixels inside.
class CGameTransferWindow : public CTextDialog, public TransferDialogWindow {
 public:
  CGameTransferWindow() = default;
  // Hidden first when still shown, so the screen under it comes back.
  ~CGameTransferWindow() override;
  void MeasureText(const char* text, ::font* textFont, int32_t& outX, int32_t& outY, int32_t& outWidth,
                   int32_t& outHeight) override;
};

// The percentage of the fraction as the square shows it ("%0.0f%%" of fraction x 100).
std::string TransferPercentText(float fraction);

// The hooks' drawings, each on the window manager's screen (nothing without one).
void ShowTransferDialog(CGameTransferDlg& dialog);
void HideTransferDialog(CGameTransferDlg& dialog);
void RedrawTransferDialog(CGameTransferDlg& dialog);
// The video's next frame when the square plays it, the percentage over the caption when its text shows,
// then the square pushed to the screen.
void DrawTransferProgress(TransferProgress& progress, float fraction);
void SaveTransferBackground(TransferProgress& progress);
void RestoreTransferBackground(TransferProgress& progress);

// Installs the drawings above as the hand-over's hooks.
void InstallTransferDrawHooks();
