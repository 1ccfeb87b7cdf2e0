// The battle tables of the sample data set: the creatures' battle timings (cranim.txt) and the siege
// walls (walls.txt). Their numbers are stand-ins made up here; tests that check a rule build their own
// rows.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_tables.h"

// cranim.txt cut to its first `rows` rows (151, the whole table, by default).
std::string CreatureAnimSheet(size_t rows = 151);
// walls.txt cut to its first `rows` rows (161, the whole table, by default): the siege pieces' names and
// hit points by town kind.
std::string SiegeWallsSheet(size_t rows = 161);
std::vector<SampleTextTable> SampleBattleTables();
// The general text lines a battle shows (its status line, log, questions, windows and spell aiming), in
// our own words, each with the conversions the program fills in, in their order.
std::vector<std::pair<int, const char*>> SampleBattleGeneralTexts();
