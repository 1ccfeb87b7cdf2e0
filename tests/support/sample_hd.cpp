#include "support/sample_hd.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>

#include "support/bitmap_writer.h"
#include "support/sample_data.h"
#include "support/hd_text_writer.h"
#include "support/sample_map_sprites.h"
#include "support/pcx_writer.h"
#include "support/sheet_writer.h"

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& path, const std::string& bytes, std::string& error) {
  return WriteSampleFile(path.string(), bytes, error);
}

// A picture of 0xAARRGGBB pixels being drawn.
struct Canvas {
  int w = 0, h = 0;
  std::vector<uint32_t> argb;

  Canvas(int width, int height, uint32_t colour = 0)
      : w(width), h(height), argb(static_cast<size_t>(width) * height, colour) {}
  void Set(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) argb[static_cast<size_t>(y) * w + x] = c;
  }
  void Fill(int x, int y, int rw, int rh, uint32_t c) {
    for (int j = y; j < y + rh; ++j)
      for (int i = x; i < x + rw; ++i) Set(i, j, c);
  }
};

uint32_t Argb(int a, int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// The picture as PNG bytes.
std::string Png(const Canvas& canvas, std::string& error) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(canvas.argb.data()), canvas.w,
                                                      canvas.h, 32, canvas.w * 4, SDL_PIXELFORMAT_ARGB8888);
  std::string bytes(static_cast<size_t>(canvas.w) * canvas.h * 5 + 4096, '\0');
  SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  const bool ok = s && out && IMG_SavePNG_RW(s, out, 0) == 0;
  const Sint64 size = out ? SDL_RWtell(out) : 0;
  if (out) SDL_RWclose(out);
  SDL_FreeSurface(s);
  if (!ok || size <= 0) {
    error = std::string("cannot make a PNG: ") + SDL_GetError();
    return "";
  }
  bytes.resize(static_cast<size_t>(size));
  return bytes;
}

bool WritePng(const fs::path& path, const Canvas& canvas, std::string& error) {
  const std::string bytes = Png(canvas, error);
  return !bytes.empty() && Write(path, bytes, error);
}

// --- Flags, effects, shield --------------------------------------------------------------------------

struct FlagColour {
  const char* name;
  uint32_t colour;
};
const FlagColour kFlagColours[] = {
    {"flag_grey", 0xFF909090},   {"flag_red", 0xFFE02828},     {"flag_blue", 0xFF2850E0},
    {"flag_brown", 0xFFC8AA6E},  {"flag_green", 0xFF28AA3C},   {"flag_orange", 0xFFF08C1E},
    {"flag_purple", 0xFF963CBE}, {"flag_bluewin", 0xFF28AAAA}, {"flag_flesh", 0xFFE6968C},
};

// A pennant on a pole, 12 x 10 SD pixels.
Canvas Flag(uint32_t colour, int f) {
  Canvas c(12 * f, 10 * f);
  c.Fill(0, 0, f, 10 * f, 0xFF503C28);
  for (int y = 0; y < 6 * f; ++y) {
    const int length = 11 * f - std::abs(y - 3 * f) * 2;
    c.Fill(f, y, length, 1, colour);
  }
  return c;
}

struct EffectStyle {
  const char* name;
  uint32_t colour;
};
const EffectStyle kEffects[] = {
    {"white_beam", 0xFFFFFFFF}, {"green_beam", 0xFF50FF50}, {"rainbow", 0}, {"lightning", 0xFFB4C8FF}};

// A strip across which the beam fades from its middle to its edges; the rainbow runs through the hues.
Canvas Effect(const EffectStyle& style, int f) {
  const int w = 16 * f, h = 16 * f;
  Canvas c(w, h);
  for (int y = 0; y < h; ++y) {
    const float edge = 1.0f - std::fabs((y + 0.5f) / h * 2 - 1);
    for (int x = 0; x < w; ++x) {
      uint32_t rgb = style.colour & 0xFFFFFF;
      if (style.colour == 0) {
        const int band = y * 6 / h;
        const uint32_t bands[6] = {0xFF3030, 0xFFA030, 0xFFFF30, 0x30FF30, 0x3060FF, 0xA030FF};
        rgb = bands[band];
      }
      int alpha = static_cast<int>(255 * edge);
      if (std::string(style.name) == "lightning" && (x / f + y / f) % 5 == 0) alpha = 255;
      c.Set(x, y, static_cast<uint32_t>(alpha) << 24 | rgb);
    }
  }
  return c;
}

// A gold-rimmed shield, 64 x 80.
Canvas Shield() {
  Canvas c(64, 80);
  for (int y = 0; y < 80; ++y) {
    const int inset = y < 40 ? 2 : 2 + (y - 40) * 30 / 40;
    for (int x = inset; x < 64 - inset; ++x) {
      const bool rim = x < inset + 4 || x >= 60 - inset || y < 4 || y > 75;
      c.Set(x, y, rim ? 0xFFDCAA28 : (x < 32) == (y < 40) ? 0xFF2838B4 : 0xFFB42828);
    }
  }
  return c;
}

// --- Fonts --------------------------------------------------------------------------------------------

// Dots of a 3 x 5 face, rows top to bottom; lower case shares the capitals'.
const std::map<char, const char*>& Face() {
  static const std::map<char, const char*> face = {
      {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"}, {'2', "###..#####..###"},  {'3', "###..####..####"},
      {'4', "#.##.####..#..#"}, {'5', "####..###..####"}, {'6', "####..####.####"},  {'7', "###..#..#.#..#."},
      {'8', "####.#####.####"}, {'9', "####.####..####"}, {'A', ".#.#.#####.##.#"},  {'B', "##.#.###.#.###."},
      {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."}, {'E', "####..##.#..###"},  {'F', "####..##.#..#.."},
      {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"}, {'I', "###.#..#..#.###"},  {'J', "..#..#..##.#.#."},
      {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"}, {'M', "#.########.##.#"},  {'N', "##.#.##.##.##.#"},
      {'O', ".#.#.##.##.#.#."}, {'P', "##.#.###.#..#.."}, {'Q', ".#.#.##.###..##"},  {'R', "##.#.###.#.##.#"},
      {'S', ".###...#...###."}, {'T', "###.#..#..#..#."}, {'U', "#.##.##.##.####"},  {'V', "#.##.##.##.#.#."},
      {'W', "#.##.########.#"}, {'X', "#.##.#.#.#.##.#"}, {'Y', "#.##.#.#..#..#."},  {'Z', "###..#.#.#..###"},
      {'.', ".............#."}, {',', "..........#..#."}, {':', "....#.....#...."},  {'!', ".#..#..#.....#."},
      {'?', "##...#.#.....#."}, {'-', "......###......"}, {'\'', ".#..#.........."}, {'/', "..#..#.#.#..#.."},
      {'(', ".#.#..#..#...#."}, {')', ".#...#..#..#.#."}, {'+', "....#.###.#...."},  {'%', "#.#..#.#.#..#.#"},
      {'_', "............###"}, {';', "....#.....#..#."}, {'*', "...#.#.#.#.#..."},  {'[', "##.#..#..#..##."},
      {']', ".##..#..#..#.##"}};
  return face;
}

bool Dot(char ch, int x, int y) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  auto it = Face().find(ch);
  if (it == Face().end()) return false;
  return it->second[y * 3 + x] == '#';
}

// Punctuation whose dots all stand in the middle column is drawn one dot wide with a narrow advance, so
// that a date or a list of figures takes no more room than its words and numbers.
int Columns(char ch) {
  for (int y = 0; y < 5; ++y)
    if (Dot(ch, 0, y) || Dot(ch, 2, y)) return 3;
  for (int y = 0; y < 5; ++y)
    if (Dot(ch, 1, y)) return 1;
  return 3;
}

bool GlyphDot(char ch, int x, int y) {
  return Columns(ch) == 1 ? x == 0 && Dot(ch, 1, y) : Dot(ch, x, y);
}

struct SampleFont {
  const char* name;
  int dot;  // SD pixels a dot
};
const SampleFont kFonts[] = {{"TINY.FNT", 1},    {"SMALFONT.FNT", 2}, {"MEDFONT.FNT", 2}, {"BIGFONT.FNT", 3},
                             {"VERD10B.FNT", 2}, {"CALLI10R.FNT", 2}, {"HISCORE.FNT", 3}};

struct FontFiles {
  std::string glyphs;
  std::string png;
};

// The glyphs of codes 32 to 126 on a 16-column image; the image's alpha is a distance field (0.5 on the
// outline, rising inside, falling outside over the padding).
FontFiles DrawFont(const SampleFont& font, int f, std::string& error) {
  const int dot = font.dot * f, pad = dot, h = 5 * dot;
  const int cellW = 3 * dot + 2 * pad, cellH = h + 2 * pad, columns = 16, rows = 6;
  const int imageW = columns * cellW, imageH = rows * cellH;
  std::vector<uint8_t> ink(static_cast<size_t>(imageW) * imageH, 0);
  FontFiles files;
  for (int code = 32; code < 127; ++code) {
    const int cx = (code - 32) % columns * cellW, cy = (code - 32) / columns * cellH;
    const int w = Columns(static_cast<char>(code)) * dot;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (GlyphDot(static_cast<char>(code), x / dot, y / dot))
          ink[static_cast<size_t>(cy + pad + y) * imageW + cx + pad + x] = 1;
    HdGlyph g;
    g.code = code;
    g.width = w;
    g.height = h;
    g.x = cx;
    g.y = cy;
    g.advance = w + dot;
    // The bearing that puts the HD glyph's top on the SD glyph's (the HD draw sets the glyph on a line
    // at four fifths of the SD font's height).
    const int sdHeight = SampleFontHeight(font.dot);
    g.bearing = f * (8 * sdHeight - 2 - 10 * SampleFontInkTop(font.dot)) / 10;
    files.glyphs += HdGlyphLine(g, pad);
  }
  // Distances to the other side of the outline by two chamfer passes (3 straight, 4 diagonal), inside
  // and outside alike.
  auto distances = [&](uint8_t side) {
    const int far = 1 << 20;
    std::vector<int> d(ink.size());
    for (size_t i = 0; i < ink.size(); ++i) d[i] = ink[i] == side ? far : 0;
    auto at = [&](int x, int y) -> int& { return d[static_cast<size_t>(y) * imageW + x]; };
    for (int y = 0; y < imageH; ++y)
      for (int x = 0; x < imageW; ++x) {
        int& v = at(x, y);
        if (x > 0) v = std::min(v, at(x - 1, y) + 3);
        if (y > 0) v = std::min(v, at(x, y - 1) + 3);
        if (x > 0 && y > 0) v = std::min(v, at(x - 1, y - 1) + 4);
        if (x + 1 < imageW && y > 0) v = std::min(v, at(x + 1, y - 1) + 4);
      }
    for (int y = imageH - 1; y >= 0; --y)
      for (int x = imageW - 1; x >= 0; --x) {
        int& v = at(x, y);
        if (x + 1 < imageW) v = std::min(v, at(x + 1, y) + 3);
        if (y + 1 < imageH) v = std::min(v, at(x, y + 1) + 3);
        if (x + 1 < imageW && y + 1 < imageH) v = std::min(v, at(x + 1, y + 1) + 4);
        if (x > 0 && y + 1 < imageH) v = std::min(v, at(x - 1, y + 1) + 4);
      }
    return d;
  };
  const std::vector<int> toOutside = distances(1), toInside = distances(0);
  // The font program draws where the field passes about 0.15: the outline sits there, the field rising to 1
  // one HD factor inside and falling to 0 over the padding outside.
  Canvas c(imageW, imageH);
  for (size_t i = 0; i < ink.size(); ++i) {
    const float d = ink[i] ? toOutside[i] / 3.0f - 0.5f : toInside[i] / 3.0f - 0.5f;
    const float alpha =
        ink[i] ? std::min(1.0f, 0.15f + 0.85f * d / f) : std::max(0.0f, 0.15f - 0.15f * d / pad);
    c.argb[i] = Argb(static_cast<int>(255 * alpha + 0.5f), 255, 255, 255);
  }
  files.png = Png(c, error);
  return files;
}

// --- Menus ---------------------------------------------------------------------------------------------

// A side border of the main menu: dark stone with a gold edge towards the menu, 128 x 600 SD pixels.
Canvas Border(bool left, int f) {
  Canvas c(128 * f, 600 * f);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const int shade = 30 + ((x / (8 * f) + y / (8 * f)) % 2) * 10 + y * 20 / c.h;
      c.Set(x, y, Argb(255, shade, shade, shade + 12));
    }
  c.Fill(left ? c.w - 3 * f : 0, 0, 3 * f, c.h, 0xFFDCAA28);
  return c;
}

// Frame i of the sword cursor, 32 x 32 SD pixels: a blade with a glint running along it.
Canvas Sword(int frame, int f) {
  Canvas c(32 * f, 32 * f);
  for (int i = 0; i < 24 * f; ++i) {
    const bool glint = i / f >= frame * 2 && i / f < frame * 2 + 4;
    for (int k = -f; k <= f; ++k) c.Set(i + k, i, glint ? 0xFFFFFFFF : 0xFFB4BEC8);
  }
  c.Fill(16 * f, 20 * f, 8 * f, 2 * f, 0xFFDCAA28);
  c.Fill(22 * f, 22 * f, 4 * f, 6 * f, 0xFF643C1E);
  return c;
}

// The credits backdrop, 800 x 600 in SD (8-bit, through a palette) and drawn again at each HD size: a
// night sky over hills, with a banner.
float CreditsHill(float x) {
  return 430 + 40 * std::sin(x / 90.0f) + 20 * std::sin(x / 37.0f + 1.0f);
}

// The banner with the game's name, left of the menu's buttons (they stand from x 520): gold letters of
// the sample face, 8 pixels to a dot, on red inside a gold rim.
constexpr int kBannerLeft = 60, kBannerRight = 500, kBannerTop = 120, kBannerBottom = 200, kBannerDot = 8;
constexpr char kBannerTitle[] = "ARDENTFALL";

bool BannerLetterDot(float x, float y) {
  constexpr int letters = static_cast<int>(sizeof kBannerTitle) - 1;
  constexpr int advance = 4 * kBannerDot;
  const float left = (kBannerLeft + kBannerRight - (letters * advance - kBannerDot)) / 2.0f;
  const float top = (kBannerTop + kBannerBottom - 5 * kBannerDot) / 2.0f;
  if (x < left || y < top) return false;
  const int px = static_cast<int>(x - left), py = static_cast<int>(y - top);
  const int letter = px / advance;
  if (letter >= letters) return false;
  return SampleFaceDot(kBannerTitle[letter], px % advance / kBannerDot, py / kBannerDot);
}

// The colour at (x, y) in SD pixels, with the hill's height in that column.
int CreditsIndex(float x, float y, float hill) {
  if (y > hill) return 1 + std::min(3, static_cast<int>((y - hill) / 40));
  if (x > kBannerLeft && x < kBannerRight && y > kBannerTop && y < kBannerBottom) {
    const bool rim = y < kBannerTop + 6 || y > kBannerBottom - 6 || x < kBannerLeft + 6 || x > kBannerRight - 6;
    return rim || BannerLetterDot(x, y) ? 7 : 6;
  }
  const int star = static_cast<int>(x) * 7919 + static_cast<int>(y) * 104729;
  if (y < 380 && star % 997 == 0) return 8;
  return 9 + std::min(5, static_cast<int>(y / 80));
}

PaletteColours CreditsPalette() {
  PaletteColours p{};
  const std::array<uint8_t, 3> colours[] = {{0, 0, 0},       {40, 90, 40},  {32, 74, 32},  {26, 60, 26},
                                            {20, 46, 20},    {0, 0, 0},     {120, 24, 24}, {220, 170, 40},
                                            {255, 255, 220}, {10, 12, 40},  {14, 18, 56},  {20, 26, 74},
                                            {28, 36, 92},    {36, 46, 110}, {44, 56, 128}};
  for (size_t i = 0; i < std::size(colours); ++i) p[i] = colours[i];
  return p;
}

// --- Sheets ----------------------------------------------------------------------------------------------

// The default bitmap's picture: a grey card crossed by a red "missing" X, at scale s.
uint32_t DefaultPixel(int x, int y, int s) {
  const int w = 64 * s, h = 48 * s;
  if (x < 2 * s || y < 2 * s || x >= w - 2 * s || y >= h - 2 * s) return 0xFF505050;
  // A yellow corner at the top left shows which way up the picture is.
  if (x + y < 14 * s) return 0xFFE6C828;
  const int dx = x * h - y * w, dx2 = x * h - (h - 1 - y) * w;
  if (std::abs(dx) < 3 * s * w || std::abs(dx2) < 3 * s * w) return 0xFFC82828;
  return 0xFFA0A0A0;
}

}  // namespace

bool SampleFaceDot(char ch, int x, int y) {
  return x >= 0 && x < 3 && y >= 0 && y < 5 && Dot(ch, x, y);
}

int SampleFaceColumns(char ch) {
  return Columns(ch);
}

bool SampleGlyphDot(char ch, int x, int y) {
  return x >= 0 && x < Columns(ch) && y >= 0 && y < 5 && GlyphDot(ch, x, y);
}

int SampleFontHeight(int dot) {
  // The smallest face keeps the 11-pixel line the screens' small-print rows are spaced by (a guild's
  // four ranked lines, a panel's figures), its five-pixel letters set in the middle of it.
  return dot == 1 ? 11 : 5 * dot + 1;
}

int SampleFontInkTop(int dot) {
  return (SampleFontHeight(dot) - (5 * dot + 1) + 1) / 2;
}

int SampleFontDotSize(const std::string& name) {
  for (const SampleFont& font : kFonts)
    if (name == font.name) return font.dot;
  return 0;
}

const std::vector<std::string>& SampleHdFontNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const SampleFont& font : kFonts) list.push_back(font.name);
    return list;
  }();
  return names;
}

bool WriteStartupHdAssets(const std::string& root, const std::vector<std::string>& languages,
                          const std::vector<int>& hdFactors, std::string& error) {
  const fs::path data = fs::path(root) / "data";
  for (int f : hdFactors) {
    const std::string x = std::to_string(f);
    for (const FlagColour& flag : kFlagColours)
      if (!WritePng(data / "flags" / (std::string(flag.name) + (f == 3 ? ".png" : "_x2.png")),
                    Flag(flag.colour, f), error))
        return false;
    for (const EffectStyle& effect : kEffects)
      if (!WritePng(data / "effects" / (std::string(effect.name) + "_x" + x + ".png"), Effect(effect, f),
                    error))
        return false;
    std::string list;
    // Fonts of one dot size share their files' contents: each is drawn once.
    std::map<int, FontFiles> drawn;
    std::vector<FontFiles> fonts;
    for (const SampleFont& font : kFonts) {
      list += std::string(font.name) + "\n";
      auto it = drawn.find(font.dot);
      if (it == drawn.end()) it = drawn.emplace(font.dot, DrawFont(font, f, error)).first;
      if (it->second.png.empty()) return false;
      fonts.push_back(it->second);
    }
    for (const std::string& language : languages) {
      const fs::path folder = data / "LOC" / language / ("fonts_x" + x);
      if (!Write(folder / "fontList.txt", list, error)) return false;
      for (size_t i = 0; i < fonts.size(); ++i) {
        if (!Write(folder / (std::string(kFonts[i].name) + ".txt"), fonts[i].glyphs, error) ||
            !Write(folder / (std::string(kFonts[i].name) + ".png"), fonts[i].png, error))
          return false;
      }
    }
  }
  if (!WritePng(data / "bitmaps" / "shield.png", Shield(), error)) return false;
  // Flag positions of a few frames, the format's every case: none, one, and two flags of either kind.
  // The frames are the sample objects' (support/sample_sprites.h); then every owned map object's.
  const std::string flags = SpriteFlagsLine("SMINE0", {}) + SpriteFlagsLine("SMINE1", {{12, 4, true}}) +
                            SpriteFlagsLine("STOWN0", {{40, 2, true}, {70, 2, false}}) + SampleMapSpriteFlags();
  return Write(data / "spriteFlagsInfo.txt", flags, error);
}

bool WriteMenuHdAssets(const std::string& root, std::string& error) {
  const fs::path bitmaps = fs::path(root) / "data" / "bitmaps";
  for (int f : {2, 3}) {
    const std::string x = std::to_string(f);
    if (!WritePng(bitmaps / ("mainmenu_left_border_x" + x + ".png"), Border(true, f), error) ||
        !WritePng(bitmaps / ("mainmenu_right_border_x" + x + ".png"), Border(false, f), error))
      return false;
    for (int i = 0; i < 10; ++i)
      if (!WritePng(bitmaps / ("sword_x" + x) / ("sword_" + std::to_string(i) + ".png"), Sword(i, f), error))
        return false;
  }
  std::vector<uint8_t> indexes(800 * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      indexes[static_cast<size_t>(y) * 800 + x] = static_cast<uint8_t>(CreditsIndex(x, y, CreditsHill(x)));
  const PaletteColours palette = CreditsPalette();
  if (!Write(bitmaps / "credits.pcx", BuildPcx8(800, 600, indexes, palette), error)) return false;
  for (int f : {2, 3}) {
    Canvas hd(800 * f, 600 * f);
    std::vector<float> hills(static_cast<size_t>(hd.w));
    for (int x = 0; x < hd.w; ++x) hills[static_cast<size_t>(x)] = CreditsHill((x + 0.5f) / f);
    for (int y = 0; y < hd.h; ++y)
      for (int x = 0; x < hd.w; ++x) {
        const auto& c = palette[static_cast<size_t>(
            CreditsIndex((x + 0.5f) / f, (y + 0.5f) / f, hills[static_cast<size_t>(x)]))];
        hd.argb[static_cast<size_t>(y) * hd.w + x] = 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
      }
    if (!WritePng(bitmaps / ("credits_HD_x" + std::to_string(f) + ".png"), hd, error)) return false;
  }
  return true;
}

std::string SampleDefaultBitmap24() {
  std::vector<uint32_t> rgb(64 * 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) rgb[static_cast<size_t>(y) * 64 + x] = DefaultPixel(x, y, 1) & 0xFFFFFF;
  return BuildBitmap24Entry(64, 48, rgb);
}

std::vector<PakFixtureEntry> SampleBitmapSheets(int hdFactor) {
  SheetPicture picture;
  picture.width = 64 * hdFactor;
  picture.height = 48 * hdFactor;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) picture.argb.push_back(DefaultPixel(x, y, hdFactor));
  // Stored turned, as sheet packers store frames that fit better so.
  return {BuildSheetEntry("DFAULT24", {SheetImage("DFAULT24", picture, true)}, "DXT1", 256)};
}
