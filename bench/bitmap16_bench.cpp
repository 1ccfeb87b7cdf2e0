// The 16-bit bitmap's pixel work on a screenful (1066 x 600) against memcpy of the same bytes, and the
// depth-sorted batch flushing 5,000 sheet-frame draws. Operations that also draw the HD picture end
// with glFinish, so their time includes the GPU's (Mesa, offscreen); the batch's figures are the
// queueing and the flush on this thread, the driver's work waited for outside them.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"
#include "render/bitmap16.h"
#include "render/bitmap16_keyed.h"
#include "render/bitmaphd.h"
#include "render/palette.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "support/target_pixels.h"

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
  if (to != from) state.SkipWithError("the copy is not the source");
  SetBytes(state);
}
BENCHMARK(BM_Memcpy);

// A screenful whose pixels are holes (the key colour 1) with the given percentage, scattered at random:
// the keyed copy must blend source and destination wherever a hole falls, not only take the path of a
// run with none.
Bitmap16Bit* WithHoles(int percent) {
  static Bitmap16Bit* bitmaps[101] = {};
  Bitmap16Bit*& b = bitmaps[percent];
  if (b) return b;
  b = new Bitmap16Bit(nullptr, 0, 0);
  std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  uint32_t state = 12345;
  for (size_t i = 0; i < pixels.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    const bool hole = (state >> 8) % 100 < static_cast<uint32_t>(percent);
    // Only the key itself is a hole; every other value is a colour.
    const uint16_t colour = static_cast<uint16_t>(i * 2654435761u >> 16);
    pixels[i] = hole ? 1 : (colour == 1 ? 2 : colour);
  }
  b->SetPixels(kWidth, kHeight, pixels.data());
  return b;
}

// The destination every copy starts from, so that holes show something other than zero.
std::vector<uint16_t> Ground() {
  std::vector<uint16_t> ground(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < ground.size(); ++i) ground[i] = static_cast<uint16_t>(0x8000 | (i * 7));
  return ground;
}

// The copy of b onto the ground, pixel by pixel, as the portable form does: what a keyed copy must give.
std::vector<uint16_t> PortableCopy(Bitmap16Bit* b, uint16_t key) {
  std::vector<uint16_t> to = Ground();
  for (int y = 0; y < kHeight; ++y)
    CopyKeyedRow16Portable(to.data() + static_cast<size_t>(y) * kWidth,
                           b->pixels + static_cast<size_t>(y) * kWidth, kWidth, key);
  return to;
}

// True when the copy holds what it must; else the benchmark is failed with why.
bool Checked(benchmark::State& state, const std::vector<uint16_t>& got,
             const std::vector<uint16_t>& expected) {
  if (got == expected) return true;
  state.SkipWithError("the copy differs from the pixel-by-pixel copy");
  return false;
}

// CopyToBuffer of the whole bitmap, rows copied whole (key 0).
void BM_Copy16(benchmark::State& state) {
  Bitmap16Bit* b = PixelsOnly();
  std::vector<uint16_t> to = Ground();
  b->CopyToBuffer(0, 0, kWidth, kHeight, to.data(), 0, 0, kWidth, kHeight, kWidth * 2, 0);
  if (!Checked(state, to, std::vector<uint16_t>(b->pixels, b->pixels + to.size()))) return;
  for (auto _ : state) {
    b->CopyToBuffer(0, 0, kWidth, kHeight, to.data(), 0, 0, kWidth, kHeight, kWidth * 2, 0);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_Copy16)->Arg(0);
BENCH_PAIR("BM_Copy16/0", "BM_Memcpy", 0, "whole rows of a screenful");

// CopyToBuffer with key 1 over a screenful with arg percent of holes. Every iteration copies onto what the
// last left, which is what one copy onto the ground gives: the holes keep the ground.
void BM_CopyKeyed16(benchmark::State& state) {
  Bitmap16Bit* b = WithHoles(static_cast<int>(state.range(0)));
  std::vector<uint16_t> to = Ground();
  b->CopyToBuffer(0, 0, kWidth, kHeight, to.data(), 0, 0, kWidth, kHeight, kWidth * 2, 1);
  if (!Checked(state, to, PortableCopy(b, 1))) return;
  for (auto _ : state) {
    b->CopyToBuffer(0, 0, kWidth, kHeight, to.data(), 0, 0, kWidth, kHeight, kWidth * 2, 1);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_CopyKeyed16)->Arg(5)->Arg(25)->Arg(50);
BENCH_PAIR("BM_CopyKeyed16/5", "BM_Memcpy", 1.5, "keyed copy of a screenful, 5 % holes");
BENCH_PAIR("BM_CopyKeyed16/25", "BM_Memcpy", 1.5, "keyed copy of a screenful, 25 % holes");
BENCH_PAIR("BM_CopyKeyed16/50", "BM_Memcpy", 1.5, "keyed copy of a screenful, 50 % holes");

// Each vector form of the keyed rows over 25 % holes, so that machines with a narrower unit than this
// one are known too (a form this processor does not run is skipped).
void BM_KeyedRowsForm(benchmark::State& state) {
  const auto form = static_cast<KeyedRowForm>(state.range(0));
  if (!KeyedRowFormRuns(form)) {
    state.SkipWithError("this processor does not run the form");
    return;
  }
  Bitmap16Bit* b = WithHoles(25);
  std::vector<uint16_t> to = Ground();
  for (int y = 0; y < kHeight; ++y)
    CopyKeyedRow16As(form, to.data() + static_cast<size_t>(y) * kWidth,
                     b->pixels + static_cast<size_t>(y) * kWidth, kWidth, 1);
  if (!Checked(state, to, PortableCopy(b, 1))) return;
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y)
      CopyKeyedRow16As(form, to.data() + static_cast<size_t>(y) * kWidth,
                       b->pixels + static_cast<size_t>(y) * kWidth, kWidth, 1);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_KeyedRowsForm)
    ->Arg(static_cast<int>(KeyedRowForm::SSE2))
    ->Arg(static_cast<int>(KeyedRowForm::AVX2))
    ->Arg(static_cast<int>(KeyedRowForm::AVX512));
BENCH_PAIR("BM_KeyedRowsForm/1", "BM_Memcpy", 0, "keyed copy, SSE2, 25 % holes");
BENCH_PAIR("BM_KeyedRowsForm/2", "BM_Memcpy", 0, "keyed copy, AVX2, 25 % holes");
BENCH_PAIR("BM_KeyedRowsForm/3", "BM_Memcpy", 0, "keyed copy, AVX-512, 25 % holes");

// The keyed rows pixel by pixel, as machines without SSE2 copy them, over 25 % holes.
void BM_KeyedRowsPortable(benchmark::State& state) {
  Bitmap16Bit* b = WithHoles(25);
  std::vector<uint16_t> to = Ground();
  // The rule itself, pixel by pixel: a hole keeps the ground, any other pixel is copied.
  std::vector<uint16_t> expected = Ground();
  for (size_t i = 0; i < expected.size(); ++i)
    if (b->pixels[i] != 1) expected[i] = b->pixels[i];
  if (!Checked(state, PortableCopy(b, 1), expected)) return;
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
BENCH_PAIR("BM_KeyedRowsPortable", "BM_Memcpy", 0, "keyed copy, pixel by pixel, 25 % holes");

// CopyFromBuffer: a window of a larger buffer into the bitmap.
void BM_CopyFromBuffer16(benchmark::State& state) {
  Bitmap16Bit* b = PixelsOnly();
  std::vector<uint16_t> from(static_cast<size_t>(kWidth + 200) * (kHeight + 100));
  for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint16_t>(i * 40503u);
  Bitmap16Bit* target = new Bitmap16Bit(nullptr, 0, 0);
  target->SetPixels(kWidth, kHeight, b->pixels);
  target->CopyFromBuffer(from.data(), 100, 50, kWidth + 200, kHeight + 100, (kWidth + 200) * 2);
  for (int y = 0; y < kHeight; ++y)
    if (memcmp(target->pixels + static_cast<size_t>(y) * kWidth,
               from.data() + static_cast<size_t>(y + 50) * (kWidth + 200) + 100, kWidth * 2) != 0) {
      state.SkipWithError("the window copied differs from the buffer's");
      delete target;
      return;
    }
  for (auto _ : state) {
    target->CopyFromBuffer(from.data(), 100, 50, kWidth + 200, kHeight + 100, (kWidth + 200) * 2);
    benchmark::ClobberMemory();
  }
  delete target;
  SetBytes(state);
}
BENCHMARK(BM_CopyFromBuffer16);
BENCH_PAIR("BM_CopyFromBuffer16", "BM_Memcpy", 0, "a window of a larger buffer");

// The 50 % blend with black: every channel halved through the half mask.
void BM_DarkenBlend16(benchmark::State& state) {
  Bitmap16Bit* b = new Bitmap16Bit(nullptr, 0, 0);
  b->SetPixels(kWidth, kHeight, PixelsOnly()->pixels);
  b->DarkenRect(0, 0, kWidth, kHeight);
  const uint16_t half = gPixelFormat.halfMask;
  for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i)
    if (b->pixels[i] != static_cast<uint16_t>((PixelsOnly()->pixels[i] >> 1) & half)) {
      state.SkipWithError("a darkened pixel is not the pixel halved");
      delete b;
      return;
    }
  for (auto _ : state) {
    b->DarkenRect(0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  delete b;
  SetBytes(state);
}
BENCHMARK(BM_DarkenBlend16);
BENCH_PAIR("BM_DarkenBlend16", "BM_Memcpy", 0, "50 % blend with black in place");

// True when every channel of a and b differs by at most tolerance.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// True when the screen's pixels are all colour and its HD picture over the game's rectangle is argb in
// every channel within tolerance.
bool ScreenShows(uint16_t colour, uint32_t argb, int tolerance) {
  const size_t count = static_cast<size_t>(kWidth) * kHeight;
  if (!std::all_of(screenBitmap->pixels, screenBitmap->pixels + count,
                   [&](uint16_t p) { return p == colour; }))
    return false;
  int w = 0, h = 0;
  vorlix_lockRenderer();
  screenBitmap->texture->query(nullptr, &w, &h);
  vorlix_unlockRenderer();
  const std::vector<uint32_t> hd = ReadTargetPixels(screenBitmap->texture, SDL_PIXELFORMAT_ARGB8888);
  const SDL_Rect game = vorlix_hdRect(0, 0, kWidth, kHeight);
  if (hd.size() != static_cast<size_t>(w) * h || game.x + game.w > w || game.y + game.h > h) return false;
  for (int y = game.y; y < game.y + game.h; ++y)
    for (int x = game.x; x < game.x + game.w; ++x)
      if (!Near(hd[static_cast<size_t>(y) * w + x], argb, tolerance)) return false;
  return true;
}

// The HSV recolouring of the pixels.
// The recolouring's rule for one pixel, worked out in doubles: the pixel's brightest channel becomes the
// value of a colour of that hue and saturation. True when each channel of after is within one step of
// its bits of the rule's (the program scales channels in 32-bit integers and floats, and truncates).
bool ColorizedNear(uint16_t before, uint16_t after, double hue, double saturation) {
  const PixelFormat& f = gPixelFormat;
  const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
  const int shifts[3] = {f.redShift, f.greenShift, f.blueShift};
  double value = 0;
  for (int c = 0; c < 3; ++c)
    value = std::max(value, static_cast<double>((before & masks[c]) >> shifts[c]) / (masks[c] >> shifts[c]));
  const int sector = static_cast<int>(hue * 6) % 6;
  const double frac = hue * 6 - std::floor(hue * 6);
  const double p = value * (1 - saturation), q = value * (1 - frac * saturation),
               t = value * (1 - (1 - frac) * saturation);
  const double rgb[6][3] = {{value, t, p}, {q, value, p}, {p, value, t},
                            {p, q, value}, {t, p, value}, {value, p, q}};
  for (int c = 0; c < 3; ++c) {
    const double levels = masks[c] >> shifts[c];
    const double got = (after & masks[c]) >> shifts[c];
    if (std::abs(got - rgb[sector][c] * levels) > 1) return false;
  }
  return true;
}

// True when both pictures of the screen hold a recoloured screen: its pixels, first set to every 16-bit
// colour, each by the rule; its HD picture, first filled with one colour, that colour by the rule (within
// the steps of 8-bit channels).
bool ScreenColorizedByTheRule(float hue, float saturation) {
  const size_t count = static_cast<size_t>(kWidth) * kHeight;
  const std::vector<uint16_t> before(PixelsOnly()->pixels, PixelsOnly()->pixels + count);
  std::copy(before.begin(), before.end(), screenBitmap->pixels);
  screenBitmap->ColorizeRectHS(0, 0, kWidth, kHeight, hue, saturation);
  for (size_t i = 0; i < count; ++i)
    if (!ColorizedNear(before[i], screenBitmap->pixels[i], hue, saturation)) return false;
  constexpr uint16_t fill = 0x7A2F;
  screenBitmap->FillRect(0, 0, kWidth, kHeight, fill);
  screenBitmap->ColorizeRectHS(0, 0, kWidth, kHeight, hue, saturation);
  return ScreenShows(screenBitmap->pixels[0], vorlix_colour16ToArgb(screenBitmap->pixels[0], 255), 12) &&
         ColorizedNear(fill, screenBitmap->pixels[0], hue, saturation);
}

void BM_ColorizePixels16(benchmark::State& state) {
  // Colorize needs the HD picture: the pixel loop is measured on the screen buffer, with the HD step.
  StartBenchGraphics();
  if (!ScreenColorizedByTheRule(0.3f, 0.8f)) {
    state.SkipWithError("the recoloured screen differs from the rule's colours");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    screenBitmap->ColorizeRectHS(0, 0, kWidth, kHeight, 0.3f, 0.8f);
    FinishGL();
  }
  SetBytes(state);
}
BENCHMARK(BM_ColorizePixels16)->Unit(benchmark::kMillisecond);

// FillRect and DarkenRect on the screen buffer: the pixels and the HD picture.
void BM_FillBothPictures(benchmark::State& state) {
  StartBenchGraphics();
  screenBitmap->FillRect(0, 0, kWidth, kHeight, 0x7BEF);
  if (!ScreenShows(0x7BEF, vorlix_colour16ToArgb(0x7BEF, 255), 0)) {
    state.SkipWithError("the filled screen is not the colour in both pictures");
    return;
  }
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
  // A filled screen darkened once: its pixels the colour halved, its HD picture each channel halved.
  constexpr uint16_t colour = 0x7BEF;
  screenBitmap->FillRect(0, 0, kWidth, kHeight, colour);
  screenBitmap->DarkenRect(0, 0, kWidth, kHeight);
  const uint32_t argb = vorlix_colour16ToArgb(colour, 255);
  if (!ScreenShows(HalvedColour16(colour), 0xFF000000u | (argb >> 1 & 0x7F7F7F), 1)) {
    state.SkipWithError("the darkened screen is not the colour halved in both pictures");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    screenBitmap->DarkenRect(0, 0, kWidth, kHeight);
    FinishGL();
  }
  SetBytes(state);
}
BENCHMARK(BM_DarkenBothPictures)->Unit(benchmark::kMillisecond);

// The four sheet pages of the batch, released before the graphics are made again.
std::vector<Vorlix__Texture*> gPages;

void ReleasePages() {
  vorlix_lockRenderer();
  for (Vorlix__Texture* page : gPages) Vorlix__Texture::deleteTexture(page);
  vorlix_unlockRenderer();
  gPages.clear();
}

// 5,000 sheet-frame draws of 48 x 48 from four pages, queued in a depth pass and flushed onto the
// screen's HD target. Measured: the queueing (arg 0), or the flush alone with the queueing paused (arg 1).
void BM_BatchOf5000SheetDraws(benchmark::State& state) {
  static const bool releasedOnRestart = (OnBenchGraphicsRestart(ReleasePages), true);
  (void)releasedOnRestart;
  StartBenchGraphics();
  std::vector<Vorlix__Texture*>& pages = gPages;
  if (pages.empty()) {
    // Made afresh with the graphics.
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
  {
    // Once, outside the figures: on a cleared screen, the flushed batch must leave the picture that the
    // same draws made one by one in the order queued leave (of two overlapping frames, the later in front).
    auto drawAll = [&] {
      for (int i = 0; i < 5000; ++i) {
        frame.x = (i % 5) * 48;
        const SDL_Rect dst = {(i * 37) % 3100, (i * 53) % 1750, 48, 48};
        vorlix_drawSheetFrame(frame, pages[static_cast<size_t>(i % 4)], &src, backbufferTex, &dst, i % 2,
                              false, &options, false);
      }
    };
    screenBitmap->FillRect(0, 0, kWidth, kHeight, 0);
    vorlix_beginLayeredRendering(backbufferTex);
    vorlix_batch.depth = true;
    vorlix_batch.idx = 0;
    drawAll();
    vorlix_flushLayeredRendering();
    vorlix_endLayeredRendering();
    const std::vector<uint32_t> batched = ReadTargetPixels(backbufferTex, SDL_PIXELFORMAT_ARGB8888);
    screenBitmap->FillRect(0, 0, kWidth, kHeight, 0);
    drawAll();
    if (batched.empty() || batched != ReadTargetPixels(backbufferTex, SDL_PIXELFORMAT_ARGB8888)) {
      state.SkipWithError("the batch's picture differs from its draws made one by one");
      return;
    }
  }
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
