/*
 * Runs the game's score code from the command line: one command works out the score and title of a
 * won scenario, the other shows a high-score file and can add a game to it. Both check their
 * options before they open the text tables. The second command puts its own manager behind the
 * global pointer while it works, and each way out after that must put the old pointer back.
 */
#include "worldtool_scores.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/files.h"
#include "frontend/highscore.h"
#include "game/texttables.h"
#include "shell/kb.h"

namespace {

// Returns the failing exit status, so that a caller can report and leave in one statement.
int Refuse(const std::string& why) {
  fprintf(stderr, "worldtool: %s\n", why.c_str());
  return 1;
}

// "a,b,c" as three whole numbers.
bool ParseTriple(const std::string& text, long (&out)[3]) {
  const char* p = text.c_str();
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    out[i] = strtol(p, &end, 10);
    // A comma must follow the first two numbers and the end of the text the third. "1,2" fails at
    // the second number for want of a comma, and "1,,3" fails because no digits are read there.
    if (end == p || (i < 2 && *end != ',') || (i == 2 && *end)) return false;
    p = end + 1;
  }
  return true;
}

bool ParseNumber(const std::string& text, long& out) {
  char* end = nullptr;
  out = strtol(text.c_str(), &end, 10);
  // Empty text would otherwise pass as 0. Overflow needs no test here: strtol clamps to the limits
  // of long, and the callers' ranges refuse that.
  return !text.empty() && !*end;
}

}  // namespace

int CommandScore(const std::vector<std::string>& args, bool (*openTables)()) {
  // Towns of -1 means "not given", while difficulty falls back to 1 when its option is left out.
  long date[3] = {0, 0, 0}, towns = -1, difficulty = 1;
  bool grail = false, conquest = false, cheat = false, dated = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--grail") {
      grail = true;
    } else if (a == "--conquest") {
      conquest = true;
    } else if (a == "--cheat") {
      cheat = true;
    } else if (i + 1 < args.size() && a == "--date") {
      if (!ParseTriple(args[++i], date) || date[0] < 1 || date[1] < 1 || date[2] < 1 || date[0] > 7 ||
          date[1] > 4 || date[2] > 10000)
        return Refuse("score: --date wants D,W,M (day 1..7, week 1..4, month from 1)");
      dated = true;
    } else if (i + 1 < args.size() && a == "--towns") {
      if (!ParseNumber(args[++i], towns) || towns < 0 || towns > 127) return Refuse("score: --towns wants 0..127");
    } else if (i + 1 < args.size() && a == "--difficulty") {
      if (!ParseNumber(args[++i], difficulty) || difficulty < 0 || difficulty > 4)
        return Refuse("score: --difficulty wants 0..4");
    } else {
      return Refuse("score: unknown option " + a);
    }
  }
  if (!dated || towns < 0) return Refuse("score: --date and --towns are needed");
  // The order matters: the text tables are loaded only once openTables has succeeded.
  if (!openTables() || !LoadTextTables()) return Refuse("score: the game's tables can't be read");
  // Each result feeds the next: the date gives days, days the base score, base and difficulty the
  // final score, and that the title creature. The cheat flag changes only the title text, not the
  // numbers.
  const int days = HighScoreDays(static_cast<int>(date[0]), static_cast<int>(date[1]), static_cast<int>(date[2]));
  const int base = BaseHighScore(days, static_cast<int>(towns), grail, conquest);
  const int final = FinalHighScore(base, static_cast<int>(difficulty));
  const int creature = GetScoreTitleCreature(final, true);
  printf("days=%d base=%d final=%d percent=%d title=%d %s\n", days, base, final,
         DifficultyPercent(static_cast<int>(difficulty)), creature, ScoreTitleText(creature, cheat).c_str());
  return 0;
}

int CommandHiscore(const std::vector<std::string>& args, bool (*openTables)()) {
  const std::string file = args[0];
  long entry[3] = {0, 0, 0};
  bool enter = false;
  if (args.size() == 3 && args[1] == "--enter") {
    // Score and days are held to what a signed 16-bit number can carry, days from 0 up, and the
    // table number must index one of the two tables.
    if (!ParseTriple(args[2], entry) || entry[2] < 0 || entry[2] > 1 || entry[0] < -32768 || entry[0] > 32767 ||
        entry[1] < 0 || entry[1] > 32767)
      return Refuse("hiscore: --enter wants SCORE,DAYS,TABLE (table 0 campaigns, 1 scenarios)");
    enter = true;
  } else if (args.size() != 1) {
    return Refuse("hiscore: FILE [--enter SCORE,DAYS,TABLE]");
  }
  highScoreManager manager;
  highScoreManager* saved = gpHighScoreManager;
  // The manager lives on this function's stack, so leaving without restoring the saved pointer
  // would leave the global one dangling.
  gpHighScoreManager = &manager;
  if (!openTables() || !LoadTextTables()) {
    gpHighScoreManager = saved;
    return Refuse("hiscore: the game's tables can't be read");
  }
  // The defaults go in first and a fitting file then overwrites them whole; the other way round,
  // the reset would wipe what was loaded.
  ResetHighScoreTables();
  std::string bytes;
  bool tooLarge = false;
  // The bytes are copied raw over the tables, so only a file of exactly their size is taken.
  if (ReadFileBounded(file, HIGH_SCORE_FILE_SIZE, bytes, &tooLarge) && !tooLarge && bytes.size() == HIGH_SCORE_FILE_SIZE)
    memcpy(static_cast<void*>(manager.tables), bytes.data(), HIGH_SCORE_FILE_SIZE);
  for (HighScoreTable& table : manager.tables)
    for (type_high_score_entry& row : table) row.name[HIGH_SCORE_NAME_SIZE - 1] = row.title[HIGH_SCORE_NAME_SIZE - 1] = 0;
  int result = 0;
  if (enter) {
    const int table = static_cast<int>(entry[2]);
    const int row = PutHighScore(manager.tables[table], "Tester", "Worldtool", static_cast<int>(entry[0]),
                                 static_cast<int>(entry[1]), 100, false, true);
    printf("row=%d\n", row);
    // A failed write is kept in result instead of returning at once, so both tables are still
    // printed and the global pointer is restored.
    if (!WriteFileAtomic(file, manager.tables, HIGH_SCORE_FILE_SIZE)) result = Refuse("hiscore: " + file + " can't be written");
  }
  for (int t = 0; t < 2; ++t) {
    for (int r = 0; r < HIGH_SCORE_ROWS; ++r) {
      const type_high_score_entry& row = manager.tables[t][r];
      printf("table=%d rank=%d score=%d days=%d percent=%d notranked=%d name=%s title=%s\n", t, r + 1, row.score,
             row.days, row.percent, row.notRanked, row.name, row.title);
    }
  }
  gpHighScoreManager = saved;
  return result;
}
