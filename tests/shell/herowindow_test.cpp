// The window base without a screen: the drawing list and its orders, offering messages (focus first,
// then top down), the hit test, focus, help texts, hiding; CHeroWindowEx's handler with its right-click
// help, rollover and closing clicks; CAdvPopup's forced close; the dialog text table.
#include "shell/herowindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/resourcemanager.h"
#include "render/vorlix_namesets.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"
#include "support/lod_writer.h"
#include "support/shell_fixture.h"
#include "support/test_widgets.h"
#include "support/text_table_writer.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint16_t kSensitiveDrawn = WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN;
int gIdleTicks = 0;
// The text is copied into a std::string because the hook receives only a pointer, and the tests
// read the record after the call that passed it has returned.
struct ShownDialog {
  std::string text;
  int mode;
  int pictures;
};
std::vector<ShownDialog> gDialogs;
std::vector<bool> gRolloverCursor;

// The hooks installed by this fixture capture nothing, so they report into the globals above
// instead of into members. Those globals outlive a test, which is why each set-up empties them
// before the hooks go in.
class HeroWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so that whatever it puts in place cannot overwrite the hooks
    // assigned further down.
    ShellTest::SetUp();
    gWidgetLog.clear();
    gIdleTicks = 0;
    gDialogs.clear();
    gRolloverCursor.clear();
    gShellHooks.idleTick = [] { ++gIdleTicks; };
    // Only the number of pictures is kept. The picture pointer is left unnamed because no test
    // here looks at the pictures themselves.
    gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture*, int count) {
      gDialogs.push_back({text, mode, count});
    };
    gWindowHooks.rolloverCursor = [](bool over) { gRolloverCursor.push_back(over); };
  }
  void TearDown() override {
    gDialogHooks = DialogHooks{};
    // Some tests point these globals at managers that are local variables. The test body has
    // returned by the time this runs, so the pointers would otherwise dangle into the next test.
    gpMouseManager = nullptr;
    gpWindowManager = nullptr;
    ShellTest::TearDown();
  }
};

// The drawing list bottom to top as ids, checking both directions' links and the orders.
std::vector<int> DrawingList(const heroWindow& window) {
  std::vector<int> ids;
  widget* below = nullptr;
  // Starting at -1 makes 0 the smallest order accepted for the bottom widget. Later orders must
  // rise strictly, but gaps are allowed, as removing a widget can leave them.
  int lastOrder = -1;
  for (widget* w = window.bottomWidget; w; w = w->nextAbove) {
    EXPECT_EQ(w->nextBelow, below) << "broken link below " << w->id;
    EXPECT_GT(w->order, lastOrder) << "orders rise upward";
    EXPECT_EQ(w->parent, &window);
    lastOrder = w->order;
    ids.push_back(w->id);
    below = w;
  }
  // After the walk this is the last widget visited, or null when the list is empty, so one
  // comparison checks the top end in both cases.
  EXPECT_EQ(window.topWidget, below);
  return ids;
}

// For a key press the key code travels in the subtype. The window stays null, which matters to the
// default handler, since that one forwards only to a window the message names.
EventMessage Key(int32_t key) {
  return EventMessage{INPUT_KEY_DOWN, key, 0, 0, 0, 0, 0, nullptr};
}

TEST_F(HeroWindowTest, WidgetsAddedLaterAreDrawnLaterAndOfferedFirst) {
  TestWindow window(0, 0, 100, 100, 0);
  EXPECT_EQ(window.level, -1);
  EXPECT_EQ(window.shown, 0);
  EXPECT_EQ(window.focusId, -1);
  auto* a = window.Make<BoxWidget>(0, 0, 10, 10, 1);
  auto* b = window.Make<BoxWidget>(0, 0, 10, 10, 2);
  auto* c = window.Make<BoxWidget>(0, 0, 10, 10, 3);
  EXPECT_EQ(a->order, 0);
  EXPECT_EQ(c->order, 2);
  EXPECT_THAT(DrawingList(window), ElementsAre(1, 2, 3));

  // The widest id range takes in all three widgets, so the log shows the pure drawing order, from
  // the bottom of the list to its top.
  EXPECT_EQ(window.DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST), 0);
  EXPECT_THAT(gWidgetLog, ElementsAre("draw:1", "draw:2", "draw:3"));
  EXPECT_EQ(gIdleTicks, 3) << "one idle tick per widget";

  gWidgetLog.clear();
  // Logging of messages is switched on only after the drawing check. The log then holds one entry
  // per widget, written as type.key, so 'k' appears as 1.107.
  for (BoxWidget* w : {a, b, c}) w->logMessages = true;
  EventMessage key = Key('k');
  EXPECT_EQ(window.OfferMessageToWidgets(key), MSG_NOT_HANDLED);
  EXPECT_THAT(gWidgetLog, ElementsAre("msg:3:1.107", "msg:2:1.107", "msg:1:1.107"));
}

TEST_F(HeroWindowTest, DrawingARangeOfIdsStillTicksForEveryWidget) {
  TestWindow window(0, 0, 100, 100, 0);
  for (int id : {1, 5, 9, 12}) window.Make<BoxWidget>(0, 0, 10, 10, static_cast<int16_t>(id));
  // Both ends of the range are inclusive: of the ids 1, 5, 9 and 12 the range 2 to 9 draws 5 and
  // 9. The tick comes once per widget in the list, drawn or not, so the count is 4.
  window.DrawWidgets(false, 2, 9);
  EXPECT_THAT(gWidgetLog, ElementsAre("draw:5", "draw:9"));
  EXPECT_EQ(gIdleTicks, 4);
}

// Two rules are told apart here. On the walk from the top only the answers 1 and 2 stop, so {3, 0,
// 0} goes on and returns the bottom widget's 0. The widget with the focus is asked before that
// walk, and there any non-zero answer ends the offer, so a 3 from it is returned at once.
TEST_F(HeroWindowTest, OfferingStopsAtTheFirstAnswerOneOrTwo) {
  struct Case {
    std::vector<int> answers;  // top, middle, bottom
    int focus;                 // index whose widget has the focus, or -1
    int result;
    std::vector<std::string> seen;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, -1, 0, {"top", "middle", "bottom"}},
      {{0, 1, 0}, -1, 1, {"top", "middle"}},
      {{2, 0, 0}, -1, 2, {"top"}},
      {{3, 0, 0}, -1, 0, {"top", "middle", "bottom"}},           // 3 does not stop; the last answer counts
      {{0, -4, 0}, -1, 0, {"top", "middle", "bottom"}},          // nor does a negative one
      {{0, 0, 5}, -1, 5, {"top", "middle", "bottom"}},           // the last answer is returned as it is
      {{0, 0, 0}, 1, 0, {"middle", "top", "middle", "bottom"}},  // the focus answers 0: seen twice
      {{0, 1, 0}, 1, 1, {"middle"}},                             // the focus takes it
      {{0, 3, 0}, 1, 3, {"middle"}},                             // any non-zero answer of the focus is final
  };
  const char* names[] = {"top", "middle", "bottom"};
  for (const Case& c : cases) {
    TestWindow window(0, 0, 100, 100, 0);
    std::vector<std::string> seen;
    BoxWidget* made[3];
    // The widgets are made from the last index down because a later widget lies higher. Index 0
    // thus ends up on top, and the answers can be read in the order in which they are asked for.
    for (int i = 2; i >= 0; --i) made[i] = window.Make<BoxWidget>(0, 0, 10, 10, static_cast<int16_t>(10 + i));
    for (int i = 0; i < 3; ++i) {
      // The answer and the name are copied into each script, since both locals end with this pass
      // of the loop while the script is called later.
      const int answer = c.answers[i];
      const char* name = names[i];
      made[i]->script = [&seen, answer, name](EventMessage&) {
        seen.push_back(name);
        return answer;
      };
    }
    // The focus id is written directly rather than through SetFocusWidget, so the case tests the
    // offering alone and no widget receives a focus notice first.
    if (c.focus >= 0) window.focusId = 10 + c.focus;
    EventMessage key = Key('a');
    EXPECT_EQ(window.OfferMessageToWidgets(key), c.result);
    EXPECT_EQ(seen, c.seen);
  }
  TestWindow empty(0, 0, 10, 10, 0);
  EventMessage key = Key('a');
  EXPECT_EQ(empty.OfferMessageToWidgets(key), 0);
  // A focus id without a widget must not be followed to a null pointer. The offer then behaves as
  // if there were no focus, and an empty list gives 0.
  empty.focusId = 4;  // a focus id that no widget has
  EXPECT_EQ(empty.OfferMessageToWidgets(key), 0);
}

TEST_F(HeroWindowTest, HitTestWalksTheVectorBackwardsAndSkipsWhatCannotBeHit) {
  // On the screen the first widget covers x 100 to 199 and y 200 to 299, the second x 150 to 249
  // and y 250 to 349. They overlap around (160, 260), the point used for most checks below.
  TestWindow window(100, 200, 300, 300, 0);
  auto* under = new BoxWidget(0, 0, 100, 100, 1);
  auto* over = new BoxWidget(50, 50, 100, 100, 2);
  // The vector is filled by hand so that its order can differ from that of the drawing list. Here
  // the second widget is last in the vector but lies at the bottom of the list.
  window.widgets = {under, over};
  // Drawn in the other order: the hit test goes by construction, not by drawing order.
  window.AddWidget(over);
  window.AddWidget(under);

  EXPECT_EQ(window.WidgetAt(160, 260), over);
  EXPECT_EQ(window.WidgetIdAt(149, 249), 1) << "left of over's left edge";
  EXPECT_EQ(window.WidgetIdAt(249, 349), 2) << "over's bottom-right pixel";
  EXPECT_EQ(window.WidgetIdAt(250, 349), -1) << "right edge is outside";
  EXPECT_EQ(window.WidgetIdAt(40, 40), -1) << "screen coordinates, not window ones";

  // Each of these flag sets must take the upper widget out of the hit test, so the lower one
  // answers with id 1. The first two add a blocking flag, the third lacks mouse sensitivity.
  for (uint16_t f : {uint16_t{kSensitiveDrawn | WIDGET_DISABLED},
                     uint16_t{kSensitiveDrawn | WIDGET_NO_HIT_TEST}, uint16_t{WIDGET_DRAWN}}) {
    over->flags = f;
    EXPECT_EQ(window.WidgetIdAt(160, 260), 1) << f;
  }
  over->flags = kSensitiveDrawn | WIDGET_WITHDRAWN;
  EXPECT_EQ(window.WidgetIdAt(160, 260), 2) << "withdrawn widgets are hit";
  // The empty slot goes at the end because the backward walk meets it first. It has to be stepped
  // over before any widget is found.
  window.widgets.push_back(nullptr);
  EXPECT_EQ(window.WidgetIdAt(160, 260), 2) << "an empty slot is passed over";
}

TEST_F(HeroWindowTest, FocusMovesTellBothWidgets) {
  TestWindow window(0, 0, 100, 100, 0);
  window.Make<BoxWidget>(0, 0, 10, 10, 1);
  window.Make<BoxWidget>(0, 0, 10, 10, 2);
  window.SetFocusWidget(1);
  window.SetFocusWidget(2);
  // Widget 2 still hears that it has lost the focus, as the log shows. Leaving id 7 afterwards
  // logs nothing, since there is no widget to tell.
  window.SetFocusWidget(7);  // no such widget: the focus id is kept, nobody is told
  EXPECT_EQ(window.focusId, 7);
  window.SetFocusWidget(-1);
  EXPECT_EQ(window.focusId, -1);
  EXPECT_THAT(gWidgetLog, ElementsAre("focus+:1", "focus-:1", "focus+:2", "focus-:2"));
}

TEST_F(HeroWindowTest, WidgetTextPairsAdvanceOnePerIdPresentOrNot) {
  TestWindow window(0, 0, 100, 100, 0);
  auto* w10 = window.Make<BoxWidget>(0, 0, 10, 10, 10);
  auto* w11 = window.Make<BoxWidget>(0, 0, 10, 10, 11);
  auto* w13 = window.Make<BoxWidget>(0, 0, 10, 10, 13);
  auto* w14 = window.Make<BoxWidget>(0, 0, 10, 10, 14);
  static const char* const kPairs[][2] = {{"s10", "r10"}, {"s11", nullptr}, {"s12", "r12"}, {"s13", "r13"}};
  // Id n takes the pair at index n - 10, whether or not a widget has that id. The end id must stay
  // excluded: 14 would need index 4, and the table has only the indices 0 to 3.
  window.SetWidgetTexts(kPairs, 10, 14);
  EXPECT_EQ(w10->statusText, kPairs[0][0]) << "borrowed, not copied";
  EXPECT_STREQ(w10->helpText, "r10");
  EXPECT_STREQ(w11->statusText, "s11");
  EXPECT_EQ(w11->helpText, nullptr);
  EXPECT_STREQ(w13->statusText, "s13") << "id 12 is missing but takes its pair";
  EXPECT_FALSE(w13->ownsTexts);
  EXPECT_EQ(w14->statusText, nullptr) << "the end id is not included";
}

TEST_F(HeroWindowTest, HideUnlinksTheWidgetsAndLinkingBringsThemBack) {
  TestWindow window(0, 0, 100, 100, 0);
  auto* a = window.Make<BoxWidget>(0, 0, 10, 10, 1);
  window.Make<BoxWidget>(0, 0, 10, 10, 2);
  window.Make<BoxWidget>(0, 0, 10, 10, 3);
  // The flag is set by hand because this window was never shown through the window manager. Hide
  // then has a state to clear.
  window.shown = 1;
  // Hiding takes apart the drawing list but leaves the vector filled. GetWidget and SendCommand
  // work on the list, so they find nothing until the widgets are linked again.
  window.Hide(false);
  EXPECT_EQ(window.shown, 0);
  EXPECT_EQ(window.bottomWidget, nullptr);
  EXPECT_EQ(window.topWidget, nullptr);
  EXPECT_EQ(window.widgets.size(), 3u);
  EXPECT_EQ(window.GetWidget(1), nullptr);
  EXPECT_EQ(window.SendCommand(WIDGET_CMD_SET_FLAGS, 1, WIDGET_HIGHLIGHTED), 0) << "commands reach nothing";
  EXPECT_EQ(a->flags & WIDGET_HIGHLIGHTED, 0);

  // The list is rebuilt from the vector, so it comes back in construction order with its orders
  // rising again, and the same command now reaches widget 1.
  window.LinkWidgets();
  EXPECT_THAT(DrawingList(window), ElementsAre(1, 2, 3));
  EXPECT_EQ(window.SendCommand(WIDGET_CMD_SET_FLAGS, 1, WIDGET_HIGHLIGHTED), 1);
  window.ClearWidgetFlags(1, WIDGET_HIGHLIGHTED);
  EXPECT_EQ(a->flags & WIDGET_HIGHLIGHTED, 0);
}

TEST_F(HeroWindowTest, RemovingAWidgetKeepsTheListWhole) {
  TestWindow window(0, 0, 100, 100, 0);
  BoxWidget* w[4];
  for (int i = 0; i < 4; ++i) w[i] = window.Make<BoxWidget>(0, 0, 10, 10, static_cast<int16_t>(i));
  // The three removals take a middle widget, then the top one, then the bottom one. Each position
  // changes different links, and the middle one must join its two neighbours to each other.
  window.RemoveWidget(w[1]);
  EXPECT_THAT(DrawingList(window), ElementsAre(0, 2, 3));
  window.RemoveWidget(w[3]);
  window.RemoveWidget(w[0]);
  EXPECT_THAT(DrawingList(window), ElementsAre(2));
  // Removing a widget that is not in the list must change nothing, so a caller may do it twice or
  // pass null. Using the links left in a removed widget could damage the remaining list.
  window.RemoveWidget(w[0]);  // not linked any more
  window.RemoveWidget(nullptr);
  window.AddWidget(w[1]);
  // Adding a linked widget has to unlink it first. Otherwise it would become its own neighbour and
  // each walk over the list would run forever.
  window.AddWidget(w[1]);  // twice: moved to the top, not linked into a loop
  EXPECT_THAT(DrawingList(window), ElementsAre(2, 1));
  EXPECT_EQ(window.GetWidget(1), w[1]);

  TestWindow other(0, 0, 10, 10, 0);
  // The widget is linked in the first window, so the second one has to leave it alone. The list of
  // the first is checked again to show that it kept the widget.
  other.RemoveWidget(w[2]);  // another window's widget
  EXPECT_THAT(DrawingList(window), ElementsAre(2, 1));
}

TEST_F(HeroWindowTest, GetWidgetFindsTheTopmostOfAnId) {
  TestWindow window(0, 0, 100, 100, 0);
  window.Make<BoxWidget>(0, 0, 10, 10, 5);
  auto* upper = window.Make<BoxWidget>(0, 0, 10, 10, 5);
  EXPECT_EQ(window.GetWidget(5), upper);
  EXPECT_EQ(window.GetWidget(6), nullptr);
}

TEST_F(HeroWindowTest, ANullWidgetAtLinkTimeEndsTheProgram) {
  TestWindow window(0, 0, 100, 100, 0);
  window.widgets = {new BoxWidget(0, 0, 1, 1, 1), nullptr};
  // The statement runs in a child process, so the exit does not end the test run. Both the exit
  // code 1 and the message on the error stream have to match.
  EXPECT_EXIT(window.LinkWidgets(), testing::ExitedWithCode(1), "Out of memory!");
}

TEST_F(HeroWindowTest, TheDefaultHandlerAsksTheWindowOfTheMessage) {
  TestWindow window(0, 0, 100, 100, 0);
  int asked = 0;
  window.handler = [&](EventMessage&) {
    ++asked;
    return 7;
  };
  EventMessage msg = Key('x');
  // The first call returns 0 without reaching any handler, which is why the count is still 1 at
  // the end. The second call passes the window's own answer of 7 through unchanged.
  EXPECT_EQ(DefaultDialogHandler(msg), 0) << "no window named";
  msg.window = &window;
  EXPECT_EQ(DefaultDialogHandler(msg), 7);
  EXPECT_EQ(asked, 1);
}

// --- CHeroWindowEx --------------------------------------------------------------------------------

EventMessage Notification(int32_t subtype, int32_t item, int32_t flags) {
  // The item is the id of the widget that reports, and the flags tell which button was used. The
  // window is left null because the tests call the window's handler directly.
  return EventMessage{INPUT_COMMAND, subtype, item, flags, 0, 0, 0, nullptr};
}

TEST_F(HeroWindowTest, RightButtonCommandsShowTheWidgetsHelp) {
  TestWindow window(0, 0, 100, 100, 0);
  window.Make<BoxWidget>(0, 0, 10, 10, 1)->SetHelpTexts("status one", "help one", false);
  window.Make<BoxWidget>(0, 0, 10, 10, 2)->SetHelpTexts("status two", nullptr, false);
  window.Make<BoxWidget>(0, 0, 10, 10, 3);
  window.Make<BoxWidget>(0, 0, 10, 10, 4)->SetHelpTexts("", nullptr, false);
  struct Case {
    int32_t subtype, item, flags;
    int answer;
    const char* shown;
  };
  // The flag decides, not the subtype: both kinds of press show the help when the right-button
  // flag is set, and a press without it is left alone. The help text comes first, then the status
  // text. With neither, the answer is 0 and no dialog opens.
  const Case cases[] = {
      {WIDGET_NOTE_RIGHT_PRESSED, 1, FLAG_RIGHT_BUTTON_COMMAND, 1, "help one"},
      {WIDGET_NOTE_PRESSED, 1, FLAG_RIGHT_BUTTON_COMMAND, 1, "help one"},
      {WIDGET_NOTE_RIGHT_PRESSED, 2, FLAG_RIGHT_BUTTON_COMMAND, 1, "status two"},  // no help: the status text
      {WIDGET_NOTE_RIGHT_PRESSED, 3, FLAG_RIGHT_BUTTON_COMMAND, 0, nullptr},       // no text: not consumed
      {WIDGET_NOTE_RIGHT_PRESSED, 4, FLAG_RIGHT_BUTTON_COMMAND, 0, nullptr},       // an empty text
      {WIDGET_NOTE_RIGHT_PRESSED, 9, FLAG_RIGHT_BUTTON_COMMAND, 0, nullptr},       // no such widget
      {WIDGET_NOTE_PRESSED, 1, 0, 0, nullptr},                                     // a left press
  };
  for (const Case& c : cases) {
    gDialogs.clear();
    EventMessage msg = Notification(c.subtype, c.item, c.flags);
    EXPECT_EQ(window.ProcessMessage(msg), c.answer) << c.subtype << "/" << c.item;
    if (c.shown) {
      ASSERT_EQ(gDialogs.size(), 1u);
      EXPECT_EQ(gDialogs[0].text, c.shown);
      EXPECT_EQ(gDialogs[0].mode, DIALOG_MODE_POPUP);
      EXPECT_EQ(gDialogs[0].pictures, 0);
    } else {
      EXPECT_THAT(gDialogs.size(), 0u);
    }
  }
}

TEST_F(HeroWindowTest, AClickClosesTheDialogWhenTheWindowSaysSo) {
  TestWindow window(0, 0, 100, 100, 0);
  window.closingIds = {5};
  EventMessage click = Notification(WIDGET_NOTE_CLICKED, 4, 0);
  EXPECT_EQ(window.ProcessMessage(click), 0);
  EXPECT_EQ(click.subtype, WIDGET_NOTE_CLICKED);
  EventMessage closing = Notification(WIDGET_NOTE_CLICKED, 5, 0);
  // The window is asked about each click, so both ids land in its list, but only id 5 closes it.
  // The click message itself is rewritten into the close command, which is how the caller learns
  // that the dialog has ended.
  EXPECT_EQ(window.ProcessMessage(closing), MSG_HANDLED_WITH_RESULT);
  EXPECT_EQ(closing.type, INPUT_COMMAND);
  EXPECT_EQ(closing.subtype, WINDOW_CLOSE_COMMAND);
  EXPECT_EQ(closing.item, 10);
  EXPECT_THAT(window.clicked, ElementsAre(4, 5));
  EventMessage key = Key('q');
  EXPECT_EQ(window.ProcessMessage(key), 0);
}

TEST_F(HeroWindowTest, RolloverFollowsTheHitTestIntoTheStatusBar) {
  mouseManager mouse;
  mouse.open = MANAGER_OPEN;
  gpMouseManager = &mouse;
  TestWindow window(100, 100, 400, 300, 0);
  auto* a = window.Make<BoxWidget>(10, 10, 50, 50, 1);
  a->SetHelpTexts("over a", nullptr, false);
  window.Make<BoxWidget>(100, 10, 50, 50, 2);  // no status text
  // This widget lies inside the first one, covering x and y 120 to 139 on the screen. It is made
  // later and would win the hit test there if it were not disabled.
  auto* cover = window.Make<BoxWidget>(20, 20, 20, 20, 3);
  cover->SetHelpTexts("cover", nullptr, false);
  cover->flags |= WIDGET_DISABLED;
  auto* bar = window.Make<LabelWidget>(0, 280, 400, 20, 50);

  EventMessage move = EventMessage{INPUT_MOUSE_MOVE, 0, 0, 0, 0, 0, 0, nullptr};
  // A mouse message carries its position twice, in x and y and in subtype and item. Both pairs are
  // set again on each call, because the same message object is reused and the handler may have
  // changed it.
  auto moveTo = [&](int32_t x, int32_t y) {
    move.x = move.subtype = x;
    move.y = move.item = y;
    return window.ProcessMessage(move);
  };
  // Without a status bar there is no rollover.
  EXPECT_EQ(moveTo(115, 115), 0);
  EXPECT_EQ(window.rolloverId, -1);

  window.statusBar = bar;
  gWidgetLog.clear();
  EXPECT_EQ(moveTo(115, 115), 1);
  EXPECT_EQ(bar->text, "over a");
  EXPECT_EQ(window.rolloverId, 1);
  EXPECT_THAT(gWidgetLog, ElementsAre("draw:50")) << "the status bar is drawn alone";
  EXPECT_EQ(moveTo(125, 125), 1) << "the disabled cover is passed over";
  EXPECT_EQ(moveTo(150, 150), 1);
  EXPECT_EQ(bar->textsSet, 1) << "moving within one widget leaves the status bar alone";
  EXPECT_EQ(moveTo(210, 120), 1);
  EXPECT_EQ(bar->text, "") << "a widget without a status text shows the empty text";
  EXPECT_EQ(moveTo(300, 300), 1);
  EXPECT_EQ(bar->text, "");
  EXPECT_EQ(window.rolloverId, -1);
  EXPECT_EQ(bar->textsSet, 3);
  // The hook is called once for each change of the widget under the pointer, not for each move.
  // Widget 2 counts as a hit although it has no status text, and only the empty spot at (300, 300)
  // reports false.
  EXPECT_THAT(gRolloverCursor, ElementsAre(true, true, false));

  mouse.open = MANAGER_CLOSED;
  EXPECT_EQ(moveTo(115, 115), 1);
  EXPECT_EQ(bar->text, "over a");
  EXPECT_EQ(gRolloverCursor.size(), 3u) << "the cursor is left alone while the mouse manager is closed";
}

TEST_F(HeroWindowTest, ForceCloseEndsAPopupWithItsStoredResult) {
  heroWindowManager manager;
  gpWindowManager = &manager;
  CAdvPopup popup(0, 0, 10, 10, 0);
  EXPECT_EQ(popup.closeType, INPUT_COMMAND);
  EXPECT_EQ(popup.closeSubtype, 10);
  EXPECT_EQ(popup.closeResult, 30721);
  // A key message goes in to show that its type is irrelevant. ForceClose overwrites it with the
  // popup's close command and puts the result into the window manager.
  EventMessage msg = Key('x');
  EXPECT_EQ(popup.ForceClose(msg), MSG_HANDLED_WITH_RESULT);
  EXPECT_EQ(manager.result, 30721);
  EXPECT_EQ(msg.type, INPUT_COMMAND);
  EXPECT_EQ(msg.subtype, 10);
  EXPECT_EQ(msg.item, 10);

  // Changing the fields shows that ForceClose reads them when it is called, so a popup can set its
  // result at any time before it is closed.
  popup.closeResult = 4;
  popup.closeSubtype = 11;
  EventMessage other = Key('y');
  popup.ForceClose(other);
  EXPECT_EQ(manager.result, 4);
  EXPECT_EQ(other.subtype, 11);
}

// --- The dialog text table ------------------------------------------------------------------------

class DialogTextTest : public HeroWindowTest {
 protected:
  // The English bitmap archive holding "jktext.txt" with these lines (none: no table).
  void OpenArchivesWith(const std::vector<std::string>* lines) {
    // One test opens the archives twice, so the resource manager and the dialog texts must both
    // start from nothing here. Otherwise the texts of the first table could survive into the
    // second check.
    ResourceManager::ResetForTests();
    ResetDialogTextsForTests();
    vorlix_initLocalizedNameSets();
    std::vector<LodFixtureEntry> language = {{"marker.txt", "language\r\n", 2, false}};
    // A null pointer leaves the table out of the archive, while an empty vector writes a table
    // without lines. The two lead to different results: the first fails the load, the second gives
    // empty texts.
    if (lines) language.push_back({"jktext.txt", BuildTextTable(*lines), 2, true});
    home.WriteFile("data/z8bitmap.lod", BuildLodArchive({{"marker.txt", "data\r\n", 2, false}}));
    home.WriteFile("data/LOC/EN/z8bitmap.lod", BuildLodArchive(language));
    home.WriteFile("data/z8sprite.lod", BuildLodArchive({{"a.def", "x", 71, false}}));
    home.WriteFile("data/LOC/EN/z8sprite.lod", BuildLodArchive({{"b.def", "y", 71, false}}));
    ResourceManager::SetLocFolder("data/LOC/EN/");
    // The start-up output is captured and thrown away. The capture has to end before Load begins
    // its own, because GoogleTest permits only one capture of a stream at a time.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ResourceManager::Init());
    testing::internal::GetCapturedStdout();
  }
  bool Load(std::string* console = nullptr) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = LoadDialogTexts();
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    if (console) *console = out;
    return ok;
  }
  static std::vector<std::string> Lines(int count) {
    std::vector<std::string> lines;
    // Each line names its own index, so a text found in an entry tells directly which line it was
    // read from.
    for (int i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
  }
};

TEST_F(DialogTextTest, EntriesTakeTheirFixedLinesAndWidgets) {
  const std::vector<std::string> lines = Lines(44);
  OpenArchivesWith(&lines);
  std::string console;
  ASSERT_TRUE(Load(&console));
  EXPECT_EQ(console, "");
  struct Golden {
    int entry;
    int16_t key;
    uint16_t id;
    const char* text;
  };
  const Golden golden[] = {
      {0, 6, 101, "line 1"},    {8, 6, 109, "line 9"},    {9, 9, 41, "line 11"},    {10, 12, 1, "line 13"},
      {11, 12, 2, "line 14"},   {12, 14, 800, "line 16"}, {19, 14, 807, "line 23"}, {20, 14, 604, "line 24"},
      {28, 14, 612, "line 32"}, {29, 14, 620, "line 33"}, {31, 14, 622, "line 35"}, {32, 22, 1, "line 37"},
      {33, 22, 3, "line 38"},   {34, 24, 1, "line 40"},   {35, 24, 2, "line 41"},   {36, 25, 2, "line 43"},
  };
  for (const Golden& g : golden) {
    EXPECT_EQ(gDialogTexts[g.entry].key, g.key) << g.entry;
    EXPECT_EQ(gDialogTexts[g.entry].widgetId, g.id) << g.entry;
    EXPECT_STREQ(gDialogTexts[g.entry].text, g.text) << g.entry;
  }
  // The 37 entries use 37 of the 44 lines. The seven left over are the ones just before each key's
  // first line.
  std::vector<int> unused;
  for (int line = 0; line < 44; ++line) {
    bool used = false;
    for (int n : kDialogTextLines) used |= n == line;
    if (!used) unused.push_back(line);
  }
  EXPECT_THAT(unused, ElementsAre(0, 10, 12, 15, 36, 39, 42));
}

TEST_F(DialogTextTest, AShortTableGivesEmptyTextsAndALogLine) {
  const std::vector<std::string> lines = Lines(30);
  OpenArchivesWith(&lines);
  std::string console;
  ASSERT_TRUE(Load(&console));
  // Thirty lines end at index 29, which is the line of entry 25. The entries 26 to 36 point past
  // the end, which makes the 11 empty texts of the log line. A short table is no failure.
  EXPECT_STREQ(gDialogTexts[25].text, "line 29");
  for (int entry = 26; entry < DIALOG_TEXT_COUNT; ++entry)
    EXPECT_STREQ(gDialogTexts[entry].text, "") << entry;
  EXPECT_EQ(console, "Text table jktext.txt has 30 lines: 11 dialog texts are empty.\n");

  const std::vector<std::string> none;
  OpenArchivesWith(&none);
  ASSERT_TRUE(Load(&console));
  for (const DialogTextEntry& entry : gDialogTexts) EXPECT_STREQ(entry.text, "");
}

TEST_F(DialogTextTest, AMissingTableFailsTheLoad) {
  OpenArchivesWith(nullptr);
  EXPECT_FALSE(Load());
}

TEST_F(DialogTextTest, AWindowTakesTheTextsOfItsKey) {
  const std::vector<std::string> lines = Lines(44);
  OpenArchivesWith(&lines);
  ASSERT_TRUE(Load());
  TestWindow window(0, 0, 100, 100, 0);
  auto* first = window.Make<LabelWidget>(0, 0, 10, 10, 1);
  auto* second = window.Make<LabelWidget>(0, 0, 10, 10, 2);
  auto* third = window.Make<LabelWidget>(0, 0, 10, 10, 3);
  // Key 24 belongs to the entries 34 and 35, so only the widgets with the ids 1 and 2 are written.
  // The third widget's counter shows that it was not even set to an empty text.
  SetDialogTextsFromTable(&window, 24);  // town gate: widgets 1 and 2
  EXPECT_EQ(first->text, "line 40");
  EXPECT_EQ(second->text, "line 41");
  EXPECT_EQ(third->textsSet, 0);
  SetDialogTextsFromTable(&window, 22);  // tavern: widgets 1 and 3
  EXPECT_EQ(first->text, "line 37");
  EXPECT_EQ(third->text, "line 38");
  EXPECT_EQ(second->text, "line 41");
}

}  // namespace
