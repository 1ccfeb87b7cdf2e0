// The battle tables of the sample data set: the creatures' battle timings (cranim.txt). Their numbers
// are stand-ins made up here; tests that check a rule build their own rows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/sample_tables.h"

// cranim.txt cut to its first `rows` rows (151, the whole table, by default).
std::string CreatureAnimSheet(size_t rows = 151);
std::vector<SampleTextTable> SampleBattleTables();
