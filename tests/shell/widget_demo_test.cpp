// A window of the toolkit's real widgets on the sample data set's art, run end to end on the offscreen
// screen with scripted input: the rollover texts and the cursor's frame over the buttons, OK's pressed
// look in both pictures while it is held, its spring back and second press, its click that closes the
// window with its id, and the screen restored afterwards.
#include "support/widget_demo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "render/vorlix_texture.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/winmgr.h"
#include "support/sample_screen.h"

namespace {

using testing::ElementsAre;

int Brightness(uint16_t p) {
  return (p >> 11) * 2 + ((p >> 5) & 0x3F) + (p & 0x1F) * 2;
}

using WidgetDemoTest = SampleScreenTest;

TEST_F(WidgetDemoTest, OKIsPressedSpringsBackAndClosesTheWindow) {
  DrawWidgetDemoBackdrop();
  const std::vector<uint16_t> backdrop = BackBuffer();

  const WidgetDemoLayout l(800);
  // A pixel of OK's face beside its check mark and caption.
  const int faceX = l.okX - 26, faceY = l.okY + 2;
  uint16_t upSd = 0, pressedSd = 0;
  uint32_t upHd = 0, pressedHd = 0;
  const WidgetDemoReport report = RunWidgetDemo([&](const char* stage) {
    const std::string name = stage;
    EXPECT_EQ(mouse->cursorFrame, 1) << name << ": the pointer over a widget";
    EXPECT_EQ(mouse->drawX, name == "before" ? l.okX : l.okX + 1) << name;
    EXPECT_EQ(Shown(faceX, faceY), screenBitmap->Pixel(faceX, faceY)) << name << ": the picture reached the screen";
    if (name == "before") {
      upSd = screenBitmap->Pixel(faceX, faceY);
      upHd = Hd(faceX, faceY);
    } else {
      pressedSd = screenBitmap->Pixel(faceX, faceY);
      pressedHd = Hd(faceX, faceY);
    }
  });
  EXPECT_EQ(report.result, WIDGET_DEMO_OK);
  EXPECT_THAT(report.stages, ElementsAre("before", "pressed"));
  EXPECT_EQ(report.okPresses, 2) << "pressed again after coming back";
  EXPECT_THAT(report.statuses, ElementsAre("", "Leave without a change", "Accept and close"));
  EXPECT_LT(Brightness(pressedSd), Brightness(upSd)) << "the pressed frame is the darker one";
  EXPECT_LT((pressedHd & 0xFF) + ((pressedHd >> 8) & 0xFF) + ((pressedHd >> 16) & 0xFF),
            (upHd & 0xFF) + ((upHd >> 8) & 0xFF) + ((upHd >> 16) & 0xFF))
      << "and in HD";

  EXPECT_EQ(ChangedSince(backdrop), 0) << "the window's background and shadow restored";
}

}  // namespace
