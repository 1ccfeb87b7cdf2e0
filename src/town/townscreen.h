// The town screen window and the building display: TTownScreenWindow with its fixed widgets (portraits
// and army rows, town list, town picture, hall and fort icons, daily gold, creature growth panel,
// buttons, status line), the faction's building pictures drawn back to front and animated, the per-pixel
// hit map that tells which building lies under the mouse, the outline of the building under the mouse,
// the flash of an outline and the build animation. The town manager (townmgr.h) owns all of it.
//
// The window keeps the 800 x 600 base layout, placed at x = (enlarged width - 800) / 2; widget places
// are relative to the window, building picture places are screen places (the same offset added).
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/buildings.h"
#include "shell/herowindow.h"

class Bitmap816;
class CSprite;
class border;
class iconWidget;
class textWidget;
class type_town;

constexpr int32_t TOWN_SCREEN_WIDTH = 800;
constexpr int32_t TOWN_SCREEN_HEIGHT = 600;
// The building area: the background's height and the area a building redraw updates.
constexpr int32_t TOWN_AREA_HEIGHT = 374;
constexpr int32_t TOWN_HIT_MAP_SIZE = TOWN_SCREEN_WIDTH * TOWN_SCREEN_HEIGHT;
constexpr int TOWN_PANEL_SLOTS = 8;
constexpr int TOWN_LIST_ENTRIES = 3;

// Widget ids of the town screen (the army rows' ids are in armystrip.h; the building hit widgets have the
// building ids 0..43).
enum : int32_t {
  TOWN_ID_AREA = 147,
  TOWN_ID_PANEL = 148,
  TOWN_ID_NAME = 149,
  TOWN_ID_PICTURE = 150,
  TOWN_ID_STATUS = 151,
  TOWN_ID_LIST_UP = 152,
  TOWN_ID_LIST_DOWN = 153,
  TOWN_ID_SPLIT = 154,
  TOWN_ID_LIST_FIRST = 155,
  TOWN_ID_HALL = 158,
  TOWN_ID_FORT = 159,
  TOWN_ID_GOLD = 160,
  TOWN_ID_LIST_FRAME = 163,
  TOWN_ID_PANEL_PICTURE = 164,
  TOWN_ID_PANEL_TEXT = 172,
  TOWN_ID_LEAVE = 30720,
};

// Static tables of the program's art, by faction 0..7 and building 0..43.
// "TB" + the faction's code + the building's code; the sprite is "%s.def" of it.
extern const char* const gTownBuildingSpriteNames[TOWN_FACTIONS][BUILDING_COUNT];
// Per building: the frame count in the low byte of the first value (0 static), then x and y in base
// 800-wide coordinates.
extern const uint16_t gTownBuildingPlacement[TOWN_FACTIONS][BUILDING_COUNT][3];
// Base names of the outline bitmaps ("" none); the hit mask is the name with its second letter Z.
extern const char* const gTownBuildingOutlineNames[TOWN_FACTIONS][BUILDING_COUNT];
// Per faction the building ids in drawing order, back to front; an id missing has no picture.
struct TownDrawOrder {
  const int8_t* buildings;
  int count;
};
extern const TownDrawOrder gTownBuildingDrawOrder[TOWN_FACTIONS];
// "%sBack.pcx" is the background.
extern const char* const gTownBackgroundNames[TOWN_FACTIONS];
extern const char* const gTownMusicNames[TOWN_FACTIONS];
// Creature panel slot places (x, y) in the window.
extern const int16_t gTownPanelPositions[TOWN_PANEL_SLOTS][2];

// The horizontal offset of the 800-wide layout on the enlarged screen.
int32_t TownScreenOffset();

// One building picture of the town screen.
class type_town_building_sprite {
 public:
  // Frame 0, shown; frame count and place from the tables (a building outside 0..43 or a faction outside
  // 0..7 gets no picture: the caller checks); sprite "%s.def" of the name; the hit widget over the picture
  // (window coordinates, id = building); the outline and its mask when the building has an outline.
  type_town_building_sprite(int faction, int building, const char* spriteName);
  // Releases the sprite and the two bitmaps and deletes the hit widget (which the caller has unlinked).
  ~type_town_building_sprite();
  type_town_building_sprite(const type_town_building_sprite&) = delete;
  type_town_building_sprite& operator=(const type_town_building_sprite&) = delete;

  // Draws the current frame onto the screen bitmap and advances the animation; the outline when this is
  // the building under the mouse; the mask into the hit map when asked. Nothing while not shown.
  void Draw(const type_town& town, uint16_t* hitMap, bool fillHitMap);
  // The outline over the screen bitmap (index 0 clear), when the outline preference is on.
  void DrawOutline();
  // building + 1 into the hit map at every non-zero pixel of the mask, clipped to 800 x 600.
  void FillHitMap(uint16_t* hitMap);
  // Shown and mouse-sensitive, or hidden and not, as the town's built set says; frame back to 0.
  void ShowAsBuilt(const type_town& town);
  // The same, the animation left where it is.
  void SetShownFromTown(const type_town& town);

  int32_t frameCount = 0;
  int32_t frame = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t shown = 1;
  int32_t building = 0;
  int32_t faction = 0;
  CSprite* sprite = nullptr;
  Bitmap816* outline = nullptr;
  Bitmap816* mask = nullptr;
  border* hitWidget = nullptr;
};

class TTownScreenWindow : public heroWindow {
 public:
  // The window at the layout's offset with every widget of the screen made and linked; the town list
  // starts with the shown town (gCurrentTownIndex) in view.
  TTownScreenWindow();
  // Deletes the widgets it made (the building hit widgets are gone before).
  ~TTownScreenWindow() override;

  // Town list entry k (0..2): the local player's town at firstTownIndex + k, framed when it is the one
  // shown; frame 0 and no mouse without a town.
  void UpdateTownListEntry(int k);
  // The three entries, the frame, the scroll buttons enabled or not, redrawn.
  void UpdateTownList();
  // The right-click box of a creature panel slot.
  void ShowCreaturePanelInfo(int slot);
  // The creature panel: the dwellings' creatures with their weekly growth and help texts, then the outer
  // dwelling's creature of faction 5 with building 22, the rest hidden.
  void FillCreaturePanel(type_town& town);

  int32_t firstTownIndex = 0;
  // Per pixel of the window: building id + 1 of the topmost building there, 0 none.
  std::vector<uint16_t> hitMap;
  iconWidget* panelIcons[TOWN_PANEL_SLOTS] = {};
  textWidget* panelTexts[TOWN_PANEL_SLOTS] = {};
  int32_t panelKinds[TOWN_PANEL_SLOTS] = {};

 private:
  std::vector<widget*> created_;
  // The panels' texts (status and right click), which the panel widgets borrow.
  std::string panelStatus_[TOWN_PANEL_SLOTS];
  std::string panelHelp_[TOWN_PANEL_SLOTS];
};

// Whether a building id taken from the tables or a town is one (0..43); a bad one is logged once.
bool CheckedBuilding(int building);
// The building under a screen point: the hit map read for a widget id 0..43 under the mouse and a point
// inside the 800-pixel band; -1 for no building. An index of 480000 or more (a point beyond the area) is
// no building too.
int ReadBuildingHitMap(const std::vector<uint16_t>& hitMap, int32_t widgetId, int32_t screenX,
                       int32_t screenY);
