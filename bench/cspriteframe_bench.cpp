// The SD sprite-frame blitters drawing a screenful (1066 x 600) against memcpy of the same bytes
// (BM_Memcpy, bitmap16_bench.cpp) and a plain palette lookup copy (one index byte to one 16-bit colour per
// pixel), the floor any indexed draw meets. The frame is 128 x 120 pixels of a sprite-like picture (mostly
// literal colours, with transparent and shadow runs), drawn 9 x 5 times to cover the screen; the raw encoding
// is drawn as a tile with every pixel literal.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "render/cspriteframe.h"
#include "render/palette.h"
#include "support/def_writer.h"

namespace {

constexpr int kWidth = 1066, kHeight = 600, kFrameW = 128, kFrameH = 120;

// A figure on a clear ground: literal colours inside an ellipse, its shadow beside it, the rest clear;
// about three quarters of the pixels are literal.
IndexedPicture Figure(bool raw) {
  IndexedPicture p{kFrameW, kFrameH, {}};
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFrameW; ++x) {
      const int dx = x - 60, dy = y - 58;
      const bool inside = dx * dx * 9 + dy * dy * 10 < 58 * 58 * 9;
      const bool shadow = !inside && (dx - 8) * (dx - 8) * 9 + (dy - 6) * (dy - 6) * 10 < 58 * 58 * 9;
      uint8_t index = static_cast<uint8_t>(20 + (x * 7 + y * 13) % 200);
      if (!raw) index = inside ? index : shadow ? 4 : 0;
      p.indexes.push_back(index);
    }
  return p;
}

struct Screen {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(static_cast<size_t>(kWidth) * kHeight, 0x1234);
};

const TPalette16& Palette() {
  static const TPalette16 palette = [] {
    uint16_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint16_t>(i * 257);
    return TPalette16(colours);
  }();
  return palette;
}

std::unique_ptr<CSpriteFrame> Frame(int format) {
  const std::string bytes = EncodeFrame(format, Figure(format == 0));
  return std::make_unique<CSpriteFrame>("BENCH.PCX", kFrameW, kFrameH,
                                        reinterpret_cast<const uint8_t*>(bytes.data()),
                                        static_cast<int32_t>(bytes.size()), format);
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 2);
}

void BM_ScreenPaletteLookup(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(i * 31);
  Screen screen;
  const uint16_t* colours = Palette().colors;
  for (auto _ : state) {
    for (size_t i = 0; i < from.size(); ++i) screen.pixels[i] = colours[from[i]];
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  // Outside the figure: every pixel is its index's colour (the palette's entry i is i * 257).
  for (size_t i = 0; i < from.size(); ++i)
    if (screen.pixels[i] != static_cast<uint16_t>(from[i] * 257)) {
      state.SkipWithError("a pixel is not its index's colour");
      break;
    }
  SetBytes(state);
}
BENCHMARK(BM_ScreenPaletteLookup);

struct Case {
  const char* label;
  int format;
  int blitter;  // 0 plain, 1 windowed, 2 segmented, 3 rows, 4 translucent, 5 shadow, 6 rows mirrored
};

// One pass of the case: the frame drawn 9 x 5 times over the screen, the last column and row clipped.
void DrawScreen(CSpriteFrame& f, const Case& c, Screen& screen, const TPalette16* palette) {
  CSpriteFrame* frame = &f;
  for (int y = 0; y < kHeight; y += kFrameH)
    for (int x = 0; x < kWidth; x += kFrameW) {
      uint16_t* p = screen.pixels.data();
      switch (c.blitter) {
        case 0:
          frame->DrawToBuffer(0, 0, kFrameW, kFrameH, p, x, y, kWidth, kHeight, kWidth * 2, palette, false,
                              false);
          break;
        case 1:
          frame->DrawWindowedToBuffer(0, 0, kFrameW, kFrameH, p, x, y, kWidth, kHeight, kWidth * 2, palette,
                                      false, 0xF800);
          break;
        case 2:
          frame->DrawSegmentedToBuffer(0, 0, kFrameW, kFrameH, p, x, y, kWidth, kHeight, kWidth * 2, palette,
                                       false, 0);
          break;
        case 3:
          frame->DrawRowsToBuffer(0, 0, kFrameW, kFrameH, p, x, y, kWidth, kHeight, kWidth * 2, palette,
                                  false, false);
          break;
        case 4:
          frame->DrawTranslucentToBuffer(0, 0, kFrameW, kFrameH, p, x, y, kWidth, kHeight, kWidth * 2,
                                         palette, false);
          break;
        case 5:
          frame->DrawShadowToBuffer(0, 0, kFrameW, kFrameH, p, x, y, kWidth, kHeight, kWidth * 2, palette,
                                    false);
          break;
        default:
          frame->DrawRowsToBuffer(0, 0, kFrameW, kFrameH, p, x, y, kWidth, kHeight, kWidth * 2, palette, true,
                                  false);
          break;
      }
    }
}

// What one draw of the case does to a destination pixel d where the frame's pixel has index i: each
// encoding writes the indexes below its first literal code as runs.
uint16_t Expected(const Case& c, uint8_t i, uint16_t d) {
  const uint16_t colour = Palette().colors[i];
  const uint16_t half = gPixelFormat.halfMask;
  const bool literal = i >= (c.format == 0 ? 0 : c.format == 1 ? 8 : 7);
  switch (c.blitter) {
    case 0:
      return colour;  // runs take their code's colour
    case 1:
      return literal ? colour : i == 4 ? static_cast<uint16_t>((d >> 1) & half) : d;  // outline set
    case 4:
      return literal ? static_cast<uint16_t>(((colour >> 1) & half) + ((d >> 1) & half)) : d;
    case 5:
      return i == 4 ? static_cast<uint16_t>((d >> 1) & half) : d;
    default:
      return literal ? colour : d;
  }
}

// The screen one pass of the case draws over the screen's ground, from the frame's picture (mirrored
// tiles read it from the right).
std::vector<uint16_t> ExpectedScreen(const Case& c) {
  const IndexedPicture picture = Figure(c.format == 0);
  Screen screen;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int fx = c.blitter == 6 ? kFrameW - 1 - x % kFrameW : x % kFrameW;
      const uint8_t i = picture.indexes[static_cast<size_t>(y % kFrameH) * kFrameW + fx];
      uint16_t& d = screen.pixels[static_cast<size_t>(y) * kWidth + x];
      d = Expected(c, i, d);
    }
  return screen.pixels;
}

// A screenful of one blitter: arg 0 selects the draw and the encoding. One pass is checked against the
// frame's picture before the timing.
void BM_ScreenOfFrames(benchmark::State& state) {
  static const Case cases[] = {
      {"raw rows (format 0)", 0, 3},          {"runs (format 1), plain", 1, 0},
      {"runs (format 1), windowed", 1, 1},    {"short runs (format 2), rows", 2, 3},
      {"segmented (format 3)", 3, 2},         {"segmented (format 3), translucent", 3, 4},
      {"segmented (format 3), shadow", 3, 5}, {"raw rows (format 0), mirrored", 0, 6}};
  const Case& c = cases[state.range(0)];
  state.SetLabel(c.label);
  std::unique_ptr<CSpriteFrame> frame = Frame(c.format);
  Screen screen;
  const TPalette16* palette = &Palette();
  bool checked = false;
  for (auto _ : state) {
    if (!checked) {
      state.PauseTiming();
      Screen once;
      DrawScreen(*frame, c, once, palette);
      checked = true;
      if (once.pixels != ExpectedScreen(c)) {
        state.SkipWithError("the screen drawn differs from the frame's picture");
        break;
      }
      state.ResumeTiming();
    }
    DrawScreen(*frame, c, screen, palette);
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_ScreenOfFrames)->DenseRange(0, 7);
BENCH_PAIR("BM_ScreenOfFrames/0", "BM_ScreenPaletteLookup", 2.0, "raw rows");
BENCH_PAIR("BM_ScreenOfFrames/1", "BM_ScreenPaletteLookup", 3.0, "runs, plain");
BENCH_PAIR("BM_ScreenOfFrames/2", "BM_ScreenPaletteLookup", 3.0, "runs, windowed");
BENCH_PAIR("BM_ScreenOfFrames/3", "BM_ScreenPaletteLookup", 3.0, "short runs, rows");
BENCH_PAIR("BM_ScreenOfFrames/4", "BM_ScreenPaletteLookup", 3.0, "segmented");
BENCH_PAIR("BM_ScreenOfFrames/5", "BM_ScreenPaletteLookup", 3.0, "segmented, translucent");
BENCH_PAIR("BM_ScreenOfFrames/6", "BM_ScreenPaletteLookup", 3.0, "segmented, shadow");
BENCH_PAIR("BM_ScreenOfFrames/7", "BM_ScreenPaletteLookup", 2.0, "raw rows, mirrored");

}  // namespace
