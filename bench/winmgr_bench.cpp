// The window manager's per-pixel work in the fades and the cross-fade (the 16-bit picture only; the HD
// picture is one texture draw per step), against a memcpy of the same bytes: one fade step over a
// 1066 x 600 screen, one cross-fade step over a 400 x 300 rectangle.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "shell/winmgr.h"

namespace {

constexpr int kScreenWidth = 1066, kScreenHeight = 600;
constexpr int kRegionWidth = 400, kRegionHeight = 300;

std::vector<uint16_t> Picture(size_t count, uint32_t seed) {
  std::vector<uint16_t> pixels(count);
  for (size_t i = 0; i < count; ++i) pixels[i] = static_cast<uint16_t>((i * 2654435761u + seed) >> 7);
  return pixels;
}

void BM_FadeStep(benchmark::State& state) {
  const std::vector<uint16_t> snapshot = Picture(kScreenWidth * kScreenHeight, 1);
  std::vector<uint16_t> screen(snapshot.size());
  const int shift = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (size_t i = 0; i < snapshot.size(); ++i) screen[i] = FadePixel(snapshot[i], shift);
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * snapshot.size() * 2);
}
BENCHMARK(BM_FadeStep)->Arg(1)->Arg(2);

void BM_CrossFadeStep(benchmark::State& state) {
  const std::vector<uint16_t> from = Picture(kRegionWidth * kRegionHeight, 1);
  const std::vector<uint16_t> to = Picture(kRegionWidth * kRegionHeight, 99);
  std::vector<uint16_t> screen(from.size());
  for (auto _ : state) {
    for (size_t i = 0; i < from.size(); ++i) screen[i] = CrossFadePixel(from[i], to[i], 5);
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * from.size() * 2);
}
BENCHMARK(BM_CrossFadeStep);

void BM_MemcpyScreen(benchmark::State& state) {
  const std::vector<uint16_t> snapshot = Picture(kScreenWidth * kScreenHeight, 1);
  std::vector<uint16_t> screen(snapshot.size());
  for (auto _ : state) {
    memcpy(screen.data(), snapshot.data(), snapshot.size() * 2);
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * snapshot.size() * 2);
}
BENCHMARK(BM_MemcpyScreen);

}  // namespace
