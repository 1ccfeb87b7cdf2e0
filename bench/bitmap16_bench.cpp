// The 16-bit bitmap's pixel work on a screenful (1066 x 600) against memcpy of the same bytes, and the
// depth-sorted batch flushing 5,000 sheet-frame draws. Operations that also draw the HD picture end
// with glFinish, so their time includes the GPU's (Mesa, offscreen); the batch's figures are the
// queueing and the flush on this thread, the driver's work waited for outside them.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"
#include "render/bitmap16.h"
#include "render/bitmap16_keyed.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"

namespace {

constexpr int kWidth = 1066, kHeight = 600;

// A screenful of pixels with no HD picture: the pixel work alone.
Bitmap16Bit* PixelsOnly() {
  static Bitmap16Bit* bitmap = [] {
    auto* b = new Bitmap16Bit(nullptr, 0, 0);
    std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    b->SetPixels(kWidth, kHeight, pixels.data());
    return b;
  }();
  return bitmap;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 2);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint16_t> from(static_cast<size_t>(kWidth) * kHeight, 1), to(from.size());
  for (auto _ : state) {
    memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_Memcpy);

// CopyToBuffer of the whole bitmap: rows copied whole (key 0) or pixel by pixel skipping the key.
void BM_Copy16(benchmark::State& state) {
  Bitmap16Bit* b = PixelsOnly();
  std::vector<uint16_t> to(static_cast<size_t>(kWidth) * kHeight);
  const uint8_t key = static_cast<uint8_t>(state.range(0));
  for (auto _ : state) {
    b->CopyToBuffer(0, 0, kWidth, kHeight, to.data(), 0, 0, kWidth, kHeight, kWidth * 2, key);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_Copy16)->Arg(0)->Arg(1);
BENCH_PAIR("BM_Copy16/0", "BM_Memcpy", 0, "whole rows of a screenful");
BENCH_PAIR("BM_Copy16/1", "BM_Memcpy", 1.5, "keyed copy of a screenful");

// The keyed rows pixel by pixel, as machines without SSE2 copy them.
void BM_KeyedRowsPortable(benchmark::State& state) {
  Bitmap16Bit* b = PixelsOnly();
  std::vector<uint16_t> to(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y)
      CopyKeyedRow16Portable(to.data() + static_cast<size_t>(y) * kWidth,
                             b->pixels + static_cast<size_t>(y) * kWidth, kWidth, 1);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_KeyedRowsPortable);
BENCH_PAIR("BM_KeyedRowsPortable", "BM_Memcpy", 0, "keyed copy, pixel by pixel");

// CopyFromBuffer: a window of a larger buffer into the bitmap.
void BM_CopyFromBuffer16(benchmark::State& state) {
  Bitmap16Bit* b = PixelsOnly();
  std::vector<uint16_t> from(static_cast<size_t>(kWidth + 200) * (kHeight + 100), 7);
  for (auto _ : state) {
    b->CopyFromBuffer(from.data(), 100, 50, kWidth + 200, kHeight + 100, (kWidth + 200) * 2);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_CopyFromBuffer16);
BENCH_PAIR("BM_CopyFromBuffer16", "BM_Memcpy", 0, "a window of a larger buffer");

// The 50 % blend with black: every channel halved through the half mask.
void BM_DarkenBlend16(benchmark::State& state) {
  Bitmap16Bit* b = PixelsOnly();
  for (auto _ : state) {
    b->DarkenRect(0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_DarkenBlend16);
BENCH_PAIR("BM_DarkenBlend16", "BM_Memcpy", 0, "50 % blend with black in place");

// The HSV recolouring of the pixels.
void BM_ColorizePixels16(benchmark::State& state) {
  // Colorize needs the HD picture: the pixel loop is measured on the screen buffer, with the HD step.
  StartBenchGraphics();
  for (auto _ : state) {
    FinishGLUntimed(state);
    screenBitmap->ColorizeRectHS(0, 0, kWidth, kHeight, 0.3f, 0.8f);
    FinishGL();
  }
  SetBytes(state);
}
BENCHMARK(BM_ColorizePixels16)->Unit(benchmark::kMillisecond);

// FillRect and DarkenRect on the screen buffer: the pixels and the HD picture (3198 x 1800).
void BM_FillBothPictures(benchmark::State& state) {
  StartBenchGraphics();
  uint16_t colour = 0;
  for (auto _ : state) {
    FinishGLUntimed(state);
    screenBitmap->FillRect(0, 0, kWidth, kHeight, colour++);
    FinishGL();
  }
  SetBytes(state);
}
BENCHMARK(BM_FillBothPictures)->Unit(benchmark::kMillisecond);

void BM_DarkenBothPictures(benchmark::State& state) {
  StartBenchGraphics();
  for (auto _ : state) {
    FinishGLUntimed(state);
    screenBitmap->DarkenRect(0, 0, kWidth, kHeight);
    FinishGL();
  }
  SetBytes(state);
}
BENCHMARK(BM_DarkenBothPictures)->Unit(benchmark::kMillisecond);

// 5,000 sheet-frame draws of 48 x 48 from four pages, queued in a depth pass and flushed onto the
// screen's HD target. Measured: the queueing (arg 0), or the flush alone with the queueing paused (arg 1).
void BM_BatchOf5000SheetDraws(benchmark::State& state) {
  StartBenchGraphics();
  static std::vector<Vorlix__Texture*> pages;
  static int generation = 0;
  if (generation != BenchGraphicsGeneration()) {
    // Made afresh with the graphics (the old ones went with them).
    pages.clear();
    generation = BenchGraphicsGeneration();
    std::vector<uint32_t> pixels(256 * 256);
    for (int p = 0; p < 4; ++p) {
      for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(p * 60 + i % 200);
      vorlix_lockRenderer();
      Vorlix__Texture* t =
          vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 256, "page");
      t->update(nullptr, pixels.data(), 256 * 4);
      vorlix_unlockRenderer();
      pages.push_back(t);
    }
  }
  Vorlix__SheetFrameInfo frame;
  frame.width = 48;
  frame.height = 48;
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  const bool flushOnly = state.range(0) != 0;
  const SDL_Rect src = {0, 0, 48, 48};
  for (auto _ : state) {
    // The driver finishes the last iteration's draws outside the figure, and its queue never grows.
    FinishGLUntimed(state);
    if (flushOnly) state.PauseTiming();
    vorlix_beginLayeredRendering(backbufferTex);
    vorlix_batch.depth = true;
    vorlix_batch.idx = 0;
    for (int i = 0; i < 5000; ++i) {
      frame.x = (i % 5) * 48;
      const SDL_Rect dst = {(i * 37) % 3100, (i * 53) % 1750, 48, 48};
      vorlix_drawSheetFrame(frame, pages[static_cast<size_t>(i % 4)], &src, backbufferTex, &dst, i % 2, false,
                            &options, false);
    }
    if (flushOnly) state.ResumeTiming();
    if (!flushOnly) state.PauseTiming();
    vorlix_flushLayeredRendering();
    vorlix_endLayeredRendering();
    if (!flushOnly) state.ResumeTiming();
  }
  state.counters["runs"] = vorlix_batch.lastFlushRuns;
  state.counters["draw calls"] = vorlix_batch.lastFlushDrawCalls;
  state.counters["draw calls per run"] =
      static_cast<double>(vorlix_batch.lastFlushDrawCalls) / std::max(1, vorlix_batch.lastFlushRuns);
}
BENCHMARK(BM_BatchOf5000SheetDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(40);

}  // namespace
