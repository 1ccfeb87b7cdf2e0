// Sliders: the value and the thumb (set, reset, new counts, clamps, a single value, a thumb without
// travel), presses on the arrows and the track (steps on release, pages, jumps), drags that stray off
// the track, the keys with their pressed arrows held for 60 ms, the callback, commands and the enable
// operation, and what a horizontal and a vertical slider draw.
#include "shell/slider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/bitmap16.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "support/test_widgets.h"
#include "support/virtual_clock.h"
#include "support/widget_art.h"
#include "support/widget_messages.h"

namespace {

using namespace widget_flags;

// "islider.def" is 16 x 16: a 200-pixel track leaves 200 - 48 = 152 pixels of travel.
constexpr int kThumb = 16, kTrack = 200, kTravel = 152;
// The window and the slider's place in it.
constexpr int kWindowX = 100, kWindowY = 50, kSliderX = 20, kSliderY = 30;

// Globals, because the slider takes a plain function as its callback and that function has no
// fixture to write to. SetUp empties them for each test.
std::vector<int32_t> gReported;
heroWindow* gReportedWindow = nullptr;
void Record(int32_t value, heroWindow* window) {
  gReported.push_back(value);
  gReportedWindow = window;
}

class SliderTest : public WidgetArtTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since the fill below needs the screen bitmap. The ground colour
    // then shows where a slider drew nothing.
    WidgetArtTest::SetUp();
    ResetShellForTests();
    gReported.clear();
    gReportedWindow = nullptr;
    screenBitmap->FillRect(0, 0, 800, 600, kGround);
  }
  void TearDown() override {
    // The sliders give their art back before the cache goes.
    window_.reset();
    ResetShellForTests();
    WidgetArtTest::TearDown();
  }
  // The window owns the slider and the pointer returned is only borrowed: it ends with
  // RemoveWidget or with the window. The slider's id is 6, which the commands and the expected
  // message texts use. The default size is wider than high, which makes it horizontal.
  slider* Make(int count, int w = kTrack, int h = kThumb) {
    return window_->Make<slider>(static_cast<int16_t>(kSliderX), static_cast<int16_t>(kSliderY),
                                static_cast<int16_t>(w), static_cast<int16_t>(h), static_cast<int16_t>(6), count,
                                "islider.def", Record);
  }
  // A screen point at d pixels along a horizontal slider, on its middle row (plus dy).
  static int32_t Sx(int d) { return kWindowX + kSliderX + d; }
  static int32_t Sy(int dy = 8) { return kWindowY + kSliderY + dy; }
  // A press at d along the slider, the moves given, and the release where the last move left the mouse.
  int Click(slider& s, int d, const std::vector<std::pair<int, int>>& moves = {}, EventMessage* out = nullptr) {
    for (const auto& [mx, my] : moves) input->InjectMessage(MouseMessage(INPUT_MOUSE_MOVE, mx, my));
    input->InjectMessage(MouseMessage(INPUT_LEFT_UP, 0, 0));
    EventMessage msg = MouseMessage(INPUT_LEFT_DOWN, Sx(d), Sy());
    const int answer = s.HandleMessage(msg);
    if (out) *out = msg;
    return answer;
  }
  std::unique_ptr<TestWindow> window_ = std::make_unique<TestWindow>(kWindowX, kWindowY, 300, 100, 0);
  static constexpr uint16_t kGround = 0x4208;
};

// The thumb stands at thumbSize + value * travel / (count - 1), in whole numbers. With 11 values,
// 5 gives 16 + 760 / 10 = 92 and 3 gives 16 + 456 / 10 = 61. Values outside 0 to 10 are clamped
// before the thumb is placed.
TEST_F(SliderTest, ValuesAndTheThumb) {
  slider* s = Make(11);
  EXPECT_EQ(s->type, WIDGET_TYPE_SLIDER);
  EXPECT_EQ(s->trackLength, kTrack);
  EXPECT_EQ(s->thumbSize, kThumb);
  EXPECT_EQ(s->travel, kTravel);
  EXPECT_EQ(s->thumbPos, kThumb);
  struct Case {
    int32_t set;
    int32_t value;
    int32_t thumb;
  } cases[] = {{5, 5, kThumb + 5 * kTravel / 10}, {-5, 0, kThumb}, {14, 10, kThumb + kTravel}, {10, 10, kThumb + kTravel},
               {3, 3, kThumb + 3 * kTravel / 10}};
  // The cases run on one slider and build on each other: previousValue must hold what the case
  // before left, after clamping. After 14 is set it is 10, not 14, that the next case finds there.
  int32_t before = 0;
  for (const Case& c : cases) {
    s->SetValue(c.set);
    EXPECT_EQ(s->value, c.value) << c.set;
    EXPECT_EQ(s->thumbPos, c.thumb) << c.set;
    EXPECT_EQ(s->previousValue, before) << c.set;
    before = c.value;
  }
  EXPECT_TRUE(gReported.empty()) << "setting the value from outside reports nothing";

  // The last case left the value at 3, which does not fit a count of 3, so it drops to 2, the last
  // value, and the thumb goes to the end of its travel.
  s->SetCount(3);
  EXPECT_EQ(s->value, 2) << "a smaller count clamps the value";
  EXPECT_EQ(s->thumbPos, kThumb + kTravel);
  // A count below 1 is raised to 1, by SetCount and Reset alike, so value 0 always exists.
  s->SetCount(0);
  EXPECT_EQ(s->count, 1);
  EXPECT_EQ(s->value, 0);
  s->Reset(-2);
  EXPECT_EQ(s->count, 1);
  s->Reset(20);
  EXPECT_EQ(s->count, 20);
  EXPECT_EQ(s->value, 0);
  EXPECT_EQ(s->previousValue, 0);
  EXPECT_EQ(s->thumbPos, kThumb);

  // Commands 49 and 50 to its id.
  EXPECT_EQ(window_->SendCommand(SLIDER_CMD_SET_VALUE, 6, 7), MSG_HANDLED);
  EXPECT_EQ(s->value, 7);
  // Reset takes the value from 7 to 0. A mere clamp to the new count, as SetCount does, would have
  // left 2.
  EXPECT_EQ(window_->SendCommand(SLIDER_CMD_RESET, 6, 3), MSG_HANDLED);
  EXPECT_EQ(s->count, 3);
  EXPECT_EQ(s->value, 0);
  // Id 5 is not this slider's, so the command finds no taker and the value stays.
  EXPECT_EQ(window_->SendCommand(SLIDER_CMD_SET_VALUE, 5, 2), MSG_NOT_HANDLED);
  EXPECT_TRUE(gReported.empty());
}

// With one value, count - 1 is 0 and cannot serve as the divisor for the thumb's place. The
// presses cover the first arrow (5), the track (40 and 120) and the second arrow (190, past 184),
// and none may move the value or report.
TEST_F(SliderTest, ASliderOfOneValueKeepsItsThumbAtTheStart) {
  OpenManagers(false);
  slider* s = Make(1);
  s->SetValue(4);
  EXPECT_EQ(s->thumbPos, kThumb);
  for (int d : {5, 40, 120, 190}) {
    Click(*s, d);
    EXPECT_EQ(s->value, 0) << d;
    EXPECT_EQ(s->thumbPos, kThumb) << d;
  }
  EXPECT_TRUE(gReported.empty());
}

TEST_F(SliderTest, AThumbWithoutTravelStaysAtZero) {
  OpenManagers(false);
  // The logs must be open before the slider is made, since the warning about its travel is written
  // while it is being set up.
  ArchiveTest::OpenLogs();
  slider* s = Make(5, 40);  // 40 - 3 x 16 < 0
  // The two arrows and the thumb need 48 pixels and the slider has 40, so the travel is -8. The
  // value is then held at 0 even though the count is 5.
  EXPECT_LE(s->travel, 0);
  EXPECT_NE(Log().find("leaves no travel"), std::string::npos);
  s->SetValue(3);
  EXPECT_EQ(s->value, 0);
  EXPECT_EQ(s->thumbPos, kThumb);
  // Without a page step a press on the track is a jump, the path that works out a value from the
  // travel and so must cope with a travel that is not positive.
  s->pageStep = 0;
  Click(*s, 20);
  EXPECT_EQ(s->value, 0);
  Click(*s, 38);
  EXPECT_EQ(s->value, 0) << "the second arrow cannot step either";
  EXPECT_TRUE(gReported.empty());
}

// A jump takes the distance from the thumb's centre at the start, 16 + 8 = 24, and rounds it to a
// value. A press at 47 gives 23 * 10 / 152 = 1.5, so 2. With value 5 the thumb starts at 92; a
// press right there gives 68 * 10 / 152 = 4.5 at a closer look 4.47, so 4. Paging needs a page
// step and a press outside the thumb's 16 pixels.
TEST_F(SliderTest, PressesOnTheArrowsAndTheTrack) {
  OpenManagers(false);
  struct Case {
    const char* name;
    int32_t start;
    int32_t pageStep;
    int d;                                      // where the press is, along the slider
    std::vector<std::pair<int, int>> moves;     // mouse moves before the release
    int32_t value;
    std::vector<int32_t> reported;
  };
  const std::vector<Case> cases = {
      {"first arrow steps back on release", 5, 0, 3, {}, 4, {4}},
      {"second arrow steps forward", 5, 0, kTrack - 3, {}, 6, {6}},
      {"the arrow is left before the release", 5, 0, 3, {{Sx(100), Sy(100)}}, 5, {}},
      {"first arrow at the first value", 0, 0, 3, {}, 0, {}},
      {"second arrow at the last value", 10, 0, kTrack - 3, {}, 10, {}},
      // A jump: the value nearest the point, counted from the thumb's centre at the track's start.
      {"jump without a page step", 0, 0, kThumb + kThumb / 2 + kTravel / 2, {}, 5, {5}},
      {"jump to the start", 6, 0, kThumb + 2, {}, 0, {0}},
      {"jump rounds to the nearest", 0, 0, kThumb + kThumb / 2 + 23, {}, 2, {2}},
      {"page back before the thumb", 5, 3, kThumb + 10, {}, 2, {2}},
      {"page forward after the thumb", 5, 3, kThumb + 5 * kTravel / 10 + 20, {}, 8, {8}},
      {"page forward clamps", 9, 3, kThumb + 9 * kTravel / 10 + 18, {}, 10, {10}},
      {"a press on the thumb jumps", 5, 3, kThumb + 5 * kTravel / 10, {}, 4, {4}},
  };
  for (const Case& c : cases) {
    slider* s = Make(11);
    s->SetValue(c.start);
    // SetValue on a new slider leaves previousValue at 0. Setting it to the start as well makes
    // the slider look as if it had rested there before the press.
    s->previousValue = c.start;
    s->pageStep = c.pageStep;
    gReported.clear();
    EventMessage msg{};
    EXPECT_EQ(Click(*s, c.d, c.moves, &msg), MSG_HANDLED_WITH_RESULT) << c.name;
    // The press comes back rewritten as a message that carries the slider's id, 6, even in the
    // cases where the value did not change.
    EXPECT_EQ(MessageText(msg), "512/13/6/0") << c.name;
    EXPECT_EQ(s->value, c.value) << c.name;
    // After the release the thumb stands on the exact place of its value, not where the pointer
    // was.
    EXPECT_EQ(s->thumbPos, kThumb + c.value * kTravel / 10) << c.name;
    EXPECT_EQ(gReported, c.reported) << c.name;
    EXPECT_FALSE(s->flags & WIDGET_PRESSED) << c.name;
    // The next case puts another slider with the same id in the same place, so this one has to
    // leave the window first.
    window_->RemoveWidget(s);
  }
  // Clearing the list does not touch the window pointer, so it still holds what the last report
  // passed.
  EXPECT_EQ(gReportedWindow, window_.get());
}

// The slider is 16 pixels high. A pointer 30 pixels above or below it still drags the thumb to the
// last value; at 50 pixels the move is ignored and the value stays at 0.
TEST_F(SliderTest, DraggingFollowsAPointerThatStraysALittle) {
  OpenManagers(false);
  struct Case {
    int dy;  // how far below the slider's top the pointer is moved
    int32_t value;
  } cases[] = {{8, 10}, {-30, 10}, {16 + 30, 10}, {-50, 0}, {16 + 50, 0}};
  for (const Case& c : cases) {
    slider* s = Make(11);
    gReported.clear();
    // From the thumb at the start, the pointer goes to the track's end.
    Click(*s, kThumb + 2, {{Sx(kTrack - kThumb - 1), Sy(c.dy)}});
    EXPECT_EQ(s->value, c.value) << c.dy;
    window_->RemoveWidget(s);
  }
  // Coming back onto the track after straying far moves it again.
  slider* s = Make(11);
  // Straying too far does not end the drag. The first move is ignored, but the button is still
  // down, so the second, at 100 - 24 = 76 of 152 pixels of travel, sets value 5.
  Click(*s, kThumb + 2, {{Sx(100), Sy(-60)}, {Sx(kThumb + kThumb / 2 + kTravel / 2), Sy(3)}});
  EXPECT_EQ(s->value, 5);
}

// No release is queued here, since none of these messages may make the slider start following the
// mouse. Each case gives the flags before and after, the answer and the text of the rewritten
// message, which is empty where the slider leaves the message alone.
TEST_F(SliderTest, MessagesThatDoNotPress) {
  slider* s = Make(11);
  const WidgetMessageCase cases[] = {
      {"right press inside", S | D, MouseMessage(32, Sx(50), Sy()), 2, "512/14/6/512", S | D},
      {"right press outside", S | D, MouseMessage(32, Sx(50), Sy(40)), 0, "", S | D},
      {"left press while disabled", S | D | X, MouseMessage(8, Sx(50), Sy()), 0, "", S | D | X},
      {"left press while input-ignored", S | D | I, MouseMessage(8, Sx(50), Sy()), 0, "", S | D | I},
      {"left press on a hidden slider", S, MouseMessage(8, Sx(50), Sy()), 0, "", S},
      {"left press outside", S | D, MouseMessage(8, Sx(50), Sy(40)), 0, "", S | D},
      {"release without a press", S | D, MouseMessage(16, Sx(50), Sy()), 0, "", S | D},
      {"not mouse-sensitive", D, MouseMessage(8, Sx(50), Sy()), 0, "", D},
      {"a command while not mouse-sensitive", D, CommandMessage(SLIDER_CMD_SET_VALUE, 6, 3), 0, "", D},
  };
  for (const WidgetMessageCase& c : cases) ExpectWidgetMessage(*s, c);
  // This covers the command too: it asks for 3 and must be dropped like the presses.
  EXPECT_EQ(s->value, 0);

  // The last case leaves other flags behind, so they are set afresh. Disabling adds two flags and
  // enabling must take both away again.
  s->flags = S | D;
  s->SetEnabled(false);
  EXPECT_EQ(s->flags, S | D | I | X);
  s->SetEnabled(true);
  EXPECT_EQ(s->flags, S | D);
  EXPECT_TRUE(gReported.empty());
}

// The slider acts when a key is released. A page key shows its arrow pressed even when the value
// cannot move, while an arrow key at the end of the range does nothing and does not wait. The
// virtual clock measures that wait.
TEST_F(SliderTest, KeysStepAndShowThePressedArrows) {
  OpenManagers(false);
  VirtualClock clock;
  struct Case {
    const char* name;
    int32_t start;
    int32_t key;
    bool takesKeys;
    int32_t value;
    bool waited;  // the arrows were shown pressed for 60 ms
  } cases[] = {
      {"page down", 2, SLIDER_KEY_PAGE_DOWN, true, 5, true},
      {"page up at the first value", 0, SLIDER_KEY_PAGE_UP, true, 0, true},
      {"page up", 7, SLIDER_KEY_PAGE_UP, true, 4, true},
      {"right", 2, SLIDER_KEY_RIGHT, true, 3, true},
      {"down", 2, SLIDER_KEY_DOWN, true, 3, true},
      {"left", 2, SLIDER_KEY_LEFT, true, 1, true},
      {"up", 2, SLIDER_KEY_UP, true, 1, true},
      {"left at the first value", 0, SLIDER_KEY_LEFT, true, 0, false},
      {"right at the last value", 10, SLIDER_KEY_RIGHT, true, 10, false},
      {"a slider that takes no keys", 2, SLIDER_KEY_RIGHT, false, 2, false},
      {"another key", 2, 'a', true, 2, false},
  };
  for (const Case& c : cases) {
    slider* s = Make(11);
    s->pageStep = 3;
    s->takesKeys = c.takesKeys;
    s->SetValue(c.start);
    s->previousValue = c.start;
    gReported.clear();
    const uint32_t before = clock.Now();
    EventMessage msg = KeyMessage(INPUT_KEY_UP, c.key);
    // The key message is passed on as not handled even when it moved the slider.
    EXPECT_EQ(s->HandleMessage(msg), MSG_NOT_HANDLED) << c.name;
    EXPECT_EQ(s->value, c.value) << c.name;
    EXPECT_EQ(s->thumbPos, kThumb + c.value * kTravel / 10) << c.name;
    // Both sides are truth values, so a case fails if the slider waits when it should not as well
    // as when it fails to wait.
    EXPECT_EQ(clock.Now() - before >= SLIDER_KEY_PRESS_MS, c.waited) << c.name;
    // A report is due only when the value changed, so paging up at 0 waits but reports nothing.
    EXPECT_EQ(gReported, c.value == c.start ? std::vector<int32_t>{} : std::vector<int32_t>{c.value}) << c.name;
    EXPECT_FALSE(s->flags & WIDGET_PRESSED) << c.name;
    window_->RemoveWidget(s);
  }
}

// --- Drawing ----------------------------------------------------------------------------------------

TEST_F(SliderTest, HorizontalAndVerticalPictures) {
  slider* s = Make(11);
  s->SetValue(5);
  s->Draw();
  // The samples lie 5 or more pixels inside an arrow or the thumb to miss their rims, except where
  // the rim itself is meant.
  const int x0 = kWindowX + kSliderX, y0 = kWindowY + kSliderY;
  const int thumb = kThumb + 5 * kTravel / 10;
  EXPECT_EQ(Sd(x0 + 5, y0 + 5), WidgetArtColour(180)) << "first arrow";
  EXPECT_EQ(Sd(x0 + kTrack - 10, y0 + 5), WidgetArtColour(182)) << "second arrow";
  // The track begins 16 pixels in, behind the first arrow, yet shows its picture from column 0;
  // the next pixel having the next colour confirms it.
  EXPECT_EQ(Sd(x0 + kThumb, y0 + 5), WidgetArtColour(190)) << "the track from its own start";
  EXPECT_EQ(Sd(x0 + kThumb + 1, y0 + 5), WidgetArtColour(191));
  EXPECT_EQ(Sd(x0 + thumb + 5, y0 + 5), WidgetArtColour(184)) << "thumb";
  EXPECT_EQ(Sd(x0 + thumb, y0 + 5), WidgetArtColour(30)) << "thumb rim";
  EXPECT_EQ(Sd(x0 + kTrack, y0 + 5), kGround);

  // Pressed with the mouse on the first arrow: its pressed frame.
  s->flags |= WIDGET_PRESSED;
  // mouseX counts from the window's left edge, not the screen's, so kWindowX is left out. Which
  // arrow is drawn pressed follows from it while the pressed flag is set.
  s->mouseX = kSliderX + 2;
  s->Draw();
  EXPECT_EQ(Sd(x0 + 5, y0 + 5), WidgetArtColour(181));
  EXPECT_EQ(Sd(x0 + kTrack - 10, y0 + 5), WidgetArtColour(182));
  s->mouseX = kSliderX + kTrack - 2;
  s->Draw();
  EXPECT_EQ(Sd(x0 + 5, y0 + 5), WidgetArtColour(180));
  EXPECT_EQ(Sd(x0 + kTrack - 10, y0 + 5), WidgetArtColour(183));

  // Higher than wide, so the slider is vertical. Its travel is 120 - 48 = 72, and value 2, the
  // last of 3, puts the thumb at 16 + 72 = 88 from the top.
  slider* v = window_->Make<slider>(250, 0, 16, 120, 9, 3, "islider.def", Record);
  EXPECT_FALSE(v->Horizontal());
  EXPECT_EQ(v->trackLength, 120);
  v->SetValue(2);
  v->Draw();
  const int vx = kWindowX + 250, vy = kWindowY;
  EXPECT_EQ(Sd(vx + 5, vy + 5), WidgetArtColour(180));
  EXPECT_EQ(Sd(vx + 5, vy + 120 - 10), WidgetArtColour(182));
  EXPECT_EQ(Sd(vx + 5, vy + kThumb), WidgetArtColour(195)) << "the vertical track from its own start";
  EXPECT_EQ(Sd(vx + 5, vy + kThumb + (120 - 48) + 5), WidgetArtColour(184)) << "thumb at the end";
}

}  // namespace
