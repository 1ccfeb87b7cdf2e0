// The sample data set's art and texts of the recruitment window, the quick creature panel and the castle
// window, drawn and written in code: the backgrounds "TPrcrt.pcx" and "crtoinfo.pcx" (player colours),
// "TPCastl7.pcx" and "TPCastl8.pcx", the castle's divider "TPCaInfo.pcx" and its eight creature backdrops
// "TPCasCas.pcx" .. "TPCasFor.pcx", the button surround "Box64x32.pcx"; the buttons "ircbtns.def"
// (maximum), "iBY6432.def" (buy), "iCN6432.def" (cancel) and the castle's leave button "TPMage1.def"; the
// general texts, help rows and "CastInfo.txt" lines the windows show.
#pragma once

#include <string>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

// Appends the sprites that the list does not hold yet (another window may share one).
void AddSampleRecruitSprites(std::vector<SampleSprite>& sprites);
// The 8-bit bitmaps, in the sample art palette.
std::vector<SampleIndexedBitmap> SampleRecruitBitmaps();
// Puts the windows' lines into the general text table's lines and the help table's rows.
void AddSampleRecruitGeneralTexts(std::vector<std::string>& lines);
void AddSampleRecruitHelpRows(std::vector<std::vector<std::string>>& rows);
// "CastInfo.txt": the hints of the six figures and of the leave button.
std::vector<std::string> SampleCastleInfoLines();
