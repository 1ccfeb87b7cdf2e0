// Writes the text files of the HD assets for fixtures and the sample data set: an HD font's glyph lines
// (13 numbers each) and "data/spriteFlagsInfo.txt" lines (a frame name, a count and x, y, flag triples).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HdGlyph {
  int32_t code = 0;
  int32_t bearing = 0;  // vertical
  int32_t width = 0;    // HD pixels, without the padding
  int32_t height = 0;
  int32_t x = 0;  // on the font image
  int32_t y = 0;
  int32_t advance = 0;  // stored, not drawn with
  bool rotated = false;
};

// The glyph's line: code, 0, 0, bearing, 0, width, height, x, y, advance, the extent across when turned
// (width + 2 x padding), padding, rotated; ending in a line feed.
std::string HdGlyphLine(const HdGlyph& glyph, int32_t padding);

struct SpriteFlagSpec {
  int32_t x = 0;
  int32_t y = 0;
  bool flag = false;
};
// "<name> <count> x y flag ...", ending in a line feed.
std::string SpriteFlagsLine(const std::string& name, const std::vector<SpriteFlagSpec>& flags);
