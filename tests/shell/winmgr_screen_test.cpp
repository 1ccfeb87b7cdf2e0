// The window manager and the windows on the screen, with pixel checks of both pictures (the 16-bit back
// buffer exactly, the HD back-buffer texture read back): saved backgrounds restored pixel-exact, drop
// shadows, pushes of screen regions, the fades and the cross-fade.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "shell/herowindow.h"
#include "shell/kb.h"
#include "shell/preferences.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/shellhooks.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"
#include "support/graphics_fixture.h"
#include "support/sdl_events.h"
#include "support/test_widgets.h"
#include "support/virtual_clock.h"

namespace {

using testing::ElementsAre;

// These are 565 values: five bits of red, six of green, five of blue. GREY is 16, 32, 16 and
// HALF_WHITE is 15, 31, 15, one step apart in each channel, so the 16-bit checks compare exactly
// and allow no margin.
constexpr uint16_t WHITE = 0xFFFF, RED = 0xF800, GREEN = 0x07E0, BLUE = 0x001F, GREY = 0x8410;
// White darkened once and twice; white in HD (each channel at the top of its byte) under black at alpha
// 128 once and twice.
constexpr uint16_t HALF_WHITE = 0x7BEF, QUARTER_WHITE = 0x39E7;
// Full channels are 31 << 3 = 248 and 63 << 2 = 252, which halve to 124 and 126, then to 62 and
// 63. Alpha 128 of 255 takes slightly more than half (248 * 127 / 255 is about 123.5), so checks
// against the darkened values allow a margin of 2.
constexpr uint32_t HD_WHITE = 0xFFF8FCF8, HD_HALF_WHITE = 0xFF7C7E7C, HD_QUARTER_WHITE = 0xFF3E3F3E;

// Gives the opaque 32-bit colour that a 16-bit colour should have in the HD picture, so that both
// pictures can be checked against one constant.
uint32_t Argb(uint16_t colour) {
  return vorlix_colour16ToArgb(colour, 255);
}

// Runs each test on an open window manager over an 800 x 600 screen. Drawing changes the back
// buffers that Pixel and Hd read, while Shown and ShownHd read the presented pictures, which
// change only with a push. Comparing the two pairs tells whether something was merely drawn or
// also shown.
class ScreenTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    gWidgetLog.clear();
    // The manager is made and published before the graphics start, but opened only after them,
    // because opening attaches to the screen surface and clears it.
    manager = std::make_unique<heroWindowManager>();
    gpWindowManager = manager.get();
    StartGraphics(800, 600, 2);
    ASSERT_EQ(manager->Open(1), 0);
    screen = manager->screenBitmap;
    ASSERT_NE(screen, nullptr);
    // Opening pushes the whole screen. Without this, tests that expect an empty list, such as the
    // one for base windows, would find that push.
    ClearPushes();
  }
  void TearDown() override {
    // A test may have closed the manager itself, as the opening test does. The windows go after
    // the closing but before the manager object, and the graphics end last.
    if (manager->open) manager->Close();
    gpWindowManager = nullptr;
    windows.clear();
    manager.reset();
    GraphicsTest::TearDown();
  }

  static uint32_t Hd(int x, int y) {
    const int f = vorlix_hdFactor;
    // A game pixel covers f x f texels, and this reads one in the middle of the block, away from
    // its top and left edges. With f = 2, game pixel 125 covers texels 250 and 251 and is read at
    // 251.
    return TexturePixel(backbufferTex, x * f + f / 2, y * f + f / 2);
  }
  // What the presented SD and HD pictures show at a game pixel.
  static uint16_t Shown(int x, int y) {
    // The pitch counts bytes, so half of it is the step from row to row in 16-bit pixels.
    return static_cast<const uint16_t*>(
        vorlix_displaySurface->pixels)[y * vorlix_displaySurface->pitch / 2 + x];
  }
  static uint32_t ShownHd(int x, int y) {
    const int f = vorlix_hdFactor;
    return TexturePixel(vorlix_screenTextureHD, x * f + f / 2, y * f + f / 2);
  }
  // Copies the 16-bit back buffer row by row without padding, so pixel x, y lies at y * 800 + x.
  // Tests index their saved copies that way.
  std::vector<uint16_t> Pixels() const {
    std::vector<uint16_t> all;
    for (int y = 0; y < screen->Height; ++y)
      for (int x = 0; x < screen->Width; ++x) all.push_back(screen->Pixel(x, y));
    return all;
  }
  // A busy picture: every 16-bit pixel differs from its neighbours, and the HD picture has bands.
  void PaintPattern() {
    // FillRect paints both pictures, so the six bands of 100 rows are what stays in the HD picture
    // after the loop below has replaced every 16-bit pixel.
    for (int band = 0; band < 6; ++band)
      screen->FillRect(0, band * 100, screen->Width, 100, static_cast<uint16_t>(0x1111 * (band + 1)));
    for (int y = 0; y < screen->Height; ++y)
      for (int x = 0; x < screen->Width; ++x)
        screen->pixels[y * screen->pitch / 2 + x] = static_cast<uint16_t>(x * 31 + y * 977);
  }
  // The empty rectangle adds nothing to show. The call is made for its effect on the queue:
  // afterwards Pushes() holds only what came later.
  static void ClearPushes() { QueueScreenRects(SDL_Rect{0, 0, 0, 0}, true); }
  static std::vector<SDL_Rect> Pushes() { return vorlix_queuedScreenRects(); }
  // The fixture owns the window. The returned pointer stays valid when the vector grows, since
  // only the unique_ptr moves, not the window.
  TestWindow* NewWindow(int32_t x, int32_t y, int32_t w, int32_t h, int32_t flags) {
    windows.push_back(std::make_unique<TestWindow>(x, y, w, h, flags));
    return windows.back().get();
  }
  // A widget that paints itself in a colour.
  static BoxWidget* Painted(TestWindow* window, int16_t x, int16_t y, int16_t w, int16_t h, int16_t id,
                            uint16_t colour) {
    auto* box = window->Make<BoxWidget>(x, y, w, h, id);
    box->colour = colour;
    // Widget coordinates are relative to the window, so the parent's corner is added at every
    // paint and a moved window paints in its new place. Nothing is captured; the colour is read
    // from the box.
    box->paint = [](BoxWidget& b) {
      screenBitmap->FillRect(b.parent->x + b.x, b.parent->y + b.y, b.width, b.height, b.colour);
    };
    return box;
  }

  std::unique_ptr<heroWindowManager> manager;
  // Borrowed from the manager in SetUp and not owned. It stays usable after Close, which clears
  // the manager's pointer but leaves the bitmap to the screen layer.
  Bitmap16Bit* screen = nullptr;
  std::vector<std::unique_ptr<TestWindow>> windows;
};

// SDL_Rect is a plain C struct without an equality operator, so the matcher below needs this to
// compare pushes.
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
MATCHER_P4(IsRect, x, y, w, h, "") {
  return SameRect(arg, SDL_Rect{x, y, w, h});
}

TEST_F(ScreenTest, OpeningClearsAndPushesTheWholeScreen) {
  EXPECT_EQ(screen, screenBitmap) << "the screen layer's bitmap, attached to the screen surface";
  EXPECT_EQ(screen->pixels, vorlix_screenSurface->pixels);
  EXPECT_EQ(screen->texture, backbufferTex);
  EXPECT_EQ(screen->Pixel(0, 0), 0);
  EXPECT_EQ(screen->Pixel(799, 599), 0);
  EXPECT_COLOUR(Hd(400, 300), 0xFF000000u, 0);
  EXPECT_COLOUR(ShownHd(799, 599), 0xFF000000u, 0);
  manager->Close();
  EXPECT_EQ(manager->screenBitmap, nullptr);
  EXPECT_EQ(screenBitmap, screen) << "closing leaves the screen layer's bitmap to it";
}

TEST_F(ScreenTest, AShownWindowDrawsItsShadowAndItsHidingRestoresThePictureExactly) {
  PaintPattern();
  // Darkening has known results only on a known colour. The fill reaches from 100,100 to 399,349,
  // which holds the window and its shadow down to 307,257 with white to spare for the pixels just
  // outside.
  screen->FillRect(100, 100, 300, 250, WHITE);  // white under the window and its shadow
  const std::vector<uint16_t> before = Pixels();
  const uint32_t hdBefore = Hd(50, 50), hdUnder = Hd(150, 150);

  TestWindow* window = NewWindow(100, 100, 200, 150, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW);
  Painted(window, 0, 0, 200, 150, 1, GREY);
  Painted(window, 20, 20, 40, 30, 2, RED);
  manager->AddWindow(window, -1);

  EXPECT_EQ(screen->Pixel(100, 100), GREY);
  EXPECT_EQ(screen->Pixel(125, 125), RED) << "widgets added later are drawn over earlier ones";
  EXPECT_COLOUR(Hd(125, 125), Argb(RED), 2);
  EXPECT_COLOUR(Hd(110, 110), Argb(GREY), 2);
  // The shadow: strips right (from 8 rows down) and below (from 8 columns in), 8 pixels deep, their
  // inner 7 pixels darkened twice.
  struct Shade {
    int x, y;
    uint16_t sd;
    uint32_t hd;
  };
  // The first darkening covers columns 300 to 307 from row 108, the second 300 to 306 from row
  // 109. So 300,108 is darkened once, 300,109 twice and 307,200 once. In the corner both strips
  // meet, yet 300,256 is a quarter and no darker: the strips must not overlap there, or it would
  // be darkened four times.
  const Shade shades[] = {
      {300, 107, WHITE, HD_WHITE},
      {300, 108, HALF_WHITE, HD_HALF_WHITE},
      {300, 109, QUARTER_WHITE, HD_QUARTER_WHITE},
      {306, 200, QUARTER_WHITE, HD_QUARTER_WHITE},
      {307, 200, HALF_WHITE, HD_HALF_WHITE},
      {308, 200, WHITE, HD_WHITE},
      {107, 250, WHITE, HD_WHITE},
      {108, 250, HALF_WHITE, HD_HALF_WHITE},
      {109, 250, QUARTER_WHITE, HD_QUARTER_WHITE},
      {300, 256, QUARTER_WHITE, HD_QUARTER_WHITE},
      {306, 256, QUARTER_WHITE, HD_QUARTER_WHITE},
      {307, 256, HALF_WHITE, HD_HALF_WHITE},
      {300, 257, HALF_WHITE, HD_HALF_WHITE},
      {307, 257, HALF_WHITE, HD_HALF_WHITE},
      {300, 258, WHITE, HD_WHITE},
      {308, 257, WHITE, HD_WHITE},
  };
  for (const Shade& s : shades) {
    EXPECT_EQ(screen->Pixel(s.x, s.y), s.sd) << s.x << "," << s.y;
    EXPECT_COLOUR(Hd(s.x, s.y), s.hd, 2);
  }
  // The push covers the shadow, and the presented pictures show the window.
  EXPECT_THAT(Pushes(), testing::Contains(IsRect(100, 100, 208, 158)));
  EXPECT_EQ(Shown(125, 125), RED);
  EXPECT_COLOUR(ShownHd(300, 109), HD_QUARTER_WHITE, 2);

  ClearPushes();
  manager->RemoveWindow(window);
  EXPECT_EQ(Pixels(), before) << "every 16-bit pixel is back";
  // The background comes back as a copy and not as a blend, so the HD checks allow no margin here,
  // unlike those of the shadow.
  EXPECT_COLOUR(Hd(150, 150), hdUnder, 0);
  EXPECT_COLOUR(Hd(300, 109), HD_WHITE, 0);
  EXPECT_COLOUR(Hd(50, 50), hdBefore, 0);
  EXPECT_THAT(Pushes(), ElementsAre(IsRect(100, 100, 208, 158)));
  EXPECT_EQ(Shown(125, 125), before[125 * 800 + 125]);
  EXPECT_EQ(window->savedBackground, nullptr);
}

TEST_F(ScreenTest, WindowsAtEveryEdgeSaveAndRestoreOnlyWhatIsOnTheScreen) {
  struct Place {
    int32_t x, y;
  };
  // The window is 120 x 110 and its shadow adds 8. The first four places cut it at one or two
  // edges; at -300,-300 it ends at column -172 and at 900,700 it starts past the last column, so
  // nothing of it is on the screen and there is nothing to save.
  const Place places[] = {{-40, -30}, {700, 500}, {760, -5}, {-5, 560}, {-300, -300}, {900, 700}};
  for (const Place& p : places) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    PaintPattern();
    const std::vector<uint16_t> before = Pixels();
    TestWindow* window = NewWindow(p.x, p.y, 120, 110, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW);
    Painted(window, 0, 0, 120, 110, 1, GREEN);
    manager->AddWindow(window, -1);
    ClearPushes();
    manager->RemoveWindow(window);
    EXPECT_EQ(Pixels(), before);
  }
}

// An idle animation paints its window whenever the window is shown; the hiding's push runs idle ticks,
// so the window must count as hidden from before its background comes back.
TestWindow* gAnimatedWindow = nullptr;
// The blue square lies 10 pixels inside the window, within the saved rectangle, so one paint after
// the background has come back would show up in the comparison of all pixels.
void PaintWhileShown() {
  if (gAnimatedWindow && gAnimatedWindow->shown)
    screenBitmap->FillRect(gAnimatedWindow->x + 10, gAnimatedWindow->y + 10, 20, 20, BLUE);
}

TEST_F(ScreenTest, AnIdleAnimationDoesNotPaintOverTheRestoredBackground) {
  PaintPattern();
  const std::vector<uint16_t> before = Pixels();
  TestWindow* window = NewWindow(200, 150, 120, 110, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW);
  Painted(window, 0, 0, 120, 110, 1, GREEN);
  manager->AddWindow(window, -1);
  gAnimatedWindow = window;
  void (*idleBefore)() = gShellHooks.idleTick;
  // The hook goes in only after the window is shown, so that it runs during the hiding alone, and
  // the previous hook is put back before the checks.
  gShellHooks.idleTick = PaintWhileShown;
  manager->RemoveWindow(window);
  gShellHooks.idleTick = idleBefore;
  gAnimatedWindow = nullptr;
  EXPECT_EQ(window->shown, 0);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(ScreenTest, ABaseWindowNeverPushesItsOwnDrawing) {
  TestWindow* base = NewWindow(0, 0, 800, 600, WINDOW_BASE);
  Painted(base, 10, 10, 50, 50, 1, RED);
  // Level 4 is asked for and ignored: a base window is put at level 0.
  manager->AddWindow(base, 4);
  EXPECT_EQ(base->level, 0);
  EXPECT_EQ(screen->Pixel(20, 20), RED);
  EXPECT_THAT(Pushes(), testing::IsEmpty());
  // Still black from the opening: the red is in the back buffer but no push has presented it.
  EXPECT_EQ(Shown(20, 20), 0) << "its owner pushes the screen";
  // Asking for a redraw of the full range of ids makes no push either, so the rule covers later
  // drawing as well as the first showing.
  base->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  EXPECT_THAT(Pushes(), testing::IsEmpty());
}

TEST_F(ScreenTest, CentringCarriesTheSavedBackgroundAlong) {
  PaintPattern();
  const std::vector<uint16_t> before = Pixels();
  TestWindow* window = NewWindow(10, 20, 100, 80, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW);
  Painted(window, 0, 0, 100, 80, 1, BLUE);
  manager->AddWindow(window, -1);
  ClearPushes();
  window->CenterOnScreen();
  // The shadow does not count in the centring: (800 - 100) / 2 = 350 and (600 - 80) / 2 = 260.
  EXPECT_EQ(window->x, 350);
  EXPECT_EQ(window->y, 260);
  EXPECT_EQ(screen->Pixel(15, 25), before[25 * 800 + 15]) << "the old place shows its background again";
  // Column 112 lies in the old right shadow strip, which took columns 110 to 117 beside a window
  // ending at 109.
  EXPECT_EQ(screen->Pixel(112, 95), before[95 * 800 + 112]) << "and its old shadow is gone";
  EXPECT_EQ(screen->Pixel(360, 270), BLUE);
  // One push covers the old and the new place with their shadows: from 10,20 to 350 + 108 = 458
  // and 260 + 88 = 348, hence 448 x 328.
  EXPECT_THAT(Pushes(), ElementsAre(IsRect(10, 20, 448, 328)));
  manager->RemoveWindow(window);
  EXPECT_EQ(Pixels(), before);

  // Without a saved background only the position changes.
  TestWindow* plain = NewWindow(0, 0, 900, 700, 0);
  gWidgetLog.clear();
  ClearPushes();
  plain->CenterOnScreen();
  // Halving 800 - 900 would give -50. A window larger than the screen is aligned with the right
  // and bottom edges instead, so -100 is expected.
  EXPECT_EQ(plain->x, -100) << "wider than the screen: its right edge on the screen's";
  EXPECT_EQ(plain->y, -100);
  EXPECT_TRUE(gWidgetLog.empty());
  EXPECT_THAT(Pushes(), testing::IsEmpty());
}

// Counted at namespace scope because the hook's lambda captures nothing.
int gIdleTicks = 0;

TEST_F(ScreenTest, RegionUpdatesKeepInsideTheScreenAndFollowTheFlags) {
  gShellHooks.idleTick = [] { ++gIdleTicks; };
  struct Case {
    int32_t x, y, w, h;
    SDL_Rect pushed;
  };
  // Only the far edges shorten a region: 790 + 100 is cut to 10 columns, whereas -10 with width
  // 100 becomes 0 with width 100 and not 90. SaveRegion clips differently and does shorten at the
  // left and top.
  const Case cases[] = {
      {10, 20, 30, 40, {10, 20, 30, 40}},
      {-10, 5, 100, 50, {0, 5, 100, 50}},  // a negative corner moves to 0 with its full width
      {790, 590, 100, 100, {790, 590, 10, 10}},
      {5, -20, 10, 30, {5, 0, 10, 30}},
  };
  for (const Case& c : cases) {
    ClearPushes();
    gIdleTicks = 0;
    manager->UpdateScreenRegion(c.x, c.y, c.w, c.h);
    EXPECT_THAT(Pushes(), ElementsAre(IsRect(c.pushed.x, c.pushed.y, c.pushed.w, c.pushed.h))) << c.x;
    // Every update that pushes runs the idle hook twice. Code hooked there can therefore paint
    // during a push, which the animation test above depends on.
    EXPECT_EQ(gIdleTicks, 2);
  }
  ClearPushes();
  // Three regions with nothing to show: one starting past the last column 799, one of zero width
  // and one of negative height.
  manager->UpdateScreenRegion(900, 10, 10, 10);
  manager->RefreshScreenArea(10, 10, 0, 10);
  manager->RefreshScreenArea(10, 10, 10, -1);
  EXPECT_THAT(Pushes(), testing::IsEmpty());

  // The flag turns the next update, here a single pixel, into one of the whole screen, and is
  // cleared by it.
  gbFullRedrawPending = true;
  manager->UpdateScreenRegion(5, 5, 1, 1);
  EXPECT_THAT(Pushes(), ElementsAre(IsRect(0, 0, 800, 600)));
  EXPECT_FALSE(gbFullRedrawPending);

  ClearPushes();
  manager->screenHeld = true;
  gbFullRedrawPending = true;
  manager->UpdateScreenRegion(5, 5, 1, 1);
  EXPECT_THAT(Pushes(), testing::IsEmpty()) << "a held screen takes no pushes";
  EXPECT_FALSE(gbFullRedrawPending) << "but the pending full redraw is used up";
}

TEST_F(ScreenTest, ClearScreenBlackensBothPicturesAndAHeldScreenOnlyItsBackBuffer) {
  screen->FillRect(0, 0, 800, 600, RED);
  // Red has to be presented first, or the black of the opening could not be told from a clear that
  // wrongly reached the presented picture.
  manager->UpdateScreenRegion(0, 0, 800, 600);
  ClearPushes();
  manager->screenHeld = true;
  manager->ClearScreen();
  EXPECT_THAT(Pushes(), testing::IsEmpty()) << "a held screen takes no pushes";
  EXPECT_EQ(screen->Pixel(400, 300), 0);
  EXPECT_EQ(Hd(400, 300), Argb(0));
  EXPECT_EQ(Shown(400, 300), RED) << "still showing the picture before";
  manager->screenHeld = false;
  manager->ClearScreen();
  EXPECT_THAT(Pushes(), ElementsAre(IsRect(0, 0, 800, 600)));
  EXPECT_EQ(Shown(400, 300), 0);
  EXPECT_EQ(ShownHd(400, 300), Argb(0));
}

TEST_F(ScreenTest, RefreshScreenGoesThroughTheWindowManager) {
  // The preferences are written into this folder during RefreshScreen. If the file were not there,
  // file_size would throw and fail the test.
  std::filesystem::create_directories(home.userFolder() + "/pref");
  gPrefs.saveAtExit = 1;
  ClearPushes();
  manager->screenHeld = true;
  RefreshScreen();
  EXPECT_THAT(Pushes(), testing::IsEmpty()) << "a held screen takes no pushes";
  EXPECT_EQ(std::filesystem::file_size(home.userFolder() + "/pref/z8prefs"), 216u) << "saved all the same";
  manager->screenHeld = false;
  RefreshScreen();
  EXPECT_THAT(Pushes(), ElementsAre(IsRect(0, 0, 800, 600)));
}

TEST_F(ScreenTest, RegainingFocusMakesTheNextUpdateTheWholeScreen) {
  ClearPushes();
  SDL_Event focus = WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_PushEvent(&focus);
  // The pushed event is carried by two steps in this order: the timer callback, called here by
  // hand, and then the processing of system events, after which the flag is set.
  vorlix_eventTimerCallback(EVENT_TIMER_INTERVAL_MS, nullptr);
  vorlix_processSystemEvents();
  EXPECT_TRUE(gbFullRedrawPending);
  manager->UpdateScreenRegion(5, 5, 1, 1);
  EXPECT_THAT(Pushes(), ElementsAre(IsRect(0, 0, 800, 600)));
}

TEST_F(ScreenTest, UpdatesWaitWhileTheGameIsPausedRunningTheSystemStep) {
  VirtualClock clock(1000);
  // A static local can be used by a lambda without captures. It keeps its value between runs of
  // the test, hence the reset below.
  static int steps;
  steps = 0;
  // The system step is observed by its drag step; the scripted resume comes with its fourth run, as a
  // window event seen there would bring it.
  gShellHooks.dragScroll = [] {
    if (++steps == 4) vorlix_leavePause();
  };
  // An anchor other than -1 stands for a drag in progress, so that the system step reaches the
  // drag hook, which counts the passes. It is set back to -1 once the wait is over.
  gInputDrag.anchorX = 1;
  vorlix_enterPause();
  ClearPushes();
  UpdateScreenRect(ScreenRect{10, 10, 20, 20});
  EXPECT_FALSE(vorlix_isPaused());
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(clock.SleepCount(), 4u);
  EXPECT_EQ(clock.SleptMilliseconds(), 120u) << "30 ms a pass";
  // ScreenRect's right and bottom are exclusive: 10 to 20 is 10 pixels. CaptureScreenRect, by
  // contrast, takes inclusive corners.
  EXPECT_THAT(Pushes(), ElementsAre(IsRect(10, 10, 10, 10))) << "then the update goes ahead";
  gInputDrag.anchorX = -1;
  // Not paused: no wait at all.
  UpdateScreenRect(ScreenRect{10, 10, 20, 20});
  EXPECT_EQ(clock.SleepCount(), 4u);
}

TEST_F(ScreenTest, APushShowsOnlyItsRectangleInBothPictures) {
  screen->FillRect(0, 0, 800, 600, GREEN);
  manager->UpdateScreenRegion(100, 100, 50, 50);
  EXPECT_EQ(Shown(120, 120), GREEN);
  EXPECT_COLOUR(ShownHd(120, 120), Argb(GREEN), 2);
  // The pushed rectangle is columns 100 to 149, so 99 and 150 are the nearest columns that must
  // still show the black of the opening.
  EXPECT_EQ(Shown(99, 120), 0);
  EXPECT_EQ(Shown(150, 120), 0);
  EXPECT_COLOUR(ShownHd(150, 149), 0xFF000000u, 0);
}

TEST_F(ScreenTest, WidgetPushesReachTheScreen) {
  TestWindow* window = NewWindow(100, 50, 300, 200, 0);
  BoxWidget* box = Painted(window, 10, 20, 30, 40, 5, RED);
  manager->AddWindow(window, -1);
  ClearPushes();
  box->RequestRedraw();
  // The push is in screen coordinates: window corner 100,50 plus widget corner 10,20.
  EXPECT_THAT(Pushes(), ElementsAre(IsRect(110, 70, 30, 40)));
  ClearPushes();
  box->RefreshScreen();
  EXPECT_THAT(Pushes(), ElementsAre(IsRect(110, 70, 30, 40)));
  ClearPushes();
  manager->SendWidgetDisableCommand(WIDGET_CMD_SET_FLAGS, 5);
  EXPECT_THAT(Pushes(), ElementsAre(IsRect(110, 70, 30, 40), IsRect(110, 70, 30, 40)))
      << "repainted in its disabled look, then pushed at once";
}

// --- Fades ----------------------------------------------------------------------------------------

std::vector<uint16_t> gSeen;
// Samples the back buffer at each idle tick and keeps a value only when it differs from the last.
// A step may run several ticks, so the list holds the sequence of brightnesses and not the number
// of ticks.
void RecordCorner() {
  const uint16_t p = screenBitmap->Pixel(10, 10);
  if (gSeen.empty() || gSeen.back() != p) gSeen.push_back(p);
}

TEST_F(ScreenTest, FadingOutAndInBringsThePictureBackExactly) {
  VirtualClock clock;
  PaintPattern();
  // White at the corner gives RecordCorner values with known halves, while the rest of the pattern
  // proves that dark pixels, whose low bits fading loses, come back too.
  screen->FillRect(0, 0, 40, 40, WHITE);
  const std::vector<uint16_t> before = Pixels();
  const uint32_t hdBefore = Hd(300, 250);
  gSeen.clear();
  gShellHooks.idleTick = RecordCorner;

  manager->FadeOut(true);
  EXPECT_THAT(gSeen, ElementsAre(WHITE, HALF_WHITE, QUARTER_WHITE)) << "full, half and quarter brightness";
  EXPECT_EQ(clock.SleptMilliseconds(), 150u) << "three steps of 50 ms";
  EXPECT_EQ(Shown(10, 10), 0) << "the screen shows black";
  EXPECT_COLOUR(ShownHd(300, 250), 0xFF000000u, 0);
  EXPECT_EQ(Pixels(), before) << "while the back buffer holds the old picture";

  gSeen.clear();
  manager->FadeIn();
  // Full brightness is not among the waited steps; the picture itself is put back after them.
  // Fading in thus takes two steps, 100 ms, on top of the 150 counted so far.
  EXPECT_THAT(gSeen, ElementsAre(QUARTER_WHITE, HALF_WHITE));
  EXPECT_EQ(clock.SleptMilliseconds(), 250u);
  EXPECT_EQ(Pixels(), before);
  EXPECT_COLOUR(Hd(300, 250), hdBefore, 0);
  EXPECT_EQ(Shown(10, 10), WHITE);
  EXPECT_COLOUR(ShownHd(300, 250), hdBefore, 0);
}

TEST_F(ScreenTest, FadingOutWithoutKeepingLeavesBlack) {
  VirtualClock clock;
  screen->FillRect(0, 0, 800, 600, RED);
  manager->FadeOut(false);
  EXPECT_EQ(screen->Pixel(400, 300), 0);
  EXPECT_EQ(screen->Pixel(799, 599), 0);
  EXPECT_COLOUR(Hd(400, 300), 0xFF000000u, 0);
  EXPECT_EQ(Shown(400, 300), 0);
}

TEST_F(ScreenTest, TheHdVeilDarkensWithEachStep) {
  VirtualClock clock;
  screen->FillRect(0, 0, 800, 600, WHITE);
  static std::vector<uint32_t> veils;
  veils.clear();
  gShellHooks.idleTick = [] {
    const uint32_t hd = Hd(400, 300);
    if (veils.empty() || veils.back() != hd) veils.push_back(hd);
  };
  manager->FadeOut(false);
  ASSERT_EQ(veils.size(), 3u);
  // Each veil lies on the full picture and not on the one already veiled. For red, 248 * (255 -
  // 32) / 255 is 217, or D9, and 248 * (255 - 64) / 255 is 186, or BA; veiling D9 again would give
  // about 163.
  EXPECT_COLOUR(veils[0], 0xFFD9DCD9, 2);     // black at alpha 0x20
  EXPECT_COLOUR(veils[1], 0xFFBABDBA, 2);     // 0x40
  EXPECT_COLOUR(veils[2], HD_HALF_WHITE, 2);  // 0x80
}

uint32_t gJumpingNow = 0;

TEST_F(ScreenTest, AFadeStepThatOverrunsEndsTheFadeEarly) {
  // Every reading of the clock is 60 ms later: the first step has overrun when it ends.
  vorlix_setTickSource([] { return gJumpingNow += 60; });
  vorlix_setSleepFunction([](uint32_t) { ADD_FAILURE() << "no step may wait"; });
  gSeen.clear();
  gShellHooks.idleTick = RecordCorner;
  screen->FillRect(0, 0, 800, 600, WHITE);
  const std::vector<uint16_t> before = Pixels();
  manager->FadeOut(true);
  // The hook runs while a step waits, so an empty record means that none did. The end state must
  // be the same as after a full fade: black shown, the picture kept.
  EXPECT_TRUE(gSeen.empty()) << "no step waited out its deadline";
  EXPECT_EQ(Shown(10, 10), 0);
  EXPECT_EQ(Pixels(), before);
  manager->FadeIn();
  EXPECT_EQ(Pixels(), before);
  vorlix_setTickSource(nullptr);
  vorlix_setSleepFunction(nullptr);
}

std::vector<std::string> gCursor;

TEST_F(ScreenTest, AHeldScreenTakesNoPushesUntilItFadesIn) {
  VirtualClock clock;
  gCursor.clear();
  gWindowHooks.hideMouseCursor = [] { gCursor.push_back("hide"); };
  gWindowHooks.showMouseCursor = [] { gCursor.push_back("show"); };
  screen->FillRect(0, 0, 800, 600, BLUE);
  manager->UpdateScreenRegion(0, 0, 800, 600);
  // A first argument of 1 fades out and 0 fades in; true also holds the screen and hides the
  // cursor.
  manager->FadeScreen(1, 0, true);
  EXPECT_TRUE(manager->screenHeld);
  EXPECT_EQ(Shown(5, 5), 0);
  screen->FillRect(0, 0, 10, 10, RED);
  manager->UpdateScreenRegion(0, 0, 10, 10);
  EXPECT_EQ(Shown(5, 5), 0) << "held";
  // Fading in ends the hold and shows the cursor although the last argument is false. What was
  // drawn while held, the red corner, appears now because the whole back buffer is presented.
  manager->FadeScreen(0, 0, false);
  EXPECT_FALSE(manager->screenHeld);
  EXPECT_EQ(Shown(5, 5), RED);
  EXPECT_EQ(Shown(50, 50), BLUE);
  EXPECT_THAT(gCursor, ElementsAre("hide", "show"));

  // Without holding, neither the cursor nor the held state changes.
  gCursor.clear();
  manager->FadeScreen(1, 0, false);
  EXPECT_FALSE(manager->screenHeld);
  manager->FadeScreen(0, 0, false);
  EXPECT_TRUE(gCursor.empty());
}

TEST_F(ScreenTest, AModalLoopCanFadeItsWindowIn) {
  VirtualClock clock;
  TestWindow* window = NewWindow(100, 100, 100, 100, 0);
  Painted(window, 0, 0, 100, 100, 1, GREEN);
  manager->FadeScreen(1, 0, true);
  // The handler closes the loop on its first pass.
  window->handler = [](EventMessage& m) {
    EXPECT_FALSE(gpWindowManager->screenHeld);
    EXPECT_EQ(Shown(150, 150), GREEN) << "faded in with the window drawn";
    m.type = INPUT_COMMAND;
    m.subtype = WINDOW_CLOSE_COMMAND;
    return 2;
  };
  // With true the loop shows its window and fades the held screen in before the handler's first
  // call, so the handler can already check the picture. The 250 ms are three steps out and two in.
  window->RunModal(true);
  EXPECT_EQ(clock.SleptMilliseconds(), 150u + 100u);
}

// --- Cross-fade -----------------------------------------------------------------------------------

TEST_F(ScreenTest, CrossFadePixelFormula) {
  struct Case {
    uint16_t from, to;
    uint16_t steps[8];
  };
  // Each channel is (from * (8 - step) + to * step) / 8, rounded down after adding. In the last
  // row at step 1, red is (2 * 7 + 31) / 8 = 5; rounding the parts separately would give 1 + 3 =
  // 4. Step 0 is the old picture, and step 7 stops one eighth short of the new one.
  const Case cases[] = {
      {RED, BLUE, {0xF800, 0xD803, 0xB807, 0x980B, 0x780F, 0x5813, 0x3817, 0x181B}},
      {GREEN, 0x0000, {0x07E0, 0x06E0, 0x05E0, 0x04E0, 0x03E0, 0x02E0, 0x01E0, 0x00E0}},
      {0x0000, WHITE, {0x0000, 0x18E3, 0x39E7, 0x5AEB, 0x7BEF, 0x9CF3, 0xBDF7, 0xDEFB}},
      {0x1234, 0xFEDC, {0x1234, 0x2AB5, 0x4B56, 0x63D7, 0x8478, 0xA519, 0xBD9A, 0xDE3B}},
  };
  for (const Case& c : cases)
    for (int step = 0; step < 8; ++step)
      EXPECT_EQ(CrossFadePixel(c.from, c.to, step), c.steps[step]) << std::hex << c.from << " step " << step;
  EXPECT_EQ(FadePixel(WHITE, 1), HALF_WHITE);
  // The channels 2, 17 and 20 shift to 0, 4 and 5, which pack to 0x0085.
  EXPECT_EQ(FadePixel(0x1234, 2), 0x0085);
}

// Both pictures at the same idle tick, so that an HD colour can be looked up by the exact 16-bit
// value of its step.
struct FadeSample {
  uint16_t sd;
  uint32_t hd;
};
std::vector<FadeSample> gFadeSamples;

TEST_F(ScreenTest, CrossFadeBlendsTheSavedRectangleIntoTheNewPicture) {
  VirtualClock clock;
  gbScreenTransitions = 1;
  screen->FillRect(0, 0, 800, 600, GREY);
  screen->FillRect(200, 100, 100, 80, RED);
  manager->UpdateScreenRegion(0, 0, 800, 600);
  // The old picture has to be saved before the new one is drawn over it: the cross-fade blends
  // this copy into what it finds in the back buffer.
  manager->SaveRegion(200, 100, 100, 80);
  ASSERT_NE(manager->savedRegion, nullptr);
  screen->FillRect(200, 100, 100, 80, BLUE);

  gFadeSamples.clear();
  gShellHooks.idleTick = [] { gFadeSamples.push_back({screenBitmap->Pixel(250, 150), Hd(250, 150)}); };
  manager->CrossFadeRegion(200, 100, 100, 80, -1);
  // Eight steps of 33 ms, each waited out in 10 ms sleeps.
  EXPECT_EQ(clock.SleptMilliseconds(), 8u * 40u);

  std::vector<uint16_t> distinct;
  for (const FadeSample& s : gFadeSamples)
    if (distinct.empty() || distinct.back() != s.sd) distinct.push_back(s.sd);
  EXPECT_THAT(distinct, ElementsAre(0xF800, 0xD803, 0xB807, 0x980B, 0x780F, 0x5813, 0x3817, 0x181B));
  // The HD picture after the fourth step: half of each.
  uint32_t hdAtHalf = 0;
  for (const FadeSample& s : gFadeSamples)
    if (s.sd == 0x780F) hdAtHalf = s.hd;
  EXPECT_COLOUR(hdAtHalf, 0xFF7C007C, 3);

  EXPECT_EQ(screen->Pixel(250, 150), BLUE);
  EXPECT_EQ(screen->Pixel(199, 150), GREY);
  EXPECT_COLOUR(Hd(250, 150), Argb(BLUE), 2);
  EXPECT_EQ(Shown(250, 150), BLUE);
  EXPECT_COLOUR(ShownHd(250, 150), Argb(BLUE), 2);
  EXPECT_EQ(manager->savedRegion, nullptr);
}

TEST_F(ScreenTest, CrossFadeWithoutAMatchingSavedRectangleShowsTheNewPictureAtOnce) {
  VirtualClock clock;
  gbScreenTransitions = 1;
  struct Case {
    const char* name;
    SDL_Rect saved;  // w 0: nothing saved
  };
  const Case cases[] = {{"nothing saved", {0, 0, 0, 0}}, {"another size", {200, 100, 50, 80}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen->FillRect(0, 0, 800, 600, RED);
    manager->UpdateScreenRegion(0, 0, 800, 600);
    // The second case saves 50 columns for a fade of 100. A copy of another size cannot be blended
    // pixel by pixel, so it is dropped and the new picture is pushed as it is.
    if (c.saved.w) manager->SaveRegion(c.saved.x, c.saved.y, c.saved.w, c.saved.h);
    screen->FillRect(200, 100, 100, 80, BLUE);
    const uint32_t slept = clock.SleptMilliseconds();
    manager->CrossFadeRegion(200, 100, 100, 80, 20);
    EXPECT_EQ(clock.SleptMilliseconds(), slept) << "no blending steps";
    EXPECT_EQ(Shown(250, 150), BLUE);
    EXPECT_EQ(Shown(299, 179), BLUE);
    EXPECT_COLOUR(ShownHd(250, 150), Argb(BLUE), 2);
    EXPECT_EQ(manager->savedRegion, nullptr);
  }
}

TEST_F(ScreenTest, SavedRectanglesAreClippedToTheScreen) {
  VirtualClock clock;
  gbScreenTransitions = 1;
  PaintPattern();
  const std::vector<uint16_t> before = Pixels();
  struct Case {
    int32_t x, y, w, h;
    int32_t savedW, savedH;
  };
  // Clipping keeps only the part on the screen: -5 with width 20 leaves columns 0 to 14, so 15,
  // and row 590 with height 30 leaves 10. The cross-fade clips its rectangle alike, or the sizes
  // would not match.
  const Case cases[] = {
      {-5, 590, 20, 30, 15, 10},
      {790, -10, 40, 15, 10, 5},
      {10, 10, 5, 5, 5, 5},
      {780, 580, 1000, 1000, 20, 20},
  };
  for (const Case& c : cases) {
    manager->SaveRegion(c.x, c.y, c.w, c.h);
    ASSERT_NE(manager->savedRegion, nullptr) << c.x;
    EXPECT_EQ(manager->savedRegion->Width, c.savedW);
    EXPECT_EQ(manager->savedRegion->Height, c.savedH);
    const int32_t left = std::max(c.x, 0), top = std::max(c.y, 0);
    EXPECT_EQ(manager->savedRegion->Pixel(0, 0), before[top * 800 + left]);
    // The same rectangle blends from the saved picture into the unchanged one.
    manager->CrossFadeRegion(c.x, c.y, c.w, c.h, 1);
    EXPECT_EQ(Pixels(), before);
  }
  // Just off the screen: one ends at column -30, one starts at row 600 and one at column 800, each
  // the first position past an edge or beyond.
  for (const Case& c : {Case{-50, 10, 20, 20, 0, 0}, Case{10, 600, 20, 20, 0, 0}, Case{800, 0, 5, 5, 0, 0}}) {
    manager->SaveRegion(c.x, c.y, c.w, c.h);
    EXPECT_EQ(manager->savedRegion, nullptr) << "nothing of it is on the screen";
  }
}

TEST_F(ScreenTest, TransitionsOffLeaveTheScreenAndTheSavedRectangleAlone) {
  VirtualClock clock;
  gbScreenTransitions = 0;
  manager->SaveRegion(0, 0, 10, 10);
  EXPECT_EQ(manager->savedRegion, nullptr);
  gbScreenTransitions = 1;
  manager->CaptureScreenRect(10, 20, 29, 39);
  ASSERT_NE(manager->savedRegion, nullptr);
  // The corners are inclusive, so columns 10 to 29 make 29 - 10 + 1 = 20.
  EXPECT_EQ(manager->savedRegion->Width, 20) << "inclusive corners";
  EXPECT_EQ(manager->savedRegion->Height, 20);
  Bitmap16Bit* saved = manager->savedRegion;
  gbScreenTransitions = 0;
  screen->FillRect(10, 20, 20, 20, RED);
  ClearPushes();
  // With transitions off the call returns without pushing or using up the saved copy. The caller's
  // new picture stays in the back buffer only, and the copy can still serve the blend below.
  manager->CrossFadeRegion(10, 20, 20, 20, -1);
  EXPECT_EQ(manager->savedRegion, saved);
  EXPECT_THAT(Pushes(), testing::IsEmpty());
  EXPECT_EQ(Shown(15, 25), 0);
  gbScreenTransitions = 1;
  manager->BlendScreenRect(10, 20, 29, 39, 1);
  EXPECT_EQ(manager->savedRegion, nullptr);
  EXPECT_EQ(Shown(15, 25), RED);
  EXPECT_EQ(clock.SleptMilliseconds(), 8u * 10u) << "each 1 ms step still waits one 10 ms sleep";
}

}  // namespace
