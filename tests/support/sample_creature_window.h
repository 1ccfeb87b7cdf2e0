// The sample data set's art and texts of the creature information window, the stack split dialog and
// the morale and luck boxes, drawn and written in code: the window's background "CrStkPU.pcx" and the
// split dialog's "GPuCrDiv.pcx" (both in player colours), the nine picture backgrounds "CrBkgNeu.pcx" ..
// "CrBkgFor.pcx" (neutral, then the factions), the status strips "VARBack.pcx" and "StatBar.pcx", and
// the morale and luck icons "imrl42.def" and "ilck42.def" (seven frames, -3 to +3); the general texts,
// help rows and array lines the windows read. The rest of their art (buttons, effect icons, the slider's
// thumb, the portraits) comes with the other sample art.
#pragma once

#include <string>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

// Appends the sprites to the sample sprites.
void AddSampleCreatureWindowSprites(std::vector<SampleSprite>& sprites);
// The 8-bit bitmaps, in the sample art palette.
std::vector<SampleIndexedBitmap> SampleCreatureWindowBitmaps();
// Puts the windows' lines into the general text table's lines, the help table's rows and the array text
// table's lines.
void AddSampleCreatureWindowGeneralTexts(std::vector<std::string>& lines);
void AddSampleCreatureWindowHelpRows(std::vector<std::vector<std::string>>& rows);
void AddSampleCreatureWindowArrayTexts(std::vector<std::string>& lines);
