// The logo sequence of the start: the publisher's logo (the long one on the first launch), the studio's
// logo, the notice held for about five seconds, then the intro.
#include <cstdlib>

#include "frontend/frontmenus.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/videomgr_linux.h"
#include "shell/eventmessage.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

constexpr int kLongPublisherLogo = 50;
constexpr int kShortPublisherLogo = 51;
constexpr int kStudioLogo = 52;
constexpr int kIntro = 17;
constexpr int32_t kScreenHeight = 600;
constexpr int32_t kNoticeMargin = 50;
constexpr int32_t kNoticeHeight = 500;

constexpr const char* kNotice =
    "Ardentfall\n\nA turn-based strategy game of kingdoms, heroes and their armies.\n\n"
    "This program is free to play and to share.";

// Where the logos play: across the window's width as a 1920 x 1080 picture scaled to its height.
int32_t LogoX() {
  const VorlixConfig& config = vorlix_config;
  const double scale = 1080.0 / config.windowHeight;
  return static_cast<int32_t>((config.windowWidth - 1920.0 / scale) / 2.0);
}

bool EndsTheHold(const EventMessage& msg) {
  return msg.type == INPUT_KEY_DOWN || msg.type == INPUT_LEFT_DOWN || msg.type == INPUT_RIGHT_DOWN;
}

// The short publisher logo, which can't be skipped: played in a loop of its own that takes input and
// ignores it.
void PlayShortLogo(int32_t x, int32_t width) {
  OpenVideo(kShortPublisherLogo, x, 0, width, kScreenHeight, false, false, true);
  while (AdvanceVideo()) {
    IdleTick();
    vorlix_processSystemEvents();
    EventMessage ignored;
    if (gpInputManager) gpInputManager->GetInputMessage(ignored);
    if (IsVideoFrameReady())
      UpdateVideoFrame(true);
    else
      WaitForVideoFrame();
  }
  CloseVideo();
  gpWindowManager->UpdateScreenRegion(x, 0, width, kScreenHeight);
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
}

void ShowNotice(int32_t width) {
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  if (font* big = ResourceManager::GetFont("bigfont.fnt")) {
    big->DrawText(kNotice, screen, kNoticeMargin, kNoticeMargin, width - 2 * kNoticeMargin, kNoticeHeight,
                  NOTICE_TEXT_COLOUR, NOTICE_TEXT_ALIGNMENT, -1);
    ResourceManager::Release(big);
  }
  gpWindowManager->UpdateScreenRegion(0, 0, width, kScreenHeight);
  gpWindowManager->FadeIn();
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
}

}  // namespace

int HoldNotice(bool firstLaunch) {
  for (int pass = 1; pass <= NOTICE_HOLD_PASSES; ++pass) {
    vorlix_processSystemEvents();
    IdleTick();
    EventMessage msg;
    if (gpInputManager) gpInputManager->GetInputMessage(msg);
    if (!firstLaunch && EndsTheHold(msg)) return pass;
    vorlix_sleep(NOTICE_HOLD_SLEEP_MS);
  }
  return NOTICE_HOLD_PASSES;
}

void PlayLogoSequence() {
  // The start-up benchmark times the program's own start to its main menu: without the logos, which are
  // held for seconds by design.
  if (getenv("ARDENT_SKIP_LOGOS")) return;
  const bool firstLaunch = vorlix_config.firstLaunch != 0;
  const int32_t x = LogoX();
  const int32_t width = vorlix_getEnlargedWidth();
  if (gpMouseManager) gpMouseManager->HideMouseCursor();
  if (firstLaunch) {
    PlayVideoModal(kLongPublisherLogo, x, 0, width, kScreenHeight, true);
  } else {
    PlayShortLogo(x, width);
  }
  PlayVideoModal(kStudioLogo, x, 0, width, kScreenHeight, true);
  ShowNotice(width);
  HoldNotice(firstLaunch);
  gpWindowManager->FadeOut(false);
  PlayIntroVideo(kIntro);
}
