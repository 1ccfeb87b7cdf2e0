// The adventure screen's full repaint (frame pictures, buttons, lists, panel, resource bar, map view and
// radar) and the ways the view origin moves without a hero: a step in a direction (keys, wheel, screen
// edges), the middle-button drag, and the radar's jumps. Every move keeps the view's centre cell on the
// map; one that changes nothing draws nothing.
#include <algorithm>

#include "adventure/adventuremapwindow.h"
#include "adventure/advcommands.h"
#include "adventure/advmgr.h"
#include "adventure/bottomview.h"
#include "adventure/resourcedisplay.h"
#include "adventure/searcharray.h"
#include "game/game.h"
#include "game/map.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/playerpalette.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "screens/viewworld.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

// Width in pixels of the strip along the screen edges where the pointer scrolls the view.
constexpr int32_t kEdgeBand = 16;
constexpr uint32_t kEdgeScrollStepMs = 70;
// The first of eight scroll cursors, one for each direction; the frame shown is this number plus
// the direction.
constexpr int32_t kScrollCursorFirst = 32;
constexpr int32_t kAdventureCursorSet = 1;
constexpr int32_t kFrameLeftColumns = 164;
constexpr int32_t kFrameRightColumns = 200;
constexpr int32_t kFramePieceColumns = 256;
constexpr int32_t kTitleLeft = 3;
constexpr int32_t kTitleRightMargin = 203;
constexpr int32_t kTitleBottom = 596;


bool HumanAtThisSeatNow() {
  return gpCurrentPlayer && gpCurrentPlayer->IsHuman();
}

// A bitmap of the frame in the local player's colour: its palettes take the player's colours.
Bitmap816* LoadFramePicture(const char* name, int player) {
  // The picture may be null, and a player number out of range leaves its palettes as loaded. The
  // caller releases what it gets.
  Bitmap816* picture = ResourceManager::GetBitmap8(name);
  if (picture && player >= 0 && player < MAX_PLAYERS) {
    picture->SelectPlayerColour(player);
    ApplyPlayerColours(player, &picture->palette16, &picture->palette24);
  }
  return picture;
}

int32_t W(const Bitmap816* b) {
  return static_cast<int32_t>(b->Width);
}
int32_t H(const Bitmap816* b) {
  return static_cast<int32_t>(b->Height);
}

}  // namespace

// The view's centre lies halfColumns right of and 8 rows below the origin. On a map of 72 the row
// runs from -8 to 63, which puts the centre row between 0 and 71; columns follow the same rule.
void ClampViewOrigin(int& x, int& y, int mapSize, int halfColumns) {
  x = std::clamp(x, -halfColumns, std::max(-halfColumns, mapSize - halfColumns - 1));
  y = std::clamp(y, -8, std::max(-8, mapSize - 9));
}

// Speeds 0, 1 and 2 give one, two and three cells a step; values outside that range count as the
// nearest.
int ScrollStepCells(int32_t speed) {
  return std::clamp(speed, 0, 2) + 1;
}

// Corners are tested within the left and right bands, so they win over the straight directions. At
// a width of 800, x 790 and y 10 give 1 (up and right). Away from the edges the result is -1.
int EdgeScrollDirection(int32_t x, int32_t y, int32_t enlargedWidth) {
  if (x < kEdgeBand) {
    if (y < kEdgeBand) return 7;
    if (y >= 585) return 5;
    return 6;
  }
  if (x > enlargedWidth - kEdgeBand) {
    if (y < kEdgeBand) return 1;
    if (y > 584) return 3;
    return 2;
  }
  if (y < kEdgeBand) return 0;
  if (y > 584) return 4;
  return -1;
}

// Screen pixels per map cell, chosen so that a map fills about 144 pixels: 36 times 4, 72 times 2,
// 108 times 1.3333. Other sizes use one pixel per cell.
double RadarDragScale(int mapSize) {
  switch (mapSize) {
    case 36:
      return 4.0;
    case 72:
      return 2.0;
    case 108:
      return 1.3333;
    default:
      return 1.0;
  }
}

// The hero is put on the map before the origin changes. Radar and map are then drawn for the new
// origin, and the map area is copied to the screen last. False means the origin was the same and
// nothing was drawn.
bool advManager::MoveViewTo(uint32_t origin) {
  if (origin == viewOrigin.load()) return false;
  PutSelectedHeroOnMap(0);
  viewOrigin = origin;
  DrawRadar(origin, true, false, false, false);
  DrawMap(PositionX(origin), PositionY(origin), PositionLevel(origin), false, true);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(mapViewLeft, mapViewTop, vorlix_getMapViewWidth(), 544);
  return true;
}

bool advManager::ScrollView(int direction, bool showCursor) {
  if (direction < 0 || direction > 7 || !map) return false;
  const int step = ScrollStepCells(gPrefs.mapScroll);
  lastScrollTime = vorlix_getTicks();
  const uint32_t origin = viewOrigin.load();
  int x = PositionX(origin) + gStepDirections[direction][0] * step;
  int y = PositionY(origin) + gStepDirections[direction][1] * step;
  // The scroll cursor replaces only an adventure cursor that is not busy. It is set before the
  // move is known to succeed; ScrollViewAtEdge takes it back if the view could not move.
  if (showCursor && gpMouseManager && gpMouseManager->cursorSet == kAdventureCursorSet &&
      gpMouseManager->busyDepth == 0)
    gpMouseManager->SetCursor(kScrollCursorFirst + direction, -1, false);
  ClampViewOrigin(x, y, static_cast<int>(map->size), vorlix_getMapViewHalfColumns());
  if (!MoveViewTo(PackPosition(x, y, PositionLevel(origin)))) return false;
  AdvanceAnimationTick(vorlix_getTicks());
  vorlix_processSystemEvents();
  return true;
}

void advManager::ScrollViewAtEdge(int32_t x, int32_t y) {
  const uint32_t now = vorlix_getTicks();
  // Outside the edge bands, or with a negative position, the timer restarts on each call, so the
  // pointer has to stay in a band for 70 ms before the first step.
  if (x < 0 || y < 0) {
    lastScrollTime = now;
    return;
  }
  const int direction = EdgeScrollDirection(x, y, vorlix_getEnlargedWidth());
  if (direction < 0) {
    lastScrollTime = now;
    return;
  }
  // The unsigned difference stays right when the tick counter wraps round to zero.
  const uint32_t since = now - lastScrollTime;
  if (since < kEdgeScrollStepMs) return;
  // A stall (a long redraw, a box) gives one step, not a burst of them.
  lastScrollTime = since >= 2 * kEdgeScrollStepMs ? now - kEdgeScrollStepMs : lastScrollTime + kEdgeScrollStepMs;
  // The step itself sets the timer to now.
  const bool moved = ScrollView(direction, true);
  if (!moved && gpMouseManager && gpMouseManager->cursorFrame >= kScrollCursorFirst &&
      gpMouseManager->cursorFrame < kScrollCursorFirst + 8)
    gpMouseManager->SetCursor(0, kAdventureCursorSet, false);
}

void DragScrollView() {
  advManager* m = gpAdvManager;
  // A negative anchor means no drag is under way.
  if (!m || m->open != MANAGER_OPEN || !m->map || gInputDrag.anchorX.load() < 0) return;
  int32_t x = 0, y = 0;
  ReadMousePosition(&x, &y);
  const int32_t width = vorlix_getEnlargedWidth();
  x = std::min(x, width);
  y = std::min(y, 600);
  const int size = static_cast<int>(m->map->size);
  // Dragging across the whole width moves the view by the whole map. With a size of 144 and a
  // width of 800, 100 pixels to the right are 18 cells, and the origin goes 18 to the left.
  // Measuring from the drag's start keeps rounding from adding up.
  const int dx = (x - gInputDrag.anchorX.load()) * size / width;
  const int dy = (y - gInputDrag.anchorY.load()) * size / 600;
  const uint32_t start = gInputDrag.startOrigin.load();
  int ox = PositionX(start) - dx;
  int oy = PositionY(start) - dy;
  ClampViewOrigin(ox, oy, size, vorlix_getMapViewHalfColumns());
  // Restarts the edge-scroll wait, so a drag that ends near the border does not scroll at once.
  m->lastScrollTime = vorlix_getTicks();
  const uint32_t origin = PackPosition(ox, oy, PositionLevel(m->viewOrigin.load()));
  if (origin == m->viewOrigin.load()) return;
  if (gpMouseManager) gpMouseManager->SetCursor(0, kAdventureCursorSet, false);
  m->MoveViewTo(origin);
}

void advManager::RedrawAdventureScreen(bool updateScreen) {
  const int local = gpGame ? gpGame->GetLocalPlayer() : 0;
  const int32_t width = vorlix_getEnlargedWidth();
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  Bitmap816* frame = LoadFramePicture("AdvMap.pcx", local);
  Bitmap816* title = LoadFramePicture("OvTitle.pcx", local);
  if (screen && frame && W(frame) >= kFrameLeftColumns + kFrameRightColumns) {
    frame->DrawToBitmap(0, 0, kFrameLeftColumns, H(frame), screen, 0, 0, false);
    // The middle stretch repeats the picture's middle columns in pieces of at most 256.
    const int32_t middle = W(frame) - kFrameLeftColumns - kFrameRightColumns;
    // With a picture 800 wide on a screen of 1024, the middle has 436 columns and the gap runs
    // from 164 to 824: pieces of 256, 256 and 148 fill it. An empty middle skips the loop, which
    // could not advance otherwise.
    for (int32_t dx = kFrameLeftColumns; middle > 0 && dx < width - kFrameRightColumns;) {
      const int32_t piece = std::min({kFramePieceColumns, middle, width - kFrameRightColumns - dx});
      frame->DrawToBitmap(kFrameLeftColumns, 0, piece, H(frame), screen, dx, 0, false);
      dx += piece;
    }
    frame->DrawToBitmap(W(frame) - kFrameRightColumns, 0, kFrameRightColumns, H(frame), screen,
                        width - kFrameRightColumns, 0, false);
  }
  // The width test matters because the loop advances by the title's width and would never end with
  // zero. The last copy is cut to fit.
  if (screen && title && W(title) > 0) {
    const int32_t top = kTitleBottom - H(title);
    for (int32_t dx = kTitleLeft; dx < width - kTitleRightMargin; dx += W(title))
      title->DrawToBitmap(0, 0, std::min(W(title), width - kTitleRightMargin - dx), H(title), screen, dx, top, false);
  }
  if (frame) ResourceManager::Release(frame);
  if (title) ResourceManager::Release(title);
  shieldDrawn = 0;
  // The widgets are drawn without updating the screen; the map and radar follow, and one copy at
  // the end shows everything together.
  if (window) {
    window->ColourButtonsForPlayer(false);
    window->UpdateHeroList(-1, false, false);
    window->UpdateTownList(-1, false, false);
    window->UpdateQuestLogButton(false);
    UpdateBottomView(true, false, false);
    if (window->resourceBar) window->resourceBar->Update(true, false);
    window->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    window->MarkSelectedListSlots();
  }
  const uint32_t origin = viewOrigin.load();
  DrawMap(PositionX(origin), PositionY(origin), PositionLevel(origin), false, true);
  DrawRadar(origin, false, false, false, false);
  if (updateScreen && gpWindowManager) gpWindowManager->UpdateScreenRegion(0, 0, width, 600);
}

void advManager::UpdateNextHeroButton() {
  if (!window) return;
  // The first test also guards the pointer used in the second, so their order has to stay.
  const bool enabled = HumanAtThisSeatNow() && gpCurrentPlayer->FindNextActiveHero() != -1;
  window->SetWidgetEnabled(ADV_WIDGET_NEXT_HERO, enabled);
}

// Replays the mouse position as if the mouse had just moved, after forgetting the last column, so
// cursor and status line match a map that changed under a resting pointer.
void advManager::RefreshMouseOverMap() {
  if (!HumanAtThisSeatNow()) return;
  mouseColumn = -1;
  int32_t x = 0, y = 0;
  ReadMousePosition(&x, &y);
  if (gAdvCommandServices.mouseMoveOverMap) gAdvCommandServices.mouseMoveOverMap(x, y);
}
