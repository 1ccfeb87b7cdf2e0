// The pictures window tests keep are what an HD screen presents: the HD cursor, which the present step
// draws over the screen texture on its own, stands in them where the mouse rests, and only while shown.
#include "support/sample_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "render/sdlgraph.h"
#include "support/picture_checks.h"

namespace {

// The helpers here take the width from vorlix_getEnlargedWidth(), so the wider fixture below runs
// the same checks unchanged.
class PresentedPictureTest : public SampleScreenTest {
 protected:
  // A wrong pixel count is reported by EXPECT_EQ, which does not stop the test; the picture is
  // returned all the same.
  Picture Presented() {
    Picture shot;
    shot.width = vorlix_getEnlargedWidth() * vorlix_hdFactor;
    shot.height = 600 * vorlix_hdFactor;
    shot.pixels = PresentedHdPicture();
    EXPECT_EQ(shot.pixels.size(), static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height));
    return shot;
  }
  void ExpectThePointerWhereTheMouseRests() {
    struct Case {
      int x, y, set;
      const char* name;
    };
    for (const Case c : {Case{300, 200, 0, "default"}, Case{640, 470, 1, "adventure"}}) {
      const std::string where = std::string(c.name) + " at " + std::to_string(c.x) + "," +
                                std::to_string(c.y) + ", " + std::to_string(vorlix_getEnlargedWidth()) +
                                " wide";
      ShowPointerAt(c.x, c.y, c.set);
      const std::vector<PointerFrame> frames = SampleCursorFrames(CursorSetNamed(c.name));
      const Picture shown = Presented();
      const CheckResult found = CheckPointerAt(shown, c.x, c.y, frames);
      EXPECT_TRUE(found.ok) << where << ": " << found.message;
      // The same frames are looked for 60 pixels away on both axes, which proves that the check
      // can fail.
      EXPECT_FALSE(CheckPointerAt(shown, c.x + 60, c.y + 60, frames).ok) << where << ": a pointer elsewhere";
      // The picture must be taken again after hiding, since `shown` still holds the pointer.
      mouse->HideMouseCursor();
      EXPECT_FALSE(CheckPointerAt(Presented(), c.x, c.y, frames).ok) << where << ": a hidden pointer drawn";
    }
  }
};

class WidePresentedPictureTest : public PresentedPictureTest {
 protected:
  // The window's size is set first, so that the base set-up already runs with it.
  void SetUp() override {
    windowWidth = 1280;
    windowHeight = 720;
    PresentedPictureTest::SetUp();
  }
};

TEST_F(PresentedPictureTest, ThePointerStandsWhereTheMouseRests) {
  ExpectThePointerWhereTheMouseRests();
}

TEST_F(WidePresentedPictureTest, ThePointerStandsWhereTheMouseRestsInTheCentralArea) {
  // 600 rows at 1280:720 give 1066.67 columns, cut to 1066; another width ends the test here.
  ASSERT_EQ(vorlix_getEnlargedWidth(), 1066);
  ExpectThePointerWhereTheMouseRests();
}

}  // namespace
