// The sample data set's art and texts of the main driver and its screens, drawn in code: the marble side
// tiles "edg.def" (sixteen tiles of one 128-pixel marble, the inner edge pieces 24 to 27 and 32 to 35), the
// loading screen's backdrop "loadbar.pcx" and progress pieces "loadprog.def", the busy cursor of the adventure
// cursors "cradvntr.def" (the busy hourglass and the map cursors, frames 0 to 42), the five main-menu buttons
// ("mmenung.def" ... "mmenuqt.def", in every language folder), the general text table "genrltxt.txt" and the
// adventure event table "advevent.txt".
#pragma once

#include <string>
#include <vector>

#include "support/lod_writer.h"
#include "support/pak_writer.h"
#include "support/sample_sprites.h"
#include "support/sample_tables.h"

// The sprites, appended to the sample sprites (their sheets follow them).
std::vector<SampleSprite> ShellSampleSprites();
// The 24-bit backdrop entry of the data folder's bitmap archive, and its sheet at an HD factor.
void AddShellSampleBitmaps(std::vector<LodFixtureEntry>& dataBitmaps);
void AddShellSampleBitmapSheets(std::vector<PakStoredEntry>& sheets, int hdFactor);
// The New Game and Load Game menus' title pictures "newgame.pcx" and "loadgame.pcx" (words on them, so
// each language folder's), and their sheets at an HD factor.
void AddMenuTitleBitmaps(std::vector<LodFixtureEntry>& languageBitmaps);
void AddMenuTitleSheets(std::vector<PakStoredEntry>& languageSheets, int hdFactor);

// "genrltxt.txt" and "advevent.txt", appended to the sample text tables.
std::vector<SampleTextTable> ShellSampleTextTables();
// The general text table's lines: every line the program formats or shows, the others numbered.
std::vector<std::string> SampleGeneralTextLines();
constexpr int SAMPLE_GENERAL_TEXT_LINES = 800;
