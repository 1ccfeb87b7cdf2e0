// The high-score manager and its rules: the two high-score tables (finished campaigns, won single
// scenarios) kept as the 2200-byte image of "hiscore.dat" in the user folder's pref folder, the score of a
// won scenario, the creature that titles a score, and where a new score goes in a table. The windows that
// show the tables and ask the player's name are in frontend/highscorewindow.h.
//
// The manager has no constructor of its own: the start-up sets its base part up closed and its shown-table
// word to 1 (the scenario table). Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/manager.h"

constexpr size_t HIGH_SCORE_FILE_SIZE = 2200;
constexpr int HIGH_SCORE_ROWS = 11;
// Rows 0 to 9 are the ranking; row 10 keeps the last game that did not enter it.
constexpr int HIGH_SCORE_RANKED_ROWS = 10;
constexpr int HIGH_SCORE_OVERFLOW_ROW = 10;
constexpr int HIGH_SCORE_NAME_SIZE = 41;
constexpr int HIGH_SCORE_EMPTY = -1;
enum : int { HIGH_SCORE_TABLE_CAMPAIGN = 0, HIGH_SCORE_TABLE_SCENARIO = 1 };
// The title of a game that does not rank (a cheat was used): general text 261.
constexpr int HIGH_SCORE_NOT_RANKED_TEXT = 261;

// One row of a table, as it lies in the file.
struct type_high_score_entry {
  char name[HIGH_SCORE_NAME_SIZE];   // zero-terminated, at most 40 characters
  char title[HIGH_SCORE_NAME_SIZE];  // the scenario's or campaign's name, or general text 261
  uint8_t reserved[2];
  int32_t score;    // -1 for an empty row
  int32_t days;
  int32_t percent;  // the difficulty factor in percent (100 for a campaign)
  uint8_t notRanked;
  uint8_t reserved2[3];
};
static_assert(sizeof(type_high_score_entry) == 100);
static_assert(offsetof(type_high_score_entry, title) == 41);
static_assert(offsetof(type_high_score_entry, score) == 84);
static_assert(offsetof(type_high_score_entry, days) == 88);
static_assert(offsetof(type_high_score_entry, percent) == 92);
static_assert(offsetof(type_high_score_entry, notRanked) == 96);

using HighScoreTable = type_high_score_entry[HIGH_SCORE_ROWS];

class highScoreManager : public baseManager {
 public:
  // Reads "hiscore.dat" into the tables when the file is there and exactly 2200 bytes long (a file of any
  // other size is left alone and the tables stay as they were); every name and title is then cut at its
  // field's end. Answers 0 whatever it found.
  int Open(int priority) override;

  int32_t shownTable = 0;
  // Table 0 the campaigns, table 1 the single scenarios: the file's image.
  HighScoreTable tables[2] = {};
};
static_assert(sizeof(HighScoreTable) * 2 == HIGH_SCORE_FILE_SIZE);

extern highScoreManager* gpHighScoreManager;

// Per table (0 campaigns, 1 scenarios), the row entered last, drawn highlighted (-1 none).
extern int32_t gLastHighScoreRow[2];

// The score factor of each difficulty (the game set-up's difficulty byte, 0 to 4) is
// gDifficultyScoreFactor (game/game.h).

// The title creatures: (threshold, creature kind) pairs; a score takes the first row whose threshold is
// not below it.
constexpr int SCORE_TITLE_ROWS = 118;
extern const int16_t (&gScoreTitleTable)[SCORE_TITLE_ROWS][2];

// "<user folder>/pref/hiscore.dat".
std::string HighScoreFilePath();

// Both tables to their defaults from "CampHigh.txt" (the loaded texts; empty rows where none is loaded).
void ResetHighScoreTables();
// Writes the 2200 bytes (a new file renamed over the old). A failure shows general text 11 with the
// file's name and answers false; the tables stay.
bool SaveHighScores();

// The days of a date: day + 7 week + 28 month - 35, as a signed 16-bit value.
int16_t HighScoreDays(int day, int week, int month);
// 200 - (days + 10) / (towns + 5), plus 25 for the grail's finder and 25 for a win by conquest.
int16_t BaseHighScore(int days, int towns, bool grail, bool conquest);
// The final score: base times the difficulty's factor in single precision, truncated (difficulty outside
// 0..4 counts as factor 1).
int16_t FinalHighScore(int base, int difficulty);
// The difficulty's factor in percent (80, 100, 130, 160, 200).
int32_t DifficultyPercent(int difficulty);
// The base score of the won game for the local player.
int16_t ComputeHighScore();

// The creature kind that titles a score; a campaign's (scenario false) is divided by 5 first.
int GetScoreTitleCreature(int score, bool scenario);
// The creature's singular name with its first letter upper-cased, or general text 261 when cheated;
// empty for a kind outside the creature table.
std::string ScoreTitleText(int creature, bool cheated);

// Where a new score goes: row 10 when it does not rank, else the first of rows 0 to 9 whose score is
// below it or empty (an equal score goes below the older one), else row 10. Rows row..9 move down one
// (row 9 replacing row 10) when the row is a ranked one. Answers the row, now free to be written.
int MakeRoomForHighScore(HighScoreTable& table, int score, bool ranks);
// The whole entry without the name dialog: the row made, cleared and filled (the name and title cut to
// their fields, text 261 as the title of a game that does not rank). Answers the row.
int PutHighScore(HighScoreTable& table, const char* name, const char* title, int score, int days, int percent,
                 bool notRanked, bool ranks);
