// The sample data set's texts of the quick views, the quest log and the hero screen: the hero screen's
// own table ("HeroScrn.txt") and captions ("jktext.txt"), the general texts these screens format, the quest
// givers' names of "seerhut.txt", the garrison's object name and the primary skills' descriptions of
// "Arraytxt.txt". The table writers of support/sample_tables.h and support/sample_shell_art.h put them into
// their tables.
#pragma once

#include <string>
#include <vector>

// The 33 lines of "HeroScrn.txt".
std::vector<std::string> SampleHeroScreenTexts();
// Sets the general text lines these screens read (the table must be long enough; it is).
void AddSampleScreenGeneralTexts(std::vector<std::string>& lines);
// The hero screen's and the level-up window's general texts: 5, 23, 204, 205, 313, 343, 445, 446.
void AddSampleHeroScreenGeneralTexts(std::vector<std::string>& lines);
// Sets the hero screen's captions among the dialog texts of "jktext.txt".
void AddSampleHeroScreenDialogTexts(std::vector<std::string>& lines);
// Sets lines 36..83 of "seerhut.txt": the 48 quest givers.
void AddSampleQuestGiverTexts(std::vector<std::string>& lines);
// Sets the primary skills' descriptions among the array texts.
void AddSampleScreenArrayTexts(std::vector<std::string>& lines);
