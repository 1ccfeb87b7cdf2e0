// Bitmap fonts: the entry's checks, measuring, line counting and wrapping (widths, breaks, no endless
// loop), drawing with highlights, alignment and the caret exactly in SD against a model that stamps the
// expected lines, glyphs cut at the destination's edges, and the HD glyphs read back.
#include "render/font.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/bitmap16.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_texture.h"
#include "support/archive_fixture.h"
#include "support/font_writer.h"
#include "support/palette_writer.h"

using testing::HasSubstr;

namespace font_test {

namespace {

constexpr int kHeight = 4;
constexpr uint8_t kShadowValue = 7;

// Letters, digits and "_" are 4 x 4 with advance 5: their code's bits in rows 0 to 2, a row of ink
// and one shadow pixel in row 3. A space advances 2; braces have glyphs, which widths must ignore; "j"
// has a negative left bearing and "r" a negative right one.
FontSpec TestFont() {
  FontSpec font;
  font.height = kHeight;
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '{' ||
                        c == '}' || c == 'j' || c == 'r';
    if (!letter) continue;
    FontGlyphSpec& g = font.glyphs[c];
    g.width = 4;
    g.rightBearing = 1;
    g.pixels.assign(4 * kHeight, 0);
    for (int bit = 0; bit < 9; ++bit)
      if ((c - 32) >> bit & 1) g.pixels[static_cast<size_t>(bit / 3) * 4 + bit % 3] = 255;
    for (int x = 0; x < 3; ++x) g.pixels[3 * 4 + x] = 255;
    g.pixels[3 * 4 + 3] = kShadowValue;
  }
  font.glyphs[' '].rightBearing = 2;
  font.glyphs['j'].leftBearing = -1;
  font.glyphs['j'].rightBearing = 0;
  font.glyphs['r'].rightBearing = -2;
  return font;
}

// A font of this height whose "A" is 4 wide and clear: for the HD glyph's placement, which depends on the
// SD height, and its shadow, which only fonts taller than 11 have.
FontSpec FontOfHeight(uint8_t height) {
  FontSpec font;
  font.height = height;
  font.glyphs['A'].width = 4;
  return font;
}

PaletteColours GamePalette() {
  PaletteColours p{};
  for (int i = 0; i < 256; ++i)
    p[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
  return p;
}

uint16_t Colour(int entry) {
  const PaletteColours p = GamePalette();
  return static_cast<uint16_t>(((p[entry][0] >> 3) << 11) | ((p[entry][1] >> 2) << 5) | (p[entry][2] >> 3));
}

// The picture a test expects: the ground, and glyphs stamped where the test says they go.
struct Model {
  int w, h;
  std::vector<uint16_t> pixels;
  const FontSpec spec = TestFont();

  Model(int width, int height, uint16_t ground)
      : w(width), h(height), pixels(static_cast<size_t>(w) * h, ground) {}
  void Glyph(uint8_t c, int x, int y, int entry) {
    const FontGlyphSpec& g = spec.glyphs[c];
    for (int row = 0; row < kHeight; ++row)
      for (int col = 0; col < g.width; ++col) {
        const uint8_t v = g.pixels.empty() ? 0 : g.pixels[static_cast<size_t>(row) * g.width + col];
        const int px = x + g.leftBearing + col, py = y + row;
        if (!v || px < 0 || py < 0 || px >= w || py >= h) continue;
        pixels[static_cast<size_t>(py) * w + px] = v == 255 ? Colour(entry) : Colour(32);
      }
  }
  // A line as DrawRun draws it when it fits: braces switch the highlight, characters advance the pen.
  void Line(const std::string& text, int x, int y, int entry) {
    bool highlight = false;
    if (!text.empty() && spec.glyphs[static_cast<uint8_t>(text[0])].leftBearing < 0)
      x -= spec.glyphs[static_cast<uint8_t>(text[0])].leftBearing;
    for (char ch : text) {
      if (ch == '{' || ch == '}') {
        highlight = ch == '{';
        continue;
      }
      const FontGlyphSpec& g = spec.glyphs[static_cast<uint8_t>(ch)];
      Glyph(static_cast<uint8_t>(ch), x, y, entry + (highlight ? 1 : 0));
      x += g.leftBearing + g.width + g.rightBearing;
    }
  }
};

class Fonts : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    const std::string entry = BuildFontEntry(TestFont());
    FontSpec broken = TestFont();
    broken.glyphs['A'].width = 5000;
    broken.glyphs['A'].pixels.clear();
    OpenArchives({{"game.pal", BuildPalEntry(GamePalette())}, {"default.pal", BuildPalEntry(GamePalette())}},
                 {{"smalfont.fnt", entry},
                  {"Verd10B.fnt", entry},
                  {"default.fnt", entry},
                  {"bigfont.fnt", BuildFontEntry(broken)},
                  {"nohd.fnt", entry},
                  {"calli10r.fnt", BuildFontEntry(FontOfHeight(11))},
                  {"medfont.fnt", BuildFontEntry(FontOfHeight(12))}});
    f = ResourceManager::GetFont("smalfont.fnt");
    ASSERT_NE(f, nullptr);
  }
  void TearDown() override {
    ResourceManager::Release(f);
    ArchiveTest::TearDown();
  }
  // What a 16-bit bitmap holds, as a model's pixels.
  static std::vector<uint16_t> Pixels(const Bitmap16Bit& b) {
    std::vector<uint16_t> out;
    for (int y = 0; y < b.Height; ++y)
      for (int x = 0; x < b.Width; ++x) out.push_back(b.Pixel(x, y));
    return out;
  }
  static std::string FirstDifference(const std::vector<uint16_t>& got, const Model& want) {
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != want.pixels[i])
        return "first difference at (" + std::to_string(i % want.w) + ", " + std::to_string(i / want.w) + ")";
    return "";
  }
  font* f = nullptr;
};

TEST(FontEntry, EntriesThatDoNotHoldTogetherAreRefused) {
  const std::string good = BuildFontEntry(TestFont());
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;  // "" when the entry reads
  };
  FontSpec wide = TestFont(), shortData = TestFont(), hugeBearing = TestFont(), negativeWidth = TestFont();
  wide.glyphs['B'].width = 5000;
  wide.glyphs['B'].pixels.clear();
  hugeBearing.glyphs[200].leftBearing = -70000;
  negativeWidth.glyphs[201].width = -3;  // no pixels: allowed
  std::string cut = good.substr(0, good.size() - 1);
  std::string outside = good;
  outside[FONT_HEAD_SIZE - 1024 + 'Z' * 4 + 3] = 0x7F;  // glyph Z's offset far beyond the data
  const Case cases[] = {
      {"a whole entry", good, ""},
      {"a glyph without pixels", BuildFontEntry(negativeWidth), ""},
      {"shorter than its head", good.substr(0, FONT_HEAD_SIZE - 1), "shorter than its 4128-byte head"},
      {"the last glyph cut short", cut, "glyph 125's 4x4 pixels"},
      {"a glyph's offset outside", outside, "glyph 90's 4x4 pixels at"},
      {"a width beyond any font", BuildFontEntry(wide), "glyph 66 has a metric of 5000"},
      {"a bearing beyond any font", BuildFontEntry(hugeBearing), "glyph 200 has a metric of -70000"},
  };
  for (const Case& c : cases) {
    FontHead head;
    std::vector<uint8_t> data;
    std::string error;
    const bool ok =
        font::ParseEntry(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), head, data, error);
    EXPECT_EQ(ok, c.error[0] == '\0') << c.what << ": " << error;
    if (!ok) {
      EXPECT_THAT(error, HasSubstr(c.error)) << c.what;
    }
  }
  FontHead head;
  std::vector<uint8_t> data;
  std::string error;
  ASSERT_TRUE(
      font::ParseEntry(reinterpret_cast<const uint8_t*>(good.data()), good.size(), head, data, error));
  EXPECT_EQ(head.height, kHeight);
  EXPECT_EQ(head.metrics['j'].leftBearing, -1);
  EXPECT_EQ(head.metrics['A'].width, 4);
  EXPECT_EQ(data.size(), good.size() - FONT_HEAD_SIZE);
}

TEST_F(Fonts, TheFontTakesTheGamePaletteAndItsHDTwin) {
  EXPECT_STREQ(f->name, "smalfont.fnt");
  EXPECT_EQ(f->type, RESOURCE_TYPE_FONT);
  EXPECT_EQ(f->Height(), kHeight);
  EXPECT_EQ(f->palette.colors[40], Colour(40));
  EXPECT_EQ(f->hdFont, vorlix_getFont("SMALFONT.FNT"));
  EXPECT_EQ(f->outline, 0);
  font* verdana = ResourceManager::GetFont("Verd10B.fnt");
  EXPECT_EQ(verdana->outline, 1) << "the outlined face";
  EXPECT_EQ(ResourceManager::GetFont("smalfont.fnt"), f);
  EXPECT_EQ(f->refCount, 2);
  ResourceManager::Release(f);
  ResourceManager::Release(verdana);
  EXPECT_EQ(ResourceManager::CachedCount(), 1u) << "the palette was only borrowed";
  // A name missing from the language archive shows "default.fnt"; a broken entry does too.
  testing::internal::CaptureStderr();
  font* tiny = ResourceManager::GetFont("tiny.fnt");
  font* big = ResourceManager::GetFont("bigfont.fnt");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(said,
              HasSubstr("ResourceManager::GetFont could not find the 'font' resource 'tiny.fnt' in the file "
                        "'data/LOC/EN/z8bitmap.lod'."));
  EXPECT_THAT(said, HasSubstr("entry 'bigfont.fnt': glyph 65 has a metric of 5000"));
  ASSERT_TRUE(tiny && big);
  EXPECT_EQ(big->head.metrics['A'].width, 4) << "the default's glyphs";
  EXPECT_EQ(big->hdFont, vorlix_getFont("BIGFONT.FNT")) << "under its own name";
  ResourceManager::Release(tiny);
  ResourceManager::Release(big);
  // A font without an HD twin is a broken install.
  OpenLogs();
  EXPECT_EXIT(ResourceManager::GetFont("nohd.fnt"), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(Log(), HasSubstr("font: no HD font 'NOHD.FNT' in data/LOC/EN/fonts_x2/"));
}

// Switching the colour boost gives a cached font the colours of "game.pal" read again in the new mode.
TEST_F(Fonts, TheColourBoostSwitchRecoloursACachedFont) {
  std::unique_ptr<TPalette16> plain(ResourceManager::GetPalette("game.pal", true));
  gColourBoost = true;
  std::unique_ptr<TPalette16> boosted(ResourceManager::GetPalette("game.pal", true));
  ASSERT_NE(boosted->colors[40], plain->colors[40]);
  ResourceManager::RebuildWithAdjustedPalettes();
  EXPECT_EQ(memcmp(f->palette.colors, boosted->colors, sizeof boosted->colors), 0);
  gColourBoost = false;
  ResourceManager::RebuildForPixelFormat();
  EXPECT_EQ(memcmp(f->palette.colors, plain->colors, sizeof plain->colors), 0);
}

TEST_F(Fonts, WidthsSumAdvancesAndIgnoreBraces) {
  struct Case {
    const char* text;
    int line, maxLine, maxWord;
  };
  const Case cases[] = {
      {"AB{C}", 15, 15, 15}, {"A\nABC\nAB", 5, 15, 15}, {"A ABC  AB", 36, 36, 15},     {"", 0, 0, 0},
      {"{}{}", 0, 0, 0},     {"jr", 5, 5, 5},           {"AB CD\nEFGHIJ", 22, 30, 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f->GetLineWidth(c.text), c.line) << c.text;
    EXPECT_EQ(f->GetMaxLineWidth(c.text), c.maxLine) << c.text;
    EXPECT_EQ(f->GetMaxWordWidth(c.text), c.maxWord) << c.text;
  }
}

TEST_F(Fonts, LinesAreCountedAndMeasuredAsTheyWrap) {
  struct Case {
    const char* text;
    int bw;
    int lines, widest;
  };
  const Case cases[] = {
      {"", 100, 0, 0},
      {"AB\nCD", 100, 2, 10},  // a line break, in a wide box
      {"AB\n", 100, 1, 10},
      {"AAA BBB", 20, 2, 15},  // "AAA B" is 22: broken at the space, which counts nothing
      {"AAA BBB", 32, 1, 32},
      {"ABCDEFGH", 22, 2, 20},     // no space: at the longest part that fits, E starting nothing
      {"AB CDEFGH", 22, 3, 20},    // "AB", then "CDEF" (G at the break), then "H"
      {"{AAA} {BBB}", 20, 2, 15},  // braces take no width
      {"A\n\nB", 100, 3, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f->CountLines(c.text, c.bw), c.lines) << c.text << " in " << c.bw;
    EXPECT_EQ(f->GetMaxWrappedWidth(c.text, c.bw), c.widest) << c.text << " in " << c.bw;
  }
}

// Where a line too wide for its box breaks: at a space while another line fits below it, but on the box's
// last line at the last character that fits; and a last character with a negative right bearing ("r")
// widens its line by it.
TEST_F(Fonts, WrappingBreaksByTheBoxesLastLineAndTheLastCharactersBearing) {
  struct Case {
    const char* what;
    const char* text;
    int bw, bh;
    std::vector<int32_t> lengths;
  };
  const Case cases[] = {
      {"two lines fit: at the space", "AAA BBB", 20, 2 * kHeight, {3, 3}},
      {"one line fits: at the last character that fits", "AAA BBB", 20, 2 * kHeight - 1, {4}},
      {"r widens its line past the box; the character at the break is left out", "AAr", 13, 100, {2}},
      {"a box as wide as the widened line", "AAr", 14, 100, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> lengths;
    for (const TextLine& line : TextLayout(f->head).Lines(c.text, c.bw, c.bh, 0)) lengths.push_back(line.length);
    EXPECT_EQ(lengths, c.lengths);
  }
}

TEST_F(Fonts, DrawTextWrapsAlignsAndHighlightsExactly) {
  struct Line {
    std::string text;
    int x, y;
  };
  struct Case {
    const char* what;
    const char* text;
    int bw, bh, colour, flags, caret;
    std::vector<Line> lines;
    int caretX = -1, caretY = 0, caretEntry = 0;  // where a caret glyph goes
  };
  const Case cases[] = {
      {"highlight", "A{B}C", 60, 20, 5, 0, -1, {{"A{B}C", 0, 0}}},
      {"word wrap", "AAA BBB", 20, 20, 5, 0, -1, {{"AAA", 0, 0}, {"BBB", 0, 4}}},
      {"centred", "AB", 20, 20, 5, FONT_CENTRE, -1, {{"AB", 5, 0}}},
      {"right-aligned", "AB", 20, 20, 5, FONT_RIGHT, -1, {{"AB", 10, 0}}},
      {"centred and right: neither", "AB", 20, 20, 5, FONT_CENTRE | FONT_RIGHT, -1, {{"AB", 0, 0}}},
      {"3 lines centred in 10",
       "A\nB\nC",
       60,
       40,
       5,
       FONT_MIDDLE,
       -1,
       {{"A", 0, 14}, {"B", 0, 18}, {"C", 0, 22}}},
      {"3 lines at the bottom",
       "A\nB\nC",
       60,
       40,
       5,
       FONT_BOTTOM,
       -1,
       {{"A", 0, 28}, {"B", 0, 32}, {"C", 0, 36}}},
      {"both: the bottom wins",
       "A\nB\nC",
       60,
       40,
       5,
       FONT_MIDDLE | FONT_BOTTOM,
       -1,
       {{"A", 0, 28}, {"B", 0, 32}, {"C", 0, 36}}},
      {"one line centred in a box lower than two", "A", 60, 6, 5, FONT_MIDDLE, -1, {{"A", 0, 1}}},
      {"a word broken at its longest fitting part",
       "AB CDEFGH",
       22,
       40,
       5,
       0,
       -1,
       {{"AB", 0, 0}, {"CDEF", 0, 4}, {"H", 0, 8}}},
      {"the last line that fits cut at what fits", "AB CDEFGH", 22, 4, 5, 0, -1, {{"AB C", 0, 0}}},
      {"lines past the box are not drawn", "A\nB\nC", 60, 9, 5, 0, -1, {{"A", 0, 0}, {"B", 0, 4}}},
      {"a box lower than a line: the line is not cut but left out", "AB", 60, kHeight - 1, 5, 0, -1, {}},
      {"an empty line", "A\n\nB", 60, 20, 5, 0, -1, {{"A", 0, 0}, {"B", 0, 8}}},
      {"a negative left bearing moves the line", "jA", 60, 20, 5, 0, -1, {{"jA", 0, 0}}},
      {"a colour with 0x100 is the entry itself", "AB", 60, 20, 0x100 | 40, 0, -1, {{"AB", 0, 0}}},
      {"the caret after the last character", "AB", 60, 20, 5, 0, 2, {{"AB", 0, 0}}, 10, 0, 14},
      {"the caret over the first", "AB", 60, 20, 5, 0, 0, {{"AB", 0, 0}}, 0, 0, 14},
      {"the caret in an empty text", "", 60, 20, 5, 0, 0, {}, 0, 0, 14},
      {"no caret", "AB", 60, 20, 5, 0, -1, {{"AB", 0, 0}}},
  };
  for (const Case& c : cases) {
    Bitmap16Bit b(64, 44, "text");
    b.FillRect(0, 0, 64, 44, 0x0841);
    f->DrawText(c.text, &b, 2, 3, c.bw, c.bh, c.colour, c.flags, c.caret);
    Model want(64, 44, 0x0841);
    const int entry = font::ColourEntry(c.colour);
    for (const Line& line : c.lines) want.Line(line.text, 2 + line.x, 3 + line.y, entry);
    if (c.caretX >= 0) want.Glyph('_', 2 + c.caretX, 3 + c.caretY, c.caretEntry);
    EXPECT_EQ(FirstDifference(Pixels(b), want), "") << c.what;
  }
  EXPECT_EQ(font::ColourEntry(5), 14);
  EXPECT_EQ(font::ColourEntry(0x100 | 40), 40);
}

TEST_F(Fonts, EveryTextEndsWhateverTheBox) {
  const char* texts[] = {"{}{}", "   ", "\n\n\n",          "ABCDEFGHIJ", "A B C",
                         "{A}",  " A",  "AAAAAAAAAAAA BB", "jjjj"};
  int drawn = 0;
  for (const char* text : texts)
    for (int bw : {-5, 0, 1, 3, 7})
      for (int32_t flags : {int32_t{0}, int32_t{FONT_CENTRE}, int32_t{FONT_MIDDLE}, int32_t{FONT_BOTTOM}}) {
        Bitmap16Bit b(40, 60, "text");
        b.FillRect(0, 0, 40, 60, 0);
        f->DrawText(text, &b, 5, 5, bw, 50, 5, flags, 1);
        // Each line takes at least one character.
        const int lines = f->CountLines(text, bw);
        EXPECT_LE(lines, static_cast<int>(strlen(text))) << text << " in " << bw;
        EXPECT_LE(f->GetMaxWrappedWidth(text, bw), std::max(bw, 0) + 5) << text << " in " << bw;
        ++drawn;
      }
  EXPECT_EQ(drawn, 9 * 5 * 4) << "every call came back";
}

TEST_F(Fonts, GlyphsAreCutAtTheDestinationsEdges) {
  // A 10 x 6 view of a buffer with a ring of guard pixels.
  constexpr int W = 10, H = 6, kRing = 5, stride = W + 2 * kRing;
  constexpr uint16_t kGuard = 0xBEEF;
  for (int x = -6; x <= 12; ++x)
    for (int y = -5; y <= 8; ++y) {
      std::vector<uint16_t> buffer(static_cast<size_t>(stride) * (H + 2 * kRing), kGuard);
      uint16_t* pixels = &buffer[kRing * stride + kRing];
      for (int row = 0; row < H; ++row) std::fill_n(pixels + row * stride, W, 0);
      Bitmap16Bit view(nullptr, 0, 0);
      view.AttachBuffer(W, H, stride * 2, pixels, nullptr);
      f->DrawGlyph('A', &view, x, y, 20);
      Model want(W, H, 0);
      want.Glyph('A', x, y, 20);
      for (int py = -kRing; py < H + kRing; ++py)
        for (int px = -kRing; px < W + kRing; ++px) {
          const bool inside = px >= 0 && py >= 0 && px < W && py < H;
          const uint16_t got = buffer[static_cast<size_t>(py + kRing) * stride + px + kRing];
          ASSERT_EQ(got, inside ? want.pixels[static_cast<size_t>(py) * W + px] : kGuard)
              << "glyph at (" << x << ", " << y << "), pixel (" << px << ", " << py << ")";
        }
    }
}

TEST_F(Fonts, TheHDGlyphsGoOntoTheTexture) {
  Bitmap16Bit b(40, 20, "text");
  b.FillRect(0, 0, 40, 20, 0);
  // Glyphs of the HD face (a 2-dot face at factor 2: 12 x 20 HD pixels a glyph) in entry 200.
  f->DrawText("AB", &b, 4, 4, 40, 16, 0x100 | 200, 0, -1);
  const std::vector<uint32_t> hd = ReadTexture(b.texture);
  const uint32_t ink = vorlix_colour16ToArgb(Colour(200), 255);
  int inked = 0, elsewhere = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      const bool near = ColourNear(hd[static_cast<size_t>(y) * 80 + x], ink, 24);
      if (x >= 8 && x < 8 + 2 * 12 + 8 && near) ++inked;
      if (x >= 40 && hd[static_cast<size_t>(y) * 80 + x] != kBlack) ++elsewhere;
    }
  EXPECT_GT(inked, 20) << "the two glyphs show in the text's colour";
  EXPECT_EQ(elsewhere, 0) << "nothing right of the text";
  // A glyph the HD face lacks draws nothing in HD, but its SD pixels.
  Bitmap16Bit other(10, 6, "other");
  other.FillRect(0, 0, 10, 6, 0);
  f->DrawGlyph('{', &other, 0, 0, 200);
  EXPECT_EQ(other.Pixel(0, 3), Colour(200));
  for (uint32_t pixel : ReadTexture(other.texture)) ASSERT_EQ(pixel, kBlack);
}

// One HD glyph of a face drawn here: 8 x 8 HD pixels at (4, 4) of a 16 x 16 page, inked only in its
// top-left 4 x 4, with a vertical bearing of 3 and no padding. Its top row and left column are where the
// glyph lands; the clear pixel right below the ink's corner turns black only under the shadow.
TEST_F(Fonts, TheHDGlyphSitsByTheSDHeightAndTallFontsCastAShadow) {
  std::vector<uint32_t> page(16 * 16, 0x00FFFFFF);
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 8; ++x) page[static_cast<size_t>(y) * 16 + x] = 0xFFFFFFFF;
  Vorlix__FontInfo face;
  face.texture = MakeTexture(16, 16, page, SDL_PIXELFORMAT_ABGR8888);  // as a PNG page loads
  vorlix_lockRenderer();
  face.texture->setBlendMode(SDL_BLENDMODE_BLEND);
  vorlix_unlockRenderer();
  Vorlix__GlyphInfo& a = face.glyphs['A'];
  a.present = true;
  a.values[3] = 3;  // vertical bearing
  a.values[5] = 8;  // width
  a.values[6] = 8;  // height
  a.values[7] = 4;  // on the page
  a.values[8] = 4;
  // At factor 2, x 5 and y 2: x = (2 * 4 - 8) / 2 + 2 * 5 = 10 and y = 2m - 8 + 4 + 5 - (m + 1) * 0.4,
  // truncated: 7 for m 4, 18.2 -> 18 for m 11, 19.8 -> 19 for m 12.
  const struct {
    const char* font;
    int top;
    bool shadow;
  } cases[] = {{"smalfont.fnt", 7, false}, {"calli10r.fnt", 18, false}, {"medfont.fnt", 19, true}};
  const uint32_t ground = 0xFFFFFFFF;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    font* drawn = ResourceManager::GetFont(c.font);
    ASSERT_NE(drawn, nullptr);
    Vorlix__FontInfo* own = drawn->hdFont;
    drawn->hdFont = &face;
    Bitmap16Bit b(20, 24, "glyph");
    Clear(b.texture, ground);
    drawn->DrawGlyphHD('A', &b, 5, 2, 200);
    drawn->hdFont = own;
    ResourceManager::Release(drawn);
    const std::vector<uint32_t> hd = ReadTexture(b.texture);
    const uint32_t ink = vorlix_colour16ToArgb(Colour(200), 255);
    int top = -1, left = -1;
    for (int y = 0; y < 48 && top < 0; ++y)
      for (int x = 0; x < 40; ++x)
        if (ColourNear(hd[static_cast<size_t>(y) * 40 + x], ink, 8)) {
          top = y;
          left = x;
          break;
        }
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(left, 10);
    if (top < 0) continue;
    EXPECT_TRUE(ColourNear(hd[static_cast<size_t>(top + 3) * 40 + 13], ink, 8)) << "the ink's last pixel";
    EXPECT_TRUE(ColourNear(hd[static_cast<size_t>(top + 4) * 40 + 14], c.shadow ? kBlack : ground, 8))
        << "right below the ink's corner";
  }
  Delete(face.texture);
}

}  // namespace

}  // namespace font_test
