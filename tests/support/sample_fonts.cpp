/*
 * Scales the dot face of sample_hd.h up into bitmap glyphs, ink 255 and shadow 1, and packs one
 * font entry per HD font name. Width, height and ink top come from the same functions the HD fonts
 * use, which keeps the two in step.
 */
#include "support/sample_fonts.h"

#include "support/sample_hd.h"

FontSpec SampleFont(int dot) {
  FontSpec font;
  const int height = SampleFontHeight(dot), top = SampleFontInkTop(dot);
  font.height = static_cast<uint8_t>(height);
  for (int code = 32; code < 127; ++code) {
    FontGlyphSpec& g = font.glyphs[static_cast<size_t>(code)];
    // The extra column is room for the shadow. With the right bearing of dot - 1 it adds up to the
    // HD advance: a three-column letter at dot 2 is 7 + 1 = 8.
    const int width = SampleFaceColumns(static_cast<char>(code)) * dot + 1;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
    bool inked = false;
    for (int y = 0; y < 5 * dot; ++y)
      for (int x = 0; x < width - 1; ++x)
        if (SampleGlyphDot(static_cast<char>(code), x / dot, y / dot)) {
          pixels[static_cast<size_t>(top + y) * width + x] = 255;
          inked = true;
        }
    // The shadow falls one pixel below and right of the ink.
    for (int y = height - 1; y > 0; --y)
      for (int x = width - 1; x > 0; --x) {
        uint8_t& p = pixels[static_cast<size_t>(y) * width + x];
        // Only ink at 255 casts a shadow, so a shadow pixel never casts another.
        if (!p && pixels[static_cast<size_t>(y - 1) * width + x - 1] == 255) p = 1;
      }
    if (!inked) {
      g.rightBearing = 2 * dot;  // a space, or a character the face lacks
      continue;
    }
    g.width = width;
    g.rightBearing = dot - 1;
    g.pixels = std::move(pixels);
  }
  return font;
}

void AddSampleFonts(std::vector<LodFixtureEntry>& languageBitmaps) {
  for (const std::string& name : SampleHdFontNames()) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    languageBitmaps.push_back({lower, BuildFontEntry(SampleFont(SampleFontDotSize(name))), 1, true});
  }
  languageBitmaps.push_back({"default.fnt", BuildFontEntry(SampleFont(2)), 1, true});
}
