/*
 * Converts colours between bytes, 16-bit pixels and HSV, and builds and adjusts both palette
 * classes with those conversions. An adjustment widens a colour's channels to the 31-bit range,
 * passes them through RgbToHsv, AdjustColour and HsvToRgb, and divides by the same scales to store
 * them again. The 16-bit conversions read the shared gPixelFormat when they run, so the format
 * must be set before a TPalette16 is converted and be unchanged when it is adjusted.
 */
#include "render/palette.h"

#include <cmath>
#include <cstring>

#include "render/resourcemanager.h"

PixelFormat gPixelFormat = MakePixelFormat(0xF800, 0x07E0, 0x001F);

namespace {

constexpr uint32_t kByteScale = 8421504;  // 0x808080: 255 becomes 0x7FFFFF80
constexpr float kTwoTo31 = 2147483648.0f;

int TrailingZeros(uint32_t mask) {
  // An empty mask has no set bit to stop the loop below.
  if (mask == 0) return 0;
  int n = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++n;
  }
  return n;
}

int BitCount(uint32_t v) {
  int n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

// A float to a 32-bit integer as the processor converts it: values outside the signed range give
// 0x80000000.
uint32_t ToChannel(float x) {
  // Written as a negation so that NaN is caught too; casting such values would be undefined. A
  // full value of 1 arrives as 2^31 and becomes 0x80000000, which still divides back to 255.
  if (!(x >= -kTwoTo31 && x < kTwoTo31)) return 0x80000000u;
  return static_cast<uint32_t>(static_cast<int32_t>(x));
}

// The scale of a 16-bit channel in the 31-bit range.
uint32_t MaskScale(uint32_t mask) {
  // Rounded down so that mask times scale stays within 31 bits: 0xF800 gives 33825, and 63488 x
  // 33825 = 2147481600.
  return mask ? 0x7FFFFFFFu / mask : 0;
}

// An 8-bit channel reduced to bits bits (or widened when the format has more than 8).
uint32_t Narrow(uint8_t c, int bits) {
  return bits <= 8 ? static_cast<uint32_t>(c) >> (8 - bits) : static_cast<uint32_t>(c) << (bits - 8);
}

// One colour's adjustment. paleRule: the rule of the 24-bit palettes for raising the saturation of bright,
// pale colours.
void AdjustColour(float& h, float& s, float& v, float hueTarget, float hueAmount, float saturation,
                  float value, bool paleRule) {
  if (hueAmount >= 0) {
    float d = hueTarget - h;
    h = h + d * hueAmount;
    // A gap over half the circle is shorter the other way round. With h 0.9, target 0.1 and amount
    // 0.25, the plain step gives 0.7 and adding 0.25 gives 0.95, a quarter of the 0.2 across the
    // wrap.
    if (std::fabs(d) > 0.5f) {
      if (d > 0)
        h = h + (1 - hueAmount);
      else
        h = h + hueAmount;
    }
    if (h >= 1) h = h - 1;
  }
  // Value goes before saturation because the pale test below reads the new v. A factor above 1
  // divides the distance to full, so 0.5 with factor 2 becomes 0.75 and v cannot pass 1.
  if (value >= 0) {
    if (value <= 1)
      v = v * value;
    else
      v = 1 - (1 - v) / value;
  }
  if (saturation >= 0) {
    if (saturation <= 1) {
      s = s * saturation;
    } else if (s == 0) {
      // A grey has no hue to strengthen (its hue reads as 0, red): raising its saturation would tint it.
    } else if (paleRule && v > 0.75f && s < 0.25f) {
      // Equals s * saturation at v = 0.75 and fades to 0 at v = 1. With v 0.8, s 0.2 and
      // saturation 2 it gives 0.32, where the plain rule gives 0.6.
      s = (1 - v) * saturation * 4 * s;
    } else {
      s = 1 - (1 - s) / saturation;
    }
  }
}

struct Scales {
  uint32_t r, g, b;
};

Scales FormatScales() {
  return {MaskScale(gPixelFormat.redMask), MaskScale(gPixelFormat.greenMask),
          MaskScale(gPixelFormat.blueMask)};
}

void Split16(uint16_t c, const Scales& k, uint32_t& r, uint32_t& g, uint32_t& b) {
  r = (c & gPixelFormat.redMask) * k.r;
  g = (c & gPixelFormat.greenMask) * k.g;
  b = (c & gPixelFormat.blueMask) * k.b;
}

uint16_t Join16(uint32_t r, uint32_t g, uint32_t b, const Scales& k) {
  uint32_t out = 0;
  // The division can leave part of a step in the bits below the channel, and the mask drops it:
  // half red, 0x40000000, gives 0x7C00 and then 0x7800. A zero scale comes from an empty mask and
  // must not be a divisor.
  if (k.r) out |= (r / k.r) & gPixelFormat.redMask;
  if (k.g) out |= (g / k.g) & gPixelFormat.greenMask;
  if (k.b) out |= (b / k.b) & gPixelFormat.blueMask;
  return static_cast<uint16_t>(out);
}

}  // namespace

PixelFormat MakePixelFormat(uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  PixelFormat f{};
  f.redMask = redMask;
  f.greenMask = greenMask;
  f.blueMask = blueMask;
  f.redShift = TrailingZeros(redMask);
  f.greenShift = TrailingZeros(greenMask);
  f.blueShift = TrailingZeros(blueMask);
  f.redBits = BitCount((redMask & 0xFFFF) >> f.redShift);
  f.greenBits = BitCount((greenMask & 0xFFFF) >> f.greenShift);
  f.blueBits = BitCount((blueMask & 0xFFFF) >> f.blueShift);
  // After a pixel is shifted, these masks clear the bits that fell from one channel into the next.
  // RGB565 gives 0x7BEF for the half and 0x39E7 for the quarter.
  auto mask = [&](int down) {
    uint64_t r = ((uint64_t{1} << f.redBits) - 1) >> down;
    uint64_t g = ((uint64_t{1} << f.greenBits) - 1) >> down;
    uint64_t b = ((uint64_t{1} << f.blueBits) - 1) >> down;
    return static_cast<uint16_t>((r << (f.greenBits + f.blueBits)) | (g << f.blueBits) | b);
  };
  f.halfMask = mask(1);
  f.quarterMask = mask(2);
  return f;
}

void ResourceManager::SetPixelFormat(uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  // Only later conversions see the new format; TPalette16 colours already built keep their old
  // bits.
  gPixelFormat = MakePixelFormat(redMask, greenMask, blueMask);
}

void RgbToHsv(uint32_t r, uint32_t g, uint32_t b, float& hue, float& saturation, float& value) {
  uint32_t max = r > g ? r : g;
  if (b > max) max = b;
  uint32_t min = r < g ? r : g;
  if (b < min) min = b;
  value = static_cast<float>(max) * (1.0f / kTwoTo31);
  saturation = max ? static_cast<float>(max - min) / static_cast<float>(max) : 0.0f;
  // Returning here also keeps the divisions below from a zero difference.
  if (max == min) {
    hue = 0;
    return;
  }
  float d = static_cast<float>(max - min);
  float rc = static_cast<float>(max - r) / d;
  float gc = static_cast<float>(max - g) / d;
  float bc = static_cast<float>(max - b) / d;
  if (r == max)
    hue = (bc - gc) / 6;
  else if (g == max)
    hue = (rc - bc) / 6 + 1.0f / 3;
  else
    hue = (gc - rc) / 6 + 2.0f / 3;
  // Reds leaning to blue come out negative: magenta gives -1/6, which wraps to 5/6.
  if (hue < 0) hue = hue + 1;
}

void HsvToRgb(float hue, float saturation, float value, uint32_t& r, uint32_t& g, uint32_t& b) {
  float v = value * kTwoTo31;
  if (saturation == 0) {
    r = g = b = ToChannel(v);
    return;
  }
  // A hue that rounded up to 1 (or lies further out) is the same place on the circle.
  if (!(hue >= 0 && hue < 1)) hue = hue - std::floor(hue);
  float f = hue * 6;
  int sector = static_cast<int>(f);
  float frac = std::fmod(f, 1.0f);
  // A tiny negative hue can round to exactly 1 above, which makes the sector 6, past the table.
  // frac is then 0, so sector 0 gives the right red.
  if (sector > 5) sector = 0;
  float p = (1 - saturation) * v;
  float q = (1 - frac * saturation) * v;
  float t = (1 - (1 - frac) * saturation) * v;
  float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  r = ToChannel(rgb[sector][0]);
  g = ToChannel(rgb[sector][1]);
  b = ToChannel(rgb[sector][2]);
}

TPalette24::TPalette24() : resource(nullptr, RESOURCE_TYPE_NONE) {
  memset(colors, 0, sizeof colors);
}

TPalette24::TPalette24(const uint8_t* entries) : resource(nullptr, RESOURCE_TYPE_NONE) {
  for (int i = 0; i < PALETTE_COLOURS; ++i) {
    colors[i][0] = entries[i * 4];
    colors[i][1] = entries[i * 4 + 1];
    colors[i][2] = entries[i * 4 + 2];
  }
}

void AdjustRgb24(uint8_t& red, uint8_t& green, uint8_t& blue, float hueTarget, float hueAmount,
                 float saturation, float value) {
  float h, s, v;
  RgbToHsv(red * kByteScale, green * kByteScale, blue * kByteScale, h, s, v);
  AdjustColour(h, s, v, hueTarget, hueAmount, saturation, value, true);
  uint32_t r, g, b;
  HsvToRgb(h, s, v, r, g, b);
  red = static_cast<uint8_t>(r / kByteScale);
  green = static_cast<uint8_t>(g / kByteScale);
  blue = static_cast<uint8_t>(b / kByteScale);
}

uint16_t ConvertRgb24To16(uint8_t r, uint8_t g, uint8_t b) {
  auto scale = [](uint8_t c, uint32_t mask) {
    // For 0xF800 this is 0x10000, so 200 becomes 0xC800, step 25 of 31. A mask with gaps would
    // have more than one such bit.
    uint32_t lowBit = (mask * 2) & ~mask;  // the first bit above the mask
    return ((c * lowBit) >> 8) & mask;
  };
  return static_cast<uint16_t>(scale(r, gPixelFormat.redMask) | scale(g, gPixelFormat.greenMask) |
                               scale(b, gPixelFormat.blueMask));
}

void TPalette24::AdjustHSV(float hueTarget, float hueAmount, float saturation, float value) {
  for (int i = PALETTE_RESERVED; i < PALETTE_COLOURS; ++i)
    AdjustRgb24(colors[i][0], colors[i][1], colors[i][2], hueTarget, hueAmount, saturation, value);
}

TPalette16::TPalette16(const uint16_t* ready) : resource(nullptr, RESOURCE_TYPE_NONE) {
  memcpy(colors, ready, sizeof colors);
}

TPalette16::TPalette16(const TPalette24& source) : resource(nullptr, RESOURCE_TYPE_NONE) {
  const PixelFormat& f = gPixelFormat;
  Convert(source.colors, f.redBits, f.redShift, f.greenBits, f.greenShift, f.blueBits, f.blueShift);
}

TPalette16::TPalette16(const char* name, const TPalette24& source) : resource(name, RESOURCE_TYPE_PALETTE) {
  const PixelFormat& f = gPixelFormat;
  Convert(source.colors, f.redBits, f.redShift, f.greenBits, f.greenShift, f.blueBits, f.blueShift);
}

TPalette16::TPalette16(const TPalette24& source, Scaled) : resource(nullptr, RESOURCE_TYPE_NONE) {
  for (int i = 0; i < PALETTE_COLOURS; ++i)
    colors[i] = ConvertRgb24To16(source.colors[i][0], source.colors[i][1], source.colors[i][2]);
}

void TPalette16::Convert(const uint8_t (*rgb)[3], int redBits, int redShift, int greenBits, int greenShift,
                         int blueBits, int blueShift) {
  for (int i = 0; i < PALETTE_COLOURS; ++i)
    colors[i] = static_cast<uint16_t>((Narrow(rgb[i][0], redBits) << redShift) |
                                      (Narrow(rgb[i][1], greenBits) << greenShift) |
                                      (Narrow(rgb[i][2], blueBits) << blueShift));
}

void TPalette16::AdjustHSV(float hueTarget, float hueAmount, float saturation, float value) {
  Scales k = FormatScales();
  for (int i = PALETTE_RESERVED; i < PALETTE_COLOURS; ++i) {
    uint32_t r, g, b;
    Split16(colors[i], k, r, g, b);
    float h, s, v;
    RgbToHsv(r, g, b, h, s, v);
    AdjustColour(h, s, v, hueTarget, hueAmount, saturation, value, false);
    HsvToRgb(h, s, v, r, g, b);
    colors[i] = Join16(r, g, b, k);
  }
}

void TPalette16::AdjustSaturation(float factor) {
  // Negative arguments skip the hue and value steps in AdjustColour.
  AdjustHSV(-1, -1, factor, -1);
}

void TPalette16::MakeGrey() {
  Scales k = FormatScales();
  for (int i = PALETTE_RESERVED; i < PALETTE_COLOURS; ++i) {
    uint32_t r, g, b;
    Split16(colors[i], k, r, g, b);
    // The largest channel is the HSV value, so grey needs no trip through HSV.
    uint32_t max = r > g ? r : g;
    if (b > max) max = b;
    colors[i] = Join16(max, max, max, k);
  }
}
