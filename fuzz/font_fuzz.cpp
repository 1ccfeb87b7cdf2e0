// Font entries and texts from arbitrary bytes: an entry that parses has its glyphs inside its data; the
// layout of any text in any box ends, with lines that move forward through the text and stay inside it;
// the lines' glyphs drawn into a buffer ringed with guard pixels leave the guard untouched.
//
// Input: box width (signed 16 bits), box height, flags, text length n, then n bytes of text, then the
// font entry.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/font.h"

#include "guarded_buffer.h"

namespace {

constexpr int kW = 60, kH = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int32_t bw = static_cast<int16_t>(data[0] | data[1] << 8);
  const int32_t bh = data[2];
  const int32_t flags = data[3] & 15;
  const size_t n = data[4];
  if (size < 5 + n) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 5), n);
  FontHead head;
  std::vector<uint8_t> glyphs;
  std::string error;
  if (!font::ParseEntry(data + 5 + n, size - 5 - n, head, glyphs, error)) {
    if (error.empty()) abort();
    return 0;
  }
  for (int c = 0; c < FONT_GLYPHS; ++c) {
    const FontGlyphMetrics& m = head.metrics[c];
    // A glyph with pixels (a width and a height) has all of them inside the glyph data.
    if (m.width > 0 && head.height > 0 &&
        uint64_t{head.offsets[c]} + uint64_t(m.width) * head.height > glyphs.size())
      abort();
  }
  const TextLayout layout(head);
  const char* t = text.c_str();
  const size_t length = strlen(t);
  const std::vector<TextLine> lines = layout.Lines(t, bw, bh, flags);
  size_t next = 0;
  for (const TextLine& line : lines) {
    if (line.start < next || line.length < 0 || line.start + static_cast<size_t>(line.length) > length) abort();
    next = line.start + 1;
  }
  if (lines.size() > length || static_cast<size_t>(layout.CountLines(t, bw)) > length) abort();
  layout.MaxWrappedWidth(t, bw);
  layout.MaxWordWidth(t);
  layout.MaxLineWidth(t);
  GuardedBuffer buffer(kW, kH);
  uint16_t* pixels = buffer.Pixels();
  uint16_t colours[256] = {};
  for (const TextLine& line : lines) {
    int32_t x = line.shift;
    for (int32_t i = 0; i < line.length; ++i) {
      const uint8_t ch = static_cast<uint8_t>(t[line.start + i]);
      font::BlitGlyph(head, glyphs.data(), colours, ch, pixels, kW, kH, buffer.Pitch(), x, line.top, ch);
      x += layout.Advance(ch);
    }
  }
  buffer.CheckRing();
  return 0;
}
