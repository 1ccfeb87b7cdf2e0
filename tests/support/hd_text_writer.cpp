/*
 * Turns glyph and sprite flag records into single lines of numbers with spaces between.
 */
#include "support/hd_text_writer.h"

std::string HdGlyphLine(const HdGlyph& g, int32_t padding) {
  // The order here is the order in the file. Width 10 with padding 2 puts 14 in the eleventh
  // place, while the sixth keeps the plain 10.
  const int32_t numbers[13] = {g.code,
                               0,
                               0,
                               g.bearing,
                               0,
                               g.width,
                               g.height,
                               g.x,
                               g.y,
                               g.advance,
                               g.width + 2 * padding,
                               padding,
                               g.rotated ? 1 : 0};
  std::string line;
  for (int32_t n : numbers) line += (line.empty() ? "" : " ") + std::to_string(n);
  return line + "\n";
}

std::string SpriteFlagsLine(const std::string& name, const std::vector<SpriteFlagSpec>& flags) {
  // An empty list still gives a line, with count 0.
  std::string line = name + " " + std::to_string(flags.size());
  for (const SpriteFlagSpec& f : flags)
    line += " " + std::to_string(f.x) + " " + std::to_string(f.y) + " " + (f.flag ? "1" : "0");
  return line + "\n";
}
