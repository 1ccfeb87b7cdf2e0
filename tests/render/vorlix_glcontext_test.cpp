// The GL context hand-over between the game thread (home) and a presenting thread, each ordering forced
// step by step. The context is a stand-in that, like Mesa's, may be current on one thread at a time: a
// second thread making it current, or a thread letting go of what it does not hold, fails the test. A
// plain mutex plays the renderer lock, taken and released as vorlix_lockRenderer and
// vorlix_unlockRenderer do it.
#include "render/vorlix_glcontext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

class HandOver : public testing::Test {
 protected:
  // A context that can be current on one thread at a time.
  struct Context {
    std::mutex mutex;
    SDL_threadID current = 0;
    int makes = 0;
    void MakeCurrent(bool on) {
      std::lock_guard<std::mutex> lock(mutex);
      const SDL_threadID self = SDL_ThreadID();
      if (on) {
        EXPECT_EQ(current, 0u) << "made current on a second thread";
        current = self;
        ++makes;
      } else {
        EXPECT_EQ(current, self) << "let go by a thread that does not hold it";
        current = 0;
      }
    }
    SDL_threadID Current() {
      std::lock_guard<std::mutex> lock(mutex);
      return current;
    }
  };

  void Start(uint32_t askWaitMs, uint32_t turnWaitMs) {
    if (handOver) handOver->letGo();
    handOver = std::make_unique<GLContextHandOver>([this](bool on) { context.MakeCurrent(on); }, askWaitMs,
                                                   turnWaitMs);
    handOver->setHome(SDL_ThreadID());
  }
  // The renderer lock as vorlix_lockRenderer takes it.
  void Lock() {
    handOver->beforeLock();
    rendererLock.lock();
    ASSERT_TRUE(handOver->afterLock());
  }
  void Unlock() {
    handOver->release();
    rendererLock.unlock();
  }
  // Waits until a thread waits in request.
  void UntilAsked() {
    while (handOver->askers() == 0) std::this_thread::yield();
  }

  Context context;
  std::mutex rendererLock;
  std::unique_ptr<GLContextHandOver> handOver;
  const SDL_threadID home = SDL_ThreadID();
};

// The presenter asks while the game thread is inside a locked section (drawing): it gets the context at
// the game thread's unlock, and the game thread's next lock waits until the presenter gave it back.
TEST_F(HandOver, AnAskWhileTheGameThreadDrawsIsServedAtItsUnlock) {
  Start(60000, 60000);
  Lock();
  EXPECT_EQ(context.Current(), home);
  std::atomic<bool> presented{false}, gameBack{false};
  SDL_threadID presenterId = 0;
  std::thread presenter([&] {
    presenterId = SDL_ThreadID();
    EXPECT_TRUE(handOver->request());
    Lock();
    EXPECT_TRUE(handOver->tryAcquire());
    EXPECT_EQ(context.Current(), SDL_ThreadID());
    EXPECT_FALSE(gameBack) << "the game thread came back during the presenter's turn";
    presented = true;
    Unlock();
  });
  UntilAsked();
  Unlock();  // the draw is over: the context goes to the asker, and it is its turn
  Lock();    // waits for the presenter to take and give back the context
  gameBack = true;
  EXPECT_TRUE(presented);
  EXPECT_EQ(context.Current(), home);
  Unlock();
  presenter.join();
  EXPECT_EQ(context.Current(), home) << "with nobody asking, home keeps it between its sections";
  EXPECT_FALSE(handOver->othersTurn());
  EXPECT_EQ(context.makes, 3) << "home, the presenter, home again";
}

// The game thread holds the context between its draws and draws no more: an asker gives up within its
// bounded wait and gets nothing; the next section of the game thread keeps the context, since nobody asks
// any more. An ask that meets a section of the game thread within the wait is served.
TEST_F(HandOver, AnAskBetweenDrawsWaitsForTheNextUnlockAndNoLonger) {
  Start(5, 60000);
  Lock();
  Unlock();
  ASSERT_EQ(context.Current(), home);
  std::thread idle([&] {
    EXPECT_FALSE(handOver->request()) << "home never unlocked";
    Lock();
    EXPECT_FALSE(handOver->tryAcquire()) << "home holds it: the present is skipped";
    Unlock();
  });
  idle.join();
  EXPECT_EQ(context.Current(), home);
  Lock();
  Unlock();
  EXPECT_EQ(context.Current(), home);
  EXPECT_FALSE(handOver->othersTurn());

  Start(60000, 60000);
  Lock();
  Unlock();
  std::thread served([&] {
    EXPECT_TRUE(handOver->request());
    Lock();
    EXPECT_TRUE(handOver->tryAcquire());
    Unlock();
  });
  UntilAsked();
  Lock();  // a section of the game thread between its draws: its unlock hands the context over
  Unlock();
  served.join();
  EXPECT_EQ(context.Current(), 0u) << "given back, and home has not locked since";
  Lock();
  EXPECT_EQ(context.Current(), home);
  Unlock();
}

// The game thread locks while the presenter holds the lock and the context: it waits for the lock and
// takes the context once the presenter gave it back.
TEST_F(HandOver, TheGameThreadLockingWhileThePresenterHoldsItWaitsForTheUnlock) {
  Start(60000, 60000);
  handOver->letGo();
  std::atomic<bool> presenterHolds{false}, release{false};
  std::thread presenter([&] {
    Lock();
    EXPECT_TRUE(handOver->tryAcquire());
    presenterHolds = true;
    while (!release) std::this_thread::yield();
    EXPECT_EQ(context.Current(), SDL_ThreadID());
    Unlock();
  });
  while (!presenterHolds) std::this_thread::yield();
  std::atomic<bool> gameLocked{false};
  std::thread game([&] {
    // As the game thread would: this test's home is the main thread, so this one only takes the lock.
    rendererLock.lock();
    gameLocked = true;
    rendererLock.unlock();
  });
  EXPECT_FALSE(gameLocked);
  release = true;
  presenter.join();
  game.join();
  EXPECT_EQ(context.Current(), 0u) << "the presenter gave it back at its unlock";
  Lock();
  EXPECT_EQ(context.Current(), home);
  Unlock();
}

// Stepping aside (the switch): the context goes at once and no turn is kept, so an asker that may not
// wait at all is answered yes, and the game thread's next lock does not wait for anybody.
TEST_F(HandOver, SteppingAsideLetsAnAskerInWithoutWaiting) {
  Start(0, 60000);
  Lock();
  handOver->letGo();
  Unlock();
  EXPECT_EQ(context.Current(), 0u);
  EXPECT_FALSE(handOver->othersTurn());
  for (int frame = 0; frame < 3; ++frame) {
    std::thread presenter([&] {
      EXPECT_TRUE(handOver->request());
      Lock();
      EXPECT_TRUE(handOver->tryAcquire());
      Unlock();
    });
    presenter.join();
  }
  Lock();
  EXPECT_EQ(context.Current(), home);
  Unlock();
}

// A turn that nobody takes (the asker was answered yes and never came) keeps the game thread waiting no
// longer than the turn wait.
TEST_F(HandOver, AnUntakenTurnEndsAfterTheTurnWait) {
  Start(60000, 5);
  Lock();
  std::thread asker([&] { EXPECT_TRUE(handOver->request()); });
  UntilAsked();
  Unlock();
  asker.join();
  EXPECT_TRUE(handOver->othersTurn());
  Lock();
  EXPECT_FALSE(handOver->othersTurn());
  EXPECT_EQ(context.Current(), home);
  Unlock();
  EXPECT_EQ(context.Current(), home) << "the lapsed promise does not take the context away again";
}

// Another thread comes to the lock while the game thread takes it again and again: the game thread lets
// it in before its own next lock, however fast it draws.
TEST_F(HandOver, AThreadComingToTheLockIsLetInBeforeTheGameThreadsNextSection) {
  Start(60000, 60000);
  Lock();
  std::atomic<bool> otherIn{false};
  std::thread other([&] {
    Lock();  // no GL work: the event pump takes the lock so
    otherIn = true;
    Unlock();
  });
  while (handOver->arriving() == 0) std::this_thread::yield();
  Unlock();
  Lock();
  EXPECT_TRUE(otherIn) << "the game thread took the lock again first";
  EXPECT_EQ(context.Current(), home);
  Unlock();
  other.join();
}

// Without a context (no window yet) every step answers yes and nothing is made current.
TEST_F(HandOver, WithoutAContextEveryStepIsANoOp) {
  Start(60000, 60000);
  handOver->setHome(0);
  EXPECT_TRUE(handOver->request());
  EXPECT_TRUE(handOver->tryAcquire());
  handOver->release();
  handOver->beforeLock();
  EXPECT_TRUE(handOver->afterLock());
  handOver->letGo();
  EXPECT_EQ(context.makes, 0);
  EXPECT_FALSE(handOver->isHome());
}

// Both threads at full speed, the presenter asking at any point of the game thread's sections, unlocks
// included: the context is never current on two threads (the stand-in fails the test), and an asker
// answered yes always gets it.
TEST_F(HandOver, EveryInterleavingKeepsTheContextOnOneThread) {
  Start(GL_CONTEXT_ASK_WAIT_MS, 60000);
  std::atomic<bool> done{false};
  std::atomic<int> served{0};
  std::thread presenter([&] {
    while (!done) {
      const bool free = handOver->request();
      Lock();
      const bool got = handOver->tryAcquire();
      if (free) {
        EXPECT_TRUE(got) << "answered yes, then not given the context";
      }
      if (got) ++served;
      Unlock();
    }
  });
  for (int i = 0; i < 2000 || served < 200; ++i) {
    Lock();
    EXPECT_EQ(context.Current(), home);
    Unlock();
  }
  done = true;
  presenter.join();
}

}  // namespace
