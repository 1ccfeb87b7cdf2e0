// The 16-bit pixel work of the window manager's fades and cross-fade, in the current pixel format
// (gPixelFormat). The per-pixel rules (FadePixel, CrossFadePixel) say what each pixel becomes; the picture
// passes do the same for whole rows near the speed of a copy: the fade two pixels at a time as one 32-bit
// word with its channel masks doubled into both halves (which the compiler takes further into vector code),
// the cross-fade eight pixels at a time with SSE2 where there is SSE2.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Each channel shifted in place and cut to its mask is the whole pixel shifted and cut to the bits that stay
// inside their own channel: for a channel's mask m, m & (m >> shift). Those masks together, doubled into both
// halves of a 32-bit word, fade two pixels with one shift and one AND: the bits the high pixel shifts into
// the low one land in the top bits of its top channel, which the mask leaves out.
uint32_t PairMask(int shift) {
  const PixelFormat& f = gPixelFormat;
  uint32_t mask = 0;
  for (uint32_t m : {f.redMask, f.greenMask, f.blueMask}) mask |= m & (m >> shift);
  return mask | mask << 16;
}

void FadeRow(uint16_t* out, const uint16_t* from, int32_t count, int shift, uint32_t pairMask) {
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    uint32_t pair;
    memcpy(&pair, from + i, 4);
    pair = (pair >> shift) & pairMask;
    memcpy(out + i, &pair, 4);
  }
  if (i < count) out[i] = FadePixel(from[i], shift);
}

// old + (new - old) x step / 8, rounded down, is (old x (8 - step) + new x step) / 8 rounded down, which
// needs no signed arithmetic. Each channel is taken down to its low bits, where the sum fits 16 bits (a
// channel of up to 6 bits times 8), so that eight pixels go at a time in 16-bit lanes; moved back up, the
// bits that fall below the channel are the ones its mask would drop.
struct Channel {
  int shift;
  uint16_t max;
};

Channel ChannelOf(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1u)) {
    mask >>= 1;
    ++shift;
  }
  return {shift, static_cast<uint16_t>(mask)};
}

uint16_t CrossFadeChannel(uint16_t o, uint16_t n, Channel c, uint16_t keep, uint16_t take) {
  const unsigned from = (o >> c.shift) & c.max, to = (n >> c.shift) & c.max;
  return static_cast<uint16_t>(((from * keep + to * take) >> 3) << c.shift);
}

void CrossFadeRow(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, int32_t count, int step,
                  Channel red, Channel green, Channel blue) {
  const uint16_t keep = static_cast<uint16_t>(8 - step), take = static_cast<uint16_t>(step);
  int32_t i = 0;
#if defined(__SSE2__)
  // Eight pixels at a time in 16-bit lanes (x86-64 always has SSE2).
  const __m128i keeps = _mm_set1_epi16(static_cast<short>(keep)),
                takes = _mm_set1_epi16(static_cast<short>(take));
  auto blend = [&](__m128i o, __m128i n, Channel c) {
    const __m128i shift = _mm_cvtsi32_si128(c.shift), max = _mm_set1_epi16(static_cast<short>(c.max));
    const __m128i from = _mm_and_si128(_mm_srl_epi16(o, shift), max);
    const __m128i to = _mm_and_si128(_mm_srl_epi16(n, shift), max);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(from, keeps), _mm_mullo_epi16(to, takes));
    return _mm_sll_epi16(_mm_srli_epi16(sum, 3), shift);
  };
  for (; i + 8 <= count; i += 8) {
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(oldRow + i));
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(newRow + i));
    const __m128i mixed = _mm_or_si128(_mm_or_si128(blend(o, n, red), blend(o, n, green)), blend(o, n, blue));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mixed);
  }
#endif
  for (; i < count; ++i) {
    const uint16_t o = oldRow[i], n = newRow[i];
    out[i] = static_cast<uint16_t>(CrossFadeChannel(o, n, red, keep, take) |
                                   CrossFadeChannel(o, n, green, keep, take) |
                                   CrossFadeChannel(o, n, blue, keep, take));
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
  const uint32_t pairMask = PairMask(shift);
  for (int32_t row = 0; row < from.Height; ++row)
    FadeRow(MutableRow(to, row), ConstRow(from, row), from.Width, shift, pairMask);
}

void CrossFadePicture(const Bitmap16Bit& oldPicture, const Bitmap16Bit& newPicture, Bitmap16Bit& to,
                      int32_t x, int32_t y, int step) {
  VORLIX_ASSERT(oldPicture.Width == newPicture.Width && oldPicture.Height == newPicture.Height);
  VORLIX_ASSERT(&to != &oldPicture && &to != &newPicture);
  VORLIX_ASSERT(x >= 0 && y >= 0 && x + newPicture.Width <= to.Width && y + newPicture.Height <= to.Height);
  const PixelFormat& f = gPixelFormat;
  const Channel red = ChannelOf(f.redMask), green = ChannelOf(f.greenMask), blue = ChannelOf(f.blueMask);
  for (int32_t row = 0; row < newPicture.Height; ++row) {
    CrossFadeRow(MutableRow(to, y + row) + x, ConstRow(oldPicture, row), ConstRow(newPicture, row),
                 newPicture.Width, step, red, green, blue);
  }
}
