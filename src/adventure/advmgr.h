// The adventure manager: the one object that owns the adventure screen while a game is played. Created
// closed at start-up (gpAdvManager), opened by the game driver when a game's turns start (the chain's Add
// calls Open) and closed when the game ends. While open it holds the adventure window, the map art, the
// hero step sounds, the path overlay, the view origin and the cell under the mouse; the map, players,
// heroes and towns themselves live in the game state.
//
// States (baseManager::open): 0 closed, 1 open, 2 covered (another manager runs in its place: a battle, the
// town screen, the trade screen). While covered its widgets are withdrawn, its hero and attack sprites
// released, and it answers 0 to every message.
//
// The map view drawing (mapview.cpp) draws the map with eleven passes inside one layered drawing of the
// renderer; the pure rules it draws by (border frames, shroud codes, facing groups) are in mapview_rules.h.
//
// Game thread only: the timer thread reads nothing here but viewOrigin (the start of a middle-button drag).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/manager.h"

class CSprite;
class resource;
class sample;
class type_map;
struct type_map_cell;
struct type_covering_entry;
class type_hero;
struct type_boat;
class TAdventureMapWindow;

// The map sprite table: terrain kinds 0 to 9, river kinds 1 to 4 at 10 + kind, road kinds 1 to 3 at
// 15 + kind, the map edge, the path arrows, the view corners, the full shroud, the radar rectangle and
// the shroud edges.
constexpr int ADV_MAP_SPRITES = 28;
enum : int {
  ADV_SPRITE_RIVER_BASE = 10,
  ADV_SPRITE_ROAD_BASE = 15,
  ADV_SPRITE_EDGE = 19,
  ADV_SPRITE_PATH = 20,
  ADV_SPRITE_CORNERS = 21,
  ADV_SPRITE_SHROUD = 25,
  ADV_SPRITE_RADAR = 26,
  ADV_SPRITE_SHROUD_EDGES = 27,
};
constexpr int ADV_HERO_CLASSES = 16;
constexpr int ADV_BOAT_KINDS = 3;
constexpr int ADV_OWNERS = 8;
constexpr int ADV_STEP_SOUNDS = 11;
constexpr int ADV_AMBIENT_SOUNDS = 70;
constexpr int ADV_AMBIENT_SLOTS = 4;
constexpr int ADV_PINNED_ASSETS = 23;
// The animation tick's least interval.
constexpr uint32_t ADV_ANIMATION_INTERVAL_MS = 180;

// The level button of the adventure window, and its disabled flag on a one-level map.
constexpr int32_t ADV_WIDGET_MAP_VIEW = 0;
constexpr int32_t ADV_WIDGET_LEVEL = 4;

// The 23 assets Open pins for the run, in order ("...def" names are sprites, the others 8-bit bitmaps).
extern const char* const kAdvPinnedAssetNames[ADV_PINNED_ASSETS];

// Later subsystems' windows and decisions the manager calls through (the computer player's turn, the
// selection and view placement, the adventure screen's redraw). Each default logs and does the least
// that keeps the game going; tests install recording ones.
struct AdvManagerServices {
  // The computer player's whole turn on the map. Default: logs, and the turn ends (as no move is made).
  void (*aiPlayerTurn)();
  // Places the view for the current player (view placement of the turn start). Default: the view centred
  // on the player's first hero, else its first town, else the map's top-left corner.
  void (*initViewForPlayer)();
  // Redraws the whole adventure screen (frame, panels, map). Default: the map view and the corners.
  void (*redrawAdventureScreen)();
};
extern AdvManagerServices gAdvManagerServices;

class advManager : public baseManager {
 public:
  // The closed manager: no window, sprites, overlay or handler; view origin (0, 0, 0), click mode -1;
  // the map field points into the game state (gpGame, when there is one); the human-turn-on-screen flag
  // set.
  advManager();
  ~advManager() override;

  // Opens the manager for the game in gpGame (see advmgr.cpp); answers 0.
  int Open(int priority) override;
  // Releases everything Open loaded, removes and deletes the window, frees the overlay; state 0.
  void Close() override;
  // The messages of the adventure screen (advmgr_messages.cpp).
  int ProcessMessage(EventMessage& msg) override;

  // The covered state around a manager run in its place (the shell's suspend and resume hooks).
  void Cover();
  void Uncover();
  // Releases the 16 hero sprites and the attack sprite (covered state); a second call halts
  // ("!disposed", "advmgr"). RestoreSprites loads them again; a call while not disposed halts.
  void DisposeSprites();
  void RestoreSprites();
  // The 11 step sounds "horse00.wav" .. "horse10.wav" (each falls back to "default.wav", else empty).
  void LoadHeroStepSounds();

  // Copies the map view to the screen, advances the animation tick and runs the per-loop system work.
  void UpdateMapArea();
  // The animation tick at now (SDL ticks): when due and not frozen the counter advances and the next
  // due time moves on by the elapsed time, at least 180 ms. True when it advanced.
  static bool AdvanceAnimationTick(uint32_t now);
  // The four view-corner ornaments in the local player's colour.
  void DrawViewCorners();

  // Position helpers (packed positions: x bits 0-9, y 16-25, level 26-29).
  uint32_t GetViewCenter() const;
  uint32_t GetCellUnderMouse() const;
  // 1 when the screen point lies in the window's map-view widget, else 0 (0 without a window).
  int IsPointInMapView(int32_t x, int32_t y) const;
  // The map's cell, or its first cell for a position outside the map (null without a map).
  type_map_cell* GetMapCell(uint32_t position) const;
  type_map_cell* GetCellAt(int x, int y, int level) const;

  // --- Map view drawing (mapview.cpp) -----------------------------------------------------------------
  // Redraws the view as if the origin were (x, y, level).
  void DrawMap(int x, int y, int level, bool force, bool refreshPanel);
  void RedrawMap(bool force);
  // Heroes (kind 34) or boats (kind 8) on the entry cells of the six cells x-1..x+1, rows y and y+1.
  struct AdjacentSlot {
    bool found = false;
    int dx = 0;
    int dy = 0;
    int32_t data = -1;
  };
  bool FindAdjacentObjects(int x, int y, int level, int32_t kind, AdjacentSlot result[6]) const;

  // Whether one of the 3 x 3 cells around the packed position (on its level, inside the map) is the entry
  // cell of a wandering monster other than the excluded position; the first found, columns from the
  // left and rows from the top within each, is written to found.
  static bool FindAdjacentMonster(const type_map& map, uint32_t position, uint32_t& found, uint32_t excluded);

  // --- Radar (radar.cpp) --------------------------------------------------------------------------------
  // Recolours the radar for the level of the packed view position, with the view frame at that position;
  // update screen copies the radar rectangle to the screen. The show flags colour mines (53), heroes (34)
  // and towns (98) even where unexplored (the view-world screen's reveal choices; 0 elsewhere).
  void DrawRadar(uint32_t viewPosition, bool updateScreen, bool showMines, bool showHeroes, bool showTowns);

  // --- Until the adventure map's input is built (advmgr_messages.cpp) ---------------------------------
  // The turn keys the game run offers until then: e ends the turn, s saves, l loads, Escape leaves.
  void EndStandInTurn();
  // The adventure window's part of the input until the adventure input comes: mouse moves over its
  // widgets, right presses on them, the end-turn button. True when the message was the window's.
  bool HandleWindowInput(EventMessage& msg);
  void SaveStandInGame();
  // The day and player whose human turn the screen shows (-1: none since Open), so that the start of a
  // turn is drawn and told once.
  int32_t shownDay = -1;
  int32_t shownPlayer = -1;

  // --- Fields -----------------------------------------------------------------------------------------
  int32_t clickMode = -1;
  TAdventureMapWindow* window = nullptr;
  // One word per cell and level (levels x width x height); empty while closed.
  std::vector<uint16_t> pathOverlay;
  int32_t pathShown = 0;
  int32_t searchStarted = 0;
  int32_t searchComplete = 0;
  int32_t heroTerrain = 0;
  type_map* map = nullptr;
  // Loaded by Open, released by Close; null while not loaded. The idle tick cycles the palettes of the
  // water and lava terrain and of the clear, mud and lava rivers.
  CSprite* mapSprites[ADV_MAP_SPRITES] = {};
  std::vector<resource*> pinned;
  CSprite* attackSprite = nullptr;
  // The view origin as a packed position (x and y 10-bit signed, level from bit 26). Written by the game
  // thread; the timer thread copies it as the start origin of a middle-button drag.
  std::atomic<uint32_t> viewOrigin{0};
  uint32_t cellUnderMouse = 0;
  int32_t mouseColumn = -1;
  int32_t mouseRow = -1;
  int32_t stepOffsetX = 0;
  int32_t stepOffsetY = 0;
  CSprite* heroSprites[ADV_HERO_CLASSES] = {};
  CSprite* boatSprites[ADV_BOAT_KINDS] = {};
  CSprite* wakeSprites[ADV_BOAT_KINDS] = {};
  CSprite* heroFlags[ADV_OWNERS] = {};
  CSprite* boatFlags[ADV_BOAT_KINDS * ADV_OWNERS] = {};
  uint8_t heldHeroRedraw = 0;
  int32_t heldKind = 34;
  int32_t heldFacing = 0;
  int32_t heldGroup = 0;
  int32_t heldFrame = 0;
  uint8_t selectedHeroHeld = 0;
  uint32_t ambientChangedMask = 0;
  int32_t ambientSlots[ADV_AMBIENT_SLOTS][2] = {{-1, 127}, {-1, 127}, {-1, 127}, {-1, 127}};
  sample* ambientSamples[ADV_AMBIENT_SOUNDS] = {};
  sample* stepSounds[ADV_STEP_SOUNDS] = {};
  int32_t shieldDrawn = 0;
  uint8_t stepAnimating = 0;
  int32_t mapViewLeft = 8, mapViewTop = 8, mapViewRight = 0, mapViewBottom = 551;
  int32_t bottomPanelShown = 0;
  int32_t bottomPanelRequested = 0;
  uint32_t requestExpiry = 0;
  int32_t resourceMessage[2] = {};
  std::string messageText;
  // The object a hero is fighting (its placed-object index, -1 none), the attack kind and side.
  int32_t attackingObject = -1;
  int32_t attackKind = 0;
  int32_t attackSide = 0;

 private:
  void LoadMapArt();
  void ReleaseMapArt();
  void PinAssets();
  void PlaceView();

  // Drawing passes (mapview.cpp).
  struct CellClip;
  bool ClipCell(int col, int row, CellClip& clip) const;
  void DrawCellTerrain(int x, int y, int level, int col, int row);
  void DrawCellRiver(int x, int y, int level, int col, int row);
  void DrawCellRoad(int x, int y, int level, int col, int row);
  void DrawCellFlatObjects(int x, int y, int level, int col, int row);
  void DrawCellShadows(int x, int y, int level, int col, int row);
  void DrawCellPathShadow(int x, int y, int level, int col, int row);
  void DrawCellObjects(int x, int y, int level, int col, int row);
  void DrawCellPathArrow(int x, int y, int level, int col, int row);
  void DrawCellShroud(int x, int y, int level, int col, int row);
  void DrawCoveringEntry(const type_covering_entry& entry, const CellClip& clip, bool shadow);
  void DrawPieces(const AdjacentSlot heroes[6], const AdjacentSlot boats[6], int first, int last,
                  const CellClip& clip, bool shadow);
  void DrawMapHero(int slot, const AdjacentSlot& record, const CellClip& clip, bool shadow);
  void DrawMapBoat(int slot, const AdjacentSlot& record, const CellClip& clip, bool shadow);
  // One piece of a hero or boat seen from the cell (dx, dy) away: the group of its facing, the frame of
  // the map's animation; nothing when the sprite lacks the group.
  void DrawMapPiece(CSprite* sprite, int group, bool mirror, const AdjacentSlot& record, const CellClip& clip,
                    bool shadow);
};

extern advManager* gpAdvManager;

// The visibility word of a cell of the running game (bits 0-7 explored by players 0-7, bit 8 beside a
// wandering monster); 0 for a cell outside the map.
uint16_t GetTileVisibilityMask(uint32_t position);
uint16_t GetMapTileWord(int x, int y, int level);
// Whether the player (0 to 7) has visited the cell's object: bit 5 + player of its data word; false for
// any other player.
bool WasVisitedByPlayer(const type_map_cell& cell, int player);
// The shroud-edge code of an unexplored cell for the viewing player (mapview_rules.h).
int GetShroudEdgeIndex(int x, int y, int level);

// The terrain whose theme plays on the map (2 water, 3 grass, 4 snow, 5 swamp, 6 lava, 7 sand, 8 dirt,
// 9 rough, 10 underground); other values play nothing.
extern uint8_t gMusicTerrain;
// True while the hero sprites are released in the covered state.
extern bool gAdvSpritesDisposed;
// The turn on screen belongs to a human at this seat.
extern int32_t gHumanTurnOnScreen;
// A computer player's theme plays.
extern uint8_t gComputerTurnMusic;
// The map is shown (set by Open and when a player's view is ready); the view is hidden between the turns
// of players on one machine (drawn at origin (0, 0), all shroud); the puzzle map draws the map beneath it.
extern int32_t gMapShown;
extern int32_t gViewHidden;
extern int32_t gPuzzleDrawMode;

// Puts the manager's globals and services back to their start values. Tests only.
void ResetAdvManagerGlobalsForTests();
