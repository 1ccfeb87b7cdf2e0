// The screen layer: the window, the renderer and the geometry of the widened screen.
// The HD factor multiplies every HD coordinate: 2 when the configuration asks for the x2 art, else 3.
// Set by the start-up before the screen is made; read-only afterwards.
#pragma once

#include <atomic>
#include <cstdint>

struct SDL_Window;

extern int vorlix_hdFactor;

// --- The renderer lock and the one GL context (any thread) ---
// One SDL mutex serialises every use of the GL context between the timer thread (present) and the game
// thread (drawing into textures). It is not re-entrant: taking it while vorlix_rendererIsLocked is set,
// or releasing it while clear, halts. Mesa lets a context be current on one thread at a time, so the
// context moves with the lock: a holder that needs GL calls vorlix_makeMainContextCurrent, and
// vorlix_unlockRenderer releases the context from the calling thread before it lets the lock go. Whoever
// creates the context (current on the creating thread) hands it over with vorlix_setWindowAndContext
// under the lock, so that the next unlock releases it there.
extern std::atomic<bool> vorlix_rendererIsLocked;
void vorlix_lockRenderer();
void vorlix_unlockRenderer();
// Draw paths call this: halts unless the lock is held.
void vorlix_assertRendererLocked();
// Under the lock: makes the main context current on the calling thread unless it already is there. Does
// nothing while there is no window or context yet.
void vorlix_makeMainContextCurrent();
// The game window and its GL context; null until the screen exists.
SDL_Window* vorlix_getWindow();
void* vorlix_getMainContext();
void vorlix_setWindowAndContext(SDL_Window* window, void* context);

// --- Window to game coordinates (any thread) ---
// The window's size in window coordinates (as SDL reports mouse positions), the enlarged game width and
// the rows of black bar above (and below) the picture. Until the screen sets it: an 800 x 600 window
// showing the 800-wide screen.
struct vorlix_ScreenMapping {
  int32_t windowWidth;
  int32_t windowHeight;
  int32_t enlargedWidth;
  int32_t letterboxTop;
};
// Halts on a mapping that can't be right (empty window, width below 800, bars that cover the window).
void vorlix_setScreenMapping(const vorlix_ScreenMapping& mapping);
vorlix_ScreenMapping vorlix_getScreenMapping();
// Clamps the position to the picture and scales it to the game screen: x to 0..enlarged width, y to
// 0..600, truncated. The bars are outside the picture: a position on a bar maps to row 0 or 600.
void vorlix_windowToGame(int32_t windowX, int32_t windowY, int32_t* gameX, int32_t* gameY);
void vorlix_windowToGameWith(const vorlix_ScreenMapping& mapping, int32_t windowX, int32_t windowY,
                             int32_t* gameX, int32_t* gameY);
