// The world tool's high-score commands (worldtool.cpp lists them).
#pragma once

#include <string>
#include <vector>

// Each opens the game's text tables with openTables (the data set's, else the sample tables) first.

// score --date D,W,M --towns N [--grail] [--conquest] [--difficulty D] [--cheat]: the score of a won
// scenario on that date for a player of N towns: "days= base= final= title=" (the title creature's kind and
// name, or the not-ranked text with --cheat).
int CommandScore(const std::vector<std::string>& args, bool (*openTables)());
// hiscore FILE [--enter SCORE,DAYS,TABLE]: both tables of FILE (the defaults when it is not a high-score
// file), one "table=T rank=R ..." line a row; with --enter the game goes into table TABLE (0 campaigns,
// 1 scenarios) under the name "Tester", "row=" says where, and FILE is written.
int CommandHiscore(const std::vector<std::string>& args, bool (*openTables)());
