// The input ring: conversions of SDL's keyboard and mouse events, the ring's bounds, take, peek and flush.
#include "shell/inputmgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "render/sdlgraph.h"
#include "shell/kb.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "support/sdl_events.h"
#include "support/virtual_clock.h"

namespace {

// type/subtype/item/flags/x/y: enough to see every field that input fills.
std::string Show(const EventMessage& m) {
  // Leaves out value and window, which the tests that care about them check separately. A press of
  // 'a' without modifiers reads "1/97/0/0/0/0".
  return std::to_string(m.type) + "/" + std::to_string(m.subtype) + "/" + std::to_string(m.item) + "/" +
         std::to_string(m.flags) + "/" + std::to_string(m.x) + "/" + std::to_string(m.y);
}

// Gives each test a fresh, open manager that is also installed as gpInputManager, so the member
// functions and the free functions work on the same ring.
class InputManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    savedPrefs_ = gPrefs;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    ResetShellForTests();
    // An 800 by 600 window with a game width of 800 maps mouse positions one to one. Tests of the
    // conversion set another geometry.
    vorlix_setScreenGeometryForTests({800, 600, 800, 0});
    // The modifier state is global to SDL and ends up in the flags of mouse messages, so a
    // leftover modifier would change the expected strings.
    SDL_SetModState(KMOD_NONE);
    input = new inputManager();
    gpInputManager = input;
    ASSERT_EQ(input->Open(7), 0);
  }
  void TearDown() override {
    // The global is cleared before the manager is deleted, so the free functions cannot reach a
    // destroyed object.
    gpInputManager = nullptr;
    delete input;
    SDL_SetModState(KMOD_NONE);
    ResetShellForTests();
    vorlix_setScreenGeometryForTests({800, 600, 800, 0});
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    // The display switch flips the preference the tests after this one start from.
    gPrefs = savedPrefs_;
  }
  // Takes until the ring answers INPUT_NONE, so it also leaves the ring empty for the next step of
  // a test.
  std::vector<std::string> TakeAll() {
    std::vector<std::string> taken;
    EventMessage msg;
    while (input->GetInputMessage(msg).type != INPUT_NONE) taken.push_back(Show(msg));
    return taken;
  }
  // On an empty ring this gives "0/0/0/0/0/0" rather than failing.
  std::string TakeOne() {
    EventMessage msg;
    return Show(input->GetInputMessage(msg));
  }

  // Null until SetUp gets past its first assertion. TearDown runs even when SetUp fails, and
  // deleting null is harmless.
  inputManager* input = nullptr;

 private:
  Preferences savedPrefs_;
};

TEST_F(InputManagerTest, OpenGivesTheManagerItsIdentityAndAnEmptyRing) {
  // Leaves a message waiting, so that the empty ring at the end can only come from the second
  // Open.
  ASSERT_EQ(input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, 'a')), 0);
  EXPECT_EQ(input->Open(12), 0);
  EXPECT_EQ(input->type, MANAGER_TYPE_INPUT);
  EXPECT_EQ(input->priority, -1) << "whatever priority is asked";
  EXPECT_STREQ(input->name, "inputManager");
  EXPECT_EQ(input->open, MANAGER_OPEN);
  EXPECT_EQ(TakeOne(), "0/0/0/0/0/0") << "reopening empties the ring";
}

// Checks the message type, the key code and the flags together. Keypad Enter arrives as 13, just
// like Return.
TEST_F(InputManagerTest, KeyboardEventsWithTheirModifierFlags) {
  struct Case {
    Uint32 type;
    SDL_Keycode key;
    SDL_Keymod mod;
    const char* expected;
  };
  // The flags add up from 3 for either or both Shift keys, 4 for Ctrl, 32 for Alt and 64 for Caps
  // Lock. Caps, Alt, Ctrl and Shift together give 64 + 32 + 4 + 3 = 103. Num Lock, GUI and Mode
  // add nothing.
  const Case cases[] = {
      {SDL_KEYDOWN, 'a', KMOD_NONE, "1/97/0/0/0/0"},
      {SDL_KEYUP, 'a', KMOD_NONE, "2/97/0/0/0/0"},
      {SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, "1/13/0/0/0/0"},
      {SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_NONE, "1/13/0/0/0/0"},
      {SDL_KEYUP, SDLK_KP_ENTER, KMOD_NONE, "2/13/0/0/0/0"},
      {SDL_KEYDOWN, 'b', KMOD_LCTRL, "1/98/0/4/0/0"},
      {SDL_KEYDOWN, 'b', KMOD_RCTRL, "1/98/0/4/0/0"},
      {SDL_KEYDOWN, 'b', KMOD_LALT, "1/98/0/32/0/0"},
      {SDL_KEYDOWN, 'b', SDL_Keymod(KMOD_RALT | KMOD_LCTRL), "1/98/0/36/0/0"},
      {SDL_KEYDOWN, 'b', KMOD_LSHIFT, "1/98/0/3/0/0"},
      {SDL_KEYDOWN, 'b', KMOD_RSHIFT, "1/98/0/3/0/0"},
      {SDL_KEYDOWN, 'b', SDL_Keymod(KMOD_LSHIFT | KMOD_RSHIFT), "1/98/0/3/0/0"},
      {SDL_KEYDOWN, 'b', SDL_Keymod(KMOD_LSHIFT | KMOD_LCTRL), "1/98/0/7/0/0"},
      {SDL_KEYDOWN, 'b', KMOD_CAPS, "1/98/0/64/0/0"},
      {SDL_KEYDOWN, 'b', SDL_Keymod(KMOD_CAPS | KMOD_LALT | KMOD_LCTRL | KMOD_RSHIFT), "1/98/0/103/0/0"},
      {SDL_KEYDOWN, 'b', SDL_Keymod(KMOD_NUM | KMOD_GUI | KMOD_MODE), "1/98/0/0/0/0"},
  };
  // The flags are the event's own, whatever SDL's state is when the ring takes it: quick typing has
  // released (or pressed) a modifier since.
  for (const Case& c : cases) {
    // Every case runs once with no modifier held in SDL's state and once with several held, and
    // must give the same message both times.
    for (SDL_Keymod state : {KMOD_NONE, SDL_Keymod(KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT | KMOD_CAPS)}) {
      SDL_SetModState(state);
      EXPECT_EQ(input->QueueKeyboardEvent(KeyEvent(c.type, c.key, c.mod)), 0);
      EXPECT_EQ(TakeOne(), c.expected) << "key " << c.key << " mod " << c.mod << " state " << state;
    }
  }
  // Keypad keys other than Enter reach the ring as SDL's own codes.
  SDL_SetModState(KMOD_NONE);
  input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, SDLK_KP_5));
  EXPECT_EQ(TakeOne(), "1/" + std::to_string(SDLK_KP_5) + "/0/0/0/0");
}

// A refused event answers 1, writes one line to stderr and leaves the ring as it was.
TEST_F(InputManagerTest, EventsOfTheWrongKindAreNotQueued) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(input->QueueKeyboardEvent(MouseMotion(1, 1)), 1);
  EXPECT_EQ(input->QueueMouseEvent(KeyEvent(SDL_KEYDOWN, 'a')), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Not a keyboard event!\nNot a mouse event!\n");
  EXPECT_THAT(TakeAll(), testing::IsEmpty());
  // The busy flag is free again after the refused mouse event.
  EXPECT_EQ(input->QueueMouseEvent(MouseMotion(5, 6)), 0);
}

TEST_F(InputManagerTest, ClosedOrMissingManagerDropsEveryEvent) {
  ASSERT_EQ(input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, 'a')), 0);
  input->Close();
  EXPECT_EQ(input->open, MANAGER_CLOSED);
  EXPECT_EQ(input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, 'b')), 1);
  EXPECT_EQ(input->QueueMouseEvent(MouseMotion(1, 2)), 1);
  // Injected messages meet the same closed check as converted events, but report the refusal as
  // false rather than 1.
  EXPECT_FALSE(input->InjectMessage(EventMessage{INPUT_KEY_DOWN, 'c', 0, 0, 0, 0, 0, nullptr}));
  // This call returns nothing, so only the empty ring below shows that the move was dropped.
  input->PostMouseMoveMessage();
  EXPECT_EQ(TakeOne(), "0/0/0/0/0/0") << "closing empties the ring and the consumer sees only type 0";
  ASSERT_EQ(input->Open(0), 0);
  // Reopening would bring to light a message that had been stored while the manager was closed, or
  // one left from before Close.
  EXPECT_THAT(TakeAll(), testing::IsEmpty());

  // The free functions forward to the global manager and must answer 1, not crash, when there is
  // none.
  gpInputManager = nullptr;
  EXPECT_EQ(QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, 'a')), 1);
  EXPECT_EQ(QueueMouseEvent(MouseMotion(1, 2)), 1);
  gpInputManager = input;
  EXPECT_EQ(QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, 'a')), 0);
}

// One slot of the ring stays unused, so 64 slots hold 63 messages. A new message that finds the
// ring full pushes out the oldest and still answers 0, so the caller is not told of the loss.
TEST_F(InputManagerTest, FullRingKeepsTheNewest63) {
  for (int i = 1; i <= INPUT_RING_SIZE; ++i)
    ASSERT_EQ(input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, i)), 0);
  std::vector<std::string> expected;
  // Message 1 was pushed out by message 64, so the list starts at 2.
  for (int i = 2; i <= INPUT_RING_SIZE; ++i) expected.push_back("1/" + std::to_string(i) + "/0/0/0/0");
  EXPECT_EQ(TakeAll(), expected);

  // Far past one lap: still the newest 63, in order.
  for (int i = 1; i <= 200; ++i) input->QueueKeyboardEvent(KeyEvent(SDL_KEYUP, i));
  // Of 200 releases the newest 63 remain, and 200 - 63 + 1 = 138 is the oldest of them.
  std::vector<std::string> taken = TakeAll();
  ASSERT_EQ(taken.size(), 63u);
  EXPECT_EQ(taken.front(), "2/138/0/0/0/0");
  EXPECT_EQ(taken.back(), "2/200/0/0/0/0");
}

TEST_F(InputManagerTest, TakeFromAnEmptyRingClearsEveryField) {
  EventMessage msg;
  // The pattern makes a field that the call leaves unwritten show up as a value other than zero.
  memset(&msg, 0x5A, sizeof msg);
  input->GetInputMessage(msg);
  EXPECT_EQ(Show(msg), "0/0/0/0/0/0");
  EXPECT_EQ(msg.value, 0);
  EXPECT_EQ(msg.window, nullptr);
  // Filled again because the take has just cleared the message, which would hide a peek that
  // writes nothing.
  memset(&msg, 0x5A, sizeof msg);
  input->PeekInputMessage(msg);
  EXPECT_EQ(Show(msg), "0/0/0/0/0/0");
  EXPECT_EQ(msg.value, 0);
}

TEST_F(InputManagerTest, PeekCopiesTakeRemovesFlushEmpties) {
  input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, 'x'));
  input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, 'y'));
  input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, 'z'));
  EventMessage msg;
  EXPECT_EQ(Show(input->PeekInputMessage(msg)), "1/120/0/0/0/0");
  // The second peek gives the same key, so the first did not move the read position.
  EXPECT_EQ(Show(input->PeekInputMessage(msg)), "1/120/0/0/0/0");
  EXPECT_EQ(TakeOne(), "1/120/0/0/0/0");
  EXPECT_EQ(Show(input->PeekInputMessage(msg)), "1/121/0/0/0/0");
  // Discards 'y' and 'z', which are both still waiting here.
  input->FlushInputMessages();
  EXPECT_EQ(Show(input->PeekInputMessage(msg)), "0/0/0/0/0/0");
  EXPECT_THAT(TakeAll(), testing::IsEmpty());
  // The ring works on from the flushed state.
  input->QueueKeyboardEvent(KeyEvent(SDL_KEYUP, 'q'));
  EXPECT_EQ(TakeAll(), std::vector<std::string>{"2/113/0/0/0/0"});
}

TEST_F(InputManagerTest, EveryTakeAndPeekRunsTheIdleTick) {
  // The hook takes a lambda without captures, so the counter must be static. It is set to zero
  // separately because a static keeps its value if the test runs again in the same process.
  static int ticks;
  ticks = 0;
  gShellHooks.idleTick = [] { ++ticks; };
  EventMessage msg;
  input->GetInputMessage(msg);
  input->PeekInputMessage(msg);
  input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, 'a'));
  input->GetInputMessage(msg);
  // Two takes and one peek make 3. The first take and the peek found the ring empty and still
  // ticked, while queueing a key did not.
  EXPECT_EQ(ticks, 3);
}

// Window positions are scaled to a game screen 1066 wide and 600 high, then clamped to it with
// both ends included. The result is stored twice: x in subtype and x, y in item and y.
TEST_F(InputManagerTest, MousePositionsAreConvertedAndClamped) {
  vorlix_setScreenGeometryForTests({1920, 1080, 1066, 0});
  struct Case {
    SDL_Event event;
    const char* expected;
  };
  // Fractions are cut off: 192 * 1066 / 1920 = 106.6 gives 106, and 5 * 600 / 1080 = 2.8 gives 2.
  // An x of 3000 lies beyond the window and becomes 1066, and negative positions become 0. Left
  // press and release are types 8 and 16, right ones 32 and 64.
  const Case cases[] = {
      {MouseMotion(960, 540), "4/533/300/0/533/300"},
      {MouseMotion(1920, 1080), "4/1066/600/0/1066/600"},
      {MouseMotion(2500, 1300), "4/1066/600/0/1066/600"},
      {MouseMotion(-20, -1), "4/0/0/0/0/0"},
      {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 192, 108), "8/106/60/0/106/60"},
      {MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 192, 108), "16/106/60/0/106/60"},
      {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3000, 5), "32/1066/2/0/1066/2"},
      {MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 0), "64/0/0/0/0/0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(input->QueueMouseEvent(c.event), 0);
    EXPECT_EQ(TakeOne(), c.expected);
  }
  // Other buttons queue nothing.
  EXPECT_EQ(input->QueueMouseEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 10, 10)), 1);
  EXPECT_EQ(input->QueueMouseEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_X2, 10, 10)), 1);
  EXPECT_THAT(TakeAll(), testing::IsEmpty());
  // Mouse messages carry the modifier flags too.
  SDL_SetModState(SDL_Keymod(KMOD_LCTRL | KMOD_LSHIFT));
  // SDL's mouse events have no modifier field, so the flags come from SDL's current state, unlike
  // those of a key: 4 for Ctrl plus 3 for Shift is 7.
  input->QueueMouseEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 1080));
  EXPECT_EQ(TakeOne(), "8/0/600/7/0/600");
}

// The interval runs from the last notch that was accepted, not from the last one seen. Otherwise
// the notch at 5009 would be refused, as it comes 1 ms after the one at 5008.
TEST_F(InputManagerTest, WheelNotchesWithin8MillisecondsGiveOneMessage) {
  VirtualClock clock(5000);
  struct Step {
    uint32_t at;
    Sint32 amount;
    int answer;
  };
  // A gap of exactly 8 ms is still refused and 9 ms is accepted: 5008 and 5017 answer 1, while
  // 5009 and 5018 answer 0.
  const Step steps[] = {{5000, 1, 0}, {5004, 1, 1}, {5008, 1, 1}, {5009, -2, 0}, {5017, 1, 1}, {5018, 3, 0}};
  for (const Step& s : steps) {
    clock.Set(s.at);
    EXPECT_EQ(input->QueueMouseEvent(MouseWheel(s.amount)), s.answer) << "at " << s.at;
  }
  // Each message carries the amount of its own notch in subtype and x. The refused notches are
  // lost, not added to a neighbour.
  EXPECT_EQ(TakeAll(), (std::vector<std::string>{"2048/1/0/0/1/0", "2048/-2/0/0/-2/0", "2048/3/0/0/3/0"}));
}

TEST_F(InputManagerTest, MiddleButtonDragsOnlyWhereDraggingIsAllowed) {
  // Static so that the hook below, a lambda without captures, can read it while the test changes
  // it.
  static bool allowed;
  gShellHooks.dragAllowed = [] { return allowed; };
  advManager adventure;
  adventure.viewOrigin = 0x00ABCDEF;
  gpAdvManager = &adventure;
  // The window is twice the size of the game screen, so a press at 200, 100 gives the anchor 100,
  // 50.
  vorlix_setScreenGeometryForTests({1600, 1200, 800, 0});

  allowed = false;  // the main menu: no drag, nothing queued
  EXPECT_EQ(input->QueueMouseEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 200, 100)), 1);
  // An anchor of -1 means that no drag is under way.
  EXPECT_EQ(gInputDrag.anchorX, -1);
  EXPECT_EQ(gInputDrag.anchorY, -1);

  allowed = true;
  // The answer is 1 even when a drag starts, because it only tells whether a message was queued.
  // The drag itself shows in gInputDrag.
  EXPECT_EQ(input->QueueMouseEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 200, 100)), 1);
  EXPECT_EQ(gInputDrag.anchorX, 100);
  EXPECT_EQ(gInputDrag.anchorY, 50);
  EXPECT_EQ(gInputDrag.startOrigin, 0x00ABCDEFu);
  adventure.viewOrigin = 7;  // the drag keeps the origin of its start

  allowed = false;  // a release while dragging is not allowed leaves the drag under way
  EXPECT_EQ(input->QueueMouseEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 400, 400)), 1);
  EXPECT_EQ(gInputDrag.anchorX, 100);
  EXPECT_EQ(gInputDrag.startOrigin, 0x00ABCDEFu);

  allowed = true;
  // Only a release that is allowed ends the drag and sets both anchors back to -1.
  EXPECT_EQ(input->QueueMouseEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 400, 400)), 1);
  EXPECT_EQ(gInputDrag.anchorX, -1);
  EXPECT_EQ(gInputDrag.anchorY, -1);
  EXPECT_THAT(TakeAll(), testing::IsEmpty()) << "the middle button itself is never queued";
  // The manager is a local of this test, so the global must let go of it before it is destroyed.
  gpAdvManager = nullptr;
}

TEST_F(InputManagerTest, PostedMouseMoveCarriesTheCurrentPositionAndFlags) {
  // The position comes from the hook, not from an SDL event, so the test fixes it at 321, 123. The
  // flags value of 3 is the right Shift set in SDL's state.
  gShellHooks.mousePosition = [](int32_t* x, int32_t* y) {
    *x = 321;
    *y = 123;
  };
  SDL_SetModState(KMOD_RSHIFT);
  input->PostMouseMoveMessage();
  EXPECT_EQ(TakeAll(), std::vector<std::string>{"4/321/123/3/321/123"});
}

TEST_F(InputManagerTest, AMouseEventThatMeetsTheBusyFlagIsDropped) {
  // The timer thread's conversion arriving while the game thread builds its mouse move.
  static int answer;
  // The value -1 tells a hook that never ran from the real answers 0 and 1.
  answer = -1;
  gShellHooks.mousePosition = [](int32_t* x, int32_t* y) {
    // PostMouseMoveMessage asks for the position while it holds the busy flag, so a call from
    // inside the hook meets the flag as the timer thread would, without needing a second thread.
    answer = gpInputManager->QueueMouseEvent(MouseMotion(9, 9));
    *x = 40;
    *y = 30;
  };
  input->PostMouseMoveMessage();
  EXPECT_EQ(answer, 1);
  // Only the posted move is in the ring. The refused event is dropped, not kept for later.
  EXPECT_EQ(TakeAll(), std::vector<std::string>{"4/40/30/0/40/30"});
  // Free again afterwards.
  EXPECT_EQ(input->QueueMouseEvent(MouseMotion(9, 9)), 0);
}

// The switch happens when the game takes the key, not when the event is queued: three F2 events
// are waiting and the preference is still 1 until the first take.
TEST_F(InputManagerTest, F2FlipsTheDisplayOncePerPressAndStillArrives) {
  static bool available;
  static std::vector<bool> switches;
  switches.clear();
  gShellHooks.displaySwitchAvailable = [] { return available; };
  // Receives the value after the flip, so the first press from 1 records false and the second
  // records true.
  gShellHooks.switchDisplay = [](bool hd) { switches.push_back(hd); };
  gPrefs.hdDisplay = 1;
  available = true;

  input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, SDLK_F2));
  input->QueueKeyboardEvent(KeyEvent(SDL_KEYUP, SDLK_F2));
  input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, SDLK_F2));
  EventMessage msg;
  EXPECT_EQ(Show(input->PeekInputMessage(msg)), "1/" + std::to_string(SDLK_F2) + "/0/0/0/0");
  EXPECT_EQ(gPrefs.hdDisplay, 1) << "a peek does not switch";
  EXPECT_EQ(TakeOne(), "1/" + std::to_string(SDLK_F2) + "/0/0/0/0");
  EXPECT_EQ(gPrefs.hdDisplay, 0);
  EXPECT_EQ(TakeOne(), "2/" + std::to_string(SDLK_F2) + "/0/0/0/0");
  EXPECT_EQ(gPrefs.hdDisplay, 0) << "the release does not switch";
  TakeOne();
  EXPECT_EQ(gPrefs.hdDisplay, 1);
  EXPECT_EQ(switches, (std::vector<bool>{false, true}));

  // The key still reaches the consumer, but neither the preference nor the display changes.
  available = false;  // during a video or another switch
  input->QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, SDLK_F2));
  EXPECT_EQ(TakeOne(), "1/" + std::to_string(SDLK_F2) + "/0/0/0/0");
  EXPECT_EQ(gPrefs.hdDisplay, 1);
  EXPECT_EQ(switches.size(), 2u);
}

TEST_F(InputManagerTest, KeypadKeysTranslateToCharacters) {
  struct Case {
    int32_t code;
    int32_t expected;
  };
  // Codes 0 to 255 stay as they are. Above that, the listed digits, operators and period become
  // their characters and the others tried become 0, with 256 as the first code past the limit.
  // Keypad Enter gives 0 here because queueing has already turned it into 13.
  const Case cases[] = {
      {SDLK_KP_DIVIDE, '/'},
      {SDLK_KP_MULTIPLY, '*'},
      {SDLK_KP_MINUS, '-'},
      {SDLK_KP_PLUS, '+'},
      {SDLK_KP_1, '1'},
      {SDLK_KP_5, '5'},
      {SDLK_KP_9, '9'},
      {SDLK_KP_0, '0'},
      {SDLK_KP_PERIOD, '.'},
      {'a', 'a'},
      {255, 255},
      {0, 0},
      {256, 0},
      {SDLK_F1, 0},
      {SDLK_KP_ENTER, 0},
      {SDLK_KP_EQUALS, 0},
  };
  for (const Case& c : cases) {
    // The message is changed in place. The flags start at 5 to show that only the key code is
    // translated.
    EventMessage msg{INPUT_KEY_DOWN, c.code, 0, 5, 0, 0, 0, nullptr};
    inputManager::TranslateKeypadKey(msg);
    EXPECT_EQ(msg.subtype, c.expected) << c.code;
    EXPECT_EQ(msg.flags, 5);
  }
}

TEST_F(InputManagerTest, ScriptedInputGoesInAsGivenAndTakesAreObserved) {
  static std::vector<std::string> observed;
  observed.clear();
  // The context pointer is handed back to the observer as given, and a different one would mark
  // the recorded string.
  input->SetTakeObserver(
      [](const EventMessage& m, void* context) {
        observed.push_back(Show(m) + (context == &observed ? "" : " wrong context"));
      },
      &observed);
  static const char kText[] = "scripted";
  SDL_SetModState(KMOD_LCTRL);  // scripted messages keep their own flags
  // Held Ctrl would turn the flags from 512 into 516 if they were worked out again on the way in.
  ASSERT_TRUE(input->InjectMessage(
      EventMessage{INPUT_COMMAND, 10, 30722, 0x200, 3, 4, reinterpret_cast<intptr_t>(kText), nullptr}));
  ASSERT_TRUE(input->InjectMessage(EventMessage{INPUT_KEY_DOWN, 'k', 0, 0, 0, 0, 0, nullptr}));
  EventMessage msg;
  input->GetInputMessage(msg);
  EXPECT_EQ(Show(msg), "512/10/30722/512/3/4");
  // Compares addresses, not text: the pointer must come through the ring's integer field intact.
  EXPECT_EQ(reinterpret_cast<const char*>(msg.value), kText);
  input->GetInputMessage(msg);
  input->GetInputMessage(msg);  // nothing waits: not observed
  EXPECT_EQ(observed, (std::vector<std::string>{"512/10/30722/512/3/4", "1/107/0/0/0/0"}));
}

}  // namespace
