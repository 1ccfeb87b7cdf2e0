// The sample data set's general texts of the network waits and the game-state hand-over: what the wait
// dialogs, the transfer square and the network failures say.
#pragma once

#include <string>
#include <vector>

void AddSampleNetGeneralTexts(std::vector<std::string>& lines);
