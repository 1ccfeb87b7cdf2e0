/*
 * Feeds made-up text tables to the fill functions and checks which line or cell ends up in which
 * entry of the global text arrays. The generated fixtures label a line or cell by its position, so
 * an offset that is wrong by one shows up as a wrong label. Line tables are plain lists of lines,
 * while the spreadsheet and help tests pass rows of cells. The arrays are globals that outlive a
 * fill, so checks made after a refused table still see the texts of the last accepted one, and the
 * order of fills within a test matters.
 */
#include "game/texttables.h"

#include <gtest/gtest.h>

#include <string>

#include "support/table_rows.h"

namespace {
// The expected text of a line in a fixture built by LinesFixture::Labelled, counted from 0: L(3)
// is "L3".
std::string L(int line) {
  return "L" + std::to_string(line);
}
}  // namespace

// Each table is filled twice: first with exactly as many lines as it needs, then with one fewer,
// which has to be refused.
TEST(LineTables, EachArrayTakesItsLines) {
  struct Case {
    LineTable table;
    const char* file;
    const char* const* texts;
    int count;
    int firstLine;
  };
  const Case cases[] = {
      {LineTable::CampaignButtons, "campbttn.txt", gCampaignButtonTexts, 67, 1},
      {LineTable::MineEvents, "mineevnt.txt", gMineEventTexts, 8, 0},
      {LineTable::TerrainNames, "terrname.txt", gTerrainNames, 10, 0},
      {LineTable::ObjectNames, "objnames.txt", gObjectNames, 165, 0},
      {LineTable::ResourceNames, "restypes.txt", gResourceNames, 8, 0},
      {LineTable::MineNames, "minename.txt", gMineNames, 8, 0},
      {LineTable::PrimarySkills, "priskill.txt", gPrimarySkillNames, 4, 0},
      {LineTable::SkillLevels, "skilllev.txt", gSkillLevelNames, 3, 0},
      {LineTable::HeroBiographies, "HeroBios.txt", gHeroBiographies, 130, 0},
      {LineTable::CastleInfo, "CastInfo.txt", gCastleInfoTexts, 7, 0},
      {LineTable::TavernInfo, "TvrnInfo.txt", gTavernInfoTexts, 8, 0},
      {LineTable::HallInfo, "HallInfo.txt", gHallInfoTexts, 10, 0},
      {LineTable::TownCommands, "TCommand.txt", gTownCommandTexts, 35, 0},
      {LineTable::Overview, "Overview.txt", gOverviewTexts, 16, 0},
      {LineTable::HeroScreen, "HeroScrn.txt", gHeroScreenTexts, 33, 0},
      {LineTable::Credits, "Credits.txt", gCreditsTexts, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_STREQ(LineTableFile(c.table), c.file);
    int needed = c.table == LineTable::SkillLevels ? 6 : c.firstLine + c.count;
    LinesFixture exact = LinesFixture::Labelled(needed);
    ASSERT_TRUE(FillLineTable(c.table, exact.lines()));
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(c.texts[i], L(c.firstLine + i)) << i;
    // Pointers into the table itself, not copies.
    EXPECT_EQ(c.texts[0], exact.lines()[c.firstLine]);
    // One line short fails cleanly and keeps what was there.
    LinesFixture shorter(std::vector<std::string>(needed - 1, "short"));
    EXPECT_FALSE(FillLineTable(c.table, shorter.lines()));
    // The message carries the file name, the number of lines found and the number needed, for
    // example "campbttn.txt: 67 lines, at least 68".
    EXPECT_NE(LastTableError().find(std::string(c.file) + ": " + std::to_string(needed - 1) +
                                    " lines, at least " + std::to_string(needed)),
              std::string::npos)
        << LastTableError();
    // The last entry would be the first to suffer from a partial fill. It still points into exact,
    // so that fixture has to stay alive up to this check.
    EXPECT_EQ(c.texts[c.count - 1], L(c.firstLine + c.count - 1));
  }
}

TEST(LineTables, SkillLevelsLinesThreeToFiveFollowThePrimarySkillNames) {
  LinesFixture primary = LinesFixture::Labelled(4);
  LinesFixture levels({"Basic", "Advanced", "Expert", "Luck", "Morale", "Experience"});
  ASSERT_TRUE(FillLineTable(LineTable::PrimarySkills, primary.lines()));
  ASSERT_TRUE(FillLineTable(LineTable::SkillLevels, levels.lines()));
  const char* names[] = {"L0", "L1", "L2", "L3", "Luck", "Morale", "Experience"};
  for (int i = 0; i < PRIMARY_SKILL_NAME_COUNT; ++i) EXPECT_STREQ(gPrimarySkillNames[i], names[i]);
  EXPECT_STREQ(gSkillLevelNames[0], "Basic");
  EXPECT_STREQ(gSkillLevelNames[2], "Expert");
}

// Eight names are taken, so the ninth line is ignored. A name that already starts with a capital
// stays as it is.
TEST(LineTables, PlayerColourNamesAreCapitalisedInPlace) {
  LinesFixture colours({"red", "Blue", "tan", "green", "orange", "purple", "teal", "pink", "ignored"});
  ASSERT_TRUE(FillLineTable(LineTable::PlayerColors, colours.lines()));
  const char* expected[] = {"Red", "Blue", "Tan", "Green", "Orange", "Purple", "Teal", "Pink"};
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(gPlayerColorNames[i], expected[i]);
  EXPECT_EQ(gPlayerColorNames[0], colours.lines()[0]) << "the table's own text changed";
  // First characters that are not plain lower-case letters: an empty name, a byte above 127 and a
  // digit. All three must come through unchanged.
  LinesFixture odd({"", "\xE9t\xE9", "1st", "x", "y", "z", "w", "v"});
  ASSERT_TRUE(FillLineTable(LineTable::PlayerColors, odd.lines()));
  EXPECT_STREQ(gPlayerColorNames[0], "");
  EXPECT_STREQ(gPlayerColorNames[1], "\xE9t\xE9");
  EXPECT_STREQ(gPlayerColorNames[2], "1st");
}

TEST(ArrayText, GroupsTakeTheirLinesAndSkipTheOthers) {
  LinesFixture lines = LinesFixture::Labelled(ARRAY_TEXT_LINES);
  ASSERT_TRUE(FillLineTable(LineTable::ArrayText, lines.lines()));
  // Lines that belong to no group. ArrayText gives an empty text for them, just as it does for an
  // index below 0 or past the end.
  const int skipped[] = {0,   1,   6,   14,  22,  31,  42,  58,  83,  122, 131, 136, 142,
                         152, 163, 168, 196, 200, 204, 208, 212, 222, 226, 248, 253};
  int taken = 0;
  for (int line = 0; line < ARRAY_TEXT_LINES; ++line) {
    bool skip = std::find(std::begin(skipped), std::end(skipped), line) != std::end(skipped);
    EXPECT_EQ(ArrayText(line), skip ? std::string() : L(line)) << line;
    taken += !skip;
  }
  // Written as plain numbers, 262 lines less 25 skipped, so that a change to the constant or to
  // the skipped list is noticed here.
  EXPECT_EQ(taken, 262 - 25);
  int inGroups = 0;
  for (const type_text_block& group : kArrayTextGroups) inGroups += group.count;
  // If two groups overlapped, their counts would add up to more than the number of different lines
  // taken.
  EXPECT_EQ(inGroups, taken);
  EXPECT_STREQ(ArrayText(-1), "");
  EXPECT_STREQ(ArrayText(262), "");
  LinesFixture shorter = LinesFixture::Labelled(261);
  EXPECT_FALSE(FillLineTable(LineTable::ArrayText, shorter.lines()));
  EXPECT_NE(LastTableError().find("Arraytxt.txt: 261 lines, at least 262"), std::string::npos);
}

TEST(SpreadsheetTexts, RegionsHighScoresAndCampaignDialog) {
  SheetFixture regions =
      SheetFixture::Labelled(24, 1, [](size_t r, size_t) { return "region" + std::to_string(r); });
  ASSERT_TRUE(FillRegionText(regions.rows()));
  // Row 0 is not used: name i comes from row i + 1.
  for (int i = 0; i < REGION_NAME_COUNT; ++i) EXPECT_EQ(gRegionNames[i], "region" + std::to_string(1 + i));
  regions.cells().pop_back();
  EXPECT_FALSE(FillRegionText(regions.rows()));

  SheetFixture high =
      SheetFixture::Labelled(24, 5, [](size_t r, size_t c) { return std::to_string(r * 10 + c); });
  ASSERT_TRUE(FillCampaignHighScoreText(high.rows()));
  for (int t = 0; t < 2; ++t) {
    for (int r = 0; r < 11; ++r) {
      for (int c = 0; c < 4; ++c) {
        // Two tables of 11 rows by 4 columns lie one below the other, 12 rows apart, and column 0
        // is not used. The last cell, t = 1, r = 10, c = 3, is row 23, column 4, labelled "234".
        EXPECT_EQ(gCampaignHighScoreTexts[t][r][c], std::to_string((1 + 12 * t + r) * 10 + 1 + c));
      }
    }
  }
  high.cells()[12].resize(1);  // the row between the tables is not read
  EXPECT_TRUE(FillCampaignHighScoreText(high.rows()));
  // Row 23 is the last row of the second table and its column 4 is needed, so four cells are too
  // few.
  high.cells()[23].resize(4);
  EXPECT_FALSE(FillCampaignHighScoreText(high.rows()));
  EXPECT_NE(LastTableError().find("CampHigh.txt: row 23 has 4 cells, at least 5"), std::string::npos);

  SheetFixture dialog =
      SheetFixture::Labelled(24, 2, [](size_t r, size_t c) { return std::to_string(r * 10 + c); });
  ASSERT_TRUE(FillCampaignDialogText(dialog.rows()));
  // Only column 1 is read, and here row 0 counts: text 0 is "1" and text 23 is "231".
  for (int i = 0; i < 24; ++i) EXPECT_EQ(gCampaignDialogTexts[i], std::to_string(i * 10 + 1));
  dialog.cells()[23].resize(1);
  EXPECT_FALSE(FillCampaignDialogText(dialog.rows()));
  EXPECT_EQ(gCampaignDialogTexts[23], std::string("231"));
}

TEST(SpreadsheetTexts, BuildingAndTownTablesGiveEmptyTextsForMissingCells) {
  // Column 0 is labelled as a name and any other column as a description, so row 7 holds "7n" and
  // "7d".
  auto label = [](size_t r, size_t c) { return std::to_string(r) + (c ? "d" : "n"); };
  SheetFixture neutral = SheetFixture::Labelled(28, 2, label);
  neutral.cells()[3].resize(1);
  ASSERT_TRUE(FillNeutralBuildingText(neutral.rows()));
  // Only the first 19 rows give a name, while all 28 give a description.
  for (int i = 0; i < 19; ++i) EXPECT_EQ(gNeutralBuildingNames[i], std::to_string(i) + "n");
  for (int i = 0; i < 28; ++i)
    EXPECT_EQ(gNeutralBuildingDescriptions[i], i == 3 ? "" : std::to_string(i) + "d");
  // A missing cell gives an empty text, but a missing row makes the whole table fail.
  neutral.cells().pop_back();
  EXPECT_FALSE(FillNeutralBuildingText(neutral.rows()));

  SheetFixture special = SheetFixture::Labelled(99, 2, label);
  special.cells()[11 * 4 + 7].resize(1);  // faction 4, building 24: a row with a single cell
  ASSERT_TRUE(FillSpecialBuildingText(special.rows()));
  for (int f = 0; f < 9; ++f) {
    for (int k = 0; k < 11; ++k) {
      // Rows run faction by faction, 11 to each, which makes 9 * 11 = 99. The shortened row is 11
      // * 4 + 7 = 51.
      int row = 11 * f + k;
      EXPECT_EQ(gSpecialBuildingNames[f][k], std::to_string(row) + "n");
      EXPECT_EQ(gSpecialBuildingDescriptions[f][k], row == 51 ? "" : std::to_string(row) + "d");
    }
  }
  special.cells().pop_back();
  EXPECT_FALSE(FillSpecialBuildingText(special.rows()));
  EXPECT_NE(LastTableError().find("bldgspec.txt: 98 rows, at least 99"), std::string::npos);

  // Nine groups of 14 rows: entry [8][13] is row 14 * 8 + 13 = 125, the last one.
  SheetFixture dwellings = SheetFixture::Labelled(126, 2, label);
  ASSERT_TRUE(FillDwellingText(dwellings.rows()));
  EXPECT_EQ(gDwellingNames[0][0], std::string("0n"));
  EXPECT_EQ(gDwellingNames[8][13], std::string("125n"));
  EXPECT_EQ(gDwellingDescriptions[3][7], std::to_string(14 * 3 + 7) + "d");
  dwellings.cells().pop_back();
  EXPECT_FALSE(FillDwellingText(dwellings.rows()));

  // Eight groups of 16 names in a single column: entry [2][5] is row 16 * 2 + 5 = 37.
  SheetFixture towns = SheetFixture::Labelled(128, 1, label);
  ASSERT_TRUE(FillTownNames(towns.rows()));
  EXPECT_EQ(gTownNames[0][0], std::string("0n"));
  EXPECT_EQ(gTownNames[7][15], std::string("127n"));
  EXPECT_EQ(gTownNames[2][5], std::string("37n"));
  towns.cells().pop_back();
  EXPECT_FALSE(FillTownNames(towns.rows()));
}

TEST(HelpText, BlocksTakeTheirRowsAsPairs) {
  SheetFixture help = SheetFixture::Labelled(HELP_TEXT_ROWS, 2, [](size_t r, size_t c) {
    return std::string(c ? "right" : "status") + std::to_string(r);
  });
  ASSERT_TRUE(FillHelpText(help.rows()));
  // First and last row of each block, both included. Two unused rows separate neighbouring blocks,
  // and rows 0 to 2 come before the first.
  const int blockRows[][2] = {{3, 7},     {10, 14},   {17, 200},  {203, 227}, {230, 256}, {259, 306},
                              {309, 315}, {318, 328}, {331, 369}, {372, 386}, {389, 399}, {402, 463},
                              {466, 482}, {485, 487}, {490, 497}, {500, 519}, {522, 524}, {527, 532},
                              {535, 539}, {542, 546}, {549, 553}, {556, 560}, {563, 566}};
  int pairs = 0;
  for (int row = 0; row < HELP_TEXT_ROWS; ++row) {
    bool inBlock = false;
    for (const auto& block : blockRows) inBlock |= row >= block[0] && row <= block[1];
    type_help_text text = HelpText(row);
    // Column 0 becomes the status text and column 1 the right-click text. A row outside the blocks
    // gives two empty texts.
    EXPECT_EQ(text.status, inBlock ? "status" + std::to_string(row) : "") << row;
    EXPECT_EQ(text.rightClick, inBlock ? "right" + std::to_string(row) : "") << row;
    pairs += inBlock;
  }
  // One term per block in the order of blockRows, with the four blocks of five rows near the end
  // written as 5 * 4. It guards the list above against a mistyped bound.
  EXPECT_EQ(pairs,
            5 + 5 + 184 + 25 + 27 + 48 + 7 + 11 + 39 + 15 + 11 + 62 + 17 + 3 + 8 + 20 + 3 + 6 + 5 * 4 + 4);
  // A skipped row may be anything; a block row needs both cells.
  help.cells()[8].resize(1);
  // Row 8 lies between the blocks 3 to 7 and 10 to 14, so its missing cell does no harm.
  EXPECT_TRUE(FillHelpText(help.rows()));
  help.cells()[566].resize(1);
  EXPECT_FALSE(FillHelpText(help.rows()));
  EXPECT_NE(LastTableError().find("Help.txt: row 566 has 1 cells, at least 2"), std::string::npos);
  // Leaves rows 0 to 565, so the last row of the last block is gone.
  help.cells().resize(566);
  EXPECT_FALSE(FillHelpText(help.rows()));
  EXPECT_EQ(HelpText(565).status, std::string("status565")) << "unchanged";
}
