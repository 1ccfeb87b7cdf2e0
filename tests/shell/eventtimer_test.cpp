// The event timer's table, pause and resume, the game thread's system step and its waits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "adventure/advmgr.h"
#include "combat/combatmgr.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/manager.h"
#include "shell/shellhooks.h"
#include "support/gl_driver_preload.h"
#include "support/sdl_events.h"
#include "support/shell_fixture.h"
#include "support/virtual_clock.h"
#include "town/townmgr.h"

namespace {

std::string Show(const EventMessage& m) {
  return std::to_string(m.type) + "/" + std::to_string(m.subtype) + "/" + std::to_string(m.flags);
}

class EventTimer : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_SetModState(KMOD_NONE);
    input = new inputManager();
    gpInputManager = input;
    input->Open(-1);
  }
  void TearDown() override {
    gpInputManager = nullptr;
    delete input;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    ShellTest::TearDown();
  }
  // One tick of the timer, run here in place of SDL's timer thread.
  void Tick(std::initializer_list<SDL_Event> events) {
    for (SDL_Event e : events) ASSERT_EQ(SDL_PushEvent(&e), 1);
    ASSERT_EQ(vorlix_eventTimerCallback(EVENT_TIMER_INTERVAL_MS, nullptr), EVENT_TIMER_INTERVAL_MS);
  }
  std::vector<std::string> TakeAll() {
    std::vector<std::string> taken;
    EventMessage msg;
    while (input->GetInputMessage(msg).type != INPUT_NONE) taken.push_back(Show(msg));
    return taken;
  }

  inputManager* input = nullptr;
};

std::string Key(int type, SDL_Keycode key, int flags = 0) {
  return std::to_string(type) + "/" + std::to_string(key) + "/" + std::to_string(flags);
}

TEST_F(EventTimer, EventTable) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<std::string> queued;
    bool paused;
    bool quit;
    bool redraw;
  };
  const Case cases[] = {
      {"Alt+Return is dropped", {KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)}, {}, false, false, false},
      {"Return with the right Alt too",
       {KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT)},
       {},
       false,
       false,
       false},
      {"Return alone", {KeyEvent(SDL_KEYDOWN, SDLK_RETURN)}, {Key(1, 13)}, false, false, false},
      // A queued key carries its own event's modifiers.
      {"Alt alone", {KeyEvent(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT)}, {Key(1, SDLK_LALT, 32)}, false, false, false},
      {"Ctrl+G is dropped", {KeyEvent(SDL_KEYDOWN, 'g', KMOD_RCTRL)}, {}, false, false, false},
      {"G alone", {KeyEvent(SDL_KEYDOWN, 'g')}, {Key(1, 'g')}, false, false, false},
      {"G with Alt", {KeyEvent(SDL_KEYDOWN, 'g', KMOD_LALT)}, {Key(1, 'g', 32)}, false, false, false},
      {"Ctrl+Z pauses; its release arrives",
       {KeyEvent(SDL_KEYDOWN, 'z', KMOD_LCTRL), KeyEvent(SDL_KEYUP, 'z', KMOD_LCTRL)},
       {Key(2, 'z', 4)},
       true,
       false,
       false},
      {"Z alone", {KeyEvent(SDL_KEYDOWN, 'z')}, {Key(1, 'z')}, false, false, false},
      {"Print Screen and F13 are dropped",
       {KeyEvent(SDL_KEYDOWN, SDLK_PRINTSCREEN), KeyEvent(SDL_KEYDOWN, SDLK_F13)},
       {},
       false,
       false,
       false},
      {"every key up arrives",
       {KeyEvent(SDL_KEYUP, SDLK_RETURN, KMOD_LALT), KeyEvent(SDL_KEYUP, SDLK_PRINTSCREEN)},
       {Key(2, 13, 32), Key(2, SDLK_PRINTSCREEN)},
       false,
       false,
       false},
      {"quit request", {PlainEvent(SDL_QUIT)}, {}, false, true, false},
      {"mouse leaves the window", {WindowEvent(SDL_WINDOWEVENT_LEAVE)}, {}, true, false, false},
      {"and comes back",
       {WindowEvent(SDL_WINDOWEVENT_LEAVE), WindowEvent(SDL_WINDOWEVENT_ENTER)},
       {},
       false,
       false,
       false},
      {"focus regained", {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, {}, false, false, true},
      {"other window events",
       {WindowEvent(SDL_WINDOWEVENT_MOVED), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
       {},
       false,
       false,
       false},
      {"mouse events",
       {MouseMotion(10, 20), MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2), MouseWheel(1)},
       {"4/10/0", "8/1/0", "2048/1/0"},
       false,
       false,
       false},
      {"anything else", {PlainEvent(SDL_USEREVENT), PlainEvent(SDL_JOYAXISMOTION)}, {}, false, false, false},
  };
  testing::internal::CaptureStdout();
  for (const Case& c : cases) {
    vorlix_resetEventStateForTests();
    for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1);
    // One tick drains every waiting event.
    vorlix_eventTimerCallback(EVENT_TIMER_INTERVAL_MS, nullptr);
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0) << c.what;
    EXPECT_EQ(TakeAll(), c.queued) << c.what;
    EXPECT_EQ(vorlix_isPaused(), c.paused) << c.what;
    EXPECT_EQ(vorlix_isGameActive(), !c.paused) << c.what;
    EXPECT_EQ(vorlix_isQuitRequested(), c.quit) << c.what;
    EXPECT_EQ(vorlix_isFullRedrawPending(), c.redraw) << c.what;
  }
  testing::internal::GetCapturedStdout();
}

TEST_F(EventTimer, PauseAddsUpEverySpanAndLogsTheTotal) {
  VirtualClock clock(1000);
  testing::internal::CaptureStdout();
  Tick({WindowEvent(SDL_WINDOWEVENT_ENTER)});  // not paused: nothing
  Tick({WindowEvent(SDL_WINDOWEVENT_LEAVE)});
  clock.Set(1500);
  Tick({WindowEvent(SDL_WINDOWEVENT_ENTER)});
  clock.Set(2000);
  Tick({KeyEvent(SDL_KEYDOWN, 'z', KMOD_RCTRL)});
  clock.Set(2100);
  Tick({WindowEvent(SDL_WINDOWEVENT_LEAVE)});  // already paused: the span runs from 2000
  clock.Set(2300);
  Tick({WindowEvent(SDL_WINDOWEVENT_ENTER)});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "entering pause\nleaving pause\npause : 500 ms\nentering pause\nleaving pause\npause : 800 ms\n");
  EXPECT_EQ(vorlix_getTotalPausedTime(), 800u);
  EXPECT_FALSE(vorlix_isPaused());
}

// The video thread reads this clock while the game thread pauses: it must never count a pause's ticks
// before the pause is added to the total, nor after.
TEST_F(EventTimer, TheClockWithoutPausesStandsStillWhilePaused) {
  VirtualClock clock(1000);
  testing::internal::CaptureStdout();
  const uint32_t before = vorlix_getUnpausedTicks();
  clock.Set(1200);
  EXPECT_EQ(vorlix_getUnpausedTicks() - before, 200u);
  vorlix_enterPause();
  clock.Set(6200);
  EXPECT_EQ(vorlix_getUnpausedTicks() - before, 200u) << "five seconds paused, not yet left";
  vorlix_leavePause();
  EXPECT_EQ(vorlix_getUnpausedTicks() - before, 200u) << "the pause left at once";
  clock.Set(6300);
  EXPECT_EQ(vorlix_getUnpausedTicks() - before, 300u);
  testing::internal::GetCapturedStdout();
}

TEST_F(EventTimer, AudioFollowsThePauseOnlyOnTheGameThread) {
  static std::vector<bool> audio;
  audio.clear();
  gShellHooks.setAudioPaused = [](bool paused) { audio.push_back(paused); };
  testing::internal::CaptureStdout();
  Tick({WindowEvent(SDL_WINDOWEVENT_LEAVE)});
  EXPECT_THAT(audio, testing::IsEmpty()) << "never from the timer callback";
  vorlix_processSystemEvents();
  vorlix_processSystemEvents();
  EXPECT_EQ(audio, std::vector<bool>{true});
  EXPECT_TRUE(vorlix_isAudioPaused());
  Tick({WindowEvent(SDL_WINDOWEVENT_ENTER)});
  vorlix_processSystemEvents();
  EXPECT_EQ(audio, (std::vector<bool>{true, false}));
  EXPECT_FALSE(vorlix_isAudioPaused());

  gSoundOff = true;  // the state follows, the sound manager is left alone
  Tick({WindowEvent(SDL_WINDOWEVENT_LEAVE)});
  vorlix_processSystemEvents();
  EXPECT_TRUE(vorlix_isAudioPaused());
  Tick({WindowEvent(SDL_WINDOWEVENT_ENTER)});
  vorlix_processSystemEvents();
  EXPECT_FALSE(vorlix_isAudioPaused());
  EXPECT_EQ(audio.size(), 2u);
  testing::internal::GetCapturedStdout();
}

TEST_F(EventTimer, InANetworkGameOnlyTheAudioPauses) {
  static std::vector<bool> audio;
  audio.clear();
  gShellHooks.setAudioPaused = [](bool paused) { audio.push_back(paused); };
  gShellHooks.networkGame = [] { return true; };
  testing::internal::CaptureStdout();
  Tick({WindowEvent(SDL_WINDOWEVENT_LEAVE)});
  EXPECT_FALSE(vorlix_isPaused());
  EXPECT_TRUE(vorlix_isGameActive());
  vorlix_processSystemEvents();
  Tick({WindowEvent(SDL_WINDOWEVENT_ENTER)});
  vorlix_processSystemEvents();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no pause lines";
  EXPECT_EQ(audio, (std::vector<bool>{true, false}));
  EXPECT_EQ(vorlix_getTotalPausedTime(), 0u);
}

TEST_F(EventTimer, FullRedrawWaitsUntilTheLoadingScreenIsGone) {
  static bool loading;
  static int redraws;
  redraws = 0;
  loading = true;
  gShellHooks.loadingScreenUp = [] { return loading; };
  gShellHooks.fullRedraw = [] { ++redraws; };
  Tick({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
  vorlix_processSystemEvents();
  EXPECT_EQ(redraws, 0);
  EXPECT_TRUE(vorlix_isFullRedrawPending());
  loading = false;
  vorlix_processSystemEvents();
  vorlix_processSystemEvents();
  EXPECT_EQ(redraws, 1);
  EXPECT_FALSE(vorlix_isFullRedrawPending());
}

TEST_F(EventTimer, TheDragStepRunsWhileAMiddleButtonDragIsUnderWay) {
  static int steps;
  steps = 0;
  gShellHooks.dragScroll = [] { ++steps; };
  gShellHooks.dragAllowed = [] { return true; };
  vorlix_processSystemEvents();
  EXPECT_EQ(steps, 0);
  Tick({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 0)});
  vorlix_processSystemEvents();
  vorlix_processSystemEvents();
  EXPECT_EQ(steps, 2) << "an anchor at x 0 is a drag";
  Tick({MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 5, 5)});
  vorlix_processSystemEvents();
  EXPECT_EQ(steps, 2);
}

TEST_F(EventTimer, WaitsRunTheSystemStepAndTheIdleTickOnEveryPass) {
  VirtualClock clock(1000);
  static int idle;
  static int steps;
  idle = steps = 0;
  gShellHooks.idleTick = [] { ++idle; };
  gShellHooks.dragScroll = [] { ++steps; };  // observes the system step
  gInputDrag.anchorX = 1;

  EXPECT_EQ(vorlix_delay(100), 0);
  EXPECT_EQ(clock.Now(), 1100u);
  EXPECT_EQ(clock.SleepCount(), 10u);
  EXPECT_EQ(idle, 10);
  EXPECT_EQ(steps, 10);

  EXPECT_EQ(vorlix_waitUntil(1195), 5) << "overrun past the deadline";
  EXPECT_EQ(idle, 20);

  EXPECT_EQ(vorlix_waitUntil(1150), 50) << "a deadline already reached returns at once";
  EXPECT_EQ(vorlix_delay(0), 0);
  EXPECT_EQ(idle, 20);
  EXPECT_EQ(clock.SleepCount(), 20u);

  clock.Set(0xFFFFFFF0u);  // the tick count wraps during the wait
  EXPECT_EQ(vorlix_delay(40), 0);
  EXPECT_EQ(clock.Now(), 0x18u);
  EXPECT_EQ(idle, 24);
}

class QuitRequest : public EventTimer {
 protected:
  void SetUp() override {
    EventTimer::SetUp();
    LoadGLDriverForChildren();
    WriteSampleDataHere();
    WriteConfig("USEX2=1\n");
  }
  // In the child: the port layer, the screen and the managers as at the main menu, then a close of the
  // window.
  static void CloseTheWindow() {
    testing::internal::CaptureStdout();
    StartPortLayer();
    CreateManagers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) exit(7);
    InitGraphicsOnce();
    StartManagers();
    SDL_Event quit = PlainEvent(SDL_QUIT);
    SDL_PushEvent(&quit);
    vorlix_eventTimerCallback(EVENT_TIMER_INTERVAL_MS, nullptr);
  }
};

TEST_F(QuitRequest, OnTheMainMenuTheProgramEndsWithoutAQuestion) {
  auto run = [] {
    gShellHooks.confirmQuit = [] {
      fprintf(stderr, "asked\n");
      return 30725;
    };
    CloseTheWindow();
    vorlix_processSystemEvents();
    fprintf(stderr, "still running\n");
    exit(3);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0),
              testing::AllOf(testing::Not(testing::HasSubstr("asked")),
                             testing::Not(testing::HasSubstr("still running"))));
}

TEST_F(QuitRequest, DuringAGameScreenTheQuestionDecides) {
  for (const char* screen : {"adventure", "combat", "town"}) {
    auto run = [screen] {
      static int asked;
      static int answer;
      gShellHooks.confirmQuit = [] {
        ++asked;
        return answer;
      };
      CloseTheWindow();
      baseManager* open = std::string(screen) == "adventure" ? static_cast<baseManager*>(gpAdvManager)
                          : std::string(screen) == "combat"  ? static_cast<baseManager*>(gpCombatManager)
                                                             : static_cast<baseManager*>(gpTownManager);
      gpManagerChain->Add(open);
      answer = 30726;  // No: play goes on
      vorlix_processSystemEvents();
      if (asked != 1 || vorlix_isQuitRequested()) exit(4);
      vorlix_processSystemEvents();
      if (asked != 1) exit(5);  // the request was taken once
      // The game went on after "No": a quit there would also have ended with 0, so say it here.
      if (FILE* mark = fopen("went on after No", "w")) fclose(mark);
      answer = 30725;
      SDL_Event quit = PlainEvent(SDL_QUIT);
      SDL_PushEvent(&quit);
      vorlix_eventTimerCallback(EVENT_TIMER_INTERVAL_MS, nullptr);
      vorlix_processSystemEvents();
      exit(6);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "") << screen;
    EXPECT_TRUE(std::filesystem::exists("went on after No")) << screen;
    std::filesystem::remove("went on after No");
  }
}

// The real timer thread: it starts, pumps SDL's events into the ring, and its removal waits for a
// callback that is still running.
class EventTimerThread : public EventTimer {
 protected:
  // The input manager's removal removes the timer before SDL's timers stop; a fresh one for TearDown.
  void StopTimer() {
    gpInputManager = nullptr;
    delete input;
    input = new inputManager();
    SDL_QuitSubSystem(SDL_INIT_TIMER);
  }
};

TEST_F(EventTimerThread, PumpsEventsIntoTheRingUntilTheInputManagerGoes) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  SDL_Event key = KeyEvent(SDL_KEYDOWN, 'k');
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  vorlix_startEventTimer();
  EXPECT_NE(vorlix_getEventTimer(), 0);
  EventMessage msg{};
  const uint32_t giveUp = SDL_GetTicks() + 20000;
  while (input->GetInputMessage(msg).type == INPUT_NONE && SDL_GetTicks() < giveUp) std::this_thread::yield();
  EXPECT_EQ(Show(msg), "1/107/0");
  gpInputManager = nullptr;
  delete input;  // removes the timer
  input = nullptr;
  EXPECT_EQ(vorlix_getEventTimer(), 0);
  input = new inputManager();  // for TearDown
  SDL_QuitSubSystem(SDL_INIT_TIMER);
}

TEST_F(EventTimerThread, RemovalWaitsForTheRunningCallback) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  static std::atomic<bool> inside;
  static std::atomic<bool> removing;
  static std::atomic<bool> removed;
  static std::atomic<int> removedSeenInside;
  inside = removing = removed = false;
  removedSeenInside = -1;
  // The network-game question is asked on the timer thread while a pause is entered: it stands for a
  // callback that is still busy when the removal starts. It watches the removal for a while: a removal
  // that does not wait for it returns within that time.
  gShellHooks.networkGame = [] {
    inside = true;
    while (!removing) std::this_thread::yield();
    const uint32_t watchUntil = SDL_GetTicks() + 300;
    while (!removed && SDL_GetTicks() < watchUntil) std::this_thread::yield();
    removedSeenInside = removed ? 1 : 0;
    return false;
  };
  SDL_Event leave = WindowEvent(SDL_WINDOWEVENT_LEAVE);
  ASSERT_EQ(SDL_PushEvent(&leave), 1);
  testing::internal::CaptureStdout();
  vorlix_startEventTimer();
  const uint32_t giveUp = SDL_GetTicks() + 20000;
  while (!inside && SDL_GetTicks() < giveUp) std::this_thread::yield();
  ASSERT_TRUE(inside);
  removing = true;
  gpInputManager = nullptr;
  delete input;
  removed = true;
  input = new inputManager();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(removedSeenInside, 0) << "the removal returned while the callback still ran";
  EXPECT_TRUE(vorlix_isPaused()) << "the callback finished its work";
  SDL_QuitSubSystem(SDL_INIT_TIMER);
}

// A loop's pass that took nothing rests on the input ring: the key the timer thread converts next ends the
// rest at once, at the tick it came (the clock here stands still: a rest that slept through the tick source,
// or that only ran out of time, would show), and no pass spins while nothing comes.
TEST_F(EventTimerThread, AMainLoopWithNothingToDoRestsUntilTheNextKeyEndsTheRest) {
  VirtualClock clock(1000);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  constexpr int kKeys = 4;
  static std::atomic<int> keysTaken;
  static std::atomic<int> emptyPasses;
  keysTaken = emptyPasses = 0;
  struct KeyCounter : baseManager {
    int ProcessMessage(EventMessage& msg) override {
      if (msg.type == INPUT_NONE) ++emptyPasses;
      if (msg.type != INPUT_KEY_DOWN) return MSG_NOT_HANDLED;
      EXPECT_EQ(msg.subtype, 'a' + keysTaken) << "keys out of order";
      if (++keysTaken < kKeys) return MSG_HANDLED;
      msg.type = INPUT_SYSTEM_COMMAND;
      msg.subtype = SYSCMD_LEAVE;
      return MSG_HANDLED_WITH_RESULT;
    }
  } counter;
  ManagerChain chain;
  ASSERT_EQ(chain.Add(&counter), 0);
  vorlix_startEventTimer();
  // Each key goes to SDL once the loop has taken the one before and come back to a pass with nothing.
  std::thread typist([] {
    const uint32_t giveUp = SDL_GetTicks() + 20000;
    for (int k = 0; k < kKeys; ++k) {
      while ((keysTaken < k || emptyPasses <= k) && SDL_GetTicks() < giveUp) std::this_thread::yield();
      SDL_Event key = KeyEvent(SDL_KEYDOWN, 'a' + k);
      SDL_PushEvent(&key);
    }
  });
  chain.Run();
  typist.join();
  chain.Remove(&counter);

  EXPECT_EQ(keysTaken, kKeys);
  // One pass with nothing before each key; a loop that spun would pass thousands of times in the timer's
  // 30 ms.
  EXPECT_EQ(emptyPasses, kKeys);
  // A rest whose time ran out just as its key went in counts as ended by time: at most one of them here.
  EXPECT_GE(input->RestsEndedByInput(), static_cast<uint32_t>(kKeys - 1)) << "keys ended the rests";
  EXPECT_EQ(clock.Now(), 1000u);
  EXPECT_EQ(clock.SleepCount(), 0u) << "a rest is no sleep on the tick source";
  StopTimer();
}

// Where nothing could end a rest sooner, or there is something to take, the wait returns at once: no event
// timer runs (a test or a tool steps the loops itself, and wants each pass at once), a message waits, or
// the ring is closed.
TEST_F(EventTimerThread, AWaitReturnsAtOnceWithoutTheTimerWithAMessageOrClosed) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  EXPECT_FALSE(input->WaitForInput());
  EXPECT_EQ(input->RestCount(), 0u) << "no event timer";

  vorlix_startEventTimer();
  ASSERT_TRUE(input->InjectMessage(EventMessage{INPUT_KEY_DOWN, 'q', 0, 0, 0, 0, 0, nullptr}));
  EXPECT_TRUE(input->WaitForInput());
  EXPECT_EQ(input->RestCount(), 0u) << "a message waits";

  input->Close();
  EXPECT_FALSE(input->WaitForInput());
  EXPECT_EQ(input->RestCount(), 0u) << "the ring is closed";
  StopTimer();
}

}  // namespace
