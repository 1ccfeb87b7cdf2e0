// The sample data set's art and texts of the marketplace's five windows: the rooms "TPMrkReS.pcx"
// (resources), "TPMrkPtS.pcx" (gifts), "TPMrkAbS.pcx" and "TPMrkAsS.pcx" (buying and selling artifacts)
// and "TPMrkCrS.pcx" (creatures), the selection frames "TPMrkSe1.pcx" .. "TPMrkSe4.pcx", the deal button
// "TPMrkB.def", the mode and maximum buttons "TPMrkBu1.def" .. "TPMrkBu6.def", and the general text lines
// and help rows the windows show.
#pragma once

#include <string>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

void AddSampleMarketSprites(std::vector<SampleSprite>& sprites);
std::vector<SampleIndexedBitmap> SampleMarketBitmaps();
void AddSampleMarketGeneralTexts(std::vector<std::string>& lines);
void AddSampleMarketHelpRows(std::vector<std::vector<std::string>>& rows);
