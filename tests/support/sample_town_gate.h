// The sample data set's art and words of the town gate: its background "TPGate.pcx" (stone with a
// player-colour rim, the rows' place sunk in), the selection bar "TPGateS.pcx" (a gold frame, clear
// inside so that the chosen town's name shows through), the gate's dialog texts and the general text
// lines of the town's building presses (the gate without a hero, the grail question and its refusal, the
// portal's subtitle).
#pragma once

#include <string>
#include <vector>

#include "support/sample_dialogs.h"

std::vector<SampleIndexedBitmap> SampleTownGateBitmaps();
void AddSampleTownGateGeneralTexts(std::vector<std::string>& lines);
void AddSampleTownGateDialogLines(std::vector<std::string>& lines);
