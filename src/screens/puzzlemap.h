// The puzzle map: a picture of the map around the buried grail, cut into 48 pieces of which every visited
// obelisk uncovers more. The window (TPuzzleWindow) lays the pieces of the player's puzzle over the map
// view; ShowPuzzleMap opens it from the map, draws the map beneath and fades the uncovered pieces away.
// GetPuzzleMapCenterOf works out, from the uncovered part of a player's puzzle and the part of the map
// that player has explored, the cell where the grail is to be dug: the computer player and the dig
// command read it through the game state's puzzle centre.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "game/game.h"
#include "shell/herowindow.h"

class Bitmap816;
class TResourceDisplay;
struct type_map_cell;

constexpr int PUZZLE_FACTIONS = 8;
// The view under the pieces: 19 x 17 cells of 32 pixels from (8, 8) of the window.
constexpr int PUZZLE_VIEW_COLUMNS = 19;
constexpr int PUZZLE_VIEW_ROWS = 17;
constexpr int PUZZLE_VIEW_WIDTH = 608;
constexpr int PUZZLE_VIEW_HEIGHT = 544;

enum : int32_t { PUZZLE_ID_FRAME = 200, PUZZLE_ID_OK = 30722 };

// The pieces' bitmap name codes by puzzle faction: piece n of faction f is "puz<code><nn>.pcx".
extern const char* const gPuzzleFactionCodes[PUZZLE_FACTIONS];
// For each faction, the piece number at order position 0..47 (order position i is bit i of the
// uncovered set, gPuzzlePieces).
extern const int16_t gPuzzlePieceOrder[PUZZLE_FACTIONS][PUZZLE_PIECES];
// For each faction the 48 x values, then the 48 y values, by piece number: the piece's top-left corner
// in window coordinates.
extern const int16_t gPuzzlePiecePositions[PUZZLE_FACTIONS][2 * PUZZLE_PIECES];
// The share of uncovered pieces below which no grail position is given, by game difficulty 0..4.
extern const double gGrailLocateThreshold[5];

// The puzzle faction of a player: its town choice of the game's set-up, 0 when it has none.
int PuzzleFactionOf(int player);
// The bitmap name of a piece of a faction.
std::string PuzzlePieceName(int faction, int piece);

class TPuzzleWindow : public CAdvPopup {
 public:
  // The whole screen's 800 x 600 middle: the frame in the local player's colour, title, OK button, the
  // resource bar and the faction's 48 pieces; drawn into the screen buffer without a screen update.
  explicit TPuzzleWindow(int faction);
  ~TPuzzleWindow() override;

  int WindowHandler(EventMessage& msg) override;
  // Draws every piece (all) or only those not uncovered, in order, into both pictures of the screen
  // buffer; refreshes the resource bar; answers how many it drew.
  int DrawPieces(bool all);

  TResourceDisplay* resourceBar = nullptr;
  Bitmap816* pieces[PUZZLE_PIECES] = {};
  int faction = 0;
};

// The open window, while there is one.
extern TPuzzleWindow* gpPuzzleWindow;

// One cell of the 19 x 17 puzzle view as the grail search compares it.
struct type_puzzle_cell {
  uint16_t kind = 0;       // the covering object's kind (from its template), 0 without one
  uint8_t offsets = 0xFF;  // the cell's place inside that object (dx low nibble, dy high), 0xFF without one
  uint8_t terrain = 31;    // 31: not filled
  uint8_t river = 0;
  uint8_t road = 0;
  bool canDig = true;
  bool grail = false;
  bool valid = false;
};
using PuzzleMask = uint8_t[PUZZLE_VIEW_ROWS][PUZZLE_VIEW_COLUMNS];
using PuzzleView = type_puzzle_cell[PUZZLE_VIEW_COLUMNS][PUZZLE_VIEW_ROWS];

// Which cells of the view the covered pieces leave visible (1). False without a grail, with the grail flag
// clear, or with no piece uncovered.
bool BuildPuzzleVisibleMask(int player, PuzzleMask& mask);
// Hides every cell whose centre a non-zero pixel of the piece (laid at (x, y) of the view) covers.
void MaskCoveredCells(const Bitmap816& piece, PuzzleMask& mask, int x, int y);
// Fills the visible cells of the view from the map cells from top-left (x, y) on the level.
void FillPuzzleView(int x, int y, int level, const PuzzleMask& mask, PuzzleView& view);
type_puzzle_cell DescribePuzzleCell(const type_map_cell& cell, uint32_t position);
// How many valid view cells from row r1 on agree with the explored map when view cell (c1, r1) lies on
// the candidate; 0 at the first disagreement.
int CountPuzzleMatches(int player, int c1, int r1, uint32_t candidate, const PuzzleView& view);
// The map position of the view's centre cell (9, 8) where the view fits the explored map best; none when
// nothing fits or three or more places fit about as well.
uint32_t FindPuzzleMatch(int player, const PuzzleView& view);
// The cell to dig for the player's grail, or NO_POSITION.
uint32_t GetPuzzleMapCenterOf(int player);

// Opens the puzzle map of the local player (or of the player) over the map and runs it.
void ShowPuzzleMap();
void ShowPuzzleMapOf(int player);
// The map's key and button, the obelisk's visit and the game state's puzzle centre use these.
void InstallPuzzleMapHooks();
