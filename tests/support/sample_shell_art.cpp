/*
 * Draws the menu buttons, cursors, marble border and loading screen in code and writes the general
 * texts, so that the sample data needs no picture files. Sprites start as pictures of palette
 * indexes, which are wrapped into frames and then into a named sprite whose frame numbers are the
 * order of pushing. The loading screen and the menu titles are made as RGB pixels instead, and the
 * same pixels go into both the plain bitmaps and the scaled sheets, so the two agree. The general
 * texts are built in layers: numbered filler first, then known lines, then the lines of the other
 * sample modules, where a later writer replaces an earlier one.
 */
#include "support/sample_options_art.h"
#include "support/sample_scores_art.h"
#include "support/sample_shell_art.h"

#include <cmath>
#include <cstdlib>

#include "adventure/visitrecords.h"
#include "render/vorlix_hdassets.h"
#include "support/bitmap_writer.h"
#include "support/def_writer.h"
#include "support/sample_battle_tables.h"
#include "support/sample_bitmaps.h"
#include "support/sample_hd.h"
#include "support/sample_town_art.h"
#include "support/sample_trade_art.h"
#include "support/sample_viewworld_art.h"
#include "support/sample_overview.h"
#include "support/sample_screen_texts.h"
#include "support/sample_words.h"
#include "support/sheet_writer.h"
#include "support/text_table_writer.h"
#include "support/sample_creature_window.h"
#include "support/sample_recruit_art.h"
#include "support/sample_altar_windows.h"
#include "support/sample_market_art.h"
#include "support/sample_net_texts.h"
#include "support/sample_campaigns.h"
#include "support/sample_selection_art.h"
#include "support/sample_town_gate.h"
#include "support/sample_town_shops.h"
#include "support/sample_town_windows.h"
#include "support/sample_town_commands.h"

namespace {

// Pixels are stored row by row. The cast comes before the multiplication, so the product is formed
// in size_t and not in int.
IndexedPicture Picture(int w, int h, uint8_t fill = 0) {
  return {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, fill)};
}

// A point outside the picture is dropped. Without the test on x, a point past the right edge would
// land at the start of the next row.
void Set(IndexedPicture& p, int x, int y, uint8_t index) {
  if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.indexes[static_cast<size_t>(y) * p.width + x] = index;
}

// A picture smaller than its frame passes the full size and its place within it: a menu button
// stores 200 x 64 pixels at (25, 38) of 250 x 140. Callers that leave these out pass zeros.
DefFrameSpec Frame(const std::string& name, const IndexedPicture& picture, int fullW = 0, int fullH = 0, int x = 0,
                   int y = 0) {
  DefFrameSpec f;
  f.name = name;
  f.format = 1;
  f.stored = picture;
  f.fullWidth = fullW;
  f.fullHeight = fullH;
  f.croppedX = x;
  f.croppedY = y;
  return f;
}

// All frames go into the single group 0 in the order given, so a frame's number is its position in
// the vector. The palette is the one the ArtShade indexes refer to.
DefSpec Sprite(uint32_t w, uint32_t h, std::vector<DefFrameSpec> frames) {
  DefSpec d;
  d.type = 71;
  d.width = w;
  d.height = h;
  d.palette = SampleArtPalette();
  d.groups = {{0, std::move(frames)}};
  return d;
}

// One 32-pixel tile (column c, row r) of a 128-pixel marble: the sixteen tiles put side by side in the
// order the side areas draw them join up.
IndexedPicture MarbleTile(int c, int r) {
  IndexedPicture p = Picture(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Veins and grain are computed from the position in the whole marble, not in the tile.
      // Column 1 starts at mx = 32, right after column 0 ends at 31, so the pattern runs on across
      // the seam.
      const int mx = c * 32 + x, my = r * 32 + y;
      const double vein = std::sin((mx + 2 * my) / 9.0 + ArtNoise(mx / 16, my / 16, 31) / 50.0);
      // The vein term lies between -6 and 6, so the shade is 6 to 18 before the fine grain is
      // added.
      Set(p, x, y, ArtShade(ART_GREY, 12 + static_cast<int>(vein * 6) + ArtNoise(mx, my, 32) / 96));
    }
  return p;
}

// An inner edge piece: a gold rim on the side that meets the game area (right for the left strip).
IndexedPicture MarbleEdge(int k, bool leftStrip) {
  // The four pieces take their marble from the diagonal of the 4 x 4 tiles; k must stay within 0
  // to 3 for both numbers to name a tile.
  IndexedPicture p = MarbleTile(k, 3 - k);
  // w counts inward from the side that meets the game area: column 31 - w on the left strip,
  // column w on the right one. The gold brightens from shade 16 at the outermost pixel to 28.
  for (int y = 0; y < 32; ++y)
    for (int w = 0; w < 5; ++w) Set(p, leftStrip ? 31 - w : w, y, ArtShade(ART_GOLD, 16 + 3 * w));
  return p;
}

// The adventure map's border pieces that the side areas do not draw: the corners 16 (upper left), 17
// (upper right), 18 (lower right), 19 (lower left), the upper edge 20 to 23 and the lower edge 28 to 31,
// each with a gold rim on the sides that meet the map, and a red dot in the corner the map lies at.
IndexedPicture MapEdge(int i) {
  // The marble tile comes from the piece's number: piece 16 takes column 0, row 0, and piece 31
  // takes column 3, row 3.
  IndexedPicture p = MarbleTile(i % 4, (i / 4) % 4);
  // Marble calls this only with 16 to 23 and 28 to 31, so a piece that is not upper belongs to the
  // lower edge or is a lower corner.
  const bool corner = i < 20, upper = i == 16 || i == 17 || (i >= 20 && i < 24);
  const bool rimBottom = upper, rimTop = !upper;
  // The rim lies on the side towards the map: the left corners 16 and 19 have it on their right,
  // the right corners 17 and 18 on their left. Edge pieces have neither.
  const bool rimRight = corner && (i == 16 || i == 19), rimLeft = corner && (i == 17 || i == 18);
  for (int k = 0; k < 32; ++k)
    for (int w = 0; w < 4; ++w) {
      if (rimBottom) Set(p, k, 31 - w, ArtShade(ART_GOLD, 16 + 3 * w));
      if (rimTop) Set(p, k, w, ArtShade(ART_GOLD, 16 + 3 * w));
      if (rimRight) Set(p, 31 - w, k, ArtShade(ART_GOLD, 16 + 3 * w));
      if (rimLeft) Set(p, w, k, ArtShade(ART_GOLD, 16 + 3 * w));
    }
  // The dot sits just inside the two rims. For corner 16 they cover columns and rows 28 to 31 and
  // the dot covers 24 to 27; for corner 18 they cover 0 to 3 and the dot 4 to 7.
  if (corner)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) Set(p, (rimRight ? 24 : 4) + x, (rimBottom ? 24 : 4) + y, ArtShade(ART_RED, 28));
  return p;
}

SampleSprite Marble() {
  std::vector<DefFrameSpec> frames;
  // The loop number is the piece number, so all 36 must be pushed without a gap. The last branch
  // receives what the others leave: 16 to 23 and 28 to 31.
  for (int i = 0; i < 36; ++i) {
    if (i < 16)
      frames.push_back(Frame("EDG" + std::to_string(i) + ".pcx", MarbleTile(i % 4, i / 4)));
    else if (i >= 24 && i < 28)
      frames.push_back(Frame("EDG" + std::to_string(i) + ".pcx", MarbleEdge(i - 24, true)));
    else if (i >= 32)
      frames.push_back(Frame("EDG" + std::to_string(i) + ".pcx", MarbleEdge(i - 32, false)));
    else
      frames.push_back(Frame("EDG" + std::to_string(i) + ".pcx", MapEdge(i)));
  }
  return {"edg.def", Sprite(32, 32, frames)};
}

// Piece i of the loading bar: a gold bead, brighter along the bar.
SampleSprite LoadingPieces() {
  std::vector<DefFrameSpec> frames;
  for (int i = 0; i < 20; ++i) {
    IndexedPicture p = Picture(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // d is the squared distance from (8, 8), and the limit of 48 gives a radius just under 7.
        // Piece 0 has shade 16 at its centre and piece 19 has 25; as i / 2 drops the remainder,
        // pieces 0 and 1 look alike.
        const int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
        if (d < 48) Set(p, x, y, ArtShade(ART_GOLD, 10 + i / 2 + (48 - d) / 8));
      }
    frames.push_back(Frame("LOADPR" + std::to_string(i) + ".pcx", p));
  }
  return {"loadprog.def", Sprite(16, 16, frames)};
}

// A frame of the map cursors: a mark by what a click does (hero, town, move, fight, boat, leave the boat,
// meet, visit, the sea visit, the eight edge-scroll arrows) and one dot per extra day beneath it.
IndexedPicture MapCursor(int frame) {
  IndexedPicture p = Picture(32, 32);
  int kind = frame;
  int days = 0;
  // Frames 4 to 27 are four runs of the same six kinds, one run for each count of extra days.
  // Frame 17 gives kind 4 + 13 % 6 = 5 and 13 / 6 = 2 days: crossed blades with two dots. Frames
  // 28 to 31 are one kind with 0 to 3 days.
  if (frame >= 4 && frame < 28) {
    kind = 4 + (frame - 4) % 6;
    days = (frame - 4) / 6;
  } else if (frame >= 28 && frame < 32) {
    kind = 28;
    days = frame - 28;
  }
  static const int kShades[] = {ART_GREY, ART_GREY, ART_GOLD, ART_PURPLE, ART_GREEN,
                                ART_RED,  ART_BLUE, ART_SAND, ART_GOLD,   ART_GREEN};
  // The shade table ends at kind 9, so larger kinds must not index it. Frames from 32 on keep
  // their number as their kind and take gold and the default arrow.
  const int shade = kind < 10 ? kShades[kind] : kind == 28 ? ART_BLUE : ART_GOLD;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool on = false;
      switch (kind) {
        case 5:  // crossed blades
          // The two diagonals of the square, each three pixels wide and cut short at both ends by
          // the limits on x.
          on = (std::abs(x - y) < 2 || std::abs(x + y - 31) < 2) && x > 4 && x < 27;
          break;
        case 2:
        case 8:  // a head, or two for a meeting
          on = (x - 12) * (x - 12) + (y - 12) * (y - 12) < 30 ||
               (kind == 8 && (x - 20) * (x - 20) + (y - 14) * (y - 14) < 30);
          break;
        case 3:  // a flag on its pole
          on = (x == 8 && y > 4 && y < 28) || (x > 8 && x < 22 && y > 4 && y < 13);
          break;
        case 6:
        case 28:  // a hull, with a mast on the sea visit
          on = (y > 18 && y < 24 && x > 4 + (y - 18) && x < 27 - (y - 18)) ||
               (kind == 28 && x == 16 && y > 6 && y < 19);
          break;
        case 7:  // an anchor
          on = (x == 16 && y > 6 && y < 26) || (y == 25 && x > 9 && x < 23) || (y == 10 && x > 12 && x < 20);
          break;
        case 9:  // a star
          on = std::abs(x - 16) + std::abs(y - 14) < 8 || (std::abs(x - 16) < 2) ||
               (std::abs(y - 14) < 2 && x > 4 && x < 28);
          break;
        default:  // an arrow: the move, and the edge-scroll arrows turned by their direction
          // The arrow grows by one pixel on each side every three rows, from 3 pixels wide at y =
          // 5 to 15 at y = 23.
          on = std::abs(x - 16) <= y / 3 && y > 4 && y < 24;
          break;
      }
      if (on) Set(p, x, y, ArtShade(shade, 16 + (x + y) % 8));
    }
  // The dots are drawn last, as a mark may reach down to their rows: the star's upright bar
  // crosses the second dot at columns 15 to 17. Three days put dots at x = 8, 15 and 22.
  for (int d = 0; d < days; ++d)
    for (int y = 27; y < 30; ++y)
      for (int x = 0; x < 3; ++x) Set(p, 8 + 7 * d + x, y, ArtShade(ART_GOLD, 28));
  return p;
}

// The adventure cursors: the pointer, with its tip at the hot spot (0, 0); the busy hourglass the game
// shows while it works (a game loading, a game saved); then the map's cursors.
SampleSprite AdventureCursors() {
  IndexedPicture pointer = Picture(32, 32);
  // Row 0 has the single pixel (0, 0), which makes the tip; row 19 has twelve.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x <= y * 3 / 5; ++x) Set(pointer, x, y, ArtShade(ART_GOLD, 28 - y / 2));
  // The shaft overlaps the head from row 13 to 19, so it has to be drawn after it to show in its
  // darker gold.
  for (int y = 13; y < 25; ++y)
    for (int x = 4; x < 8; ++x) Set(pointer, x, y, ArtShade(ART_GOLD, 14));
  IndexedPicture hourglass = Picture(32, 32);
  for (int y = 2; y < 30; ++y) {
    // Row 2 spans columns 3 to 28 and row 14 only 15 and 16; the lower half mirrors this. In rows
    // 15 and 16 half is -1 and the inner loop draws nothing, which parts the two bulbs.
    const int half = y < 16 ? 14 - y : y - 17;
    for (int x = 16 - half - 1; x <= 16 + half; ++x)
      Set(hourglass, x, y, y == 2 || y == 29 ? ArtShade(ART_BROWN, 20) : ArtShade(ART_SAND, 24 + (x + y) % 5));
  }
  // These two frames take numbers 0 and 1, so the loop below has to start at 2 for each map cursor
  // to land at its own number.
  std::vector<DefFrameSpec> frames = {Frame("CRADVNTR0.pcx", pointer), Frame("CRADVNTR1.pcx", hourglass)};
  for (int frame = 2; frame < 43; ++frame)
    frames.push_back(Frame("CRADV" + std::to_string(frame) + ".pcx", MapCursor(frame)));
  DefSpec def = Sprite(32, 32, frames);
  // Sprite sets type 71, so the cursors' own type has to be put in after that call.
  def.type = 70;
  return {"cradvntr.def", def};
}

// Draws a word with the sample fonts' face at dot size `dot` centred in the picture.
void Word(IndexedPicture& p, const std::string& word, int dot, uint8_t index) {
  // Each letter is three dots wide with one dot of gap, and the last gap is taken off for
  // centring. "NEW GAME" at dot size 5 is 8 * 20 - 5 = 155 pixels wide and starts at x = 72 in a
  // 300-pixel title. In a picture too narrow for the word, `left` turns negative and Set cuts the
  // ends off.
  const int advance = 4 * dot, width = static_cast<int>(word.size()) * advance - dot;
  const int left = (p.width - width) / 2, top = (p.height - 5 * dot) / 2;
  for (size_t i = 0; i < word.size(); ++i)
    for (int gy = 0; gy < 5; ++gy)
      for (int gx = 0; gx < 3; ++gx)
        if (SampleFaceDot(word[i], gx, gy))
          for (int y = 0; y < dot; ++y)
            for (int x = 0; x < dot; ++x)
              Set(p, left + static_cast<int>(i) * advance + gx * dot + x, top + gy * dot + y, index);
}

// A main-menu button: a plaque with its word, 200 x 64 inside the 250 x 140 button, in four looks.
SampleSprite MenuButton(const std::string& def, const std::string& word) {
  // The name must end in a four-character extension: "mmenung.def" gives "mmenung", and its first
  // frame is then named "MMENUNG0.pcx".
  const std::string base = def.substr(0, def.size() - 4);
  std::vector<DefFrameSpec> frames;
  for (int look = 0; look < 4; ++look) {
    // Look 0 has already been pushed when this runs. The copy keeps that frame's name as well, so
    // no frame name ends in 2.
    if (look == 2) {
      frames.push_back(frames[0]);  // disabled: as normal
      continue;
    }
    const bool pressed = look == 1, lit = look == 3;
    IndexedPicture p = Picture(200, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 200; ++x) {
        const bool rim = x < 4 || y < 4 || x >= 196 || y >= 60;
        Set(p, x, y,
            rim ? ArtShade(ART_GOLD, lit ? 30 : 22) : ArtShade(lit ? ART_RED : ART_BROWN, (pressed ? 4 : 8) + y / 8));
      }
    Word(p, word, 4, ArtShade(ART_GOLD, lit ? 31 : 27));
    std::string upper = base;
    // std::toupper is undefined for negative values other than EOF, which a plain char can hold;
    // hence the cast to unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // (25, 38) centres the plaque in the button: (250 - 200) / 2 and (140 - 64) / 2. The pressed
    // look sits two pixels lower.
    frames.push_back(Frame(upper + std::to_string(look) + ".pcx", p, 250, 140, 25, 38 + (pressed ? 2 : 0)));
  }
  return {def, Sprite(250, 140, frames), true};
}

// The loading screen: a dark stone hall with a gold-framed panel for the text and a slot for the bar.
std::vector<uint32_t> LoadingBackdrop() {
  std::vector<uint32_t> rgb;
  rgb.reserve(800 * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // Coarse noise in blocks of 4 x 4 pixels gives the stone its patches, and noise for each
      // single pixel roughens them.
      const int grain = ArtNoise(x / 4, y / 4, 41) / 16 + ArtNoise(x, y, 42) / 32;
      uint32_t r = 40 + grain, g = 34 + grain, b = 48 + grain + y / 24;
      // The right and lower limits are exclusive: the panel is 464 x 206 pixels and the slot below
      // it 374 x 28. Only the panel's rim is painted, so the stone shows inside it.
      const bool panel = x >= 280 && x < 744 && y >= 287 && y < 493;
      const bool panelRim = panel && (x < 284 || x >= 740 || y < 291 || y >= 489);
      const bool slot = x >= 325 && x < 699 && y >= 521 && y < 549;
      const bool slotRim = slot && (x < 328 || x >= 696 || y < 524 || y >= 546);
      // This band narrows downwards, from 260 pixels either side of the middle at y = 60 to 121 at
      // y = 199.
      const bool title = y >= 60 && y < 200 && std::abs(x - 400) < 260 - (y - 60);
      // The rims are tested before the slot, because the slot's area includes its own rim and
      // would otherwise paint over it.
      if (panelRim || slotRim) {
        r = 220, g = 170, b = 60;
      } else if (slot) {
        r = g = b = 16;
      } else if (title) {
        r += 60;
        g += 30;
      }
      rgb.push_back(r << 16 | g << 8 | b);
    }
  return rgb;
}

// The picture is drawn on the first call and kept, so the bitmap and the sheets of each scale
// reuse one set of pixels. Callers get a reference and must copy the pixels to change them.
const std::vector<uint32_t>& Backdrop() {
  static const std::vector<uint32_t> pixels = LoadingBackdrop();
  return pixels;
}

// The title picture of the New Game or Load Game menu: its words on a plaque, 300 x 48.
constexpr int kTitleWidth = 300, kTitleHeight = 48;
// The title is drawn with palette indexes, so that Word and ArtShade serve here too, and is then
// turned into RGB through the same palette, as its bitmap is written in 24-bit colour.
std::vector<uint32_t> MenuTitle(const std::string& word) {
  IndexedPicture p = Picture(kTitleWidth, kTitleHeight);
  for (int y = 0; y < kTitleHeight; ++y)
    for (int x = 0; x < kTitleWidth; ++x) {
      const bool rim = x < 3 || y < 3 || x >= kTitleWidth - 3 || y >= kTitleHeight - 3;
      Set(p, x, y, rim ? ArtShade(ART_GOLD, 24) : ArtShade(ART_BROWN, 6 + y / 12));
    }
  Word(p, word, 5, ArtShade(ART_GOLD, 30));
  const PaletteColours palette = SampleArtPalette();
  std::vector<uint32_t> rgb;
  for (uint8_t index : p.indexes) {
    const auto& c = palette[index];
    rgb.push_back(uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2]);
  }
  return rgb;
}
// Both title writers walk this list, so an entry added here gets a bitmap and a sheet. At dot size
// 5 a word of up to 14 letters, 275 pixels, stays inside the plaque's rim.
const std::pair<const char*, const char*> kMenuTitles[] = {{"newgame", "NEW GAME"},
                                                           {"loadgame", "LOAD GAME"}};

}  // namespace

// A button's word is drawn at dot size 4, where 12 letters take 188 pixels and still fit between
// the rims; the longest here have 11.
std::vector<SampleSprite> ShellSampleSprites() {
  return {Marble(),
          LoadingPieces(),
          AdventureCursors(),
          MenuButton("mmenung.def", "NEW GAME"),
          MenuButton("mmenulg.def", "LOAD GAME"),
          MenuButton("mmenuhs.def", "HIGH SCORES"),
          MenuButton("mmenucr.def", "CREDITS"),
          MenuButton("mmenuqt.def", "QUIT"),
          MenuButton("gtsingl.def", "SCENARIO"),
          MenuButton("gtcampn.def", "CAMPAIGN"),
          MenuButton("gtmulti.def", "MULTIPLAYER"),
          MenuButton("gttutor.def", "TUTORIAL"),
          MenuButton("gtback.def", "BACK")};
}

void AddShellSampleBitmaps(std::vector<LodFixtureEntry>& dataBitmaps) {
  // The size given must match the pixels Backdrop returns, 800 x 600 row by row.
  dataBitmaps.push_back({"loadbar.pcx", BuildBitmap24Entry(800, 600, Backdrop()), 1, true});
}

void AddMenuTitleBitmaps(std::vector<LodFixtureEntry>& languageBitmaps) {
  for (const auto& [name, word] : kMenuTitles)
    languageBitmaps.push_back({std::string(name) + ".pcx",
                               BuildBitmap24Entry(kTitleWidth, kTitleHeight, MenuTitle(word)), 1, true});
}

// Width and height are given at scale f while the pixels stay at 800 x 600; the scale field tells
// the sheet writer how they relate.
void AddShellSampleBitmapSheets(std::vector<PakStoredEntry>& sheets, int f) {
  SheetPicture picture;
  picture.width = 800 * f;
  picture.height = 600 * f;
  picture.scale = f;
  // The drawing sets no alpha, so it is added here to make each pixel opaque.
  for (uint32_t rgb : Backdrop()) picture.argb.push_back(0xFF000000u | rgb);
  // The longer side sets the page size, and it is read before the picture is moved into the list.
  const int32_t page = std::max(picture.width, picture.height);
  std::vector<SheetImage> images;
  images.emplace_back("LOADBAR", std::move(picture));
  // DXT1 packs pixels in blocks of 4 x 4, so the page side is rounded up to a multiple of four:
  // 1600 stays 1600, and 1601 would become 1604.
  sheets.push_back(
      StoreSheetEntry(vorlix_bitmapSheetName("LOADBAR", false, false), images, "DXT1", (page + 3) / 4 * 4));
}

void AddMenuTitleSheets(std::vector<PakStoredEntry>& languageSheets, int f) {
  for (const auto& [name, word] : kMenuTitles) {
    SheetPicture title;
    title.width = kTitleWidth * f;
    title.height = kTitleHeight * f;
    title.scale = f;
    // A picture at a scale holds each drawn pixel once: the SD picture's pixels, each shown f x f.
    for (uint32_t rgb : MenuTitle(word)) title.argb.push_back(0xFF000000u | rgb);
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<SheetImage> titleImages;
    titleImages.emplace_back(upper, std::move(title));
    // The width alone sets the page size, since a title is wider than it is high. The sheet is
    // looked up by the capital name, the same one its image carries.
    languageSheets.push_back(StoreSheetEntry(vorlix_bitmapSheetName(upper.c_str(), false, true), titleImages,
                                             "DXT1", (kTitleWidth * f + 3) / 4 * 4));
  }
}

// The order of the steps decides the result, because a line written twice keeps the later text.
// Moving a step can bring back an earlier wording, or one with other conversions.
std::vector<std::string> SampleGeneralTextLines() {
  std::vector<std::string> lines;
  // Filler gives each line a text that shows its own number, so a line nobody has worded can be
  // recognised on a screen. It also sizes the table for the direct assignments below.
  for (int i = 0; i < SAMPLE_GENERAL_TEXT_LINES; ++i) lines.push_back("General text " + std::to_string(i) + ".");
  struct Known {
    int line;
    const char* text;
  };
  // The lines the program formats (with their conversions) or shows as they stand.
  const Known known[] = {
      {1, "The adventure map could not be opened."},
      {4, "%d per day"},
      // A computer kingdom's attack, told to the person it falls on before the battle.
      {48, "The %s kingdom attacks!"},
      {49, "Your town is under siege."},
      {50, "Your hero must stand and fight."},
      {430, "You must stand and fight."},
      {56, "Some of your heroes can still move. End the turn anyway?"},
      {62, "Uncharted land."},
      {111, "Beyond the edge of the world."},
      {203, "Guarded by"},
      {348, "%s"},
      {349, " - seeks the %s."},
      {331, "Here a hero may dig."},
      // The week's rumours: who leads a ranking, and where the grail lies.
      {209, "They say %s carries the most treasures."},
      {210, "They say %s leads the strongest armies."},
      {211, "They say %s takes the most gold each day."},
      {212, "They say %s leads the realm."},
      {213, "They say the grail lies under %s."},
      {264, "They say the grail lies to the %s."},
      {265, "They say the grail lies deep below, to the %s."},
      {353, " (visited)"},
      {354, " (not visited)"},
      {2, "%s has reached the level limit of this campaign."},
      {6, "%s has been vanquished!"},
      {173, "1st level"},
      {174, "2nd level"},
      {175, "3rd level"},
      {176, "4th level"},
      {177, "5th level"},
      {207, "That spell costs %d spell points. You do not have enough."},
      {344, " It will do %d damage."},
      {388, "Points"},
      {7, "%s has lost the last town: without one, seven days remain."},
      {8, "%s, you have lost your last town: take one within seven days."},
      {9, "%s has lost the last town."},
      {10, "The game %s could not be saved."},
      {11, "The file %s could not be read or written."},
      {12, "New Game"},
      {14, "%s, it is your turn."},
      {16, "%s the %s"},
      {245, "They would join you for %d gold."},
      {63, "Month"},
      {64, "Week"},
      {65, "Day"},
      {68, "Are you sure you want to restart the scenario?"},
      {69, "Are you sure you want to load a game?"},
      {70, "Are you sure you want to quit?"},
      {77, "AUTOSAVE"},
      {96, "You have been vanquished!"},
      {101, "New Game"},
      {108, "Saving the game..."},
      {109, "NETWORK"},
      {116, "You played for %d days."},
      {132, "The sound manager could not be started."},
      {142, " and "},
      {153, "The hero's backpack is full."},
      {154, "%s is put into the backpack."},
      {205, "You may learn %s or %s."},
      {431, "Unknown scenario"},
      {445, "%s has gained a level."},
      {506, "This file is not a scenario this game can play."},
      {507, "A map without players, to look at but not to play."},
      {508, "(no scenario)"},
      {509, "(a scenario without a name)"},
      {469, "Computer"},
      {587, "%s is granted %s."},
      {660, "Every enemy is defeated: the land is yours!"},
      {663, "Do you want to take your seat back?"},
      {664, "The sound archive could not be opened."},
      {57, "A hero must dig before moving on this day."},
      {59, "After hours of digging, your hero unearths the "},
      {60, "Nothing here but earth and stones."},
      {61, "Nobody can dig in the water."},
      {98, "The ground here is too hard to dig."},
      {248, "The hero's backpack is too full to dig."},
      {261, "I am a cheater."},
      {351, "Game saved as %s."},
      {494, "A game is already saved as %s. Save over it?"},
      {686, "No game has been saved yet."},
      {725, "Scouts ride ahead to map the land."},
      {726, "The heralds gather the lords of the realm."},
      {727, "Banners are raised over the castles."},
      {728, "The armies muster at the crossroads."},
      {43, "creature"},
      {44, "creatures"},
      {196, "%s casts %s on the %s."},
      {197, "%s casts %s."},
      {377, "%s does %d damage."},
      {378, "%s do %d damage."},
      {379, " One %s perishes."},
      {380, " %d %s perish."},
  };
  // There is no bounds check here or in the loops that follow, so SAMPLE_GENERAL_TEXT_LINES must
  // be above the highest line used; in this table that is 728.
  for (const Known& k : known) lines[static_cast<size_t>(k.line)] = k.text;
  for (const auto& [line, text] : SampleBattleGeneralTexts()) lines[static_cast<size_t>(line)] = text;
  for (const auto& [line, text] : SampleTownGeneralTexts()) lines[static_cast<size_t>(line)] = text;
  for (const auto& [line, text] : SampleTownWindowGeneralTexts()) lines[static_cast<size_t>(line)] = text;
  for (const auto& [line, text] : SampleTownShopGeneralTexts()) lines[static_cast<size_t>(line)] = text;
  for (const auto& [line, text] : SampleViewWorldGeneralTexts()) lines[static_cast<size_t>(line)] = text;
  for (const auto& [line, text] : SampleTradeGeneralTexts()) lines[static_cast<size_t>(line)] = text;
  AddSampleCreatureWindowGeneralTexts(lines);
  AddSampleRecruitGeneralTexts(lines);
  AddSampleScreenGeneralTexts(lines);
  AddSampleHeroScreenGeneralTexts(lines);
  AddSampleTownCommandGeneralTexts(lines);
  AddSampleOverviewGeneralTexts(lines);
  AddSampleAltarWindowGeneralTexts(lines);
  AddSampleMarketGeneralTexts(lines);
  AddSampleTownGateGeneralTexts(lines);
  AddSampleCampaignGeneralTexts(lines);
  AddSampleSelectionGeneralTexts(lines);
  AddSampleScoresGeneralTexts(lines);
  AddSampleOptionsGeneralTexts(lines);
  AddSampleNetGeneralTexts(lines);
  return lines;
}

// The general texts are built anew on each call, so a caller can change its tables without
// affecting another's.
std::vector<SampleTextTable> ShellSampleTextTables() {
  return {{"genrltxt.txt", BuildTextTable(SampleGeneralTextLines())},
          {"advevent.txt", BuildTextTable(SampleAdventureEventLines())}};
}
