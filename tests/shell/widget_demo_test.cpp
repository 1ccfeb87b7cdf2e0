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
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/winmgr.h"
#include "support/graphics_fixture.h"

namespace {

using testing::ElementsAre;

int Brightness(uint16_t p) {
  return (p >> 11) * 2 + ((p >> 5) & 0x3F) + (p & 0x1F) * 2;
}

class WidgetDemoTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    vorlix_hdFactor = 2;
    std::string error;
    ASSERT_TRUE(OpenSampleArt(".", error)) << error;
    StartGraphics(800, 600, 2);
    ResetShellForTests();
    input = std::make_unique<inputManager>();
    mouse = std::make_unique<mouseManager>();
    windows = std::make_unique<heroWindowManager>();
    gpInputManager = input.get();
    gpMouseManager = mouse.get();
    gpWindowManager = windows.get();
    InstallMouseHooks();
    gShellHooks.idleTick = IdleTick;
    ASSERT_EQ(input->Open(-1), 0);
    ASSERT_EQ(mouse->Open(0), 0);
    ASSERT_EQ(windows->Open(1), 0);
  }
  void TearDown() override {
    windows->Close();
    mouse->Close();
    input->Close();
    gpWindowManager = nullptr;
    gpMouseManager = nullptr;
    gpInputManager = nullptr;
    ResetShellForTests();
    CloseSampleArt();
    GraphicsTest::TearDown();
  }
  static uint16_t Shown(int x, int y) {
    return static_cast<const uint16_t*>(vorlix_displaySurface->pixels)[y * vorlix_displaySurface->pitch / 2 + x];
  }
  static uint32_t Hd(int x, int y) {
    const int f = vorlix_hdFactor;
    return TexturePixel(vorlix_screenTextureHD, x * f + f / 2, y * f + f / 2);
  }
  std::unique_ptr<inputManager> input;
  std::unique_ptr<mouseManager> mouse;
  std::unique_ptr<heroWindowManager> windows;
};

TEST_F(WidgetDemoTest, OKIsPressedSpringsBackAndClosesTheWindow) {
  DrawWidgetDemoBackdrop();
  std::vector<uint16_t> backdrop;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) backdrop.push_back(screenBitmap->Pixel(x, y));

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

  int changed = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (screenBitmap->Pixel(x, y) != backdrop[static_cast<size_t>(y) * 800 + x]) ++changed;
  EXPECT_EQ(changed, 0) << "the window's background and shadow restored";
}

}  // namespace
