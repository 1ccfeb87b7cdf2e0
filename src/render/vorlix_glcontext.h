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
//   than a timer tick). It answers whether the context is free; an asker answered true takes the lock and
//   the context next, so that home gets its turn back.
// - Take (tryAcquire): any thread holding the renderer lock. Makes the context current on the calling
//   thread when no other thread has it; never waits. Answers whether it is current here now. Home always
//   gets it: another thread has the context only while it holds the renderer lock.
// - Let go (release): every thread at every unlock, lock still held. Other threads always let it go. Home
//   lets it go only when a thread asks; it is then that thread's turn until it gives the context back.
// - Wait for the turn (awaitTurn): home, before it takes the renderer lock. While it is an asker's turn,
//   home waits for the context to come back, at most the turn wait; after that it takes it back anyway.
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
  void awaitTurn();
  void letGo();

  // The thread the context is current on (0: none), the threads waiting in request, and whether it is an
  // asker's turn. Tests and the log.
  SDL_threadID holder() const;
  int askers() const;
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
  int askers_ = 0;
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
void vorlix_awaitGLContextTurn();
void vorlix_letGLContextGo();
// True on the thread that made the graphics.
bool vorlix_isGraphicsThread();
