// The message box and a dialog with a text entry and a slider on the sample data set's art, run end to end
// on the offscreen screen with scripted input: a picture chosen and answered with OK, six pictures in two
// rows closed by Enter, a name typed and a slider moved by its arrow and a drag; what each scene shows when
// it is looked at, and the screen restored afterwards.
#include "support/dialog_demo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "shell/normaldialog.h"
#include "support/sample_screen.h"
#include "support/widget_demo.h"

namespace {

using testing::ElementsAre;

using DialogDemoTest = SampleScreenTest;

TEST_F(DialogDemoTest, AChoiceSpoilsAndANameWithAVolume) {
  DrawWidgetDemoBackdrop();
  const std::vector<uint16_t> backdrop = BackBuffer();
  std::vector<int> changedWhileShown;
  const DialogDemoReport report =
      RunDialogDemo([&](const char*) { changedWhileShown.push_back(ChangedSince(backdrop)); });
  EXPECT_THAT(report.stages, ElementsAre("choice", "spoils", "dialog"));
  EXPECT_THAT(report.results, ElementsAre(DIALOG_RESULT_SECOND_PICTURE, DIALOG_RESULT_OK, DIALOG_RESULT_OK));
  EXPECT_EQ(report.typed, DIALOG_DEMO_NAME);
  // Two steps by the second arrow, a press at the track's start, a drag to 60 %.
  EXPECT_THAT(report.reported, ElementsAre(1, 2, 0, 6));
  EXPECT_EQ(report.sliderValue, 6);
  for (int changed : changedWhileShown) EXPECT_GT(changed, 20000) << "each scene was on the screen";

  EXPECT_EQ(ChangedSince(backdrop), 0) << "every box's background and shadow restored";
}

}  // namespace
