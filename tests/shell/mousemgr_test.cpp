// The mouse manager and the software cursor: the hot-spot table, the cursor sets and their refusals, the
// hide count, moves composited into the SD picture without a trail, a hole or a double image (the whole
// picture compared with a model after every move, edges and corners included), the screen layer's pushes
// under the cursor, the HD cursor the present step draws, the per-frame update's rates on a virtual
// clock, the cursor following scripted input through a modal loop, and the hooks the program installs.
#include "shell/mousemgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "net/busycursor.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/herowindow.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/shellhooks.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"
#include "support/scripted_input.h"
#include "support/sdl_events.h"
#include "support/shell_fixture.h"
#include "support/virtual_clock.h"
#include "support/widget_art.h"

namespace {

int32_t gMouseX = 0, gMouseY = 0;

void PlaceMouse(int32_t x, int32_t y) {
  gMouseX = x;
  gMouseY = y;
  gShellHooks.mousePosition = [](int32_t* px, int32_t* py) {
    *px = gMouseX;
    *py = gMouseY;
  };
}

TEST(CursorHotSpots, TheTableAndItsBounds) {
  struct Case {
    int set, frame, x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 0},   {0, 1, 0, 0},    {0, 2, 10, 12}, {0, 3, 0, 0},    {1, 0, 0, 0},     {1, 1, 10, 12},
      {1, 6, 20, 22}, {1, 27, 14, 14}, {1, 31, 20, 22}, {1, 32, 6, 0},  {1, 37, 0, 17},   {1, 42, 20, 26},
      {1, 43, 0, 0},  {2, 0, 8, 9},    {2, 8, 30, 6},  {2, 14, 6, 31},  {2, 19, 12, 12},  {2, 20, 0, 0},
      {3, 0, 18, 27}, {3, 19, 18, 27}, {3, 20, 0, 0},  {4, 0, 22, 22},  {4, 128, 22, 22}, {4, 129, 0, 0},
      {0, -1, 0, 0},  {-1, 0, 0, 0},   {-1, -1, 0, 0}, {5, 0, 0, 0},    {3, 100000, 0, 0}};
  for (const Case& c : cases) {
    const CursorHotSpot h = CursorHotSpotOf(c.set, c.frame);
    EXPECT_EQ(h.x, c.x) << "set " << c.set << " frame " << c.frame;
    EXPECT_EQ(h.y, c.y) << "set " << c.set << " frame " << c.frame;
  }
  EXPECT_STREQ(kCursorSetNames[0], "crdeflt.DEF");
  EXPECT_STREQ(kCursorSetNames[3], "crspell.DEF");
  EXPECT_STREQ(kCursorSetNames[4], "artifact.DEF");
}

// Without a screen: the manager's own state.
class MouseStateTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetShellForTests();
    gbMouseCursorVisible = true;
  }
  void TearDown() override {
    ResetShellForTests();
    gbMouseCursorVisible = true;
    ShellTest::TearDown();
  }
};

TEST_F(MouseStateTest, ConstructionOpenAndClose) {
  mouseManager m;
  EXPECT_EQ(m.cursorSet, -1);
  EXPECT_EQ(m.cursorFrame, -1);
  EXPECT_EQ(m.cursorSprite, nullptr);
  EXPECT_EQ(m.hideCount, 1);
  EXPECT_EQ(m.mouseX, 400);
  EXPECT_EQ(m.mouseY, 300);
  m.cursorLocked = 1;
  m.cursorRect = {1, 2, 3, 4};
  EXPECT_EQ(m.Open(5), 0);
  EXPECT_EQ(m.type, MANAGER_TYPE_MOUSE);
  EXPECT_STREQ(m.name, "mouseManager");
  EXPECT_EQ(m.priority, 5);
  EXPECT_EQ(m.open, MANAGER_OPEN);
  EXPECT_EQ(m.cursorLocked, 0);
  EXPECT_EQ(m.cursorRect.right, 0);
  EXPECT_EQ(m.mouseX, 0);
  EXPECT_EQ(m.mouseY, 0);
  EXPECT_EQ(m.hideCount, 1) << "the window manager's opening shows the cursor";
  EXPECT_FALSE(m.systemCursorShown);
  EventMessage msg{INPUT_LEFT_DOWN, 1, 1, 0, 1, 1, 0, nullptr};
  EXPECT_EQ(m.ProcessMessage(msg), 0);
  m.Close();
  EXPECT_EQ(m.open, MANAGER_CLOSED);
  EXPECT_TRUE(m.systemCursorShown);
  EXPECT_FALSE(gbMouseCursorVisible) << "the software cursor is no longer drawn";
}

TEST_F(MouseStateTest, HidesNestAndAResetShowEndsThemAll) {
  mouseManager m;
  m.Open(0);
  PlaceMouse(100, 200);
  m.ShowMouseCursor(false);
  EXPECT_EQ(m.hideCount, 0);
  EXPECT_EQ(m.mouseX, 100) << "the last show reads the position";
  m.ShowMouseCursor(false);
  EXPECT_EQ(m.hideCount, 0) << "a count of 0 is left alone";

  m.HideMouseCursor();
  EXPECT_FALSE(gbMouseCursorVisible);
  m.HideMouseCursor();
  m.ShowMouseCursor(false);
  EXPECT_EQ(m.hideCount, 1);
  EXPECT_FALSE(gbMouseCursorVisible) << "two hides and one show leave it hidden";
  m.ShowMouseCursor(false);
  EXPECT_EQ(m.hideCount, 0);
  EXPECT_TRUE(gbMouseCursorVisible);

  for (int i = 0; i < 5; ++i) m.HideMouseCursor();
  m.ShowMouseCursor(true);
  EXPECT_EQ(m.hideCount, 0);
  EXPECT_TRUE(gbMouseCursorVisible);
}

TEST_F(MouseStateTest, PositionsAreKeptOnTheScreen) {
  mouseManager m;
  struct Case {
    int32_t x, y, wantX, wantY;
  };
  for (const Case& c : {Case{10, 20, 10, 20}, Case{-5, 700, 0, 600}, Case{5000, -1, 800, 0}, Case{800, 600, 800, 600}}) {
    PlaceMouse(c.x, c.y);
    EXPECT_EQ(m.ReadPosition(), c.wantX);
    EXPECT_EQ(m.mouseY, c.wantY);
    int32_t x = 0, y = 0;
    m.GetMousePosition(x, y);
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
}

TEST_F(MouseStateTest, TheProgramsHooksDriveTheManager) {
  mouseManager m;
  gpMouseManager = &m;
  m.Open(0);
  m.hideCount = 0;
  InstallMouseHooks();
  ASSERT_NE(gWindowHooks.hideMouseCursor, nullptr);
  gWindowHooks.hideMouseCursor();
  gWindowHooks.hideMouseCursor();
  EXPECT_EQ(m.hideCount, 2);
  gWindowHooks.showMouseCursor();
  gWindowHooks.showMouseCursor();
  EXPECT_EQ(m.hideCount, 0);
  EXPECT_NE(gWindowHooks.resetCursor, nullptr);
  EXPECT_NE(gWindowHooks.rolloverCursor, nullptr);
  EXPECT_NE(gShellHooks.restoreCursor, nullptr);
  m.Close();
  gpMouseManager = nullptr;
}

// With the screen and the cursor sprites.
class CursorTest : public WidgetArtTest {
 protected:
  void SetUp() override {
    WidgetArtTest::SetUp();
    clock = std::make_unique<VirtualClock>(1000);
    OpenManagers();
    PlaceMouse(0, 0);
    PaintPattern();
    DrainQueue();
  }
  void TearDown() override {
    WidgetArtTest::TearDown();
    clock.reset();
  }
  // Empties the screen layer's rectangle queue.
  static void DrainQueue() { QueueScreenRects(SDL_Rect{0, 0, 0, 0}, true); }
  static std::vector<SDL_Rect> Queued() { return vorlix_queuedScreenRects(); }
  void MoveTo(int32_t x, int32_t y) {
    PlaceMouse(x, y);
    mouse->RedrawCursor(false);
  }
  // The whole SD picture against the model: the pattern, with the triangle of the frame's index drawn
  // with its top-left corner at (drawX, drawY); the back buffer itself never holds the cursor.
  void ExpectComposite(int32_t drawX, int32_t drawY, int index, bool drawn, const std::string& where) {
    const uint16_t ink = WidgetArtColour(index);
    int wrongShown = 0, wrongScreen = 0;
    std::string first;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const int lx = x - drawX, ly = y - drawY;
        const bool cursor = drawn && lx >= 0 && ly >= 0 && lx < 16 && ly < 16 && lx <= ly;
        const uint16_t want = cursor ? ink : PatternAt(x, y);
        if (Shown(x, y) != want && wrongShown++ == 0)
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        if (Sd(x, y) != PatternAt(x, y)) ++wrongScreen;
      }
    EXPECT_EQ(wrongShown, 0) << where << ": first wrong pixel at " << first;
    EXPECT_EQ(wrongScreen, 0) << where << ": the back buffer changed";
  }

  std::unique_ptr<VirtualClock> clock;
};

TEST_F(CursorTest, TheWindowManagersOpeningShowsTheDefaultPointer) {
  EXPECT_EQ(mouse->cursorSet, 0);
  EXPECT_EQ(mouse->cursorFrame, 0);
  ASSERT_NE(mouse->cursorSprite, nullptr);
  EXPECT_STREQ(mouse->cursorSprite->name, "CRDEFLT.DEF");
  EXPECT_EQ(mouse->hideCount, 0);
  EXPECT_TRUE(gbMouseCursorVisible);
  ExpectComposite(0, 0, 40, true, "after opening");
}

TEST_F(CursorTest, MovesLeaveNoTrailHoleOrDoubleImage) {
  struct Step {
    int32_t x, y;
    int frame;  // the default set's frame shown (frame 2 has the hot spot (10, 12))
    int queued;  // rectangles queued: one for a move within the old rectangle's reach, two for a jump
  };
  // Off the screen at (800, 600) the cursor covers nothing: a move from there restores nothing, and one
  // to there queues only the rectangle it left.
  const Step steps[] = {{100, 100, 0, 2}, {103, 101, 0, 1}, {200, 180, 0, 2}, {160, 150, 0, 1},
                        {0, 300, 0, 2},   {5, 0, 2, 2},     {0, 0, 2, 1},     {800, 600, 0, 1},
                        {790, 595, 0, 1}, {800, 10, 2, 2},  {400, 300, 0, 1}};
  for (const Step& s : steps) {
    const std::string where = "at (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ")";
    if (s.frame != mouse->cursorFrame) mouse->SetCursor(s.frame, 0, false);
    DrainQueue();
    MoveTo(s.x, s.y);
    const CursorHotSpot h = CursorHotSpotOf(0, s.frame);
    EXPECT_EQ(mouse->drawX, s.x - h.x) << where;
    EXPECT_EQ(mouse->drawY, s.y - h.y) << where;
    const ScreenRect r = mouse->cursorRect;
    EXPECT_EQ(r.left, std::max(0, s.x - h.x)) << where;
    EXPECT_EQ(r.top, std::max(0, s.y - h.y)) << where;
    EXPECT_EQ(r.right, std::min(800, s.x - h.x + 64)) << where;
    EXPECT_EQ(r.bottom, std::min(600, s.y - h.y + 64)) << where;
    EXPECT_EQ(static_cast<int>(Queued().size()), s.queued) << where;
    ExpectComposite(s.x - h.x, s.y - h.y, s.frame == 2 ? 80 : 40, true, where);
  }
}

TEST_F(CursorTest, AnUnchangedPositionDrawsAndQueuesNothing) {
  MoveTo(200, 200);
  DrainQueue();
  // A stray pixel on the display surface shows whether anything was recomposited.
  static_cast<uint16_t*>(vorlix_displaySurface->pixels)[210 * vorlix_displaySurface->pitch / 2 + 220] = 0x1234;
  MoveTo(200, 200);
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(Shown(220, 210), 0x1234);
  mouse->RedrawCursor(true);
  EXPECT_EQ(Queued().size(), 1u) << "keeping the position redraws in place";
  EXPECT_NE(Shown(220, 210), 0x1234);
}

TEST_F(CursorTest, HidingErasesTheCursorAndTheLastShowBringsItBackWhereTheMouseIs) {
  MoveTo(300, 200);
  mouse->HideMouseCursor();
  EXPECT_FALSE(gbMouseCursorVisible);
  ExpectComposite(300, 200, 40, false, "hidden");
  MoveTo(500, 100);
  EXPECT_EQ(mouse->drawX, 300) << "a hidden cursor is not moved";
  mouse->HideMouseCursor();
  mouse->ShowMouseCursor(false);
  ExpectComposite(300, 200, 40, false, "hidden twice, shown once");
  mouse->ShowMouseCursor(false);
  EXPECT_TRUE(gbMouseCursorVisible);
  ExpectComposite(500, 100, 40, true, "shown again");
}

TEST_F(CursorTest, PushesUnderTheCursorKeepItOnTopAndItsBackgroundCurrent) {
  MoveTo(100, 100);
  // The back buffer changes under the cursor and beside it, and is pushed.
  screenBitmap->FillRect(90, 90, 40, 40, 0x07E0);
  gpWindowManager->UpdateScreenRegion(90, 90, 40, 40);
  const uint16_t ink = WidgetArtColour(40);
  EXPECT_EQ(Shown(101, 110), ink) << "the cursor stays on top";
  EXPECT_EQ(Shown(110, 101), 0x07E0) << "the clear part of the image shows the new picture";
  EXPECT_EQ(Shown(95, 95), 0x07E0);
  EXPECT_EQ(Sd(101, 110), 0x07E0) << "the back buffer is left without the cursor";
  // A push that does not touch the cursor leaves it alone.
  screenBitmap->FillRect(400, 400, 10, 10, 0x001F);
  gpWindowManager->UpdateScreenRegion(400, 400, 10, 10);
  EXPECT_EQ(Shown(101, 110), ink);
  // The cursor leaves: what it covered is the new picture, not the one before the push.
  MoveTo(300, 300);
  EXPECT_EQ(Shown(101, 110), 0x07E0);
  EXPECT_EQ(Shown(129, 129), 0x07E0);
  EXPECT_EQ(Shown(130, 130), PatternAt(130, 130));
}

TEST_F(CursorTest, SetCursorRefusalsAndTheSpellCursor) {
  // A marker in the cursor image shows whether a frame was rendered again.
  const auto mark = [] { static_cast<uint16_t*>(vorlix_cursorImageSurface->pixels)[0] = 0x1234; };
  const auto marked = [] { return static_cast<uint16_t*>(vorlix_cursorImageSurface->pixels)[0] == 0x1234; };

  mark();
  mouse->SetCursor(0, 0, false);
  EXPECT_TRUE(marked()) << "the frame shown is not rendered again";
  mouse->SetCursor(0, 0, true);
  EXPECT_FALSE(marked()) << "unless forced";

  struct Refusal {
    const char* name;
    std::function<void()> before, after;
  };
  const Refusal refusals[] = {
      {"locked", [&] { mouse->cursorLocked = 1; }, [&] { mouse->cursorLocked = 0; }},
      {"busy", [] { gbCursorBusy = true; }, [] { gbCursorBusy = false; }},
      {"closed", [&] { mouse->open = MANAGER_CLOSED; }, [&] { mouse->open = MANAGER_OPEN; }},
  };
  for (const Refusal& r : refusals) {
    r.before();
    mark();
    mouse->SetCursor(1, 3, true);
    EXPECT_EQ(mouse->cursorSet, 0) << r.name;
    EXPECT_EQ(mouse->cursorFrame, 0) << r.name;
    EXPECT_TRUE(marked()) << r.name;
    if (gWindowHooks.rolloverCursor) gWindowHooks.rolloverCursor(true);
    EXPECT_EQ(mouse->cursorFrame, 0) << r.name << ": the rollover changes nothing either";
    r.after();
  }
  for (int set : {5, -2, 1000}) {
    mouse->SetCursor(1, set, true);
    EXPECT_EQ(mouse->cursorSet, 0) << set;
  }

  mouse->SetCursor(2, CURSOR_SET_SPELL, false);
  ASSERT_NE(mouse->cursorSprite, nullptr);
  EXPECT_STREQ(mouse->cursorSprite->name, "CRSPELL.DEF");
  EXPECT_EQ(mouse->cursorFrame, 0) << "the spell cursor starts at frame 0 whatever is asked";
  // Its hot spot (18, 27) puts the square's corner there.
  MoveTo(300, 300);
  EXPECT_EQ(mouse->drawX, 282);
  EXPECT_EQ(Shown(282, 273), WidgetArtColour(100));
  EXPECT_EQ(Shown(289, 280), WidgetArtColour(100));
  EXPECT_EQ(Shown(290, 281), PatternAt(290, 281));

  // The rollover switches back to the default set, frame 1 over a widget.
  gWindowHooks.rolloverCursor(true);
  EXPECT_EQ(mouse->cursorSet, 0);
  EXPECT_EQ(mouse->cursorFrame, 1);
  gWindowHooks.rolloverCursor(false);
  EXPECT_EQ(mouse->cursorFrame, 0);
}

TEST_F(CursorTest, AFrameTheSpriteLacksShowsNothing) {
  MoveTo(200, 200);
  mouse->SetCursor(7, 0, false);
  EXPECT_EQ(mouse->cursorFrame, 7);
  ExpectComposite(200, 200, 40, false, "frame 7 of a three-frame sprite");
  mouse->SetCursor(1, 0, false);
  ExpectComposite(200, 200, 60, true, "frame 1 again");
}

TEST_F(CursorTest, AFrameLargerThanTheCursorImageIsCutToIt) {
  // The artifact cursor's 80 x 70 frame, hot spot (22, 22): only its 64 x 64 corner is shown.
  mouse->SetCursor(0, 4, false);
  MoveTo(322, 222);
  EXPECT_EQ(mouse->drawX, 300);
  const uint16_t ink = WidgetArtColour(90);
  EXPECT_EQ(Shown(300, 200), ink);
  EXPECT_EQ(Shown(363, 263), ink);
  EXPECT_EQ(Shown(364, 210), PatternAt(364, 210));
  EXPECT_EQ(Shown(310, 264), PatternAt(310, 264));
  MoveTo(500, 400);
  EXPECT_EQ(Shown(363, 263), PatternAt(363, 263)) << "nothing of it is left behind";
}

TEST_F(CursorTest, TheUpdateFollowsEvery33MsAndTheSpellCursorAnimatesEvery100Ms) {
  mouse->SetCursor(0, CURSOR_SET_SPELL, false);
  PlaceMouse(400, 400);
  struct Tick {
    uint32_t advance;
    int32_t drawX;  // where the cursor is after the update
    int frame;
  };
  // The deadlines were set at 1000 ms: the cursor moves once 33 ms have passed, animates once 100 ms
  // have.
  const Tick ticks[] = {{33, 0 - 18, 0},  {1, 400 - 18, 0},   {66, 400 - 18, 0},
                        {1, 400 - 18, 1}, {100, 400 - 18, 2}, {100, 400 - 18, 0}};
  // The first redraw put the spell cursor's corner at (0 - 18, 0 - 27).
  uint32_t elapsed = 0;
  for (const Tick& t : ticks) {
    clock->Advance(t.advance);
    elapsed += t.advance;
    mouse->UpdateMouseCursor();
    EXPECT_EQ(mouse->drawX, t.drawX) << "after " << elapsed << " ms";
    EXPECT_EQ(mouse->cursorFrame, t.frame) << "after " << elapsed << " ms";
  }
  EXPECT_EQ(Shown(382, 373), WidgetArtColour(100));
  // Nothing moves or animates while cursor work is under way.
  mouse->busyDepth = 1;
  PlaceMouse(100, 100);
  clock->Advance(500);
  mouse->UpdateMouseCursor();
  EXPECT_EQ(mouse->drawX, 382);
  EXPECT_EQ(mouse->cursorFrame, 0);
  mouse->busyDepth = 0;
  // A late update moves the deadlines on from now: one step, not one for every deadline missed.
  mouse->UpdateMouseCursor();
  EXPECT_EQ(mouse->drawX, 82);
  EXPECT_EQ(mouse->cursorFrame, 1);
  mouse->UpdateMouseCursor();
  EXPECT_EQ(mouse->cursorFrame, 1);
}

TEST_F(CursorTest, TheCursorFollowsScriptedInputThroughAModalLoop) {
  static VirtualClock* loopClock;
  loopClock = clock.get();
  ScriptedInput script;
  script.Move(150, 150).Move(152, 160).Move(600, 50).Move(610, 55).Key('q');
  std::vector<std::pair<int32_t, int32_t>> seen;
  static std::vector<std::pair<int32_t, int32_t>>* seenOut;
  seenOut = &seen;
  windows->RunModalDialog(nullptr, [](EventMessage& msg) {
    if (msg.type == INPUT_MOUSE_MOVE) {
      // The player moves on a little later; the cursor has followed the last move by then.
      loopClock->Advance(40);
      seenOut->push_back({gpMouseManager->drawX, gpMouseManager->drawY});
    }
    if (msg.type == INPUT_KEY_DOWN && msg.subtype == 'q') {
      msg = EventMessage{INPUT_COMMAND, WINDOW_CLOSE_COMMAND, 0, 0, 0, 0, 0, nullptr};
      return 2;
    }
    return 0;
  }, false);
  // Each move is seen by the handler before the next idle tick redraws the cursor there.
  EXPECT_THAT(seen, testing::ElementsAre(testing::Pair(0, 0), testing::Pair(150, 150), testing::Pair(152, 160),
                                         testing::Pair(600, 50)));
  EXPECT_EQ(mouse->drawX, 610);
  EXPECT_EQ(mouse->drawY, 55);
  ExpectComposite(610, 55, 40, true, "after the script");
}

TEST_F(CursorTest, TheHDCursorIsDrawnOverTheHDPictureFromTheVisiblePartOfItsImage) {
  // The left edge, with the hot spot (10, 12): the image's first 10 columns lie off the screen.
  mouse->SetCursor(2, 0, false);
  MoveTo(0, 100);
  ASSERT_EQ(mouse->drawX, -10);
  vorlix_markScreenChanged();
  vorlix_presentFrame();
  // The window is 640 x 480 for the 800 x 600 screen: game pixels times 0.8.
  const auto window = [](int x, int y) { return WindowPixel(x * 4 / 5, y * 4 / 5); };
  const uint32_t ink = WidgetArtArgb(80), ground = vorlix_colour16ToArgb(0x4208, 255);
  EXPECT_COLOUR(window(2, 88 + 14), ink, 24) << "image column 12 of row 14";
  EXPECT_COLOUR(window(3, 88 + 10), ground, 24) << "image column 13 of row 10 is clear";
  EXPECT_COLOUR(window(30, 88 + 10), ground, 24) << "beyond the image";
  mouse->HideMouseCursor();
  vorlix_markScreenChanged();
  vorlix_presentFrame();
  EXPECT_COLOUR(window(2, 88 + 14), ground, 24) << "a hidden cursor is not drawn in HD";
}

TEST_F(CursorTest, FocusRegainedSetsTheCursorAgainUnlessHidden) {
  const auto mark = [] { static_cast<uint16_t*>(vorlix_cursorImageSurface->pixels)[0] = 0x1234; };
  const auto marked = [] { return static_cast<uint16_t*>(vorlix_cursorImageSurface->pixels)[0] == 0x1234; };
  mark();
  vorlix_handleTimerEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  vorlix_processSystemEvents();
  EXPECT_FALSE(marked()) << "the frame was rendered again";
  mouse->HideMouseCursor();
  mark();
  vorlix_handleTimerEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  vorlix_processSystemEvents();
  EXPECT_TRUE(marked());
}

TEST_F(CursorTest, ClosingGivesTheScreenBackToThePlatformCursor) {
  MoveTo(250, 250);
  mouse->Close();
  EXPECT_TRUE(mouse->systemCursorShown);
  EXPECT_EQ(mouse->cursorSprite, nullptr);
  EXPECT_FALSE(gbMouseCursorVisible);
  ExpectComposite(250, 250, 40, false, "closed");
  screenBitmap->FillRect(240, 240, 40, 40, 0x07E0);
  gpWindowManager->UpdateScreenRegion(240, 240, 40, 40);
  EXPECT_EQ(Shown(251, 260), 0x07E0) << "pushes no longer draw it";
}

}  // namespace

TEST_F(CursorTest, ABusySectionShowsTheWaitFrameAndThePointerAfter) {
  {
    BusyCursor busy;
    busy.Begin();
    EXPECT_EQ(mouse->cursorSet, 1);
    EXPECT_EQ(mouse->cursorFrame, 1) << "the wait frame of the adventure set";
  }
  EXPECT_EQ(mouse->cursorFrame, 0) << "the scope's end brings the pointer back";

  mouse->SetCursor(2, 1, false);
  { BusyCursor unused; }
  EXPECT_EQ(mouse->cursorFrame, 2) << "a section that never began leaves the cursor alone";

  // Without the music kept, the platform's cursor standing in for ours is left as it is.
  mouse->SetCursor(0, 0, false);
  mouse->systemCursorShown = true;
  {
    BusyCursor quiet(false);
    quiet.Begin();
    EXPECT_EQ(mouse->cursorSet, 0);
    EXPECT_EQ(mouse->cursorFrame, 0);
  }
  mouse->systemCursorShown = false;
}
