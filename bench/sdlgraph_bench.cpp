// The screen layer and the shader renderer on the real GL context (Mesa, offscreen): presenting a
// frame in HD and SD, and drawing a screenful of textured tiles against one full-screen texture copy
// of the same area. Every measured step ends with glFinish, so the time is the GPU's work too.
// The window is 1920 x 1080 at HD factor 3: a 1066 x 600 game screen, 3198 x 1800 HD textures.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "bench_data.h"
#include "render/sdlgraph.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"

namespace {

// A 256 x 256 texture of 16 tiles of 64 x 64, each its own colour, like a sheet page.
Vorlix__Texture* gAtlas = nullptr;
// A texture as large as the HD screen.
Vorlix__Texture* gFullScreen = nullptr;

void Finish() {
  vorlix_lockRenderer();
  glFinish();
  vorlix_unlockRenderer();
}

int PresentUntilDone(void* done) {
  while (!static_cast<std::atomic<bool>*>(done)->load()) vorlix_presentFrame();
  return 0;
}

void SwitchTo(bool hd) {
  if (vorlix_isHDMode() == hd) return;
  std::atomic<bool> done{false};
  SDL_Thread* presenter = SDL_CreateThread(PresentUntilDone, "presenter", &done);
  vorlix_switchHDSD(hd, true);
  done = true;
  SDL_WaitThread(presenter, nullptr);
}

void StartGraphics() {
  StartBenchGraphics();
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

void Present(benchmark::State& state, bool hd) {
  StartGraphics();
  SwitchTo(hd);
  const unsigned before = vorlix_presentedFrameCount();
  for (auto _ : state) {
    vorlix_markScreenChanged();
    vorlix_presentFrame();
    Finish();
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
  SwitchTo(true);
  vorlix_presentFrame();
  for (auto _ : state) vorlix_presentFrame();
}
BENCHMARK(BM_PresentUnchanged)->Unit(benchmark::kMicrosecond);

// backbufferTex covered with 64 x 64 tiles from the atlas, in one shader series (arg 0) or with the
// renderer lock taken around each draw, as the single draws of the HD layer do (arg 1).
void BM_ScreenfulOfTexturedDraws(benchmark::State& state) {
  StartGraphics();
  const bool lockEach = state.range(0) != 0;
  int w = 0, h = 0;
  vorlix_lockRenderer();
  backbufferTex->query(nullptr, &w, &h);
  vorlix_unlockRenderer();
  Vorlix__DrawOptions options;
  options.programFlags = PROGRAM_TEX;
  int draws = 0;
  for (auto _ : state) {
    draws = 0;
    if (!lockEach) {
      vorlix_lockRenderer();
      vorlix_setRenderTarget(backbufferTex);
    }
    for (int y = 0; y < h; y += 64) {
      for (int x = 0; x < w; x += 64) {
        const int tile = (x / 64 + y / 64) % 16;
        SDL_Rect src = {tile % 4 * 64, tile / 4 * 64, 64, 64};
        SDL_Rect dst = {x, y, 64, 64};
        if (lockEach) {
          vorlix_lockRenderer();
          vorlix_setRenderTarget(backbufferTex);
        }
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
    Finish();
  }
  state.counters["draws"] = draws;
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScreenfulOfTexturedDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same area in one draw: a plain full-screen texture copy.
void BM_FullScreenTextureCopy(benchmark::State& state) {
  StartGraphics();
  Vorlix__DrawOptions options;
  options.programFlags = PROGRAM_TEX;
  for (auto _ : state) {
    vorlix_lockRenderer();
    vorlix_setRenderTarget(backbufferTex);
    vorlix_drawTexture(gFullScreen, nullptr, nullptr, &options, false, false, false);
    vorlix_endShaderRendering();
    vorlix_unlockRenderer();
    Finish();
  }
}
BENCHMARK(BM_FullScreenTextureCopy)->Unit(benchmark::kMillisecond);

// Taking and releasing the renderer lock, which makes the context current and lets it go.
void BM_RendererLock(benchmark::State& state) {
  StartGraphics();
  for (auto _ : state) {
    vorlix_lockRenderer();
    vorlix_unlockRenderer();
  }
}
BENCHMARK(BM_RendererLock)->Unit(benchmark::kMicrosecond);

}  // namespace
