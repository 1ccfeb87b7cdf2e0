#include "render/vorlix_glcontext.h"

#include <algorithm>
#include <chrono>

#include "base/log.h"
#include "render/sdlgraph.h"

GLContextHandOver::GLContextHandOver(MakeCurrentFn makeCurrent, uint32_t askWaitMs, uint32_t turnWaitMs)
    : makeCurrent_(std::move(makeCurrent)), askWaitMs_(askWaitMs), turnWaitMs_(turnWaitMs) {}

void GLContextHandOver::setHome(SDL_threadID home) {
  std::lock_guard<std::mutex> lock(mutex_);
  home_ = home;
  holder_ = 0;
  arriving_ = 0;
  promised_.clear();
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
  // Home lets the context go at its next unlock, which needs the renderer lock: the caller does not hold it.
  ++waiting_;
  const bool free = changed_.wait_for(lock, std::chrono::milliseconds(askWaitMs_),
                                      [this] { return home_ == 0 || holder_ != home_; });
  --waiting_;
  if (!free) return false;
  // Promised until this thread's next unlock: home lets the context go at each of its unlocks until then,
  // and waits before its locks, so that this thread finds the context free when it takes it.
  promised_.push_back(SDL_ThreadID());
  othersTurn_ = true;
  return true;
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
  if (home_ == 0) return;
  const SDL_threadID self = SDL_ThreadID();
  const auto promise = std::find(promised_.begin(), promised_.end(), self);
  const bool wasPromised = promise != promised_.end();
  if (wasPromised) promised_.erase(promise);
  const bool held = holder_ == self;
  if (self == home_) {
    // Home keeps the context unless somebody waits for it or was promised it; then it is their turn.
    if (held && (waiting_ > 0 || !promised_.empty())) {
      LetGoLocked();
      othersTurn_ = true;
      changed_.notify_all();
    }
    return;
  }
  // Anyone else gives it back.
  if (held) LetGoLocked();
  if (held || wasPromised) {
    othersTurn_ = !promised_.empty();
    changed_.notify_all();
  }
}

void GLContextHandOver::beforeLock() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (home_ == 0) return;
  if (home_ != SDL_ThreadID()) {
    ++arriving_;
    return;
  }
  // A thread that is slower than this to come, or never comes, loses its promise.
  if (!changed_.wait_for(lock, std::chrono::milliseconds(turnWaitMs_),
                         [this] { return !othersTurn_ && arriving_ == 0; })) {
    othersTurn_ = false;
    promised_.clear();
  }
}

bool GLContextHandOver::afterLock() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (home_ == 0) return true;
    if (home_ != SDL_ThreadID()) {
      if (arriving_ > 0) --arriving_;
      changed_.notify_all();
      return true;
    }
  }
  return tryAcquire();
}

void GLContextHandOver::letGo() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (home_ == 0 || holder_ != SDL_ThreadID()) return;
  LetGoLocked();
  othersTurn_ = !promised_.empty();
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

int GLContextHandOver::arriving() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return arriving_;
}

int GLContextHandOver::askers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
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

void vorlix_beforeRendererLock() {
  vorlix_glContext().beforeLock();
}

void vorlix_afterRendererLock() {
  VORLIX_ASSERT(vorlix_glContext().afterLock());
}

void vorlix_letGLContextGo() {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  vorlix_glContext().letGo();
}

bool vorlix_isGraphicsThread() {
  return vorlix_glContext().isHome();
}
