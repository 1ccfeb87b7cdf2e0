/*
 * Builds the pictures of the test screens in two forms from the same colours: an entry for the
 * data lists, and an HD sheet enlarged by vorlix_hdFactor. Frames and TrueColour make the
 * repetitive ones, and AddArt collects everything in the lists of ExtraArt. Text tables and fonts
 * have the first form only.
 */
#include "support/shell_art.h"

#include "render/sdlgraph.h"
#include "support/bitmap8_writer.h"
#include "support/bitmap_writer.h"
#include "support/def_writer.h"
#include "support/font_writer.h"
#include "support/sample_bitmaps.h"
#include "support/sheet_writer.h"
#include "support/text_table_writer.h"

namespace {

IndexedPicture Solid(int w, int h, uint8_t index) {
  return {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, index)};
}

// The index function maps a frame number to the one palette index that fills the frame, so any
// pixel tells which frame was drawn.
DefSpec Frames(uint32_t w, uint32_t h, const std::string& prefix, int count, uint8_t (*index)(int)) {
  DefSpec d;
  d.type = 71;
  d.width = w;
  d.height = h;
  d.palette = WidgetArtPalette();
  DefGroupSpec group;
  for (int i = 0; i < count; ++i) {
    DefFrameSpec f;
    f.name = prefix + std::to_string(i) + ".pcx";
    f.format = 1;
    f.stored = Solid(static_cast<int>(w), static_cast<int>(h), index(i));
    group.frames.push_back(f);
  }
  d.groups = {group};
  return d;
}

// Repeats the formula of ShellArtTest::MarbleIndex, as Piece does that of PieceIndex; change them
// together. The 36 marble frames use 20 to 55 and the 20 loading pieces 100 to 119, so the two
// never overlap.
uint8_t Marble(int i) {
  return static_cast<uint8_t>(20 + i);
}
uint8_t Piece(int i) {
  return static_cast<uint8_t>(100 + i);
}

// A 24-bit bitmap entry and its sheet: columns before split in the first colour, the rest in the second.
void TrueColour(std::vector<LodFixtureEntry>& entries, std::vector<PakFixtureEntry>& sheets, const char* entry,
                const char* sheet, int w, int h, int split, uint32_t first, uint32_t second) {
  std::vector<uint32_t> rgb;
  // The mask drops the alpha byte for the 24-bit entry; the sheet below keeps the full colour.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgb.push_back((x < split ? first : second) & 0xFFFFFF);
  entries.push_back({entry, BuildBitmap24Entry(static_cast<uint32_t>(w), static_cast<uint32_t>(h), rgb)});
  const int f = vorlix_hdFactor;
  SheetPicture picture;
  picture.width = w * f;
  picture.height = h * f;
  // Drawn at full size with scale left at 1, so split grows too: at a factor of 2, a split of 14
  // falls at column 28 of 60.
  for (int y = 0; y < h * f; ++y)
    for (int x = 0; x < w * f; ++x) picture.argb.push_back(x < split * f ? first : second);
  const SheetImage image(sheet, picture);
  // The page is sized to the picture, as one 800 wide would not fit the default page of 256.
  sheets.push_back(BuildSheetEntry(sheet, {image}, "DXT1", SheetPageSize({image})));
}

}  // namespace

void ShellArtTest::AddArt(ExtraArt& art) {
  const int f = vorlix_hdFactor;
  const DefSpec marble = Frames(32, 32, "EDG", 36, Marble);
  const DefSpec pieces = Frames(16, 16, "LP", 20, Piece);
  const DefSpec okay = Frames(64, 30, "IOKAY", 4, Piece);
  DefSpec busy = Frames(16, 16, "CRADVNTR", 1, Piece);
  // Replaces the 71 set by Frames, and must come before both builders read the spec.
  busy.type = 70;
  art.dataSprites.push_back({"cradvntr.def", BuildDefEntry(busy)});
  art.spriteSheets.push_back(BuildDefSheet("CRADVNTR", busy, f));
  art.dataSprites.push_back({"iOkay.def", BuildDefEntry(okay)});
  art.spriteSheets.push_back(BuildDefSheet("IOKAY", okay, f));
  art.dataSprites.push_back({"edg.def", BuildDefEntry(marble)});
  art.dataSprites.push_back({"loadprog.def", BuildDefEntry(pieces)});
  art.spriteSheets.push_back(BuildDefSheet("EDG", marble, f));
  art.spriteSheets.push_back(BuildDefSheet("LOADPROG", pieces, f));

  std::vector<uint8_t> tile(40 * 24, 200);
  // The odd first column marks where each repeat of the tile begins.
  for (int y = 0; y < 24; ++y) tile[static_cast<size_t>(y) * 40] = 201;
  art.dataBitmaps.push_back({"DiBoxBck.pcx", BuildBitmap8Entry(40, 24, tile, WidgetArtPalette())});
  // Uses the default page of 256, which holds 40 columns up to a factor of 6.
  art.bitmapSheets.push_back(
      BuildSheetEntry("DIBOXBCK", {SheetImage("DIBOXBCK", ArtPicture(40, 24, tile, WidgetArtPalette(), f))}));
  TrueColour(art.dataBitmaps, art.bitmapSheets, "leather.pcx", "LEATHER", 30, 70, 14, kRed, kGreen);
  // A split equal to the width leaves the second colour unused.
  TrueColour(art.dataBitmaps, art.bitmapSheets, "loadbar.pcx", "LOADBAR", 800, 560, 800, kBlue, kBlue);

  std::vector<std::string> lines;
  for (int i = 0; i < kShellArtGeneralLines; ++i) lines.push_back("Line " + std::to_string(i));
  // Overwrites a line filled in above, so kShellArtGeneralLines must stay greater than 116.
  lines[116] = "Days %d";
  art.locBitmaps.push_back({"genrltxt.txt", BuildTextTable(lines), 2});
  art.locBitmaps.push_back({"advevent.txt", BuildTextTable({"Event 0", "Event 1"}), 2});
  const std::string font = BuildFontEntry(WidgetArtFont());
  art.locBitmaps.push_back({"medfont.fnt", font});
  art.locBitmaps.push_back({"bigfont.fnt", font});
}
