// The screen layer and the shader renderer on the real GL context (Mesa, offscreen): presenting a
// frame in HD and SD, drawing a screenful of textured tiles against one full-screen texture copy of the
// same area, and the same tiles drawn each under its own renderer lock before any HD/SD switch and after
// one. Every GL benchmark starts each iteration from an idle driver, waited for outside its figure; the
// figures that say so include the driver's own work (glFinish inside them).
// At either of the benchmarks' screen sizes (bench_data.h): a 1066 x 600 game screen, HD textures of
// 2132 x 1200 or 3198 x 1800.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"
#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"
#include "support/target_pixels.h"

namespace {

// A 256 x 256 texture of 16 tiles of 64 x 64, each its own colour, like a sheet page.
Vorlix__Texture* gAtlas = nullptr;
// The colour of the atlas's tile in that column and row, as an ABGR8888 word.
uint32_t TileColour(int column, int row) {
  return 0xFF000000u | static_cast<uint32_t>(column * 60) << 16 | static_cast<uint32_t>(row * 60) << 8 | 0x40;
}
// The tile DrawTiles (below) puts at (x, y) of the target.
int TileAt(int x, int y) {
  return (x / 64 + y / 64) % 16;
}

// A texture as large as the HD screen.
Vorlix__Texture* gFullScreen = nullptr;

void ReleaseTextures() {
  vorlix_lockRenderer();
  Vorlix__Texture::deleteTexture(gAtlas);
  Vorlix__Texture::deleteTexture(gFullScreen);
  vorlix_unlockRenderer();
  gAtlas = gFullScreen = nullptr;
}

// The two textures, made again whenever the graphics were.
void MakeTextures() {
  static const bool releasedOnRestart = (OnBenchGraphicsRestart(ReleaseTextures), true);
  (void)releasedOnRestart;
  if (gAtlas) return;
  std::vector<uint32_t> atlas(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) atlas[y * 256 + x] = TileColour(x / 64, y / 64);
  const int w = vorlix_getEnlargedWidth() * vorlix_hdFactor, h = 600 * vorlix_hdFactor;
  std::vector<uint32_t> full(static_cast<size_t>(w) * h, 0xFF336699);
  vorlix_lockRenderer();
  gAtlas = vorlix_createTexture(SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 256, 256, "atlas");
  gAtlas->update(nullptr, atlas.data(), 256 * 4);
  gFullScreen = vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h, "full screen");
  gFullScreen->update(nullptr, full.data(), w * 4);
  vorlix_unlockRenderer();
}

void StartGraphics() {
  StartBenchGraphics();
  MakeTextures();
}

// True when every channel of a and b differs by at most tolerance.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// True when the window shows the colour across the picture: a grid of points clear of the cursor's corner.
bool WindowShows(uint32_t argb, int tolerance) {
  int w = 0, h = 0;
  const std::vector<uint32_t> window = ReadWindowPixels(&w, &h);
  if (window.size() != static_cast<size_t>(w) * h || window.empty()) return false;
  for (int gy = 1; gy < 8; ++gy)
    for (int gx = 1; gx < 8; ++gx)
      if (!Near(window[static_cast<size_t>(h * gy / 8) * w + w * gx / 8], argb, tolerance)) return false;
  return true;
}

// The screen filled with a colour in both pictures and moved to what is presented; then one present.
// True when it presented a frame and the window shows the colour across the picture (the SD picture's
// channels widen from 5 and 6 bits, hence the tolerance).
bool PresentsTheScreen() {
  constexpr uint16_t colour = 0x7BEF;
  const int ew = vorlix_getEnlargedWidth();
  screenBitmap->FillRect(0, 0, ew, 600, colour);
  UpdateScreenRect(ScreenRect{0, 0, ew, 600});
  const unsigned before = vorlix_presentedFrameCount();
  vorlix_markScreenChanged();
  vorlix_presentFrame();
  FinishGL();
  if (vorlix_presentedFrameCount() != before + 1) return false;
  return WindowShows(vorlix_colour16ToArgb(colour, 255), 8);
}

void Present(benchmark::State& state, bool hd) {
  StartGraphics();
  SwitchBenchScreen(hd);
  if (!PresentsTheScreen()) {
    state.SkipWithError("the window does not show the screen presented");
    return;
  }
  const unsigned before = vorlix_presentedFrameCount();
  for (auto _ : state) {
    FinishGLUntimed(state);
    vorlix_markScreenChanged();
    vorlix_presentFrame();
    FinishGL();
  }
  state.counters["presented"] = static_cast<double>(vorlix_presentedFrameCount() - before);
}

void BM_PresentHD(benchmark::State& state) {
  Present(state, true);
}
BENCHMARK(BM_PresentHD)->Unit(benchmark::kMillisecond);

void BM_PresentSD(benchmark::State& state) {
  Present(state, false);
}
BENCHMARK(BM_PresentSD)->Unit(benchmark::kMillisecond);

// A present with nothing new drawn: the timer's usual tick.
void BM_PresentUnchanged(benchmark::State& state) {
  StartGraphics();
  SwitchBenchScreen(true);
  vorlix_presentFrame();
  // Its result is that nothing is presented: a frame shown here would be a whole present's work.
  const unsigned before = vorlix_presentedFrameCount();
  vorlix_presentFrame();
  if (vorlix_presentedFrameCount() != before) {
    state.SkipWithError("a present with nothing new drawn presented a frame");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    vorlix_presentFrame();
  }
}
// A fixed count: the driver's wait outside each iteration is far longer than the iteration itself.
BENCHMARK(BM_PresentUnchanged)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// backbufferTex covered with 64 x 64 tiles from the atlas, in one shader series (lockEach false), or
// with the renderer lock taken around each draw as the single draws of the HD layer do. With the driver's
// work (glFinish) or without it: the CPU's share alone, what the draws cost the game thread.
int DrawTiles(bool lockEach) {
  int w = 0, h = 0;
  vorlix_lockRenderer();
  backbufferTex->query(nullptr, &w, &h);
  if (!lockEach) vorlix_setRenderTarget(backbufferTex);
  Vorlix__DrawOptions options;
  options.programFlags = PROGRAM_TEX;
  int draws = 0;
  for (int y = 0; y < h; y += 64) {
    for (int x = 0; x < w; x += 64) {
      const int tile = TileAt(x, y);
      SDL_Rect src = {tile % 4 * 64, tile / 4 * 64, 64, 64};
      SDL_Rect dst = {x, y, 64, 64};
      if (lockEach && draws > 0) vorlix_lockRenderer();
      if (lockEach) vorlix_setRenderTarget(backbufferTex);
      vorlix_drawTexture(gAtlas, &src, &dst, &options, false, false, false);
      if (lockEach) {
        vorlix_endShaderRendering();
        vorlix_unlockRenderer();
      }
      ++draws;
    }
  }
  if (!lockEach) {
    vorlix_endShaderRendering();
    vorlix_unlockRenderer();
  }
  return draws;
}

// True when backbufferTex shows what DrawTiles draws: every pixel in the colour of its tile.
bool ShowsTheTiles() {
  int w = 0, h = 0;
  vorlix_lockRenderer();
  backbufferTex->query(nullptr, &w, &h);
  vorlix_unlockRenderer();
  const std::vector<uint32_t> pixels = ReadTargetPixels(backbufferTex, SDL_PIXELFORMAT_ABGR8888);
  if (pixels.size() != static_cast<size_t>(w) * h) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int tile = TileAt(x, y);
      if (pixels[static_cast<size_t>(y) * w + x] != TileColour(tile % 4, tile / 4)) return false;
    }
  return true;
}

// Draws the tiles once and checks them; false (the benchmark failed with why) when they are not there.
bool TilesChecked(benchmark::State& state, bool lockEach) {
  DrawTiles(lockEach);
  if (ShowsTheTiles()) return true;
  state.SkipWithError("the target does not show the tiles drawn");
  return false;
}

void CountDraws(benchmark::State& state, int draws) {
  state.counters["draws"] = draws;
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ScreenfulOfTexturedDraws(benchmark::State& state) {
  StartGraphics();
  const bool lockEach = state.range(0) != 0;
  if (!TilesChecked(state, lockEach)) return;
  int draws = 0;
  for (auto _ : state) {
    FinishGLUntimed(state);
    draws = DrawTiles(lockEach);
    FinishGL();
  }
  CountDraws(state, draws);
}
BENCHMARK(BM_ScreenfulOfTexturedDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same area in one draw: a plain full-screen texture copy.
void CopyFullScreen() {
  Vorlix__DrawOptions options;
  options.programFlags = PROGRAM_TEX;
  vorlix_lockRenderer();
  vorlix_setRenderTarget(backbufferTex);
  vorlix_drawTexture(gFullScreen, nullptr, nullptr, &options, false, false, false);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}

void BM_FullScreenTextureCopy(benchmark::State& state) {
  StartGraphics();
  // The tiles first, so that a copy which drew nothing would leave them to be seen.
  DrawTiles(false);
  CopyFullScreen();
  const std::vector<uint32_t> copied = ReadTargetPixels(backbufferTex, SDL_PIXELFORMAT_ARGB8888);
  if (copied.empty() ||
      !std::all_of(copied.begin(), copied.end(), [](uint32_t p) { return p == 0xFF336699u; })) {
    state.SkipWithError("the target is not the full-screen texture copied");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    CopyFullScreen();
    FinishGL();
  }
}
BENCHMARK(BM_FullScreenTextureCopy)->Unit(benchmark::kMillisecond);

// The least a frame of the game that changes the whole screen does to be seen: one full-screen texture
// copy into the picture the game draws into, that picture copied to the one shown (the window manager's
// screen update) and presented.
void CopyFullScreenPresented() {
  CopyFullScreen();
  UpdateScreenRect(ScreenRect{0, 0, vorlix_getEnlargedWidth(), 600});
  vorlix_presentFrame();
}

void BM_FullScreenCopyPresented(benchmark::State& state) {
  StartGraphics();
  SwitchBenchScreen(true);
  // The tiles first, so that a copy which reached nothing would leave them to be seen.
  DrawTiles(false);
  UpdateScreenRect(ScreenRect{0, 0, vorlix_getEnlargedWidth(), 600});
  vorlix_presentFrame();
  const unsigned before = vorlix_presentedFrameCount();
  CopyFullScreenPresented();
  FinishGL();
  if (vorlix_presentedFrameCount() != before + 1 || !WindowShows(0xFF336699u, 2)) {
    state.SkipWithError("the window does not show the full-screen copy presented");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    CopyFullScreenPresented();
    FinishGL();
  }
}
BENCHMARK(BM_FullScreenCopyPresented)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_ScreenfulOfTexturedDraws/0", "BM_FullScreenTextureCopy", 0,
           "a screenful of 64 x 64 tiles in one series");
BENCH_PAIR("BM_ScreenfulOfTexturedDraws/1", "BM_FullScreenTextureCopy", 0,
           "a screenful of 64 x 64 tiles, each locked");

// The tiles each under its own lock, the game thread's share only (the driver's work waited for outside
// the figure): on graphics that have never switched (arg 0), and after a switch to SD and back (arg 1).
// A switch must leave nothing behind that makes later draws dearer.
void BM_LockedDrawsAroundSwitch(benchmark::State& state) {
  const bool afterSwitch = state.range(0) != 0;
  if (afterSwitch) {
    StartGraphics();
    SwitchBenchScreen(false);
    SwitchBenchScreen(true);
  } else {
    StartBenchGraphicsWithoutSwitch();
  }
  MakeTextures();
  if (!TilesChecked(state, true)) return;
  int draws = 0;
  for (auto _ : state) {
    FinishGLUntimed(state);
    draws = DrawTiles(true);
  }
  FinishGL();
  CountDraws(state, draws);
}
BENCHMARK(BM_LockedDrawsAroundSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCH_PAIR("BM_LockedDrawsAroundSwitch/1", "BM_LockedDrawsAroundSwitch/0", 1.2,
           "locked draws after an HD/SD switch");

// Taking and releasing the renderer lock on the game thread, which keeps the context current. It has no
// result to check: the lock is taken and given back, and nothing is drawn or read.
void BM_RendererLock(benchmark::State& state) {
  StartGraphics();
  for (auto _ : state) {
    vorlix_lockRenderer();
    vorlix_unlockRenderer();
  }
}
BENCHMARK(BM_RendererLock)->Unit(benchmark::kMicrosecond);

}  // namespace
