// The sample data set's kingdom overview, drawn and worded in code: the background "OvCast.pcx" in the
// player's colour, the row panels "OVSlot.def" (four empty rows, the hero row in its two views and the
// town row), the structure column "FlagBack.pcx" with its flags "FlagPort.def", the mines "OvMines.def",
// the small primary skill, luck, morale, skill and specialty pictures ("pskil32.def", "ILCK30.def",
// "IMRL30.def", "secsk32.def", "un32.def"), the buttons "OvButn1.def", "OvButn3.def", "OvButn4.def" and
// "OvButn6.def"; the lines of "Overview.txt" and the general texts the overview names.
#pragma once

#include <string>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

void AddSampleOverviewSprites(std::vector<SampleSprite>& sprites);
std::vector<SampleIndexedBitmap> SampleOverviewBitmaps();
std::vector<std::string> SampleOverviewTexts();
void AddSampleOverviewGeneralTexts(std::vector<std::string>& lines);
