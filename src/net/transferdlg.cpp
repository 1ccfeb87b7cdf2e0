/*
 * Draws the game-state hand-over through the hooks that InstallTransferDrawHooks fills in. The
 * lobby path creates, redraws and hides a window owned by the dialog; the progress path saves the
 * screen under a square, draws video and text there, and puts the saved picture back on request.
 * Both find the screen through the window manager and do nothing without it. The box position
 * passes from the dialog to the window through two file-level variables.
 */
#include "net/transferdlg.h"

#include <cstdio>
#include <new>
#include <string>

#include "game/game.h"
#include "game/transferhooks.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/videomgr_linux.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

// The dialog's text colour, which reads on the dialog's face and on the video alike.
constexpr int32_t kTextColour = 1;

Bitmap16Bit* Screen() {
  return gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
}

// The dialog holds its window by a base type, so the cast recovers the class made here; it gives
// null when no window was created.
CGameTransferWindow* WindowOf(CGameTransferDlg& dialog) {
  return dynamic_cast<CGameTransferWindow*>(dialog.window.get());
}

CSaveScreen* SavedAreaOf(TransferProgress& progress) {
  return dynamic_cast<CSaveScreen*>(progress.savedArea.get());
}

// Where the window lays its box: the hand-over places the dialog, the window only shows it.
int32_t gBoxX = 0;
// Shared by all windows: MeasureText reads the pair and ShowTransferDialog writes it, so the last
// dialog shown decides the place.
int32_t gBoxY = 0;

}  // namespace

// --- CSaveScreen ---------------------------------------------------------------------------------------

CSaveScreen::CSaveScreen(int32_t width, int32_t height) : Bitmap16Bit("CSaveScreen", width, height) {}

void CSaveScreen::Save(int32_t newX, int32_t newY) {
  x = newX;
  y = newY;
  Bitmap16Bit* screen = Screen();
  if (!screen) return;
  screen->CopyClippedTo(x, y, Width, Height, this, 0, 0, 0);
  // Set only after a real copy, so Restore cannot paint an unfilled bitmap over the screen when
  // Save found none.
  holdsCopy = true;
}

void CSaveScreen::Restore() {
  Bitmap16Bit* screen = Screen();
  // A screen here also proves that gpWindowManager is set, which the update below relies on. The
  // copy is kept, so Restore can be repeated after one Save.
  if (!holdsCopy || !screen) return;
  CopyClippedTo(0, 0, Width, Height, screen, x, y, 0);
  gpWindowManager->UpdateScreenRegion(x, y, Width, Height);
}

// --- The lobby's dialog --------------------------------------------------------------------------------

CGameTransferWindow::~CGameTransferWindow() {
  if (shown) Hide(true);
}

// Ignores the text and font and reports the fixed box, so the empty text does not shrink the
// window.
void CGameTransferWindow::MeasureText(const char*, ::font*, int32_t& outX, int32_t& outY, int32_t& outWidth,
                                      int32_t& outHeight) {
  outX = gBoxX;
  outY = gBoxY;
  outWidth = TRANSFER_BOX_SIZE;
  outHeight = TRANSFER_BOX_SIZE;
}

void ShowTransferDialog(CGameTransferDlg& dialog) {
  if (!gpWindowManager) return;
  auto* window = new (std::nothrow) CGameTransferWindow();
  if (!window) {
    OutOfMemory();
    return;
  }
  // Replacing an earlier window destroys it, and its destructor hides it if still shown. That
  // happens before the new one is drawn, so the old background does not land on top of it.
  dialog.window.reset(window);
  // Set before the window gets its text and is shown, because MeasureText answers from these
  // values.
  gBoxX = dialog.x;
  gBoxY = dialog.y;
  ::font* textFont = ResourceManager::GetFont(DIALOG_TEXT_FONT);
  window->SetText("", textFont);
  if (textFont) ResourceManager::Release(textFont);
  window->Show(-1, true);
}

void HideTransferDialog(CGameTransferDlg& dialog) {
  // The window is hidden but stays with the dialog; a later redraw sees it is not shown and skips
  // it.
  if (CGameTransferWindow* window = WindowOf(dialog)) window->Hide(true);
}

void RedrawTransferDialog(CGameTransferDlg& dialog) {
  CGameTransferWindow* window = WindowOf(dialog);
  if (window && window->shown) window->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

// --- The progress square -------------------------------------------------------------------------------

std::string TransferPercentText(float fraction) {
  char text[16];
  // Rounds to a whole number: 0.456 gives "46%", and 0.996 already gives "100%" before the
  // transfer is done.
  snprintf(text, sizeof text, "%0.0f%%", static_cast<double>(fraction) * 100.0);
  return text;
}

void DrawTransferProgress(TransferProgress& progress, float fraction) {
  Bitmap16Bit* screen = Screen();
  if (!screen) return;
  // The video frame comes first because the text is drawn over it, and the screen update comes
  // last so that both appear together.
  if (progress.videoPlaying && AdvanceVideo()) UpdateVideoFrame(false);
  if (progress.showText) {
    if (::font* textFont = ResourceManager::GetFont(TRANSFER_TEXT_FONT)) {
      const char* caption = GeneralText(progress.sending ? TRANSFER_SENDING_TEXT : TRANSFER_RECEIVING_TEXT);
      // Percentage and caption are one text of two lines, centred as a block; a missing caption
      // leaves the second line empty.
      const std::string text = TransferPercentText(fraction) + "\n" + (caption ? caption : "");
      textFont->DrawText(text.c_str(), screen, progress.x, progress.y, TRANSFER_BOX_SIZE, TRANSFER_BOX_SIZE,
                         kTextColour, FONT_CENTRE | FONT_MIDDLE, -1);
      ResourceManager::Release(textFont);
    }
  }
  gpWindowManager->UpdateScreenRegion(progress.x, progress.y, TRANSFER_BOX_SIZE, TRANSFER_BOX_SIZE);
}

void SaveTransferBackground(TransferProgress& progress) {
  if (!Screen()) return;
  CSaveScreen* area = SavedAreaOf(progress);
  // The bitmap is made on the first save and reused afterwards, so a later save overwrites the
  // earlier picture and position.
  if (!area) {
    area = new (std::nothrow) CSaveScreen(TRANSFER_BOX_SIZE, TRANSFER_BOX_SIZE);
    if (!area) {
      OutOfMemory();
      return;
    }
    progress.savedArea.reset(area);
  }
  area->Save(progress.x, progress.y);
}

void RestoreTransferBackground(TransferProgress& progress) {
  if (CSaveScreen* area = SavedAreaOf(progress)) area->Restore();
}

void InstallTransferDrawHooks() {
  gGameTransferHooks.showDialog = ShowTransferDialog;
  gGameTransferHooks.hideDialog = HideTransferDialog;
  gGameTransferHooks.redrawDialog = RedrawTransferDialog;
  gGameTransferHooks.drawProgress = DrawTransferProgress;
  gGameTransferHooks.saveProgressBackground = SaveTransferBackground;
  gGameTransferHooks.restoreProgressBackground = RestoreTransferBackground;
}
