// The sample data set's art of the view-world screen and the puzzle map, drawn in code: the side panel
// "VWorld.pcx", the legend symbols "VWsymbol.def" (nineteen for each player colour and nineteen without
// an owner), the zoom buttons "VWMag1.def", "VWMag2.def", "VWMag4.def", the puzzle button "VWPuz.def",
// the OK button "iOkay32.def" and its frame "box66x32.pcx"; the puzzle's frame "puzzle.pcx" (open over
// the map view), its title picture "puzzlogo.pcx" and the 48 pieces of each faction's puzzle, cut so that
// together they cover the map view. Their sheets come with the other sample sprites and bitmaps.
#pragma once

#include <utility>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

// Appends the sprites to the sample sprites.
void AddSampleViewWorldSprites(std::vector<SampleSprite>& sprites);
// The 8-bit bitmaps, in the sample art palette.
std::vector<SampleIndexedBitmap> SampleViewWorldBitmaps();
// The general texts of both windows (title, legend, the puzzle's title).
std::vector<std::pair<int, const char*>> SampleViewWorldGeneralTexts();
