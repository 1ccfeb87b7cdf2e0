// The HD part of the sample data set, drawn in code: loose PNG images, HD fonts, the sprite flag table,
// the HD sheets of the bitmap archives and the PCX credits picture with its HD images.
#pragma once

#include <string>
#include <vector>

#include "support/pak_writer.h"

// What the start-up loads, under root: the flag, effect and shield images of the HD factors (2, 3), the
// HD fonts of those factors in each of the language folders ("EN", "FR" ...), and
// "data/spriteFlagsInfo.txt".
bool WriteStartupHdAssets(const std::string& root, const std::vector<std::string>& languages,
                          const std::vector<int>& hdFactors, std::string& error);
// The rest, which the menus load: the main-menu borders, the sword frames and "data/bitmaps/credits.pcx"
// with its "_HD_x2.png" and "_HD_x3.png" pictures.
bool WriteMenuHdAssets(const std::string& root, std::string& error);

// The HD fonts the sample data set has, as fontList.txt names them.
const std::vector<std::string>& SampleHdFontNames();
// The face all sample fonts share: whether character ch has a dot at (x, y) of its 3 x 5 grid (lower
// case shares the capitals'); the dot size in SD pixels of a font named as above (0 for none); and the
// height of the SD font of a dot size (its glyphs with a shadow row), to which the HD glyphs are aligned.
bool SampleFaceDot(char ch, int x, int y);
// The glyphs of the fonts: punctuation whose dots all stand in the middle column is one column wide (its
// dot at x 0), every other character three.
int SampleFaceColumns(char ch);
bool SampleGlyphDot(char ch, int x, int y);
int SampleFontDotSize(const std::string& name);
int SampleFontHeight(int dot);
// The SD row at which the ink of a dot size's glyphs begins within the font's line.
int SampleFontInkTop(int dot);

// The default 24-bit bitmap ("dfault24.pcx") as a LOD entry, and the sheets of the common bitmap
// archive of an HD factor (its HD frame, stored turned on its page).
std::string SampleDefaultBitmap24();
std::vector<PakFixtureEntry> SampleBitmapSheets(int hdFactor);
