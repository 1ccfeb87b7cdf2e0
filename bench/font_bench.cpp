// A screenful of text (1066 x 600, the sample data set's small font: 24 lines of about 130 characters)
// drawn by font::DrawText: the SD glyphs alone, and both pictures (each HD glyph a textured quad onto the
// screen's HD texture, ended with glFinish so the GPU's work counts).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"
#include "render/bitmap16.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "support/font_writer.h"
#include "support/sample_fonts.h"
#include "support/target_pixels.h"

namespace {

constexpr int kWidth = 1066, kHeight = 600;

std::unique_ptr<font> gFont;

// The font with its HD glyphs, made again whenever the graphics were started afresh (a benchmark before
// this one may have restarted them; the glyphs' textures were released first).
font* SmallFont() {
  static const bool releasedOnRestart = (OnBenchGraphicsRestart([] { gFont.reset(); }), true);
  (void)releasedOnRestart;
  StartBenchGraphics();
  if (gFont) return gFont.get();
  const std::string entry = BuildFontEntry(SampleFont(2));
  FontHead head;
  std::vector<uint8_t> glyphs;
  std::string error;
  font::ParseEntry(reinterpret_cast<const uint8_t*>(entry.data()), entry.size(), head, glyphs, error);
  gFont = std::make_unique<font>("SMALFONT.FNT", head, static_cast<int32_t>(glyphs.size()), glyphs.data());
  for (int i = 0; i < 256; ++i) gFont->palette.colors[i] = static_cast<uint16_t>(0xFFFF - i * 97);
  return gFont.get();
}

// Words of ordinary length, wrapped by the box; about as many lines as the screen holds.
std::string Screenful() {
  static const char* const words[] = {"the",   "{hero}", "crossed", "river", "at",     "dawn,",
                                      "and",   "the",    "gold",    "mine",  "of",     "the",
                                      "north", "fell",   "to",      "her",   "banner."};
  std::string text;
  for (int i = 0; text.size() < 3200; ++i) text += std::string(words[i % 17]) + " ";
  return text;
}

// A black screen to draw text on: with an HD picture (hd) or its pixels alone.
std::unique_ptr<Bitmap16Bit> TextTarget(bool hd) {
  if (hd) {
    auto target = std::make_unique<Bitmap16Bit>(kWidth, kHeight, "text");
    // A new screen's pictures hold whatever their memory held.
    target->FillRect(0, 0, kWidth, kHeight, 0);
    return target;
  }
  auto target = std::make_unique<Bitmap16Bit>(nullptr, 0, 0);
  std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
  target->SetPixels(kWidth, kHeight, pixels.data());
  return target;
}

// The text where DrawText lays it out (its lines, in colour 5, the braces switching to the next entry),
// glyph by glyph with font::DrawGlyph, which draws each HD glyph in a series of its own: the plain path
// that DrawText's run of glyphs must draw the same as.
void DrawGlyphByGlyph(font* f, const std::string& text, Bitmap16Bit* target) {
  constexpr int x = 4, y = 4, bw = kWidth - 8, bh = kHeight - 8;
  const int entry = font::ColourEntry(5);
  for (const TextLine& line : TextLayout(f->head).Lines(text.c_str(), bw, bh, 0)) {
    const int top = y + line.top + f->head.verticalOffset;
    if (top < y || top + f->Height() > y + bh) continue;
    int px = x + line.shift;
    const uint8_t first = static_cast<uint8_t>(text[line.start]);
    if (f->head.metrics[first].leftBearing < 0) px -= f->head.metrics[first].leftBearing;
    bool highlight = false;
    for (int i = 0; i < line.length; ++i) {
      const uint8_t c = static_cast<uint8_t>(text[line.start + static_cast<size_t>(i)]);
      if (c == '{' || c == '}') {
        highlight = c == '{';
        continue;
      }
      if (px + f->Advance(c) > x + bw) break;
      f->DrawGlyph(c, target, px, top, entry + (highlight ? 1 : 0));
      px += f->Advance(c);
    }
  }
}

// True when DrawText gives the screen, in both pictures, that the glyphs drawn one by one give.
bool DrawsAsGlyphByGlyph(font* f, const std::string& text, bool hd) {
  std::unique_ptr<Bitmap16Bit> drawn = TextTarget(hd), expected = TextTarget(hd);
  f->DrawText(text.c_str(), drawn.get(), 4, 4, kWidth - 8, kHeight - 8, 5, 0, -1);
  DrawGlyphByGlyph(f, text, expected.get());
  const size_t count = static_cast<size_t>(kWidth) * kHeight;
  if (!std::equal(drawn->pixels, drawn->pixels + count, expected->pixels)) return false;
  if (!hd) return true;
  const std::vector<uint32_t> picture = ReadTargetPixels(drawn->texture, SDL_PIXELFORMAT_ARGB8888);
  return !picture.empty() && picture == ReadTargetPixels(expected->texture, SDL_PIXELFORMAT_ARGB8888);
}

void BM_ScreenOfText(benchmark::State& state) {
  font* f = SmallFont();
  const bool hd = state.range(0) != 0;
  std::unique_ptr<Bitmap16Bit> target = TextTarget(hd);
  const std::string text = Screenful();
  const int lines = f->CountLines(text.c_str(), kWidth - 8);
  state.SetLabel((hd ? "SD and HD, " : "SD only, ") + std::to_string(lines) + " lines of " +
                 std::to_string(f->Height()) + " pixels");
  if (!DrawsAsGlyphByGlyph(f, text, hd)) {
    state.SkipWithError("the text drawn differs from its glyphs drawn one by one");
    return;
  }
  for (auto _ : state) {
    if (hd) FinishGLUntimed(state);
    f->DrawText(text.c_str(), target.get(), 4, 4, kWidth - 8, kHeight - 8, 5, 0, -1);
    if (hd) FinishGL();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenOfText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCH_PAIR("BM_ScreenOfText/1", "BM_ScreenOfText/0", 0, "a screenful of text, HD glyphs too");

// Draws the quads once onto the target cleared to black and reads it back: true when every pixel that
// one quad alone covers is that quad's pixel of the whole font texture drawn over black in one draw, and
// the quads covered such pixels with some of the glyphs' ink.
bool QuadsShowTheirGlyphs(Vorlix__Texture* fontTexture, Bitmap16Bit& target,
                          const std::vector<std::pair<SDL_Rect, SDL_Rect>>& quads,
                          const Vorlix__DrawOptions& options) {
  int w = 0, h = 0, fw = 0, fh = 0;
  vorlix_lockRenderer();
  target.texture->query(nullptr, &w, &h);
  fontTexture->query(nullptr, &fw, &fh);
  Vorlix__Texture* whole = vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, fw, fh, "font");
  vorlix_unlockRenderer();
  auto drawOnBlack = [&](Vorlix__Texture* onto, const std::vector<std::pair<SDL_Rect, SDL_Rect>>& draws) {
    Vorlix__DrawOptions black;
    black.color = 0xFF000000u;
    black.noBlend = 1;
    vorlix_lockRenderer();
    vorlix_setRenderTarget(onto);
    vorlix_drawTexture(nullptr, nullptr, nullptr, &black, false, false, false);
    for (const auto& [from, to] : draws)
      vorlix_drawTexture(fontTexture, &from, &to, &options, false, false, false);
    vorlix_endShaderRendering();
    vorlix_unlockRenderer();
  };
  drawOnBlack(whole, {{SDL_Rect{0, 0, fw, fh}, SDL_Rect{0, 0, fw, fh}}});
  drawOnBlack(target.texture, quads);
  const std::vector<uint32_t> glyphs = ReadTargetPixels(whole, SDL_PIXELFORMAT_ARGB8888);
  const std::vector<uint32_t> drawn = ReadTargetPixels(target.texture, SDL_PIXELFORMAT_ARGB8888);
  vorlix_lockRenderer();
  Vorlix__Texture::deleteTexture(whole);
  vorlix_unlockRenderer();
  if (drawn.size() != static_cast<size_t>(w) * h || glyphs.size() != static_cast<size_t>(fw) * fh) return false;
  std::vector<uint8_t> cover(drawn.size(), 0);
  for (const auto& quad : quads)
    for (int y = quad.second.y; y < std::min(quad.second.y + quad.second.h, h); ++y)
      for (int x = quad.second.x; x < std::min(quad.second.x + quad.second.w, w); ++x)
        cover[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::min(cover[static_cast<size_t>(y) * w + x] + 1, 2));
  size_t ink = 0;
  for (const auto& [from, onto] : quads)
    for (int dy = 0; dy < onto.h && onto.y + dy < h && from.y + dy < fh; ++dy)
      for (int dx = 0; dx < onto.w && onto.x + dx < w && from.x + dx < fw; ++dx) {
        const size_t at = static_cast<size_t>(onto.y + dy) * w + onto.x + dx;
        if (cover[at] != 1) continue;
        const uint32_t expected = glyphs[static_cast<size_t>(from.y + dy) * fw + from.x + dx];
        if (drawn[at] != expected) return false;
        ink += (expected & 0xFFFFFF) != 0;
      }
  return ink > 0;
}

// The partner of the HD text: as many quads as the screenful has glyphs, each a glyph's HD rectangle of
// the font texture placed where the lines of text run, drawn one by one with the plain texture program in
// one series (the least a textured glyph costs), with the SD glyphs of the same text drawn too.
void BM_ScreenOfGlyphQuads(benchmark::State& state) {
  font* f = SmallFont();
  Bitmap16Bit target(kWidth, kHeight, "quads");
  const std::string text = Screenful();
  const int k = vorlix_hdFactor;
  std::vector<std::pair<SDL_Rect, SDL_Rect>> quads;  // from the font texture, onto the target
  int x = 4, y = 4;
  for (unsigned char c : text) {
    const Vorlix__GlyphInfo& glyph = f->hdFont->glyphs[c];
    const int advance = f->Advance(c);
    if (x + advance > kWidth - 4) {
      x = 4;
      y += f->Height();
    }
    if (y + f->Height() > kHeight - 4) break;
    if (c != '{' && c != '}' && glyph.present) {
      const int P = f->hdFont->padding, W = glyph.values[5], H = glyph.values[6];
      const SDL_Rect from = {glyph.values[7], glyph.values[8], W + 2 * P, H + 2 * P};
      quads.push_back({from, SDL_Rect{x * k, y * k, W + 2 * P, H + 2 * P}});
    }
    if (c != '{' && c != '}') x += advance;
  }
  std::unique_ptr<Bitmap16Bit> sd = std::make_unique<Bitmap16Bit>(nullptr, 0, 0);
  std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
  sd->SetPixels(kWidth, kHeight, pixels.data());
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  // The font's texture is made when the font is first drawn: a restart of the graphics since the last
  // text drawn leaves the new font without one.
  Vorlix__Texture* const fontTexture = vorlix_fontTexture(*f->hdFont, false);
  // Once, outside the figure: the quads show their glyphs, and the SD text is drawn as its glyphs are.
  if (!QuadsShowTheirGlyphs(fontTexture, target, quads, options) || !DrawsAsGlyphByGlyph(f, text, false)) {
    state.SkipWithError("a quad does not show its glyph from the font texture, or the SD text its glyphs");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    f->DrawText(text.c_str(), sd.get(), 4, 4, kWidth - 8, kHeight - 8, 5, 0, -1);
    vorlix_lockRenderer();
    vorlix_setRenderTarget(target.texture);
    for (const auto& [from, onto] : quads)
      vorlix_drawTexture(fontTexture, &from, &onto, &options, false, false, false);
    vorlix_endShaderRendering();
    vorlix_unlockRenderer();
    FinishGL();
  }
  state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_ScreenOfGlyphQuads)->Unit(benchmark::kMicrosecond);
BENCH_PAIR("BM_ScreenOfText/1", "BM_ScreenOfGlyphQuads", 3.0, "a screenful of HD text against its quads");

}  // namespace
