// Palettes and colour conversion. The art is indexed: TPalette24 keeps 256 colours as read (red, green,
// blue bytes); TPalette16 keeps the same colours in the screen's 16-bit pixel format, ready for drawing.
// The pixel format (its masks, shifts, bit counts and the half and quarter masks used to halve, darken
// and blend pixels) is set by the screen layer through ResourceManager::SetPixelFormat.
//
// The adjustments work through HSV on colours 10 to 255; colours 0 to 9 are reserved (transparency,
// shadows, the selection outline) and never change. Channels are scaled to 31-bit integers for the HSV
// work, and the arithmetic is single precision, so the results are the same on every machine.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "render/resource.h"

constexpr int PALETTE_COLOURS = 256;
constexpr int PALETTE_RESERVED = 10;  // colours 0 to 9 keep their values through every adjustment
constexpr int PAL_FILE_HEAD_SIZE = 24;
constexpr int PAL_FILE_SIZE = PAL_FILE_HEAD_SIZE + PALETTE_COLOURS * 4;

struct PixelFormat {
  uint32_t redMask, greenMask, blueMask;
  int redShift, greenShift, blueShift;
  int redBits, greenBits, blueBits;
  uint16_t halfMask;     // every channel halved: (pixel >> 1) & halfMask
  uint16_t quarterMask;  // every channel quartered: (pixel >> 2) & quarterMask
};
// RGB565 until the screen layer sets the format of its surface.
extern PixelFormat gPixelFormat;
// The format of the masks (contiguous or not; the half and quarter masks assume red, green and blue from
// high to low bits).
PixelFormat MakePixelFormat(uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

// Channels are unsigned 31-bit scaled integers (an 8-bit channel times 0x808080), hue, saturation and
// value in [0, 1]. A hue outside [0, 1) is taken round the circle.
void RgbToHsv(uint32_t r, uint32_t g, uint32_t b, float& hue, float& saturation, float& value);
void HsvToRgb(float hue, float saturation, float value, uint32_t& r, uint32_t& g, uint32_t& b);

// One 24-bit colour adjusted as TPalette24::AdjustHSV adjusts each of its colours (the 24-bit rule for
// bright, pale colours included).
void AdjustRgb24(uint8_t& r, uint8_t& g, uint8_t& b, float hueTarget, float hueAmount, float saturation,
                 float value);
// A 24-bit colour in the current pixel format: each channel scaled into its mask through the first bit
// above it, ((c x lowbit(mask)) >> 8) & mask, which keeps the top bits (5, 6 and 5 for RGB565).
uint16_t ConvertRgb24To16(uint8_t r, uint8_t g, uint8_t b);

class TPalette24 : public resource {
 public:
  // All black.
  TPalette24();
  // From 256 four-byte entries (red, green, blue, one byte not read), as in a ".pal" entry.
  explicit TPalette24(const uint8_t* entries);
  // Hue moved toward target by amount (amount < 0: hue kept); value and saturation scaled by their
  // factors (below 0: kept). Raising the saturation of a bright, pale colour keeps it pale.
  void AdjustHSV(float hueTarget, float hueAmount, float saturation, float value);

  uint8_t colors[PALETTE_COLOURS][3];
};

class TPalette16 : public resource {
 public:
  // Unnamed copies of ready 16-bit colours.
  explicit TPalette16(const uint16_t* ready);
  // Unnamed, converted in the current pixel format.
  explicit TPalette16(const TPalette24& source);
  // Named (type 96), converted in the current pixel format.
  TPalette16(const char* name, const TPalette24& source);
  // Unnamed, converted by scaling each channel into its mask (the palette rebuilds use this form).
  struct Scaled {};
  TPalette16(const TPalette24& source, Scaled);

  // colour i = (red >> (8 - red bits)) << red shift | the same for green and blue.
  void Convert(const uint8_t (*rgb)[3], int redBits, int redShift, int greenBits, int greenShift,
               int blueBits, int blueShift);
  // As TPalette24::AdjustHSV in the current pixel format; a saturation above 1 always uses the plain rule.
  void AdjustHSV(float hueTarget, float hueAmount, float saturation, float value);
  void AdjustSaturation(float factor);
  // Each colour becomes the grey of its value.
  void MakeGrey();

  uint16_t colors[PALETTE_COLOURS];
};
