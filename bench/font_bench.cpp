// A screenful of text (1066 x 600, the sample data set's small font: 24 lines of about 130 characters)
// drawn by font::DrawText: the SD glyphs alone, and both pictures (each HD glyph a textured quad onto the
// screen's HD texture, ended with glFinish so the GPU's work counts).
#include <benchmark/benchmark.h>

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

void BM_ScreenOfText(benchmark::State& state) {
  font* f = SmallFont();
  const bool hd = state.range(0) != 0;
  std::unique_ptr<Bitmap16Bit> target;
  if (hd) {
    target = std::make_unique<Bitmap16Bit>(kWidth, kHeight, "text");
  } else {
    target = std::make_unique<Bitmap16Bit>(nullptr, 0, 0);
    std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
    target->SetPixels(kWidth, kHeight, pixels.data());
  }
  const std::string text = Screenful();
  const int lines = f->CountLines(text.c_str(), kWidth - 8);
  state.SetLabel((hd ? "SD and HD, " : "SD only, ") + std::to_string(lines) + " lines of " +
                 std::to_string(f->Height()) + " pixels");
  for (auto _ : state) {
    if (hd) FinishGLUntimed(state);
    f->DrawText(text.c_str(), target.get(), 4, 4, kWidth - 8, kHeight - 8, 5, 0, -1);
    if (hd) FinishGL();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenOfText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCH_PAIR("BM_ScreenOfText/1", "BM_ScreenOfText/0", 0, "a screenful of text, HD glyphs too");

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
  for (auto _ : state) {
    FinishGLUntimed(state);
    f->DrawText(text.c_str(), sd.get(), 4, 4, kWidth - 8, kHeight - 8, 5, 0, -1);
    vorlix_lockRenderer();
    vorlix_setRenderTarget(target.texture);
    for (const auto& [from, onto] : quads)
      vorlix_drawTexture(f->hdFont->texture, &from, &onto, &options, false, false, false);
    vorlix_endShaderRendering();
    vorlix_unlockRenderer();
    FinishGL();
  }
  state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_ScreenOfGlyphQuads)->Unit(benchmark::kMicrosecond);
BENCH_PAIR("BM_ScreenOfText/1", "BM_ScreenOfGlyphQuads", 3.0, "a screenful of HD text against its quads");

}  // namespace
