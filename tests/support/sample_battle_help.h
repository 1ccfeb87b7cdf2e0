// The battle's help rows in the sample data set: the battle bar's (rows 318..328), the battle options
// window's (331..369) and the spellbook's (389..399), each a status hint and a right-click text.
#pragma once

#include <string>
#include <vector>

// The battle options' volume rows copy the system options' (AddSampleScoresHelpRows), which must come first.
void AddSampleBattleHelpRows(std::vector<std::vector<std::string>>& rows);
