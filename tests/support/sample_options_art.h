// The sample data set's art of the selection screen's advanced options page, drawn in code: the page
// "AdvOptBk.pcx" (its right part clear, where the panel shows through), the bonus pictures "ScnrStar.def"
// (also the scenario information's and the bonus pop-up's), the colour
// flags "AOFLGBR.DEF" .. "AOFLGBS.DEF" (a pennant of the colour on a pole; pressed, lowered), the handicap
// plates "adopb2r.def" .. "adopb2s.def", the arrows "adoplfa.def" and "adoprta.def", the turn slider's
// pieces "SlideBuH.def" (a left and a right arrow, each with its pressed look, and the thumb), and the
// pictures of a random town "hpsrand0.pcx" (a question mark over towers) and of a random hero
// "hpsrand1.pcx" (a question mark over a hooded head). The page's texts: the toggle's caption, the
// column headers and the turn-duration label (general texts).
#pragma once

#include <string>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

std::vector<SampleIndexedBitmap> SampleOptionsBitmaps();
void AddSampleOptionsSprites(std::vector<SampleSprite>& sprites);
void AddSampleOptionsGeneralTexts(std::vector<std::string>& lines);
