// The loading screen: its texts in turn, its layout on the widened screen and the progress bar's steps.
#include "shell/loadingbar.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "shell/autopilot.h"
#include "shell/kb.h"
#include "shell/sideareas.h"
#include "support/scoped_env.h"
#include "support/shell_art.h"

namespace {

constexpr uint16_t kBlue565 = 0x001F;

// 960 pixels wide: the 800-pixel backdrop starts at x 80.
class LoadingScreen : public ShellArtTest {
 protected:
  void SetUp() override {
    ShellArtTest::SetUp();
    OpenManagers(false);
    ASSERT_TRUE(LoadGeneralText());
  }
  // The loading screen is global state, so a test that ends with it still up gives it back here,
  // before the base fixture takes down its own set-up.
  void TearDown() override {
    ReleaseLoadingScreen();
    ReleaseSideAreaArt();
    ShellArtTest::TearDown();
  }
  // ASSERT_TRUE returns from this helper alone: a message that is refused marks the test as failed
  // but lets it run on.
  static void Inject(int key) {
    ASSERT_TRUE(gpInputManager->InjectMessage(EventMessage{INPUT_KEY_DOWN, key, 0, 0, 0, 0, 0, nullptr}));
  }
  // The key of the next message waiting, 0 when none waits.
  static int Waiting() {
    EventMessage msg;
    gpInputManager->PeekInputMessage(msg);
    // Peeking leaves the message waiting, so a look does not change what the next step takes. A
    // waiting message of another type also answers 0.
    return msg.type == INPUT_KEY_DOWN ? msg.subtype : 0;
  }
};

TEST_F(LoadingScreen, FourLoadingScreensShowTheFourTextsInTurn) {
  std::string shown;
  for (int i = 0; i < 4; ++i) {
    ShowLoadingScreen();
    EXPECT_TRUE(IsLoadingScreenUp());
    // Shown again while its art is held, it keeps its text and its pieces.
    StepLoadingBar();
    ShowLoadingScreen();
    EXPECT_EQ(gLoadingScreen.pieces, 1);
    shown += std::string(gLoadingScreen.text) + ";";
    ReleaseLoadingScreen();
    EXPECT_FALSE(IsLoadingScreenUp());
    EXPECT_EQ(gLoadingScreen.pieces, 0);
    EXPECT_EQ(gLoadingScreen.backdrop, nullptr);
  }
  // The turn starts at 726 and comes round to 725 after 728. A second show that moved it on would
  // skip a line here.
  EXPECT_EQ(shown, "Line 726;Line 727;Line 728;Line 725;");
}

TEST_F(LoadingScreen, TheBackdropIsCentredBetweenMarbleWithADarkenedTextBox) {
  ShowLoadingScreen();
  EXPECT_EQ(Sd(79, 0), WidgetArtColour(MarbleIndex(24)));
  EXPECT_EQ(Sd(80, 0), kBlue565);
  EXPECT_EQ(Sd(879, 559), kBlue565);
  EXPECT_EQ(gLoadingScreen.textX, 80 + 293);
  // The box widened by 5 on every side: (368, 295) to (815, 484).
  const uint16_t dark = (kBlue565 >> 1) & 0x7BEF;
  // Halving alone would push red's lowest bit into green and green's into blue. The mask 0x7BEF
  // clears the top bit of each channel, so 0x001F darkens to 0x000F.
  EXPECT_EQ(Sd(368, 295), dark);
  EXPECT_EQ(Sd(815, 484), dark);
  EXPECT_EQ(Sd(367, 295), kBlue565);
  EXPECT_EQ(Sd(816, 484), kBlue565);
  EXPECT_EQ(Sd(368, 294), kBlue565);
  EXPECT_EQ(Shown(80, 0), kBlue565) << "the whole screen is pushed";
}

TEST_F(LoadingScreen, EachStepAddsAPieceAndTakesOneMessage) {
  ShowLoadingScreen();
  Inject('a');
  Inject('b');
  StepLoadingBar();
  EXPECT_EQ(Waiting(), 'b');
  StepLoadingBar();
  EXPECT_EQ(Waiting(), 0);
  StepLoadingBar();
  // Pieces stand 18 pixels apart from x 413, so these three are at 413, 431 and 449. The fourth
  // place, 467, must still show the backdrop.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Sd(413 + 18 * i, 527), WidgetArtColour(PieceIndex(i))) << i;
  EXPECT_EQ(Sd(413 + 18 * 3, 527), kBlue565);
  EXPECT_EQ(Shown(413 + 18 * 2 + 15, 527 + 15), WidgetArtColour(PieceIndex(2))) << "the bar is pushed";
}

// A script that waits for N pieces and then takes a picture sees N pieces on the screen, not N - 1.
TEST_F(LoadingScreen, AScriptWaitingForNPiecesSeesThemOnTheScreen) {
  const std::string shot = home.root() + "/bar.png";
  home.WriteFile("bar.txt", "stage loading 2\nshot " + shot + "\n");
  ScopedEnv script("ARDENT_SCRIPT", (home.root() + "/bar.txt").c_str());
  testing::internal::CaptureStdout();
  StartAutopilot();
  ShowLoadingScreen();
  // The script waits for two pieces but four steps follow: a picture taken late would show the
  // third piece where the backdrop is expected.
  for (int i = 0; i < 4; ++i) StepLoadingBar();
  StopAutopilotForTests();
  testing::internal::GetCapturedStdout();
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  auto pixel = [&](int x, int y) {
    return static_cast<const uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x];
  };
  // The picture may be a whole multiple of the 960-pixel screen, and the sample points grow with
  // it: at scale 2, piece 1 is read at ((413 + 18 + 8) * 2, 535 * 2) = (878, 1070).
  const int scale = argb->w / 960;
  for (int piece = 0; piece < 3; ++piece) {
    const uint32_t expected = piece < 2 ? WidgetArtArgb(PieceIndex(piece)) : 0xFF0000FFu;
    EXPECT_COLOUR(pixel((413 + 18 * piece + 8) * scale, (527 + 8) * scale), expected, 8) << "piece " << piece;
  }
  SDL_FreeSurface(argb);
}

TEST_F(LoadingScreen, TheTwentyFirstStepStillShowsTwentyPieces) {
  ShowLoadingScreen();
  for (int i = 0; i < 21; ++i) StepLoadingBar();
  EXPECT_EQ(gLoadingScreen.pieces, LOADING_BAR_PIECES);
  // The last piece stands at 413 + 18 * 19 = 755. A twenty-first would start at 773, which has to
  // stay blue.
  EXPECT_EQ(Sd(413 + 18 * 19, 527), WidgetArtColour(PieceIndex(19)));
  EXPECT_EQ(Sd(413 + 18 * 20, 527), kBlue565);
}

TEST_F(LoadingScreen, WithoutALoadingScreenAStepDoesNothing) {
  Inject('a');
  StepLoadingBar();
  EXPECT_EQ(gLoadingScreen.pieces, 0);
  EXPECT_EQ(Waiting(), 'a') << "no message is taken";
}

}  // namespace
