// The window manager's own pixel passes of its fades (FadePicture, one step over the whole 1066 x 600
// screen) and of its cross-fade (CrossFadePicture, one step over a 400 x 300 rectangle), each against a
// memcpy of the bytes it writes. The HD picture of a step is one texture draw, measured with the other
// GL draws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_pairs.h"
#include "render/bitmap16.h"
#include "shell/winmgr.h"

namespace {

constexpr int kScreenWidth = 1066, kScreenHeight = 600;
constexpr int kRegionWidth = 400, kRegionHeight = 300;

std::vector<uint16_t> Pixels(int w, int h, uint32_t seed) {
  std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>((i * 2654435761u + seed) >> 7);
  return pixels;
}

// A bitmap with pixels and no HD picture: the pixel work alone.
std::unique_ptr<Bitmap16Bit> Picture(int w, int h, uint32_t seed) {
  auto bitmap = std::make_unique<Bitmap16Bit>(nullptr, 0, 0);
  const std::vector<uint16_t> pixels = Pixels(w, h, seed);
  bitmap->SetPixels(w, h, pixels.data());
  return bitmap;
}

void SetBytes(benchmark::State& state, int w, int h) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 2);
}

// True when every pixel of `to` is what the per-pixel rule gives for the same pixel of `from`.
template <typename Rule>
bool EveryPixel(const Bitmap16Bit& to, int x, int y, const Bitmap16Bit& from, Rule rule) {
  for (int row = 0; row < from.Height; ++row)
    for (int column = 0; column < from.Width; ++column) {
      const size_t at = static_cast<size_t>(row) * from.Width + column;
      if (to.pixels[static_cast<size_t>(y + row) * to.Width + x + column] != rule(at)) return false;
    }
  return true;
}

void BM_FadeStep(benchmark::State& state) {
  auto snapshot = Picture(kScreenWidth, kScreenHeight, 1);
  auto screen = Picture(kScreenWidth, kScreenHeight, 2);
  const int shift = static_cast<int>(state.range(0));
  FadePicture(*snapshot, *screen, shift);
  if (!EveryPixel(*screen, 0, 0, *snapshot,
                  [&](size_t at) { return FadePixel(snapshot->pixels[at], shift); })) {
    state.SkipWithError("a pixel of the fade step differs from the pixel rule's");
    return;
  }
  for (auto _ : state) {
    FadePicture(*snapshot, *screen, shift);
    benchmark::DoNotOptimize(screen->pixels);
    benchmark::ClobberMemory();
  }
  SetBytes(state, kScreenWidth, kScreenHeight);
}
BENCHMARK(BM_FadeStep)->Arg(1)->Arg(2);

void BM_MemcpyScreen(benchmark::State& state) {
  const std::vector<uint16_t> from = Pixels(kScreenWidth, kScreenHeight, 1);
  std::vector<uint16_t> to(from.size());
  for (auto _ : state) {
    memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  if (to != from) state.SkipWithError("the copy is not the screen");
  SetBytes(state, kScreenWidth, kScreenHeight);
}
BENCHMARK(BM_MemcpyScreen);
BENCH_PAIR("BM_FadeStep/1", "BM_MemcpyScreen", 3.0, "fade step, half brightness");
BENCH_PAIR("BM_FadeStep/2", "BM_MemcpyScreen", 3.0, "fade step, quarter brightness");

void BM_CrossFadeStep(benchmark::State& state) {
  auto from = Picture(kRegionWidth, kRegionHeight, 1);
  auto to = Picture(kRegionWidth, kRegionHeight, 99);
  auto screen = Picture(kScreenWidth, kScreenHeight, 5);
  CrossFadePicture(*from, *to, *screen, 300, 150, 5);
  if (!EveryPixel(*screen, 300, 150, *to,
                  [&](size_t at) { return CrossFadePixel(from->pixels[at], to->pixels[at], 5); })) {
    state.SkipWithError("a pixel of the cross-fade step differs from the pixel rule's");
    return;
  }
  for (auto _ : state) {
    CrossFadePicture(*from, *to, *screen, 300, 150, 5);
    benchmark::DoNotOptimize(screen->pixels);
    benchmark::ClobberMemory();
  }
  SetBytes(state, kRegionWidth, kRegionHeight);
}
BENCHMARK(BM_CrossFadeStep);

// The bytes the cross-fade writes: the rectangle's rows, copied into the same place of a screen.
void BM_MemcpyRegion(benchmark::State& state) {
  const std::vector<uint16_t> from = Pixels(kRegionWidth, kRegionHeight, 1);
  std::vector<uint16_t> screen(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  for (auto _ : state) {
    for (int row = 0; row < kRegionHeight; ++row) {
      memcpy(screen.data() + static_cast<size_t>(150 + row) * kScreenWidth + 300,
             from.data() + static_cast<size_t>(row) * kRegionWidth, kRegionWidth * 2);
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  for (int row = 0; row < kRegionHeight; ++row)
    if (!std::equal(from.begin() + static_cast<ptrdiff_t>(row) * kRegionWidth,
                    from.begin() + static_cast<ptrdiff_t>(row + 1) * kRegionWidth,
                    screen.begin() + static_cast<ptrdiff_t>(150 + row) * kScreenWidth + 300)) {
      state.SkipWithError("the rectangle copied is not the region");
      break;
    }
  SetBytes(state, kRegionWidth, kRegionHeight);
}
BENCHMARK(BM_MemcpyRegion);
BENCH_PAIR("BM_CrossFadeStep", "BM_MemcpyRegion", 0, "cross-fade step of 400 x 300");

}  // namespace
