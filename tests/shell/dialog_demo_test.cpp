// The message box and a dialog with a text entry and a slider on the sample data set's art, run end to end
// on the offscreen screen with scripted input: a picture chosen and answered with OK, six pictures in two
// rows closed by Enter, a name typed and a slider moved by its arrow and a drag; what each scene shows when
// it is looked at, and the screen restored afterwards.
#include "support/dialog_demo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/winmgr.h"
#include "support/graphics_fixture.h"
#include "support/widget_demo.h"

namespace {

using testing::ElementsAre;

class DialogDemoTest : public GraphicsTest {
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
  std::unique_ptr<inputManager> input;
  std::unique_ptr<mouseManager> mouse;
  std::unique_ptr<heroWindowManager> windows;
};

TEST_F(DialogDemoTest, AChoiceSpoilsAndANameWithAVolume) {
  DrawWidgetDemoBackdrop();
  std::vector<uint16_t> backdrop;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) backdrop.push_back(screenBitmap->Pixel(x, y));

  std::vector<int> changedWhileShown;
  const DialogDemoReport report = RunDialogDemo([&](const char*) {
    int changed = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (screenBitmap->Pixel(x, y) != backdrop[static_cast<size_t>(y) * 800 + x]) ++changed;
    changedWhileShown.push_back(changed);
  });
  EXPECT_THAT(report.stages, ElementsAre("choice", "spoils", "dialog"));
  EXPECT_THAT(report.results, ElementsAre(DIALOG_RESULT_SECOND_PICTURE, DIALOG_RESULT_OK, DIALOG_RESULT_OK));
  EXPECT_EQ(report.typed, DIALOG_DEMO_NAME);
  // Two steps by the second arrow, a press at the track's start, a drag to 60 %.
  EXPECT_THAT(report.reported, ElementsAre(1, 2, 0, 6));
  EXPECT_EQ(report.sliderValue, 6);
  for (int changed : changedWhileShown) EXPECT_GT(changed, 20000) << "each scene was on the screen";

  int changed = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (screenBitmap->Pixel(x, y) != backdrop[static_cast<size_t>(y) * 800 + x]) ++changed;
  EXPECT_EQ(changed, 0) << "every box's background and shadow restored";
}

}  // namespace
