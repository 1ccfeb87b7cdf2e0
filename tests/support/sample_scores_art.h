// The sample data set's art and texts of the high scores, the system options window and the scenario
// information: the two tables' backdrops "hiscore.pcx" and "hiscore2.pcx" (true colour), the name
// dialog's plate "HighName.pcx" and its OK "mubchck.def", the tables' four tall buttons; the options'
// plate "SysOpBck.pcx", its command buttons, speed and display buttons; the information's two plates
// ("GSelPop1.pcx", "AdvOptBk.pcx"), the row panels and flags of the eight colours, the random hero's
// portrait, the condition and bonus pictures and the difficulty buttons; and the lines of the general
// texts, the array texts and the help table that these windows show.
#pragma once

#include <string>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"
#include "support/sample_town_art.h"

std::vector<SampleIndexedBitmap> SampleScoresBitmaps();
std::vector<SampleTrueColourBitmap> SampleScoresTrueColourBitmaps();
void AddSampleScoresSprites(std::vector<SampleSprite>& sprites);
void AddSampleScoresGeneralTexts(std::vector<std::string>& lines);
void AddSampleScoresArrayTexts(std::vector<std::string>& lines);
// Help rows 259..306: the system options' hints and right-click texts.
void AddSampleScoresHelpRows(std::vector<std::vector<std::string>>& rows);
