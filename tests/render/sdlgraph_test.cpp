// The screen layer under the offscreen driver: the window and screen objects, presents in SD and HD
// with the letterbox, the HD cursor, screen updates with the software cursor, the rectangle queue, the
// HD/SD switch, screenshots, the renderer lock and presenting from a second thread.
#include "render/sdlgraph.h"

#include <GLES2/gl2.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/kblinux.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"
#include "support/graphics_fixture.h"
#include "support/presenter.h"
#include "support/sdl_events.h"

namespace {

constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kGreen565 = 0x07E0;
constexpr uint16_t kBlue565 = 0x001F;

class ScreenLayer : public GraphicsTest {
 protected:
  std::string CrashDump() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"); }

  // Presents whatever is there, whether or not it changed.
  static void PresentNow() {
    vorlix_markScreenChanged();
    vorlix_presentFrame();
  }
  // The switch waits for the presents of the timer thread; one runs here for it.
  static void SwitchModeAtOnce(bool hd) { SwitchHDSDWithPresenter(hd); }
};

TEST_F(ScreenLayer, InitGraphicsMakesTheWindowAndTheScreenObjects) {
  StartGraphics(1280, 720, 2);
  ASSERT_TRUE(vorlix_graphicsInitialized());
  EXPECT_STREQ(SDL_GetWindowTitle(vorlix_getWindow()), "Ardentfall - ZE Zaziziz");
  int w = 0, h = 0;
  SDL_GetWindowSize(vorlix_getWindow(), &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_EQ(vorlix_getEnlargedWidth(), 1066);
  EXPECT_EQ(vorlix_getMapViewWidth(), 858);
  EXPECT_EQ(vorlix_getMapViewColumns(), 27);
  EXPECT_EQ(vorlix_getMapDrawColumns(), 27);
  EXPECT_EQ(vorlix_getMapViewHalfColumns(), 14);
  for (SDL_Surface* s : {vorlix_displaySurface, vorlix_screenSurface}) {
    EXPECT_EQ(s->w, 1066);
    EXPECT_EQ(s->h, 600);
    EXPECT_EQ(s->format->BitsPerPixel, 16);
    EXPECT_EQ(s->format->Rmask, 0xF800u);
    EXPECT_EQ(s->format->Gmask, 0x07E0u);
    EXPECT_EQ(s->format->Bmask, 0x001Fu);
  }
  EXPECT_EQ(vorlix_cursorImageSurface->w, 64);
  EXPECT_EQ(vorlix_cursorWorkSurface->w, 128);
  uint32_t key = 0;
  ASSERT_EQ(SDL_GetColorKey(vorlix_cursorImageSurface, &key), 0);
  EXPECT_EQ(key, SDL_MapRGB(vorlix_cursorImageSurface->format, 255, 255, 0));

  struct Expected {
    Vorlix__Texture* texture;
    const char* name;
    int w, h, order;
  };
  EXPECT_EQ(vorlix_screenTexture, nullptr) << "made by the first switch to SD";
  SwitchModeAtOnce(false);
  const Expected textures[] = {
      {vorlix_screenTexture, "sdlScreenTexture", 1066, 600, 0},
      {vorlix_screenTextureHD, "sdlScreenTextureHD", 2132, 1200, 0},
      {backbufferTex, "backbufferTex", 2132, 1200, 0},
      {MouseSurfaceTex, "MouseSurfaceTex", 129, 129, 0},
  };
  vorlix_lockRenderer();
  for (const Expected& e : textures) {
    int tw = 0, th = 0;
    e.texture->query(nullptr, &tw, &th);
    EXPECT_STREQ(e.texture->name, e.name);
    EXPECT_EQ(tw, e.w) << e.name;
    EXPECT_EQ(th, e.h) << e.name;
    EXPECT_EQ(e.texture->channelOrder, e.order) << e.name;
  }
  vorlix_unlockRenderer();
  EXPECT_EQ(TexturePixel(vorlix_screenTextureHD, 5, 5), kBlack) << "cleared to opaque black";
}

TEST_F(ScreenLayer, ACapabilityWarningWhenTheTextureLimitIsSmall) {
  vorlix_config.windowWidth = 1024;
  vorlix_config.windowHeight = 768;
  vorlix_hdFactor = 3;
  vorlix_setMaxTextureSizeForTests(2560, 2560);
  WriteHdAssetsHere(3);
  testing::internal::CaptureStdout();
  InitGraphicsOnce();
  std::string log = testing::internal::GetCapturedStdout();
  const std::string bangs(78, '!');
  EXPECT_THAT(log,
              testing::HasSubstr("SDL_RENDERER_ACCELERATED supported\nSDL_RENDERER_TARGETTEXTURE supported\n"
                                 "max texture size = 2560x2560\n" +
                                 bangs +
                                 "\nWARNING: maximum texture size is 2560x2560, we need at least "
                                 "4096x4096\n" +
                                 bangs + "\n"));
  EXPECT_EQ(vorlix_getEnlargedWidth(), 800) << "a warning only";
}

// The letterbox table with read-back: the window shows black bars and the picture stretched between
// them, in SD and in HD.
struct WindowCase {
  int w, h, factor, maxTexture;
  int enlargedWidth, letterboxTop;
};
void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.w << "x" << c.h << " x" << c.factor << " limit " << c.maxTexture;
}

class Letterbox : public ScreenLayer, public testing::WithParamInterface<WindowCase> {};

TEST_P(Letterbox, ThePresentedPictureFillsTheWindowBetweenTheBars) {
  const WindowCase& c = GetParam();
  StartGraphics(c.w, c.h, c.factor, c.maxTexture);
  ASSERT_EQ(vorlix_getEnlargedWidth(), c.enlargedWidth);
  ASSERT_EQ(vorlix_getLetterboxTop(), c.letterboxTop);
  const int ew = c.enlargedWidth;
  // Left half red, right half blue, in both pictures; the SD one green in its top half of the right.
  FillScreenSurface({0, 0, ew / 2, 600}, kRed565);
  FillScreenSurface({ew / 2, 0, ew - ew / 2, 600}, kBlue565);
  FillBackbuffer({0, 0, ew / 2, 600}, kRed);
  FillBackbuffer({ew / 2, 0, ew - ew / 2, 600}, kBlue);
  UpdateScreenRect({0, 0, ew, 600});

  for (bool hd : {true, false}) {
    if (vorlix_isHDMode() != hd) SwitchModeAtOnce(hd);
    PresentNow();
    const int lb = c.letterboxTop;
    const int quarter = c.w / 4, threeQuarters = c.w * 3 / 4;
    if (lb > 0) {
      EXPECT_EQ(WindowPixel(quarter, 0), kBlack) << "top bar, hd " << hd;
      EXPECT_EQ(WindowPixel(quarter, lb - 1), kBlack) << "top bar, hd " << hd;
      EXPECT_EQ(WindowPixel(threeQuarters, c.h - lb), kBlack) << "bottom bar, hd " << hd;
      EXPECT_EQ(WindowPixel(threeQuarters, c.h - 1), kBlack) << "bottom bar, hd " << hd;
    }
    for (int y : {lb + 1, c.h / 2, c.h - lb - 2}) {
      EXPECT_EQ(WindowPixel(quarter, y), kRed) << "row " << y << ", hd " << hd;
      EXPECT_EQ(WindowPixel(threeQuarters, y), kBlue) << "row " << y << ", hd " << hd;
    }
    // The split stays in the window's middle whatever the stretch.
    EXPECT_EQ(WindowPixel(c.w / 2 - 3, c.h / 2), kRed) << "hd " << hd;
    EXPECT_EQ(WindowPixel(c.w / 2 + 3, c.h / 2), kBlue) << "hd " << hd;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Letterbox,
    testing::Values(WindowCase{800, 600, 2, 0, 800, 0}, WindowCase{1280, 1024, 2, 0, 800, 32},
                    WindowCase{1920, 1080, 2, 0, 1066, 0}, WindowCase{1280, 1024, 3, 0, 800, 32},
                    WindowCase{2560, 1080, 3, 4096, 1364, 0}, WindowCase{1920, 1080, 3, 2400, 800, 0}),
    [](const testing::TestParamInfo<WindowCase>& info) {
      return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_x" +
             std::to_string(info.param.factor) + "_limit" + std::to_string(info.param.maxTexture);
    });

TEST_F(ScreenLayer, SdShowsTheSixteenBitPictureAndHdTheBackbufferWithItsCursor) {
  StartGraphics(800, 600, 2);
  FillScreenSurface({0, 0, 800, 600}, kGreen565);
  FillBackbuffer({0, 0, 800, 600}, kBlue);
  UpdateScreenRect({0, 0, 800, 600});
  // The HD cursor: a red 20 x 10 image at game (100, 200).
  vorlix_lockRenderer();
  vorlix_renderer->setRenderTarget(MouseSurfaceTex->getSDLTexture());
  vorlix_renderer->setDrawColor(255, 0, 0, 255);
  SDL_Rect image = {0, 0, 20 * 2, 10 * 2};
  vorlix_renderer->fillRect(&image);
  vorlix_unlockRenderer();
  vorlix_setMouseCursor(SDL_Rect{0, 0, 20, 10}, SDL_Rect{100, 200, 20, 10});

  PresentNow();
  EXPECT_EQ(WindowPixel(400, 300), kBlue) << "HD shows backbufferTex";
  EXPECT_EQ(WindowPixel(105, 205), kRed) << "with the HD cursor";
  EXPECT_EQ(WindowPixel(125, 205), kBlue) << "cursor is 20 wide";
  gbMouseCursorVisible = false;
  PresentNow();
  EXPECT_EQ(WindowPixel(105, 205), kBlue) << "a hidden cursor is not drawn";
  gbMouseCursorVisible = true;

  SwitchModeAtOnce(false);
  EXPECT_FALSE(vorlix_isHDMode());
  PresentNow();
  EXPECT_EQ(WindowPixel(400, 300), kGreen) << "SD shows the display surface";
  EXPECT_EQ(WindowPixel(105, 205), kGreen) << "SD has no HD cursor";
}

// An SD present sends the texture only the rows that changed since the last: a band inside the picture,
// its first and last rows, nothing when nothing changed; and graphics made again after a picture that
// differs from their first only in a band show that first picture whole.
TEST_F(ScreenLayer, AnSdPresentShowsEveryChangedRowAndANewScreenWhole) {
  StartGraphics(800, 600, 2);
  SwitchModeAtOnce(false);
  FillScreenSurface({0, 0, 800, 600}, kGreen565);
  UpdateScreenRect({0, 0, 800, 600});
  PresentNow();
  EXPECT_EQ(WindowPixel(400, 300), kGreen);
  FillScreenSurface({300, 250, 10, 10}, kRed565);
  UpdateScreenRect({300, 250, 310, 260});
  PresentNow();
  EXPECT_EQ(WindowPixel(305, 250), kRed);
  EXPECT_EQ(WindowPixel(305, 259), kRed);
  EXPECT_EQ(WindowPixel(305, 249), kGreen);
  EXPECT_EQ(WindowPixel(305, 260), kGreen);
  EXPECT_EQ(WindowPixel(315, 255), kGreen);
  PresentNow();
  EXPECT_EQ(WindowPixel(305, 255), kRed) << "an unchanged picture stays";
  FillScreenSurface({0, 0, 800, 1}, kBlue565);
  FillScreenSurface({790, 599, 10, 1}, kBlue565);
  UpdateScreenRect({0, 0, 800, 600});
  PresentNow();
  EXPECT_EQ(WindowPixel(10, 0), kBlue) << "the first row";
  EXPECT_EQ(WindowPixel(795, 599), kBlue) << "the last row";
  EXPECT_EQ(WindowPixel(305, 255), kRed);
  EXPECT_EQ(WindowPixel(10, 1), kGreen);
  // The last picture differs from the next screen's only in the band.
  FillScreenSurface({0, 0, 800, 600}, kGreen565);
  FillScreenSurface({300, 250, 10, 10}, kRed565);
  UpdateScreenRect({0, 0, 800, 600});
  PresentNow();

  ShutdownGraphics();
  vorlix_resetGraphicsForTests();
  StartGraphics(800, 600, 2);
  SwitchModeAtOnce(false);
  FillScreenSurface({0, 0, 800, 600}, kGreen565);
  UpdateScreenRect({0, 0, 800, 600});
  PresentNow();
  for (int y : {0, 255, 300, 599})
    EXPECT_EQ(WindowPixel(305, y), kGreen) << "row " << y << " of the new screen";
}

TEST_F(ScreenLayer, PresentsOnlyWhenSomethingChangedAndNeverAfterTheStop) {
  StartGraphics(800, 600, 2);
  vorlix_presentFrame();
  const unsigned first = vorlix_presentedFrameCount();
  vorlix_presentFrame();
  vorlix_presentFrame();
  EXPECT_EQ(vorlix_presentedFrameCount(), first) << "nothing new was drawn";
  UpdateScreenRect({10, 10, 20, 20});
  vorlix_presentFrame();
  EXPECT_EQ(vorlix_presentedFrameCount(), first + 1);
  vorlix_presentFrame();
  EXPECT_EQ(vorlix_presentedFrameCount(), first + 1);

  vorlix_steamInit(0, nullptr);
  const unsigned pumps = vorlix_steamPumpCount();
  vorlix_steamUpdate();
  EXPECT_EQ(vorlix_steamPumpCount(), pumps + 1);
  vorlix_stopPresenting();
  vorlix_markScreenChanged();
  vorlix_presentFrame();
  EXPECT_EQ(vorlix_presentedFrameCount(), first + 1) << "stopped: the lock is taken and nothing drawn";
  EXPECT_FALSE(vorlix_rendererIsLocked);
  vorlix_steamUpdate();
  EXPECT_EQ(vorlix_steamPumpCount(), pumps + 1) << "the store pump stops with the present";
  vorlix_steamShutdown();
}

TEST_F(ScreenLayer, TheWindowIsPresentedFromTheFirstPictureAndABlackClearOverBlackIsNone) {
  StartGraphics(800, 600, 2);
  const unsigned start = vorlix_presentedFrameCount();
  struct Step {
    const char* what;
    void (*act)();
    unsigned presents;  // frames presented since the start, after the step and a present
    uint32_t shown;     // the window's middle then (0: not presented yet, not read)
  };
  const Step steps[] = {
      {"the new screen's black", [] {}, 0, 0},
      {"the cursor alone",
       [] {
         vorlix_setMouseCursor({0, 0, 8, 8}, {10, 10, 8, 8});
       },
       0, 0},
      {"a clear over the black", [] { vorlix_clearScreen(); }, 0, 0},
      {"the first picture",
       [] {
         FillBackbuffer({0, 0, 800, 600}, kRed);
         UpdateScreenRect({0, 0, 800, 600});
       },
       1, kRed},
      {"nothing new", [] {}, 1, kRed},
      {"a clear over the picture", [] { vorlix_clearScreen(); }, 2, kBlack},
      {"a clear over that black", [] { vorlix_clearScreen(); }, 2, kBlack},
      {"a push of black onto black",
       [] {
         UpdateScreenRect({0, 0, 800, 600});
       },
       3, kBlack},
  };
  for (const Step& step : steps) {
    step.act();
    vorlix_presentFrame();
    EXPECT_EQ(vorlix_presentedFrameCount() - start, step.presents) << step.what;
    if (step.shown) {
      EXPECT_EQ(WindowPixel(400, 300), step.shown) << step.what;
    }
  }
}

// Nobody sees the offscreen window: a present is counted at once and drawn when something reads the
// window, as it would have shown then; a second read draws nothing again, and drawing every present
// (the present path's benchmarks) puts none off.
TEST_F(ScreenLayer, APresentNobodySeesIsDrawnWhenTheWindowIsRead) {
  StartGraphics(800, 600, 2);
  // The window's middle as it is, without drawing a present put off.
  const auto shownNow = [] {
    uint32_t pixel = 0;
    const SDL_Rect middle = {400, 300, 1, 1};
    vorlix_lockRenderer();
    Vorlix__RenderTexture* old = vorlix_renderer->getRenderTarget();
    vorlix_renderer->setRenderTarget(nullptr);
    EXPECT_EQ(vorlix_renderer->readPixels(&middle, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
    vorlix_renderer->setRenderTarget(old);
    vorlix_unlockRenderer();
    return pixel;
  };
  const auto push = [](uint32_t argb) {
    FillBackbuffer({0, 0, 800, 600}, argb);
    UpdateScreenRect({0, 0, 800, 600});
  };
  push(kRed);
  const unsigned start = vorlix_presentedFrameCount();
  vorlix_presentFrame();
  EXPECT_EQ(vorlix_presentedFrameCount(), start + 1) << "put off, but counted";
  EXPECT_NE(shownNow(), kRed) << "drawn though nobody read the window";
  vorlix_drawPendingPresent();
  EXPECT_EQ(shownNow(), kRed);
  push(kBlue);
  vorlix_drawPendingPresent();
  EXPECT_EQ(shownNow(), kRed) << "drawn again with nothing put off";
  EXPECT_EQ(vorlix_presentedFrameCount(), start + 1);

  vorlix_drawEveryPresent(true);
  push(kGreen);
  vorlix_presentFrame();
  EXPECT_EQ(shownNow(), kGreen) << "put off while every present is to be drawn";
}

TEST_F(ScreenLayer, AScreenshotIsPresentedOverTheNewScreensBlack) {
  StartGraphics(800, 600, 2);
  const unsigned start = vorlix_presentedFrameCount();
  vorlix_requestScreenshot(home.root() + "/black.png");
  vorlix_presentFrame();
  EXPECT_EQ(vorlix_presentedFrameCount(), start + 1);
  EXPECT_TRUE(std::filesystem::exists(home.root() + "/black.png"));
}

// The window keeps one buffer: what was uncovered, shown again or resized is presented again though
// nothing new was drawn; other window events present nothing.
TEST_F(ScreenLayer, AnUncoveredOrResizedWindowIsPresentedAgain) {
  StartGraphics(800, 600, 2);
  FillBackbuffer({0, 0, 800, 600}, kGreen);
  UpdateScreenRect({0, 0, 800, 600});
  vorlix_presentFrame();
  const struct {
    Uint8 event;
    bool presents;
  } cases[] = {{SDL_WINDOWEVENT_EXPOSED, true},  {SDL_WINDOWEVENT_SHOWN, true},
               {SDL_WINDOWEVENT_RESTORED, true}, {SDL_WINDOWEVENT_SIZE_CHANGED, true},
               {SDL_WINDOWEVENT_MOVED, false},   {SDL_WINDOWEVENT_FOCUS_LOST, false}};
  for (const auto& c : cases) {
    const unsigned before = vorlix_presentedFrameCount();
    vorlix_handleTimerEvent(WindowEvent(c.event));
    vorlix_presentFrame();
    EXPECT_EQ(vorlix_presentedFrameCount() - before, c.presents ? 1u : 0u) << "window event " << int{c.event};
  }
  EXPECT_EQ(WindowPixel(400, 300), kGreen);
}

// One frame of the switch animation as the present step drew it.
struct Frame {
  int n;
  uint32_t corner, middle;
};
std::vector<Frame> gFrames;
std::atomic<unsigned> gOtherThreadFrames{0};

// A software cursor of one colour, for the dirty-rectangle update.
class SolidCursor : public ScreenCursor {
 public:
  ScreenRect rect = {0, 0, 0, 0};
  bool drawn = true;
  int draws = 0;
  ScreenRect GetCursorRect() override { return rect; }
  bool IsCursorDrawn() override { return drawn; }
  void DrawCursor(SDL_Surface* surface, const ScreenRect& area) override {
    ++draws;
    SDL_Rect r = {area.left, area.top, area.right - area.left, area.bottom - area.top};
    SDL_FillRect(surface, &r, 0xFFE0);  // yellow
  }
};

uint16_t Pixel16(SDL_Surface* s, int x, int y) {
  return static_cast<uint16_t*>(s->pixels)[y * s->pitch / 2 + x];
}

TEST_F(ScreenLayer, UpdateScreenRectCompositesTheSoftwareCursorIntoTheDisplayOnly) {
  StartGraphics(800, 600, 2);
  SolidCursor cursor;
  cursor.rect = {100, 100, 132, 132};
  vorlix_setScreenCursor(&cursor);
  FillScreenSurface({0, 0, 800, 600}, kBlue565);

  // Away from the cursor: copied plainly.
  UpdateScreenRect({300, 300, 340, 340});
  EXPECT_EQ(cursor.draws, 0);
  EXPECT_EQ(Pixel16(vorlix_displaySurface, 310, 310), kBlue565);
  EXPECT_EQ(Pixel16(vorlix_displaySurface, 110, 110), 0) << "outside the rectangle nothing moved";

  // Across the cursor: the display gets the cursor, the screen surface keeps the game's picture, and
  // the cursor's saved background takes what now lies under it.
  UpdateScreenRect({90, 90, 120, 120});
  EXPECT_EQ(cursor.draws, 1);
  EXPECT_EQ(Pixel16(vorlix_displaySurface, 95, 95), kBlue565);
  EXPECT_EQ(Pixel16(vorlix_displaySurface, 110, 110), 0xFFE0);
  EXPECT_EQ(Pixel16(vorlix_displaySurface, 125, 125), 0) << "only the pushed part of the cursor";
  EXPECT_EQ(Pixel16(vorlix_screenSurface, 110, 110), kBlue565);
  EXPECT_EQ(Pixel16(vorlix_cursorBackgroundSurface, 10, 10), kBlue565);

  // A hidden cursor is not drawn.
  cursor.drawn = false;
  UpdateScreenRect({90, 90, 120, 120});
  EXPECT_EQ(cursor.draws, 1);
  EXPECT_EQ(Pixel16(vorlix_displaySurface, 110, 110), kBlue565);
  vorlix_setScreenCursor(nullptr);
}

TEST_F(ScreenLayer, UpdateScreenRectIgnoresEmptyRectanglesAndClipsToTheScreen) {
  StartGraphics(800, 600, 2);
  FillScreenSurface({0, 0, 800, 600}, kRed565);
  FillBackbuffer({0, 0, 800, 600}, kRed);
  for (ScreenRect empty : {ScreenRect{10, 10, 10, 50}, ScreenRect{10, 50, 40, 20},
                           ScreenRect{900, 0, 950, 10}, ScreenRect{-50, -50, -10, -10}}) {
    UpdateScreenRect(empty);
  }
  EXPECT_TRUE(vorlix_queuedScreenRects().empty());
  EXPECT_EQ(Pixel16(vorlix_displaySurface, 10, 10), 0);

  UpdateScreenRect({-20, 590, 30, 700});
  std::vector<SDL_Rect> queued = vorlix_queuedScreenRects();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].x, 0);
  EXPECT_EQ(queued[0].y, 590);
  EXPECT_EQ(queued[0].w, 30);
  EXPECT_EQ(queued[0].h, 10);
  EXPECT_EQ(Pixel16(vorlix_displaySurface, 29, 599), kRed565);
  EXPECT_EQ(Pixel16(vorlix_displaySurface, 30, 599), 0);
  EXPECT_EQ(TexturePixel(vorlix_screenTextureHD, 59, 1199), kRed);
  EXPECT_EQ(TexturePixel(vorlix_screenTextureHD, 60, 1199), kBlack);
}

TEST_F(ScreenLayer, TheRectangleQueueHoldsThirtyTwoAndStillPresentsWhenFull) {
  StartGraphics(800, 600, 2);
  // A picture of the game first: before one, the new screen's black and the cursor are not presented.
  FillBackbuffer({0, 0, 800, 600}, kRed);
  UpdateScreenRect({0, 0, 800, 600});
  QueueScreenRects(SDL_Rect{0, 0, 0, 0}, true);
  ASSERT_TRUE(vorlix_queuedScreenRects().empty());
  for (int i = 0; i < 40; ++i) QueueScreenRects(SDL_Rect{i, i, 4, 4}, false);
  std::vector<SDL_Rect> queued = vorlix_queuedScreenRects();
  ASSERT_EQ(queued.size(), 32u);
  EXPECT_EQ(queued.back().x, 31) << "the later ones were dropped";
  const unsigned frames = vorlix_presentedFrameCount();
  QueueScreenRects(SDL_Rect{50, 50, 4, 4}, true);
  EXPECT_EQ(vorlix_presentedFrameCount(), frames + 1) << "presented although the rectangle was dropped";
  EXPECT_TRUE(vorlix_queuedScreenRects().empty());
  EXPECT_FALSE(vorlix_rendererIsLocked);
}

TEST_F(ScreenLayer, AScreenshotIsThePresentedPicture) {
  StartGraphics(640, 480, 2);
  FillBackbuffer({0, 0, 800, 300}, kRed);
  FillBackbuffer({0, 300, 800, 300}, kGreen);
  UpdateScreenRect({0, 0, 800, 600});
  const std::string path = home.root() + "/shot.png";
  vorlix_requestScreenshot(path);
  testing::internal::CaptureStdout();
  vorlix_presentFrame();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "screenshot saved: " + path + "\n");
  SDL_Surface* picture = IMG_Load(path.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(picture);
  ASSERT_EQ(argb->w, 640);
  ASSERT_EQ(argb->h, 480);
  std::vector<uint32_t> window = ReadWindow();
  const auto* pixels = static_cast<const uint32_t*>(argb->pixels);
  for (int y : {0, 100, 239, 240, 479}) {
    for (int x : {0, 320, 639})
      EXPECT_EQ(pixels[y * argb->pitch / 4 + x], window[y * 640 + x]) << x << "," << y;
  }
  EXPECT_EQ(pixels[10 * argb->pitch / 4 + 10], kRed);
  EXPECT_EQ(pixels[470 * argb->pitch / 4 + 10], kGreen);
  SDL_FreeSurface(argb);
}

TEST_F(ScreenLayer, TheSwitchFlipsThePictureAtItsMidpointUnderTheAnimation) {
  StartGraphics(800, 600, 2);
  // As a PNG loads: red, green, blue bytes, which the switch program draws onto the window unchanged.
  std::vector<uint32_t> shield(32 * 32, kRed);
  vorlix_releaseSwitchAnimTexture();
  vorlix_switchAnimTex = MakeTexture(32, 32, shield, SDL_PIXELFORMAT_ABGR8888);
  FillScreenSurface({0, 0, 800, 600}, kGreen565);
  FillBackbuffer({0, 0, 800, 600}, kBlue);
  UpdateScreenRect({0, 0, 800, 600});

  // Watch each animation frame as the present step draws it: the shield's corner over the picture.
  gFrames.clear();
  vorlix_setPresentObserverForTests([](bool switchFrame) {
    int n = 0, length = 0;
    bool toHD = false;
    vorlix_getSwitchProgress(&n, &length, &toHD);
    if (!switchFrame) return;
    uint32_t corner = 0, middle = 0;
    SDL_Rect a = {5, 5, 1, 1}, b = {400, 300, 1, 1};
    vorlix_renderer->readPixels(&a, SDL_PIXELFORMAT_ARGB8888, &corner, 4);
    vorlix_renderer->readPixels(&b, SDL_PIXELFORMAT_ARGB8888, &middle, 4);
    gFrames.push_back({n, corner, middle});
  });
  std::vector<Frame>& frames = gFrames;
  TimerPresenter presenter;
  vorlix_switchHDSD(false, true);
  EXPECT_FALSE(vorlix_switchHDSDRunning());
  presenter.Stop();
  vorlix_setPresentObserverForTests(nullptr);
  ASSERT_GE(frames.size(), 30u);
  for (const Frame& f : frames) {
    if (f.n >= 30) {
      // Presented before the switch noticed its end: the shield has faded out.
      EXPECT_EQ(f.corner, f.middle) << "frame " << f.n;
      continue;
    }
    // The picture flips only once half the frames are out.
    if (f.n < 15) {
      EXPECT_EQ(f.middle, kBlue) << "frame " << f.n;
    }
    ASSERT_TRUE(f.middle == kBlue || f.middle == kGreen) << "frame " << f.n;
    // Alpha n / 7 rising, 1 in the middle, falling over the last 7 frames.
    const float alpha = f.n <= 7 ? f.n / 7.0f : (f.n <= 23 ? 1.0f : 1.0f - (f.n - 23) / 7.0f);
    const uint32_t red = static_cast<uint32_t>(alpha * 255 + 0.5f);
    const uint32_t rest = static_cast<uint32_t>(255 * (1 - alpha) + 0.5f);
    const uint32_t expected = 0xFF000000u | red << 16 | (f.middle == kGreen ? rest << 8 : rest);
    EXPECT_COLOUR(f.corner, expected, 3) << "frame " << f.n;
  }
  EXPECT_EQ(frames.front().n, 0);
  EXPECT_EQ(frames[29].n, 29);
  EXPECT_FALSE(vorlix_isHDMode());
  PresentNow();
  EXPECT_EQ(WindowPixel(5, 5), kGreen) << "the animation is over";
  Delete(vorlix_switchAnimTex);
  vorlix_switchAnimTex = nullptr;
}

TEST_F(ScreenLayer, TheSwitchIsRefusedWhileLockedExceptFromTheOptions) {
  vorlix_switchHDSDLocked = true;
  EXPECT_EXIT(vorlix_switchHDSD(false, false), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(!(vorlix_switchHDSDLocked && !fromUI)) failed"));
}

TEST_F(ScreenLayer, TheLockIsNotReentrantAndMustBeHeldToDraw) {
  EXPECT_EXIT(
      {
        vorlix_lockRenderer();
        vorlix_lockRenderer();
      },
      testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(!vorlix_rendererIsLocked) failed"));
  EXPECT_EXIT(vorlix_unlockRenderer(), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(vorlix_rendererIsLocked) failed"));
  Vorlix__DrawOptions options;
  EXPECT_EXIT(vorlix_drawTexture(nullptr, nullptr, nullptr, &options, false, false, false),
              testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(vorlix_rendererIsLocked) failed"));
  EXPECT_EXIT(
      {
        vorlix_lockRenderer();
        vorlix_endShaderRendering();
      },
      testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(rendering_shader) failed"));
  EXPECT_EXIT(vorlix_setRenderTarget(nullptr), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(vorlix_rendererIsLocked) failed"));

  // Taken and released on each of two threads in turn is fine.
  vorlix_lockRenderer();
  vorlix_unlockRenderer();
  SdlThread other([] {
    vorlix_lockRenderer();
    vorlix_unlockRenderer();
  });
  other.Join();
  EXPECT_FALSE(vorlix_rendererIsLocked);
}

// The timer thread presents while the game thread draws: no GL error, no deadlock, every frame whole.
TEST_F(ScreenLayer, PresentingFromAnotherThreadWhileTheGameDraws) {
  StartGraphics(800, 600, 2);
  std::atomic<bool> done{false};
  std::atomic<int> presenterErrors{0};
  gOtherThreadFrames = 0;
  vorlix_setPresentObserverForTests([](bool) {
    if (!vorlix_isGraphicsThread()) ++gOtherThreadFrames;
  });
  SdlThread presenter([&] {
    while (!done) {
      vorlix_presentFrame();
      vorlix_lockRenderer();
      if (vorlix_tryAcquireGLContext() && glGetError() != GL_NO_ERROR) ++presenterErrors;
      vorlix_unlockRenderer();
    }
  });
  int drawErrors = 0;
  Vorlix__Texture* tile = MakeTexture(8, 8, std::vector<uint32_t>(64, kGreen));
  // At least 600 frames; on a loaded machine more, until the presenting thread got its turn once (a
  // cap keeps a hand-over that never happens a failure, not a hang).
  int last = 0;
  for (int i = 0; i < 600 || (gOtherThreadFrames.load() == 0 && i < 20000); ++i) {
    last = i;
    const int x = (i * 37) % 760, y = (i * 53) % 560;
    FillScreenSurface({x, y, 40, 40}, static_cast<uint16_t>(i * 97));
    vorlix_lockRenderer();
    vorlix_setRenderTarget(backbufferTex);
    Vorlix__DrawOptions options;
    options.programFlags = PROGRAM_TEX;
    SDL_Rect dst = {x * 2, y * 2, 80, 80};
    vorlix_drawTexture(tile, nullptr, &dst, &options, i % 2 == 0, false, i % 3 == 0);
    vorlix_endShaderRendering();
    if (glGetError() != GL_NO_ERROR) ++drawErrors;
    vorlix_unlockRenderer();
    UpdateScreenRect({x, y, x + 40, y + 40});
    if (i % 50 == 0) QueueScreenRects(SDL_Rect{x, y, 40, 40}, true);
  }
  done = true;
  presenter.Join();
  EXPECT_EQ(drawErrors, 0);
  EXPECT_EQ(presenterErrors.load(), 0);
  // The game thread drew all the time, yet the context went over to the presenting thread (how often
  // depends on the two threads' speeds; without the hand-over it never does).
  EXPECT_GE(gOtherThreadFrames.load(), 1u);
  vorlix_setPresentObserverForTests(nullptr);
  EXPECT_FALSE(vorlix_rendererIsLocked);
  // The last picture made it: the final tile is in the HD screen texture and the window shows it.
  PresentNow();
  const int x = (last * 37) % 760, y = (last * 53) % 560;
  EXPECT_EQ(TexturePixel(vorlix_screenTextureHD, x * 2 + 40, y * 2 + 40), kGreen);
  EXPECT_EQ(WindowPixel(x + 20, y + 20), kGreen);
  Delete(tile);
}

TEST_F(ScreenLayer, TheVideoOverlayShowsOnceAFrameIsThere) {
  StartGraphics(1280, 1024, 2);  // 800 x 600 between 32-row bars: game pixels are 1.6 window pixels
  FillScreenSurface({0, 0, 800, 600}, kBlue565);
  FillBackbuffer({0, 0, 800, 600}, kBlue);
  UpdateScreenRect({0, 0, 800, 600});
  SwitchModeAtOnce(false);
  // A 40 x 20 video, its outer 5 columns on each side cropped, at game (100, 200).
  std::vector<uint32_t> frame(40 * 20, kRed);
  for (int y = 0; y < 20; ++y)
    for (int x : {0, 1, 2, 3, 4, 35, 36, 37, 38, 39}) frame[y * 40 + x] = kGreen;
  Vorlix__Texture* video = MakeTexture(40, 20, frame);
  vorlix_setVideoOverlay(video, 100, 200, 40, 20, false, 0, 0, 5, 5, false);
  PresentNow();
  EXPECT_EQ(WindowPixel(160 + 10, 32 + 320 + 10), kBlue) << "no frame uploaded yet";
  vorlix_showVideoOverlay();
  vorlix_presentFrame();
  // The 30 x 20 cropped picture at (160, 32 + 320), 48 x 32 window pixels.
  EXPECT_EQ(WindowPixel(160 + 2, 352 + 2), kRed) << "the cropped columns are not shown";
  EXPECT_EQ(WindowPixel(160 + 45, 352 + 29), kRed);
  EXPECT_EQ(WindowPixel(160 + 50, 352 + 10), kBlue);
  EXPECT_EQ(WindowPixel(157, 352 + 10), kBlue);
  EXPECT_EQ(WindowPixel(170, 352 + 34), kBlue);

  // Fill mode covers the whole window height from (x, y), whatever the letterbox.
  vorlix_setVideoOverlay(video, 0, 0, 40, 20, false, 0, 0, 0, 0, true);
  vorlix_showVideoOverlay();
  vorlix_presentFrame();
  EXPECT_EQ(WindowPixel(640, 5), kRed);
  EXPECT_EQ(WindowPixel(640, 1020), kRed);
  vorlix_setVideoOverlay(nullptr, 0, 0, 0, 0, false, 0, 0, 0, 0, false);
  Delete(video);
}

TEST_F(ScreenLayer, RefreshScreenPushesTheMiddleAndSavesThePreferencesWhenAsked) {
  StartGraphics(1920, 1080, 2);  // 1066 columns
  std::filesystem::create_directories(home.userFolder() + "/pref");
  gPrefs.saveAtExit = 0;
  RefreshScreen();
  EXPECT_TRUE(vorlix_queuedScreenRects().empty());
  EXPECT_FALSE(std::filesystem::exists(home.userFolder() + "/pref/z8prefs"));
  gPrefs.saveAtExit = 1;
  RefreshScreen();
  std::vector<SDL_Rect> queued = vorlix_queuedScreenRects();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].x, 133);
  EXPECT_EQ(queued[0].y, 0);
  EXPECT_EQ(queued[0].w, 800);
  EXPECT_EQ(queued[0].h, 600);
  EXPECT_EQ(std::filesystem::file_size(home.userFolder() + "/pref/z8prefs"), 216u);
}

TEST_F(ScreenLayer, AZeroWindowSizeOpensAtTheDesignSize) {
  StartGraphics(0, 0, 2);
  int w = 0, h = 0;
  SDL_GetWindowSize(vorlix_getWindow(), &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(vorlix_getEnlargedWidth(), 800);
}

TEST_F(ScreenLayer, WindowToGameUsesTheGeometryInUse) {
  StartGraphics(1280, 1024, 2);
  int x = -1, y = -1;
  vorlix_windowToGame(1280, 1024, &x, &y);
  EXPECT_EQ(x, 800);
  EXPECT_EQ(y, 600);
  vorlix_windowToGame(640, 512, &x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
}

}  // namespace
