// Writes the bitmap font entries of the language bitmap archives for fixtures and the sample data set: a
// 4128-byte head (the glyph height, the vertical offset, 256 x (left bearing, width, right bearing) and
// 256 glyph offsets) and the glyph pixels, height rows of width bytes each (0 clear, 255 ink, any other
// value shadow).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct FontGlyphSpec {
  int32_t leftBearing = 0;
  int32_t width = 0;
  int32_t rightBearing = 0;
  std::vector<uint8_t> pixels;  // width x the font's height; empty: all clear
};

struct FontSpec {
  uint8_t height = 0;
  int8_t verticalOffset = 0;
  std::array<FontGlyphSpec, 256> glyphs;
};

std::string BuildFontEntry(const FontSpec& font);
