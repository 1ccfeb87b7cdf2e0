// The high scores: the score of a won scenario and its final score by difficulty, the creature that titles
// a score, where a new score goes in a table (ties, a new top, a game that does not rank, empty rows,
// names cut to their field), the defaults, the file written whole and read back after a restart, a write
// that fails; and the windows: the name dialog that cannot be confirmed empty, the whole entry with a
// typed name, and the reset of the high-score window that asks first.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "frontend/frontend_fixture.h"
#include "frontend/highscore.h"
#include "frontend/highscorewindow.h"
#include "game/mapsprites.h"
#include "game/texttables.h"
#include "shell/dialoghooks.h"
#include "shell/maindriver.h"
#include "shell/textentry.h"
#include "support/general_texts.h"
#include "support/scripted_input.h"

namespace fs = std::filesystem;

namespace {

// A date counts weeks of 7 days and months of 28: day 7, week 4, month 3 is 7 + 21 + 56 = 84. The
// base is 200 less (days + 10) / (towns + 5) in whole numbers, so 22 days with one town lose 32 /
// 6 = 5 and give 195. In the cases conquest adds 25, and the grail on top of it another 25.
TEST(HighScoreRules, TheScoreOfADateAndItsFinalScoreByDifficulty) {
  const struct {
    int day, week, month, towns;
    bool grail, conquest;
    int days, base;
  } cases[] = {
      {1, 1, 1, 3, false, false, 1, 199},  // 200 - 11 / 8
      {1, 1, 1, 3, false, true, 1, 224},
      {1, 1, 1, 3, true, true, 1, 249},
      {1, 4, 1, 1, false, false, 22, 195},  // 200 - 32 / 6
      {7, 4, 3, 0, false, false, 84, 182},  // 200 - 94 / 5 (18)
  };
  for (const auto& c : cases) {
    const int days = HighScoreDays(c.day, c.week, c.month);
    EXPECT_EQ(days, c.days) << c.day << "," << c.week << "," << c.month;
    EXPECT_EQ(BaseHighScore(days, c.towns, c.grail, c.conquest), c.base) << c.days << " days, " << c.towns;
  }
  // The percentage is applied and the fraction dropped, not rounded: 199 at 130 percent is 258.7
  // and gives 258.
  const int finals[5] = {159, 199, 258, 318, 398};
  const int percents[5] = {80, 100, 130, 160, 200};
  for (int d = 0; d < 5; ++d) {
    EXPECT_EQ(FinalHighScore(199, d), finals[d]) << d;
    EXPECT_EQ(DifficultyPercent(d), percents[d]) << d;
  }
}

// The scores sit on both sides of a row's bound: 184 still gets creature 4, while 185 passes on to
// 112, which holds up to 187. A campaign changes from 42 to 28 at five times the scenario's score,
// between 24 and 25 instead of 4 and 5.
TEST(HighScoreRules, TheTitleCreatureIsTheFirstRowNotBelowTheScore) {
  const struct {
    int score;
    bool scenario;
    int creature;
  } cases[] = {
      {0, true, 42},   {4, true, 42},   {5, true, 28},    {184, true, 4},   {185, true, 112}, {187, true, 112},
      {188, true, 46}, {397, true, 83}, {398, true, 13},  {32767, true, 13},
      {0, false, 42},  // a campaign average of 0
      {24, false, 42}, {25, false, 28}, {999, false, 33},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetScoreTitleCreature(c.score, c.scenario), c.creature) << c.score << (c.scenario ? "" : " campaign");
  // Every kind 0 to 117 titles exactly one row.
  bool seen[SCORE_TITLE_ROWS] = {};
  for (const auto& row : gScoreTitleTable) {
    // The range is asserted, not just expected, because the value indexes seen on the next lines
    // and a wrong one would reach outside the array.
    ASSERT_GE(row[1], 0);
    ASSERT_LT(row[1], SCORE_TITLE_ROWS);
    EXPECT_FALSE(seen[row[1]]) << row[1];
    seen[row[1]] = true;
  }
}

// A full table to insert into: ranked rows 0 to 9 score 100 down to 10 in steps of 10, and row 10,
// outside the ranking, holds "Last" with 5. General text 261 is supplied because it becomes the
// title of a game that does not rank.
class HighScoreTables : public ::testing::Test {
 protected:
  void SetUp() override {
    texts_ = std::make_unique<ScopedGeneralText>(std::map<int, std::string>{{261, "Not ranked"}});
    for (int r = 0; r < HIGH_SCORE_RANKED_ROWS; ++r) {
      snprintf(table[r].name, sizeof table[r].name, "Row %d", r);
      table[r].score = 100 - 10 * r;
    }
    snprintf(table[10].name, sizeof table[10].name, "Last");
    table[10].score = 5;
  }
  std::unique_ptr<ScopedGeneralText> texts_;
  HighScoreTable table = {};
};

// Row 9 also has 10, and on a tie the older entry stays ahead, so the new one falls out of the
// ranking into row 10 and "Last" is lost.
TEST_F(HighScoreTables, AScoreEqualToTheTenthGoesToRowTenAndReplacesIt) {
  EXPECT_EQ(PutHighScore(table, "Ann", "Map", 10, 3, 100, false, true), 10);
  EXPECT_STREQ(table[10].name, "Ann");
  EXPECT_EQ(table[10].score, 10);
  EXPECT_STREQ(table[9].name, "Row 9");
}

// Rows 0 to 8 each move down one, the old row 9 drops into row 10, and "Last" disappears. Row 1
// therefore holds the former top score of 100.
TEST_F(HighScoreTables, ANewTopMovesTheRankingDownAndLosesOldRowTen) {
  EXPECT_EQ(PutHighScore(table, "Ann", "Map", 200, 3, 130, false, true), 0);
  EXPECT_STREQ(table[0].name, "Ann");
  EXPECT_STREQ(table[0].title, "Map");
  EXPECT_EQ(table[0].percent, 130);
  for (int r = 1; r < HIGH_SCORE_RANKED_ROWS; ++r) EXPECT_EQ(table[r].score, 100 - 10 * (r - 1)) << r;
  EXPECT_STREQ(table[10].name, "Row 9");
}

// Row 3 has 70 as well, so the new entry takes row 4 and the old row 4 becomes row 5.
TEST_F(HighScoreTables, AnEqualScoreInTheMiddleGoesBelowTheOlderOne) {
  EXPECT_EQ(PutHighScore(table, "Ann", "Map", 70, 3, 100, false, true), 4);
  EXPECT_STREQ(table[3].name, "Row 3");
  EXPECT_STREQ(table[5].name, "Row 4");
}

// A score of 500 would lead the table if it ranked. Here the ranked rows stay as they were, and
// the title passed in gives way to text 261.
TEST_F(HighScoreTables, AGameThatDoesNotRankGoesToRowTenWithTheNotRankedTitle) {
  EXPECT_EQ(PutHighScore(table, "Ann", "Map", 500, 3, 100, true, false), 10);
  EXPECT_STREQ(table[10].title, "Not ranked");
  EXPECT_EQ(table[10].notRanked, 1);
  EXPECT_EQ(table[0].score, 100);
}

// With rows 3 and on empty, even -20 finds a place: it ranks below the 80 of row 2 and takes the
// first empty row. The reserved bytes staying 0 show that the 60 letters did not spill into them.
TEST_F(HighScoreTables, EmptyRowsTakeAnyScoreAndLongNamesAreCutAtTheirField) {
  for (int r = 3; r < HIGH_SCORE_ROWS; ++r) table[r].score = HIGH_SCORE_EMPTY;
  const std::string longName(60, 'N');
  EXPECT_EQ(PutHighScore(table, longName.c_str(), longName.c_str(), -20, 1, 100, false, true), 3);
  EXPECT_EQ(std::string(table[3].name), std::string(40, 'N'));
  EXPECT_EQ(std::string(table[3].title), std::string(40, 'N'));
  EXPECT_EQ(table[3].reserved[0] | table[3].reserved2[0], 0);
}

// The manager with the defaults of a small CampHigh table and the user's pref folder.
class HighScoresOnDisk : public FrontEndTest {
 protected:
  // The high-score window titles its rows with creatures' map sprites: one plain frame for every kind.
  void AddArt(ExtraArt& art) override {
    FrontEndTest::AddArt(art);
    std::vector<std::pair<std::string, int>> creatures;
    for (int kind = 0; kind < 118; ++kind) creatures.push_back({CreatureMapSpriteName(kind), 1});
    AddPlainSprites(art, creatures);
  }
  void SetUp() override {
    FrontEndTest::SetUp();
    // The default texts are global pointers, aimed below at strings this fixture owns. The old
    // ones are kept so that TearDown can put them back before those strings die.
    memcpy(savedTexts_, gCampaignHighScoreTexts, sizeof savedTexts_);
    // Block 0 holds the scenario defaults and block 1 the campaign ones, the reverse of the
    // manager's tables, where scenarios are table 1.
    for (int block = 0; block < 2; ++block)
      for (int r = 0; r < HIGH_SCORE_DEFAULT_ROWS; ++r) {
        cells_[block][r][0] = (block ? "Keeper " : "Scout ") + std::to_string(r);
        cells_[block][r][1] = block ? "The Long March" : "Amberfield";
        cells_[block][r][2] = std::to_string(20 + r);
        cells_[block][r][3] = std::to_string(300 - 20 * r);
        for (int c = 0; c < 4; ++c) gCampaignHighScoreTexts[block][r][c] = cells_[block][r][c].c_str();
      }
    savedManager_ = gpHighScoreManager;
    // ResetHighScoreTables, SaveHighScores and EnterHighScore take no manager and work through
    // this pointer, so the tests can read their results from the member.
    gpHighScoreManager = &manager;
    fs::create_directories(fs::path(HighScoreFilePath()).parent_path());
    // The whole path is removed, not just a file, because the failed-write test puts a directory
    // there.
    fs::remove_all(HighScoreFilePath());
    gLastHighScoreRow[0] = gLastHighScoreRow[1] = -1;
    gHighScoreEntered = 0;
    texts_ = std::make_unique<ScopedGeneralText>(
        std::map<int, std::string>{{11, "%s could not be written."}, {97, "Your name:"}, {261, "Not ranked"},
                                   {667, "Reset the tables?"}});
    // Stands in for the dialogs: each text is noted with a bar after it, so the tests see how many
    // were shown as well as what they said. A yes or no question is answered with answer_, any
    // other dialog as if confirmed.
    gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture*, int) {
      shown_ += std::string(text ? text : "") + "|";
      if (gpWindowManager) gpWindowManager->result = mode == DIALOG_MODE_YES_NO ? answer_ : 30722;
    };
    shown_.clear();
  }
  void TearDown() override {
    texts_.reset();
    fs::remove_all(HighScoreFilePath());
    gpHighScoreManager = savedManager_;
    memcpy(gCampaignHighScoreTexts, savedTexts_, sizeof savedTexts_);
    gLastHighScoreRow[0] = gLastHighScoreRow[1] = -1;
    gHighScoreEntered = 0;
    FrontEndTest::TearDown();
  }

  highScoreManager manager;
  static inline std::string shown_;
  // Static, so a value set in one test would carry into the next, as SetUp does not reset it. A
  // test that changes it puts No back.
  static inline int32_t answer_ = DIALOG_RESULT_NO;

 private:
  const char* savedTexts_[2][HIGH_SCORE_DEFAULT_ROWS][4] = {};
  // Owns the characters that the default text pointers refer to, so a cell must not change while
  // they are in use.
  std::string cells_[2][HIGH_SCORE_DEFAULT_ROWS][4];
  highScoreManager* savedManager_ = nullptr;
  std::unique_ptr<ScopedGeneralText> texts_;
};

// Row 10 follows from the made-up cells: 300 - 20 * 10 = 100 points and 20 + 10 = 30 days.
TEST_F(HighScoresOnDisk, TheDefaultsComeFromTheTextsScenariosFirst) {
  ResetHighScoreTables();
  EXPECT_STREQ(manager.tables[HIGH_SCORE_TABLE_SCENARIO][0].name, "Scout 0");
  EXPECT_STREQ(manager.tables[HIGH_SCORE_TABLE_SCENARIO][0].title, "Amberfield");
  EXPECT_EQ(manager.tables[HIGH_SCORE_TABLE_SCENARIO][10].score, 100);
  EXPECT_EQ(manager.tables[HIGH_SCORE_TABLE_SCENARIO][10].days, 30);
  EXPECT_STREQ(manager.tables[HIGH_SCORE_TABLE_CAMPAIGN][3].name, "Keeper 3");
  EXPECT_EQ(manager.tables[HIGH_SCORE_TABLE_CAMPAIGN][3].percent, 0);
}

TEST_F(HighScoresOnDisk, TheTablesSurviveARestartByteForByte) {
  ResetHighScoreTables();
  // The defaults run 300, 280, 260, 240, so 250 lands in row 3, where the restarted manager must
  // find it.
  PutHighScore(manager.tables[1], "Ann", "Amberfield", 250, 9, 130, false, true);
  ASSERT_TRUE(SaveHighScores());
  std::string bytes;
  {
    std::ifstream in(HighScoreFilePath(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The size is asserted first, since the comparison below reads that many bytes from the string.
  ASSERT_EQ(bytes.size(), HIGH_SCORE_FILE_SIZE);
  EXPECT_EQ(memcmp(bytes.data(), manager.tables, HIGH_SCORE_FILE_SIZE), 0);
  highScoreManager restarted;
  ResetHighScoreTables();  // the running manager's: the restarted one reads the file over nothing
  restarted.Open(-1);
  EXPECT_EQ(memcmp(restarted.tables, bytes.data(), HIGH_SCORE_FILE_SIZE), 0);
  EXPECT_STREQ(restarted.tables[1][3].name, "Ann");
}

TEST_F(HighScoresOnDisk, AFailedWriteSaysSoAndKeepsTheTables) {
  ResetHighScoreTables();
  // A directory with something in it, under the file's own name, can be neither opened for writing
  // nor replaced by a rename, so the save has to fail.
  fs::create_directories(HighScoreFilePath() + "/in-the-way");
  std::string image(reinterpret_cast<const char*>(manager.tables), HIGH_SCORE_FILE_SIZE);
  EXPECT_FALSE(SaveHighScores());
  EXPECT_EQ(shown_, "hiscore.dat could not be written.|");
  EXPECT_EQ(memcmp(image.data(), manager.tables, HIGH_SCORE_FILE_SIZE), 0);
}

TEST_F(HighScoresOnDisk, TheNameDialogCannotBeConfirmedEmpty) {
  CHSInputDlg dialog("");
  bool close = false;
  dialog.OnWidgetClick(HIGH_SCORE_NAME_ID_OK, close);
  EXPECT_FALSE(close);
  dialog.entry->SetText("Ann");
  dialog.OnWidgetClick(HIGH_SCORE_NAME_ID_OK, close);
  EXPECT_TRUE(close);
  EXPECT_EQ(gpWindowManager->result, 30722);
  EXPECT_EQ(dialog.Name(), "Ann");
}

// A score of 290 falls between the defaults 300 and 280, hence row 1 when the entry ranks. The
// campaign's mark sends a campaign entry to row 10 with the "Not ranked" title, yet the notRanked
// field is expected to be 1 only for the game's own cheat mark.
TEST_F(HighScoresOnDisk, AnEntryTakesTheTypedNameSavesAndTellsTheDriver) {
  const struct {
    bool cheated, campaignCheated;
    int table, row;
    const char* title;
  } cases[] = {
      {false, false, HIGH_SCORE_TABLE_SCENARIO, 1, "Amberfield"},
      {true, false, HIGH_SCORE_TABLE_SCENARIO, 10, "Not ranked"},
      {false, true, HIGH_SCORE_TABLE_CAMPAIGN, 10, "Not ranked"},
      {false, true, HIGH_SCORE_TABLE_SCENARIO, 1, "Amberfield"},  // the campaign's mark counts for campaigns
  };
  for (const auto& c : cases) {
    // Tables, file and flag start afresh for each case, so the checks below cannot pass on what
    // the case before left behind.
    ResetHighScoreTables();
    fs::remove_all(HighScoreFilePath());
    gHighScoreEntered = 0;
    game.cheatUsed = c.cheated ? 1 : 0;
    game.campaign.cheated = c.campaignCheated ? 1 : 0;
    {
      ScriptedInput script;
      // The default name erased, then a name typed and confirmed with Return.
      for (int i = 0; i < 24; ++i) script.Key(TEXT_KEY_BACKSPACE);
      for (char ch : std::string("Ann")) script.Key(ch);
      script.Press(13);
      // Runs the name dialog to its end before returning, so its keys have to be queued
      // beforehand.
      EnterHighScore(290, 12, 100, c.table, "Amberfield");
    }
    const type_high_score_entry& row = manager.tables[c.table][c.row];
    EXPECT_STREQ(row.name, "Ann") << c.row;
    EXPECT_STREQ(row.title, c.title) << c.row;
    EXPECT_EQ(row.notRanked, c.cheated ? 1 : 0);
    EXPECT_EQ(gLastHighScoreRow[c.table], c.row);
    EXPECT_EQ(manager.shownTable, c.table);
    EXPECT_EQ(gHighScoreEntered, 1);
    EXPECT_EQ(fs::file_size(HighScoreFilePath()), HIGH_SCORE_FILE_SIZE);
  }
  game.cheatUsed = 0;
  game.campaign.cheated = 0;
}

TEST_F(HighScoresOnDisk, ResetAsksFirstAndNoKeepsTheTables) {
  ResetHighScoreTables();
  PutHighScore(manager.tables[1], "Ann", "Amberfield", 999, 9, 100, false, true);
  THighScoreWindow window;
  // No has to come first: it must leave Ann in the top row for Yes to replace with the default.
  // Nothing has saved the tables yet, so the file appears only once Yes resets and writes them.
  for (int32_t answer : {DIALOG_RESULT_NO, DIALOG_RESULT_YES}) {
    answer_ = answer;
    shown_.clear();
    // The click on Reset is handed straight to the handler as the command message, without running
    // the window's modal loop.
    EventMessage click{};
    click.type = INPUT_COMMAND;
    click.subtype = WIDGET_NOTE_CLICKED;
    click.item = HIGH_SCORE_ID_RESET;
    HighScoreHandler(click);
    EXPECT_EQ(shown_, "Reset the tables?|");
    EXPECT_STREQ(manager.tables[1][0].name, answer == DIALOG_RESULT_NO ? "Ann" : "Scout 0");
    EXPECT_EQ(fs::exists(HighScoreFilePath()), answer == DIALOG_RESULT_YES);
  }
  answer_ = DIALOG_RESULT_NO;
}

}  // namespace
