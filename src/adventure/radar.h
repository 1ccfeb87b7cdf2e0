// The radar: the small square map of the adventure window, one colour per map cell of the level the view
// shows (owned objects in their owner's flag colour, obstacles darker, unexplored cells black) and the
// frame of "radar.def" around what the view shows. advManager::DrawRadar (radar.cpp) recolours all of it
// on each call into the window's 144 x 144 texel buffer (the rows that changed uploaded to the radar
// texture) and into the screen bitmap's 16-bit pixels at the radar widget; its HD picture, whose stretched
// draw is most of a call's cost, is drawn whole only when the rectangle no longer shows the last draw
// (RadarScreenRecord), else only where texels changed and where the view frame's drawn part was and is. The
// rules below decide the scale, the frame, each cell's colour and those parts.
//
// The four listed map sizes follow their own scales (36: 4 pixels a cell, 72: 2, 108: columns 2-1-1 and
// rows 1-1-2, 144: 1). Any other size the map reader accepts uses the same mapping in general (column c
// starts at pixel ceil(c x 144 / size), row r at floor(r x 144 / size)), which gives exactly those for the
// four, and the frame of the nearest listed size. Nothing is written outside the buffer or the rectangle.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <vector>

struct type_map_cell;
class type_game;

constexpr int RADAR_SIZE = 144;

// The first radar pixel of map column c (ceil) or row r (floor) of a map of size cells; size itself maps
// to 144. A size of 0 or less, or an index outside 0..size, gives 0 or 144.
int RadarColumnStart(int column, int size);
int RadarRowStart(int row, int size);
// Pixels per cell for the view frame's placement: 144 / size.
float RadarScale(int size);
// The listed size (36, 72, 108, 144) nearest to a map size (a tie takes the smaller).
int RadarNearestListedSize(int size);
// The frame of "radar.def" for the view rectangle: on the adventure screen 4, 3, 2, 1 for 36, 72, 108,
// 144; while the view-world screen is open by its zoom (16, 11.84, 7.68), -1 where it shows none.
int RadarViewFrame(int size, bool viewWorldOpen, float zoom);

// A part of the radar rectangle, in SD pixels from its top left corner (or of a view frame's picture).
struct RadarArea {
  int x = 0, y = 0, width = 0, height = 0;  // width and height 0: nothing
};

// The view frame's place: the frame picture's left edge at radar x + s x view x (truncated), likewise its
// top, and of its drawn part (drawn, within the picture: CSpriteFrame::DrawnBox) what lies inside the
// radar. Only that part is drawn, and only its place is drawn again when the frame moves.
struct RadarFrameClip {
  int x = 0, y = 0;            // on the screen
  int sourceX = 0, sourceY = 0;  // inside the frame picture
  int width = 0, height = 0;     // 0 when nothing is left
};
RadarFrameClip RadarFrameClipFor(int radarX, int radarY, int radarWidth, int radarHeight, int size, int viewX,
                                 int viewY, const RadarArea& drawn);
// The part of a radar rectangle of width x height pixels, over which `drawn` x `drawn` texels are
// stretched, whose HD pixels the texels [x0, x1) x [y0, y1) reach: their own pixels and, as the smoothed
// stretch blends each pixel's nearest texels, one texel's width and a pixel more on each side; cut to the
// rectangle. Nothing for an empty range or a drawn count of 0 or less.
RadarArea RadarTexelArea(int x0, int y0, int x1, int y1, int drawn, int width, int height);
// The smallest area holding both (either may be empty).
RadarArea RadarAreaUnion(const RadarArea& a, const RadarArea& b);
bool RadarAreasMeet(const RadarArea& a, const RadarArea& b);

// What the last DrawRadar left in the screen's radar rectangle, kept by the adventure window: the next
// draw finds the rectangle as it was left only when its 16-bit pixels are still these, on the same
// screen and HD picture, at the same place and map size; it then brings up to date in the HD picture
// only the cells whose texels changed and the view frame's old and new places (the rest of the HD
// picture already shows them). Anything else that drew over the rectangle (a pop-up, the shield, the
// window drawn again), a new window or a new screen makes the draw whole again.
struct RadarScreenRecord {
  const void* screen = nullptr;         // null: nothing kept, the next draw is whole
  const void* screenPicture = nullptr;  // the screen's HD texture then
  int x = 0, y = 0, width = 0, height = 0, size = 0;
  RadarArea frame;               // where the view frame was drawn (empty: nowhere)
  std::vector<uint16_t> pixels;  // the rectangle's 16-bit pixels as left, row by row
};

// A radar colour in the texture's texels: alpha 255 and the 5-6-5 channels shifted left by 3, 2 and 3
// (ARGB in one 32-bit word).
uint32_t RadarTexel(uint16_t colour);

// The colours the radar picks from: entries 8 (plain) and 9 (obstacle) of each terrain tile sprite's
// palette, and the game palette's flag colours (64 + owner; 63 for none).
struct RadarColours {
  uint16_t terrain[10][2] = {};
  uint16_t owner[8] = {};
  uint16_t noOwner = 0;
};

// What a cell of the running game (gpGame) shows on the radar, given it is shown: the terrain colour, or
// the owner's colour of the selected hero's cell (selectedHeroOwner >= -1 marks it), a hero on its entry
// cell, and the owned structures (17, 20, 33, 42, 53, 87, 98; not the flag-0x40 cells that are not the
// entry cell; never dwellings of creatures 112 to 115), or the obstacle colour for obstacle kinds on a
// cell without flag 0x40. An owner or terrain out of range gives the terrain colour (or 0), logged once.
uint16_t RadarCellColour(type_map_cell& cell, const RadarColours& colours, bool selectedHeroCell,
                         int selectedHeroOwner);
// Whether the kind counts as an obstacle on the radar.
bool IsRadarObstacleKind(int32_t kind);

// Lets the once-only log lines of bad map data speak again. Tests only.
void ResetRadarLogForTests();
