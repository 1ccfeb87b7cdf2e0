// The town screen's named places for the autopilot: "building:B" is building B's centre on the screen's
// hit map, so that a script presses a building wherever the faction's picture puts it.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

// The place in the central 800 x 600 area's coordinates; false when no town screen is open, the name is
// not a building's or the building shows nowhere on the screen.
bool TownScreenPlace(const std::string& name, int32_t& x, int32_t& y);
