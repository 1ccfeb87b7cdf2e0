/*
 * Paints the loading screen and moves its bar on piece by piece, all through the one shared state
 * gLoadingScreen. ShowLoadingScreen fetches the art and paints everything; each StepLoadingBar
 * after it adds a piece and pushes only the bar's strip; ReleaseLoadingScreen gives the art back,
 * so the next show starts with an empty bar. Drawing goes into the window manager's bitmap and is
 * pushed to the display with UpdateScreenRegion.
 */
#include "shell/loadingbar.h"

#include <algorithm>

#include "game/game.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/autopilot.h"
#include "shell/eventmessage.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/maindriver.h"
#include "shell/sideareas.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

LoadingScreenState gLoadingScreen;

namespace {

constexpr int32_t kScreenHeight = 600;
constexpr int32_t kFirstText = 725;
constexpr int32_t kTextOffsetX = 293;
constexpr int32_t kTextTop = 300;
constexpr int32_t kTextWidth = 438;
constexpr int32_t kTextHeight = 180;
constexpr int32_t kTextMargin = 5;
constexpr int32_t kBarOffsetX = 333;
constexpr int32_t kBarY = 527;
// The 20th piece starts at 19 x 18 = 342, which leaves it the last 16 of the bar's 358 pixels.
constexpr int32_t kPieceStep = 18;
constexpr int32_t kBarWidth = 358;
constexpr int32_t kBarHeight = 16;
constexpr int kLanguageFrench = 1;

Bitmap16Bit* Screen() {
  return gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
}

// An 800 wide backdrop on a 1000 wide screen starts at 100. Without the backdrop its width counts
// as 0 and the answer is the screen's middle, so the art has to be loaded first.
int32_t BackdropLeft() {
  const int32_t width = gLoadingScreen.backdrop ? gLoadingScreen.backdrop->Width : 0;
  return (vorlix_getEnlargedWidth() - width) / 2;
}

}  // namespace

void ShowLoadingScreen() {
  LoadingScreenState& s = gLoadingScreen;
  if (!s.backdrop) {
    s.backdrop = ResourceManager::GetBitmap16("loadbar.pcx");
    s.progress = ResourceManager::GetSprite("loadprog.def");
    s.pieces = 0;
    s.up = true;
    s.textX = BackdropLeft() + kTextOffsetX;
    s.textY = kTextTop;
    s.textWidth = kTextWidth;
    s.textHeight = kTextHeight;
    // Moved on before use: the first screen shows text 726, then come 727, 728 and 725.
    s.textIndex = (s.textIndex + 1) % 4;
    s.text = GeneralText(kFirstText + s.textIndex);
    if (!s.backdrop) return;
  }
  Bitmap16Bit* screen = Screen();
  if (!screen) return;
  DrawMarbleSideAreas();
  s.backdrop->CopyClippedTo(0, 0, s.backdrop->Width, s.backdrop->Height, screen, BackdropLeft(), 0, 0);
  DrawLoadingProgress();
  // Has to follow the fresh copy of the backdrop, or a repeated show would darken the same box
  // again, and to precede the text, or the letters would be darkened too.
  screen->DarkenRect(s.textX - kTextMargin, s.textY - kTextMargin, s.textWidth + 2 * kTextMargin,
                     s.textHeight + 2 * kTextMargin);
  font* textFont =
      ResourceManager::GetFont(vorlix_config.language == kLanguageFrench ? "bigfont.fnt" : "medfont.fnt");
  if (textFont) {
    textFont->DrawText(s.text, screen, s.textX, s.textY, s.textWidth, s.textHeight, NOTICE_TEXT_COLOUR,
                       NOTICE_TEXT_ALIGNMENT, -1);
    ResourceManager::Release(textFont);
  }
  gpWindowManager->UpdateScreenRegion(0, 0, vorlix_getEnlargedWidth(), kScreenHeight);
}

void DrawLoadingProgress() {
  LoadingScreenState& s = gLoadingScreen;
  Bitmap16Bit* screen = Screen();
  if (!s.progress || !screen) return;
  const int32_t frames = s.progress->GetFrameCount(0);
  for (int32_t i = 0; i < s.pieces && i < frames; ++i)
    s.progress->DrawFrame0(i, 0, 0, s.progress->Width, s.progress->Height, screen,
                           BackdropLeft() + kBarOffsetX + kPieceStep * i, kBarY, false);
}

void StepLoadingBar() {
  LoadingScreenState& s = gLoadingScreen;
  if (!s.progress) return;
  s.pieces = std::min(s.pieces + 1, LOADING_BAR_PIECES);
  vorlix_processSystemEvents();
  if (gpInputManager) {
    EventMessage dropped;
    gpInputManager->GetInputMessage(dropped);
  }
  DrawLoadingProgress();
  // The 800 is the backdrop's width; the strip lies over the pieces only while that agrees with
  // BackdropLeft().
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion((vorlix_getEnlargedWidth() - 800) / 2 + kBarOffsetX, kBarY, kBarWidth,
                                        kBarHeight);
  // Told once the piece is on the screen: the push runs idle ticks, where a script's next step (a
  // screenshot) may already run.
  AutopilotStage("loading", s.pieces);
}

void ReleaseLoadingScreen() {
  LoadingScreenState& s = gLoadingScreen;
  s.up = false;
  ResourceManager::Release(s.backdrop);
  if (s.progress) ResourceManager::ReleaseSprite(s.progress);
  s.pieces = 0;
  // The null sprite turns later steps into no-ops, and the null backdrop makes the next show load
  // the art again.
  s.progress = nullptr;
  s.backdrop = nullptr;
}

bool IsLoadingScreenUp() {
  return gLoadingScreen.up;
}

void ResetLoadingScreenForTests() {
  gLoadingScreen = LoadingScreenState{};
}
