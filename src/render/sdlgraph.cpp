#include "render/sdlgraph.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "base/log.h"
#include "base/port_config.h"
#include "base/startupphases.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/renderhooks.h"
#include "render/resourcemanager.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_gl.h"
#include "render/vorlix_glcontext.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_png.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"

int vorlix_hdFactor = 3;
Vorlix__Renderer* vorlix_renderer = nullptr;
SDL_Surface* vorlix_displaySurface = nullptr;
SDL_Surface* vorlix_screenSurface = nullptr;
SDL_Surface* vorlix_cursorImageSurface = nullptr;
SDL_Surface* vorlix_cursorBackgroundSurface = nullptr;
SDL_Surface* vorlix_cursorWorkSurface = nullptr;
Vorlix__Texture* vorlix_screenTexture = nullptr;
Vorlix__Texture* vorlix_screenTextureHD = nullptr;
Vorlix__Texture* backbufferTex = nullptr;
Vorlix__Texture* MouseSurfaceTex = nullptr;
Vorlix__Texture* vorlix_mouseTexture = nullptr;
Vorlix__Texture* vorlix_videoTexture = nullptr;
bool vorlix_switchHDSDLocked = false;
std::atomic<bool> gbMouseCursorVisible{true};

namespace {

constexpr uint32_t kRedMask = 0xF800, kGreenMask = 0x07E0, kBlueMask = 0x001F;
constexpr int kSwitchFrames = 30;

std::atomic<SDL_Window*> gWindow{nullptr};
std::atomic<SDL_GLContext> gContext{nullptr};

bool gGraphicsInitialized = false;
bool gInitGraphicsCalled = false;
// The size the window was made with (the configured one).
uint32_t gWindowWidth = 0;
uint32_t gWindowHeight = 0;

int32_t enlargedWidth = ORIGINAL_SCREEN_WIDTH;
bool enlargedWidthSetted = false;
// Until the screen exists, positions map as on an 800 x 600 window showing the 800-wide screen.
const VorlixScreenGeometry kNoScreenGeometry{ORIGINAL_SCREEN_WIDTH, ORIGINAL_SCREEN_HEIGHT,
                                             ORIGINAL_SCREEN_WIDTH, 0};
VorlixScreenGeometry gGeometry = kNoScreenGeometry;

// The switch: written on the game thread, the frame count on the timer thread.
std::atomic<int> gHDMode{1};
std::atomic<bool> gSwitching{false};
std::atomic<bool> gRequestedMode{true};
std::atomic<int> gSwitchFramesPresented{0};
std::atomic<int> gSwitchLength{kSwitchFrames};

std::atomic<bool> gPresentStopped{false};
std::atomic<bool> gScreenChanged{true};
std::atomic<unsigned> gFramesPresented{0};
// What is pushed to be presented (the display surface, vorlix_screenTextureHD) is all black, the cursor
// aside, as the screen is made and as vorlix_clearScreen leaves it: pushing black onto it changes nothing.
// Written by the game thread's pushes, read by the present step.
std::atomic<bool> gPictureBlack{true};
// Nothing has been presented to the window since it was made: it shows no picture of the game yet.
std::atomic<bool> gWindowShowsNothing{true};

// The video overlay; written and read under the renderer lock.
struct VideoOverlay {
  int x = 0, y = 0;
  int width = 0, height = 0;                // as given
  int clampedWidth = 0, clampedHeight = 0;  // clamped to the window in fill mode
  int cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;
  bool fill = false;
} gOverlay;
std::atomic<bool> gOverlayShown{false};

// The HD cursor rectangles and texture, written by the game thread and read by the present step.
std::mutex gCursorMutex;
SDL_Rect gCursorSource = {0, 0, 0, 0};
SDL_Rect gCursorDestination = {0, 0, 0, 0};

// The rectangle queue: a leaf of the lock order above the renderer lock.
std::mutex gQueueMutex;
SDL_Rect gQueue[SCREEN_RECT_QUEUE_SIZE];
int gQueueCount = 0;

std::mutex gScreenshotMutex;
std::string gScreenshotPath;
std::atomic<bool> gScreenshotAsked{false};
std::atomic<void (*)(bool switchFrame)> gPresentObserver{nullptr};
// Nobody can see the window (SDL's offscreen video driver): a present then counts as shown and is drawn
// only when something reads the window (vorlix_drawPendingPresent, a screenshot, the present observer),
// since the driver would otherwise shade the whole window at every present for no one. Set by InitGraphics.
std::atomic<bool> gWindowUnseen{false};
// Every present is drawn, seen or not (vorlix_drawEveryPresent).
std::atomic<bool> gDrawEveryPresent{false};
// A present was counted but not drawn: the window does not show it yet. Changed by presents under the
// renderer lock, and by the start-up and the tests' reset.
std::atomic<bool> gPresentPending{false};

ScreenCursor* gCursor = nullptr;

// What vorlix_screenTexture holds: the display surface as the SD present last uploaded it, row after row;
// empty while the texture holds nothing of it (as made). Under the renderer lock.
std::vector<uint16_t> gUploadedSD;

SDL_Surface* NewScreenSurface(int w, int h) {
  return SDL_CreateRGBSurface(0, w, h, 16, kRedMask, kGreenMask, kBlueMask, 0);
}

// Copies a rectangle between 16-bit surfaces after clipping it to both.
void CopyClipped16(SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, int dstX, int dstY) {
  if (from.x < 0) {
    dstX -= from.x;
    from.w += from.x;
    from.x = 0;
  }
  if (from.y < 0) {
    dstY -= from.y;
    from.h += from.y;
    from.y = 0;
  }
  if (dstX < 0) {
    from.x -= dstX;
    from.w += dstX;
    dstX = 0;
  }
  if (dstY < 0) {
    from.y -= dstY;
    from.h += dstY;
    dstY = 0;
  }
  from.w = std::min({from.w, src->w - from.x, dst->w - dstX});
  from.h = std::min({from.h, src->h - from.y, dst->h - dstY});
  if (from.w <= 0 || from.h <= 0) return;
  CopySurfaceRect16(src, from.x, from.y, dst, dstX, dstY, from.w, from.h);
}

// The window's picture as PNG, read back a band of rows at a time: no copy of the whole picture is made.
void SaveWindowPicture(const std::string& path) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(gWindow.load(), &w, &h);
  constexpr int kBand = 32;
  std::vector<uint8_t> band(static_cast<size_t>(w) * 4 * kBand);
  PngWriter png;
  std::string error;
  bool saved = png.Open(path, w, h, error);
  for (int y = 0; saved && y < h; y += kBand) {
    const SDL_Rect rows = {0, y, w, std::min(kBand, h - y)};
    if (vorlix_renderer->readPixels(&rows, SDL_PIXELFORMAT_ABGR8888, band.data(), w * 4) != 0) {
      error = SDL_GetError();
      saved = false;
    } else {
      saved = png.WriteRows(band.data(), w * 4, rows.h, error);
    }
  }
  if (saved && png.Finish(error)) {
    vorlix_logMessage(3, "screenshot saved: %s\n", path.c_str());
  } else {
    vorlix_logMessage(3, "screenshot not saved: %s: %s\n", path.c_str(), error.c_str());
  }
}

void DrawVideoOverlaySD(const VorlixScreenGeometry& g) {
  const VideoOverlay& o = gOverlay;
  if (o.fill) {
    const float windowAspect = static_cast<float>(g.windowWidth) / g.windowHeight;
    const float videoAspect = static_cast<float>(o.width) / o.height;
    const int s = windowAspect > videoAspect ? 1 : -1;
    SDL_Rect dst = {o.x, o.y, g.windowWidth + 2 * s * o.x, g.windowHeight};
    vorlix_renderer->copy(vorlix_videoTexture->getSDLTexture(), nullptr, &dst);
    return;
  }
  SDL_Rect src = {o.cropLeft, o.cropTop, o.width - o.cropRight - o.cropLeft,
                  o.height - o.cropBottom - o.cropTop};
  SDL_Rect dst = vorlix_gameRectToWindow(g, o.x, o.y, o.clampedWidth - o.cropRight - o.cropLeft,
                                         o.clampedHeight - o.cropBottom - o.cropTop);
  vorlix_renderer->copy(vorlix_videoTexture->getSDLTexture(), &src, &dst);
}

void DrawVideoOverlayHD(const VorlixScreenGeometry& g) {
  const VideoOverlay& o = gOverlay;
  const float windowAspect = static_cast<float>(g.windowWidth) / g.windowHeight;
  const float videoAspect = static_cast<float>(o.width) / o.height;
  const int s = windowAspect > videoAspect ? -1 : 1;
  SDL_Rect dst = {o.x, o.y, g.windowWidth + 2 * s * std::abs(o.x), g.windowHeight};
  VORLIX_ASSERT_TEXT(
      vorlix_renderer->copy(vorlix_videoTexture->getSDLTexture(), nullptr, &dst) == 0,
      "SDL_RenderCopy(vorlix_renderer, vorlix_videoTexture->getSDLTexture(), NULL, &dstVideo) == 0");
}

// The HD rectangle of backbufferTex onto the same rectangle of the HD screen texture, as it is: the
// screen shows the picture, not the picture blended over the one shown before. A copy of memory, not a
// draw, since every screen update pays it.
void CopyBackbufferToScreenHD(int left, int top, int w, int h) {
  const int f = vorlix_hdFactor;
  const SDL_Rect area = {left * f, top * f, w * f, h * f};
  VORLIX_ASSERT_TEXT(vorlix_renderer->copyRect(backbufferTex->getSDLTexture(),
                                               vorlix_screenTextureHD->getSDLTexture(), area) == 0,
                     "vorlix_renderer->copyRect(backbufferTex, vorlix_screenTextureHD, area) == 0");
}

// Brings vorlix_screenTexture up to the display surface: the band from the first to the last row that
// differs from what the texture holds, all of it the first time. Each row uploaded is converted from
// RGB565 on the way; a present after a pointer move or an animation sends a few dozen rows, not the whole
// picture. Under the renderer lock.
void UploadDisplaySurface() {
  const SDL_Surface* s = vorlix_displaySurface;
  const size_t row = static_cast<size_t>(s->w) * 2;
  const auto* pixels = static_cast<const uint8_t*>(s->pixels);
  const auto line = [&](int y) { return pixels + static_cast<size_t>(y) * s->pitch; };
  int first = 0, last = s->h - 1;
  if (gUploadedSD.size() == static_cast<size_t>(s->w) * s->h) {
    const auto* held = reinterpret_cast<const uint8_t*>(gUploadedSD.data());
    const auto same = [&](int y) { return memcmp(line(y), held + row * y, row) == 0; };
    while (first < s->h && same(first)) ++first;
    if (first == s->h) return;
    while (same(last)) --last;
  } else {
    gUploadedSD.assign(static_cast<size_t>(s->w) * s->h, 0);
  }
  const SDL_Rect band = {0, first, s->w, last - first + 1};
  vorlix_screenTexture->update(&band, line(first), s->pitch);
  auto* held = reinterpret_cast<uint8_t*>(gUploadedSD.data());
  for (int y = first; y <= last; ++y) memcpy(held + row * y, line(y), row);
}

// Sleeps in 33 ms steps until the present step has shown that many frames of the switch.
void WaitForSwitchFrames(int frames) {
  while (gSwitchFramesPresented < frames) SDL_Delay(33);
}

// A window that has shown nothing yet looks as it would with the black picture: until the game pushes
// something else (or a video frame shows), a present would cost a full copy for a picture nobody sees
// differ. The cursor alone is no picture of the game; it comes with the first one as it is then.
bool BlackBeforeTheFirstPicture() {
  return gWindowShowsNothing && gPictureBlack && !gOverlayShown;
}

// Whether a present now would draw its picture into the window, rather than only count it.
bool PresentDrawn() {
  return !gWindowUnseen || gDrawEveryPresent || gPresentObserver.load() || gScreenshotAsked;
}

// Whether the next present has anything to show.
bool PresentWanted() {
  return (gScreenChanged && !BlackBeforeTheFirstPicture()) || gSwitching || gScreenshotAsked;
}

// Queues a pushed rectangle; changed says that it changed what is presented.
void AppendScreenRect(const SDL_Rect& rect, bool changed = true) {
  if (gQueueCount < SCREEN_RECT_QUEUE_SIZE) gQueue[gQueueCount++] = rect;
  if (changed) gScreenChanged = true;
}

// What a present shows, drawn into the window: the picture of the mode shown on black, the video overlay,
// the HD cursor and, when switching, the switch animation's frame. Lock held, context current.
void DrawPresentedPicture(bool switching) {
  Vorlix__Renderer* renderer = vorlix_renderer;
  VORLIX_ASSERT_TEXT(renderer->setRenderTarget(nullptr) == 0,
                     "SDL_SetRenderTarget(vorlix_renderer, NULL, 0) == 0");
  const VorlixScreenGeometry& g = gGeometry;
  const SDL_Rect dstScreen = vorlix_pictureRect(g);
  Vorlix__Texture* picture = gHDMode == 0 ? vorlix_screenTexture : vorlix_screenTextureHD;
  // The picture lies on black: the bars, when there are any, and under it, where a blended picture mixes
  // with it. The picture is drawn as it shows over black (copyOverBlack) in one pass that writes each of
  // its pixels: a clear under it would be overwritten unseen, and blending it would read the window back.
  const SDL_BlendMode blend = picture->getBlendMode();
  const bool overBlack = blend == SDL_BLENDMODE_NONE || blend == SDL_BLENDMODE_BLEND;
  if (g.letterboxTop != 0 || !overBlack) {
    VORLIX_ASSERT_TEXT(renderer->setDrawColor(0, 0, 0, 255) == 0,
                       "SDL_SetRenderDrawColor(vorlix_renderer, 0, 0, 0, 255) == 0");
    VORLIX_ASSERT_TEXT(renderer->clear() == 0, "SDL_RenderClear(vorlix_renderer) == 0");
  }
  Vorlix__RenderTexture* const shown = picture->getSDLTexture();
  if (gHDMode == 0) {
    UploadDisplaySurface();
    VORLIX_ASSERT_TEXT(
        (overBlack ? renderer->copyOverBlack(shown, nullptr, &dstScreen)
                   : renderer->copy(shown, nullptr, &dstScreen)) == 0,
        "SDL_RenderCopy(vorlix_renderer, vorlix_screenTexture->getSDLTexture(), NULL, &dstScreen) == 0");
    if (vorlix_videoTexture && gOverlayShown) DrawVideoOverlaySD(g);
  } else {
    VORLIX_ASSERT_TEXT(
        (overBlack ? renderer->copyOverBlack(shown, nullptr, &dstScreen)
                   : renderer->copy(shown, nullptr, &dstScreen)) == 0,
        "SDL_RenderCopy(vorlix_renderer, vorlix_screenTextureHD->getSDLTexture(), NULL, &dstScreen) == 0");
    if (gOverlay.fill && vorlix_videoTexture && gOverlayShown) DrawVideoOverlayHD(g);
    SDL_Rect source, destination;
    Vorlix__Texture* mouse;
    {
      std::lock_guard<std::mutex> lock(gCursorMutex);
      source = gCursorSource;
      destination = gCursorDestination;
      mouse = vorlix_mouseTexture;
    }
    if (gbMouseCursorVisible && mouse) {
      const int f = vorlix_hdFactor;
      SDL_Rect srcRectMouse = {source.x * f, source.y * f, source.w * f, source.h * f};
      SDL_Rect dstRectMouse =
          vorlix_gameRectToWindow(g, destination.x, destination.y, destination.w, destination.h);
      VORLIX_ASSERT_TEXT(renderer->copy(mouse->getSDLTexture(), &srcRectMouse, &dstRectMouse) == 0,
                         "SDL_RenderCopy(vorlix_renderer, vorlix_mouseTexture->getSDLTexture(), "
                         "&srcRectMouse, &dstRectMouse) == 0");
    }
  }
  if (switching) {
    vorlix_drawSwitchAnimation();
    renderer->setDrawBlendMode(SDL_BLENDMODE_NONE);
  }
}

}  // namespace

// --- Geometry -------------------------------------------------------------------------------------

const VorlixScreenGeometry& vorlix_getScreenGeometry() {
  return gGeometry;
}

void vorlix_setScreenGeometryForTests(const VorlixScreenGeometry& geometry) {
  gGeometry = geometry;
}

int vorlix_getEnlargedWidth() {
  VORLIX_ASSERT(enlargedWidthSetted);
  return enlargedWidth;
}

int vorlix_getMapViewWidth() {
  VORLIX_ASSERT(enlargedWidthSetted);
  return enlargedWidth - 208;
}

int vorlix_getMapViewColumns() {
  VORLIX_ASSERT(enlargedWidthSetted);
  return (enlargedWidth - 192) / 32;
}

int vorlix_getMapDrawColumns() {
  VORLIX_ASSERT(enlargedWidthSetted);
  return (enlargedWidth - 192) / 32;
}

int vorlix_getMapViewHalfColumns() {
  VORLIX_ASSERT(enlargedWidthSetted);
  return std::min((enlargedWidth - 192) / 32 / 2 + 1, 16);
}

int vorlix_getLetterboxTop() {
  VORLIX_ASSERT(enlargedWidthSetted);
  return gGeometry.letterboxTop;
}

// --- Window, renderer and screen ------------------------------------------------------------------

SDL_Window* vorlix_getWindow() {
  return gWindow.load();
}
SDL_GLContext vorlix_getMainContext() {
  return gContext.load();
}
bool vorlix_graphicsInitialized() {
  return gGraphicsInitialized;
}

void vorlix_initRenderer(SDL_Window* window, Vorlix__Renderer* renderer, SDL_GLContext context) {
  gWindow = window;
  gContext = context;
  vorlix_renderer = renderer;
  // Our renderer always draws through GL and into framebuffer objects.
  vorlix_logMessage(3, "SDL_RENDERER_ACCELERATED supported\n");
  vorlix_logMessage(3, "SDL_RENDERER_TARGETTEXTURE supported\n");
  const int maxWidth = renderer->maxTextureWidth(), maxHeight = renderer->maxTextureHeight();
  vorlix_logMessage(3, "max texture size = %dx%d\n", maxWidth, maxHeight);
  const char* bangs = "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n";
  if (vorlix_hdFactor == 2 && (maxWidth < 2048 || maxHeight < 2048)) {
    vorlix_logMessage(3, "%s", bangs);
    vorlix_logMessage(3, "WARNING: maximum texture size is %dx%d, we need at least 2048x2048\n", maxWidth,
                      maxHeight);
    vorlix_logMessage(3, "%s", bangs);
  } else if (vorlix_hdFactor == 3 && (maxWidth < 4096 || maxHeight < 4096)) {
    vorlix_logMessage(3, "%s", bangs);
    vorlix_logMessage(3, "WARNING: maximum texture size is %dx%d, we need at least 4096x4096\n", maxWidth,
                      maxHeight);
    vorlix_logMessage(3, "%s", bangs);
  }
  {
    StartupPhaseTimer shaders(STARTUP_SHADERS);
    vorlix_initShaders();
  }
  gGeometry = vorlix_computeScreenGeometry(gWindowWidth, gWindowHeight, vorlix_hdFactor, maxWidth);
  enlargedWidthSetted = true;
  enlargedWidth = gGeometry.enlargedWidth;
}

void InitGraphics() {
  gInitGraphicsCalled = true;
  int width = vorlix_config.windowWidth, height = vorlix_config.windowHeight;
  if (width <= 0 || height <= 0) {
    // Every size of the screen is worked out from the window's: a zero one would divide by zero.
    vorlix_logMessage(3, "window size %dx%d can't be used, the window opens at %dx%d\n", width, height,
                      ORIGINAL_SCREEN_WIDTH, ORIGINAL_SCREEN_HEIGHT);
    width = ORIGINAL_SCREEN_WIDTH;
    height = ORIGINAL_SCREEN_HEIGHT;
  }
  gWindowWidth = static_cast<uint32_t>(width);
  gWindowHeight = static_cast<uint32_t>(height);

  VORLIX_ASSERT(SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8) == 0);
  VORLIX_ASSERT(SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8) == 0);
  VORLIX_ASSERT(SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8) == 0);
  VORLIX_ASSERT(SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 0) == 0);
  VORLIX_ASSERT(SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0) == 0);
  VORLIX_ASSERT(SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0) == 0);
  VORLIX_ASSERT(SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES) == 0);
  VORLIX_ASSERT(SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2) == 0);
  VORLIX_ASSERT(SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0) == 0);

  SDL_Window* window;
  if (vorlix_config.fullscreen) {
    window = SDL_CreateWindow("Ardentfall - ZE Zaziziz", 0, 0, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_ALLOW_HIGHDPI);
  } else {
    window = SDL_CreateWindow("Ardentfall - ZE Zaziziz", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  }
  if (!window) {
    fprintf(stderr, "Unable to open SDL screen! Aborting.\n");
    exit(1);
  }
  if (SDL_Surface* icon = IMG_Load("icon.png")) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }

  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) vorlix_logMessage(3, "no OpenGL ES 2 context: %s\n", SDL_GetError());
  VORLIX_ASSERT(context);
  vorlix_pinGLLibraries();
  // From here on the renderer lock moves the context to whichever thread needs it
  // (render/vorlix_glcontext.h); this thread keeps it between its draws.
  SDL_GL_MakeCurrent(window, nullptr);
  gWindow = window;
  gContext = context;
  vorlix_glContext().setHome(SDL_ThreadID());

  vorlix_lockRenderer();
  Vorlix__Renderer* renderer = Vorlix__Renderer::create(window, context);
  if (!renderer) vorlix_logMessage(3, "no renderer: %s\n", SDL_GetError());
  VORLIX_ASSERT_TEXT(renderer, "vorlix_renderer");
  vorlix_initRenderer(window, renderer, context);
  if (gRenderHooks.setScreenBounds) gRenderHooks.setScreenBounds(0, 0, enlargedWidth - 1, ORIGINAL_SCREEN_HEIGHT - 1);
  // The map view follows the screen's width.
  if (gRenderHooks.placeMapView) gRenderHooks.placeMapView();

  const int f = vorlix_hdFactor;
  vorlix_displaySurface = NewScreenSurface(enlargedWidth, ORIGINAL_SCREEN_HEIGHT);
  VORLIX_ASSERT(vorlix_displaySurface);
  // The SD picture's texture is made by the first switch to SD (most runs never show it), and the draw
  // batch's depth buffer by its first pass: the driver zero-fills every new texture, which is a good part of
  // the start-up.
  vorlix_screenTextureHD =
      vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, enlargedWidth * f,
                           ORIGINAL_SCREEN_HEIGHT * f, "sdlScreenTextureHD");
  VORLIX_ASSERT(vorlix_screenTextureHD != NULL);
  VORLIX_ASSERT_TEXT(renderer->setRenderTarget(vorlix_screenTextureHD->getSDLTexture()) == 0,
                     "SDL_SetRenderTarget(vorlix_renderer, vorlix_screenTextureHD->getSDLTexture(), 0) == 0");
  VORLIX_ASSERT_TEXT(renderer->setDrawColor(0, 0, 0, 255) == 0,
                     "SDL_SetRenderDrawColor(vorlix_renderer, 0, 0, 0, 255) == 0");
  VORLIX_ASSERT_TEXT(renderer->clear() == 0, "SDL_RenderClear(vorlix_renderer) == 0");
  ResourceManager::SetPixelFormat(vorlix_displaySurface->format->Rmask, vorlix_displaySurface->format->Gmask,
                                  vorlix_displaySurface->format->Bmask);
  // The HD assets take the renderer lock themselves.
  vorlix_unlockRenderer();
  vorlix_loadFlagTextures();
  vorlix_loadFonts();
  vorlix_loadEffectTextures();
  vorlix_loadSwitchAnimTexture();
  vorlix_lockRenderer();
  vorlix_setDepthBufferSize(enlargedWidth * f, ORIGINAL_SCREEN_HEIGHT * f);

  vorlix_screenSurface = NewScreenSurface(enlargedWidth, ORIGINAL_SCREEN_HEIGHT);
  VORLIX_ASSERT(vorlix_screenSurface);
  backbufferTex = vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, enlargedWidth * f,
                                       ORIGINAL_SCREEN_HEIGHT * f, "backbufferTex");
  VORLIX_ASSERT(backbufferTex != NULL);
  if (!screenBitmap) screenBitmap = new Bitmap16Bit(0, 0, nullptr);
  screenBitmap->AttachBuffer(enlargedWidth, ORIGINAL_SCREEN_HEIGHT, vorlix_screenSurface->pitch,
                             static_cast<uint16_t*>(vorlix_screenSurface->pixels), backbufferTex);
  vorlix_unlockRenderer();

  InitMouseSurfaces();
  gGraphicsInitialized = true;
  // The window is presented once the game pushes a picture: black, as both pictures are now, needs none.
  gPictureBlack = true;
  gWindowShowsNothing = true;
  gScreenChanged = true;
  gPresentPending = false;
  const char* driver = SDL_GetCurrentVideoDriver();
  gWindowUnseen = driver && strcmp(driver, "offscreen") == 0;
}

void InitGraphicsOnce() {
  if (!gInitGraphicsCalled) InitGraphics();
}

int vorlix_cursorTextureSide(int hdFactor) {
  return 64 * hdFactor + 1;
}

void InitMouseSurfaces() {
  const int side = vorlix_cursorTextureSide(vorlix_hdFactor);
  vorlix_lockRenderer();
  MouseSurfaceTex =
      vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, side, side, "MouseSurfaceTex");
  VORLIX_ASSERT(MouseSurfaceTex != NULL);
  // A new texture's content is undefined in GL: start from a transparent cursor.
  vorlix_renderer->setRenderTarget(MouseSurfaceTex->getSDLTexture());
  vorlix_renderer->setDrawColor(0, 0, 0, 0);
  vorlix_renderer->clear();
  vorlix_unlockRenderer();
  vorlix_cursorImageSurface = NewScreenSurface(64, 64);
  vorlix_cursorBackgroundSurface = NewScreenSurface(64, 64);
  vorlix_cursorWorkSurface = NewScreenSurface(128, 128);
  if (!vorlix_cursorImageSurface || !vorlix_cursorBackgroundSurface || !vorlix_cursorWorkSurface)
    RenderExitGame("Unable to initialize mouse surfaces!");
  SDL_SetColorKey(vorlix_cursorImageSurface, SDL_TRUE,
                  SDL_MapRGB(vorlix_cursorImageSurface->format, 255, 255, 0));
}

void ShutdownGraphics() {
  // The HD assets take the renderer lock themselves.
  vorlix_releaseFlagTextures();
  vorlix_releaseFonts();
  vorlix_releaseEffectTextures();
  vorlix_releaseSwitchAnimTexture();
  vorlix_lockRenderer();
  Vorlix__Texture::deleteTexture(MouseSurfaceTex);
  MouseSurfaceTex = nullptr;
  {
    std::lock_guard<std::mutex> lock(gCursorMutex);
    vorlix_mouseTexture = nullptr;
  }
  for (SDL_Surface** s : {&vorlix_cursorImageSurface, &vorlix_cursorBackgroundSurface,
                          &vorlix_cursorWorkSurface, &vorlix_screenSurface}) {
    SDL_FreeSurface(*s);
    *s = nullptr;
  }
  delete screenBitmap;
  screenBitmap = nullptr;
  Vorlix__Texture::deleteTexture(backbufferTex);
  backbufferTex = nullptr;
  vorlix_deleteDepthBuffer();
  SDL_FreeSurface(vorlix_displaySurface);
  vorlix_displaySurface = nullptr;
  Vorlix__Texture::deleteTexture(vorlix_screenTexture);
  vorlix_screenTexture = nullptr;
  std::vector<uint16_t>().swap(gUploadedSD);
  Vorlix__Texture::deleteTexture(vorlix_screenTextureHD);
  vorlix_screenTextureHD = nullptr;
  delete vorlix_renderer;
  vorlix_renderer = nullptr;
  vorlix_letGLContextGo();
  vorlix_unlockRenderer();
  vorlix_glContext().setHome(0);
  SDL_Window* window = gWindow.exchange(nullptr);
  SDL_GLContext context = gContext.exchange(nullptr);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  gGraphicsInitialized = false;
}

// --- Present --------------------------------------------------------------------------------------

void vorlix_markScreenChanged() {
  gScreenChanged = true;
}

unsigned vorlix_presentedFrameCount() {
  return gFramesPresented.load();
}

void vorlix_requestScreenshot(const std::string& path) {
  std::lock_guard<std::mutex> lock(gScreenshotMutex);
  gScreenshotPath = path;
  gScreenshotAsked = true;
}

void vorlix_presentFrame() {
  // Another thread borrows the context from the game thread, at most a few milliseconds' wait, and only
  // when it has something to draw: asking makes the game thread let it go, which flushes its work.
  if (PresentWanted() && PresentDrawn() && !vorlix_isGraphicsThread()) vorlix_requestGLContext();
  vorlix_lockRenderer();
  if (gPresentStopped || !vorlix_renderer) {
    vorlix_unlockRenderer();
    return;
  }
  // Without the context a drawn present does nothing this tick; what changed shows at the next one. A
  // screenshot asked after this is taken by the next present.
  const bool drawn = PresentDrawn();
  if (drawn && !vorlix_tryAcquireGLContext()) {
    vorlix_unlockRenderer();
    return;
  }
  std::string screenshot;
  if (drawn) {
    std::lock_guard<std::mutex> lock(gScreenshotMutex);
    screenshot.swap(gScreenshotPath);
    gScreenshotAsked = false;
  }
  const bool switching = gSwitching;
  if (!switching && screenshot.empty() && (!gScreenChanged || BlackBeforeTheFirstPicture())) {
    vorlix_unlockRenderer();
    return;
  }
  // Cleared before drawing: a change made meanwhile shows in the next frame.
  gScreenChanged = false;
  gWindowShowsNothing = false;
  if (drawn) {
    // The renderer's copies change the current program: the present hands the context back with the
    // program it found, which the game thread's draws keep current between them (vorlix_shader.h).
    GLint program = 0;
    glFunctions.GetIntegerv(GL_CURRENT_PROGRAM, &program);
    DrawPresentedPicture(switching);
    if (auto observer = gPresentObserver.load()) observer(switching);
    if (!screenshot.empty()) SaveWindowPicture(screenshot);
    vorlix_renderer->present();
    glFunctions.UseProgram(static_cast<GLuint>(program));
  }
  gPresentPending = !drawn;
  if (switching) ++gSwitchFramesPresented;
  ++gFramesPresented;
  vorlix_unlockRenderer();
}

void vorlix_drawPendingPresent() {
  if (!vorlix_isGraphicsThread()) vorlix_requestGLContext();
  vorlix_lockRenderer();
  if (gPresentPending && vorlix_renderer && vorlix_tryAcquireGLContext()) {
    GLint program = 0;
    glFunctions.GetIntegerv(GL_CURRENT_PROGRAM, &program);
    DrawPresentedPicture(gSwitching);
    vorlix_renderer->present();
    glFunctions.UseProgram(static_cast<GLuint>(program));
    gPresentPending = false;
  }
  vorlix_unlockRenderer();
}

void vorlix_drawEveryPresent(bool always) {
  gDrawEveryPresent = always;
}

void vorlix_setPresentObserverForTests(void (*observer)(bool switchFrame)) {
  gPresentObserver = observer;
}

void vorlix_stopPresenting() {
  vorlix_lockRenderer();
  gPresentStopped = true;
  vorlix_unlockRenderer();
  if (gRenderHooks.stopStorePump) gRenderHooks.stopStorePump();
}

void vorlix_switchHDSD(bool hd, bool fromUI) {
  VORLIX_ASSERT(!(vorlix_switchHDSDLocked && !fromUI));
  if (!hd && !vorlix_screenTexture) {
    vorlix_lockRenderer();
    vorlix_screenTexture = vorlix_createTexture(SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STATIC,
                                                enlargedWidth, ORIGINAL_SCREEN_HEIGHT, "sdlScreenTexture");
    VORLIX_ASSERT(vorlix_screenTexture != NULL);
    gUploadedSD.clear();
    vorlix_unlockRenderer();
  }
  gRequestedMode = hd;
  gSwitchFramesPresented = 0;
  gSwitchLength = kSwitchFrames;
  gSwitching = true;
  // The presenting thread draws every frame of the switch while this one only sleeps: it lets the context
  // go for the whole switch, so that no present waits for it.
  vorlix_lockRenderer();
  vorlix_letGLContextGo();
  vorlix_unlockRenderer();
  WaitForSwitchFrames(kSwitchFrames / 2);
  gHDMode = hd ? 1 : 0;
  WaitForSwitchFrames(kSwitchFrames);
  gSwitching = false;
  gScreenChanged = true;
}

bool vorlix_switchHDSDRunning() {
  return gSwitching;
}
bool vorlix_isHDMode() {
  return gHDMode != 0;
}

void vorlix_getSwitchProgress(int* presented, int* length, bool* toHD) {
  *presented = gSwitchFramesPresented;
  *length = gSwitchLength;
  *toHD = gRequestedMode;
}

void vorlix_setVideoOverlay(Vorlix__Texture* texture, int x, int y, int width, int height, bool /*doubled*/,
                            int cropTop, int cropBottom, int cropLeft, int cropRight, bool fill) {
  vorlix_lockRenderer();
  vorlix_videoTexture = texture;
  gOverlay.x = x;
  gOverlay.y = y;
  gOverlay.width = width;
  gOverlay.height = height;
  gOverlay.clampedWidth = fill ? std::min(width, gGeometry.windowWidth) : width;
  gOverlay.clampedHeight = fill ? std::min(height, gGeometry.windowHeight) : height;
  gOverlay.cropTop = cropTop;
  gOverlay.cropBottom = cropBottom;
  gOverlay.cropLeft = cropLeft;
  gOverlay.cropRight = cropRight;
  gOverlay.fill = fill;
  gOverlayShown = false;
  vorlix_unlockRenderer();
}

void vorlix_showVideoOverlay() {
  gOverlayShown = true;
  gScreenChanged = true;
}

void vorlix_setMouseCursor(const SDL_Rect& source, const SDL_Rect& destination) {
  std::lock_guard<std::mutex> lock(gCursorMutex);
  gCursorSource = source;
  gCursorDestination = destination;
  vorlix_mouseTexture = MouseSurfaceTex;
  // Always a change: the cursor's image in MouseSurfaceTex may have been drawn anew under the same
  // rectangles.
  gScreenChanged = true;
}

void vorlix_getMouseCursor(SDL_Rect* source, SDL_Rect* destination) {
  std::lock_guard<std::mutex> lock(gCursorMutex);
  *source = gCursorSource;
  *destination = gCursorDestination;
}

// --- Screen updates -------------------------------------------------------------------------------

void vorlix_setScreenCursor(ScreenCursor* cursor) {
  gCursor = cursor;
}

void vorlix_clearScreenCursor(ScreenCursor* cursor) {
  if (gCursor == cursor) gCursor = nullptr;
}

void CopySurfaceRect16(SDL_Surface* src, int srcX, int srcY, SDL_Surface* dst, int dstX, int dstY, int w,
                       int h) {
  const size_t bytes = static_cast<size_t>(w) * 2;
  auto* from = static_cast<uint8_t*>(src->pixels) + static_cast<size_t>(srcY) * src->pitch + srcX * 2;
  auto* to = static_cast<uint8_t*>(dst->pixels) + static_cast<size_t>(dstY) * dst->pitch + dstX * 2;
  for (int row = 0; row < h; ++row) {
    memmove(to, from, bytes);
    from += src->pitch;
    to += dst->pitch;
  }
}

namespace {

// UpdateScreenRect's push; cleared says the rectangle is the whole screen just filled black, so that the
// pushed picture stays black and, when it was black already, the present has nothing new to show.
void PushScreenRect(const ScreenRect& rect, bool cleared) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // While the game is paused nothing reaches the screen: the system-event step runs (it is what sees the
  // resume) every 30 ms until then.
  while (RenderPaused()) {
    RenderSystemEvents();
    vorlix_sleep(30);
  }
  // Rectangles reach the surfaces only inside the screen.
  const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  const int right = std::min(rect.right, enlargedWidth),
            bottom = std::min(rect.bottom, ORIGINAL_SCREEN_HEIGHT);
  if (right <= left || bottom <= top) return;
  const int w = right - left, h = bottom - top;

  ScreenRect cursorRect = {0, 0, 0, 0};
  if (gCursor) cursorRect = gCursor->GetCursorRect();
  ScreenRect isect = {std::max(left, cursorRect.left), std::max(top, cursorRect.top),
                      std::min(right, cursorRect.right), std::min(bottom, cursorRect.bottom)};
  const bool overlapsCursor = gCursor && isect.left < isect.right && isect.top < isect.bottom;

  // The display surface is what the present step reads: it changes only under the renderer lock.
  vorlix_lockRenderer();
  bool drawn = false;
  if (overlapsCursor) {
    const SDL_Rect isectRect = {isect.left, isect.top, isect.right - isect.left, isect.bottom - isect.top};
    const int localX = isect.left - cursorRect.left, localY = isect.top - cursorRect.top;
    // The screen under the cursor changed: so does the background the cursor saves.
    CopyClipped16(vorlix_screenSurface, isectRect, vorlix_cursorBackgroundSurface, localX, localY);
    if (gCursor->IsCursorDrawn()) {
      SDL_LockSurface(vorlix_screenSurface);
      gCursor->DrawCursor(vorlix_screenSurface, isect);
      SDL_UnlockSurface(vorlix_screenSurface);
      drawn = true;
    }
    CopySurfaceRect16(vorlix_screenSurface, left, top, vorlix_displaySurface, left, top, w, h);
    CopyBackbufferToScreenHD(left, top, w, h);
    if (drawn) {
      // The screen surface gets back what lay under the cursor.
      const SDL_Rect local = {localX, localY, isectRect.w, isectRect.h};
      CopyClipped16(vorlix_cursorBackgroundSurface, local, vorlix_screenSurface, isect.left, isect.top);
    }
  } else {
    CopySurfaceRect16(vorlix_screenSurface, left, top, vorlix_displaySurface, left, top, w, h);
    CopyBackbufferToScreenHD(left, top, w, h);
  }
  // Black onto black leaves the picture as it was, unless the software cursor went into the display.
  const bool unchanged = cleared && gPictureBlack && !drawn;
  gPictureBlack = cleared;
  vorlix_unlockRenderer();
  std::lock_guard<std::mutex> lock(gQueueMutex);
  AppendScreenRect(SDL_Rect{left, top, w, h}, !unchanged);
}

}  // namespace

void UpdateScreenRect(const ScreenRect& rect) {
  PushScreenRect(rect, false);
}

void vorlix_clearScreen() {
  const int width = vorlix_getEnlargedWidth();
  screenBitmap->FillRect(0, 0, width, ORIGINAL_SCREEN_HEIGHT, 0);
  PushScreenRect(ScreenRect{0, 0, width, ORIGINAL_SCREEN_HEIGHT}, true);
}

void QueueScreenRects(const SDL_Rect& rect, bool presentNow) {
  std::lock_guard<std::mutex> lock(gQueueMutex);
  AppendScreenRect(rect);
  if (presentNow) {
    vorlix_presentFrame();
    gQueueCount = 0;
  }
}

std::vector<SDL_Rect> vorlix_queuedScreenRects() {
  std::lock_guard<std::mutex> lock(gQueueMutex);
  return std::vector<SDL_Rect>(gQueue, gQueue + gQueueCount);
}

void RefreshScreen() {
  if (!gRenderHooks.saveAtExit || !gRenderHooks.saveAtExit()) return;
  const int left = (enlargedWidth - ORIGINAL_SCREEN_WIDTH) / 2;
  // Through the window manager, which holds back a held screen and widens to a pending full redraw;
  // before there is one, straight to the screen.
  if (!gRenderHooks.updateScreenRegion ||
      !gRenderHooks.updateScreenRegion(left, 0, ORIGINAL_SCREEN_WIDTH, ORIGINAL_SCREEN_HEIGHT))
    UpdateScreenRect(ScreenRect{left, 0, left + ORIGINAL_SCREEN_WIDTH, ORIGINAL_SCREEN_HEIGHT});
  if (gRenderHooks.savePreferences) gRenderHooks.savePreferences();
}

void vorlix_resetGraphicsForTests() {
  vorlix_glContext().setHome(0);
  gInitGraphicsCalled = false;
  gGraphicsInitialized = false;
  enlargedWidthSetted = false;
  enlargedWidth = ORIGINAL_SCREEN_WIDTH;
  gGeometry = kNoScreenGeometry;
  gHDMode = 1;
  gSwitching = false;
  gSwitchFramesPresented = 0;
  gPresentStopped = false;
  gScreenChanged = true;
  gScreenshotAsked = false;
  gOverlayShown = false;
  vorlix_videoTexture = nullptr;
  vorlix_switchHDSDLocked = false;
  gbMouseCursorVisible = true;
  gCursor = nullptr;
  gPresentObserver = nullptr;
  gDrawEveryPresent = false;
  gPresentPending = false;
  {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueueCount = 0;
  }
  vorlix_batch.layered = false;
  vorlix_resetShadersForTests();
}
