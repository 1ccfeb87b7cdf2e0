// The rule tables of the sample data set that the town and spell rules read: building costs
// (building.txt) and the spells (sptraits.txt). Their numbers are stand-ins made up here; tests check
// the rules against fixtures of their own, never against these values.
#pragma once

#include <vector>

#include "support/sample_tables.h"

std::vector<SampleTextTable> SampleRuleTables();
