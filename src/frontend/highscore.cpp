/*
 * Computes scores, finds the creature that titles them and keeps the two ranking tables in memory
 * and on disk. A won game's base score comes from ComputeHighScore, and FinalHighScore then
 * applies the difficulty. PutHighScore enters a result in a table through MakeRoomForHighScore,
 * but changes memory only, so SaveHighScores must follow for the entry to last. The tables are
 * read and written as raw bytes, which ties the entry's layout to the file.
 */
#include "frontend/highscore.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "adventure/advmgr.h"
#include "base/files.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/texttables.h"
#include "game/victory.h"
#include "shell/dialoghooks.h"
#include "shell/vorlix.h"

highScoreManager* gpHighScoreManager = nullptr;
int32_t gLastHighScoreRow[2] = {-1, -1};

namespace {

constexpr const char* kFileName = "hiscore.dat";

// The creature kinds of the title table in order; the thresholds follow the steps below.
constexpr int16_t kTitleCreatures[SCORE_TITLE_ROWS] = {
    42,  28, 98, 70,  43,  56,  84, 29, 85,  0,   71, 57,  99, 58,  14, 1,  2,   100, 59, 86,  15, 16, 72, 101,
    44,  30, 3,  88,  31,  87,  17, 18, 73,  45,  89, 32,  60, 104, 105, 61, 115, 113, 19, 74,  114, 4, 112, 46,
    75,  47, 33, 90,  6,   48,  5,  49, 8,   22,  76, 20,  21, 106, 62, 34, 77,  7,   116, 91, 35, 107, 9,  50,
    117, 63, 23, 78,  64,  36,  102, 37, 92, 103, 79, 65,  93, 51,  94, 108, 95, 109, 80, 81, 52,  24, 53, 10,
    38,  25, 66, 11,  67,  39,  96, 68, 40,  110, 69, 82,  26, 12,  54, 111, 97, 55,  41, 27, 83,  13};

// Thresholds 4, 8 ... 184 (46 rows), then 187, 190 ... 397 (71 rows), then 32767.
constexpr int16_t TitleThreshold(int row) {
  if (row < 46) return static_cast<int16_t>(4 + 4 * row);
  if (row < 117) return static_cast<int16_t>(187 + 3 * (row - 46));
  // The last row takes the largest 16-bit value, so it catches scores above 397.
  return 32767;
}

// Pairs the thresholds with the creatures at compile time, so the two columns cannot differ in
// length.
struct TitleTableBuilder {
  int16_t rows[SCORE_TITLE_ROWS][2];
  constexpr TitleTableBuilder() : rows{} {
    for (int r = 0; r < SCORE_TITLE_ROWS; ++r) {
      rows[r][0] = TitleThreshold(r);
      rows[r][1] = kTitleCreatures[r];
    }
  }
};
constexpr TitleTableBuilder kTitleTable{};
static_assert(kTitleTable.rows[45][0] == 184 && kTitleTable.rows[116][0] == 397);

// Copies a text into a fixed field, cut so that the field always ends in a terminator.
void CopyField(char (&field)[HIGH_SCORE_NAME_SIZE], const char* text) {
  // Clearing the whole field first leaves no old bytes in the saved image, and copying at most 40
  // characters keeps the last byte zero.
  memset(field, 0, sizeof field);
  if (text) strncpy(field, text, sizeof field - 1);
}

// Names read from the file may fill all 41 bytes, so the last one is forced to zero before they
// are used as strings.
void TerminateFields(HighScoreTable& table) {
  for (type_high_score_entry& row : table) {
    row.name[HIGH_SCORE_NAME_SIZE - 1] = 0;
    row.title[HIGH_SCORE_NAME_SIZE - 1] = 0;
  }
}

}  // namespace

const int16_t (&gScoreTitleTable)[SCORE_TITLE_ROWS][2] = kTitleTable.rows;

std::string HighScoreFilePath() {
  return JoinPath(JoinPath(vorlix_getUserFolder(), "pref"), kFileName);
}

int highScoreManager::Open(int priority) {
  baseManager::Open(priority);
  std::string bytes;
  bool tooLarge = false;
  // The size must match exactly, since the bytes are copied straight over both tables; otherwise
  // the tables keep what they held.
  if (ReadFileBounded(HighScoreFilePath(), HIGH_SCORE_FILE_SIZE, bytes, &tooLarge) && !tooLarge &&
      bytes.size() == HIGH_SCORE_FILE_SIZE) {
    memcpy(static_cast<void*>(tables), bytes.data(), HIGH_SCORE_FILE_SIZE);
    for (HighScoreTable& table : tables) TerminateFields(table);
  }
  return 0;
}

void ResetHighScoreTables() {
  if (!gpHighScoreManager) return;
  // This also zeroes the percent and notRanked fields, which the default texts do not supply.
  memset(static_cast<void*>(gpHighScoreManager->tables), 0, HIGH_SCORE_FILE_SIZE);
  // The texts' first block holds the scenario table's defaults, the second the campaign table's.
  for (int block = 0; block < 2; ++block) {
    HighScoreTable& table =
        gpHighScoreManager->tables[block == 0 ? HIGH_SCORE_TABLE_SCENARIO : HIGH_SCORE_TABLE_CAMPAIGN];
    for (int r = 0; r < HIGH_SCORE_ROWS && r < HIGH_SCORE_DEFAULT_ROWS; ++r) {
      const char* const* cells = gCampaignHighScoreTexts[block][r];
      CopyField(table[r].name, cells[0]);
      CopyField(table[r].title, cells[1]);
      // A missing cell counts as 0, and so does one that does not start with a number.
      table[r].days = cells[2] ? static_cast<int32_t>(strtol(cells[2], nullptr, 10)) : 0;
      table[r].score = cells[3] ? static_cast<int32_t>(strtol(cells[3], nullptr, 10)) : 0;
    }
  }
}

bool SaveHighScores() {
  if (!gpHighScoreManager) return false;
  if (WriteFileAtomic(HighScoreFilePath(), gpHighScoreManager->tables, HIGH_SCORE_FILE_SIZE)) return true;
  ShowGeneralTextNotice(kFileName);
  return false;
}

// The 35 removes the week and month that counting from 1 adds: day 1, week 1, month 1 gives 1, and
// day 4, week 3, month 2 gives 4 + 21 + 56 - 35 = 46.
int16_t HighScoreDays(int day, int week, int month) {
  return static_cast<int16_t>(day + 7 * week + 28 * month - 35);
}

int16_t BaseHighScore(int days, int towns, bool grail, bool conquest) {
  // The division drops its remainder: 100 days and 5 towns give 200 - 110 / 10 = 189, and both
  // bonuses make that 239. More towns soften the cost of days.
  int score = 200 - (days + 10) / (towns + 5);
  if (grail) score += 25;
  if (conquest) score += 25;
  return static_cast<int16_t>(score);
}

// The fraction is cut, not rounded: a base of 189 with factor 1.3 is 245.7 and gives 245.
int16_t FinalHighScore(int base, int difficulty) {
  const float factor = difficulty >= 0 && difficulty < 5 ? gDifficultyScoreFactor[difficulty] : 1.0f;
  return static_cast<int16_t>(static_cast<float>(base) * factor);
}

int32_t DifficultyPercent(int difficulty) {
  const float factor = difficulty >= 0 && difficulty < 5 ? gDifficultyScoreFactor[difficulty] : 1.0f;
  return static_cast<int32_t>(factor * 100.0f);
}

int16_t ComputeHighScore() {
  if (!gpGame) return 0;
  const int local = gpGame->GetLocalPlayer();
  // A local player outside the array counts as having no towns, which avoids reading past the
  // players.
  const int towns = local >= 0 && local < MAX_PLAYERS ? gpGame->players[local].townCount : 0;
  const int16_t days = HighScoreDays(gpGame->day, gpGame->week, gpGame->month);
  return BaseHighScore(days, towns, gGrailFinder == local, gWonByConquest != 0);
}

int GetScoreTitleCreature(int score, bool scenario) {
  const int s = scenario ? score : score / 5;
  // The first match wins, so the thresholds must rise. A campaign score of 1000 becomes 200 and
  // takes the row with threshold 202.
  for (const auto& row : gScoreTitleTable)
    if (row[0] >= s) return row[1];
  return gScoreTitleTable[SCORE_TITLE_ROWS - 1][1];
}

std::string ScoreTitleText(int creature, bool cheated) {
  std::string text;
  if (cheated) {
    text = GeneralText(HIGH_SCORE_NOT_RANKED_TEXT);
  } else if (IsCreatureKind(creature) && gCreatureTable[creature].singularName.get()) {
    text = gCreatureTable[creature].singularName.get();
  }
  // The cast matters because toupper is undefined for negative char values, which accented letters
  // can have.
  if (!text.empty()) text[0] = static_cast<char>(toupper(static_cast<unsigned char>(text[0])));
  return text;
}

int MakeRoomForHighScore(HighScoreTable& table, int score, bool ranks) {
  if (!ranks) return HIGH_SCORE_OVERFLOW_ROW;
  int row = HIGH_SCORE_OVERFLOW_ROW;
  for (int r = 0; r < HIGH_SCORE_RANKED_ROWS; ++r) {
    // The strict comparison keeps the older of two equal scores on top: 250 entering 300, 250, 200
    // takes row 2, and 200 moves to row 3.
    if (table[r].score < score || table[r].score == HIGH_SCORE_EMPTY) {
      row = r;
      break;
    }
  }
  if (row == HIGH_SCORE_OVERFLOW_ROW) return row;
  // Copying runs from the bottom up, so each row is saved before it is overwritten; the old row 10
  // is lost.
  for (int r = HIGH_SCORE_OVERFLOW_ROW; r > row; --r) table[r] = table[r - 1];
  return row;
}

// The ranks flag decides the row and the title, while notRanked is just stored, so the caller must
// set both.
int PutHighScore(HighScoreTable& table, const char* name, const char* title, int score, int days, int percent,
                 bool notRanked, bool ranks) {
  const int row = MakeRoomForHighScore(table, score, ranks);
  type_high_score_entry& entry = table[row];
  // After a shift this row still holds a copy of the entry that moved down, so it is cleared
  // before filling.
  memset(static_cast<void*>(&entry), 0, sizeof entry);
  CopyField(entry.name, name);
  CopyField(entry.title, ranks ? title : GeneralText(HIGH_SCORE_NOT_RANKED_TEXT));
  entry.score = score;
  entry.days = days;
  entry.percent = percent;
  entry.notRanked = notRanked ? 1 : 0;
  return row;
}
