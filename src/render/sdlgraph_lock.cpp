// The renderer lock and window-to-game coordinates: what the event timer and the input manager need of
// the screen layer.
#include <SDL.h>

#include <mutex>

#include "render/sdlgraph.h"
#include "shell/vorlix.h"

std::atomic<bool> vorlix_rendererIsLocked{false};

namespace {

// Created on first use by either operation; SDL mutexes are recursive, so a second take on the same
// thread reaches the assertion instead of hanging.
SDL_mutex* RendererMutex() {
  static SDL_mutex* mutex = SDL_CreateMutex();
  return mutex;
}

}  // namespace

void vorlix_lockRenderer() {
  SDL_LockMutex(RendererMutex());
  VORLIX_ASSERT(!vorlix_rendererIsLocked);
  vorlix_rendererIsLocked = true;
  vorlix_acquireGLContext();
}

void vorlix_unlockRenderer() {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  vorlix_releaseGLContext();
  vorlix_rendererIsLocked = false;
  SDL_UnlockMutex(RendererMutex());
}

void vorlix_windowToGame(int windowX, int windowY, int* gameX, int* gameY) {
  vorlix_mapWindowToGame(vorlix_getScreenGeometry(), windowX, windowY, gameX, gameY);
}
