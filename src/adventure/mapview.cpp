// The map view: the adventure map around the view origin, drawn into the window manager's screen buffer
// in eleven passes (terrain, rivers, roads, flat objects, shadows, path shadows, objects with heroes and
// boats, path arrows, the held hero, shroud, view corners), each pass one layer of the renderer's layered
// drawing, so that what a later pass draws lies over what an earlier one drew in every cell.
//
// Map data is never trusted: a tile frame, template, object index, owner, boat kind or hero class out of
// range draws nothing for that piece, logged once per kind of fault.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/mapview_rules.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/replay.h"
#include "net/chatlog.h"
#include "net/remotesession.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "shell/maindriver.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

constexpr int kCell = 32;
constexpr int kViewLeft = 8;
constexpr int kViewTop = 8;
// This is kViewRows * kCell, 17 * 32 = 544. DrawMap walks by rows and ClipSquare cuts by height,
// so the two have to change together.
constexpr int kViewHeight = 544;
constexpr int kViewRows = 17;
constexpr int kPuzzleColumns = 19;

// Logs a fault of map data once per kind of fault for the run.
void LogOnce(const char* what, int value) {
  static std::set<std::string> logged;
  // The text alone is the key: once "river kind" is logged for 7, a river kind of 9 stays silent.
  // That keeps a fault met on every frame from filling the log.
  if (!logged.insert(what).second) return;
  vorlix_logMessage(3, "advManager::DrawMap: %s %d is out of range; that piece is not drawn\n", what, value);
}

// The layered drawing of the screen buffer's texture for the scope's life: the renderer lock is taken at
// the beginning and given back at the end, whatever path the drawing leaves by.
class LayeredDrawing {
 public:
  // Without a screen or its texture target_ is null and the passes leave the batch alone. The
  // destructor tests the same pointer, so an end is called exactly when a begin was.
  explicit LayeredDrawing(Bitmap16Bit* screen) : target_(screen ? screen->texture : nullptr) {
    if (target_) vorlix_beginLayeredRendering(target_);
  }
  ~LayeredDrawing() {
    if (target_) vorlix_endLayeredRendering();
  }
  // A copy would end the same layered rendering a second time from its own destructor.
  LayeredDrawing(const LayeredDrawing&) = delete;
  LayeredDrawing& operator=(const LayeredDrawing&) = delete;

  // Starts a pass (sorted: depth-tested) and closes it.
  void BeginPass(bool sorted) {
    if (!target_) return;
    vorlix_batch.depth = sorted;
    vorlix_batch.idx = 0;
  }
  void EndPass(bool sorted) {
    if (!target_) return;
    // The flush comes before the layer counter moves and depth is switched off, so pieces still
    // queued go out under the settings of the pass that queued them. Only a sorted pass advances
    // currZLayer, while passes counts both kinds.
    vorlix_flushLayeredRendering();
    if (sorted) {
      ++vorlix_batch.currZLayer;
      vorlix_batch.count = 0;
    }
    vorlix_batch.depth = false;
    ++vorlix_batch.passes;
  }

 private:
  Vorlix__Texture* target_;
};

// A null sprite counts as one without frames, so a single test for zero covers both cases and also
// guards the modulo by the frame count.
int GroupFrames(const CSprite* sprite, int group) {
  return sprite ? sprite->GetFrameCount(group) : 0;
}

}  // namespace

// Ties a cell's visible part on the screen to the same part of its 32 x 32 square. Drawing code
// adds sx and sy to its offset in the sprite, so that a cell cut at the left or top shows its
// remaining pixels and not its first ones.
struct advManager::CellClip {
  int32_t x = 0;   // screen position of the visible part
  int32_t y = 0;
  int32_t sx = 0;  // the overhang cut off the 32 x 32 square
  int32_t sy = 0;
  int32_t w = 0;
  int32_t h = 0;
};

namespace {

// Clips the 32 x 32 square at screen (x, y) to the view; false when nothing is left.
bool ClipSquare(int32_t x, int32_t y, int32_t left, int32_t right, int32_t& outX, int32_t& outY, int32_t& sx, int32_t& sy, int32_t& w, int32_t& h) {
  sx = sy = 0;
  w = h = kCell;
  // With left 8 and a square at x = -16, sx becomes 24, w 8 and x 8. A cut at the right or bottom
  // only shrinks w or h. The outputs are written even when the result is false, and w or h may
  // then be zero or negative.
  if (x < left) {
    sx = left - x;
    w -= sx;
    x = left;
  }
  if (y < kViewTop) {
    sy = kViewTop - y;
    h -= sy;
    y = kViewTop;
  }
  if (x + w > right) w = right - x;
  if (y + h > kViewTop + kViewHeight) h = kViewTop + kViewHeight - y;
  outX = x;
  outY = y;
  return w > 0 && h > 0;
}

// The view's left edge and right edge on the screen.
void ViewEdges(int32_t& left, int32_t& right) {
  left = kViewLeft;
  // The puzzle view is centred in a wider window: at width 1024 the left edge is 8 + (1024 - 800)
  // / 2 = 120. Its right edge lies 8 pixels short of a whole number of columns.
  if (gPuzzleDrawMode) {
    left += (vorlix_getEnlargedWidth() - 800) / 2;
    right = left + kCell * vorlix_getMapViewColumns() - 8;
  } else {
    right = left + vorlix_getMapViewWidth();
  }
}

}  // namespace

bool advManager::ClipCell(int col, int row, CellClip& clip) const {
  int32_t left = 0, right = 0;
  ViewEdges(left, right);
  // The step offset shifts the whole grid by part of a cell. Column -1 starts 32 pixels left of
  // the view, so without a horizontal step its w falls to 0 and the cell is skipped.
  const int32_t x = left + kCell * col + stepOffsetX, y = kViewTop + kCell * row + stepOffsetY;
  return ClipSquare(x, y, left, right, clip.x, clip.y, clip.sx, clip.sy, clip.w, clip.h);
}

void advManager::RedrawMap(bool force) {
  // One load supplies all three parts, so x, y and level belong to the same origin even if
  // viewOrigin changes meanwhile.
  const uint32_t origin = viewOrigin.load();
  DrawMap(PositionX(origin), PositionY(origin), PositionLevel(origin), force, true);
}

// Checks whether the map may be drawn, runs the table of passes inside one layered drawing, then
// refreshes the chat text and, if asked, the bottom panel. mapDraws and the first IdleTick come
// before the checks, so calls that draw nothing count too. The force flag and gMapShown matter
// only outside a network game.
void advManager::DrawMap(int x, int y, int level, bool force, bool refreshPanel) {
  ++mapDraws;
  IdleTick();
  if (!gNetworkGame) {
    if (!force && !gMapShown) return;
  } else if (NetMessagesDeferred() && !gReplayRunning && !gPuzzleDrawMode) {
    // A modal screen holds the peers' messages: the map it covers would show a state about to change.
    return;
  }
  // The cell drawing methods use map and the screen bitmap without testing them again, so they
  // depend on this check.
  if (!map || map->cells.empty() || !gpWindowManager || !gpWindowManager->screenBitmap) return;
  // A hidden view is drawn from the map's corner, so the shroud pattern doesn't depend on where
  // the view stood and gives nothing away. It also keeps the coordinates from column 0 and row 0
  // on non-negative, which DrawCellShroud needs to cover them.
  if (gViewHidden) x = y = 0;

  // The draw method takes map x, y and level, then view column and row. The flag sorted turns on
  // depth testing, inPuzzle keeps the pass in puzzle mode, and needsPath ties it to pathShown.
  struct Pass {
    void (advManager::*draw)(int, int, int, int, int);
    bool sorted;
    bool inPuzzle;
    bool needsPath;
  };
  // The order of the entries is the order of the layers. The shroud has to follow objects, arrows
  // and the held hero to cover them. The entry with a null method is the held hero's pass, which
  // is drawn once for the view and not cell by cell.
  static const Pass kPasses[] = {
      {&advManager::DrawCellTerrain, false, true, false},      {&advManager::DrawCellRiver, false, false, false},
      {&advManager::DrawCellRoad, false, false, false},        {&advManager::DrawCellFlatObjects, true, false, false},
      {&advManager::DrawCellShadows, false, true, false},      {&advManager::DrawCellPathShadow, false, false, true},
      {&advManager::DrawCellObjects, true, true, false},       {&advManager::DrawCellPathArrow, false, false, true},
      {nullptr, false, false, false},                          {&advManager::DrawCellShroud, false, false, false},
  };
  const int lastColumn = gPuzzleDrawMode ? kPuzzleColumns : vorlix_getMapDrawColumns();
  {
    // The enclosing block destroys this object before the second IdleTick and the widget drawing,
    // so the layered rendering has ended by the time they run.
    LayeredDrawing drawing(gpWindowManager->screenBitmap);
    for (const Pass& pass : kPasses) {
      drawing.BeginPass(pass.sorted);
      if (!pass.draw) {
        // The held hero: dropped when the current player has no selected hero.
        if (!GetSelectedHero()) heldHeroRedraw = 0;
        if (heldHeroRedraw && !gPuzzleDrawMode) DrawHeldHeroInView();
      } else if ((gPuzzleDrawMode && !pass.inPuzzle) || (pass.needsPath && !pathShown)) {
        // Skipped: its layer is still closed, so that both modes close as many layers.
      } else {
        // One extra row and column on each side fill the gap a step opens. With stepOffsetY = -16,
        // row 17 starts at 8 + 544 - 16 = 536 and shows its top 16 pixels above the view's end at
        // 552.
        for (int row = -1; row <= kViewRows; ++row)
          for (int col = -1; col <= lastColumn; ++col) (this->*pass.draw)(x + col, y + row, level, col, row);
      }
      drawing.EndPass(pass.sorted);
    }
    // The corners get their own pass after the table, so they lie over map and shroud alike.
    drawing.BeginPass(false);
    DrawViewCorners();
    drawing.EndPass(false);
  }
  IdleTick();
  if (!gPuzzleDrawMode && window) {
    // A missing widget or one of another type gives null here, and only the refresh is skipped.
    // The refresh comes before the drawing so that the widget shows the current lines.
    if (auto* log = dynamic_cast<textWidget*>(window->GetWidget(ADV_WIDGET_TEXT_AREA)))
      gChatLog.RefreshWidget(log, CHAT_LOG_SCREEN_LINES, vorlix_getTicks());
    window->DrawWidgets(false, ADV_WIDGET_TEXT_AREA, ADV_WIDGET_TEXT_AREA);
  }
  if (refreshPanel) UpdateBottomView(false, true, true);
}

void advManager::DrawCellTerrain(int x, int y, int level, int col, int row) {
  CellClip clip;
  if (!ClipCell(col, row, clip)) return;
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  const int size = static_cast<int>(map->size);
  if (map->Contains(x, y, level)) {
    const type_map_cell& cell = *map->GetCell(x, y, level);
    // A kind out of range and a sprite that is not loaded both end as null, so one test and one
    // log entry serve both.
    CSprite* tiles = cell.terrainType >= 0 && cell.terrainType < TERRAIN_KINDS ? mapSprites[cell.terrainType] : nullptr;
    if (!tiles) return LogOnce("terrain kind", cell.terrainType);
    if (cell.terrainPicture >= tiles->GetFrameCount(0)) return LogOnce("terrain tile frame", cell.terrainPicture);
    // Terrain uses flag bits 0 and 1, the river bits 2 and 3 and the road bits 4 and 5, so each
    // layer of a cell has its own pair of switches for DrawTile.
    tiles->DrawTile(cell.terrainPicture, clip.sx, clip.sy, clip.w, clip.h, screen, clip.x, clip.y,
                    (cell.flags & 1) != 0, (cell.flags & 2) != 0);
    return;
  }
  CSprite* edge = mapSprites[ADV_SPRITE_EDGE];
  // Cells beyond the map get a border or filler tile. The size is passed twice because the map is
  // square, and MapEdgeFrame gives no negative frame, so only the upper bound is tested below.
  const int frame = MapEdgeFrame(x, y, size, size);
  VORLIX_ASSERT_TEXT(frame >= 0, "iTile >= 0");
  if (!edge || frame >= edge->GetFrameCount(0)) return LogOnce("map edge frame", frame);
  edge->DrawTile(frame, clip.sx, clip.sy, clip.w, clip.h, screen, clip.x, clip.y, false, false);
}

void advManager::DrawCellRiver(int x, int y, int level, int col, int row) {
  if (!map->Contains(x, y, level)) return;
  CellClip clip;
  if (!ClipCell(col, row, clip)) return;
  const type_map_cell& cell = *map->GetCell(x, y, level);
  // Type 0 means no river and is no fault. Types 1 to 4 pick the sprite counted from
  // ADV_SPRITE_RIVER_BASE.
  if (cell.riverType == 0) return;
  CSprite* river = cell.riverType <= 4 ? mapSprites[ADV_SPRITE_RIVER_BASE + cell.riverType] : nullptr;
  if (!river) return LogOnce("river kind", cell.riverType);
  if (cell.riverPicture >= river->GetFrameCount(0)) return LogOnce("river frame", cell.riverPicture);
  river->DrawTile(cell.riverPicture, clip.sx, clip.sy, clip.w, clip.h, gpWindowManager->screenBitmap, clip.x,
                  clip.y, (cell.flags & 4) != 0, (cell.flags & 8) != 0);
}

void advManager::DrawCellRoad(int x, int y, int level, int col, int row) {
  if (!map->Contains(x, y, level)) return;
  const type_map_cell& cell = *map->GetCell(x, y, level);
  if (cell.roadType == 0) return;
  // ClipCell can't be used because of the 16 pixel shift. Row -1 matters here even without a step:
  // its road starts at 8 - 32 + 16 = -8, is cut to sy = 16 and h = 16, and fills the upper half of
  // the view's first row.
  int32_t left = 0, right = 0;
  ViewEdges(left, right);
  CellClip clip;
  // A road lies half a cell lower than its cell and overhangs the cell below, except on the last row.
  if (!ClipSquare(left + kCell * col + stepOffsetX, kViewTop + kCell * row + stepOffsetY + 16, left, right, clip.x, clip.y, clip.sx, clip.sy, clip.w, clip.h))
    return;
  if (y == static_cast<int>(map->size) - 1) clip.h -= 16;
  if (clip.h <= 0) return;
  CSprite* road = cell.roadType <= 3 ? mapSprites[ADV_SPRITE_ROAD_BASE + cell.roadType] : nullptr;
  if (!road) return LogOnce("road kind", cell.roadType);
  if (cell.roadPicture >= road->GetFrameCount(0)) return LogOnce("road frame", cell.roadPicture);
  road->DrawTile(cell.roadPicture, clip.sx, clip.sy, clip.w, clip.h, gpWindowManager->screenBitmap, clip.x, clip.y,
                 (cell.flags & 16) != 0, (cell.flags & 32) != 0);
}

// One covering object's piece in a cell: its animated frame (or the attack frames), with the owner's flag
// where the kind shows one; with shadow only its shadow.
void advManager::DrawCoveringEntry(const type_covering_entry& entry, const CellClip& clip, bool shadow) {
  if (entry.objectIndex >= map->objects.size()) return LogOnce("object index", entry.objectIndex);
  const type_map_object& object = map->objects[entry.objectIndex];
  if (object.templateIndex >= map->templates.size()) return LogOnce("template", object.templateIndex);
  const type_map_template& t = map->templates[object.templateIndex];
  // The byte packs two signed 4-bit offsets, dx in the low half and dy in the high half; the casts
  // and shifts extend their signs. 0x21 gives dx = 1 and dy = 2, and 0xF0 gives dx = 0 and dy =
  // -1.
  const int dx = static_cast<int8_t>(entry.templatePosition << 4) >> 4;
  const int dy = static_cast<int8_t>(entry.templatePosition) >> 4;
  // Offsets count from the template's bottom right cell, leftwards and upwards, while the sprite
  // counts from the top left. For a template 3 wide and 2 high, dx = 1 and dy = 0 give sx = 32 *
  // (3 - 1 - 1) = 32 and sy = 32 * (2 - 0 - 1) = 32.
  const int32_t sx = kCell * (t.width - dx - 1) + clip.sx, sy = kCell * (t.height - dy - 1) + clip.sy;
  Bitmap16Bit* screen = PieceTarget();
  const bool attacking = !t.flat && attackingObject == entry.objectIndex && !gPuzzleDrawMode;
  if (attacking) {
    // Attack frames come in pairs, one for each side: kind 3 with side 1 is frame 7. The attack
    // sprite replaces the object's own in both the shadow and the object pass.
    const int frame = attackSide + 2 * attackKind;
    if (!attackSprite || frame < 0 || frame >= GroupFrames(attackSprite, 0)) return LogOnce("attack frame", frame);
    if (shadow)
      attackSprite->DrawFrame0Shadow(frame, sx, sy, clip.w, clip.h, screen, clip.x, clip.y);
    else
      attackSprite->DrawFrame0(frame, sx, sy, clip.w, clip.h, screen, clip.x, clip.y, false);
    return;
  }
  CSprite* sprite = object.templateIndex < map->templateSprites.size() ? map->templateSprites[object.templateIndex] : nullptr;
  const int frames = GroupFrames(sprite, 0);
  if (frames <= 0) return LogOnce("template sprite of template", object.templateIndex);
  // The object's randomByte shifts its place in the cycle, so that equal objects need not move in
  // step. With 8 frames, a byte of 5 and a counter of 10, the frame is 15 % 8 = 7.
  const int frame = static_cast<int>((object.randomByte + gAdvAnimationFrame) % static_cast<uint32_t>(frames));
  if (shadow) {
    sprite->DrawFrame0Shadow(frame, sx, sy, clip.w, clip.h, screen, clip.x, clip.y);
  } else if (!gPuzzleDrawMode && HasOwnerFlag(t.kind)) {
    // The owner is read from the object's entry cell, not from the cell being drawn, so all its
    // pieces show one colour. Without an entry cell owner stays -1 and OwnerFlagColour gives its
    // neutral index 63.
    int entryX = 0, entryY = 0;
    int owner = -1;
    if (object.GetEntryCell(*map, entryX, entryY))
      if (const type_map_cell* cell = map->GetCell(entryX, entryY, object.level)) owner = GetObjectOwner(*cell);
    sprite->DrawFrame0Ex(frame, sx, sy, clip.w, clip.h, screen, clip.x, clip.y, 0,
                         OwnerFlagColour(owner));
  } else {
    sprite->DrawFrame0(frame, sx, sy, clip.w, clip.h, screen, clip.x, clip.y, false);
  }
}

void advManager::DrawCellFlatObjects(int x, int y, int level, int col, int row) {
  if (!map->Contains(x, y, level)) return;
  CellClip clip;
  if (!ClipCell(col, row, clip)) return;
  // Flat objects are drawn in the order of the covering list, without regard to depth or masks.
  // The shadow and object passes leave them out, so they are not drawn twice.
  for (const type_covering_entry& entry : map->GetCell(x, y, level)->covering) {
    if (entry.objectIndex >= map->objects.size()) continue;
    const uint16_t t = map->objects[entry.objectIndex].templateIndex;
    if (t < map->templates.size() && map->templates[t].flat) DrawCoveringEntry(entry, clip, false);
  }
}

bool advManager::FindAdjacentObjects(int x, int y, int level, int32_t kind, AdjacentSlot result[6]) const {
  // Clearing all six slots first lets callers read them whatever the result, including in puzzle
  // mode, where they stay empty.
  for (int i = 0; i < 6; ++i) result[i] = AdjacentSlot{};
  if (gPuzzleDrawMode || !map) return false;
  bool any = false;
  for (int dy = 0; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      // A figure is 3 cells wide and 2 high with its own cell at the bottom middle, so one
      // standing beside this cell or in the row below reaches into it. GetCell's null for a
      // neighbour outside the map is skipped.
      const type_map_cell* cell = map->GetCell(x + dx, y + dy, level);
      if (!cell || !cell->IsEntry() || cell->objectKind != kind || cell->objectData == -1) continue;
      // Slots 0 to 2 are the cell's own row and 3 to 5 the row below, from left to right: dx = -1,
      // dy = 0 gives slot 0, and dx = 1, dy = 1 gives slot 5.
      result[dy * 3 + dx + 1] = {true, dx, dy, cell->objectData};
      any = true;
    }
  return any;
}

// The covered objects' pieces whose mask bit for the entry's footprint cell is set.
namespace {

bool MaskBit(const type_template_mask& mask, const type_covering_entry& entry) {
  const int dx = static_cast<int8_t>(entry.templatePosition << 4) >> 4;
  const int dy = static_cast<int8_t>(entry.templatePosition) >> 4;
  // Offsets outside the template's grid have no mask bit, so the piece counts as not drawn. A low
  // half of 0xF, for example, is dx = -1 and stops here before TemplateBit is asked.
  if (dx < 0 || dy < 0 || dx >= TEMPLATE_COLUMNS || dy >= TEMPLATE_ROWS) return false;
  return mask.test(TemplateBit(dx, dy));
}

}  // namespace

void advManager::DrawCellShadows(int x, int y, int level, int col, int row) {
  if (!map->Contains(x, y, level)) return;
  CellClip clip;
  if (!ClipCell(col, row, clip)) return;
  AdjacentSlot heroes[6], boats[6];
  FindAdjacentObjects(x, y, level, OBJECT_KIND_HERO, heroes);
  FindAdjacentObjects(x, y, level, OBJECT_KIND_BOAT, boats);
  for (const type_covering_entry& entry : map->GetCell(x, y, level)->covering) {
    if (entry.objectIndex >= map->objects.size()) continue;
    const uint16_t ti = map->objects[entry.objectIndex].templateIndex;
    if (ti >= map->templates.size()) continue;
    const type_map_template& t = map->templates[ti];
    // Shadows are chosen by maskFileSecond and the objects themselves by maskFileFirst, so a cell
    // can hold a shadow without the object or the object without a shadow.
    if (t.flat || !MaskBit(t.maskFileSecond, entry)) continue;
    if (gPuzzleDrawMode && !DrawnInPuzzleMode(t.kind)) continue;
    DrawCoveringEntry(entry, clip, true);
  }
  // Shadows need no ordering by depth, so both rows of the held hero (-1) and all six slots are
  // drawn at once.
  DrawHeldHeroPieces(col, row, -1, true);
  DrawPieces(heroes, boats, 0, 5, clip, true);
}

void advManager::DrawCellPathShadow(int x, int y, int level, int col, int row) {
  DrawCellPathPiece(x, y, level, col, row, true);
}

void advManager::DrawCellPathArrow(int x, int y, int level, int col, int row) {
  DrawCellPathPiece(x, y, level, col, row, false);
}

// The path overlay holds arrow frame + 1 per cell (0: no arrow); the shadow pass and the arrow pass draw
// the same frame.
void advManager::DrawCellPathPiece(int x, int y, int level, int col, int row, bool shadow) {
  if (!map->Contains(x, y, level)) return;
  CellClip clip;
  if (!ClipCell(col, row, clip)) return;
  // The overlay runs level by level, then row by row. For size 36, level 1, y = 2 and x = 3 the
  // index is (36 + 2) * 36 + 3 = 1371. An index past the overlay's end reads as no arrow.
  const size_t index = (static_cast<size_t>(level) * map->size + static_cast<size_t>(y)) * map->size + static_cast<size_t>(x);
  const int n = index < pathOverlay.size() ? pathOverlay[index] : 0;
  if (n == 0) return;
  CSprite* arrows = mapSprites[ADV_SPRITE_PATH];
  if (!arrows || n - 1 >= arrows->GetFrameCount(0)) return LogOnce("path arrow frame", n - 1);
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  if (shadow) {
    arrows->DrawFrame0Shadow(n - 1, clip.sx, clip.sy, clip.w, clip.h, screen, clip.x, clip.y);
  } else {
    arrows->DrawFrame0(n - 1, clip.sx, clip.sy, clip.w, clip.h, screen, clip.x, clip.y, false);
  }
}

void advManager::DrawPieces(const AdjacentSlot heroes[6], const AdjacentSlot boats[6], int first, int last,
                            const CellClip& clip, bool shadow) {
  for (int slot = first; slot <= last; ++slot) {
    if (heroes[slot].found) DrawMapHero(slot, heroes[slot], clip, shadow);
    if (boats[slot].found) DrawMapBoat(slot, boats[slot], clip, shadow);
  }
}

void advManager::DrawCellObjects(int x, int y, int level, int col, int row) {
  if (!map->Contains(x, y, level)) return;
  CellClip clip;
  if (!ClipCell(col, row, clip)) return;
  AdjacentSlot heroes[6], boats[6];
  FindAdjacentObjects(x, y, level, OBJECT_KIND_HERO, heroes);
  FindAdjacentObjects(x, y, level, OBJECT_KIND_BOAT, boats);
  const type_map_cell& cell = *map->GetCell(x, y, level);
  // With no covering objects there is no depth to weave the figures into, so all of them are drawn
  // in one go, the held hero last.
  if (cell.covering.empty()) {
    DrawPieces(heroes, boats, 0, 5, clip, false);
    DrawHeldHeroPieces(col, row, -1, false);
    return;
  }
  // Seven sweeps draw the list by rising depth without sorting the map's data, and entries of
  // equal depth keep their list order. A figure in the row below comes later than one in this row,
  // so it covers more of the cell's objects.
  for (int depth = 0; depth <= 6; ++depth) {
    for (const type_covering_entry& entry : cell.covering) {
      if (entry.depth != depth || entry.objectIndex >= map->objects.size()) continue;
      const uint16_t ti = map->objects[entry.objectIndex].templateIndex;
      if (ti >= map->templates.size()) continue;
      const type_map_template& t = map->templates[ti];
      if (t.flat || !MaskBit(t.maskFileFirst, entry)) continue;
      if (gPuzzleDrawMode && !DrawnInPuzzleMode(t.kind)) continue;
      DrawCoveringEntry(entry, clip, false);
    }
    // Heroes and boats of the cell's own row after depth 1, of the row below after depth 2.
    // The held hero's lower pieces (row 8) after depth 1, its upper pieces (row 7) after depth 2.
    if (depth == 1) {
      DrawPieces(heroes, boats, 0, 2, clip, false);
      DrawHeldHeroPieces(col, row, 1, false);
    }
    if (depth == 2) {
      DrawPieces(heroes, boats, 3, 5, clip, false);
      DrawHeldHeroPieces(col, row, 0, false);
    }
  }
}

// Lets the same piece drawing serve the screen and a separate bitmap: null means the screen.
Bitmap16Bit* advManager::PieceTarget() const {
  return pieceTarget_ ? pieceTarget_ : gpWindowManager->screenBitmap;
}

void advManager::DrawCoveringEntryInto(Bitmap16Bit* target, const type_covering_entry& entry, bool shadow) {
  if (!map || !target) return;
  CellClip whole;
  whole.w = whole.h = kCell;
  // The piece goes unclipped to the target's top left corner. The pointer must be reset
  // afterwards, or the next map drawing would put its objects and figures into this bitmap.
  pieceTarget_ = target;
  DrawCoveringEntry(entry, whole, shadow);
  pieceTarget_ = nullptr;
}

void advManager::DrawFiguresInto(Bitmap16Bit* target, const AdjacentSlot heroes[6], const AdjacentSlot boats[6],
                                 int first, int last, bool shadow) {
  if (!map || !target) return;
  CellClip whole;
  whole.w = whole.h = kCell;
  const AdjacentSlot none[6] = {};
  pieceTarget_ = target;
  DrawPieces(heroes, none, first, last, whole, shadow);
  // Two calls with an empty list on one side put all heroes before all boats, whereas a single
  // DrawPieces call would alternate them slot by slot.
  DrawPieces(none, boats, first, last, whole, shadow);
  pieceTarget_ = nullptr;
}

// The held hero stands at the view centre: its upper pieces in view row 7, its lower ones in row 8, for
// view columns H - 1 .. H + 1 (H the half of the visible columns). pieceRow -1 draws either.
void advManager::DrawHeldHeroPieces(int col, int row, int pieceRow, bool shadow) {
  if (!selectedHeroHeld || gPuzzleDrawMode || (row != 7 && row != 8)) return;
  const int piece = row - 7;
  if (pieceRow >= 0 && piece != pieceRow) return;
  // With H = 9, view columns 8, 9 and 10 become hero columns 0, 1 and 2; the rest are left out.
  const int column = col - (vorlix_getMapViewHalfColumns() - 1);
  if (column < 0 || column > 2) return;
  if (shadow)
    DrawSelectedHeroShadow(column, piece);
  else
    DrawSelectedHero(column, piece);
}

void advManager::DrawMapPiece(CSprite* sprite, int group, bool mirror, const AdjacentSlot& record,
                              const CellClip& clip, bool shadow) {
  const int frames = GroupFrames(sprite, 0);
  if (frames <= 0 || group >= sprite->numSequences || sprite->GetFrameCount(group) <= 0) return;
  // The counter wraps by the length of group 0 first and then by that of the facing's group. With
  // 8 and 6 frames, a counter of 23 gives 7 and then 1. Both lengths were found positive above.
  const int frame = static_cast<int>(gAdvAnimationFrame % static_cast<uint32_t>(frames)) % sprite->GetFrameCount(group);
  // Picks the cell of the 3 x 2 figure that falls here. A figure one cell to the left (dx = -1)
  // shows its right column, sx = 64; one in the row below (dy = 1) shows its upper half, sy = 0.
  const int32_t sx = kCell * (1 - record.dx) + clip.sx, sy = kCell * (1 - record.dy) + clip.sy;
  Bitmap16Bit* screen = PieceTarget();
  if (shadow)
    sprite->DrawFrameShadow(group, frame, sx, sy, clip.w, clip.h, screen, clip.x, clip.y, mirror);
  else
    sprite->DrawFrameSegmented(group, frame, sx, sy, clip.w, clip.h, screen, clip.x, clip.y, mirror);
}

void advManager::DrawMapHero(int slot, const AdjacentSlot& record, const CellClip& clip, bool shadow) {
  (void)slot;
  if (!gpGame || record.data < 0 || record.data >= HERO_COUNT) return LogOnce("hero id", record.data);
  const type_hero& hero = gpGame->heroes[record.data];
  const int group = FacingGroup(hero.facing);
  if (group < 0) return LogOnce("hero facing", hero.facing);
  const bool mirror = FacingMirrored(hero.facing);
  auto draw = [&](CSprite* sprite) { DrawMapPiece(sprite, group, mirror, record, clip, shadow); };
  // A hero aboard is shown as the boat with its flag, facing the hero's way, and the hero's own
  // sprite is not drawn. The boat is found by searching for the one that names this hero.
  if (hero.flags & HERO_IN_BOAT) {
    const type_boat* boat = nullptr;
    for (const type_boat& b : gpGame->boats)
      if (b.inUse && b.heroAboard == record.data && b.heroAboardFlag == 1) {
        boat = &b;
        break;
      }
    if (!boat) return LogOnce("boat of the hero", record.data);
    if (boat->subtype >= ADV_BOAT_KINDS) return LogOnce("boat kind", boat->subtype);
    // The coast flag is read where the hero stands, not at the cell being drawn, so every piece of
    // the figure agrees on whether there is a wake.
    const type_map_cell* at = map->GetCell(hero.x, hero.y, hero.level);
    if (at && !(at->flags & CELL_COAST)) draw(wakeSprites[boat->subtype]);
    // Flags are stored boat kind by boat kind, ADV_OWNERS to each. A bad owner costs only the
    // flag: the boat is still drawn.
    if (boat->owner >= 0 && boat->owner < ADV_OWNERS)
      draw(boatFlags[boat->subtype * ADV_OWNERS + boat->owner]);
    else
      LogOnce("boat owner", boat->owner);
    draw(boatSprites[boat->subtype]);
    return;
  }
  if (hero.owner < 0 || hero.owner >= ADV_OWNERS) return LogOnce("hero owner", hero.owner);
  draw(heroFlags[hero.owner]);
  if (hero.heroClass < 0 || hero.heroClass >= ADV_HERO_CLASSES) return LogOnce("hero class", hero.heroClass);
  draw(heroSprites[hero.heroClass]);
}

void advManager::DrawMapBoat(int slot, const AdjacentSlot& record, const CellClip& clip, bool shadow) {
  (void)slot;
  if (!gpGame || record.data < 0 || static_cast<size_t>(record.data) >= gpGame->boats.size())
    return LogOnce("boat index", record.data);
  // For a boat found as a map object the data is its index in the list. It is drawn with wake and
  // hull but no flag, unlike the boat of a hero aboard.
  const type_boat& boat = gpGame->boats[static_cast<size_t>(record.data)];
  if (boat.subtype >= ADV_BOAT_KINDS) return LogOnce("boat kind", boat.subtype);
  const int group = FacingGroup(boat.facing);
  if (group < 0) return LogOnce("boat facing", boat.facing);
  const bool mirror = FacingMirrored(boat.facing);
  auto draw = [&](CSprite* sprite) { DrawMapPiece(sprite, group, mirror, record, clip, shadow); };
  const type_map_cell* at = map->GetCell(boat.x, boat.y, boat.level);
  if (at && !(at->flags & CELL_COAST)) draw(wakeSprites[boat.subtype]);
  draw(boatSprites[boat.subtype]);
}

void advManager::DrawCellShroud(int x, int y, int level, int col, int row) {
  const int size = static_cast<int>(map->size);
  if (x < 0 || y < 0 || x >= size) return;
  // A hidden view keeps its shroud below the map's last row too; otherwise only cells of the map
  // are covered.
  if (y >= size && !gViewHidden) return;
  CellClip clip;
  if (!ClipCell(col, row, clip)) return;
  ShroudPiece piece;
  if (gViewHidden) {
    piece.full = true;
    piece.frame = FullShroudFrame(x, y);
  } else {
    const uint16_t* word = VisibilityWordAt(*map, x, y, level);
    // A cell the viewing player has seen gets no shroud at all. The edge pieces therefore lie on
    // unseen cells, shaped by which neighbours are seen.
    if (!word || (*word & gViewingPlayerBit)) return;
    piece = ShroudPieceOfCode(GetShroudEdgeIndex(x, y, level), x, y);
  }
  CSprite* sprite = mapSprites[piece.full ? ADV_SPRITE_SHROUD : ADV_SPRITE_SHROUD_EDGES];
  if (!sprite || piece.frame < 0 || piece.frame >= sprite->GetFrameCount(0)) return LogOnce("shroud frame", piece.frame);
  sprite->DrawTile(piece.frame, clip.sx, clip.sy, clip.w, clip.h, gpWindowManager->screenBitmap, clip.x, clip.y,
                   piece.mirror, false);
}

int GetShroudEdgeIndex(int x, int y, int level) {
  if (!gpGame) return 0;
  const type_map& map = gpGame->map;
  const int size = static_cast<int>(map.size);
  const int preset = ShroudEdgePresetMask(x, y, size, size);
  // Bits 0 to 3 are the neighbours above, right, below and left; bits 4 to 7 are upper right,
  // lower right, lower left and upper left. ShroudEdgePresetMask and the code table rely on this
  // order.
  static const int kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1}, kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
  int mask = preset;
  for (int bit = 0; bit < 8; ++bit) {
    // Neighbours beyond the map's edge are already set as unseen, so their visibility is not
    // looked up. With all eight bits set the mask is 255 and the code 0, a full shroud.
    if (preset & (1 << bit)) continue;
    const uint16_t* word = VisibilityWordAt(map, x + kDx[bit], y + kDy[bit], level);
    if (!word || !(*word & gViewingPlayerBit)) mask |= 1 << bit;
  }
  return ShroudEdgeCodeOfMask(mask);
}
