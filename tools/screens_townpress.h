// The town screen's press lines of ardent_screens' town dump (screens_townpress.cpp).
#pragma once

#include <string>

// "opened=..." of the last building press; once the screen has closed also the town's buildings, the
// local player's resources and the town the visiting hero stands in.
void DumpTownPressLines(std::string& text);
