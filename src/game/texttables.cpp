/*
 * Fills the global text arrays from tables already parsed into lines or rows, and answers lookups
 * by line or row number. Plain line tables share one route: Info names the file, the range of
 * lines and the target array, and FillLineTable stores the pointers. Tables made of cells have a
 * function apiece. The size checks run before the first write, so a table that is refused leaves
 * its array as it was. The help and array texts sit in private arrays with gaps, which HelpText
 * and ArrayText turn into empty strings.
 */
#include "game/texttables.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/log.h"
#include "game/mapobjects.h"

// These are globals and so start as nulls. Code that reads an entry directly, before its table is
// filled, has to pass it through TextOrEmpty.
const char* gCampaignButtonTexts[CAMPAIGN_BUTTON_TEXT_COUNT];
const char* gMineEventTexts[MINE_EVENT_TEXT_COUNT];
const char* gRegionNames[REGION_NAME_COUNT];
const char* gCampaignHighScoreTexts[2][HIGH_SCORE_DEFAULT_ROWS][4];
const char* gTerrainNames[TERRAIN_NAME_COUNT];
const char* gObjectNames[OBJECT_NAME_COUNT];
const char* gResourceNames[RESOURCE_NAME_COUNT];
const char* gMineNames[MINE_NAME_COUNT];
const char* gPlayerColorNames[PLAYER_COLOR_NAME_COUNT];
// Two tables write here: PrimarySkills fills entries 0..3 and SkillLevels entries 4..6. The ranges
// do not overlap, so the two may be filled in either order.
const char* gPrimarySkillNames[PRIMARY_SKILL_NAME_COUNT];
const char* gSkillLevelNames[3];
const char* gNeutralBuildingNames[NEUTRAL_BUILDING_NAME_COUNT];
const char* gNeutralBuildingDescriptions[NEUTRAL_BUILDING_DESCRIPTION_COUNT];
const char* gSpecialBuildingNames[BUILDING_TEXT_FACTIONS][SPECIAL_BUILDING_TEXTS_PER_FACTION];
const char* gSpecialBuildingDescriptions[BUILDING_TEXT_FACTIONS][SPECIAL_BUILDING_TEXTS_PER_FACTION];
const char* gDwellingNames[BUILDING_TEXT_FACTIONS][DWELLING_TEXTS_PER_FACTION];
const char* gDwellingDescriptions[BUILDING_TEXT_FACTIONS][DWELLING_TEXTS_PER_FACTION];
const char* gTownNames[8][TOWN_NAMES_PER_FACTION];
const char* gHeroBiographies[HERO_BIOGRAPHY_COUNT];
const char* gCastleInfoTexts[CASTLE_INFO_TEXT_COUNT];
const char* gTavernInfoTexts[TAVERN_INFO_TEXT_COUNT];
const char* gHallInfoTexts[HALL_INFO_TEXT_COUNT];
const char* gTownCommandTexts[TOWN_COMMAND_TEXT_COUNT];
const char* gOverviewTexts[OVERVIEW_TEXT_COUNT];
const char* gHeroScreenTexts[HERO_SCREEN_TEXT_COUNT];
const char* gCampaignDialogTexts[CAMPAIGN_DIALOG_TEXT_COUNT];
const char* gCreditsTexts[CREDITS_TEXT_COUNT];

// Blocks are in rising order and do not overlap. The last one, {563, 4}, ends at row 566, which is
// why HELP_TEXT_ROWS is 567; a block added at the end must raise that constant too, or
// FillHelpText writes past gHelpTexts.
const type_text_block kHelpTextBlocks[HELP_TEXT_BLOCK_COUNT] = {
    {3, 5},    {10, 5},   {17, 184}, {203, 25}, {230, 27}, {259, 48}, {309, 7}, {318, 11},
    {331, 39}, {372, 15}, {389, 11}, {402, 62}, {466, 17}, {485, 3},  {490, 8}, {500, 20},
    {522, 3},  {527, 6},  {535, 5},  {542, 5},  {549, 5},  {556, 5},  {563, 4},
};

const type_text_block kArrayTextGroups[ARRAY_TEXT_GROUP_COUNT] = {
    {2, 4},   {7, 7},   {15, 7},  {23, 8},  {32, 10},  {43, 15},  {59, 24},  {84, 38},
    {123, 8}, {132, 4}, {137, 5}, {143, 9}, {153, 10}, {164, 4},  {169, 27}, {197, 3},
    {201, 3}, {205, 3}, {209, 3}, {213, 9}, {223, 3},  {227, 21}, {249, 4},  {254, 8},
};

namespace {

// Indexed by the row number in the file, gaps included. Rows outside the blocks are not written
// and keep a null status, which HelpText takes as "no such row".
type_help_text gHelpTexts[HELP_TEXT_ROWS];
const char* gArrayTexts[ARRAY_TEXT_LINES];

bool InBlocks(const type_text_block* blocks, int count, int index) {
  for (int b = 0; b < count; ++b) {
    if (index >= blocks[b].first && index < blocks[b].first + blocks[b].count) return true;
  }
  return false;
}

// Describes one plain table: texts[i] receives line firstLine + i, for i below count.
struct LineTableInfo {
  const char* file;
  int firstLine;
  int count;
  const char** texts;
};

LineTableInfo Info(LineTable table) {
  switch (table) {
    case LineTable::CampaignButtons:
      return {"campbttn.txt", 1, CAMPAIGN_BUTTON_TEXT_COUNT, gCampaignButtonTexts};
    case LineTable::MineEvents:
      return {"mineevnt.txt", 0, MINE_EVENT_TEXT_COUNT, gMineEventTexts};
    case LineTable::TerrainNames:
      return {"terrname.txt", 0, TERRAIN_NAME_COUNT, gTerrainNames};
    case LineTable::ObjectNames:
      return {"objnames.txt", 0, OBJECT_NAME_COUNT, gObjectNames};
    case LineTable::ResourceNames:
      return {"restypes.txt", 0, RESOURCE_NAME_COUNT, gResourceNames};
    case LineTable::MineNames:
      return {"minename.txt", 0, MINE_NAME_COUNT, gMineNames};
    case LineTable::PlayerColors:
      return {"plcolors.txt", 0, PLAYER_COLOR_NAME_COUNT, gPlayerColorNames};
    case LineTable::PrimarySkills:
      // The count is 4 and not PRIMARY_SKILL_NAME_COUNT, because the last three entries of this
      // array come from the skill level table.
      return {"priskill.txt", 0, 4, gPrimarySkillNames};
    case LineTable::SkillLevels:
      return {"skilllev.txt", 0, 3, gSkillLevelNames};
    case LineTable::HeroBiographies:
      return {"HeroBios.txt", 0, HERO_BIOGRAPHY_COUNT, gHeroBiographies};
    case LineTable::CastleInfo:
      return {"CastInfo.txt", 0, CASTLE_INFO_TEXT_COUNT, gCastleInfoTexts};
    case LineTable::TavernInfo:
      return {"TvrnInfo.txt", 0, TAVERN_INFO_TEXT_COUNT, gTavernInfoTexts};
    case LineTable::HallInfo:
      return {"HallInfo.txt", 0, HALL_INFO_TEXT_COUNT, gHallInfoTexts};
    case LineTable::TownCommands:
      return {"TCommand.txt", 0, TOWN_COMMAND_TEXT_COUNT, gTownCommandTexts};
    case LineTable::Overview:
      return {"Overview.txt", 0, OVERVIEW_TEXT_COUNT, gOverviewTexts};
    case LineTable::HeroScreen:
      return {"HeroScrn.txt", 0, HERO_SCREEN_TEXT_COUNT, gHeroScreenTexts};
    case LineTable::Credits:
      return {"Credits.txt", 1, CREDITS_TEXT_COUNT, gCreditsTexts};
    case LineTable::ArrayText:
      return {"Arraytxt.txt", 0, ARRAY_TEXT_LINES, gArrayTexts};
  }
  // Reached only by a value outside the enum. With a count of 0 the loop in FillLineTable does not
  // touch the null array.
  return {"", 0, 0, nullptr};
}

// The first letter of a name in upper case, in the table's own text (8-bit text: only a..z change).
void Capitalise(char* text) {
  // An empty text starts with its terminator, which is outside a..z, so it stays unchanged. A
  // second call on the same text changes nothing.
  if (text && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
}

// A cell of a row that may be short: the four building and town tables give an empty text for a
// missing cell.
const char* CellOrEmpty(const SpreadsheetRow& row, size_t cell) {
  return cell < row.size() && row[cell] ? row[cell] : "";
}

}  // namespace

const char* LineTableFile(LineTable table) {
  return Info(table).file;
}

bool FillLineTable(LineTable table, const TextLines& lines) {
  LineTableInfo info = Info(table);
  // The skill level table also carries lines 3..5, which go behind the primary-skill names.
  size_t needed = table == LineTable::SkillLevels ? 6 : static_cast<size_t>(info.firstLine + info.count);
  if (!NeedLines(info.file, lines, needed)) return false;
  for (int i = 0; i < info.count; ++i) {
    int line = info.firstLine + i;
    if (table == LineTable::ArrayText && !InBlocks(kArrayTextGroups, ARRAY_TEXT_GROUP_COUNT, line)) {
      info.texts[i] = nullptr;
      continue;
    }
    // This writes into the caller's line buffer, so whoever else reads that line sees the capital
    // as well.
    if (table == LineTable::PlayerColors) Capitalise(lines[line]);
    info.texts[i] = lines[line];
  }
  if (table == LineTable::SkillLevels) {
    for (int i = 0; i < 3; ++i) gPrimarySkillNames[4 + i] = lines[3 + i];
  }
  return true;
}

bool FillRegionText(const SpreadsheetRows& rows) {
  if (!NeedRows("regions.txt", rows, 1 + REGION_NAME_COUNT)) return false;
  // The rows are checked in a pass of their own, so a short row near the end cannot leave the
  // array half replaced.
  for (int i = 0; i < REGION_NAME_COUNT; ++i) {
    size_t index = static_cast<size_t>(1 + i);
    if (!TableRow{rows[index], "regions.txt", index}.Need(1)) return false;
  }
  for (int i = 0; i < REGION_NAME_COUNT; ++i) gRegionNames[i] = rows[1 + i][0];
  return true;
}

bool FillCampaignHighScoreText(const SpreadsheetRows& rows) {
  // Row 0 and row 12 are skipped. Table 1 starts at 1 + 12 = 13 and its eleventh row is 23, hence
  // 24 rows.
  if (!NeedRows("CampHigh.txt", rows, 24)) return false;
  for (int table = 0; table < 2; ++table) {
    for (int r = 0; r < HIGH_SCORE_DEFAULT_ROWS; ++r) {
      size_t index = static_cast<size_t>(1 + 12 * table + r);
      // Five cells are needed because cells 1..4 are read; cell 0 is not used.
      if (!TableRow{rows[index], "CampHigh.txt", index}.Need(5)) return false;
    }
  }
  for (int table = 0; table < 2; ++table) {
    for (int r = 0; r < HIGH_SCORE_DEFAULT_ROWS; ++r) {
      for (int c = 0; c < 4; ++c) gCampaignHighScoreTexts[table][r][c] = rows[1 + 12 * table + r][1 + c];
    }
  }
  return true;
}

bool FillNeutralBuildingText(const SpreadsheetRows& rows) {
  // The larger of the two counts is checked, which covers the names as well. A short row is no
  // error here: CellOrEmpty gives "".
  if (!NeedRows("bldgneut.txt", rows, NEUTRAL_BUILDING_DESCRIPTION_COUNT)) return false;
  for (int i = 0; i < NEUTRAL_BUILDING_NAME_COUNT; ++i) gNeutralBuildingNames[i] = CellOrEmpty(rows[i], 0);
  for (int i = 0; i < NEUTRAL_BUILDING_DESCRIPTION_COUNT; ++i) {
    gNeutralBuildingDescriptions[i] = CellOrEmpty(rows[i], 1);
  }
  return true;
}

bool FillSpecialBuildingText(const SpreadsheetRows& rows) {
  constexpr int kRows = BUILDING_TEXT_FACTIONS * SPECIAL_BUILDING_TEXTS_PER_FACTION;
  if (!NeedRows("bldgspec.txt", rows, kRows)) return false;
  for (int i = 0; i < kRows; ++i) {
    // Rows run faction by faction: row 25 is faction 25 / 11 = 2, entry 25 % 11 = 3.
    int faction = i / SPECIAL_BUILDING_TEXTS_PER_FACTION;
    int entry = i % SPECIAL_BUILDING_TEXTS_PER_FACTION;
    gSpecialBuildingNames[faction][entry] = CellOrEmpty(rows[i], 0);
    gSpecialBuildingDescriptions[faction][entry] = CellOrEmpty(rows[i], 1);
  }
  return true;
}

bool FillDwellingText(const SpreadsheetRows& rows) {
  constexpr int kRows = BUILDING_TEXT_FACTIONS * DWELLING_TEXTS_PER_FACTION;
  if (!NeedRows("dwelling.txt", rows, kRows)) return false;
  for (int i = 0; i < kRows; ++i) {
    // Row 21 is faction 1, entry 7, the first upgraded dwelling of that faction.
    int faction = i / DWELLING_TEXTS_PER_FACTION;
    int entry = i % DWELLING_TEXTS_PER_FACTION;
    gDwellingNames[faction][entry] = CellOrEmpty(rows[i], 0);
    gDwellingDescriptions[faction][entry] = CellOrEmpty(rows[i], 1);
  }
  return true;
}

bool FillTownNames(const SpreadsheetRows& rows) {
  // Eight groups of 16 rows, one group fewer than the building tables have: row 35 is group 2,
  // name 3.
  constexpr int kRows = 8 * TOWN_NAMES_PER_FACTION;
  if (!NeedRows("townname.txt", rows, kRows)) return false;
  for (int i = 0; i < kRows; ++i)
    gTownNames[i / TOWN_NAMES_PER_FACTION][i % TOWN_NAMES_PER_FACTION] = CellOrEmpty(rows[i], 0);
  return true;
}

bool FillCampaignDialogText(const SpreadsheetRows& rows) {
  if (!NeedRows("CampDiag.txt", rows, CAMPAIGN_DIALOG_TEXT_COUNT)) return false;
  for (int i = 0; i < CAMPAIGN_DIALOG_TEXT_COUNT; ++i) {
    // Cell 1 holds the text, so two cells are required although cell 0 is not read.
    if (!TableRow{rows[i], "CampDiag.txt", static_cast<size_t>(i)}.Need(2)) return false;
  }
  for (int i = 0; i < CAMPAIGN_DIALOG_TEXT_COUNT; ++i) gCampaignDialogTexts[i] = rows[i][1];
  return true;
}

bool FillHelpText(const SpreadsheetRows& rows) {
  if (!NeedRows("Help.txt", rows, HELP_TEXT_ROWS)) return false;
  // Only rows inside the blocks must have two cells; the rows between them may be short or empty.
  for (const type_text_block& block : kHelpTextBlocks) {
    for (int row = block.first; row < block.first + block.count; ++row) {
      if (!TableRow{rows[row], "Help.txt", static_cast<size_t>(row)}.Need(2)) return false;
    }
  }
  for (const type_text_block& block : kHelpTextBlocks) {
    for (int row = block.first; row < block.first + block.count; ++row) {
      gHelpTexts[row] = {rows[row][0], rows[row][1]};
    }
  }
  return true;
}

type_help_text HelpText(int row) {
  // A null status covers both a gap between blocks and a table not filled yet. Neither pointer
  // returned is null, so callers need no check.
  if (row < 0 || row >= HELP_TEXT_ROWS || !gHelpTexts[row].status) return {"", ""};
  return {gHelpTexts[row].status, TextOrEmpty(gHelpTexts[row].rightClick)};
}

const char* ArrayText(int line) {
  if (line < 0 || line >= ARRAY_TEXT_LINES) return "";
  return TextOrEmpty(gArrayTexts[line]);
}

void AppendArrayText(std::string& text, int line, std::initializer_list<FormatArg> args) {
  std::string formatted;
  std::string error;
  // The line is formatted into a separate string, so a failure leaves the caller's text without a
  // half-written piece.
  if (!FormatChecked(formatted, ArrayText(line), args, &error)) {
    vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Arraytxt.txt line %d does not fit its arguments: %s\n", line,
                      error.c_str());
    return;
  }
  text += formatted;
}

void AppendBuildingBonusLine(std::string& text, const char* name, int bonus) {
  text += "\n";
  text += TextOrEmpty(name);
  // std::to_string writes a minus but no plus, so the plus is added by hand: 2 gives " +2", 0
  // gives " 0" and -1 gives " -1".
  text += bonus > 0 ? " +" : " ";
  text += std::to_string(bonus);
}

void ClearTextArraysForTests() {
  // The parameter is a reference to the array, so sizeof gives the size of the whole array; passed
  // as a pointer, only its first few bytes would be cleared.
  auto clear = [](auto& array) { memset(static_cast<void*>(&array), 0, sizeof array); };
  clear(gCampaignButtonTexts);
  clear(gMineEventTexts);
  clear(gRegionNames);
  clear(gCampaignHighScoreTexts);
  clear(gTerrainNames);
  clear(gObjectNames);
  clear(gResourceNames);
  clear(gMineNames);
  clear(gPlayerColorNames);
  clear(gPrimarySkillNames);
  clear(gSkillLevelNames);
  clear(gNeutralBuildingNames);
  clear(gNeutralBuildingDescriptions);
  clear(gSpecialBuildingNames);
  clear(gSpecialBuildingDescriptions);
  clear(gDwellingNames);
  clear(gDwellingDescriptions);
  clear(gTownNames);
  clear(gHeroBiographies);
  clear(gCastleInfoTexts);
  clear(gTavernInfoTexts);
  clear(gHallInfoTexts);
  clear(gTownCommandTexts);
  clear(gOverviewTexts);
  clear(gHeroScreenTexts);
  clear(gCampaignDialogTexts);
  clear(gCreditsTexts);
  clear(gHelpTexts);
  clear(gArrayTexts);
  clear(gTavernRumourTexts);
  clear(gDirectionNames);
}
