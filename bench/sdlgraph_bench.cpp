// The screen layer and the shader renderer on the real GL context (Mesa, offscreen): presenting a
// frame in HD and SD, drawing a screenful of textured tiles against one full-screen texture copy of the
// same area, and the same tiles drawn each under its own renderer lock before any HD/SD switch and after
// one. Every GL benchmark starts each iteration from an idle driver, waited for outside its figure; the
// figures that say so include the driver's own work (glFinish inside them).
// The window is 1920 x 1080 at HD factor 3: a 1066 x 600 game screen, 3198 x 1800 HD textures.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"
#include "render/sdlgraph.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"

namespace {

// A 256 x 256 texture of 16 tiles of 64 x 64, each its own colour, like a sheet page.
Vorlix__Texture* gAtlas = nullptr;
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
    for (int x = 0; x < 256; ++x)
      atlas[y * 256 + x] = 0xFF000000u | (x / 64 * 60) << 16 | (y / 64 * 60) << 8 | 0x40;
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

void Present(benchmark::State& state, bool hd) {
  StartGraphics();
  SwitchBenchScreen(hd);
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
      const int tile = (x / 64 + y / 64) % 16;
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

void CountDraws(benchmark::State& state, int draws) {
  state.counters["draws"] = draws;
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ScreenfulOfTexturedDraws(benchmark::State& state) {
  StartGraphics();
  const bool lockEach = state.range(0) != 0;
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
void BM_FullScreenTextureCopy(benchmark::State& state) {
  StartGraphics();
  Vorlix__DrawOptions options;
  options.programFlags = PROGRAM_TEX;
  for (auto _ : state) {
    FinishGLUntimed(state);
    vorlix_lockRenderer();
    vorlix_setRenderTarget(backbufferTex);
    vorlix_drawTexture(gFullScreen, nullptr, nullptr, &options, false, false, false);
    vorlix_endShaderRendering();
    vorlix_unlockRenderer();
    FinishGL();
  }
}
BENCHMARK(BM_FullScreenTextureCopy)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_ScreenfulOfTexturedDraws/0", "BM_FullScreenTextureCopy", 0, "1,450 tiles in one series");
BENCH_PAIR("BM_ScreenfulOfTexturedDraws/1", "BM_FullScreenTextureCopy", 0, "1,450 tiles, each locked");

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

// Taking and releasing the renderer lock on the game thread, which keeps the context current.
void BM_RendererLock(benchmark::State& state) {
  StartGraphics();
  for (auto _ : state) {
    vorlix_lockRenderer();
    vorlix_unlockRenderer();
  }
}
BENCHMARK(BM_RendererLock)->Unit(benchmark::kMicrosecond);

}  // namespace
