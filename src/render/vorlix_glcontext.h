// The hand-over of the program's one GL context between the game thread and the other threads that draw
// (the timer thread's present step; tests).
//
// Mesa lets a context be current on one thread at a time, and making it current elsewhere, or letting it
// go, flushes the GL work queued so far. The game thread (the home thread: the one that made the
// graphics) draws far more often than anyone else, so it keeps the context current between its locked
// sections, and other threads borrow it. The renderer lock (render/sdlgraph.h) serialises the borrowing;
// the steps below say who waits for whom, and every wait is bounded, so neither thread can hang on the
// other.
//
// The contract, step by step:
// - Ask (request): a thread other than home, NOT holding the renderer lock, that is about to take it for
//   GL work. While home has the context, the asker waits for home to let it go, at most the ask wait (less
//   than a timer tick). An asker answered true is promised the context: it is its turn, and the context
//   is free when it takes the lock next (whatever home did in between), unless it comes later than the
//   turn wait. An asker answered false gets the context only if it happens to be free.
// - Take (tryAcquire): any thread holding the renderer lock. Makes the context current on the calling
//   thread when no other thread has it; never waits. Answers whether it is current here now. Home always
//   gets it: another thread has the context only while it holds the renderer lock.
// - Let go (release): every thread at every unlock, lock still held; it ends the thread's promise. Other
//   threads always let it go. Home lets it go only when a thread waits for it or was promised it; it is
//   then their turn until they have given it back.
// - Take the lock (beforeLock, then the renderer mutex, then afterLock): every thread. Before the mutex,
//   home waits while it is an asker's turn or another thread is on its way into the lock (the mutex is not
//   fair: a game thread that draws without a pause would keep the timer thread out), at most the turn
//   wait; after that it goes ahead and the promises lapse. After the mutex, home takes the context.
// - Step aside (letGo): home, lock held, before it waits for another thread's GL work (the HD/SD switch
//   waits for presented frames): lets the context go at once, keeping no turn, so nobody waits for it.
//
// Lock order: the renderer lock, then the hand-over's own mutex, which is a leaf. Asking and waiting for
// the turn take only the hand-over's mutex, never the renderer lock.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class GLContextHandOver {
 public:
  // Makes the context current on the calling thread (true) or lets it go (false).
  using MakeCurrentFn = std::function<void(bool current)>;

  GLContextHandOver(MakeCurrentFn makeCurrent, uint32_t askWaitMs, uint32_t turnWaitMs);
  GLContextHandOver(const GLContextHandOver&) = delete;
  GLContextHandOver& operator=(const GLContextHandOver&) = delete;

  // The thread that keeps the context between its sections (0: there is no context, every step is a
  // no-op that answers true). The context must be current nowhere when this is called.
  void setHome(SDL_threadID home);
  bool isHome() const;

  bool request();
  bool tryAcquire();
  void release();
  void beforeLock();
  // Answers false only when home could not take the context.
  bool afterLock();
  void letGo();

  // The thread the context is current on (0: none), the threads waiting in request, the threads on their
  // way into the lock, and whether it is an asker's turn. Tests.
  SDL_threadID holder() const;
  int askers() const;
  int arriving() const;
  bool othersTurn() const;

 private:
  void LetGoLocked();

  MakeCurrentFn makeCurrent_;
  const uint32_t askWaitMs_;
  const uint32_t turnWaitMs_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  SDL_threadID home_ = 0;
  SDL_threadID holder_ = 0;
  int waiting_ = 0;                     // threads waiting in request
  int arriving_ = 0;                    // threads other than home between beforeLock and afterLock
  std::vector<SDL_threadID> promised_;  // answered true, not yet unlocked since
  bool othersTurn_ = false;
};

// The screen layer's hand-over (made current with SDL_GL_MakeCurrent on its window): an asker waits at
// most 20 ms, home leaves an asker its turn for at most 100 ms.
constexpr uint32_t GL_CONTEXT_ASK_WAIT_MS = 20;
constexpr uint32_t GL_CONTEXT_TURN_WAIT_MS = 100;
GLContextHandOver& vorlix_glContext();

// The same steps on the screen layer's hand-over.
bool vorlix_requestGLContext();
bool vorlix_tryAcquireGLContext();
void vorlix_releaseGLContext();
// The renderer lock's two steps around its mutex; afterLock halts when home cannot take the context.
void vorlix_beforeRendererLock();
void vorlix_afterRendererLock();
void vorlix_letGLContextGo();
// True on the thread that made the graphics.
bool vorlix_isGraphicsThread();
