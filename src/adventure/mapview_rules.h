// The rules the map view draws by, as plain functions over explicit state: which frame of the map edge a
// cell outside the map shows, the shroud over unexplored cells, the sprite group of a facing and which
// objects carry their owner's flag. The map view (advmgr.h, mapview.cpp) calls them per cell.
//
// Any thread; no state.
#pragma once

#include <cstdint>

struct type_map_cell;

// The frame of "edg.def" for the cell (x, y) outside a map of width x height: the corners 16 (upper left),
// 17 (upper right), 18 (lower right) and 19 (lower left); the column left of the map 32 + y mod 4, right of
// it 24 + y mod 4; the row above 20 + x mod 4, below 28 + x mod 4; every cell further out the 4 x 4
// filler pattern 0 to 15, which runs on across negative coordinates.
int MapEdgeFrame(int x, int y, int width, int height);

// The shroud-edge code of an 8-bit mask of unexplored neighbours (bit 0 above, 1 right, 2 below, 3 left,
// 4 above right, 5 below right, 6 below left, 7 above left): 0 full shroud; 100 and more the code - 100
// drawn mirrored. A mask outside 0..255 is taken modulo 256.
int ShroudEdgeCodeOfMask(int mask);
// The neighbours that lie beyond the edge of a map of width x height for the cell (x, y): they count as
// unexplored without being read (x <= 0: 200, x >= width - 1: 50, y <= 0: 145, y >= height - 1: 100).
int ShroudEdgePresetMask(int x, int y, int width, int height);

// What an unexplored cell shows: the full shroud (frame of "tshrc.def") or an edge (frame of "tshre.def",
// maybe mirrored).
struct ShroudPiece {
  bool full = false;
  int frame = 0;
  bool mirror = false;
};
// The piece of a shroud-edge code at (x, y): codes 1 and 5 on odd columns become 2 and 6, code 3 on odd
// rows 4, so that long straight edges alternate two frames.
ShroudPiece ShroudPieceOfCode(int code, int x, int y);
// The full shroud's frame at (x, y), x and y not negative: (((85x) XOR (85y)) / 64) mod 4.
int FullShroudFrame(int x, int y);

// The standing sprite group of a facing 0 to 7 (0, 1, 2, 3, 4, 3, 2, 1) and whether it is drawn mirrored
// (facings 5 to 7). A facing outside 0..7 has group -1.
int FacingGroup(int facing);
bool FacingMirrored(int facing);

// Whether objects of the kind show their owner's flag: 17, 20, 33, 42, 53, 77, 87 and 98.
bool HasOwnerFlag(int32_t kind);
// The owner of the object on a cell of the running game (gpGame), -1 for none. A hero's cell is looked
// through to the object it covers. Kinds 17 and 20 the dwelling's owner, 33 the garrison's, 42 and 53 the
// mine's, 77 and 98 the town's, 87 the data word's low byte (signed); other kinds, or a record index
// outside its list, -1.
int GetObjectOwner(const type_map_cell& cell);
// The game palette entry of the flag colour: 64 + owner, 63 for no owner (or an owner outside 0..7).
int OwnerFlagColour(int owner);

// Whether the object kind is drawn under the puzzle map: 114 to 161 other than 124 and 139 to 146.
bool DrawnInPuzzleMode(int32_t kind);
