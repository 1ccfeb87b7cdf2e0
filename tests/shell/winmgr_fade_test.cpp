// The fades' picture passes against the per-pixel rules, in both 16-bit formats the screen may have:
// every shift and step, rows of odd width, rows with padding, and a rectangle inside a larger picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/bitmap16.h"
#include "render/palette.h"
#include "shell/winmgr.h"

namespace {

// Pixels of every kind: extremes, each channel alone, and scattered values.
std::vector<uint16_t> Pixels(size_t count, uint32_t seed) {
  static const uint16_t kEdges[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x7C00, 0x03E0, 0x8421, 0x7BEF};
  std::vector<uint16_t> pixels(count);
  for (size_t i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    pixels[i] = i < std::size(kEdges) ? kEdges[i] : static_cast<uint16_t>(seed >> 12);
  }
  return pixels;
}

// A picture of width x height whose rows lie pitch pixels apart in buffer (pitch >= width).
struct Picture {
  std::vector<uint16_t> buffer;
  Bitmap16Bit bitmap{nullptr, 0, 0};
  Picture(int32_t width, int32_t height, int32_t pitch, uint32_t seed)
      : buffer(Pixels(static_cast<size_t>(pitch) * height, seed)) {
    bitmap.AttachBuffer(width, height, pitch * 2, buffer.data(), nullptr);
  }
  uint16_t At(int32_t x, int32_t y) const { return buffer[static_cast<size_t>(y) * bitmap.pitch / 2 + x]; }
};

class FadePictures : public testing::Test {
 protected:
  void TearDown() override { gPixelFormat = MakePixelFormat(0xF800, 0x07E0, 0x001F); }
  static void UseFormat(bool rgb555) {
    gPixelFormat = rgb555 ? MakePixelFormat(0x7C00, 0x03E0, 0x001F) : MakePixelFormat(0xF800, 0x07E0, 0x001F);
  }
};

TEST_F(FadePictures, TheFadeStepIsTheFadeRuleOnEveryPixel) {
  struct Case {
    int32_t width, height, pitch;
  };
  // An even screen width, an odd one (the last pixel of a row has no partner), and rows with padding.
  const Case cases[] = {{64, 3, 64}, {13, 4, 13}, {10, 3, 17}, {1, 2, 1}};
  for (bool rgb555 : {false, true}) {
    UseFormat(rgb555);
    for (const Case& c : cases) {
      for (int shift = 0; shift <= 2; ++shift) {
        Picture snapshot(c.width, c.height, c.pitch, 7);
        Picture screen(c.width, c.height, c.pitch, 99);
        const std::vector<uint16_t> before = screen.buffer;
        FadePicture(snapshot.bitmap, screen.bitmap, shift);
        for (int32_t y = 0; y < c.height; ++y) {
          for (int32_t x = 0; x < c.pitch; ++x) {
            const uint16_t expected = x < c.width ? FadePixel(snapshot.At(x, y), shift)
                                                  : before[static_cast<size_t>(y) * c.pitch + x];
            ASSERT_EQ(screen.At(x, y), expected)
                << "555 " << rgb555 << ", " << c.width << " wide, shift " << shift << " at " << x << "," << y;
          }
        }
      }
    }
  }
  // The rule: each channel shifted in place, so no bit crosses into its neighbour.
  UseFormat(false);
  EXPECT_EQ(FadePixel(0xFFFF, 1), 0x7BEF);
  EXPECT_EQ(FadePixel(0xFFFF, 2), 0x39E7);
  EXPECT_EQ(FadePixel(0x0821, 1), 0x0000) << "the lowest bit of each channel goes";
}

TEST_F(FadePictures, TheCrossFadeStepIsTheCrossFadeRuleInsideItsRectangle) {
  // 21 columns: two groups of eight and a tail of five; pictures with and without row padding.
  constexpr int32_t kW = 21, kH = 5, kX = 6, kY = 2, kScreenW = 40, kScreenPitch = 41, kScreenH = 9;
  for (bool rgb555 : {false, true}) {
    UseFormat(rgb555);
    for (int step = 0; step < CROSS_FADE_STEPS; ++step) {
      Picture oldPicture(kW, kH, kW, 3), newPicture(kW, kH, kW + 2, 11);
      Picture screen(kScreenW, kScreenH, kScreenPitch, 5);
      const std::vector<uint16_t> before = screen.buffer;
      CrossFadePicture(oldPicture.bitmap, newPicture.bitmap, screen.bitmap, kX, kY, step);
      for (int32_t y = 0; y < kScreenH; ++y) {
        for (int32_t x = 0; x < kScreenPitch; ++x) {
          const bool inside = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
          const uint16_t expected =
              inside ? CrossFadePixel(oldPicture.At(x - kX, y - kY), newPicture.At(x - kX, y - kY), step)
                     : before[static_cast<size_t>(y) * kScreenPitch + x];
          ASSERT_EQ(screen.At(x, y), expected)
              << "555 " << rgb555 << ", step " << step << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
