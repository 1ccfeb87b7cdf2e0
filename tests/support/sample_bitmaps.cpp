/*
 * Draws or collects the sample data set's pictures and stores them in two forms: as archive bitmap
 * entries and as compressed sheets at a chosen scale. Palette-index and true-colour pictures are
 * gathered once into two static lists, which AddSampleBitmaps and AddSampleBitmapSheets both walk.
 * A bitmap's upper-case base name decides whether it belongs to the language set and, for the
 * sheets, which sheet holds it and whether it needs one for each player colour. The palette, shade
 * and noise helpers give the drawing code common colours and a grain that is the same on each run.
 */
#include "support/sample_multiplayer_art.h"
#include "support/sample_options_art.h"
#include "support/sample_scores_art.h"
#include "support/sample_bitmaps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "render/bitmaphd.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_namesets.h"
#include "support/at_once.h"
#include "support/bitmap8_writer.h"
#include "support/bitmap_writer.h"
#include "support/sample_adventure_art.h"
#include "support/sample_battle_art.h"
#include "support/sample_dialogs.h"
#include "support/sample_heroscreen_art.h"
#include "support/sample_trade_art.h"
#include "support/sample_overview.h"
#include "support/sample_quickview_art.h"
#include "support/sample_viewworld_art.h"
#include "support/sample_spellbook_art.h"
#include "support/sample_town_art.h"
#include "support/sample_creature_window.h"
#include "support/sample_recruit_art.h"
#include "support/sample_altar_windows.h"
#include "support/sample_campaigns.h"
#include "support/sample_selection_art.h"
#include "support/sample_market_art.h"
#include "support/sample_town_gate.h"
#include "support/sample_town_shops.h"
#include "support/sample_town_windows.h"
#include "support/sample_town_commands.h"

// Entry 0 is the colour that ArtPictureIn turns clear, so nothing visible may be drawn with it.
// Entries that neither the lines below nor a ramp sets stay black from the zero initialisation.
PaletteColours SampleArtPalette() {
  PaletteColours p{};
  p[0] = {0, 255, 255};
  // Four very dark blues, 16 to 64, followed by five yellows whose green part runs from 215 (entry
  // 5) to 247 (entry 9).
  for (int i = 1; i <= 4; ++i) p[static_cast<size_t>(i)] = {0, 0, static_cast<uint8_t>(i * 16)};
  for (int i = 5; i <= 9; ++i) p[static_cast<size_t>(i)] = {255, static_cast<uint8_t>(175 + i * 8), 0};
  struct Ramp {
    uint8_t first;
    int r, g, b;
  };
  // The ramps are written in this order, so where two ranges overlap the later one wins.
  const Ramp ramps[] = {{ART_GREY, 255, 255, 255}, {ART_BROWN, 150, 95, 50},  {ART_GOLD, 250, 200, 60},
                        {ART_RED, 230, 40, 40},    {ART_GREEN, 60, 190, 70},  {ART_BLUE, 60, 110, 235},
                        {ART_SAND, 235, 205, 150}, {ART_PURPLE, 170, 80, 200}};
  for (const Ramp& ramp : ramps)
    for (int k = 0; k < 32 && ramp.first + k < 256; ++k) {
      // At k = 28 the scale is 240 and the ramp shows its own colour. Red's 230 becomes 15 at k =
      // 0, 230 at k = 28 and 253 at k = 31; white would reach 280 there, which is why the value is
      // capped at 255 before the cast.
      const int scale = 16 + k * 8;  // dark to a little above the ramp's colour
      auto c = [scale](int v) { return static_cast<uint8_t>(std::min(255, v * scale / 240)); };
      p[static_cast<size_t>(ramp.first + k)] = {c(ramp.r), c(ramp.g), c(ramp.b)};
    }
  return p;
}

// Eight blocks of 32 entries, one for each player and dark to light, fill the whole palette.
// Player p's shade k is entry 32 * p + k, which AddSampleBitmapSheets relies on when it copies a
// block.
PaletteColours SamplePlayersPalette() {
  const std::array<uint8_t, 3> base[8] = {{224, 40, 40},  {40, 80, 224},  {200, 170, 110}, {40, 170, 60},
                       {240, 140, 30}, {150, 60, 190}, {40, 170, 170},  {230, 150, 140}};
  PaletteColours p{};
  // The factor (k + 8) / 39 starts at about a fifth and reaches exactly 1 at k = 31: a base of 224
  // gives 45 for the darkest shade and 224 for the lightest. Multiplying before dividing keeps the
  // integer steps fine.
  for (int player = 0; player < 8; ++player)
    for (int k = 0; k < 32; ++k)
      for (int c = 0; c < 3; ++c)
        p[player * 32 + k][c] = static_cast<uint8_t>(base[player][c] * (k + 8) / 39);
  return p;
}

// Turns a ramp and a shade into a palette index. The clamp lets drawing code add noise or lighting
// without spilling into the neighbouring ramp: shade 40 of grey gives its entry 31, and a negative
// shade the darkest one.
uint8_t ArtShade(uint8_t ramp, int shade) {
  // The purple ramp is used only up to its 22nd shade, the others up to their 32nd.
  const int last = ramp == ART_PURPLE ? 21 : 31;
  return static_cast<uint8_t>(ramp + std::clamp(shade, 0, last));
}

// Gives a value from 0 to 255 that depends only on the position and the seed, so the pictures come
// out the same each time. The sums are done unsigned, where overflow wraps by definition;
// different seeds give separate layers of grain.
int ArtNoise(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  // A product carries only upwards, so without the shifts the low byte that is returned would
  // depend on nothing but the low bits of the inputs. Folding the high bits down, before and after
  // the product, mixes them in.
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

namespace {

// ArtPicture with its pixels in storage (what it held is dropped): a buffer kept for picture after
// picture is not mapped and faulted in again.
SheetPicture ArtPictureIn(std::vector<uint32_t> storage, int32_t width, int32_t height,
                          const std::vector<uint8_t>& indexes, const PaletteColours& palette, int f) {
  SheetPicture picture;
  // Taking over the storage and clearing it drops the old pixels but in practice keeps the
  // allocation, so the reserve below costs nothing when the buffer is already large enough.
  picture.argb = std::move(storage);
  picture.argb.clear();
  // The size is given after scaling, while argb gets one value for each unscaled pixel, and scale
  // records the ratio. A 64 x 48 picture at f = 2 says 128 x 96 and holds 3072 values.
  picture.width = width * f;
  picture.height = height * f;
  picture.scale = f;
  // Each pixel written once: a picture zeroed first was a second pass over megabytes.
  const size_t pixels = static_cast<size_t>(width) * height;
  picture.argb.reserve(pixels);
  // The indexes must hold at least width * height values, row by row; nothing here checks their
  // count.
  for (size_t k = 0; k < pixels; ++k) {
    const uint8_t i = indexes[k];
    const auto& c = palette[i];
    // Index 0 becomes a fully clear pixel whatever colour the palette has there; other indexes
    // become opaque.
    picture.argb.push_back(i ? 0xFF000000u | uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2] : 0u);
  }
  return picture;
}

}  // namespace

SheetPicture ArtPicture(int32_t width, int32_t height, const std::vector<uint8_t>& indexes,
                        const PaletteColours& palette, int f) {
  // Starts from an empty buffer, so each call allocates its own pixels.
  return ArtPictureIn({}, width, height, indexes, palette, f);
}

namespace {

// A picture in palette indexes, row by row from the top. Only the name's pointer is held, so the
// text must outlive the static list these are kept in.
struct Indexed {
  const char* name;  // the entry's name
  int32_t w, h;
  std::vector<uint8_t> indexes;
};

// A picture without a palette. Its name is a borrowed pointer too, and the top byte of a pixel is
// unused: the sheets set it to opaque later.
struct TrueColour {
  const char* name;
  int32_t w, h;
  std::vector<uint32_t> rgb;  // 0xRRGGBB
};

// The default bitmap: a grey card crossed by a red "missing" X.
Indexed DefaultBitmap() {
  Indexed b{"default.pcx", 64, 48, {}};
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      const bool edge = x < 2 || y < 2 || x >= b.w - 2 || y >= b.h - 2;
      // The diagonals are compared multiplied out, to stay in integers: the difference divided by
      // b.w is the distance in rows, so the arms reach less than 3 rows from the line. At x = 32
      // the middle is y = 24; y = 26 gives 128 < 192 and is red, y = 27 gives 192 and is not.
      const bool cross =
          std::abs(x * b.h - y * b.w) < 3 * b.w || std::abs(x * b.h - (b.h - 1 - y) * b.w) < 3 * b.w;
      b.indexes.push_back(edge    ? ArtShade(ART_GREY, 8)
                          : cross ? ArtShade(ART_RED, 26)
                                  : ArtShade(ART_GREY, 20));
    }
  return b;
}

// The dialog background: dark stone, a 256-pixel tile.
Indexed DialogTile() {
  Indexed b{"DiBoxBck.pcx", 256, 256, {}};
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      // Fine grains of 2 pixels and patches of 8, with different seeds so that they do not line
      // up. The two noises sum to at most 510, so grain is 0 to 7 and the shades used are 4 to 11.
      const int grain = (ArtNoise(x / 2, y / 2, 3) + ArtNoise(x / 8, y / 8, 4)) / 64;
      b.indexes.push_back(ArtShade(ART_BROWN, 4 + grain));
    }
  return b;
}

// The button border: a gold frame around a clear middle.
Indexed ButtonBorder() {
  Indexed b{"Box64x30.pcx", 66, 32, {}};
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      // The frame is one pixel wide, which leaves 64 x 30 inside. Those pixels get index 0, the
      // clear one, so whatever lies under the border shows through.
      const bool edge = x == 0 || y == 0 || x == b.w - 1 || y == b.h - 1;
      b.indexes.push_back(edge ? ArtShade(ART_GOLD, 26 - (x + y) % 4) : 0);
    }
  return b;
}

// The side strip: brown leather.
TrueColour Leather() {
  TrueColour b{"leather.pcx", 64, 64, {}};
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      // v lies between 60 and 116 (60 + 31 + 25), so even red at v * 3 / 2 is at most 174 and fits
      // its byte without a clamp. Larger noise shares would have to keep that, or red would run
      // over into the bits above it.
      const int v = 60 + ArtNoise(x, y, 7) / 8 + ArtNoise(x / 4, y / 4, 8) / 10;
      b.rgb.push_back(static_cast<uint32_t>(v * 3 / 2) << 16 | static_cast<uint32_t>(v) << 8 |
                      static_cast<uint32_t>(v / 2));
    }
  return b;
}

// The mage guild's hall: a purple dusk over the whole screen with a gold star high in the middle.
TrueColour MageBackdrop() {
  TrueColour b{"TPMage.pcx", 800, 600, {}};
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      const float dx = static_cast<float>(x - 400), dy = static_cast<float>(y - 30);
      const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
      // The radius swings between 4 and 32 pixels five times around the circle, which gives the
      // five points.
      const bool star = r < 18 + 14 * std::cos(5 * a);
      // The dusk brightens downwards from 40 in the top row to 189 in the last one, so the
      // channels below stay well within a byte.
      const int shade = 40 + y * 150 / 600;
      b.rgb.push_back(star ? 0xF0C840u
                           : static_cast<uint32_t>(shade / 2) << 16 | static_cast<uint32_t>(shade / 5) << 8 |
                                 static_cast<uint32_t>(shade * 2 / 3));
    }
  return b;
}

// Built on the first call and kept for the rest of the program. The sheet makers hold references
// to its elements, so it must stay constant once it is built.
const std::vector<Indexed>& IndexedBitmaps() {
  static const std::vector<Indexed> bitmaps = [] {
    std::vector<Indexed> all = {DefaultBitmap(), DialogTile(), ButtonBorder()};
    // The set returned lives until its loop ends, so its pixels can be moved out instead of
    // copied; only the name's pointer is taken. A new set of indexed bitmaps needs a loop like
    // this one to reach both the archives and the sheets.
    for (SampleIndexedBitmap& b : SampleDialogBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleSpellbookBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleBattleBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleAdventureBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleTownBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleTownWindowBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleGarrisonWindowBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleAltarWindowBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleTownGateBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleTownShopBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleMarketBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleCreatureWindowBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleQuickViewBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleHeroScreenBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleTradeBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleOverviewBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleRecruitBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleViewWorldBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleCampaignBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleSelectionBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleScoresBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleOptionsBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    for (SampleIndexedBitmap& b : SampleMultiplayerBitmaps()) all.push_back({b.name, b.w, b.h, std::move(b.indexes)});
    return all;
  }();
  return bitmaps;
}

const std::vector<TrueColour>& TrueColourBitmaps() {
  static const std::vector<TrueColour> bitmaps = [] {
    std::vector<TrueColour> all = {Leather(), MageBackdrop()};
    // The town backgrounds' names live as long as the set's table of them.
    static const std::vector<SampleTrueColourBitmap> towns = SampleTownBackgrounds();
    // These sets are constant, so the pixels are copied and not moved.
    for (const SampleTrueColourBitmap& b : towns) all.push_back({b.name.c_str(), b.w, b.h, b.rgb});
    // Static for the same reason as the towns: c_str() points into the set's own strings and would
    // dangle if the set were a temporary.
    static const std::vector<SampleTrueColourBitmap> campaigns = SampleCampaignTrueColourBitmaps();
    for (const SampleTrueColourBitmap& b : campaigns) all.push_back({b.name.c_str(), b.w, b.h, b.rgb});
    static const std::vector<SampleTrueColourBitmap> selection = SampleSelectionTrueColourBitmaps();
    for (const SampleTrueColourBitmap& b : selection) all.push_back({b.name.c_str(), b.w, b.h, b.rgb});
    static const std::vector<SampleTrueColourBitmap> scores = SampleScoresTrueColourBitmaps();
    for (const SampleTrueColourBitmap& b : scores) all.push_back({b.name.c_str(), b.w, b.h, b.rgb});
    return all;
  }();
  return bitmaps;
}

// The key used for the name sets and sheets: "DiBoxBck.pcx" becomes "DIBOXBCK". It simply drops
// the last four characters, so names must end in a dot and three letters. Only a to z are raised,
// independent of the locale.
std::string BaseName(const char* name) {
  std::string base = name;
  base = base.substr(0, base.size() - 4);
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return base;
}

}  // namespace

// Counts over both lists together and by base name, so two names that differ only in case, or an
// indexed and a true-colour bitmap of one name, count as a clash. The result is in alphabetical
// order, because the map is.
std::vector<std::string> SampleBitmapNamesGivenTwice() {
  std::map<std::string, int> seen;
  for (const Indexed& b : IndexedBitmaps()) ++seen[BaseName(b.name)];
  for (const TrueColour& b : TrueColourBitmaps()) ++seen[BaseName(b.name)];
  std::vector<std::string> twice;
  for (const auto& [name, count] : seen)
    if (count > 1) twice.push_back(name);
  return twice;
}

void AddSampleBitmaps(std::vector<LodFixtureEntry>& dataBitmaps,
                      std::vector<LodFixtureEntry>& languageBitmaps) {
  const PaletteColours palette = SampleArtPalette();
  const PaletteColours backdrop = SampleBackdropPalette();
  // The name set must be filled before the loops ask it; while it is empty, no bitmap would be
  // found in it and they would all go to the data archive.
  if (vorlix_locBitmapNames.empty()) vorlix_initLocalizedNameSets();
  // The lookup uses the base name, but the entry keeps the full name with its extension. Field
  // backdrops get their own palette, the rest the art palette.
  for (const Indexed& b : IndexedBitmaps())
    (vorlix_locBitmapNames.count(BaseName(b.name)) ? languageBitmaps : dataBitmaps)
        .push_back({b.name,
                    BuildBitmap8Entry(b.w, b.h, b.indexes, IsSampleBattleBackdrop(b.name) ? backdrop : palette), 1,
                    true});
  for (const TrueColour& b : TrueColourBitmaps())
    (vorlix_locBitmapNames.count(BaseName(b.name)) ? languageBitmaps : dataBitmaps)
        .push_back({b.name, BuildBitmap24Entry(b.w, b.h, b.rgb), 1, true});
  // A bitmap missing from a language archive shows the default of that archive.
  const Indexed fallback = DefaultBitmap();
  languageBitmaps.push_back(
      {fallback.name, BuildBitmap8Entry(fallback.w, fallback.h, fallback.indexes, palette), 1, true});
}

namespace {

// The one image of a sheet, its picture moved in: a braced list would copy it.
std::vector<SheetImage> OnlyImage(std::string name, SheetPicture picture) {
  std::vector<SheetImage> images;
  images.emplace_back(std::move(name), std::move(picture));
  return images;
}

}  // namespace

// Makes the sheets at scale f. Without languageSheets the bitmaps of the language set are left
// out, not put among the common ones. The loops only queue makers or collect pictures for shared
// sheets; the indexed bitmaps go first because the true-colour loop looks at what they put into
// shared.
void AddSampleBitmapSheets(std::vector<PakStoredEntry>& sheets, int f,
                           std::vector<PakStoredEntry>* languageSheets) {
  const PaletteColours palette = SampleArtPalette();
  if (vorlix_locBitmapNames.empty()) vorlix_initLocalizedNameSets();
  // The sheets are made at once, each in its place.
  PakEntriesAtOnce made;
  // Sheet name to its pictures. A shared sheet can be stored only when the last of its pictures is
  // known, so these wait until both loops are done.
  std::map<std::string, std::vector<SheetImage>> shared;
  for (const Indexed& b : IndexedBitmaps()) {
    const std::string frame = BaseName(b.name);
    const bool language = vorlix_locBitmapNames.count(frame) != 0;
    if (language && !languageSheets) continue;
    std::vector<PakStoredEntry>& into = language ? *languageSheets : sheets;
    if (vorlix_playerColorBitmapNames.count(frame)) {
      // A player-colour bitmap has a sheet per colour: entries 224..255 take the player's colours.
      const PaletteColours players = SamplePlayersPalette();
      for (int colour = 0; colour < PLAYER_COLOUR_COUNT; ++colour) {
        PaletteColours coloured = palette;
        // Colour 1, for example, brings entries 32 to 63 of the players' palette to 224 to 255.
        // The palette was copied first, so one colour does not leak into the next.
        for (int k = 0; k < 32; ++k) coloured[static_cast<size_t>(224 + k)] = players[static_cast<size_t>(32 * colour + k)];
        const std::string name = frame + PlayerColourSuffix(colour);
        // The bitmap may be captured by reference because the static list outlives the maker; the
        // loop's own values are copied. The page sides are rounded up to a multiple of 4, as DXT1
        // works in blocks of 4 x 4: a width of 66 becomes 68.
        made.Add(into, [&b, coloured, name, language, f] {
          // One page the picture's size (a wide bar needs no square page).
          const int32_t pageWidth = (b.w * f + 3) / 4 * 4, pageHeight = (b.h * f + 3) / 4 * 4;
          // The colours' pictures are drawn into one buffer a thread: each was megabytes mapped,
          // faulted in and unmapped again, with every thread's view of the memory flushed.
          thread_local std::vector<uint32_t> pixels;
          std::vector<SheetImage> images =
              OnlyImage(name, ArtPictureIn(std::move(pixels), b.w, b.h, b.indexes, coloured, f));
          PakStoredEntry stored = StoreSheetEntryOnPages(vorlix_bitmapSheetName(name.c_str(), true, language),
                                                         images, "DXT1", pageWidth, pageHeight);
          // The buffer goes back to the thread for its next picture. This has to follow the
          // storing, which still reads the pixels.
          pixels = std::move(images.front().picture.argb);
          return stored;
        });
      }
      continue;
    }
    SheetPicture picture =
        ArtPicture(b.w, b.h, b.indexes, IsSampleBattleBackdrop(b.name) ? SampleBackdropPalette() : palette, f);
    // The page is the smallest square, doubling from 256, that holds the picture: 800 x 600 at f =
    // 1 needs 1024.
    int32_t page = 256;
    while (page < picture.width || page < picture.height) page *= 2;
    if (frame == "HEROQVBK" || frame == "TOWNQVBK") {
      // Player-colour bitmaps: a sheet for each colour.
      for (int colour = 0; colour < PLAYER_COLOUR_COUNT; ++colour) {
        const std::string tinted = frame + PlayerColourSuffix(colour);
        // The picture is copied into each maker, since one picture serves the sheets of several
        // colours.
        made.Add(sheets, [tinted, picture, page] {
          return StoreSheetEntry(vorlix_bitmapSheetName(tinted.c_str(), true, false),
                                 OnlyImage(tinted, picture), "DXT1", page);
        });
      }
      continue;
    }
    const std::string sheet = vorlix_bitmapSheetName(frame.c_str(), false, language);
    if (sheet != frame) {
      // Bitmaps whose names start with a shared prefix (the hero portraits "HPS...", "AD...") live
      // together on the prefix's sheet.
      shared[sheet].emplace_back(frame, std::move(picture));
      continue;
    }
    // A language folder's bitmap (the quest log's page) has its sheet in that folder's archive.
    // Each maker runs once and moves its picture on: a copy was another megabytes made and freed.
    made.Add(into, [sheet, frame, picture = std::move(picture), page]() mutable {
      return StoreSheetEntry(sheet, OnlyImage(frame, std::move(picture)), "DXT1", page);
    });
  }
  for (const TrueColour& b : TrueColourBitmaps()) {
    const std::string frame = BaseName(b.name);
    SheetPicture picture;
    picture.width = b.w * f;
    picture.height = b.h * f;
    picture.scale = f;
    picture.argb.reserve(b.rgb.size());
    // No colour stands for clear here: black pixels become opaque black too.
    for (uint32_t rgb : b.rgb) picture.argb.push_back(0xFF000000u | rgb);
    // A language folder's picture (the campaign screens') has its sheet in that folder's archive.
    const bool language = vorlix_locBitmapNames.count(frame) != 0;
    if (language && !languageSheets) continue;
    // The guild's backdrop shares its prefix's sheet with the guild pictures of the factions.
    const std::string sheet = vorlix_bitmapSheetName(frame.c_str(), false, language);
    // Joins a shared sheet only if the indexed loop already began one of that name; otherwise the
    // picture gets a sheet to itself.
    if (shared.count(sheet)) {
      shared[sheet].emplace_back(frame, std::move(picture));
      continue;
    }
    int32_t page = 256;
    while (page < picture.width || page < picture.height) page *= 2;
    made.Add(language ? *languageSheets : sheets,
             [sheet, frame, picture = std::move(picture), page]() mutable {
               return StoreSheetEntry(sheet, OnlyImage(frame, std::move(picture)), "DXT1", page);
             });
  }
  // Captured by name, not as a structured binding: clang 14 (the fuzz build) cannot capture those.
  for (const auto& entry : shared)
    made.Add(sheets, [&entry] {
      // The entries are referred to, not copied: shared is no longer changed at this point, and
      // the page size is worked out from the complete set of pictures.
      return StoreSheetEntry(entry.first, entry.second, "DXT1", SheetPageSize(entry.second));
    });
  // Has to come after the last Add and before the function returns, since makers refer to the
  // local map shared.
  made.Make(kThreadsPerWriter);
}
