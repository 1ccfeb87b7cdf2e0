// The siege pieces of every town kind: 18 pieces (drawbridge, moat, walls, gate arch, towers, keep and
// their covers), each with up to five pictures by damage state, a name and its hit points. The pictures
// are the program's own; names and hit points come from "walls.txt", read at start-up. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/owned_text.h"
#include "game/tablerows.h"

constexpr int SIEGE_TOWN_KINDS = 8;
constexpr int SIEGE_PIECES = 18;
constexpr int SIEGE_PIECE_PICTURES = 5;
constexpr size_t SIEGE_PICTURE_NAME_SIZE = 16;

// Pieces the siege rules name.
enum : int {
  SIEGE_PIECE_DRAWBRIDGE = 0,
  SIEGE_PIECE_TOP_WALL = 4,
  SIEGE_PIECE_TOWER_2 = 5,
  SIEGE_PIECE_GATE_ARCH = 9,
  SIEGE_PIECE_TOWER_1 = 13,
  SIEGE_PIECE_KEEP = 14,
  SIEGE_PIECE_KEEP_COVER = 15,
  SIEGE_PIECE_TOWER_1_COVER = 16,
  SIEGE_PIECE_TOWER_2_COVER = 17,
};

struct type_siege_piece {
  // "Sg" + the town kind's two letters + the piece's ending + ".pcx", by damage state; "" where unused.
  char pictures[SIEGE_PIECE_PICTURES][SIEGE_PICTURE_NAME_SIZE] = {};
  type_owned_text name;   // "walls.txt" column 1; null until read
  int16_t hitPoints = 0;  // "walls.txt" column 2; 0 until read
};

// By town kind 0..7 and piece 0..17. The pictures are there from the start.
extern type_siege_piece gSiegePieces[SIEGE_TOWN_KINDS][SIEGE_PIECES];

// "walls.txt": a title row, then for each town kind in kind order two heading rows and the 18 pieces in
// piece order: piece p of kind k is on row 3 + 20 k + p (rows counted from 0), 161 rows in all.
constexpr int SIEGE_WALLS_MIN_ROWS = 161;
int GetSiegeWallsRow(int townKind, int piece);
// Names and hit points from the rows. A table of fewer than 161 rows is not read (false, the table as it
// was); a cell a row lacks reads as empty (no name, 0 hit points); hit points beyond 16 bits are held at
// the nearest end.
bool FillSiegeWalls(const SpreadsheetRows& rows);
// Reads "walls.txt" through the resource manager. A missing or short table fails the start-up with the
// table's error (LastTableError).
bool LoadSiegeWalls();
