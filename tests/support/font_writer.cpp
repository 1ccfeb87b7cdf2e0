/*
 * Gathers metrics, offsets and pixels in one pass over the glyphs and joins the parts at the end.
 */
#include "support/font_writer.h"

#include <cstdio>
#include <cstdlib>

#include "base/byte_reader.h"

std::string BuildFontEntry(const FontSpec& font) {
  std::string head(5, '\0');
  PutU8(head, font.height);
  PutU8(head, static_cast<uint8_t>(font.verticalOffset));
  // 5 + 1 + 1 + 25 makes 32 bytes before the metrics.
  head.append(25, '\0');
  std::string glyphs;
  std::string offsets;
  for (const FontGlyphSpec& g : font.glyphs) {
    PutU32(head, static_cast<uint32_t>(g.leftBearing));
    PutU32(head, static_cast<uint32_t>(g.width));
    PutU32(head, static_cast<uint32_t>(g.rightBearing));
    // Taken before this glyph's pixels are added, and counted from the start of the pixel block.
    PutU32(offsets, static_cast<uint32_t>(glyphs.size()));
    // A glyph without width still gets its metrics and offset.
    const size_t size = g.width > 0 ? static_cast<size_t>(g.width) * font.height : 0;
    if (!g.pixels.empty() && g.pixels.size() != size) {
      fprintf(stderr, "font_writer: a glyph of %d x %d with %zu pixels\n", g.width, font.height,
              g.pixels.size());
      abort();
    }
    std::string pixels(size, '\0');
    for (size_t i = 0; i < g.pixels.size(); ++i) pixels[i] = static_cast<char>(g.pixels[i]);
    glyphs += pixels;
  }
  return head + offsets + glyphs;
}
