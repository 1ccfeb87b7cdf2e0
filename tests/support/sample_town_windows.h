// The sample data set's art and texts of the build menu, the buy-building dialog and the mage guild: the
// menu's backgrounds "TPTHBkCs.pcx", "TPTHBkRm.pcx" and "TPTHBkTw.pcx" with their player-colour rims, the
// slots' state bars "TPTHBar.def" and marks "TPTHChk.def", the leave button "TPMage1.def", the dialog's
// parchment "TPuBuild.pcx" and its Buy button "iBUY30.def", the guild's scrolls "TPMageS.def" and its
// eight tower pictures "TPMageCs.pcx" .. "TPMageFr.pcx"; "HallInfo.txt" and the general text lines and
// the resource bar's help rows these windows show.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

void AddSampleTownWindowSprites(std::vector<SampleSprite>& sprites);
std::vector<SampleIndexedBitmap> SampleTownWindowBitmaps();
// "HallInfo.txt", line by line.
std::vector<std::string> SampleHallInfoLines();
// General text lines of these windows.
std::vector<std::pair<int, const char*>> SampleTownWindowGeneralTexts();
// The help table's rows of the town resource bar (18 gold, 19..24 wood to gems, 25 the date): hint and
// right-click text.
std::vector<std::pair<int, std::pair<const char*, const char*>>> SampleResourceBarHelpRows();
