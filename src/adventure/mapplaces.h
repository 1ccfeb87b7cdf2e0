// The adventure map's named places for the autopilot: "cell:X,Y" is the middle of map cell (X, Y) of the
// level in view, so that a script walks a hero to a cell wherever the window's size puts the view.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

// The place in the central 800 x 600 area's coordinates; false when the map is not open with its window,
// the name is not a cell's or the cell is outside the view.
bool MapCellPlace(const std::string& name, int32_t& x, int32_t& y);
