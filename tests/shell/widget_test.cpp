// The widget base: the command table (flags, repaints and answers), hover, help texts and the hovered
// widget's lifetime. The window manager is absent here, so nothing is pushed to a screen; the pushes are
// tested with a screen in winmgr_screen_test.cpp.
#include "shell/widget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shell/kb.h"
#include "shell/manager.h"
#include "support/test_widgets.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Starts each test from a reset shell and an empty gWidgetLog, because both the log and the
// hovered widget's pointer are globals that would otherwise carry over from one test to the next.
class WidgetTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetShellForTests();
    gWidgetLog.clear();
  }
  void TearDown() override { ResetShellForTests(); }
};

// The fields are filled by position: the target widget's id goes in item and the operand in value,
// with the position fields left at 0.
EventMessage Command(int32_t subtype, int32_t item, intptr_t value) {
  return EventMessage{INPUT_COMMAND, subtype, item, 0, 0, 0, value, nullptr};
}

// A mouse move carries its point twice, once in subtype and item and once in the position fields.
// The y in item is what a widget overwrites with its own id when it is hit, so a test can tell a
// hit from a miss by reading item afterwards.
EventMessage MouseMove(int32_t x, int32_t y) {
  return EventMessage{INPUT_MOUSE_MOVE, x, y, 0, x, y, 0, nullptr};
}

TEST_F(WidgetTest, ANewWidgetIsMouseSensitiveAndDrawnWithNothingElse) {
  BoxWidget w(1, 2, 3, 4, 5);
  EXPECT_EQ(w.flags, 0x0006);
  // Order, parent and neighbours belong to membership in a window, and this widget was never added
  // to one.
  EXPECT_EQ(w.order, -1);
  EXPECT_EQ(w.parent, nullptr);
  EXPECT_EQ(w.nextAbove, nullptr);
  EXPECT_EQ(w.nextBelow, nullptr);
  EXPECT_EQ(w.statusText, nullptr);
  EXPECT_EQ(w.helpText, nullptr);
  EXPECT_FALSE(w.ownsTexts);
  EXPECT_EQ(w.GetWidth(), 3);
  EXPECT_EQ(w.GetHeight(), 4);
}

// Each row: the widget's flags before, a command, whether it names this widget, its value; the answer,
// the flags after and what was repainted.
struct CommandCase {
  const char* name;
  uint16_t before;
  int32_t subtype;
  // True sends the command to id 7, the widget under test, and false to id 8.
  bool ownId;
  int32_t value;
  int answer;
  uint16_t after;
  // Entries read "action:id" in the order they happened, so "draw:7" before "refresh:7" also fixes
  // the order of the two.
  std::vector<std::string> log;
};

constexpr uint16_t D = WIDGET_DRAWN, S = WIDGET_MOUSE_SENSITIVE, X = WIDGET_DISABLED, W = WIDGET_WITHDRAWN,
                   I = WIDGET_INPUT_IGNORED, H = WIDGET_HIGHLIGHTED, U = WIDGET_UPDATE_NOW;

// Subtype 2 draws, 5 sets the flag bits in value and 6 clears them. A withdrawn widget refuses set
// and clear alike, except for a clear whose value includes the withdrawn bit, which is the way
// back: clearing W | H from S | D | W | H is answered with 1 and leaves S | D. Draw answers 0 even
// when it has painted, so its effect can be seen only in the log.
TEST_F(WidgetTest, CommandTable) {
  const std::vector<CommandCase> cases = {
      {"draw a drawn widget", S | D, 2, true, 0, 0, S | D, {"draw:7"}},
      {"draw answers 0 whatever the item", S | D, 2, false, 0, 0, S | D, {"draw:7"}},
      {"draw a drawn disabled widget repaints its rectangle too",
       S | D | X,
       2,
       true,
       0,
       0,
       S | D | X,
       {"draw:7", "refresh:7"}},
      {"draw a hidden widget", S | X, 2, true, 0, 0, S | X, {}},
      {"draw a withdrawn widget", S | D | W, 2, true, 0, 0, S | D | W, {}},
      {"set a flag", S | D, 5, true, H, 1, S | D | H, {}},
      {"set the disabled bit repaints", S | D, 5, true, X, 1, S | D | X, {"draw:7", "refresh:7"}},
      {"set any flag of a disabled widget repaints",
       S | D | X,
       5,
       true,
       H,
       1,
       S | D | X | H,
       {"draw:7", "refresh:7"}},
      {"set input-ignored never repaints", S | D | X, 5, true, I, 1, S | D | X | I, {}},
      {"set 4096 is the disabled bit alone, no repaint", S | D, 5, true, 4096, 1, S | D | X, {}},
      {"set update-at-once is consumed", S | D, 5, true, U, 1, S | D, {}},
      {"set for another widget", S | D, 5, false, H, 0, S | D, {}},
      {"set on a withdrawn widget", S | D | W, 5, true, H, 0, S | D | W, {}},
      {"set the withdrawn bit", S | D, 5, true, W, 1, S | D | W, {}},
      {"clear a flag", S | D | H, 6, true, H, 1, S | D, {}},
      {"clear the disabled bit repaints", S | D | X, 6, true, X, 1, S | D, {"draw:7"}},
      {"clear 4096 is the disabled bit alone, no repaint", S | D | X, 6, true, 4096, 1, S | D, {}},
      {"clear for another widget", S | D | H, 6, false, H, 0, S | D | H, {}},
      {"clear on a withdrawn widget", S | D | W | H, 6, true, H, 0, S | D | W | H, {}},
      {"clear the withdrawn bit brings it back", S | D | W, 6, true, W, 1, S | D, {}},
      {"clear the withdrawn bit with others", S | D | W | H, 6, true, W | H, 1, S | D, {}},
      {"set text is not the base's", S | D, 3, true, 0, 0, S | D, {}},
      {"set colour is not the base's", S | D, 8, true, 0, 0, S | D, {}},
      {"an unknown command", S | D, 99, true, 0, 0, S | D, {}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    gWidgetLog.clear();
    BoxWidget w(10, 20, 30, 40, 7);
    // The flags are assigned directly and not through a command, so the log holds only what the
    // command under test repaints.
    w.flags = c.before;
    EventMessage msg = Command(c.subtype, c.ownId ? 7 : 8, c.value);
    EXPECT_EQ(w.HandleMessage(msg), c.answer);
    EXPECT_EQ(w.flags, c.after);
    EXPECT_EQ(gWidgetLog, c.log);
  }
}

// Coordinates are 16-bit fields, so the command's value is cut to its low half and read as signed:
// 0x10007 gives 7, 0xFFFF gives -1 and 0x12345 gives 0x2345.
TEST_F(WidgetTest, MoveCommandsTakeTheLow16BitsOfTheValue) {
  struct Case {
    int32_t subtype;
    intptr_t value;
    int16_t BoxWidget::*field;
    int16_t expected;
  };
  const Case cases[] = {
      {WIDGET_CMD_SET_X, 0x10007, &BoxWidget::x, 7},
      {WIDGET_CMD_SET_Y, 0xFFFF, &BoxWidget::y, -1},
      {WIDGET_CMD_SET_WIDTH, 0x12345, &BoxWidget::width, 0x2345},
  };
  for (const Case& c : cases) {
    BoxWidget w(10, 20, 30, 40, 7);
    EventMessage msg = Command(c.subtype, 7, c.value);
    EXPECT_EQ(w.HandleMessage(msg), MSG_HANDLED);
    EXPECT_EQ(w.*c.field, c.expected) << c.subtype;
    EXPECT_THAT(gWidgetLog, IsEmpty()) << "moves do not repaint";

    // The same command is refused when the widget is withdrawn, and below when it names another
    // id, 9 instead of 7.
    BoxWidget other(10, 20, 30, 40, 7);
    other.flags |= WIDGET_WITHDRAWN;
    EventMessage again = Command(c.subtype, 7, c.value);
    EXPECT_EQ(other.HandleMessage(again), MSG_NOT_HANDLED);
    EventMessage elsewhere = Command(c.subtype, 9, c.value);
    EXPECT_EQ(w.HandleMessage(elsewhere), MSG_NOT_HANDLED);
  }
  // Confirms the values the boxes start with; they differ from the expected ones, so the matches
  // in the loop come from the commands.
  BoxWidget w(10, 20, 30, 40, 7);
  EXPECT_EQ(w.x, 10);
  EXPECT_EQ(w.y, 20);
  EXPECT_EQ(w.width, 30);
}

TEST_F(WidgetTest, OwnOperationsGoThroughTheOwnCommands) {
  BoxWidget w(0, 0, 5, 5, 3);
  std::vector<std::string> seen;
  // The script sees each message and then passes it on; the flags still change afterwards, which
  // shows that the base handled it.
  w.script = [&](EventMessage& msg) {
    seen.push_back(std::to_string(msg.subtype) + "/" + std::to_string(msg.item) + "/" +
                   std::to_string(msg.value));
    return BoxWidget::kPass;
  };
  w.SetEnabled(false);
  EXPECT_EQ(w.flags & WIDGET_INPUT_IGNORED, WIDGET_INPUT_IGNORED);
  w.SetEnabled(true);
  EXPECT_EQ(w.flags & WIDGET_INPUT_IGNORED, 0);
  w.SetVisible(false);
  EXPECT_EQ(w.flags & WIDGET_DRAWN, 0);
  w.SetVisible(true);
  EXPECT_EQ(w.flags & WIDGET_DRAWN, WIDGET_DRAWN);
  w.RequestRedraw();
  EXPECT_EQ(w.flags & WIDGET_UPDATE_NOW, 0);
  // Each entry is subtype/id/value. Disabling sets bit 32 and enabling clears it, hiding clears
  // bit 4 and showing sets it, and a redraw request sets 16384, a bit that is consumed at once and
  // so never stays in the flags.
  EXPECT_THAT(seen, ElementsAre("5/3/32", "6/3/32", "6/3/4", "5/3/4", "5/3/16384"));
  EXPECT_THAT(gWidgetLog, IsEmpty());

  // A disabled widget asked to redraw repaints first.
  w.flags |= WIDGET_DISABLED;
  // The request is itself a set command, and setting a flag on a disabled widget repaints it, as
  // in the command table.
  w.RequestRedraw();
  EXPECT_THAT(gWidgetLog, ElementsAre("draw:3", "refresh:3"));
}

TEST_F(WidgetTest, MouseMoveInsideRewritesTheItemAndEntersOnce) {
  // With the window's corner at (100, 50), a covers screen columns 110 to 129 and rows 60 to 79,
  // and b columns 140 to 159 of the same rows.
  TestWindow window(100, 50, 300, 200, 0);
  auto* a = window.Make<BoxWidget>(10, 10, 20, 20, 1);
  auto* b = window.Make<BoxWidget>(40, 10, 20, 20, 2);

  struct Step {
    widget* target;
    int32_t x, y;
    int answer;
    // The widget's id on a hit; on a miss it is still the y that was sent, as with 60 in the third
    // step.
    int32_t item;  // after the call
  };
  const Step steps[] = {
      {a, 110, 60, 2, 1},   // top-left corner of a, in screen coordinates
      {a, 129, 79, 2, 1},   // bottom-right pixel of a: entered already, no second enter
      {a, 130, 60, 0, 60},  // one past the right edge: untouched
      {a, 115, 65, 2, 1},   // back into a without entering another widget: no enter
      {b, 145, 65, 2, 2},   // b
      {a, 115, 65, 2, 1},   // a again after b
  };
  for (const Step& s : steps) {
    EventMessage msg = MouseMove(s.x, s.y);
    EXPECT_EQ(s.target->HandleMessage(msg), s.answer) << s.x << "," << s.y;
    EXPECT_EQ(msg.item, s.item);
  }
  // Five hits give three enters. Moving off a onto empty space leaves it as the hovered widget, so
  // coming back is no new enter; only passing over b makes a enter again.
  EXPECT_THAT(gWidgetLog, ElementsAre("enter:1", "enter:2", "enter:1"));
  EXPECT_THAT(window.hovered, ElementsAre(1, 2, 1)) << "OnMouseEnter tells the parent window";
  EXPECT_EQ(gpHoverWidget, a);
}

TEST_F(WidgetTest, MouseMovesSkipInsensitiveAndWithdrawnWidgets) {
  TestWindow window(0, 0, 300, 200, 0);
  auto* w = window.Make<BoxWidget>(0, 0, 50, 50, 1);
  // The first value lacks the mouse-sensitive bit, and the second has it but is withdrawn as well.
  for (uint16_t f : {uint16_t{WIDGET_DRAWN}, uint16_t{S | D | W}}) {
    w->flags = f;
    EventMessage msg = MouseMove(10, 10);
    EXPECT_EQ(w->HandleMessage(msg), MSG_NOT_HANDLED);
    EXPECT_EQ(msg.item, 10);
  }
  EXPECT_EQ(gpHoverWidget, nullptr);
  // Disabled widgets still take part in hover; the hit test is what leaves them out.
  w->flags = S | D | X;
  EventMessage msg = MouseMove(10, 10);
  EXPECT_EQ(w->HandleMessage(msg), MSG_HANDLED_WITH_RESULT);
}

TEST_F(WidgetTest, TheWindowOffsetIsTakenIn16BitArithmetic) {
  // A point 65536 columns right of the window's corner lands on the widget, as the 16-bit arithmetic of
  // widget coordinates has it; the wrapped result is what positions are compared by.
  TestWindow window(0, 0, 300, 200, 0);
  auto* w = window.Make<BoxWidget>(5, 5, 10, 10, 1);
  // 65536 + 7 keeps only 7 in 16 bits, which lies within the widget's columns 5 to 14.
  EventMessage msg = MouseMove(65536 + 7, 7);
  EXPECT_EQ(w->HandleMessage(msg), MSG_HANDLED_WITH_RESULT);
  EXPECT_EQ(msg.item, 1);
}

// The global hover pointer does not own its widget, so the widget's destruction has to clear it or
// it would dangle. Clearing must depend on identity: destroying any other widget leaves the
// pointer alone.
TEST_F(WidgetTest, DestroyingTheHoveredWidgetClearsTheHoveredPointer) {
  auto w = std::make_unique<BoxWidget>(0, 0, 10, 10, 1);
  auto other = std::make_unique<BoxWidget>(0, 0, 10, 10, 2);
  // Neither widget has a parent window, so the point is compared with the widget's position
  // without an offset.
  EventMessage msg = MouseMove(5, 5);
  w->HandleMessage(msg);
  ASSERT_EQ(gpHoverWidget, w.get());
  other.reset();
  EXPECT_EQ(gpHoverWidget, w.get()) << "only the hovered widget clears it";
  w.reset();
  EXPECT_EQ(gpHoverWidget, nullptr);
}

TEST_F(WidgetTest, HelpTextsAreCopiedOrBorrowed) {
  BoxWidget w(0, 0, 10, 10, 1);
  char status[] = "status";
  char help[] = "help";
  w.SetHelpTexts(status, help, true);
  EXPECT_TRUE(w.ownsTexts);
  EXPECT_NE(w.statusText, status);
  EXPECT_STREQ(w.statusText, "status");
  EXPECT_STREQ(w.helpText, "help");
  // Changing the source after the call tells a real copy from a kept pointer.
  status[0] = 'X';
  EXPECT_STREQ(w.statusText, "status") << "a copy does not follow its source";

  // Borrowing frees the copies (the sanitizer sees a leak otherwise) and keeps the pointers.
  w.SetHelpTexts(nullptr, help, false);
  EXPECT_FALSE(w.ownsTexts);
  EXPECT_EQ(w.statusText, nullptr);
  // This compares addresses and not characters, so a borrowed text must outlive its use by the
  // widget.
  EXPECT_EQ(w.helpText, help);

  w.SetHelpTexts(nullptr, "right", true);
  EXPECT_EQ(w.statusText, nullptr) << "a null text stays null when copying";
  EXPECT_STREQ(w.helpText, "right");
}

// The point (5, 5) lies inside the box, so it is the message's type and not its position that
// makes the base decline.
TEST_F(WidgetTest, OtherMessageTypesAreNotTheBase) {
  BoxWidget w(0, 0, 10, 10, 1);
  for (int32_t type : {INPUT_KEY_DOWN, INPUT_LEFT_DOWN, INPUT_RIGHT_DOWN, INPUT_WHEEL}) {
    EventMessage msg{type, 5, 5, 0, 5, 5, 0, nullptr};
    EXPECT_EQ(w.HandleMessage(msg), MSG_NOT_HANDLED) << type;
  }
}

}  // namespace
