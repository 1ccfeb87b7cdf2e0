// The sample data set's campaigns: seven small campaign files of the project's own, one for each place of
// the catalogue ("Good1.z8c" on the three-region layout, "Neutral1.z8c" on the layout of the river's three
// regions, "Evil1.z8c" on the seven-region layout with three scenarios, and Good2, Good3, Evil2 and the
// secret Secret1 that the first ones open), three scenarios each, their maps taken from the sample map
// "Amberfield" under names of their own and won by the gold held at the start; the campaign texts
// ("camptext.txt", "campbttn.txt", "CampDiag.txt", "regions.txt"), the campaign descriptions of the help
// table; and the art of the campaign choice and the briefing: the choice's backdrop and campaign pictures
// (true colour), the check mark, the briefing's panel, the layouts' maps, every region's open, chosen and
// completed pictures, the bonus pictures, the briefing's and the choice's buttons, the intro video's frame;
// and the credits file the main menu's Credits scrolls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/lod_writer.h"
#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"
#include "support/sample_town_art.h"

// The gold that wins each scenario of the sample campaigns: checked as a human turn begins, it is held from
// the start, so a scenario is won as its first day begins and a whole campaign plays through in minutes.
constexpr int32_t CAMPAIGN_SAMPLE_GOLD = 1000;

// The campaign files and "camptext.txt", entries of every language folder's bitmap archive (where the
// reader and the text loader find them).
void AddSampleCampaignFiles(std::vector<LodFixtureEntry>& languageBitmaps);
// The general text lines of the briefing's labels.
void AddSampleCampaignGeneralTexts(std::vector<std::string>& lines);
// The text tables' lines.
std::vector<std::string> SampleCampaignTextLines();                   // camptext.txt
std::vector<std::string> SampleCampaignBonusLines();                  // campbttn.txt
std::vector<std::vector<std::string>> SampleCampaignNarrationRows();  // CampDiag.txt
std::vector<std::string> SampleCampaignRegionLines();                 // regions.txt, one cell a row
// "data/credits.txt": a heading line, then the credits' lines in one quoted line, each ended by a line feed.
std::string SampleCreditsFile();
// Help rows 467..473: the campaigns' descriptions on the choice screen.
void AddSampleCampaignHelpRows(std::vector<std::vector<std::string>>& rows);

// Capitals in the fonts' 3 x 5 face at (x, y), each dot a square of dot pixels, and their width.
void SampleLetters(Canvas8& c, const char* text, int x, int y, int dot, uint8_t index);
int SampleLettersWidth(const char* text, int dot);
// A w x h button with a word on a face of the ramp: frame 0 up, 1 down (darker, the word moved), 2 dead
// (grey), 3 highlighted (a lighter rim).
Canvas8 SampleWordButton(int w, int h, const char* word, int frame, uint8_t ramp);

std::vector<SampleIndexedBitmap> SampleCampaignBitmaps();
std::vector<SampleTrueColourBitmap> SampleCampaignTrueColourBitmaps();
void AddSampleCampaignSprites(std::vector<SampleSprite>& sprites);
