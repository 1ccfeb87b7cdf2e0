// The renderer lock and window-to-game coordinates: what the event timer and the input manager need of
// the screen layer.
#include <SDL.h>

#include <mutex>

#include "base/log.h"
#include "render/sdlgraph.h"
#include "render/vorlix_glcontext.h"

std::atomic<bool> vorlix_rendererIsLocked{false};

namespace {
// Whether this thread holds the lock: only the holder may release it. Per thread rather than one
// shared holder, because the context hand-over lets the mutex go in a condition wait and takes it back
// while its thread still counts as the holder.
thread_local bool tHoldsRenderer = false;
}  // namespace

// Created on first use; SDL mutexes are recursive, so a second take on the same thread reaches the
// assertion instead of hanging.
SDL_mutex* vorlix_rendererMutex() {
  static SDL_mutex* mutex = SDL_CreateMutex();
  return mutex;
}

void vorlix_lockRenderer() {
  // The game thread lets other threads in first, and takes the GL context under the lock
  // (render/vorlix_glcontext.h).
  vorlix_beforeRendererLock();
  SDL_LockMutex(vorlix_rendererMutex());
  VORLIX_ASSERT(!vorlix_rendererIsLocked);
  tHoldsRenderer = true;
  vorlix_rendererIsLocked = true;
  vorlix_afterRendererLock();
}

void vorlix_unlockRenderer() {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  // Another thread's release would clear the holder's flag and leave its mutex taken.
  VORLIX_ASSERT_TEXT(tHoldsRenderer, "the renderer lock is released by the thread that holds it");
  tHoldsRenderer = false;
  vorlix_releaseGLContext();
  vorlix_rendererIsLocked = false;
  SDL_UnlockMutex(vorlix_rendererMutex());
}

void vorlix_assertRendererLocked() {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
}

void vorlix_windowToGame(int windowX, int windowY, int* gameX, int* gameY) {
  vorlix_mapWindowToGame(vorlix_getScreenGeometry(), windowX, windowY, gameX, gameY);
}
