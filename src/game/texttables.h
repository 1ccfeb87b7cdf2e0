// The game's text tables read once at start-up and looked up by index for the whole run. Each loader
// keeps its table resource for the whole run and fills a global array of text pointers into it; nothing
// is copied, and no entry may be freed. Before its loader has run (or when it failed) an array holds
// nulls; the lookups below answer "" for them. Game thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "base/format.h"
#include "game/tablerows.h"

constexpr int CAMPAIGN_BUTTON_TEXT_COUNT = 67;
constexpr int MINE_EVENT_TEXT_COUNT = 8;
constexpr int REGION_NAME_COUNT = 23;
constexpr int HIGH_SCORE_DEFAULT_ROWS = 11;
constexpr int TERRAIN_NAME_COUNT = 10;
constexpr int OBJECT_NAME_COUNT = 165;
constexpr int RESOURCE_NAME_COUNT = 8;
constexpr int MINE_NAME_COUNT = 8;
constexpr int PLAYER_COLOR_NAME_COUNT = 8;
constexpr int NEUTRAL_BUILDING_NAME_COUNT = 19;
constexpr int NEUTRAL_BUILDING_DESCRIPTION_COUNT = 28;
constexpr int BUILDING_TEXT_FACTIONS = 9;
constexpr int SPECIAL_BUILDING_TEXTS_PER_FACTION = 11;
constexpr int DWELLING_TEXTS_PER_FACTION = 14;
constexpr int TOWN_NAMES_PER_FACTION = 16;
constexpr int HERO_BIOGRAPHY_COUNT = 130;
constexpr int CASTLE_INFO_TEXT_COUNT = 7;
constexpr int TAVERN_INFO_TEXT_COUNT = 8;
constexpr int HALL_INFO_TEXT_COUNT = 10;
constexpr int TOWN_COMMAND_TEXT_COUNT = 35;
constexpr int OVERVIEW_TEXT_COUNT = 16;
constexpr int HERO_SCREEN_TEXT_COUNT = 33;
constexpr int CAMPAIGN_DIALOG_TEXT_COUNT = 24;
constexpr int CREDITS_TEXT_COUNT = 2;

extern const char* gCampaignButtonTexts[CAMPAIGN_BUTTON_TEXT_COUNT];  // campbttn.txt lines 1..67
extern const char* gMineEventTexts[MINE_EVENT_TEXT_COUNT];            // mineevnt.txt lines 0..7
extern const char* gRegionNames[REGION_NAME_COUNT];                   // regions.txt rows 1..23, cell 0
// CampHigh.txt: table 0 rows 1..11, table 1 rows 13..23, cells 1..4.
extern const char* gCampaignHighScoreTexts[2][HIGH_SCORE_DEFAULT_ROWS][4];
extern const char* gTerrainNames[TERRAIN_NAME_COUNT];           // terrname.txt
extern const char* gObjectNames[OBJECT_NAME_COUNT];             // objnames.txt, by object kind
extern const char* gResourceNames[RESOURCE_NAME_COUNT];         // restypes.txt: 7 resources and one more
extern const char* gMineNames[MINE_NAME_COUNT];                 // minename.txt
extern const char* gPlayerColorNames[PLAYER_COLOR_NAME_COUNT];  // plcolors.txt, first letter capitalised
// priskill.txt lines 0..3 (attack, defence, power, knowledge), followed in the same array by
// skilllev.txt lines 3..5 (the message-box components read them there).
constexpr int PRIMARY_SKILL_NAME_COUNT = 7;
extern const char* gPrimarySkillNames[PRIMARY_SKILL_NAME_COUNT];
extern const char* gSkillLevelNames[3];  // skilllev.txt lines 0..2: skill levels 1, 2, 3
// bldgneut.txt: names of rows 0..18 (cell 0) and descriptions of rows 0..27 (cell 1).
extern const char* gNeutralBuildingNames[NEUTRAL_BUILDING_NAME_COUNT];
extern const char* gNeutralBuildingDescriptions[NEUTRAL_BUILDING_DESCRIPTION_COUNT];
// bldgspec.txt, 9 groups of 11 rows (factions 0..8): entry k is building 17 + k for k = 0..9; entry 10
// is the faction's own name for building 15.
extern const char* gSpecialBuildingNames[BUILDING_TEXT_FACTIONS][SPECIAL_BUILDING_TEXTS_PER_FACTION];
extern const char* gSpecialBuildingDescriptions[BUILDING_TEXT_FACTIONS][SPECIAL_BUILDING_TEXTS_PER_FACTION];
// dwelling.txt, 9 groups of 14 rows: the 7 plain dwellings, then the 7 upgraded ones.
extern const char* gDwellingNames[BUILDING_TEXT_FACTIONS][DWELLING_TEXTS_PER_FACTION];
extern const char* gDwellingDescriptions[BUILDING_TEXT_FACTIONS][DWELLING_TEXTS_PER_FACTION];
extern const char* gTownNames[8][TOWN_NAMES_PER_FACTION];             // townname.txt rows 0..127
extern const char* gHeroBiographies[HERO_BIOGRAPHY_COUNT];            // HeroBios.txt
extern const char* gCastleInfoTexts[CASTLE_INFO_TEXT_COUNT];          // CastInfo.txt
extern const char* gTavernInfoTexts[TAVERN_INFO_TEXT_COUNT];          // TvrnInfo.txt
extern const char* gHallInfoTexts[HALL_INFO_TEXT_COUNT];              // HallInfo.txt
extern const char* gTownCommandTexts[TOWN_COMMAND_TEXT_COUNT];        // TCommand.txt
extern const char* gOverviewTexts[OVERVIEW_TEXT_COUNT];               // Overview.txt
extern const char* gHeroScreenTexts[HERO_SCREEN_TEXT_COUNT];          // HeroScrn.txt
extern const char* gCampaignDialogTexts[CAMPAIGN_DIALOG_TEXT_COUNT];  // CampDiag.txt rows 0..23, cell 1
extern const char* gCreditsTexts[CREDITS_TEXT_COUNT];                 // Credits.txt lines 1 and 2

// Help.txt: a pair of texts per row of its blocks (cell 0 the status-bar text, cell 1 the right-click
// text). The blocks lie at rows 3..7, 10..14, 17..200 and so on, two skipped rows between blocks;
// windows address a pair by its row.
struct type_help_text {
  const char* status = nullptr;
  const char* rightClick = nullptr;
};
constexpr int HELP_TEXT_ROWS = 567;
struct type_text_block {
  int first;  // first row or line
  int count;
};
constexpr int HELP_TEXT_BLOCK_COUNT = 23;
extern const type_text_block kHelpTextBlocks[HELP_TEXT_BLOCK_COUNT];
// The pair of a row inside a block; empty texts for any other row.
type_help_text HelpText(int row);

// Arraytxt.txt: groups of lines, each after one skipped line; rules and windows address a text by its
// line (the quantity words are lines 169..195, the luck explanations 59..82, the morale ones 84..121).
constexpr int ARRAY_TEXT_LINES = 262;
constexpr int ARRAY_TEXT_GROUP_COUNT = 24;
extern const type_text_block kArrayTextGroups[ARRAY_TEXT_GROUP_COUNT];
// The text of a line inside a group; "" for any other line.
const char* ArrayText(int line);

// Appends a line of the array text formatted with the arguments. A line whose conversions do not fit
// the arguments is left out and reported.
void AppendArrayText(std::string& text, int line, std::initializer_list<FormatArg> args);
// Appends "\n%s +N" (or "\n%s N" for a bonus of 0 or less) with a building's name: the explanations'
// own format.
void AppendBuildingBonusLine(std::string& text, const char* name, int bonus);

// Points every text array back at nothing, for tests whose tables go away after them. Tests only.
void ClearTextArraysForTests();

// A text of one of the arrays above, or "" while it is not loaded.
inline const char* TextOrEmpty(const char* text) {
  return text ? text : "";
}

// The loaders: each reads its table through the resource manager and keeps it; false when the table
// is missing or shorter than what is read.
bool LoadCampaignButtonText();
bool LoadMineEventText();
bool LoadRegionText();
bool LoadCampaignHighScoreText();
bool LoadTerrainNames();
bool LoadObjectNames();
bool LoadResourceNames();
bool LoadMineNames();
bool LoadPlayerColorNames();
bool LoadPrimarySkillNames();
bool LoadSkillLevelNames();
bool LoadNeutralBuildingText();
bool LoadSpecialBuildingText();
bool LoadDwellingText();
bool LoadTownNames();
bool LoadHeroBiographies();
bool LoadCastleInfoText();
bool LoadTavernInfoText();
bool LoadHallInfoText();
bool LoadTownCommandText();
bool LoadOverviewText();
bool LoadHeroScreenText();
bool LoadCampaignDialogText();
bool LoadCreditsText();
bool LoadHelpText();
bool LoadArrayText();

// The parts of the loaders that read rows and lines, for tables already in memory. The texts stay
// pointers into the given rows and lines, which must live as long as the arrays are used. On an error
// nothing of the array changes.
enum class LineTable {
  CampaignButtons,
  MineEvents,
  TerrainNames,
  ObjectNames,
  ResourceNames,
  MineNames,
  PlayerColors,
  PrimarySkills,
  SkillLevels,
  HeroBiographies,
  CastleInfo,
  TavernInfo,
  HallInfo,
  TownCommands,
  Overview,
  HeroScreen,
  Credits,
  ArrayText,
};
// The table's file name.
const char* LineTableFile(LineTable table);
bool FillLineTable(LineTable table, const TextLines& lines);
bool FillRegionText(const SpreadsheetRows& rows);
bool FillCampaignHighScoreText(const SpreadsheetRows& rows);
bool FillNeutralBuildingText(const SpreadsheetRows& rows);
bool FillSpecialBuildingText(const SpreadsheetRows& rows);
bool FillDwellingText(const SpreadsheetRows& rows);
bool FillTownNames(const SpreadsheetRows& rows);
bool FillCampaignDialogText(const SpreadsheetRows& rows);
bool FillHelpText(const SpreadsheetRows& rows);
