// The sample data set's art of the scenario selection screen, drawn in code: the two backgrounds
// "gamselb0.pcx" and "gamselb1.pcx" (true colour), the right panel "GSelPop1.pcx", the list page
// "SCSelBck.pcx" (its right part clear, where the panel shows through) and the save name's strip
// "gsstrip.pcx"; the victory and loss marks "scnrvict.def" and "scnrloss.def", the size filters
// "scsmbut.def" .. "scalbut.def", the column headers "scbutt1.def" .. "scbutt5.def", the difficulties
// "gspbut3.def" .. "gspbut7.def", the page buttons' plate "gspbutt.def", the command buttons
// "scnrbeg.def", "scnrlod.def", "scnrsav.def" and "scnrback.def", and the list's scroll bar pieces
// "SlideBuV.def". Only the name header, "All" and the command buttons carry words: they are the
// localized ones. The screen's texts: its labels (general texts) and the list page's titles (array texts).
#pragma once

#include <string>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"
#include "support/sample_town_art.h"

std::vector<SampleIndexedBitmap> SampleSelectionBitmaps();
std::vector<SampleTrueColourBitmap> SampleSelectionTrueColourBitmaps();
void AddSampleSelectionSprites(std::vector<SampleSprite>& sprites);
void AddSampleSelectionGeneralTexts(std::vector<std::string>& lines);
void AddSampleSelectionArrayTexts(std::vector<std::string>& lines);
