// The input ring under two threads: producers on SDL's timer thread (the keyboard and mouse conversions,
// as the event timer runs them) and the consumer on the game thread, which also posts mouse moves of its
// own. Every converted message must arrive once, whole and in order. Also run under ThreadSanitizer
// (make tsan).
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>

#include "render/sdlgraph.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/shellhooks.h"
#include "support/sdl_events.h"

namespace {

constexpr int kPerStream = 20000;
// Each producer keeps at most this many of its messages in the ring, so the ring never overflows and
// nothing may be missing.
constexpr int kInFlight = 24;
constexpr int32_t kPostX = 777;
constexpr int32_t kPostY = 555;

std::atomic<int> gKeysProduced, gKeysConsumed, gMovesProduced, gMovesConsumed;
std::atomic<bool> gProducerFailed;

Uint32 ProduceKeys(Uint32 interval, void*) {
  while (gKeysProduced < kPerStream && gKeysProduced - gKeysConsumed < kInFlight) {
    if (QueueKeyboardEvent(KeyEvent(SDL_KEYDOWN, 1000 + gKeysProduced)) != 0) gProducerFailed = true;
    ++gKeysProduced;
  }
  return interval;
}

Uint32 ProduceMoves(Uint32 interval, void*) {
  while (gMovesProduced < kPerStream && gMovesProduced - gMovesConsumed < kInFlight) {
    const int n = gMovesProduced;
    // Refused only while the game thread builds its own mouse move: try again on the next tick.
    if (QueueMouseEvent(MouseMotion(n % 800, n / 800)) != 0) break;
    ++gMovesProduced;
  }
  return interval;
}

TEST(InputRingStress, TimerThreadProducersGameThreadConsumerSeeEveryMessageOnceInOrder) {
  ResetShellForTests();
  vorlix_setScreenGeometryForTests({800, 600, 800, 0});
  gShellHooks.mousePosition = [](int32_t* x, int32_t* y) {
    *x = kPostX;
    *y = kPostY;
  };
  gKeysProduced = gKeysConsumed = gMovesProduced = gMovesConsumed = 0;
  gProducerFailed = false;
  inputManager input;
  gpInputManager = &input;
  input.Open(-1);
  // The timer thread starts with SDL's timers, after the manager is in place: SDL hands a new timer to its
  // thread through its own atomics, which a race detector cannot see, so a manager set after the thread
  // started would be a write the thread's first read does not visibly follow.
  const bool sdlUp = SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0;
  if (!sdlUp) gpInputManager = nullptr;
  ASSERT_TRUE(sdlUp) << SDL_GetError();

  // Stops the producers before the ring goes, however the test ends.
  struct Producers {
    SDL_TimerID keys = SDL_AddTimer(1, ProduceKeys, nullptr);
    SDL_TimerID moves = SDL_AddTimer(1, ProduceMoves, nullptr);
    ~Producers() {
      SDL_RemoveTimer(keys);
      SDL_RemoveTimer(moves);
      gpInputManager = nullptr;
      ResetShellForTests();
      SDL_Quit();  // waits for the timer thread
    }
  } producers;
  ASSERT_NE(producers.keys, 0);
  ASSERT_NE(producers.moves, 0);

  int posts = 0;
  int nextKey = 0;
  int nextMove = 0;
  const Uint32 giveUp = SDL_GetTicks() + 120000;
  EventMessage msg;
  while ((nextKey < kPerStream || nextMove < kPerStream) && SDL_GetTicks() < giveUp) {
    input.GetInputMessage(msg);
    if (msg.type == INPUT_NONE) {
      // The ring was empty: every earlier post has been taken, so posts never pile up.
      input.PostMouseMoveMessage();
    } else if (msg.type == INPUT_KEY_DOWN) {
      ASSERT_EQ(msg.subtype, 1000 + nextKey) << "keys out of order or lost";
      ASSERT_EQ(msg.item, 0);
      gKeysConsumed = ++nextKey;
    } else if (msg.type == INPUT_MOUSE_MOVE && msg.y == kPostY) {
      ASSERT_EQ(msg.x, kPostX);
      ASSERT_EQ(msg.subtype, kPostX);
      ASSERT_EQ(msg.item, kPostY);
      ++posts;
    } else {
      ASSERT_EQ(msg.type, INPUT_MOUSE_MOVE);
      ASSERT_EQ(msg.x, nextMove % 800) << "moves out of order or lost";
      ASSERT_EQ(msg.y, nextMove / 800);
      ASSERT_EQ(msg.subtype, msg.x) << "a torn message";
      ASSERT_EQ(msg.item, msg.y) << "a torn message";
      gMovesConsumed = ++nextMove;
    }
  }
  EXPECT_EQ(nextKey, kPerStream);
  EXPECT_EQ(nextMove, kPerStream);
  EXPECT_FALSE(gProducerFailed);
  EXPECT_GT(posts, 0);
}

}  // namespace
