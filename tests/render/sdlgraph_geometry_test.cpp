// The widened screen's geometry: enlarged width, letterbox, window-to-game mapping and the window
// rectangles of game pixels. Pure functions; no window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "render/sdlgraph.h"
#include "shell/vorlix.h"
#include "support/shell_fixture.h"

namespace {

class Geometry : public ShellTest {
 protected:
  static VorlixScreenGeometry Compute(uint32_t w, uint32_t h, int factor, int maxTexture) {
    testing::internal::CaptureStdout();
    VorlixScreenGeometry g = vorlix_computeScreenGeometry(w, h, factor, maxTexture);
    testing::internal::GetCapturedStdout();
    return g;
  }
};

TEST_F(Geometry, EnlargedWidthAndLetterboxTable) {
  struct Case {
    uint32_t w, h;
    int factor, maxTexture;
    int enlargedWidth, letterboxTop;
  };
  const Case cases[] = {
      {1920, 1080, 3, 16384, 1066, 0},  // 16:9: the width follows the height
      {1280, 720, 2, 16384, 1066, 0},
      {1280, 1024, 2, 16384, 800, 32},  // 5:4: bars above and below
      {800, 600, 3, 16384, 800, 0},
      {640, 480, 2, 16384, 800, 0},    // exactly 4:3 at another scale
      {1024, 767, 2, 16384, 800, 0},   // a hair over 4:3: no bar of half a row
      {600, 800, 2, 16384, 800, 175},  // portrait
      {2560, 1080, 3, 4096, 1364, 0},  // 1422 columns do not fit a 4096 texture three times
      {2560, 1080, 2, 4096, 1422, 0},  // but twice they do
      {3840, 1600, 3, 4096, 1364, 0},
      {1920, 1080, 3, 2400, 800, 0},   // the limit cuts a wide window to 800: stretched, no negative bar
      {4100, 3072, 2, 16384, 800, 0},  // 800.8 columns: the bar would be -1.5 rows
  };
  for (const Case& c : cases) {
    VorlixScreenGeometry g = Compute(c.w, c.h, c.factor, c.maxTexture);
    EXPECT_EQ(g.enlargedWidth, c.enlargedWidth) << c.w << "x" << c.h << " x" << c.factor;
    EXPECT_EQ(g.letterboxTop, c.letterboxTop) << c.w << "x" << c.h << " x" << c.factor;
    EXPECT_EQ(g.enlargedWidth % 2, 0);
    EXPECT_GE(g.letterboxTop, 0);
  }
}

TEST_F(Geometry, LogsEachStepOfTheChoice) {
  testing::internal::CaptureStdout();
  vorlix_computeScreenGeometry(2560, 1080, 3, 4096);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ratioW: 3.2000\nratioH: 1.8000\noriginalRatio: 1.3333\ntargetGameWidth: 1422\n*targetGameWidth: "
            "1364\n");
  testing::internal::CaptureStdout();
  vorlix_computeScreenGeometry(1280, 1024, 2, 16384);
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "ratioW: 1.6000\nratioH: 1.7067\noriginalRatio: 1.3333\ntargetGameWidth: 750\n*targetGameWidth: 800\n");
}

TEST_F(Geometry, ATextureLimitBelowEightHundredColumnsHalts) {
  // 2048 / 3 leaves 682 columns.
  EXPECT_EXIT(Compute(1920, 1080, 3, 2048), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"),
              testing::HasSubstr("VORLIX_ASSERT(targetGameWidth >= ORIGINAL_SCREEN_WIDTH) failed"));
}

TEST_F(Geometry, WindowToGameClampsScalesAndSkipsTheBars) {
  struct Case {
    int windowX, windowY, gameX, gameY;
  };
  const VorlixScreenGeometry wide = Compute(1920, 1080, 3, 16384);  // 1066 x 600, no bars
  const Case wideCases[] = {
      {0, 0, 0, 0},    {1920, 1080, 1066, 600}, {960, 540, 533, 300},
      {-40, -1, 0, 0}, {5000, 9000, 1066, 600}, {1919, 1079, 1065, 599},
  };
  for (const Case& c : wideCases) {
    int x = -1, y = -1;
    vorlix_mapWindowToGame(wide, c.windowX, c.windowY, &x, &y);
    EXPECT_EQ(x, c.gameX) << c.windowX << "," << c.windowY;
    EXPECT_EQ(y, c.gameY) << c.windowX << "," << c.windowY;
  }
  const VorlixScreenGeometry boxed = Compute(1280, 1024, 2, 16384);  // 800 x 600 between 32-row bars
  const Case boxedCases[] = {
      {0, 0, 0, 0},          {640, 16, 400, 0},      {0, 32, 0, 0},          {640, 512, 400, 300},
      {1280, 992, 800, 600}, {1280, 1024, 800, 600}, {1280, 1010, 800, 600},
  };
  for (const Case& c : boxedCases) {
    int x = -1, y = -1;
    vorlix_mapWindowToGame(boxed, c.windowX, c.windowY, &x, &y);
    EXPECT_EQ(x, c.gameX) << c.windowX << "," << c.windowY;
    EXPECT_EQ(y, c.gameY) << c.windowX << "," << c.windowY;
  }
}

TEST_F(Geometry, TheWindowsFarCornerIsTheScreensForEveryWindowSize) {
  // The corner must map onto the screen's own edge: single-precision scaling falls one short for
  // hundreds of these sizes.
  for (uint32_t w = 640; w <= 3840; w += 7) {
    for (uint32_t h : {480u, 600u, 720u, 768u, 1024u, 1080u, 1200u, 1440u, 2160u}) {
      VorlixScreenGeometry g = Compute(w, h, 2, 16384);
      int x = 0, y = 0;
      vorlix_mapWindowToGame(g, static_cast<int>(w), static_cast<int>(h), &x, &y);
      ASSERT_EQ(x, g.enlargedWidth) << w << "x" << h;
      ASSERT_EQ(y, 600) << w << "x" << h;
    }
  }
}

TEST_F(Geometry, GameRectanglesLandInThePictureEvenWhenTheWidthWasCut) {
  // 2560 x 1080 cut to 1364 columns: the picture is stretched sideways only, so rows keep the
  // height's scale (1.8).
  VorlixScreenGeometry cut = Compute(2560, 1080, 3, 4096);
  SDL_Rect r = vorlix_gameRectToWindow(cut, 0, 300, 100, 100);
  EXPECT_EQ(r.y, 540);
  EXPECT_EQ(r.h, 180);
  EXPECT_EQ(r.w, 187);  // 100 x 2560 / 1364
  VorlixScreenGeometry boxed = Compute(1280, 1024, 2, 16384);
  r = vorlix_gameRectToWindow(boxed, 400, 300, 80, 60);
  EXPECT_EQ(r.x, 640);
  EXPECT_EQ(r.y, 32 + 480);
  EXPECT_EQ(r.w, 128);
  EXPECT_EQ(r.h, 96);
  SDL_Rect picture = vorlix_pictureRect(boxed);
  EXPECT_EQ(picture.y, 32);
  EXPECT_EQ(picture.h, 960);
}

TEST_F(Geometry, GettersHaltUntilTheWidthIsSet) {
  vorlix_resetGraphicsForTests();
  EXPECT_EXIT(vorlix_getEnlargedWidth(), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"),
              testing::HasSubstr("VORLIX_ASSERT(enlargedWidthSetted) failed"));
  EXPECT_EXIT(vorlix_getMapViewHalfColumns(), testing::ExitedWithCode(1), "Assert Failed");
}

}  // namespace
