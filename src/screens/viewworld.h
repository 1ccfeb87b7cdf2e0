// The view-world screen: one level of the whole adventure map shrunk to 7, 11 or 16 pixels a cell, drawn
// from the map's own sprites (each cell composed at full size in a scratch bitmap, then copied scaled
// through a sample table), with the legend symbols of artifacts, heroes, mines, resources and towns over
// it; and the modal window around it with its legend, zoom buttons, the puzzle map's button and the radar
// drag. It is opened plainly from the map (kind 0) and by the two viewing spells (kinds 3 and 5), which
// add reveal flags by the caster's school level. The radar reads the open flag, the scale and the reveal
// flags (adventure/radar.cpp).
//
// Every cell read is checked against the map: cells outside it are never drawn. Scales come only from the
// zoom table, so no cell size is ever 0.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

class Bitmap16Bit;
class CSprite;
struct type_map_cell;

// The three zooms of the view-world screen (pixels a cell as a real number).
constexpr float VIEW_WORLD_ZOOM_LARGE = 16.0f;
constexpr float VIEW_WORLD_ZOOM_MEDIUM = 11.84f;
constexpr float VIEW_WORLD_ZOOM_SMALL = 7.68f;
constexpr int VIEW_WORLD_MAX_CELL = 16;

// The opening kinds: plain, and the two viewing spells.
enum : int { VIEW_WORLD_PLAIN = 0, VIEW_WORLD_SPELL_3 = 3, VIEW_WORLD_SPELL_5 = 5 };

// The window's widget ids.
enum : int32_t {
  VIEW_WORLD_ID_PANEL = 14,
  VIEW_WORLD_ID_TITLE = 15,
  VIEW_WORLD_ID_ZOOM_SMALL = 16,
  VIEW_WORLD_ID_ZOOM_MEDIUM = 17,
  VIEW_WORLD_ID_ZOOM_LARGE = 18,
  VIEW_WORLD_ID_PUZZLE = 19,
  VIEW_WORLD_ID_RADAR = 20,
  VIEW_WORLD_ID_SYMBOL = 21,
  VIEW_WORLD_ID_OK = 30722,
};

// Legend symbols: 0 town, 1 hero, 2 artifact, 5 + subtype a mine, 12 + subtype a resource; 19 frames for
// each player colour, then 19 without an owner from frame 152.
enum : int { VIEW_WORLD_SYMBOLS = 19, VIEW_WORLD_NEUTRAL_SYMBOLS = 152 };

// Set while the window is open.
extern int32_t gViewWorldActive;
// The zoom (one of the three above) and its whole pixels a cell; 11.84 and 11 at every opening.
extern float gViewWorldScale;
extern int32_t gViewWorldCellSize;
// For destination pixel i of a cell, the source pixel of the 32-pixel cell image.
extern int32_t gViewWorldSampleTable[VIEW_WORLD_MAX_CELL];
// The scratch bitmap the cells are composed in, and the legend symbols, while the window is open.
extern Bitmap16Bit* gViewWorldBuffer;
extern CSprite* gViewWorldSymbols;
// What the last opening revealed beyond the viewing player's own sight; kept until the next opening.
extern uint8_t gRevealResourceSymbols;
extern uint8_t gRevealMineSymbols;
extern uint8_t gRevealAllTerrain;
extern uint8_t gRevealArtifactSymbols;
extern uint8_t gRevealHeroSymbols;
extern uint8_t gRevealTownSymbols;

// Sets the scale and its cell size (the scale's whole part).
void SetViewWorldScale(float scale);
// Clears the six reveal flags, then sets those of the kind at the caster's level (kind 3: resources, at
// level 2 also mines, at 3 mines and all terrain; kind 5: artifacts, at 2 also heroes, at 3 heroes and
// towns; any other kind none).
void SetViewWorldRevealFlags(int kind, int level);

// The part of a square map that the view shows around a centre at a cell size, with D the map view's
// draw columns: visible columns and rows, the top-left cell and the pixel offsets of the first cell from
// the map area's corner (8, 8).
struct ViewWorldGeometry {
  int columns = 0, rows = 0;
  int halfColumns = 0, halfRows = 0;
  int left = 0, top = 0;
  int offsetX = 0, offsetY = 0;
};
ViewWorldGeometry FitViewWorld(int mapSize, int cellSize, int drawColumns, int centreX, int centreY);
// Fills the sample table for the present scale.
void BuildViewWorldSampleTable();

// The scaled HD copy of a cell image at screen (px, py) whose square sticks out of the map area (x 8 to
// screenWidth - 200, y 8 to 552): source and destination rectangles. False when nothing is left.
struct ViewWorldRects {
  int sx = 0, sy = 0, sw = 32, sh = 32;
  int dx = 0, dy = 0, dw = 0, dh = 0;
};
bool ViewWorldClippedRects(int px, int py, int cellSize, int screenWidth, ViewWorldRects& out);

// The legend symbol an entry cell shows (-1 none): by its object kind, when the cell is visible to the
// current team or the kind's reveal flag is set.
int ViewWorldSymbolOf(const type_map_cell& cell, bool visible);

// Draws the map from top-left cell (x, y) on the level, columns x rows cells and a ring of one cell around
// them, into the screen buffer (both pictures): every pass over every cell, then the view's corners.
void RenderViewWorld(int x, int y, int level, int columns, int rows);
// The passes, for the cell (x, y, level) at (column, row) of the view; nothing for a cell off the map.
void ViewWorldTerrainPass(int x, int y, int level, int column, int row);
void ViewWorldRiverPass(int x, int y, int level, int column, int row);
void ViewWorldRoadPass(int x, int y, int level, int column, int row);
void ViewWorldFlatObjectPass(int x, int y, int level, int column, int row);
void ViewWorldShadowPass(int x, int y, int level, int column, int row);
void ViewWorldObjectPass(int x, int y, int level, int column, int row);
void ViewWorldShroudPass(int x, int y, int level, int column, int row);
void ViewWorldSymbolPass(int x, int y, int level, int column, int row);
// Copies the composed cell image to the cell's square at the screen point (scaled; colour 0 is left out).
void BlitViewWorldCell(int px, int py);
void BlitViewWorldCellClipped(int px, int py);
// Draws a legend symbol, unscaled and centred on the cell at the screen point, for the cell's owner.
void DrawViewWorldSymbol(int symbol, int px, int py, const type_map_cell& cell);

class TViewWorldWindow : public CAdvPopup {
 public:
  // The whole screen's width, the side panel, legend, zoom, puzzle and OK buttons and the radar's hit area.
  TViewWorldWindow();
  ~TViewWorldWindow() override;

  int WindowHandler(EventMessage& msg) override;
  // Fits the view around the packed centre (its level kept) and redraws the radar with the view's frame.
  void SetView(uint32_t centre, bool refreshRadar);
  // After a zoom button set the scale: that button marked, the view fitted again and redrawn.
  void SetZoom(EventMessage& msg);
  // Clears the map area, shows the hourglass and renders the view.
  void Redraw();
  // Moves the view to the radar point (clamped into the radar); with redraw also renders it.
  void MoveViewFromRadar(int32_t x, int32_t y, double radarScale, bool redraw);
  // The view's centre cell (packed).
  uint32_t Centre() const;

  uint32_t topLeft = 0;
  int columns = 0;
  int rows = 0;
  int halfColumns = 0;
  int halfRows = 0;
  int offsetX = 0;
  int offsetY = 0;
  // How many times the map was rendered (the drag renders only on release).
  int renders = 0;

 private:
  void RadarDrag(const EventMessage& press);
};

// The open window, while there is one.
extern TViewWorldWindow* gpViewWorldWindow;

// Opens the view-world window of the kind (0, 3 or 5) at the caster's level, runs it and puts the
// adventure screen back.
void ShowViewWorld(int kind, int level);
// The map's key and options button, and the viewing spells, open it.
void InstallViewWorldHooks();
// The module state as at start. Tests only.
void ResetViewWorldForTests();
