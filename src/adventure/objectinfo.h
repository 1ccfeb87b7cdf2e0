// The right-click information of the map: what a pop-up says about a cell while the right button is held
// on it (BuildObjectInfoText builds and shows it). Outside the map and on a
// cell the local player has not explored the box says only that; otherwise it names the terrain or the
// object and tells whether the local player's alliance knows that class of objects, whether the local
// player's selected hero (or the player) has had the object's effect, a mine's guards and owner.
//
// The texts speak to the seat at this machine (type_game::GetLocalPlayer), as the status line does, so
// both agree while another player's turn is on the screen. Every index from map data is checked as the
// status line checks it, and every data-file format goes through the checked formatter.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

class advManager;
struct type_map_cell;

// General text entries of the right-click texts.
enum : int {
  OBJECT_INFO_UNEXPLORED = 62,
  OBJECT_INFO_OUTSIDE_MAP = 111,
  OBJECT_INFO_GUARDED_BY = 203,
  OBJECT_INFO_CAN_DIG = 331,
};

// The text of the cell as it stands (the caller has put on or lifted off a hero or boat for it) at its
// packed position: the kind's own text and its additions.
std::string BuildObjectInfoString(const type_map_cell& cell, uint32_t position);

// Where the box of width x height goes for the view cell (column, row) of a view drawing drawColumns
// columns: x = 32 x column kept within 8 .. 32 x drawColumns - 8 - width, y = 32 x row kept within
// 8 .. 552 - height (the upper bound wins for a box too big for the view).
void ObjectInfoBoxPlace(int32_t column, int32_t row, int32_t drawColumns, int32_t width, int32_t height,
                        int32_t& x, int32_t& y);

// The right-click text of the view cell (column, row) of the manager's view on a level, shown in a pop-up
// message box (mode 4) near the cell; answers the box's result. A hero or boat put on or lifted off for
// the text is back in place before the box waits.
int BuildObjectInfoText(advManager& manager, int column, int row, int level);
