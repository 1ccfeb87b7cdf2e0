// The game's text tables in the sample data set: every table the start-up loaders read, in the game's
// text-table format. Their contents are stand-ins made up here (names, numbers, texts), shaped so that
// the rules' stated invariants hold: class chances sum to 100, the specialty kinds come in the stated
// numbers, spell-book classes have a starting spell. Tests check those invariants, never these values.
#pragma once

#include <string>
#include <vector>

struct SampleTextTable {
  std::string name;   // the entry name in the LOD archive
  std::string bytes;  // the table in the text-table format
};

std::vector<SampleTextTable> SampleTextTables();
