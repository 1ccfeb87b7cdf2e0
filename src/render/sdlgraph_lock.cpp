// The renderer lock, the moves of the one GL context between the threads, and the window-to-game mapping.
#include <SDL.h>

#include <algorithm>
#include <mutex>

#include "render/sdlgraph.h"
#include "shell/vorlix.h"

std::atomic<bool> vorlix_rendererIsLocked{false};

namespace {

std::atomic<SDL_Window*> gWindow{nullptr};
std::atomic<void*> gMainContext{nullptr};

// Made once, by whichever thread locks first. SDL's mutex is recursive, so a second lock on the holding
// thread gets through to the flag's assertion instead of hanging.
SDL_mutex* RendererMutex() {
  static SDL_mutex* mutex = SDL_CreateMutex();
  VORLIX_ASSERT(mutex != nullptr);
  return mutex;
}

std::mutex gMappingLock;
vorlix_ScreenMapping gMapping{ORIGINAL_SCREEN_WIDTH, ORIGINAL_SCREEN_HEIGHT, ORIGINAL_SCREEN_WIDTH, 0};

}  // namespace

void vorlix_lockRenderer() {
  VORLIX_ASSERT(SDL_LockMutex(RendererMutex()) == 0);
  VORLIX_ASSERT(!vorlix_rendererIsLocked);
  vorlix_rendererIsLocked = true;
}

void vorlix_unlockRenderer() {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  // The context must not stay current here once the lock is free: the other thread could not take it.
  void* context = gMainContext.load();
  if (context && SDL_GL_GetCurrentContext() == context)
    VORLIX_ASSERT(SDL_GL_MakeCurrent(vorlix_getWindow(), NULL) == 0);
  vorlix_rendererIsLocked = false;
  VORLIX_ASSERT(SDL_UnlockMutex(RendererMutex()) == 0);
}

void vorlix_assertRendererLocked() {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
}

void vorlix_makeMainContextCurrent() {
  vorlix_assertRendererLocked();
  if (!vorlix_getWindow() || !vorlix_getMainContext()) return;
  if (SDL_GL_GetCurrentContext() == vorlix_getMainContext() &&
      SDL_GL_GetCurrentWindow() == vorlix_getWindow())
    return;
  VORLIX_ASSERT(SDL_GL_MakeCurrent(vorlix_getWindow(), vorlix_getMainContext()) == 0);
}

SDL_Window* vorlix_getWindow() {
  return gWindow.load();
}
void* vorlix_getMainContext() {
  return gMainContext.load();
}

void vorlix_setWindowAndContext(SDL_Window* window, void* context) {
  gWindow.store(window);
  gMainContext.store(context);
}

void vorlix_setScreenMapping(const vorlix_ScreenMapping& mapping) {
  VORLIX_ASSERT(mapping.windowWidth > 0 && mapping.windowHeight > 0);
  VORLIX_ASSERT(mapping.enlargedWidth >= ORIGINAL_SCREEN_WIDTH);
  VORLIX_ASSERT(mapping.letterboxTop >= 0 && 2 * mapping.letterboxTop < mapping.windowHeight);
  std::lock_guard<std::mutex> lock(gMappingLock);
  gMapping = mapping;
}

vorlix_ScreenMapping vorlix_getScreenMapping() {
  std::lock_guard<std::mutex> lock(gMappingLock);
  return gMapping;
}

void vorlix_windowToGame(int32_t windowX, int32_t windowY, int32_t* gameX, int32_t* gameY) {
  vorlix_windowToGameWith(vorlix_getScreenMapping(), windowX, windowY, gameX, gameY);
}

void vorlix_windowToGameWith(const vorlix_ScreenMapping& mapping, int32_t windowX, int32_t windowY,
                             int32_t* gameX, int32_t* gameY) {
  const int32_t enlargedWidth = mapping.enlargedWidth;
  const int32_t top = mapping.letterboxTop;
  const int32_t pictureHeight = mapping.windowHeight - 2 * top;
  windowX = std::clamp(windowX, 0, mapping.windowWidth);
  windowY = std::clamp(windowY, top, mapping.windowHeight - top) - top;
  // Single precision, truncated, as every conversion of the screen layer.
  const float ratioX =
      static_cast<float>(enlargedWidth) / static_cast<float>(static_cast<uint32_t>(mapping.windowWidth));
  const float ratioY =
      static_cast<float>(ORIGINAL_SCREEN_HEIGHT) / static_cast<float>(static_cast<uint32_t>(pictureHeight));
  *gameX = static_cast<int32_t>(ratioX * static_cast<float>(windowX));
  *gameY = static_cast<int32_t>(ratioY * static_cast<float>(windowY));
  VORLIX_ASSERT(*gameX >= 0 && *gameX <= enlargedWidth);
  VORLIX_ASSERT(*gameY >= 0 && *gameY <= ORIGINAL_SCREEN_HEIGHT);
}
