// The 16-bit pixel work of the window manager's fades and cross-fade, in the current pixel format
// (gPixelFormat). The per-pixel rules (FadePixel, CrossFadePixel) say what each pixel becomes; the picture
// passes do the same for whole rows at the speed of a copy: the fade two pixels at a time as one 32-bit
// word whose channel masks are doubled into both halves, the cross-fade in plain 32-bit arithmetic that
// the compiler turns into vector code.
#include <cstring>

#include "render/bitmap16.h"
#include "render/palette.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

const uint16_t* ConstRow(const Bitmap16Bit& bitmap, int32_t y) {
  return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(bitmap.pixels) +
                                           static_cast<size_t>(y) * static_cast<size_t>(bitmap.pitch));
}

uint16_t* MutableRow(Bitmap16Bit& bitmap, int32_t y) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(bitmap.pixels) +
                                     static_cast<size_t>(y) * static_cast<size_t>(bitmap.pitch));
}

uint32_t Doubled(uint32_t mask) {
  return mask | mask << 16;
}

void FadeRow(uint16_t* out, const uint16_t* from, int32_t count, int shift, uint32_t red, uint32_t green,
             uint32_t blue) {
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    uint32_t pair;
    memcpy(&pair, from + i, 4);
    pair = (((pair & red) >> shift) & red) | (((pair & green) >> shift) & green) |
           (((pair & blue) >> shift) & blue);
    memcpy(out + i, &pair, 4);
  }
  if (i < count) out[i] = FadePixel(from[i], shift);
}

// old + (new - old) x step / 8, rounded down, is (old x (8 - step) + new x step) / 8 rounded down, which
// needs no signed arithmetic; a channel in place times 8 still fits 32 bits.
void CrossFadeRow(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, int32_t count, int step,
                  uint32_t red, uint32_t green, uint32_t blue) {
  const uint32_t keep = static_cast<uint32_t>(8 - step), take = static_cast<uint32_t>(step);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t o = oldRow[i], n = newRow[i];
    const uint32_t r = (((o & red) * keep + (n & red) * take) >> 3) & red;
    const uint32_t g = (((o & green) * keep + (n & green) * take) >> 3) & green;
    const uint32_t b = (((o & blue) * keep + (n & blue) * take) >> 3) & blue;
    out[i] = static_cast<uint16_t>(r | g | b);
  }
}

}  // namespace

uint16_t CrossFadePixel(uint16_t oldPixel, uint16_t newPixel, int step) {
  const PixelFormat& f = gPixelFormat;
  uint32_t out = 0;
  for (uint32_t mask : {f.redMask, f.greenMask, f.blueMask}) {
    const int32_t from = static_cast<int32_t>(oldPixel & mask), to = static_cast<int32_t>(newPixel & mask);
    // The shift rounds down for a negative difference as well.
    const int32_t moved = ((to - from) * step) >> 3;
    out |= static_cast<uint32_t>(from + moved) & mask;
  }
  return static_cast<uint16_t>(out);
}

uint16_t FadePixel(uint16_t pixel, int shift) {
  const PixelFormat& f = gPixelFormat;
  uint32_t out = 0;
  for (uint32_t mask : {f.redMask, f.greenMask, f.blueMask}) out |= ((pixel & mask) >> shift) & mask;
  return static_cast<uint16_t>(out);
}

void FadePicture(const Bitmap16Bit& from, Bitmap16Bit& to, int shift) {
  VORLIX_ASSERT(from.Width == to.Width && from.Height == to.Height);
  const PixelFormat& f = gPixelFormat;
  const uint32_t red = Doubled(f.redMask), green = Doubled(f.greenMask), blue = Doubled(f.blueMask);
  for (int32_t row = 0; row < from.Height; ++row)
    FadeRow(MutableRow(to, row), ConstRow(from, row), from.Width, shift, red, green, blue);
}

void CrossFadePicture(const Bitmap16Bit& oldPicture, const Bitmap16Bit& newPicture, Bitmap16Bit& to,
                      int32_t x, int32_t y, int step) {
  VORLIX_ASSERT(oldPicture.Width == newPicture.Width && oldPicture.Height == newPicture.Height);
  VORLIX_ASSERT(x >= 0 && y >= 0 && x + newPicture.Width <= to.Width && y + newPicture.Height <= to.Height);
  const PixelFormat& f = gPixelFormat;
  for (int32_t row = 0; row < newPicture.Height; ++row) {
    CrossFadeRow(MutableRow(to, y + row) + x, ConstRow(oldPicture, row), ConstRow(newPicture, row),
                 newPicture.Width, step, f.redMask, f.greenMask, f.blueMask);
  }
}
