#include "render/vorlix_glcontext.h"

#include <chrono>

#include "render/sdlgraph.h"
#include "shell/vorlix.h"

GLContextHandOver::GLContextHandOver(MakeCurrentFn makeCurrent, uint32_t askWaitMs, uint32_t turnWaitMs)
    : makeCurrent_(std::move(makeCurrent)), askWaitMs_(askWaitMs), turnWaitMs_(turnWaitMs) {}

void GLContextHandOver::setHome(SDL_threadID home) {
  std::lock_guard<std::mutex> lock(mutex_);
  home_ = home;
  holder_ = 0;
  othersTurn_ = false;
  changed_.notify_all();
}

bool GLContextHandOver::isHome() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return home_ != 0 && home_ == SDL_ThreadID();
}

bool GLContextHandOver::request() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (home_ == 0) return true;
  ++askers_;
  // Home lets the context go at its next unlock, which needs the renderer lock: the caller does not hold it.
  const bool free =
      changed_.wait_for(lock, std::chrono::milliseconds(askWaitMs_), [this] { return holder_ != home_; });
  --askers_;
  return free;
}

bool GLContextHandOver::tryAcquire() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (home_ == 0) return true;
  const SDL_threadID self = SDL_ThreadID();
  if (holder_ == self) return true;
  if (holder_ != 0) return false;
  makeCurrent_(true);
  holder_ = self;
  return true;
}

void GLContextHandOver::release() {
  std::lock_guard<std::mutex> lock(mutex_);
  const SDL_threadID self = SDL_ThreadID();
  if (home_ == 0 || holder_ != self) return;
  const bool home = self == home_;
  if (home && askers_ == 0) return;
  LetGoLocked();
  // Home hands it over and leaves the asker its turn; anyone else gives it back.
  othersTurn_ = home;
  changed_.notify_all();
}

void GLContextHandOver::awaitTurn() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!othersTurn_ || home_ != SDL_ThreadID()) return;
  // An asker that never came, or gave up, does not keep home waiting longer than this.
  if (!changed_.wait_for(lock, std::chrono::milliseconds(turnWaitMs_), [this] { return !othersTurn_; }))
    othersTurn_ = false;
}

void GLContextHandOver::letGo() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (home_ == 0 || holder_ != SDL_ThreadID()) return;
  LetGoLocked();
  othersTurn_ = false;
  changed_.notify_all();
}

void GLContextHandOver::LetGoLocked() {
  makeCurrent_(false);
  holder_ = 0;
}

SDL_threadID GLContextHandOver::holder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return holder_;
}

int GLContextHandOver::askers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return askers_;
}

bool GLContextHandOver::othersTurn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return othersTurn_;
}

GLContextHandOver& vorlix_glContext() {
  static GLContextHandOver handOver(
      [](bool current) {
        if (current) {
          VORLIX_ASSERT(SDL_GL_MakeCurrent(vorlix_getWindow(), vorlix_getMainContext()) == 0);
        } else {
          SDL_GL_MakeCurrent(vorlix_getWindow(), nullptr);
        }
      },
      GL_CONTEXT_ASK_WAIT_MS, GL_CONTEXT_TURN_WAIT_MS);
  return handOver;
}

bool vorlix_requestGLContext() {
  return vorlix_glContext().request();
}

bool vorlix_tryAcquireGLContext() {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  return vorlix_glContext().tryAcquire();
}

void vorlix_releaseGLContext() {
  vorlix_glContext().release();
}

void vorlix_awaitGLContextTurn() {
  vorlix_glContext().awaitTurn();
}

void vorlix_letGLContextGo() {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  vorlix_glContext().letGo();
}

bool vorlix_isGraphicsThread() {
  return vorlix_glContext().isHome();
}
