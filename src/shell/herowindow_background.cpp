// The window's marks on the screen bitmap: the background saved under it, the drop shadow, and the move
// to the screen's centre that carries the background along. Both pictures (pixels and HD texture) are
// saved and restored; whatever of the window lies outside the screen is neither read nor written.
#include <algorithm>
#include <cstdlib>

#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "shell/herowindow.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

Bitmap16Bit* Screen() {
  return gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
}

}  // namespace

void heroWindow::ReleaseSavedBackground() {
  // Never entered in the resource cache: the window owns it.
  delete savedBackground;
  savedBackground = nullptr;
}

void heroWindow::SaveBackground() {
  ReleaseSavedBackground();
  Bitmap16Bit* screen = Screen();
  if (!screen) return;
  const int32_t w = CoveredWidth(), h = CoveredHeight();
  savedBackground = new Bitmap16Bit("heroWindow/SaveBackground", w, h);
  // A window partly off the screen saves the part on it, at its own place in the saved bitmap.
  screen->CopyClippedTo(x, y, w, h, savedBackground, 0, 0, 0);
}

void heroWindow::RestoreBackground(bool update) {
  Bitmap16Bit* screen = Screen();
  if (!savedBackground || !screen) {
    ReleaseSavedBackground();
    return;
  }
  const int32_t w = savedBackground->Width, h = savedBackground->Height;
  savedBackground->CopyClippedTo(0, 0, w, h, screen, x, y, 0);
  if (update) gpWindowManager->UpdateScreenRegion(x, y, w, h);
  ReleaseSavedBackground();
}

void heroWindow::DrawShadow() {
  Bitmap16Bit* screen = Screen();
  if (!screen) return;
  // The inner strips are darkened twice, which softens the shadow's outer edge.
  screen->DarkenRect(x + width, y + 9, 7, height - 9);
  screen->DarkenRect(x + width, y + 8, 8, height - 8);
  screen->DarkenRect(x + 9, y + height, width - 2, 7);
  screen->DarkenRect(x + 8, y + height, width, 8);
}

void heroWindow::CenterOnScreen() {
  const int32_t screenWidth = vorlix_getEnlargedWidth();
  int32_t newX = std::max((screenWidth - width) / 2, 0);
  int32_t newY = std::max((ORIGINAL_SCREEN_HEIGHT - height) / 2, 0);
  if (newX + width > screenWidth) newX = screenWidth - width;
  if (newY + height > ORIGINAL_SCREEN_HEIGHT) newY = ORIGINAL_SCREEN_HEIGHT - height;
  Bitmap16Bit* screen = Screen();
  if (!savedBackground || !screen) {
    x = newX;
    y = newY;
    return;
  }
  const int32_t oldX = x, oldY = y;
  savedBackground->CopyClippedTo(0, 0, savedBackground->Width, savedBackground->Height, screen, oldX, oldY,
                                 0);
  x = newX;
  y = newY;
  SaveBackground();
  DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  // One push covers both places, shadow margin included.
  gpWindowManager->UpdateScreenRegion(std::min(oldX, newX), std::min(oldY, newY),
                                      std::abs(newX - oldX) + CoveredWidth(),
                                      std::abs(newY - oldY) + CoveredHeight());
}

void heroWindow::CenterAt(int32_t px, int32_t py) {
  const int32_t halfWidth = width / 2, halfHeight = height / 2;
  x = std::min(std::max(px, halfWidth), ORIGINAL_SCREEN_WIDTH - 1 - halfWidth) - halfWidth;
  y = std::min(std::max(py, halfHeight), ORIGINAL_SCREEN_HEIGHT - 1 - halfHeight) - halfHeight;
}
