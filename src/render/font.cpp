/*
 * Draws text in a bitmap font twice over, as 16-bit pixels and through the HD renderer, and works
 * out how text breaks into lines. ParseEntry turns a raw entry into the head and glyph bytes that
 * the constructor takes, and its bounds checks matter because the drawing code does not repeat
 * them. DrawText gets its lines from TextLayout, DrawRun walks the characters of each, and
 * DrawGlyph puts each one into both pictures. A shared pointer to the open target lets nested
 * calls draw under one renderer lock. Measuring uses the metrics alone, without touching pixels.
 */
#include "render/font.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/byte_reader.h"
#include "base/log.h"
#include "base/port_config.h"
#include "base/saturate.h"
#include "base/text_compare.h"
#include "render/bitmap16.h"
#include "render/blitclip.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"

namespace {

// The constructor gives this to the palette, so a new font has defined colours, all zero, from the
// start.
const uint16_t kBlack[PALETTE_COLOURS] = {};

bool IsBrace(char c) {
  return c == '{' || c == '}';
}

// The texture that a DrawText or DrawRun holds the renderer lock and the shader target for, so that its
// glyphs are drawn in one series rather than one series each; null when none is open.
Vorlix__Texture* gOpenTextTarget = nullptr;

// Opens the series for the destination's HD picture when none is open and the batch does not hold the
// lock, as a text run (its glyphs drawn together, render/vorlix_shader.h); closes what it opened.
class TextSeries {
 public:
  // DrawText opens a series and each DrawRun inside it finds gOpenTextTarget set, so the inner
  // object does nothing and its destructor closes nothing. Only the outermost one takes and
  // releases the lock.
  explicit TextSeries(Bitmap16Bit* destination) {
    if (gOpenTextTarget || vorlix_batch.layered || !destination || !destination->texture ||
        destination->isBitmapSheet)
      return;
    vorlix_lockRenderer();
    vorlix_setRenderTarget(destination->texture);
    vorlix_beginTextRun();
    gOpenTextTarget = destination->texture;
    opened_ = true;
  }
  // Closes in the reverse order of opening: run, shader target, lock.
  ~TextSeries() {
    if (!opened_) return;
    vorlix_endTextRun();
    vorlix_endShaderRendering();
    vorlix_unlockRenderer();
    gOpenTextTarget = nullptr;
  }
  // A copy would carry opened_ with it and end the run and release the lock a second time.
  TextSeries(const TextSeries&) = delete;
  TextSeries& operator=(const TextSeries&) = delete;

 private:
  bool opened_ = false;
};

}  // namespace

// Copies the glyph bytes, so the caller keeps ownership of data. A negative length counts as zero,
// and data is not read then. The head's offsets are not compared with the length here; ParseEntry
// does that.
font::font(const char* fontName, const FontHead& fontHead, int32_t length, const uint8_t* data)
    : resource(fontName, RESOURCE_TYPE_FONT), head(fontHead), palette(kBlack) {
  glyphDataLength = std::max(length, 0);
  glyphData = new uint8_t[static_cast<size_t>(glyphDataLength)];
  if (glyphDataLength) memcpy(glyphData, data, static_cast<size_t>(glyphDataLength));
  const std::string key = ToUpperAscii(name);
  // Every font of the archives has an HD twin: a missing one is a broken install.
  if (!vorlix_fonts.count(key))
    vorlix_logMessage(6, "font: no HD font '%s' in %sfonts_x%d/\n", key.c_str(), vorlix_getLocFolder(),
                      vorlix_hdFactor);
  hdFont = vorlix_getFont(name);
  // A texture not made yet gets its blending when it is (vorlix_fontTexture).
  if (hdFont->texture) {
    vorlix_lockRenderer();
    hdFont->texture->setBlendMode(SDL_BLENDMODE_BLEND);
    vorlix_unlockRenderer();
  }
  outline = CompareNoCase(name, "Verd10B.fnt") == 0 ? 1 : 0;
}

font::~font() {
  delete[] glyphData;
}

// Returns false with a message in error on the first bad value. By then out may be partly filled,
// but data is assigned only on success.
bool font::ParseEntry(const uint8_t* bytes, size_t size, FontHead& out, std::vector<uint8_t>& data,
                      std::string& error) {
  if (size < FONT_HEAD_SIZE) {
    error = "a font entry of " + std::to_string(size) + " bytes is shorter than its " +
            std::to_string(FONT_HEAD_SIZE) + "-byte head";
    return false;
  }
  if (size > FONT_MAX_ENTRY_SIZE) {
    error = "a font entry of " + std::to_string(size) + " bytes is larger than any font";
    return false;
  }
  // The size test above guarantees a whole head, which is why the results of the single reads are
  // not looked at.
  ByteReader reader(bytes, FONT_HEAD_SIZE);
  reader.Skip(5);
  reader.ReadU8(out.height);
  uint8_t offset = 0;
  reader.ReadU8(offset);
  // The byte is signed: 255 becomes -1, which moves the text up one pixel.
  out.verticalOffset = static_cast<int8_t>(offset);
  reader.Skip(25);
  for (FontGlyphMetrics& m : out.metrics) {
    reader.ReadI32(m.leftBearing);
    reader.ReadI32(m.width);
    reader.ReadI32(m.rightBearing);
  }
  for (uint32_t& o : out.offsets) reader.ReadU32(o);
  const uint64_t length = size - FONT_HEAD_SIZE;
  for (int c = 0; c < FONT_GLYPHS; ++c) {
    const FontGlyphMetrics& m = out.metrics[c];
    for (int32_t v : {m.leftBearing, m.width, m.rightBearing}) {
      if (v < -FONT_MAX_METRIC || v > FONT_MAX_METRIC) {
        error = "glyph " + std::to_string(c) + " has a metric of " + std::to_string(v) + ", beyond +-" +
                std::to_string(FONT_MAX_METRIC);
        return false;
      }
    }
    // A glyph without pixels may carry any offset, since BlitGlyph returns on a width or height of
    // zero or less before it uses one.
    if (m.width <= 0 || out.height == 0) continue;
    // Summed in 64 bits so that a large offset cannot wrap round to a small end. An 8 by 12 glyph
    // at offset 100 ends at 196, so it needs at least 196 bytes of glyph data.
    const uint64_t end = uint64_t{out.offsets[c]} + uint64_t(m.width) * out.height;
    if (end > length) {
      error = "glyph " + std::to_string(c) + "'s " + std::to_string(m.width) + "x" +
              std::to_string(out.height) + " pixels at " + std::to_string(out.offsets[c]) +
              " lie outside the " + std::to_string(length) + " bytes of glyph data";
      return false;
    }
  }
  data.assign(bytes + FONT_HEAD_SIZE, bytes + size);
  return true;
}

// Turns a colour number into a palette index. Plain numbers start at entry 9, so 1 gives 10; bit
// 0x100 marks a direct index, so 0x105 gives 5. The mask keeps the result within 0 to 255.
int32_t font::ColourEntry(int32_t colour) {
  return ((colour & 0x100) ? colour & ~0x100 : colour + 9) & 0xFF;
}

int32_t TextLayout::Advance(uint8_t ch) const {
  const FontGlyphMetrics& m = head_.metrics[ch];
  return m.leftBearing + m.width + m.rightBearing;
}

// Braces only switch the highlight in DrawRun and are not drawn, so they must take no room when
// text is measured.
int64_t TextLayout::Width(char c) const {
  return IsBrace(c) ? 0 : Advance(static_cast<uint8_t>(c));
}

// Stored bytes select the colour: 0 leaves the destination as it is, 255 writes the ink, and any
// other value writes the shadow entry.
void font::BlitGlyph(const FontHead& head, const uint8_t* glyphData, const uint16_t* colours, uint8_t ch,
                     uint16_t* pixels, int32_t dw, int32_t dh, int32_t dpitch, int32_t x, int32_t y,
                     int32_t entry) {
  const FontGlyphMetrics& m = head.metrics[ch];
  const int64_t left = int64_t{x} + m.leftBearing;
  int32_t sx = 0, sy = 0, w = m.width, h = head.height;
  int32_t dx = SaturateToInt32(left), dy = y;
  // If saturation changed the position, the glyph is far off the picture and is dropped instead of
  // being drawn at the limit. ClipCopy then trims each axis, moving the source start along with
  // the destination.
  if (!pixels || left != dx || w <= 0 || h <= 0 || !ClipCopy(sx, dx, w, m.width, dw) ||
      !ClipCopy(sy, dy, h, head.height, dh))
    return;
  const uint16_t ink = colours[entry & 0xFF], shadow = colours[FONT_SHADOW_ENTRY];
  auto* to = reinterpret_cast<uint8_t*>(pixels);
  for (int32_t row = 0; row < h; ++row) {
    // Rows are stored the full glyph width apart, so the step is m.width and not the clipped w.
    // The destination pitch is in bytes, hence the byte pointer on the next line.
    const uint8_t* from = glyphData + head.offsets[ch] + static_cast<size_t>(sy + row) * m.width + sx;
    auto* out = reinterpret_cast<uint16_t*>(to + static_cast<size_t>(dy + row) * dpitch) + dx;
    for (int32_t i = 0; i < w; ++i) {
      if (from[i] == 0) continue;
      out[i] = from[i] == 255 ? ink : shadow;
    }
  }
}

// Both drawings take the same position and palette entry. Either may do nothing: the first without
// pixels, the second without a usable HD texture.
void font::DrawGlyph(uint8_t ch, Bitmap16Bit* destination, int32_t x, int32_t y, int32_t entry) {
  BlitGlyph(head, glyphData, palette.colors, ch, destination->pixels, destination->Width, destination->Height,
            destination->pitch, x, y, entry);
  DrawGlyphHD(ch, destination, x, y, entry);
}

void font::DrawGlyphHD(uint8_t ch, Bitmap16Bit* destination, int32_t x, int32_t y, int32_t entry) {
  if (!hdFont || !destination->texture || destination->isBitmapSheet) return;
  const Vorlix__GlyphInfo& glyph = hdFont->glyphs[ch];
  if (!glyph.present) return;
  const int32_t k = vorlix_hdFactor, m = head.height, w = head.metrics[ch].width;
  const int32_t P = hdFont->padding, Y = glyph.values[3], W = glyph.values[5], H = glyph.values[6];
  const int32_t tx = glyph.values[7], ty = glyph.values[8], B = glyph.values[10];
  // A rotated glyph lies on its side in the sheet, so its width and height change places, and so
  // do those of the source rectangle. The destination keeps the upright size.
  const SDL_Rect src = glyph.rotated ? SDL_Rect{tx, ty + B - (W + 2 * P), H + 2 * P, W + 2 * P}
                                     : SDL_Rect{tx, ty, W + 2 * P, H + 2 * P};
  // Centres the HD glyph in its scaled SD cell. With k = 2, w = 10 and W = 18 the first term is
  // (20 - 18) / 2 = 1 pixel. The padding is taken off because the rectangle includes it.
  const float fx = static_cast<float>(k * w - W) * 0.5f +
                   static_cast<float>(k) * static_cast<float>(int64_t{x} + head.metrics[ch].leftBearing) -
                   static_cast<float>(P);
  // H is subtracted and added again, so the top rests on the scaled baseline terms and Y. With k =
  // 2, m = 10, y = 0, Y = 14 and P = 0 it is 20 - 14 - 4.4 = 1.6, cut to 1 below.
  const float fy = static_cast<float>(k * m - H) + static_cast<float>(k) * static_cast<float>(y) +
                   static_cast<float>(H - Y) - static_cast<float>(m + 1) * 0.2f * static_cast<float>(k) -
                   static_cast<float>(P);
  const SDL_Rect dst = {static_cast<int>(fx), static_cast<int>(fy), W + 2 * P, H + 2 * P};
  Vorlix__DrawOptions options;
  options.programFlags = FONT_SHADER;
  options.color = vorlix_colour16ToArgb(palette.colors[entry & 0xFF], 255);
  options.alpha = 1.0f;
  options.shadow = m > 11 ? 1 : 0;
  options.outline = outline;
  // The lock and target are already held here, so the glyph is only added to the series. Otherwise
  // the code below opens and closes the renderer for this one glyph.
  if (vorlix_batch.layered || gOpenTextTarget == destination->texture) {
    vorlix_drawTexture(vorlix_fontTexture(*hdFont, true), &src, &dst, &options, false, false, glyph.rotated);
    return;
  }
  Vorlix__Texture* texture = vorlix_fontTexture(*hdFont, false);
  vorlix_lockRenderer();
  vorlix_setRenderTarget(destination->texture);
  vorlix_drawTexture(texture, &src, &dst, &options, false, false, glyph.rotated);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}

void font::DrawRun(const char* s, int32_t n, Bitmap16Bit* destination, int32_t x, int32_t y, int32_t colour,
                   int32_t bx, int32_t by, int32_t bw, int32_t bh, int32_t caret) {
  TextSeries series(destination);
  int64_t px = x;
  const int64_t py = int64_t{y} + head.verticalOffset;
  const auto bearing = [this](char c) { return head.metrics[static_cast<uint8_t>(c)].leftBearing; };
  // A first glyph that reaches left of its origin is moved right so that its ink starts at x.
  // Lines allows for the same shift in its width.
  if (s[0] && bearing(s[0]) < 0) px -= bearing(s[0]);
  // Lines are never cut vertically.
  if (py < by || py + head.height > int64_t{by} + bh) return;
  // Characters that would start left of the box are skipped whole. This happens when a centred or
  // right-aligned line is wider than the box and its shift is negative.
  while (n > 0 && px + bearing(s[0]) < bx) {
    px += Advance(static_cast<uint8_t>(s[0]));
    ++s;
    --n;
  }
  const int32_t e = ColourEntry(colour);
  const int32_t top = SaturateToInt32(py);
  if (n <= 0) {
    if (caret != -1) DrawGlyph(FONT_CARET_GLYPH, destination, SaturateToInt32(px), top, e);
    return;
  }
  bool highlight = false;
  int32_t i = 0;
  for (; i < n; ++i) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    if (c == '{') {
      highlight = true;
      continue;
    }
    if (c == '}') {
      highlight = false;
      continue;
    }
    // A character whose advance would pass the right edge ends the run, so no glyph is cut there.
    if (px + Advance(c) > int64_t{bx} + bw) break;
    // The highlight is the palette entry after the text's own: colour 1 draws with entry 10, and
    // with 11 between braces.
    DrawGlyph(c, destination, SaturateToInt32(px), top, e + (highlight ? 1 : 0));
    if (caret == i) DrawGlyph(FONT_CARET_GLYPH, destination, SaturateToInt32(px), top, e);
    px += Advance(c);
  }
  // Reached with i equal to n for a caret behind the last character, or with i at the character
  // that no longer fitted, whose caret the loop did not draw.
  if (caret == i) DrawGlyph(FONT_CARET_GLYPH, destination, SaturateToInt32(px), top, e + (highlight ? 1 : 0));
}

// When set, receives the whole text once per DrawText call, before layout, including any part that
// will not fit. Empty text is not reported.
void (*gTextDrawnObserver)(const char* text) = nullptr;

void font::DrawText(const char* text, Bitmap16Bit* destination, int32_t x, int32_t y, int32_t bw, int32_t bh,
                    int32_t colour, int32_t flags, int32_t caret) {
  if (!text) return;
  if (gTextDrawnObserver && text[0]) gTextDrawnObserver(text);
  TextSeries series(destination);
  // Empty text yields no lines, so a caret in an empty field has to be drawn here.
  if (!text[0]) {
    if (caret != -1) DrawGlyph(FONT_CARET_GLYPH, destination, x, y, ColourEntry(colour));
    return;
  }
  for (const TextLine& line : TextLayout(head).Lines(text, bw, bh, flags))
    DrawRun(text + line.start, line.length, destination, SaturateToInt32(int64_t{x} + line.shift),
            SaturateToInt32(int64_t{y} + line.top), colour, x, y, bw, bh, caret);
}

std::vector<TextLine> TextLayout::Lines(const char* text, int32_t bw, int32_t bh, int32_t flags) const {
  std::vector<TextLine> lines;
  const int64_t h = head_.height;
  int64_t top = 0;
  const int64_t count = (flags & (FONT_MIDDLE | FONT_BOTTOM)) ? CountLines(text, bw) : 0;
  if (flags & FONT_MIDDLE) {
    // Two lines of height 12 in a box of 40 start at (40 - 24) / 2 = 8. If the lines do not fit
    // and the box has no room for two, a single line is centred; otherwise the text starts at the
    // top.
    if (h * count < bh)
      top = (bh - h * count) / 2;
    else if (bh < 2 * h)
      top = (bh - h) / 2;
    // The vertical flags are removed because the alignment test at the end compares flags for
    // equality.
    flags &= ~FONT_MIDDLE;
  }
  if (flags & FONT_BOTTOM) {
    if (h * count < bh) top = bh - h * count;
    flags &= ~FONT_BOTTOM;
  }
  const auto adv = [this](char c) { return Width(c); };
  const auto& metrics = head_.metrics;
  const size_t length = strlen(text);
  size_t pos = 0;
  // After the last line pos may stand one past the terminator, so the length must be tested before
  // text[pos] is read.
  while (pos < length && text[pos]) {
    // The first line is always tried.
    if (top > 0 && top + h > bh) break;
    // The line's natural end: a line break, the end, or just past the character that made it too wide.
    size_t off = pos;
    while (IsBrace(text[off])) ++off;
    int64_t l = 0;
    if (text[off] && metrics[static_cast<uint8_t>(text[off])].leftBearing < 0)
      l = -metrics[static_cast<uint8_t>(text[off])].leftBearing;
    while (text[off] && text[off] != '\n') {
      if (l > bw) break;
      l += adv(text[off]);
      ++off;
    }
    size_t i = off;
    int64_t grown = 0;
    if (off > pos) {
      i = off - 1;
      while (i > pos && IsBrace(text[i])) --i;
      // A last glyph with a negative right bearing reaches beyond its advance, so that overhang
      // counts towards the line's width.
      const int32_t right = metrics[static_cast<uint8_t>(text[i])].rightBearing;
      if (right < 0) grown = -right;
      l += grown;
    }
    if (l > bw) {
      // Too wide: break at the last space that lets it fit, else at the longest part that fits (on the
      // last line that fits, at the last character that fits). The character at the break is not drawn.
      int64_t t = l - grown;
      const bool lastLine = bh < top + 2 * h;
      bool found = false;
      size_t at = pos;
      if (text[i] != ' ') {
        bool remembered = false;
        // With 10-pixel characters and a box of 35, "AB CD" becomes too wide at C. Going back, t
        // falls to 30 and the space before C is found, so the line is "AB" and the next starts at
        // C. On the last line the cut comes at C itself, leaving "AB " to fill the room.
        for (size_t j = i + 1; j-- > pos;) {
          t -= adv(text[j]);
          if (lastLine && t < bw) {
            if (j > pos) {
              at = j;
              l = t;
              found = true;
            }
            break;
          }
          if (!remembered && t < bw) {
            at = j;
            l = t;
            found = remembered = true;
          }
          if (j > pos + 1 && text[j - 1] == ' ') {
            at = j - 1;
            l = t;
            found = true;
            break;
          }
        }
      } else if (i > pos) {
        at = i;
        l = t;
        found = true;
      }
      // Whatever the box, a line takes at least one character, so that the text ends.
      off = found ? at : pos;
      // The space at the break is not drawn, so its width must not affect centring or right
      // alignment.
      if (text[off] == ' ') l -= adv(' ');
    }
    int64_t shift = 0;
    if (flags == FONT_CENTRE)
      shift = (bw - l) / 2;
    else if (flags == FONT_RIGHT)
      shift = bw - l;
    lines.push_back({pos, static_cast<int32_t>(std::min<size_t>(off - pos, INT32_MAX)),
                     SaturateToInt32(shift), SaturateToInt32(top)});
    top += h;
    pos = off + 1;
  }
  return lines;
}

// Returns where the next line starts and this line's width. The start always lies beyond pos when
// text[pos] is not the terminator, so the loops that call this end even if no character fits.
// Unlike Lines, it ignores overhanging bearings.
TextLayout::Wrap TextLayout::WrapLine(const char* text, size_t pos, int32_t bw) const {
  const auto adv = [this](char c) { return Width(c); };
  int64_t sum = 0;
  size_t off = pos;
  while (text[off] && text[off] != '\n') {
    if (sum > bw) break;
    sum += adv(text[off]);
    ++off;
  }
  if (sum <= bw) return {text[off] == '\n' ? off + 1 : off, SaturateToInt32(sum)};
  // Walk back: break at the last space after the line's start, else where the width first fits; the
  // character at the break starts nothing.
  bool fits = false;
  size_t at = pos;
  int64_t width = 0;
  for (size_t j = off; j-- > pos;) {
    sum -= adv(text[j]);
    if (text[j] == ' ' && j > pos) return {j + 1, SaturateToInt32(sum)};
    // A whole line may be exactly bw wide, but a broken part must be narrower: five 10-pixel
    // characters without a space in a box of 30 break after 20.
    if (!fits && sum < bw) {
      fits = true;
      at = j;
      width = sum;
    }
  }
  return {at + 1, SaturateToInt32(width)};
}

// Empty text has no lines, and a final line break adds none: "A\n" counts as one.
int32_t TextLayout::CountLines(const char* text, int32_t bw) const {
  int32_t lines = 0;
  for (size_t pos = 0; text[pos];) {
    ++lines;
    pos = WrapLine(text, pos, bw).next;
  }
  return lines;
}

int32_t TextLayout::MaxWrappedWidth(const char* text, int32_t bw) const {
  int32_t widest = 0;
  for (size_t pos = 0; text[pos];) {
    const Wrap line = WrapLine(text, pos, bw);
    widest = std::max(widest, line.width);
    pos = line.next;
  }
  return widest;
}

int32_t TextLayout::LineWidth(const char* text) const {
  int64_t sum = 0;
  for (const char* p = text; *p && *p != '\n'; ++p) sum += Width(*p);
  return SaturateToInt32(sum);
}

// The terminator goes through the same branch as a separator, so the last run is counted before
// the loop ends. With 10-pixel characters "AB CDE\nF" gives 60 for lines and 30 for words.
int32_t TextLayout::WidestRun(const char* text, bool spaceEndsRun) const {
  int64_t widest = 0, sum = 0;
  for (const char* p = text;; ++p) {
    if (!*p || *p == '\n' || (spaceEndsRun && *p == ' ')) {
      widest = std::max(widest, sum);
      sum = 0;
      if (!*p) break;
      continue;
    }
    sum += Width(*p);
  }
  return SaturateToInt32(widest);
}

int32_t TextLayout::MaxLineWidth(const char* text) const {
  return WidestRun(text, false);
}

int32_t TextLayout::MaxWordWidth(const char* text) const {
  return WidestRun(text, true);
}

int32_t font::CountLines(const char* text, int32_t bw) {
  return TextLayout(head).CountLines(text, bw);
}

int32_t font::GetLineWidth(const char* text) {
  return TextLayout(head).LineWidth(text);
}

int32_t font::GetMaxLineWidth(const char* text) {
  return TextLayout(head).MaxLineWidth(text);
}

int32_t font::GetMaxWordWidth(const char* text) {
  return TextLayout(head).MaxWordWidth(text);
}

int32_t font::GetMaxWrappedWidth(const char* text, int32_t bw) {
  return TextLayout(head).MaxWrappedWidth(text, bw);
}
