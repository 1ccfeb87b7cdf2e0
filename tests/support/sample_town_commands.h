// The sample data set's words of the town screen's commands and of the garrison and join windows: the
// town command table ("TCommand.txt", 35 entries, with the conversions the status lines fill) and the
// general text lines of their refusals and titles; the garrison and join windows' art: the ground
// "garrison.pcx" with its player-colour rim and the rows' places sunk in, the garrison's picture
// "AVCgar10.def" and the split button "iDv6432.def".
#pragma once

#include <string>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

std::vector<std::string> SampleTownCommandLines();
// Puts the general text lines of the commands and windows into the table's lines.
void AddSampleTownCommandGeneralTexts(std::vector<std::string>& lines);

void AddSampleGarrisonWindowSprites(std::vector<SampleSprite>& sprites);
std::vector<SampleIndexedBitmap> SampleGarrisonWindowBitmaps();
