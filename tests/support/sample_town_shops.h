// The sample data set's art and texts of the thieves guild, the tavern, the blacksmith and the shipyard:
// the rankings' board "TPRank.pcx" with its column strips "PRStrips.def" and the eight player banners
// "PRRed.pcx" .. "PRRose.pcx"; the tavern's room "TPTavern.pcx" with its description and status backs,
// the portrait frame and the hire and guild buttons "TPTav01.def" and "TPTav02.def"; the forge
// "TPSmith.pcx" and its glow "tpsmitbk.pcx"; the shipyard "TPShip.pcx" and its sea "tpshipbk.pcx" (the
// boats are the map's own sprites); and the lines of the general, tavern, town command, array and dialog
// tables these windows show.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

void AddSampleTownShopSprites(std::vector<SampleSprite>& sprites);
std::vector<SampleIndexedBitmap> SampleTownShopBitmaps();
std::vector<std::pair<int, const char*>> SampleTownShopGeneralTexts();
// "TvrnInfo.txt", line by line.
std::vector<std::string> SampleTavernInfoLines();
// The array table's lines of the primary skills' help (2..5) and the personalities (164..167), the town
// command table's line 31, the dialog table's lines of the shipyard, thieves guild, tavern and blacksmith.
void AddSampleTownShopArrayLines(std::vector<std::string>& lines);
void AddSampleTownShopCommandLines(std::vector<std::string>& lines);
void AddSampleTownShopDialogLines(std::vector<std::string>& lines);
