// The sample data set's town screen art: for every faction a background "TB..Back.pcx" (24-bit), the
// building pictures in the names and with the frame counts of the program's tables (town/townscreen.h),
// each building's outline "TO..." and hit mask "TZ..." (8-bit), and the screen's own pictures: the lower
// panel "townscrn.pcx" in the player colours, the status bar "TStatBar.pcx", the town pictures
// "itpt.def", the hall and fort icons "itmtl.def" and "itmcl.def", the small creature portraits
// "cprsmall.def" and the split and leave buttons "tsbtns.def". Also the building names and descriptions
// and the general text lines the town screen shows.
//
// A building is drawn in its faction's colours by its role (mage guild tower, fort walls, hall with a
// dome, dwelling with its level's marks) with a pennant that waves over its animation; a building whose
// picture follows another's state (the second animation range, the shipyard beside a citadel) shows the
// change in its roof's colour.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

// A 24-bit bitmap of the set: 0xRRGGBB pixels, rows top to bottom.
struct SampleTrueColourBitmap {
  std::string name;
  int32_t w, h;
  std::vector<uint32_t> rgb;
};

std::vector<SampleSprite> SampleTownSprites();
// A building of the faction drawn by its role into w x h (its first frame, the town's usual look).
Canvas8 SampleBuildingPicture(int faction, int building, int w, int h);
// The outlines, masks, panel and status bar (names live as long as the process).
std::vector<SampleIndexedBitmap> SampleTownBitmaps();
std::vector<SampleTrueColourBitmap> SampleTownBackgrounds();

// The building text tables' rows (name, description): "bldgneut.txt", "bldgspec.txt", "dwelling.txt".
std::vector<std::vector<std::string>> SampleNeutralBuildingRows();
std::vector<std::vector<std::string>> SampleSpecialBuildingRows();
std::vector<std::vector<std::string>> SampleDwellingRows();
// General text lines of the town screen.
std::vector<std::pair<int, const char*>> SampleTownGeneralTexts();
