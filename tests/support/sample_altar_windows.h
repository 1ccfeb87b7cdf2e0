// The sample data set's art and texts of the altar of sacrifice, the skeleton transformer, the university
// and the hill fort: their backgrounds ("AltarArt.pcx", "AltarMon.pcx", "SkTrnBk.pcx", "univers1.pcx",
// "univers2.pcx", "univbldg.pcx", "APhlftBk.pcx", "APhlftrt.pcx", each with a rim in the player's colour
// where the window takes it), their buttons ("AltSacr.def", "AltEmBk.def", "AltFill.def", "AltSacC.def",
// "AltArt.def", "AltArmy.def", the hill fort's "aphlf1y/g/r.def" and "aphlf4y/g/r.def"), the
// university's colour boxes "Univcolr.def", and the general text lines and help rows they show.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

void AddSampleAltarWindowSprites(std::vector<SampleSprite>& sprites);
std::vector<SampleIndexedBitmap> SampleAltarWindowBitmaps();
void AddSampleAltarWindowGeneralTexts(std::vector<std::string>& lines);
void AddSampleAltarWindowHelpRows(std::vector<std::vector<std::string>>& rows);
