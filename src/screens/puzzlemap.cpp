/*
 * Shows a player's puzzle map and works out, from the uncovered part of it, where the grail may
 * lie. For display, ShowPuzzleMapOf draws the full set of pieces, saves that picture, draws the
 * map beneath, then lays only the still covered pieces on top and fades across. For the search,
 * GetPuzzleMapCenterOf turns the covered pieces into a cell mask, describes the cells still
 * visible, and slides that pattern over the explored map to find where it fits. Both paths read
 * the shared gPuzzlePieces bits, so ComputePuzzlePieces has to run for the right player first.
 * InstallPuzzleMapHooks connects both to the rest of the game.
 */
#include "screens/puzzlemap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "adventure/advcommands.h"
#include "adventure/advmgr.h"
#include "adventure/resourcedisplay.h"
#include "adventure/visitobject.h"
#include "game/fogofwar.h"
#include "game/map.h"
#include "game/position.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "screens/heroscreens.h"
#include "screens/viewworld.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

// Set only while ShowPuzzleMapOf has a window open; it does not own the window, whose unique_ptr
// lives in that function.
TPuzzleWindow* gpPuzzleWindow = nullptr;

// The order here fixes the faction index: row n of the two tables below belongs to code n, so all
// three must be reordered together.
const char* const gPuzzleFactionCodes[PUZZLE_FACTIONS] = {"cas", "ram", "tow", "inf",
                                                          "nec", "dun", "str", "for"};

// Row: faction; column: uncovering step; value: piece number. Bit i of gPuzzlePieces refers to
// step i, not to piece i, so a set bit must go through this table before a picture or position is
// looked up. For faction 0, step 0 is piece 2. Each row must hold every number from 0 to 47 once,
// or a piece would never cover its part of the map.
const int16_t gPuzzlePieceOrder[PUZZLE_FACTIONS][PUZZLE_PIECES] = {
    {2, 7,  47, 39, 4,  19, 45, 11, 10, 38, 46, 13, 5,  14, 36, 9,  31, 44, 25, 8, 37, 28, 15, 40,
     3, 16, 32, 12, 18, 33, 20, 17, 43, 24, 21, 34, 35, 6,  41, 30, 1,  26, 42, 0, 27, 29, 23, 22},
    {10, 0,  43, 44, 3,  12, 47, 22, 7,  30, 42, 11, 1,  28, 41, 15, 2,  46, 29, 4,  6,  38, 5,  8,
     36, 25, 13, 31, 45, 16, 40, 33, 17, 32, 9,  37, 39, 14, 34, 20, 19, 35, 23, 24, 21, 18, 26, 27},
    {0, 42, 33, 11, 10, 35, 43, 46, 2, 30, 22, 4,  1,  25, 44, 34, 7,  39, 45, 3,  13, 40, 17, 41,
     5, 32, 8,  27, 12, 18, 37, 6,  9, 26, 15, 47, 29, 38, 20, 19, 31, 14, 16, 36, 28, 21, 23, 24},
    {5,  1, 27, 30, 18, 11, 44, 47, 4,  2,  29, 37, 8,  9, 45, 23, 21, 35, 28, 34, 20, 6,  33, 43,
     46, 3, 13, 31, 39, 14, 0,  36, 38, 10, 17, 24, 42, 7, 16, 40, 15, 41, 32, 12, 22, 26, 25, 19},
    {1,  29, 43, 25, 12, 36, 30, 6, 10, 45, 38, 15, 13, 31, 37, 16, 2,  22, 47, 0, 33, 46, 18, 3,
     41, 35, 8,  17, 40, 23, 5,  7, 44, 34, 11, 26, 14, 42, 19, 9,  39, 21, 32, 4, 20, 27, 28, 24},
    {1,  45, 18, 32, 3,  46, 11, 40, 44, 26, 9, 47, 6,  38, 23, 41, 20, 36, 5,  43, 29, 30, 10, 39,
     19, 31, 21, 22, 33, 13, 28, 0,  2,  34, 4, 12, 37, 16, 15, 42, 8,  14, 35, 7,  27, 17, 25, 24},
    {11, 37, 45, 2,  0,  32, 19, 4,  25, 47, 3, 20, 46, 33, 1,  17, 41, 18, 29, 27, 7,  42, 5,  40,
     9,  28, 10, 35, 22, 24, 38, 44, 6,  43, 8, 15, 39, 21, 13, 34, 12, 23, 36, 30, 14, 31, 16, 26},
    {10, 41, 34, 4,  46, 43, 25, 22, 8,  37, 30, 23, 17, 32, 36, 15, 20, 19, 28, 27, 16, 26, 33, 18,
     3,  40, 1,  39, 2,  47, 11, 45, 13, 38, 0,  42, 5,  7,  44, 6,  12, 35, 14, 9,  31, 21, 29, 24},
};

// Indexed by piece number, not by step: the first 48 values of a row are the left edges, the next
// 48 the top edges, in pixels of the 800x600 window. Piece 2 of faction 0 has x at index 2 (8) and
// y at index 48 + 2 (102).
const int16_t gPuzzlePiecePositions[PUZZLE_FACTIONS][2 * PUZZLE_PIECES] = {
    {8,   8,   8,   8,   8,   8,   17,  23,  71,  73,  102, 107, 107, 115, 127, 129, 153, 155, 158, 167,
     186, 213, 215, 218, 236, 246, 267, 289, 299, 322, 347, 355, 356, 376, 383, 409, 409, 422, 423, 427,
     437, 459, 487, 488, 518, 521, 525, 526, 8,   30,  102, 156, 202, 320, 8,   406, 301, 194, 332, 8,
     31,  60,  329, 191, 347, 239, 429, 470, 127, 335, 191, 226, 147, 77,  384, 288, 8,   177, 67,  459,
     397, 162, 255, 32,  111, 147, 466, 8,   238, 336, 8,   144, 145, 68,  234, 327},
    {8,   8,   8,   8,   8,   8,   62,  98,  99,  109, 116, 130, 135, 158, 161, 163, 165, 175, 179, 188,
     191, 216, 256, 266, 278, 279, 293, 295, 311, 331, 340, 340, 345, 362, 364, 399, 401, 405, 422, 430,
     431, 463, 470, 487, 500, 512, 517, 526, 8,   101, 195, 310, 378, 449, 8,   42,  201, 308, 461, 366,
     8,   188, 309, 441, 126, 390, 188, 258, 24,  272, 443, 323, 45,  383, 196, 266, 8,   493, 8,   167,
     108, 239, 385, 310, 130, 436, 127, 8,   106, 393, 270, 8,   481, 255, 48,  169},
    {8,   8,   8,   8,   27,  28,  28,  29,  29,  38,  60,  77,  92,  115, 119, 133, 164, 172, 193, 213,
     229, 232, 294, 298, 298, 299, 299, 313, 321, 341, 351, 351, 356, 358, 377, 389, 408, 422, 437, 446,
     446, 464, 478, 498, 500, 504, 538, 557, 8,   52,  243, 486, 391, 31,  89,  303, 336, 234, 77,  462,
     245, 31,  323, 87,  370, 255, 8,   483, 95,  205, 380, 190, 260, 8,   89,  462, 261, 17,  121, 174,
     371, 469, 289, 8,   45,  284, 159, 8,   211, 422, 29,  153, 108, 281, 418, 215},
    {8,   8,   8,   8,   8,   8,   17,  42,  51,  52,  81,  82,  92,  116, 142, 154, 165, 174, 174, 188,
     195, 201, 205, 240, 241, 272, 277, 297, 298, 307, 318, 328, 349, 349, 371, 402, 408, 422, 454, 456,
     461, 476, 489, 505, 516, 518, 533, 557, 8,   16,  95,  271, 308, 464, 164, 378, 471, 101, 260, 48,
     143, 8,   360, 269, 55,  101, 492, 160, 388, 373, 282, 469, 8,   163, 255, 428, 281, 8,   17,  84,
     142, 342, 405, 103, 40,  508, 215, 377, 170, 319, 412, 8,   67,  211, 305, 335},
    {8,   8,   8,   8,   9,   15,  16,  35,  56,  56,  58,  95,  109, 120, 125, 132, 140, 146, 149, 176,
     201, 202, 211, 248, 251, 263, 294, 304, 319, 346, 357, 358, 363, 383, 383, 422, 423, 429, 430, 444,
     453, 466, 470, 477, 538, 548, 560, 559, 8,   188, 329, 403, 8,   138, 8,   374, 82,  150, 281, 188,
     344, 424, 256, 8,   92,  371, 42,  200, 291, 66,  482, 98,  227, 8,   373, 286, 173, 444, 8,   386,
     38,  8,   119, 164, 249, 52,  101, 132, 239, 441, 300, 20,  249, 430, 140, 8},
    {8,   8,   8,   8,   31,  34,  58,  63,  64,  84,  95,  100, 114, 157, 166, 173, 178, 195, 205, 237,
     239, 246, 248, 248, 254, 302, 324, 324, 329, 330, 340, 358, 375, 375, 393, 401, 402, 423, 437, 439,
     450, 454, 472, 478, 481, 486, 537, 542, 8,   125, 353, 394, 101, 219, 171, 8,   90,  471, 117, 8,
     258, 146, 288, 388, 36,  235, 502, 320, 8,   75,  396, 459, 152, 233, 8,   178, 342, 428, 8,   141,
     8,   236, 439, 291, 103, 381, 8,   336, 131, 161, 267, 64,  456, 8,   197, 22},
    {8,   8,   8,   8,   13,  33,  33,  37,  40,  48,  50,  71,  102, 112, 124, 139, 141, 145, 150, 159,
     192, 203, 219, 220, 223, 263, 280, 280, 304, 321, 327, 334, 363, 366, 381, 393, 428, 446, 447, 460,
     464, 485, 489, 490, 530, 530, 559, 564, 8,   229, 405, 465, 8,   245, 277, 337, 15,  115, 178, 8,
     35,  311, 156, 423, 224, 136, 452, 475, 68,  12,  349, 285, 96,  8,   166, 425, 314, 109, 146, 160,
     26,  441, 297, 242, 275, 85,  424, 347, 53,  210, 8,   303, 8,   421, 87,  261},
    {8,   8,   8,   8,   8,   24,  33,  43,  48,  57,  72,  88,  91,  105, 117, 135, 176, 192, 201, 217,
     222, 226, 240, 246, 249, 262, 263, 298, 310, 321, 324, 327, 332, 346, 354, 359, 382, 401, 429, 449,
     452, 454, 463, 466, 487, 493, 518, 550, 8,   152, 306, 388, 434, 417, 232, 137, 440, 19,  8,   219,
     26,  397, 345, 215, 168, 428, 326, 98,  398, 235, 8,   40,  208, 439, 134, 352, 99,  262, 404, 200,
     20,  178, 8,   290, 399, 65,  160, 293, 94,  424, 397, 8,   163, 184, 304, 8},
};

// Indexed by difficulty: the share of the 48 pieces that must be uncovered before a position is
// given. 1.1 is more than a full puzzle, so difficulty 0 gets none; 0.5 asks for 24 pieces and
// 0.25 for 12. With 0.0 the test passes at once, and BuildPuzzleVisibleMask still refuses a puzzle
// with nothing uncovered.
const double gGrailLocateThreshold[5] = {1.1, 0.5, 0.25, 0.0, 0.0};

namespace {

constexpr int kCell = 32;
// The map view starts 8 pixels in from the window's left and top edges. Piece positions count from
// the window, so these are subtracted to get view pixels.
constexpr int kViewLeft = 8;
constexpr int kViewTop = 8;
constexpr int kTitleText = 464;
// The view's centre cell, where a match's result lies.
constexpr int kCentreColumn = 9;
// FindPuzzleMatch reports the map cell lying under view cell [9][8], and GetPuzzleMapCenterOf
// converts back with the same pair; both must use the same values.
constexpr int kCentreRow = 8;

// Left edge that centres the 800-pixel window on a wider screen: at width 1024 it is 112. Only x
// is shifted; the window stays at y 0.
int Shift() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

// Clamped because the value indexes the five entries of gGrailLocateThreshold; without a game it
// is 0, the entry that never gives a position.
int Difficulty() {
  return gpGame ? std::clamp(static_cast<int>(gpGame->setup.difficulty), 0, 4) : 0;
}

// The visibility word holds one bit per player. A cell without a word, or a player index out of
// range, counts as unexplored, so it can neither support nor reject a match.
bool ExploredBy(int player, int x, int y, int level) {
  const uint16_t* word = gpGame ? VisibilityWordAt(gpGame->map, x, y, level) : nullptr;
  return word && IsPlayerIndex(player) && ((*word >> player) & 1u);
}

// Leaves out the grail and valid flags on purpose of the search: if grail were compared, the
// view's grail cell would fit just one map cell, and the match would no longer rest on visible
// terrain and objects.
bool SameCell(const type_puzzle_cell& a, const type_puzzle_cell& b) {
  return a.kind == b.kind && a.offsets == b.offsets && a.terrain == b.terrain && a.river == b.river &&
         a.road == b.road && a.canDig == b.canDig;
}

}  // namespace

// An unset or out-of-range town choice falls back to faction 0, so the result can index the piece
// tables directly.
int PuzzleFactionOf(int player) {
  if (!gpGame || !IsPlayerIndex(player)) return 0;
  const int32_t faction = gpGame->setup.townChoice[player];
  return faction >= 0 && faction < PUZZLE_FACTIONS ? faction : 0;
}

// Faction 0 and piece 7 give "puzcas07.pcx". Clamping keeps the number to two digits, so the name
// is 12 characters and fits the buffer with its terminator.
std::string PuzzlePieceName(int faction, int piece) {
  char name[16];
  snprintf(name, sizeof name, "puz%s%02d.pcx",
           gPuzzleFactionCodes[std::clamp(faction, 0, PUZZLE_FACTIONS - 1)],
           std::clamp(piece, 0, PUZZLE_PIECES - 1));
  return name;
}

// --- The window ---------------------------------------------------------------------------------------

TPuzzleWindow::TPuzzleWindow(int pieceFaction)
    : CAdvPopup(Shift(), 0, 800, 600, 0), faction(std::clamp(pieceFaction, 0, PUZZLE_FACTIONS - 1)) {
  closeResult = DIALOG_RESULT_CANCEL;
  auto* frame = new (std::nothrow) bitmapBorder(0, 0, 800, 600, PUZZLE_ID_FRAME, "puzzle.pcx");
  // The frame takes the colour of the local player, even when ShowPuzzleMapOf was asked to show
  // another player's puzzle.
  if (frame) frame->SetPlayerColour(gpGame ? gpGame->GetLocalPlayer() : 0);
  widgets.push_back(frame);
  widgets.push_back(new (std::nothrow) bitmapBorder(607, 3, 190, 71, -1, "puzzlogo.pcx"));
  widgets.push_back(new (std::nothrow)
                        textWidget(607, 73, 190, 40, GeneralText(kTitleText), "BigFont.fnt", 7, -1, 5, 0, 0));
  widgets.push_back(new (std::nothrow) bitmapBorder(669, 537, 68, 34, -1, "box66x32.pcx"));
  widgets.push_back(new (std::nothrow)
                        button(670, 538, 66, 32, PUZZLE_ID_OK, "iOkay32.def", 0, 1, 0, kKeyReturn));
  LinkWidgets();
  // Runs while the window is being built, before ShowPuzzleMapOf starts the obelisk sample;
  // stopping sounds after that point could cut the sample off.
  if (gpSoundManager && !gSoundOff && !gNoSound) {
    StopSample(nullptr, -1);
    StopMusic();
  }
  // Stored by piece number, so DrawPieces must translate a step through gPuzzlePieceOrder first. A
  // picture that fails to load stays null and is skipped when drawing.
  for (int piece = 0; piece < PUZZLE_PIECES; ++piece)
    pieces[piece] = ResourceManager::GetBitmap8(PuzzlePieceName(faction, piece).c_str());
  resourceBar = new (std::nothrow) TResourceDisplay(this, false, false);
  if (!resourceBar) OutOfMemory();
  DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

// The window owns the piece references, the resource bar and the widgets. Each widget is unlinked
// before it is deleted, and the list is emptied so that the base destructor finds no freed
// pointers in it.
TPuzzleWindow::~TPuzzleWindow() {
  for (Bitmap816*& piece : pieces) {
    if (piece) ResourceManager::Release(piece);
    piece = nullptr;
  }
  delete resourceBar;
  resourceBar = nullptr;
  for (widget* w : widgets) {
    RemoveWidget(w);
    delete w;
  }
  widgets.clear();
}

// With all set, draws the complete puzzle; otherwise leaves out the steps whose bit is set in
// gPuzzlePieces. Returns how many pieces cover the map, which ShowPuzzleMapOf uses to see whether
// anything is uncovered.
int TPuzzleWindow::DrawPieces(bool all) {
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  int drawn = 0;
  for (int i = 0; i < PUZZLE_PIECES; ++i) {
    if (!all && gPuzzlePieces.test(static_cast<size_t>(i))) continue;
    const int piece = gPuzzlePieceOrder[faction][i];
    Bitmap816* bitmap = pieces[piece];
    // Counted before the picture is checked, so the result is the number of covered steps even if
    // a picture is missing or there is no screen.
    ++drawn;
    if (!bitmap || !screen) continue;
    const int x = gPuzzlePiecePositions[faction][piece] + Shift(),
              y = gPuzzlePiecePositions[faction][PUZZLE_PIECES + piece];
    bitmap->DrawToBitmap(0, 0, bitmap->Width, bitmap->Height, screen, x, y, true);
  }
  if (resourceBar) resourceBar->Update(true, false);
  return drawn;
}

// The base class sees the message first, and a non-zero answer from it ends the handling. Anything
// else that does not close the window is answered with 1. Return, Escape and the OK button all end
// the same way: the result becomes PUZZLE_ID_OK and the message is rewritten into a close command,
// with 2 as the answer.
int TPuzzleWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  IdleTick();
  const bool key = msg.type == INPUT_KEY_DOWN && (msg.subtype == kKeyReturn || msg.subtype == kKeyEscape);
  const bool ok = msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_CLICKED && msg.item == PUZZLE_ID_OK;
  if (!key && !ok) return 1;
  if (gpWindowManager) gpWindowManager->result = PUZZLE_ID_OK;
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = WIDGET_NOTE_CLOSE;
  return 2;
}

// --- Where the grail lies -----------------------------------------------------------------------------

void MaskCoveredCells(const Bitmap816& piece, PuzzleMask& mask, int x, int y) {
  // Only the pixels over the cells' centres decide: the first column and row at 16 modulo 32, then every
  // 32nd.
  const int firstColumn = ((16 - x) % kCell + kCell) % kCell, firstRow = ((16 - y) % kCell + kCell) % kCell;
  // x and y are the piece's corner in view pixels. For x = 9 the first column is 7, since 9 + 7 =
  // 16; for x = 20, 16 - 20 is -4, and adding 32 gives 28, since 20 + 28 = 48. Without that second
  // step a negative remainder would index outside the picture.
  for (int j = firstRow; j < piece.Height; j += kCell) {
    const int vy = y + j;
    if (vy < 0 || vy >= PUZZLE_VIEW_HEIGHT) continue;
    for (int i = firstColumn; i < piece.Width; i += kCell) {
      const int vx = x + i;
      // Pixels of palette index 0 do not cover anything, so a cell whose centre falls on one stays
      // visible. Samples beyond the view are dropped before they could write outside the mask.
      if (vx < 0 || vx >= PUZZLE_VIEW_WIDTH || piece.Index(i, j) == 0) continue;
      mask[vy / kCell][vx / kCell] = 0;
    }
  }
}

// Fills the mask with 1 for a visible cell and 0 for one under a covered piece. Returns false when
// there is no placed grail, the player is invalid, nothing is uncovered or a picture is missing;
// the mask may then be unset or half done and must not be used.
bool BuildPuzzleVisibleMask(int player, PuzzleMask& mask) {
  if (!gpGame || gpGame->grailX < 0 || !gpGame->grailPlaced || !IsPlayerIndex(player)) return false;
  // This call must come before the loop, which reads gPuzzlePieces for this player.
  if (ComputePuzzlePieces(player, false) == 0) return false;
  // Starts with all cells visible; the pieces can only clear cells, so their order and overlaps do
  // not matter.
  for (auto& row : mask) std::fill(std::begin(row), std::end(row), uint8_t{1});
  const int faction = PuzzleFactionOf(player);
  for (int i = 0; i < PUZZLE_PIECES; ++i) {
    if (gPuzzlePieces.test(static_cast<size_t>(i))) continue;
    const int piece = gPuzzlePieceOrder[faction][i];
    Bitmap816* bitmap = ResourceManager::GetBitmap8(PuzzlePieceName(faction, piece).c_str());
    if (!bitmap) {
      // A missing piece would show the grail's surroundings it should hide.
      vorlix_logMessage(3, "The puzzle piece %s is missing; no grail position is given\n",
                        PuzzlePieceName(faction, piece).c_str());
      return false;
    }
    MaskCoveredCells(*bitmap, mask, gPuzzlePiecePositions[faction][piece] - kViewLeft,
                     gPuzzlePiecePositions[faction][PUZZLE_PIECES + piece] - kViewTop);
    ResourceManager::Release(bitmap);
  }
  return true;
}

// Reduces a map cell to what the search compares, plus the grail flag. Only the first covering
// entry counts; a cell without one keeps the default kind and offsets. The view and the candidate
// cells both go through here, so that equal cells give equal descriptions.
type_puzzle_cell DescribePuzzleCell(const type_map_cell& cell, uint32_t position) {
  type_puzzle_cell d;
  if (!cell.covering.empty() && gpGame) {
    const type_covering_entry& entry = *cell.covering.begin();
    const type_map& map = gpGame->map;
    // Object and template indices are checked against their tables before use; an object index out
    // of range leaves the cell described by its ground alone.
    if (entry.objectIndex < map.objects.size()) {
      const uint16_t t = map.objects[entry.objectIndex].templateIndex;
      if (t < map.templates.size()) d.kind = static_cast<uint16_t>(map.templates[t].kind & 0x3FF);
      d.offsets = entry.templatePosition;
    }
  }
  d.terrain = static_cast<uint8_t>(cell.terrainType & 0x1F);
  d.river = static_cast<uint8_t>(cell.riverType & 0xF);
  d.road = static_cast<uint8_t>(cell.roadType & 0xF);
  d.canDig = cell.CanDig();
  d.grail = gpGame && PositionX(position) == gpGame->grailX && PositionY(position) == gpGame->grailY &&
            PositionLevel(position) == gpGame->grailLevel;
  // Tells a described cell from the default entries FillPuzzleView leaves for covered or off-map
  // cells.
  d.valid = true;
  return d;
}

// x and y are the map cell at the view's top left corner. Note the index order: the view is
// [column][row], the mask [row][column].
void FillPuzzleView(int x, int y, int level, const PuzzleMask& mask, PuzzleView& view) {
  for (auto& column : view) std::fill(std::begin(column), std::end(column), type_puzzle_cell{});
  if (!gpGame) return;
  for (int c = 0; c < PUZZLE_VIEW_COLUMNS; ++c)
    for (int r = 0; r < PUZZLE_VIEW_ROWS; ++r) {
      if (!mask[r][c] || !gpGame->map.Contains(x + c, y + r, level)) continue;
      view[c][r] =
          DescribePuzzleCell(*gpGame->map.GetCell(x + c, y + r, level), PackPosition(x + c, y + r, level));
    }
}

// Tests one placement of the view: candidate is the map cell on which view cell (c1, r1) would
// lie. Candidate (40, 30) with c1 = 2 and r1 = 1 puts the view's corner at (38, 29), so view cell
// [9][8] falls on (47, 37). Returns the number of agreeing cells, or 0 as soon as one compared
// cell differs.
int CountPuzzleMatches(int player, int c1, int r1, uint32_t candidate, const PuzzleView& view) {
  if (!gpGame) return 0;
  const int dx = PositionX(candidate) - c1, dy = PositionY(candidate) - r1, level = PositionLevel(candidate);
  int matches = 0;
  for (int r = r1; r < PUZZLE_VIEW_ROWS; ++r)
    for (int c = 0; c < PUZZLE_VIEW_COLUMNS; ++c) {
      const type_puzzle_cell& seen = view[c][r];
      const int x = dx + c, y = dy + r;
      // Cells that are covered in the view, off the map or not explored by the player are passed
      // over: they neither add to the count nor rule the placement out. The player thus gets no
      // knowledge from unexplored ground.
      if (!seen.valid || !gpGame->map.Contains(x, y, level) || !ExploredBy(player, x, y, level)) continue;
      if (!SameCell(seen, DescribePuzzleCell(*gpGame->map.GetCell(x, y, level), PackPosition(x, y, level))))
        return 0;
      ++matches;
    }
  return matches;
}

// Tries the visible pattern at the possible places on each level and returns the map cell under
// the view's centre for the best fit, or NO_POSITION if nothing is visible, nothing fits or too
// many places compete.
uint32_t FindPuzzleMatch(int player, const PuzzleView& view) {
  if (!gpGame) return NO_POSITION;
  int left = PUZZLE_VIEW_COLUMNS, right = -1, top = PUZZLE_VIEW_ROWS, bottom = -1, c1 = -1, r1 = -1;
  for (int c = 0; c < PUZZLE_VIEW_COLUMNS; ++c)
    for (int r = 0; r < PUZZLE_VIEW_ROWS; ++r) {
      if (!view[c][r].valid) continue;
      // The first visible cell in column order is the anchor that candidates are placed on.
      if (c1 < 0) c1 = c, r1 = r;
      left = std::min(left, c);
      right = std::max(right, c);
      top = std::min(top, r);
      bottom = std::max(bottom, r);
    }
  if (c1 < 0) return NO_POSITION;
  const int size = static_cast<int>(gpGame->map.size);
  const int levels = gpGame->map.Levels();
  // The bounds keep the view's centre and the visible columns on the map. With c1 = 12, x starts
  // no lower than 3, because x = 3 puts the centre column at 3 - 12 + 9 = 0. The rows below work
  // the same way.
  const int firstX = std::max({0, c1 - kCentreColumn, c1 - left});
  const int endX = std::min({size + c1 - kCentreColumn, size - (right + 1) + c1, size});
  const int firstY = std::max({0, r1 - kCentreRow, r1 - top});
  const int endY = std::min({size + r1 - kCentreRow, size - (bottom + 1) + r1, size});
  int best = 0, competitors = 0;
  uint32_t result = NO_POSITION;
  for (int level = 0; level < levels; ++level)
    for (int y = firstY; y < endY; ++y)
      for (int x = firstX; x < endX; ++x) {
        const int m = CountPuzzleMatches(player, c1, r1, PackPosition(x, y, level), view);
        // A tie with the best is let through so that it counts as a competitor, but it does not
        // replace the result: the first place found keeps it.
        if (m <= 0 || m < best) continue;
        ++competitors;
        if (m > best) {
          const int previous = best;
          best = m;
          result = PackPosition(x - c1 + kCentreColumn, y - r1 + kCentreRow, level);
          // A fit more than twice as good as the last best outweighs the earlier ones and restarts
          // the count. Counts of 5, 5, 8 leave three competitors and no result; 5, 5, 11 leave
          // one, and the last place wins. The first fit also passes here, as previous is 0.
          if (m > 2 * previous) competitors = 1;
        }
      }
  return competitors > 2 ? NO_POSITION : result;
}

// Gives the map cell where the player may dig for the grail, or NO_POSITION. The steps are the
// difficulty's threshold, the mask, the view, the match, and last a choice among the cells around
// the matched centre.
uint32_t GetPuzzleMapCenterOf(int player) {
  if (!gpGame || !IsPlayerIndex(player)) return NO_POSITION;
  const int uncovered = ComputePuzzlePieces(player, true);
  if (static_cast<double>(uncovered) / PUZZLE_PIECES < gGrailLocateThreshold[Difficulty()])
    return NO_POSITION;
  // The mask and the view live for the call only, off the stack.
  struct Work {
    PuzzleMask mask;
    PuzzleView view;
  };
  auto work = std::make_unique<Work>();
  PuzzleMask& mask = work->mask;
  PuzzleView& view = work->view;
  if (!BuildPuzzleVisibleMask(player, mask)) return NO_POSITION;
  // Used here as the view's top left cell, whatever its name suggests; the level comes from the
  // grail itself.
  const uint32_t corner = PuzzleMapCentre();
  FillPuzzleView(PositionX(corner), PositionY(corner), gpGame->grailLevel, mask, view);
  const uint32_t match = FindPuzzleMatch(player, view);
  if (match == NO_POSITION) return NO_POSITION;
  const int mx = PositionX(match), my = PositionY(match), level = PositionLevel(match);
  uint32_t chosen = NO_POSITION;
  int nearest = 0;
  // Looks at the 5 x 5 cells around the match, which are view columns 7 to 11 and rows 6 to 10.
  // Cells off the map or not diggable drop out first.
  for (int x = mx - 2; x <= mx + 2; ++x)
    for (int y = my - 2; y <= my + 2; ++y) {
      if (!gpGame->map.Contains(x, y, level) || !gpGame->map.GetCell(x, y, level)->CanDig()) continue;
      const type_puzzle_cell& cell = view[x - mx + kCentreColumn][y - my + kCentreRow];
      // The flag is present only if the grail's cell is uncovered in the view, as covered cells
      // were never described. It returns at once, ahead of any cell chosen earlier.
      if (cell.grail) return PackPosition(x, y, level);
      // Without a visible grail only view cells with terrain 31 qualify, and the one nearest the
      // centre by column plus row distance is taken: an offset of (1, 0) beats (-2, 1), 1 against
      // 3. On equal distance the first found stays.
      if (cell.terrain != 31) continue;
      const int distance = std::abs(x - mx) + std::abs(y - my);
      if (chosen == NO_POSITION || distance < nearest) {
        chosen = PackPosition(x, y, level);
        nearest = distance;
      }
    }
  return chosen;
}

// --- Opening from the map -----------------------------------------------------------------------------

void ShowPuzzleMap() {
  if (gpGame) ShowPuzzleMapOf(gpGame->GetLocalPlayer());
}

void ShowPuzzleMapOf(int shownPlayer) {
  if (!gpGame) return;
  if (gpMouseManager) gpMouseManager->SetCursor(0, 1, false);
  if (gpAdvManager) gpAdvManager->PutSelectedHeroOnMap(1);
  const int player = std::clamp(shownPlayer, 0, MAX_PLAYERS - 1);
  // Needed before the window draws: DrawPieces(false) reads the bits for this player.
  ComputePuzzlePieces(player, false);
  std::unique_ptr<TPuzzleWindow> window(new (std::nothrow) TPuzzleWindow(PuzzleFactionOf(player)));
  if (!window) {
    OutOfMemory();
    return;
  }
  gpPuzzleWindow = window.get();
  int channel = -1;
  PlaySampleNamedTimed(-1, "Obelisk.wav", &channel);
  // The complete puzzle is drawn and saved first, as the picture the later cross-fade starts from.
  window->DrawPieces(true);
  const int shift = Shift();
  if (gpWindowManager) gpWindowManager->SaveRegion(shift, 0, 800, 600);
  if (gpAdvManager && gpGame->obeliskCount > 0) {
    const uint32_t corner = PuzzleMapCentre();
    // The draw mode is on for this one DrawMap call and must be reset right after it, or later map
    // drawing would still see it.
    gPuzzleDrawMode = 1;
    gpAdvManager->DrawMap(PositionX(corner), PositionY(corner), std::max(0, PositionLevel(corner)), true,
                          false);
    gPuzzleDrawMode = 0;
  }
  // The map's corners and edges lie under the frame: it is drawn again over them.
  window->DrawWidgets(false, PUZZLE_ID_FRAME, PUZZLE_ID_FRAME);
  // Drawn after the map and the frame so that the covered pieces lie over both. If all 48 are
  // drawn, the picture equals the saved one in its pieces and a plain update replaces the fade.
  const int drawn = window->DrawPieces(false);
  if (gpWindowManager) {
    if (drawn == PUZZLE_PIECES)
      gpWindowManager->UpdateScreenRegion(shift, 0, 800, 600);
    else
      gpWindowManager->CrossFadeRegion(shift, 0, 800, 600, -1);
  }
  window->RunModal(false);
  // Cleared before the window is destroyed, so the global never points to a deleted window.
  gpPuzzleWindow = nullptr;
  window.reset();
  // Skipped while the world view is active, since the adventure screen is then not the one to
  // restore.
  if (!gViewWorldActive && gpAdvManager) gpAdvManager->RedrawAdventureScreen(true);
}

void InstallPuzzleMapHooks() {
  gAdvCommandServices.puzzleMap = ShowPuzzleMap;
  gVisitServices.showPuzzleMap = ShowPuzzleMap;
  // The callback writes the position in every case, so its caller has to test for NO_POSITION.
  gHeroScreenHooks.getPuzzleMapCenter = [](uint32_t* position, int player) {
    *position = GetPuzzleMapCenterOf(player);
  };
}
