// The window manager's stack and dispatch, and its modal loops run on scripted input: the termination
// table, nested loops, the selection window's loop and the wait for a click. Runs on the offscreen screen
// (windows push what they draw); the pictures themselves are winmgr_screen_test.cpp's.
#include "shell/winmgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/sdlgraph.h"
#include "shell/herowindow.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/shellhooks.h"
#include "shell/winhooks.h"
#include "support/graphics_fixture.h"
#include "support/scripted_input.h"
#include "support/test_widgets.h"

namespace {

using testing::ElementsAre;

// The script behind the loop's handler. The loops are given the plain function Trampoline, and
// this lets a test answer with a lambda that captures its locals. With no script set, the answer
// is 0 and the loop goes on.
std::function<int(EventMessage&)> gHandler;
int Trampoline(EventMessage& msg) {
  return gHandler ? gHandler(msg) : 0;
}
// The handler of a loop nested in one run by Trampoline.
std::function<int(EventMessage&)> gInnerHandler;
int InnerTrampoline(EventMessage& msg) {
  return gInnerHandler ? gInnerHandler(msg) : 0;
}

// Writes a message as type.subtype.item. The press of 'q' is 1.113.0, its character code in the
// middle; a mouse move to 115,115 is 4.115.115.
std::string Describe(const EventMessage& m) {
  return std::to_string(m.type) + "." + std::to_string(m.subtype) + "." + std::to_string(m.item);
}

// Opens the window manager first and the input manager after it, on real graphics. The windows are
// members, so they are destroyed after TearDown, once both managers are gone.
class WindowManagerTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    gWidgetLog.clear();
    gHandler = nullptr;
    manager = std::make_unique<heroWindowManager>();
    gpWindowManager = manager.get();
    StartGraphics(800, 600, 2);
    ASSERT_EQ(manager->Open(1), 0);
    input = std::make_unique<inputManager>();
    gpInputManager = input.get();
    ASSERT_EQ(input->Open(-1), 0);
  }
  void TearDown() override {
    gHandler = nullptr;
    if (manager->open) manager->Close();
    input->Close();
    gpInputManager = nullptr;
    input.reset();
    gpWindowManager = nullptr;
    manager.reset();
    GraphicsTest::TearDown();
  }

  // The stack bottom to top as "name:level", checking the links both ways.
  std::string Stack() {
    std::string text;
    heroWindow* below = nullptr;
    // Walks up from the bottom and checks that each window points back to the one just visited. An
    // empty stack gives an empty text, provided that the top is null too.
    for (heroWindow* w = manager->bottomWindow; w; w = w->nextAbove) {
      if (w->nextBelow != below) return "broken link";
      text += (text.empty() ? "" : " ") + names[w] + ":" + std::to_string(w->level);
      below = w;
    }
    if (manager->topWindow != below) return "wrong top";
    return text;
  }
  std::string Name(heroWindow* w) { return w ? names[w] : "none"; }

  TestWindow* NewWindow(const std::string& name, int32_t flags = 0) {
    // Every window lies at 100,100 with size 300 x 200. Scripted clicks depend on it: a widget at
    // 10,10 of size 50 x 20 covers columns 110 to 159 and rows 110 to 129, so 115,115 hits it in
    // any window.
    windows.push_back(std::make_unique<TestWindow>(100, 100, 300, 200, flags));
    names[windows.back().get()] = name;
    return windows.back().get();
  }

  std::unique_ptr<heroWindowManager> manager;
  std::unique_ptr<inputManager> input;
  std::vector<std::unique_ptr<TestWindow>> windows;
  std::map<heroWindow*, std::string> names;
};

TEST_F(WindowManagerTest, OpeningNamesTheManagerAndKnowsTheScreen) {
  EXPECT_EQ(manager->type, 32);
  EXPECT_STREQ(manager->name, "heroWindowManager");
  EXPECT_EQ(manager->priority, 1);
  EXPECT_EQ(manager->result, -1);
  EXPECT_EQ(manager->hoverId, -1);
  // The edges are inclusive: 800 columns end at 799.
  EXPECT_EQ(manager->screenRight, 799);
  EXPECT_EQ(manager->screenBottom, 599);
  EXPECT_EQ(manager->screenLeft, 0);
  EXPECT_EQ(manager->screenTop, 0);
}

TEST_F(WindowManagerTest, WindowsGoOnTheStackByLevel) {
  struct Step {
    const char* name;
    int32_t flags;
    int32_t level;
    const char* stack;
  };
  // The steps build one stack, so each row depends on those before it. F gets 6 because the top
  // was at 5. G goes to the bottom and still becomes the current window: being current follows the
  // order of adding, not the place on the stack.
  const Step steps[] = {
      {"A", 0, -1, "A:0"},
      {"B", 0, -1, "A:0 B:1"},
      {"C", 0, 5, "A:0 B:1 C:5"},
      {"D", 0, 1, "A:0 B:1 D:1 C:5"},                // equal levels: the newest is highest
      {"E", WINDOW_BASE, 9, "A:0 E:0 B:1 D:1 C:5"},  // a base window is always at level 0
      {"F", 0, -1, "A:0 E:0 B:1 D:1 C:5 F:6"},       // -1: one above the top
      {"G", 0, -3, "G:-3 A:0 E:0 B:1 D:1 C:5 F:6"},  // below every level: the new bottom
  };
  std::string previous = "none";
  for (const Step& s : steps) {
    TestWindow* w = NewWindow(s.name, s.flags);
    manager->AddWindow(w, s.level);
    EXPECT_EQ(Stack(), s.stack) << s.name;
    EXPECT_EQ(w->shown, 1);
    EXPECT_EQ(Name(manager->currentWindow), s.name);
    EXPECT_EQ(Name(manager->previousWindow), previous);
    previous = s.name;
  }
}

TEST_F(WindowManagerTest, AddingAShownWindowChangesNothing) {
  TestWindow* a = NewWindow("A");
  TestWindow* b = NewWindow("B");
  manager->AddWindow(a, -1);
  manager->AddWindow(b, -1);
  gWidgetLog.clear();
  b->Make<BoxWidget>(0, 0, 10, 10, 1);
  // The level 7 is ignored as well. Moving a shown window takes a removal and a new adding.
  manager->AddWindow(a, 7);
  EXPECT_EQ(Stack(), "A:0 B:1");
  EXPECT_EQ(a->level, 0);
  EXPECT_EQ(Name(manager->currentWindow), "B");
  EXPECT_EQ(Name(manager->previousWindow), "A");
  EXPECT_EQ(a->Show(3, true), WINDOW_ALREADY_SHOWN);
  EXPECT_TRUE(gWidgetLog.empty()) << "nothing is drawn again";
  manager->AddWindow(nullptr, -1);
  EXPECT_EQ(Stack(), "A:0 B:1");
}

TEST_F(WindowManagerTest, RemovingAWindowPicksTheNextCurrentOne) {
  struct Case {
    const char* name;
    std::vector<const char*> removed;
    const char* current;
    const char* previous;
    const char* stack;
  };
  // A, B, C are added in that order: C is current, B previous.
  const Case cases[] = {
      {"the current window: the one before it", {"C"}, "B", "B", "A:0 B:1"},
      {"the previous window: the top one", {"B"}, "C", "none", "A:0 C:2"},
      {"another window: the previous one", {"A"}, "B", "B", "B:1 C:2"},
      {"current, then the new current", {"C", "B"}, "A", "none", "A:0"},
      {"all of them", {"C", "B", "A"}, "none", "none", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Windows that the last case left on the stack are destroyed here without being removed, so
    // the manager's four pointers must be cleared by hand before the next adding follows them.
    windows.clear();
    names.clear();
    manager->bottomWindow = manager->topWindow = manager->currentWindow = manager->previousWindow = nullptr;
    std::map<std::string, TestWindow*> byName;
    for (const char* n : {"A", "B", "C"}) {
      byName[n] = NewWindow(n);
      manager->AddWindow(byName[n], -1);
    }
    for (const char* n : c.removed) {
      manager->RemoveWindow(byName[n]);
      EXPECT_EQ(byName[n]->shown, 0);
      EXPECT_EQ(byName[n]->nextAbove, nullptr);
      EXPECT_EQ(byName[n]->nextBelow, nullptr);
    }
    EXPECT_EQ(Name(manager->currentWindow), c.current);
    EXPECT_EQ(Name(manager->previousWindow), c.previous);
    EXPECT_EQ(Stack(), c.stack);
  }
  manager->RemoveWindow(nullptr);
  TestWindow* loose = NewWindow("loose");
  manager->RemoveWindow(loose);  // never added: the stack is left alone
  EXPECT_EQ(Stack(), "");
}

TEST_F(WindowManagerTest, AsAManagerItOffersMessagesToEveryWindowTopDown) {
  TestWindow* lower = NewWindow("lower");
  TestWindow* upper = NewWindow("upper");
  auto* a = lower->Make<BoxWidget>(0, 0, 10, 10, 1);
  auto* b = upper->Make<BoxWidget>(0, 0, 10, 10, 2);
  auto* c = upper->Make<BoxWidget>(0, 0, 10, 10, 3);
  // The focused widget is offered a message first and again in its normal turn. That is why widget
  // 2 appears twice in the log, before and after widget 3, and why the later widget 3 comes before
  // 2 in the normal order.
  upper->focusId = 2;
  for (BoxWidget* w : {a, b, c}) w->logMessages = true;
  manager->AddWindow(lower, -1);
  manager->AddWindow(upper, -1);
  gWidgetLog.clear();
  EventMessage key{INPUT_KEY_DOWN, 'k', 0, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(manager->ProcessMessage(key), 0);
  EXPECT_THAT(gWidgetLog, ElementsAre("msg:2:1.107", "msg:3:1.107", "msg:2:1.107", "msg:1:1.107"));

  gWidgetLog.clear();
  // Widget 3 now ends the offer, so widget 2 is seen only by way of its focus, and the lower
  // window gets nothing.
  c->script = [](EventMessage&) { return 2; };
  EXPECT_EQ(manager->ProcessMessage(key), 2);
  EXPECT_THAT(gWidgetLog, ElementsAre("msg:2:1.107", "msg:3:1.107")) << "the first 1 or 2 ends the offer";

  heroWindowManager empty;
  EXPECT_EQ(empty.ProcessMessage(key), 0);
}

TEST_F(WindowManagerTest, DisableCommandsRepaintTheWidgetAtOnce) {
  TestWindow* lower = NewWindow("lower");
  TestWindow* upper = NewWindow("upper");
  auto* target = lower->Make<BoxWidget>(0, 0, 10, 10, 7);
  upper->Make<BoxWidget>(0, 0, 10, 10, 8);
  manager->AddWindow(lower, -1);
  manager->AddWindow(upper, -1);
  gWidgetLog.clear();
  // The widget is in the lower window, so the command has to pass the upper one, which has no
  // widget 7. Disabling draws and refreshes the widget; enabling it below only draws it.
  manager->SendWidgetDisableCommand(WIDGET_CMD_SET_FLAGS, 7);
  EXPECT_EQ(target->flags, WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN | WIDGET_DISABLED);
  EXPECT_THAT(gWidgetLog, ElementsAre("draw:7", "refresh:7"));
  gWidgetLog.clear();
  manager->SendWidgetDisableCommand(WIDGET_CMD_CLEAR_FLAGS, 7);
  EXPECT_EQ(target->flags, WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
  EXPECT_THAT(gWidgetLog, ElementsAre("draw:7"));
}

// --- Modal loops ----------------------------------------------------------------------------------

class ModalLoopTest : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    dialog = NewWindow("dialog");
    // A click on ok sends the close command with item 30722. The plain button has no such item, so
    // its click arrives as an ordinary note and leaves the loop running.
    ok = dialog->Make<ClickWidget>(10, 10, 50, 20, 1, 30722);
    plain = dialog->Make<ClickWidget>(70, 10, 50, 20, 2);
  }
  // The handler: records what it sees (empty passes left out), then answers by the script.
  void Handle(std::function<int(EventMessage&)> answer) {
    // Passes without input are left out because their number depends on the loop. The window is
    // checked on those passes too.
    gHandler = [this, answer](EventMessage& msg) {
      if (msg.type != INPUT_NONE) seen.push_back(Describe(msg));
      EXPECT_EQ(msg.window, window);
      return answer ? answer(msg) : 0;
    };
  }
  // Sets the window that Handle's check expects before the loop starts. Null is allowed and runs a
  // loop without a window.
  int Run(heroWindow* w) {
    window = w;
    return manager->RunModalDialog(w, Trampoline, false);
  }

  TestWindow* dialog = nullptr;
  ClickWidget* ok = nullptr;
  ClickWidget* plain = nullptr;
  heroWindow* window = nullptr;
  std::vector<std::string> seen;
};

// Turns the press of one key into the close command in place and answers 2, which together end a
// loop. Any other message stays unchanged and is answered with 0.
int CloseOnKey(EventMessage& msg, int32_t key, int32_t item) {
  if (msg.type != INPUT_KEY_DOWN || msg.subtype != key) return 0;
  msg.type = INPUT_COMMAND;
  msg.subtype = WINDOW_CLOSE_COMMAND;
  msg.item = item;
  return 2;
}

TEST_F(ModalLoopTest, AWidgetsCloseCommandIsTheResult) {
  ScriptedInput script;
  script.LeftDown(115, 115).LeftUp(115, 115);
  Handle(nullptr);
  // A leftover value that must not survive: the button's item replaces it.
  manager->result = 55;
  EXPECT_EQ(Run(dialog), 0);
  EXPECT_EQ(manager->result, 30722);
  // The press is noted as command 12 of widget 1; the release becomes command 10, the close,
  // carrying the button's item. The handler answers 0 to both, and the loop ends all the same.
  EXPECT_THAT(seen, ElementsAre("512.12.1", "512.10.30722")) << "the handler sees the close command too";
  EXPECT_EQ(script.Remaining(), 0u);
  EXPECT_EQ(dialog->shown, 0) << "the loop removes its window";
  EXPECT_EQ(manager->topWindow, nullptr);
}

TEST_F(ModalLoopTest, TerminationTable) {
  struct Case {
    const char* name;
    std::function<int(EventMessage&)> handler;
    std::vector<EventMessage> input;
    int32_t result;
    std::vector<std::string> seen;
  };
  const EventMessage q{INPUT_KEY_DOWN, 'q', 0, 0, 0, 0, 0, nullptr};
  const EventMessage a{INPUT_KEY_DOWN, 'a', 0, 0, 0, 0, 0, nullptr};
  // A handler ends the loop only with both the close command and the answer 2; the rows with just
  // one of them need a second key. The item 77 is not taken as the result. The loop sets the
  // result to -1 at its start, so the 9 of the second row does not reach the third.
  const std::vector<Case> cases = {
      {"the handler's close command leaves the result alone",
       [](EventMessage& m) { return CloseOnKey(m, 'q', 77); },
       {q},
       -1,
       {"1.113.0"}},
      {"the handler may set the result itself",
       [](EventMessage& m) {
         if (m.subtype == 'q') gpWindowManager->result = 9;
         return CloseOnKey(m, 'q', 77);
       },
       {q},
       9,
       {"1.113.0"}},
      {"answer 2 with another command goes on",
       [](EventMessage& m) {
         if (m.subtype != 'a') return CloseOnKey(m, 'q', 1);
         m.type = INPUT_COMMAND;
         m.subtype = WIDGET_NOTE_CLICKED;
         return 2;
       },
       {a, q},
       -1,
       {"1.97.0", "1.113.0"}},
      {"the close command with answer 1 goes on",
       [](EventMessage& m) {
         if (m.subtype != 'a') return CloseOnKey(m, 'q', 1);
         CloseOnKey(m, 'a', 3);
         return 1;
       },
       {a, q},
       -1,
       {"1.97.0", "1.113.0"}},
      {"a widget's click is not a close",
       [](EventMessage& m) { return CloseOnKey(m, 'q', 1); },
       {ScriptedInput::Mouse(INPUT_LEFT_DOWN, 175, 115), ScriptedInput::Mouse(INPUT_LEFT_UP, 175, 115), q},
       -1,
       {"512.12.2", "512.13.2", "1.113.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    ScriptedInput script;
    for (const EventMessage& m : c.input) script.Add(m);
    Handle(c.handler);
    Run(dialog);
    EXPECT_EQ(manager->result, c.result);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(script.Remaining(), 0u);
    // Without relinking, the next case would show a dialog whose buttons get no messages, and the
    // row with the click would fail.
    dialog->LinkWidgets();  // hiding unlinked them
  }
}

TEST_F(ModalLoopTest, AWidgetsAnswerOneSkipsTheHandler) {
  // Widgets see a key before the handler does. The answer 1 to 'z' uses it up, while kPass leaves
  // the rest to the widget's usual handling, so 'q' still reaches the handler.
  plain->script = [](EventMessage& m) {
    return m.type == INPUT_KEY_DOWN && m.subtype == 'z' ? 1 : BoxWidget::kPass;
  };
  ScriptedInput script;
  script.Key('z').Key('q');
  Handle([](EventMessage& m) { return CloseOnKey(m, 'q', 1); });
  Run(dialog);
  EXPECT_THAT(seen, ElementsAre("1.113.0"));
}

TEST_F(ModalLoopTest, MouseMovesReachOnlyTheHandler) {
  ok->logMessages = true;
  plain->logMessages = true;
  ScriptedInput script;
  script.Move(115, 115).Key('q');
  Handle([](EventMessage& m) { return CloseOnKey(m, 'q', 1); });
  Run(dialog);
  EXPECT_THAT(seen, ElementsAre("4.115.115", "1.113.0"));
  // The move is right over this button, and even so the widget is not offered it. The check after
  // it shows that keys are offered, so the log itself works.
  EXPECT_THAT(gWidgetLog, testing::Not(testing::Contains(testing::StartsWith("msg:1:4"))));
  EXPECT_THAT(gWidgetLog, testing::Contains("msg:2:1.113"));
}

TEST_F(ModalLoopTest, WithoutAWindowTheHandlerSeesEverything) {
  ScriptedInput script;
  script.Move(5, 6).LeftDown(5, 6).Key('q');
  Handle([](EventMessage& m) { return CloseOnKey(m, 'q', 1); });
  Run(nullptr);
  // With no widgets to turn a press into a note, the handler gets the raw message 8.5.6 and not a
  // 512 command.
  EXPECT_THAT(seen, ElementsAre("4.5.6", "8.5.6", "1.113.0"));
  EXPECT_EQ(manager->topWindow, nullptr);
}

TEST_F(ModalLoopTest, InputWaitingBeforeTheLoopIsDropped) {
  // This key is put into the input ring before the loop and would be seen first if the loop did
  // not empty the ring on entry. The scripted key comes later and gets through.
  ASSERT_TRUE(input->InjectMessage(EventMessage{INPUT_KEY_DOWN, 'p', 0, 0, 0, 0, 0, nullptr}));
  ScriptedInput script;
  script.Key('q');
  Handle([](EventMessage& m) { return CloseOnKey(m, 'q', 1); });
  manager->hoverId = 12;
  Run(dialog);
  EXPECT_THAT(seen, ElementsAre("1.113.0"));
  EXPECT_EQ(manager->hoverId, -1);
}

TEST_F(ModalLoopTest, NestedLoopsKeepTheOuterOneRunning) {
  TestWindow* inner = NewWindow("inner");
  inner->Make<ClickWidget>(10, 10, 50, 20, 5, 5);
  struct Observed {
    int32_t depth;
    bool inLoop;
    uint8_t mark;
    std::string current;
    int32_t result;
  };
  std::vector<Observed> observed;
  auto observe = [&] {
    observed.push_back(
        {gModalDepth, gbInModalLoop.load(), gActivityMark, Name(manager->currentWindow), manager->result});
  };
  gInnerHandler = [&](EventMessage& m) {
    if (m.type == INPUT_KEY_DOWN) observe();
    return 0;
  };
  // The inner loop is started from inside the outer handler, so the outer loop stands still until
  // the inner one returns. It has its own handler function because Trampoline's script is still in
  // use.
  Handle([&](EventMessage& m) {
    if (m.type == INPUT_KEY_DOWN && m.subtype == 'n') {
      manager->RunModalDialog(inner, InnerTrampoline, false);
    } else if (m.type == INPUT_KEY_DOWN) {
      observe();
    }
    return 0;
  });
  ScriptedInput script;
  // One script feeds both loops in turn. Both windows have a button at 115,115, so the first click
  // closes the inner window with 5, and the second, once the dialog is current again, closes the
  // outer one with 30722.
  script.Key('n')
      .Key('i')
      .LeftDown(115, 115)
      .LeftUp(115, 115)  // inner: observe, close with 5
      .Key('o')          // outer again: observe
      .LeftDown(115, 115)
      .LeftUp(115, 115);  // outer's OK
  window = dialog;
  // Starts from 0 so that the loop itself has to set the mark to 1.
  gActivityMark = 0;
  manager->RunModalDialog(dialog, Trampoline, false);

  ASSERT_EQ(observed.size(), 2u);
  EXPECT_EQ(observed[0].depth, 2);
  EXPECT_TRUE(observed[0].inLoop);
  EXPECT_EQ(observed[0].mark, 1);
  EXPECT_EQ(observed[0].current, "inner");
  EXPECT_EQ(observed[1].depth, 1);
  EXPECT_TRUE(observed[1].inLoop) << "the inner loop's end leaves the outer one running";
  EXPECT_EQ(observed[1].mark, 1) << "only the outermost loop clears the mark";
  EXPECT_EQ(observed[1].current, "dialog");
  EXPECT_EQ(observed[1].result, 5) << "the inner dialog's result";
  EXPECT_EQ(manager->result, 30722);
  EXPECT_EQ(gModalDepth, 0);
  EXPECT_FALSE(gbInModalLoop);
  EXPECT_EQ(gActivityMark, 0);
  EXPECT_EQ(Stack(), "");
  // The script refers to locals of this test, and TearDown clears only gHandler.
  gInnerHandler = nullptr;
}

TEST_F(ModalLoopTest, TheActivityMarkKeepsAValueSetBeforeTheLoop) {
  uint8_t during = 0;
  gActivityMark = 3;
  ScriptedInput script;
  script.Key('q');
  Handle([&](EventMessage& m) {
    during = gActivityMark;
    return CloseOnKey(m, 'q', 1);
  });
  Run(dialog);
  // The loop sets the mark to 1 only when it is 0, so the 3 stays. At the end it is cleared to 0
  // and not put back to 3.
  EXPECT_EQ(during, 3);
  EXPECT_EQ(gActivityMark, 0);
}

TEST_F(ModalLoopTest, ALoopThatNeverClosesFailsInsteadOfHanging) {
  // The script is bounded: when its input is used up and the loop keeps asking, it throws, and the
  // exception leaves the modal loop. Here 'a' is taken and nothing ever answers with a close.
  ScriptedInput script(50);
  script.Key('a');
  Handle(nullptr);
  EXPECT_THROW(Run(dialog), ScriptExhausted);
  EXPECT_THAT(seen, ElementsAre("1.97.0"));
}

TEST_F(ModalLoopTest, RunModalUsesTheWindowsOwnHandler) {
  // The window's own handler is used and not Trampoline, so the click is looked up in the window's
  // list of closing ids and recorded by the window itself.
  dialog->closingIds = {2};
  ScriptedInput script;
  script.LeftDown(175, 115).LeftUp(175, 115);
  dialog->RunModal(false);
  EXPECT_THAT(dialog->clicked, ElementsAre(2));
  EXPECT_EQ(manager->result, -1) << "CHeroWindowEx closes with item 10 and leaves the result";
}

// The selection window's loop.
std::vector<std::string> gPanels;

TEST_F(ModalLoopTest, TheSelectionLoopDrawsItsPanelAndNeverSkipsTheHandler) {
  gPanels.clear();
  gWindowHooks.drawScenarioPanel = [](heroWindow*, EventMessage& m) { gPanels.push_back(Describe(m)); };
  // The same answer that hides 'z' from the handler in an ordinary modal loop. Here the handler is
  // expected to see it as 1.122.0.
  plain->script = [](EventMessage& m) {
    return m.type == INPUT_KEY_DOWN && m.subtype == 'z' ? 1 : BoxWidget::kPass;
  };
  dialog->handler = [this](EventMessage& m) {
    if (m.type != INPUT_NONE) seen.push_back(Describe(m));
    if (m.type == INPUT_KEY_DOWN && m.subtype == 'p') {
      m.type = INPUT_COMMAND;
      m.subtype = SELECTION_PANEL_COMMAND;
      m.item = 4;
      return 2;
    }
    if (m.type == INPUT_COMMAND && m.subtype == WINDOW_CLOSE_COMMAND)
      gpInputManager->InjectMessage(EventMessage{INPUT_KEY_DOWN, 'x', 0, 0, 0, 0, 0, nullptr});
    return 0;
  };
  ScriptedInput script;
  script.Key('z').Key('p').LeftDown(115, 115).LeftUp(115, 115);
  manager->RunSelectionWindowModal(dialog);
  // The panel is drawn once at the start with an empty message, then again for the panel command
  // that the handler made out of 'p'.
  EXPECT_THAT(gPanels, ElementsAre("0.0.0", "512.32.4"));
  EXPECT_THAT(seen, ElementsAre("1.122.0", "1.112.0", "512.12.1", "512.10.30722"));
  EXPECT_EQ(manager->result, 30722);
  EventMessage left;
  EXPECT_EQ(input->PeekInputMessage(left).type, INPUT_NONE) << "the ring is emptied after the loop";
  EXPECT_EQ(gModalDepth, 0);
  EXPECT_EQ(dialog->shown, 0);
}

// --- Waiting for a click --------------------------------------------------------------------------

std::vector<std::string> gCursorSteps;
heroWindow* gPopup = nullptr;
bool gPopupShownMeanwhile = false;

TEST_F(WindowManagerTest, WaitForClickEndsOnPressesAndReleasesButNotOtherInput) {
  gWindowHooks.hideMouseCursor = [] { gCursorSteps.push_back("hide"); };
  gWindowHooks.showMouseCursor = [] { gCursorSteps.push_back("show"); };
  const EventMessage others[] = {
      {INPUT_KEY_DOWN, 'a', 0, 0, 0, 0, 0, nullptr},
      ScriptedInput::Mouse(INPUT_MOUSE_MOVE, 1, 1),
      ScriptedInput::Mouse(INPUT_RIGHT_DOWN, 1, 1),
      {INPUT_WHEEL, 1, 0, 0, 1, 0, 0, nullptr},
  };
  // The popup is gone when WaitForClick returns, so its showing can only be seen from the idle
  // hook during the wait. One sighting is enough, hence the |=.
  gShellHooks.idleTick = [] { gPopupShownMeanwhile |= gPopup && gPopup->shown; };
  // The press of the right button is among the inputs that do not end the wait, but its release is
  // among those that do. Five messages taken means the four others were read and passed over
  // first.
  for (int32_t ending : {INPUT_LEFT_DOWN, INPUT_LEFT_UP, INPUT_RIGHT_UP}) {
    gCursorSteps.clear();
    ScriptedInput script;
    for (const EventMessage& m : others) script.Add(m);
    script.Add(ScriptedInput::Mouse(ending, 2, 2));
    TestWindow* popup = NewWindow("popup");
    gPopup = popup;
    gPopupShownMeanwhile = false;
    manager->WaitForClick(popup);
    EXPECT_TRUE(gPopupShownMeanwhile) << ending;
    ASSERT_EQ(script.Taken().size(), 5u) << ending;
    EXPECT_EQ(script.Taken().back().type, ending);
    EXPECT_EQ(popup->shown, 0);
    EXPECT_THAT(gCursorSteps, ElementsAre("hide", "show"));
  }
}

int gPolls = 0;

TEST_F(WindowManagerTest, WaitForClickEndsWhenANetworkMessageWaits) {
  gPolls = 0;
  // The third poll reports a message. There is one poll a pass and one key taken with it, so a, b
  // and c are used up and d is left. Without a popup the call just waits.
  gWindowHooks.pollNetworkMessage = [] { return ++gPolls == 3; };
  ScriptedInput script;
  script.Key('a').Key('b').Key('c').Key('d');
  manager->WaitForClick(nullptr);
  EXPECT_EQ(gPolls, 3);
  EXPECT_EQ(script.Remaining(), 1u);
}

}  // namespace
