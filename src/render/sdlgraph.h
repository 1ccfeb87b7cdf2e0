// The screen layer: the window and its GL context, the renderer (platform/gl_renderer.h), the screen
// surfaces and textures, the enlarged game width (the 800-pixel design width widened to the window's
// aspect), the HD factor, the present step, the HD/SD switch, the video overlay and HD cursor the
// present step draws, window-to-game coordinates and the dirty-rectangle update.
//
// The game draws its 600-row screen twice: into the 16-bit screen surface and, HD factor times larger,
// into backbufferTex. UpdateScreenRect moves a changed rectangle of both to what is presented (the
// display surface for SD, vorlix_screenTextureHD for HD); the present step shows one of them, scaled to
// the window between the letterbox bars, with the HD cursor and the video overlay.
//
// Threads and locks:
// - The renderer lock serialises every use of the one GL context between the game thread and the timer
//   thread. It is not re-entrant: taking it twice, or releasing it unheld, halts. The context moves
//   under the lock, as render/vorlix_glcontext.h says: the game thread keeps it between its draws, any
//   other thread asks for it before it locks and gives it back when it unlocks.
// - The display surface and the present-step inputs (video overlay) are written under the renderer
//   lock; the HD cursor rectangles under a lock of their own.
// - The rectangle queue has its own mutex, always taken before the renderer lock, never after:
//   QueueScreenRects presents while holding it, so its callers must not hold the renderer lock.
// - vorlix_presentFrame runs on the timer thread (and from QueueScreenRects and the autopilot's screenshot
//   on the game thread); it takes the renderer lock itself and presents only when something new was
//   pushed (or a switch animation runs), never the black picture the window would show without one.
//   Everything else here is game-thread only.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl_renderer.h"
#include "render/vorlix_glcontext.h"

class Vorlix__Texture;

// The HD factor multiplies every HD coordinate: 2 when the configuration asks for the x2 art, else 3.
// Set by the start-up before the screen is made; read-only afterwards.
extern int vorlix_hdFactor;

// A rectangle by its edges: left and top inside, right and bottom just outside.
struct ScreenRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// --- Geometry -------------------------------------------------------------------------------------

// The window and what the game screen occupies of it.
struct VorlixScreenGeometry {
  int windowWidth = 0;
  int windowHeight = 0;
  int enlargedWidth = 800;  // even, at least 800
  int letterboxTop = 0;     // rows of black bar above and below the picture; never negative
};

// The enlarged width and letterbox for a window of that size, HD factor and largest texture width:
// the window height fixes the scale, the width follows it (rounded down to even, at least 800), cut to
// what an HD texture may be. Logs each step; halts when the cut leaves fewer than 800 columns.
VorlixScreenGeometry vorlix_computeScreenGeometry(uint32_t windowWidth, uint32_t windowHeight, int hdFactor,
                                                  int maxTextureWidth);
// The window rectangle the picture fills (between the letterbox bars).
SDL_Rect vorlix_pictureRect(const VorlixScreenGeometry& geometry);
// A rectangle of game pixels as it appears in the window (truncated), vertically by the picture's
// own scale, so that a width cut by the texture limit still puts it in the right place.
SDL_Rect vorlix_gameRectToWindow(const VorlixScreenGeometry& geometry, int x, int y, int w, int h);
// Window pixels to game pixels: clamped to the window, the letterbox bars taken off, then to
// [0, enlargedWidth] x [0, 600].
void vorlix_mapWindowToGame(const VorlixScreenGeometry& geometry, int windowX, int windowY, int* gameX,
                            int* gameY);
// The geometry in use (set by vorlix_initRenderer; before it, an 800 x 600 window showing the 800-wide
// screen).
const VorlixScreenGeometry& vorlix_getScreenGeometry();
// Tests of input without a window: the geometry positions are mapped with. Not while the timer runs.
void vorlix_setScreenGeometryForTests(const VorlixScreenGeometry& geometry);

// The getters assert that the enlarged width has been set.
int vorlix_getEnlargedWidth();
int vorlix_getMapViewWidth();        // enlarged width - 208
int vorlix_getMapViewColumns();      // (enlarged width - 192) / 32
int vorlix_getMapDrawColumns();      // the same as the view columns
int vorlix_getMapViewHalfColumns();  // columns / 2 + 1, at most 16
int vorlix_getLetterboxTop();

// Window coordinates to game coordinates (see vorlix_mapWindowToGame). Any thread.
void vorlix_windowToGame(int windowX, int windowY, int* gameX, int* gameY);

// --- Window, renderer and screen ------------------------------------------------------------------

// Creates the window, renderer, surfaces and textures; halts on any failure. InitGraphicsOnce runs it on
// the first call only.
void InitGraphics();
void InitGraphicsOnce();
bool vorlix_graphicsInitialized();
// Stores the three, logs the renderer's capabilities, builds the shader programs and fixes the enlarged
// width and the letterbox. Under the renderer lock.
void vorlix_initRenderer(SDL_Window* window, Vorlix__Renderer* renderer, SDL_GLContext context);
void InitMouseSurfaces();
// Destroys everything InitGraphics made. At the orderly exit, after presenting stopped.
void ShutdownGraphics();

SDL_Window* vorlix_getWindow();
SDL_GLContext vorlix_getMainContext();
extern Vorlix__Renderer* vorlix_renderer;

// Enlarged width x 600, RGB565: what the SD picture shows (cursor included) and the game's drawing buffer.
// The screen surface is the game's drawing buffer: screenBitmap (render/bitmap16.h) is attached to its
// pixels and to backbufferTex.
extern SDL_Surface* vorlix_displaySurface;
extern SDL_Surface* vorlix_screenSurface;
// The cursor work surfaces in the display format: the cursor image (64 x 64, colour key (255, 255, 0)),
// the background saved under the SD cursor (64 x 64) and the work area of a move (128 x 128).
extern SDL_Surface* vorlix_cursorImageSurface;
extern SDL_Surface* vorlix_cursorBackgroundSurface;
extern SDL_Surface* vorlix_cursorWorkSurface;

// "sdlScreenTexture": RGB565, refreshed by SD presents; made by the first switch to SD.
extern Vorlix__Texture* vorlix_screenTexture;
extern Vorlix__Texture* vorlix_screenTextureHD;  // "sdlScreenTextureHD": what the HD picture shows
extern Vorlix__Texture* backbufferTex;           // the HD drawing target of the screen
extern Vorlix__Texture* MouseSurfaceTex;         // the HD cursor image, vorlix_cursorTextureSide squared
extern Vorlix__Texture* vorlix_mouseTexture;     // the HD cursor the present step draws
extern Vorlix__Texture* vorlix_videoTexture;     // the video overlay's texture

// --- The renderer lock ----------------------------------------------------------------------------

extern std::atomic<bool> vorlix_rendererIsLocked;
void vorlix_lockRenderer();
void vorlix_unlockRenderer();
// Draw paths call this: halts unless the lock is held.
void vorlix_assertRendererLocked();
// The lock's mutex.
SDL_mutex* vorlix_rendererMutex();

// --- Present --------------------------------------------------------------------------------------

// Presents one frame when something new was drawn, a switch runs or a screenshot is asked for; before the
// window's first frame, not while what would be presented is the black of a new screen. On
// another thread than the game thread it first asks for the GL context; when the game thread does not
// let it go in time, this tick presents nothing. Callers must not hold the renderer lock. The GL state
// is left as the present found it.
// When nobody can see the window (SDL's offscreen video driver) a present is counted, switch frames and
// all, but its picture is drawn only when something reads the window: a screenshot and the present
// observer are drawn presents, and every other reader calls vorlix_drawPendingPresent first.
void vorlix_presentFrame();
// Draws the present that was counted but not drawn, if there is one, as a present now would: then the
// window's pixels are those the present would have shown. Callers must not hold the renderer lock.
void vorlix_drawPendingPresent();
// Every present draws its picture, even into a window nobody sees: the benchmarks of presented frames
// measure the drawing itself. Off at start and after a reset.
void vorlix_drawEveryPresent(bool always);
// Called by each present (while one is set, every present is drawn) once the frame is drawn, before it is
// shown, with the lock held and the window as the target (null: none), and whether this frame drew the switch
// animation: the switch can start while a frame is drawn, so asking whether it runs would not say. Tests
// only: they read what each frame shows.
void vorlix_setPresentObserverForTests(void (*observer)(bool switchFrame));
// Marks the screen as changed, so that the next present shows it (UpdateScreenRect, the rectangle
// queue, the cursor, the overlay and video frames do this).
void vorlix_markScreenChanged();
// Stops presenting for good (the present step then takes and releases the lock and draws nothing) and
// stops the store pump. Once, by the orderly exit.
void vorlix_stopPresenting();
// Frames actually presented since start-up (tests and the log).
unsigned vorlix_presentedFrameCount();
// The next present writes the window's picture to path as PNG and logs its name.
void vorlix_requestScreenshot(const std::string& path);

// Switches the presented picture between HD (true) and SD: about a second of animation, the picture
// flipping at its midpoint; returns when it is over. fromUI is the options window, the one caller
// allowed while vorlix_switchHDSDLocked is set. Game thread; the timer thread must be presenting: the game
// thread lets the GL context go for the whole switch and only sleeps.
void vorlix_switchHDSD(bool hd, bool fromUI);
bool vorlix_switchHDSDRunning();
bool vorlix_isHDMode();
// The running switch: frames presented, its length, and whether it goes to HD.
void vorlix_getSwitchProgress(int* presented, int* length, bool* toHD);
extern bool vorlix_switchHDSDLocked;

// The video overlay (under the renderer lock); clears the overlay-shown flag, which
// vorlix_showVideoOverlay sets once a frame has been uploaded. doubled plays no part in presenting.
void vorlix_setVideoOverlay(Vorlix__Texture* texture, int x, int y, int width, int height, bool doubled,
                            int cropTop, int cropBottom, int cropLeft, int cropRight, bool fill);
void vorlix_showVideoOverlay();
// The side of MouseSurfaceTex at an HD factor: the 64-pixel cursor image at the factor and one texel more,
// which stays transparent. A side of a power of two (64 x 2) would make the software GL driver compile a
// variant of the present's copy for the cursor apart from the screen picture's, whose sides are not
// powers of two: the driver specializes its code on that. Any other use of the margin would show.
int vorlix_cursorTextureSide(int hdFactor);
// The HD cursor: source rectangle (in cursor pixels, times the HD factor when drawn) and destination in
// game pixels; MouseSurfaceTex becomes the cursor texture.
void vorlix_setMouseCursor(const SDL_Rect& source, const SDL_Rect& destination);
// The rectangles the present step draws the HD cursor by (game pixels), for a picture of what it presents.
void vorlix_getMouseCursor(SDL_Rect* source, SDL_Rect* destination);
// Whether the present step draws the HD cursor (the mouse manager's visibility; true at start).
extern std::atomic<bool> gbMouseCursorVisible;

// --- Screen updates -------------------------------------------------------------------------------

// What the dirty-rectangle update needs of the software cursor; the mouse manager provides it.
class ScreenCursor {
 public:
  virtual ~ScreenCursor() = default;
  // The display-surface rectangle the cursor covers.
  virtual ScreenRect GetCursorRect() = 0;
  // Whether the cursor is drawn now (not hidden, with a sprite and a frame).
  virtual bool IsCursorDrawn() = 0;
  // Draws the cursor into the locked surface, touching only area.
  virtual void DrawCursor(SDL_Surface* surface, const ScreenRect& area) = 0;
};
// Null: no software cursor.
void vorlix_setScreenCursor(ScreenCursor* cursor);
// No software cursor any more, when the one in use is this one.
void vorlix_clearScreenCursor(ScreenCursor* cursor);

// Pushes a rectangle of the game screen (clipped to it) to what is presented: the 16-bit rectangle
// with the software cursor composited into the display surface, the HD rectangle of backbufferTex
// into vorlix_screenTextureHD. An empty rectangle does nothing. Game thread, renderer lock not held.
void UpdateScreenRect(const ScreenRect& rect);
// Fills the game's screen black (both pictures) and pushes it whole as UpdateScreenRect does. While what is
// pushed is black already (as the screen was made, or by the last clear with nothing pushed since), the
// present has nothing new to show. Game thread, renderer lock not held.
void vorlix_clearScreen();
// Copies a rectangle between two 16-bit surfaces; no clipping (the caller keeps it inside both).
void CopySurfaceRect16(SDL_Surface* src, int srcX, int srcY, SDL_Surface* dst, int dstX, int dstY, int w,
                       int h);

constexpr int SCREEN_RECT_QUEUE_SIZE = 32;
// Appends a rectangle (x, y, w, h) to the rectangle queue (dropped when it holds 32); with presentNow
// presents a frame at once and empties the queue, still under the queue's mutex.
void QueueScreenRects(const SDL_Rect& rect, bool presentNow);
// The rectangles queued now (tests).
std::vector<SDL_Rect> vorlix_queuedScreenRects();

// At the orderly exit: pushes the centred 800 x 600 area and saves the preferences, when the
// preferences ask for it (save at exit).
void RefreshScreen();

// Puts the screen layer back to its state before InitGraphics (after ShutdownGraphics). Tests only.
void vorlix_resetGraphicsForTests();
