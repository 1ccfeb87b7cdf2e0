/*
 * Builds a small set of artificial sprites, bitmaps, fonts and palettes and serves them to widget
 * tests through archives like the ones the renderer reads. The tables describe pictures by palette
 * index, and SetUp writes them both as data entries and as sheets scaled by vorlix_hdFactor, so a
 * test can compare either form with the colour of a known index. A fixture's own art goes in ahead
 * of the common art and wins where names clash. OpenManagers starts the managers on top of that
 * art, and TearDown closes them before the base class tears down.
 */
#include "support/widget_art.h"

#include <cctype>
#include <set>
#include <string>

#include "render/PakManager.h"
#include "render/bitmaphd.h"
#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "render/vorlix_texture.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"
#include "support/bitmap8_writer.h"
#include "support/bitmap_writer.h"
#include "support/def_writer.h"
#include "support/font_writer.h"
#include "support/sample_bitmaps.h"
#include "support/sheet_writer.h"

namespace {

IndexedPicture Solid(int w, int h, uint8_t index) {
  return {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, index)};
}

// A right triangle: the pixels on or below the diagonal from the top-left corner.
IndexedPicture Triangle(int side, uint8_t index) {
  // Everything above the diagonal keeps index 0, which gives the picture an outline that differs
  // from its rectangle.
  IndexedPicture p = Solid(side, side, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x <= y; ++x) p.indexes[static_cast<size_t>(y) * side + x] = index;
  return p;
}

// The one-pixel rim has index 30, which none of the rimmed pictures uses as its fill, so the edge
// can be told from the inside.
IndexedPicture Rimmed(int w, int h, uint8_t index) {
  IndexedPicture p = Solid(w, h, index);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) p.indexes[static_cast<size_t>(y) * w + x] = 30;
  return p;
}

// Leaves the full size and crop fields at their defaults; a cropped frame sets them afterwards, as
// the tall sprite does.
DefFrameSpec Frame(const std::string& name, IndexedPicture stored, int format = 1) {
  DefFrameSpec f;
  f.name = name;
  f.format = format;
  f.stored = std::move(stored);
  return f;
}

// All sprites share one palette, so an index means the same colour in each of them.
DefSpec Sprite(uint32_t type, uint32_t w, uint32_t h, std::vector<DefGroupSpec> groups) {
  DefSpec d;
  d.type = type;
  d.width = w;
  d.height = h;
  d.palette = WidgetArtPalette();
  d.groups = std::move(groups);
  return d;
}

// The message box's, the dialogs' and the sliders' sprites: frame f of index `index` + f (the thumb frame
// rimmed).
struct DialogArtSprite {
  const char* entry;
  const char* sheet;
  int w, h, frames;
  int index;
  // The number of the frame drawn with a rim; -1 matches no frame.
  int thumbFrame;
};
// Frame f is filled with index + f, so the sum has to stay within a byte; the slider's last frame
// reaches the highest, 184.
constexpr DialogArtSprite kDialogArtSprites[] = {
    {"dialgbox.def", "DIALGBOX", 64, 64, 8, 32, -1},   {"iOkay.def", "IOKAY", 64, 30, 4, 130, -1},
    {"iCancel.def", "ICANCEL", 64, 30, 4, 170, -1},    {"resour82.def", "RESOUR82", 20, 16, 8, 100, -1},
    {"resource.def", "RESOURCE", 30, 24, 7, 100, -1},  {"pskill.def", "PSKILL", 24, 20, 6, 60, -1},
    {"spellScr.def", "SPELLSCR", 30, 40, 4, 70, -1},   {"secsk82.def", "SECSK82", 22, 18, 9, 80, -1},
    {"twcrport.def", "TWCRPORT", 28, 32, 6, 110, -1},  {"crest58.def", "CREST58", 26, 26, 8, 120, -1},
    {"ilck82.def", "ILCK82", 20, 18, 5, 140, -1},      {"imrl82.def", "IMRL82", 20, 18, 5, 150, -1},
    {"HALLCSTL.def", "HALLCSTL", 40, 20, 3, 160, -1},  {"islider.def", "ISLIDER", 16, 16, 5, 180, 4},
};

// Pairs the name of the data entry with the name of the scaled sheet; both are built from the same
// def.
struct NamedSprite {
  const char* entry;
  const char* sheet;
  DefSpec def;
};

std::vector<NamedSprite> Sprites() {
  std::vector<NamedSprite> s;
  s.push_back({"crdeflt.def", "CRDEFLT",
               Sprite(70, 16, 16,
                      {{0,
                        {Frame("CRDEFLT0.pcx", Triangle(16, 40)), Frame("CRDEFLT1.pcx", Triangle(16, 60)),
                         Frame("CRDEFLT2.pcx", Triangle(16, 80))}}})});
  s.push_back({"crspell.def", "CRSPELL",
               Sprite(70, 8, 8,
                      {{0,
                        {Frame("CRSPELL0.pcx", Solid(8, 8, 100)), Frame("CRSPELL1.pcx", Solid(8, 8, 110)),
                         Frame("CRSPELL2.pcx", Solid(8, 8, 120))}}})});
  // The adventure set's pointer and wait frames, for the screens that show a busy section.
  s.push_back({"cradvntr.def", "CRADVNTR",
               Sprite(70, 8, 8, {{0, {Frame("CRADVNTR0.pcx", Solid(8, 8, 104)), Frame("CRADVNTR1.pcx", Solid(8, 8, 114))}}})});
  s.push_back({"artifact.def", "ARTIFACT", Sprite(70, 80, 70, {{0, {Frame("ARTIFACT0.pcx", Solid(80, 70, 90))}}})});
  s.push_back({"ibtn.def", "IBTN",
               Sprite(71, 20, 10,
                      {{0,
                        {Frame("IBTN0.pcx", Rimmed(20, 10, 130)), Frame("IBTN1.pcx", Rimmed(20, 10, 140)),
                         Frame("IBTN2.pcx", Rimmed(20, 10, 150)), Frame("IBTN3.pcx", Rimmed(20, 10, 160))}}})});
  s.push_back({"ibtn2.def", "IBTN2",
               Sprite(71, 20, 10,
                      {{0, {Frame("IBTN20.pcx", Solid(20, 10, 170)), Frame("IBTN21.pcx", Solid(20, 10, 180))}}})});
  // Groups 0, 1, 2, 20 and 21 use the indexes 11 to 16, one per frame, so a single pixel tells
  // which group and frame was drawn.
  s.push_back({"ccrtr.def", "CCRTR",
               Sprite(66, 12, 10,
                      {{0, {Frame("CCRTR00.pcx", Solid(12, 10, 11)), Frame("CCRTR01.pcx", Solid(12, 10, 12))}},
                       {1, {Frame("CCRTR10.pcx", Solid(12, 10, 13))}},
                       {2, {Frame("CCRTR20.pcx", Solid(12, 10, 14))}},
                       {20, {Frame("CCRTRT0.pcx", Solid(12, 10, 15))}},
                       {21, {Frame("CCRTRF0.pcx", Solid(12, 10, 16))}}})});
  // Has groups 0 and 2 but no group 1, and the next sprite has only group 5, so tests can ask for
  // groups that are absent.
  s.push_back({"ccalm.def", "CCALM",
               Sprite(66, 12, 10,
                      {{0, {Frame("CCALM00.pcx", Solid(12, 10, 17))}}, {2, {Frame("CCALM20.pcx", Solid(12, 10, 18))}}})});
  s.push_back({"cstill.def", "CSTILL", Sprite(66, 12, 10, {{5, {Frame("CSTILL50.pcx", Solid(12, 10, 19))}}})});
  // A small stored picture inside a much larger frame: its 10 by 20 pixels cover x 12 to 21 and y
  // 270 to 289 of a 40 by 300 frame. Drawing must add the crop offset to land there.
  DefFrameSpec tall = Frame("CTALL00.pcx", Solid(10, 20, 200));
  tall.fullWidth = 40;
  tall.fullHeight = 300;
  tall.croppedX = 12;
  tall.croppedY = 270;
  s.push_back({"ctall.def", "CTALL", Sprite(66, 40, 300, {{0, {tall}}})});
  s.push_back({"icorner.def", "ICORNER",
               Sprite(71, 6, 4, {{0, {Frame("ICORNER0.pcx", Solid(6, 4, 210)), Frame("ICORNER1.pcx", Solid(6, 4, 220))}}})});
  s.push_back({"default.def", "DEFAULT", Sprite(71, 4, 4, {{0, {Frame("DEFAULT0.pcx", Solid(4, 4, 250))}}})});
  for (const DialogArtSprite& d : kDialogArtSprites) {
    std::vector<DefFrameSpec> frames;
    const std::string base = d.sheet;
    // Frame names take at most six letters of the sheet's name plus the frame's number: DIALGBOX
    // gives DIALGB0.pcx, and IOKAY gives IOKAY0.pcx.
    for (int f = 0; f < d.frames; ++f)
      frames.push_back(Frame(base.substr(0, 6) + std::to_string(f) + ".pcx",
                             f == d.thumbFrame ? Rimmed(d.w, d.h, static_cast<uint8_t>(d.index + f))
                                               : Solid(d.w, d.h, static_cast<uint8_t>(d.index + f))));
    s.push_back({d.entry, d.sheet, Sprite(71, static_cast<uint32_t>(d.w), static_cast<uint32_t>(d.h), {{0, frames}})});
  }
  return s;
}


struct NamedBitmap {
  const char* entry;
  const char* sheet;
  int w, h;
  std::vector<uint8_t> indexes;
};

// count indexes cycling through `span` indexes from `first`.
std::vector<uint8_t> Ramp(int count, int first, int span) {
  // Ramp(256, 200, 8) runs from 200 to 207 and starts again at 200. The widths used below are
  // multiples of the span, so the rows line up and the picture shows upright stripes.
  std::vector<uint8_t> indexes(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) indexes[static_cast<size_t>(i)] = static_cast<uint8_t>(first + i % span);
  return indexes;
}

std::vector<NamedBitmap> Bitmaps() {
  std::vector<uint8_t> panel(24);
  for (int i = 0; i < 24; ++i) panel[static_cast<size_t>(i)] = static_cast<uint8_t>(20 + i);
  // Puts index 0 at the left edge of the second and fourth rows of the 6 by 4 panel; the other
  // pixels count up from 20 and are all different.
  panel[6] = 0;
  panel[18] = 0;
  return {{"panel.pcx", "PANEL", 6, 4, panel},
          {"tile.pcx", "TILE", 4, 3, {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71}},
          {"ADVMAP.pcx", "ADVMAP", 2, 2, {224, 225, 226, 227}},
          {"default.pcx", "DEFAULT", 2, 2, {250, 250, 250, 250}},
          {"diboxbck.pcx", "DIBOXBCK", 16, 16, Ramp(16 * 16, 200, 8)},
          {"Box64x30.pcx", "BOX64X30", 66, 32, std::vector<uint8_t>(66 * 32, 90)},
          {"slider.pcx", "SLIDER", 200, 16, Ramp(200 * 16, 190, 4)},
          {"sliderV.pcx", "SLIDERV", 16, 200, Ramp(16 * 200, 194, 4)},
          {"entry.pcx", "ENTRY", 8, 12, std::vector<uint8_t>(8 * 12, 230)}};
}

// A fixture's own art (put first) replaces the common art of the same name: archive names are looked up
// without regard to case, so only the first entry of each name is kept.
template <typename Entry>
std::vector<Entry> FirstOfEachName(const std::vector<Entry>& entries) {
  std::vector<Entry> kept;
  // Holds the names already met, in lower case. Insert reports whether the name is new, so the
  // first entry stays and the order of the kept entries does not change.
  std::set<std::string> seen;
  for (const Entry& e : entries) {
    std::string key = e.name;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (seen.insert(key).second) kept.push_back(e);
  }
  return kept;
}

}  // namespace

// Indexes 0 to 9 stay black. From 10 on the colour follows from the index: 100 gives red 100,
// green 300 - 256 = 44 and blue 155.
PaletteColours WidgetArtPalette() {
  PaletteColours p{};
  for (int i = 10; i < 256; ++i)
    p[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3 % 256),
                                 static_cast<uint8_t>(255 - i)};
  return p;
}

// Each player has a block of 32 indexes, with red telling the player and green the shade. Player
// 2, shade 5 is index 69 with the colour 60, 40, 100.
PaletteColours WidgetPlayersPalette() {
  PaletteColours p{};
  for (int player = 0; player < 8; ++player)
    for (int k = 0; k < 32; ++k)
      p[static_cast<size_t>(player * 32 + k)] = {static_cast<uint8_t>(player * 30), static_cast<uint8_t>(k * 8),
                                                 100};
  return p;
}

namespace {
// Keeps the top 5, 6 and 5 bits of the channels, so close colours can merge: indexes 100 and 101
// of the art palette both become 0x6173.
uint16_t To565(const std::array<uint8_t, 3>& c) {
  return static_cast<uint16_t>(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
}
}  // namespace

// Printable characters are solid blocks 3 pixels wide with a gap of 1 after them, so text widths
// are easy to work out by hand. The space gets no pixels here, only a right bearing of 2.
FontSpec WidgetArtFont() {
  FontSpec font;
  font.height = kArtFontHeight;
  for (int c = '!'; c <= '~'; ++c) {
    FontGlyphSpec& g = font.glyphs[static_cast<size_t>(c)];
    g.width = 3;
    g.rightBearing = 1;
    g.pixels.assign(3 * kArtFontHeight, 255);
  }
  font.glyphs[' '].rightBearing = 2;
  return font;
}

uint16_t WidgetArtColour(int index) {
  return To565(WidgetArtPalette()[static_cast<size_t>(index)]);
}

uint32_t WidgetArtArgb(int index) {
  return DefIndexArgb(WidgetArtPalette(), static_cast<uint8_t>(index));
}

// Player must be 0 to 7 and k 0 to 31, or the index leaves the player's block or the palette.
uint16_t WidgetPlayerColour(int player, int k) {
  return To565(WidgetPlayersPalette()[static_cast<size_t>(player * 32 + k)]);
}

void WidgetArtTest::SetUp() {
  ArchiveTest::SetUp();
  const PaletteColours art = WidgetArtPalette();
  const int f = vorlix_hdFactor;
  ExtraArt extra;
  AddArt(extra);
  // The lists start with the fixture's own art, since FirstOfEachName keeps the earliest entry of
  // a name.
  std::vector<PakFixtureEntry> spriteSheets = extra.spriteSheets;
  std::vector<LodFixtureEntry> spriteEntries = extra.dataSprites;
  for (const NamedSprite& s : Sprites()) {
    if (std::string(s.sheet) == "DIALGBOX") {
      // The dialog border takes the local player's colour: a sheet for each.
      for (int colour = 0; colour < PLAYER_COLOUR_COUNT; ++colour)
        spriteSheets.push_back(BuildDefSheet(std::string(s.sheet) + PlayerColourSuffix(colour), s.def, f));
    } else {
      spriteSheets.push_back(BuildDefSheet(s.sheet, s.def, f));
    }
    // The data entry is added once even where the sheet above was built for several player
    // colours.
    spriteEntries.push_back({s.entry, BuildDefEntry(s.def)});
  }
  InstallPak(spritePAK_com, "data/sprite_DXT_com_x2.pak", FirstOfEachName(spriteSheets));
  // The language pack is installed only when a fixture brings sheets for it; the common art has
  // none.
  if (!extra.locSpriteSheets.empty())
    InstallPak(spritePAK_loc, "data/LOC/EN/sprite_DXT_loc_x2.pak", FirstOfEachName(extra.locSpriteSheets));

  std::vector<PakFixtureEntry> bitmapSheets = extra.bitmapSheets;
  std::vector<LodFixtureEntry> bitmapEntries = extra.dataBitmaps;
  for (LodFixtureEntry palette : {LodFixtureEntry{"game.pal", BuildPalEntry(art)},
                                  LodFixtureEntry{"default.pal", BuildPalEntry(art)},
                                  LodFixtureEntry{"Players.pal", BuildPalEntry(WidgetPlayersPalette())}})
    bitmapEntries.push_back(palette);
  for (const NamedBitmap& b : Bitmaps()) {
    const SheetPicture picture = ArtPicture(b.w, b.h, b.indexes, art, f);
    // Doubles the page from 256 until both sides fit: a picture 400 wide gets a page of 512.
    int32_t page = 256;
    while (page < picture.width || page < picture.height) page *= 2;
    bitmapSheets.push_back(BuildSheetEntry(b.sheet, {SheetImage(b.sheet, picture)}, "DXT5", page));
    bitmapEntries.push_back({b.entry, BuildBitmap8Entry(b.w, b.h, b.indexes, art)});
  }
  // ADVMAP shows a player colour: a sheet for each colour (only red and blue are asked for here).
  for (const char* colour : {"ADVMAP_RED", "ADVMAP_BLUE", "ADVMAP_SAND"})
    bitmapSheets.push_back(BuildSheetEntry(colour, {SheetImage(colour, SolidPicture(2 * f, 2 * f, kGreen))}));
  // The first 24 of the 48 pixels are the first three rows of 8, red, and the rest are blue. The
  // sheet below has the same two halves at the larger scale.
  std::vector<uint32_t> mage(8 * 6);
  for (int i = 0; i < 48; ++i) mage[static_cast<size_t>(i)] = i < 24 ? 0xFF0000 : 0x0000FF;
  bitmapEntries.push_back({"TPMage.pcx", BuildBitmap24Entry(8, 6, mage)});
  bitmapSheets.push_back(BuildSheetEntry("TPMAGE", {SheetImage("TPMAGE", QuarteredPicture(8 * f, 6 * f, kRed, kRed,
                                                                                         kBlue, kBlue))}));
  InstallPak(bitmapPAK_com, "data/bitmap_DXT_com_x2.pak", FirstOfEachName(bitmapSheets));

  const std::string font = BuildFontEntry(WidgetArtFont());
  // medfont.fnt measures as the art font does, but its '*' is a thin bar and its '_' a floor line, so
  // that a masked text and a caret show.
  FontSpec marked = WidgetArtFont();
  // References into the marked font, so the loop changes its two glyphs in place; this has to
  // happen before the font is built into an entry.
  std::vector<uint8_t>& star = marked.glyphs['*'].pixels;
  std::vector<uint8_t>& floor = marked.glyphs['_'].pixels;
  for (int y = 0; y < kArtFontHeight; ++y)
    for (int x = 0; x < 3; ++x) {
      // Lights only the middle of the three columns; the line below lights only the bottom row.
      star[static_cast<size_t>(y * 3 + x)] = x == 1 ? 255 : 0;
      floor[static_cast<size_t>(y * 3 + x)] = y == kArtFontHeight - 1 ? 255 : 0;
    }
  std::vector<LodFixtureEntry> locBitmaps = extra.locBitmaps;
  locBitmaps.push_back({"smalfont.fnt", font});
  locBitmaps.push_back({"medfont.fnt", BuildFontEntry(marked)});
  locBitmaps.push_back({"default.fnt", font});
  OpenArchives(FirstOfEachName(bitmapEntries), FirstOfEachName(locBitmaps), FirstOfEachName(spriteEntries),
               FirstOfEachName(extra.locSprites));
}

// Each manager is tested first, because a test may never open them or may stop partway through
// OpenManagers. A manager is closed while its global pointer still leads to it, then the pointer
// is cleared, and only then is the object freed.
void WidgetArtTest::TearDown() {
  if (mouse) {
    mouse->Close();
    gpMouseManager = nullptr;
    mouse.reset();
  }
  if (input) {
    input->Close();
    gpInputManager = nullptr;
    input.reset();
  }
  if (windows) {
    windows->Close();
    gpWindowManager = nullptr;
    windows.reset();
  }
  ResetShellForTests();
  ArchiveTest::TearDown();
}

void WidgetArtTest::OpenManagers(bool withMouse) {
  // Clears the shell state left by earlier use before new managers and hooks go in.
  ResetShellForTests();
  if (withMouse) {
    mouse = std::make_unique<mouseManager>();
    // The global pointer is set before Open, here and for the other two managers, so code reached
    // from Open can find the manager. A failed assertion leaves this function at once, and the
    // managers after it stay null.
    gpMouseManager = mouse.get();
    ASSERT_EQ(mouse->Open(0), 0);
    InstallMouseHooks();
    gShellHooks.idleTick = IdleTick;
  }
  windows = std::make_unique<heroWindowManager>();
  gpWindowManager = windows.get();
  ASSERT_EQ(windows->Open(1), 0);
  input = std::make_unique<inputManager>();
  gpInputManager = input.get();
  ASSERT_EQ(input->Open(-1), 0);
}

uint16_t WidgetArtTest::Sd(int x, int y) {
  return screenBitmap->Pixel(x, y);
}

uint16_t WidgetArtTest::Shown(int x, int y) {
  // The pitch counts bytes and a pixel takes two, so it is halved: with a pitch of 1600, pixel (3,
  // 2) is element 2 * 800 + 3 = 1603.
  return static_cast<const uint16_t*>(vorlix_displaySurface->pixels)[y * vorlix_displaySurface->pitch / 2 + x];
}

uint32_t WidgetArtTest::Hd(int x, int y) {
  const int f = vorlix_hdFactor;
  // Reads the middle of the block that one standard pixel covers, away from its edges. With a
  // factor of 2, (10, 4) is read at (21, 9).
  return TexturePixel(backbufferTex, x * f + f / 2, y * f + f / 2);
}

uint16_t WidgetArtTest::PatternAt(int x, int y) {
  // The mask 0x0821 sets the lowest bit of each 5-6-5 channel, so the pattern is never black: (0,
  // 0) gives 0x0825. Neighbouring pixels vary, so a test can notice one that was moved or not
  // restored.
  return static_cast<uint16_t>((x * 37 + y * 1021 + 5) & 0xFFFF) | 0x0821;
}

// Needs the screen bitmap and an open window manager, so OpenManagers must come first.
void WidgetArtTest::PaintPattern() {
  Bitmap16Bit* screen = screenBitmap;
  for (int y = 0; y < screen->Height; ++y) {
    // Rows are found by the pitch in bytes, since a row may be longer than its visible pixels.
    uint16_t* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(screen->pixels) +
                                                static_cast<size_t>(y) * screen->pitch);
    for (int x = 0; x < screen->Width; ++x) row[x] = PatternAt(x, y);
  }
  // The texture gets one flat colour while the 16-bit pixels keep the pattern, so the two layers
  // can be checked separately; the update after it passes the whole screen on.
  screen->FillTextureRect(0, 0, screen->Width, screen->Height, 0x4208, 255);
  gpWindowManager->UpdateScreenRegion(0, 0, screen->Width, screen->Height);
}
