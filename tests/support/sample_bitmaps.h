// The sample data set's 8-bit and 24-bit bitmaps, drawn in code, with their HD sheet frames: the
// default 8-bit bitmap, the dialog background tile "DiBoxBck.pcx" and the button border "Box64x30.pcx"
// (8-bit), the side-area strip "leather.pcx" and the mage's backdrop "TPMage.pcx" (24-bit). The
// palette of the sample art is shared with the sample sprites.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/lod_writer.h"
#include "support/pak_writer.h"
#include "support/palette_writer.h"
#include "support/sheet_writer.h"

// Colours 0 to 9 reserved (the transparent key, shadows, outline yellows), then ramps of 32 shades:
// greys from 10, browns from 42, golds from 74, reds from 106, greens from 138, blues from 170, sands
// from 202, and purples from 234 (22 shades).
PaletteColours SampleArtPalette();
enum : uint8_t {
  ART_GREY = 10,
  ART_BROWN = 42,
  ART_GOLD = 74,
  ART_RED = 106,
  ART_GREEN = 138,
  ART_BLUE = 170,
  ART_SAND = 202,
  ART_PURPLE = 234
};
// "Players.pal": player p's 32 colours at entries 32p to 32p + 31, dark to light.
PaletteColours SamplePlayersPalette();
// A shade 0 to 31 (purples 0 to 21) of a ramp.
uint8_t ArtShade(uint8_t ramp, int shade);
// A hash of a position, 0 to 255, for noise that is the same on every run.
int ArtNoise(int x, int y, int seed);
// An indexed picture through a palette at an HD factor, index 0 clear.
SheetPicture ArtPicture(int32_t width, int32_t height, const std::vector<uint8_t>& indexes,
                        const PaletteColours& palette, int hdFactor);

// The bitmap names (upper case, without extension) that more than one writer of the set defines: an
// archive would keep one of them and an HD sheet refuses the second frame of a name.
std::vector<std::string> SampleBitmapNamesGivenTwice();
// The entries of the data folder's bitmap archive and of each language folder's.
void AddSampleBitmaps(std::vector<LodFixtureEntry>& dataBitmaps,
                      std::vector<LodFixtureEntry>& languageBitmaps);
// Their sheets in the common bitmap archive of an HD factor.
// The bitmaps of the language archives (the options windows' backgrounds) go to languageSheets.
void AddSampleBitmapSheets(std::vector<PakStoredEntry>& sheets, int hdFactor,
                           std::vector<PakStoredEntry>* languageSheets = nullptr);
