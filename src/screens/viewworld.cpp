/*
 * Shows the adventure map scaled down in a modal window with a legend, three zoom steps and a
 * radar to move the view. ShowViewWorld sets the reveal flags and scale, takes the shared sprite
 * and scratch bitmap and runs the window. SetView turns a centre cell into a top-left cell, cell
 * counts and margins; Redraw then calls RenderViewWorld, which runs one pass after another over
 * the shown cells. Ground, objects and shroud are composed at 32 x 32 pixels and copied scaled to
 * the software screen and its HD texture; symbols are drawn unscaled. The steps share their state
 * through globals.
 */
#include "screens/viewworld.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "adventure/advcommands.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "adventure/mapview_rules.h"
#include "adventure/travel.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/position.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_shader.h"
#include "screens/puzzlemap.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/keycodes.h"
#include "shell/mousemgr.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

int32_t gViewWorldActive = 0;
float gViewWorldScale = VIEW_WORLD_ZOOM_MEDIUM;
int32_t gViewWorldCellSize = 11;
// The source column or row for a destination pixel of a cell. It is valid for the scale it was
// built with, so SetView rebuilds it before a drawing.
int32_t gViewWorldSampleTable[VIEW_WORLD_MAX_CELL] = {};
// Allocated and freed by ShowViewWorld. Its top-left 32 x 32 pixels hold one cell at a time, so a
// cell must be copied out before the next is composed.
Bitmap16Bit* gViewWorldBuffer = nullptr;
// Taken by ShowViewWorld and released by the window's destructor, or by ShowViewWorld itself when
// the scratch bitmap cannot be made.
CSprite* gViewWorldSymbols = nullptr;
uint8_t gRevealResourceSymbols = 0;
uint8_t gRevealMineSymbols = 0;
uint8_t gRevealAllTerrain = 0;
uint8_t gRevealArtifactSymbols = 0;
uint8_t gRevealHeroSymbols = 0;
uint8_t gRevealTownSymbols = 0;
TViewWorldWindow* gpViewWorldWindow = nullptr;

namespace {

constexpr int kCell = 32;
constexpr int kAreaLeft = 8;
constexpr int kAreaTop = 8;
constexpr int kAreaHeight = 544;
constexpr int kAreaBottom = kAreaTop + kAreaHeight;
constexpr int kScreenHeight = 600;
constexpr int kBufferSize = 64;
constexpr int kTitleText = 612;
constexpr int kFirstLabelText = 613;
constexpr int kMineHeadingText = 618;
constexpr int kResourceHeadingText = 619;
constexpr int kFirstKindText = 620;
// The object kinds the legend knows.
constexpr int32_t kKindArtifact = 5, kKindHero = 34, kKindRandomHero = 70, kKindMine = 53, kKindResource = 79,
                  kKindRandomResource = 76, kKindTown = 98, kKindRandomTown = 77;
constexpr int32_t kRevealedAllKinds = 114;
constexpr int kHourglassWidth = 58;

int ScreenWidth() {
  return vorlix_getEnlargedWidth();
}

// The right end (exclusive) of the map area.
int AreaRight() {
  return ScreenWidth() - 200;
}

type_map* RunningMap() {
  return gpGame ? &gpGame->map : nullptr;
}

int LocalPlayerIndex() {
  return gpGame ? std::clamp(gpGame->GetLocalPlayer(), 0, MAX_PLAYERS - 1) : 0;
}

// Explored: the viewing player's bit; visible: any bit of the current team.
struct CellSight {
  bool onMap = false;
  bool explored = false;
  bool visible = false;
};

// A cell off the map leaves the three fields false; a cell with no visibility word is on the map
// but neither explored nor visible. The two sights ask different players: with word 4 and local
// player 2, explored is (4 >> 2) & 1 = 1, while visible depends on the team of
// gCurrentPlayerIndex.
CellSight SightOf(int x, int y, int level) {
  CellSight s;
  type_map* map = RunningMap();
  if (!map || !map->Contains(x, y, level)) return s;
  s.onMap = true;
  const uint16_t* word = VisibilityWordAt(*map, x, y, level);
  if (!word) return s;
  s.explored = (*word >> LocalPlayerIndex()) & 1u;
  const uint32_t team =
      gpGame && IsPlayerIndex(gCurrentPlayerIndex) ? gpGame->GetTeamMask(gCurrentPlayerIndex) : 0;
  s.visible = (*word & team & 0xFFu) != 0;
  return s;
}

// The cell's top-left on the screen.
int CellScreenX(int column) {
  const TViewWorldWindow* w = gpViewWorldWindow;
  // Column -1 and the column after the last are valid and may land partly or wholly outside the
  // area. With offsetX 2 and cell size 11, column 3 starts at 8 + 2 + 33 = 43.
  return kAreaLeft + (w ? w->offsetX : 0) + column * gViewWorldCellSize;
}
int CellScreenY(int row) {
  const TViewWorldWindow* w = gpViewWorldWindow;
  return kAreaTop + (w ? w->offsetY : 0) + row * gViewWorldCellSize;
}

// Each pass composes its cell in a cleared scratch bitmap's top-left 32 x 32 pixels and copies it scaled to
// the screen. Composing costs the GL driver the cell's whole 32 x 32 picture (at the HD factor) twice,
// against the few pixels the copy leaves on the screen; and most cells of a map repeat one of a few
// terrain tiles. So during a render a cell made of one tile of a map sprite (the terrain, river, road and
// shroud passes) is composed once for each tile, frame and mirroring, kept, and copied from there.
// The kept images are 32 x 32, half gViewWorldBuffer's side: the copy's texture coordinates are then
// those into gViewWorldBuffer times two, a power of two, so every copy reads the very texels it would.
// Their HD copies are queued and drawn at the pass's end in one batch (as the map view draws its cells):
// drawn one by one, each small copy costs the driver more than its pixels. The cells of a pass never
// overlap on the screen, so the batch's order changes no pixel.
struct TileKey {
  // Compared by address, not by content, which fits a cache that lasts for one render.
  const CSprite* sprite;
  int frame;
  bool mirror, flip, shaded;
  auto operator<=>(const TileKey&) const = default;
};

// How many composed tiles a render keeps (each 32 x 32 pixels at the HD factor, 36 KiB at 3): a map with
// more tiles composes the others in gViewWorldBuffer, as every other cell.
constexpr size_t kKeptTiles = 256;

// Images are not removed before the cache itself goes, so the texture pointers in the queue stay
// valid between Queue and DrawQueued.
class TileCache {
 public:
  // The composed image of the tile, composing it at its first use; nullptr when the tile draws nothing
  // (a frame out of range: drawsNothing set) or no more can be kept.
  Bitmap16Bit* Get(const TileKey& key, bool& drawsNothing);
  // Queues an HD copy of a kept image (HD rectangles), or draws the queue onto the screen's picture.
  void Queue(Vorlix__Texture* texture, const SDL_Rect& source, const SDL_Rect& destination);
  void DrawQueued();

 private:
  struct QueuedCopy {
    Vorlix__Texture* texture;
    SDL_Rect source, destination;
  };
  std::map<TileKey, std::unique_ptr<Bitmap16Bit>> tiles_;
  std::vector<QueuedCopy> queued_;
};
// Set by TileCacheScope and null outside a render; DrawTileCell then composes its cell in the
// scratch bitmap and CopyHD draws at once.
TileCache* gTileCache = nullptr;

// Opens a tile cache for one render.
class TileCacheScope {
 public:
  // Points the global at its own member, so scopes must not be nested: the end of the inner one
  // would clear the pointer for the outer one as well.
  TileCacheScope() { gTileCache = &cache_; }
  ~TileCacheScope() { gTileCache = nullptr; }
  TileCacheScope(const TileCacheScope&) = delete;
  TileCacheScope& operator=(const TileCacheScope&) = delete;

 private:
  TileCache cache_;
};

// Clears both pictures of the bitmap, the software pixels and the HD texture. SampledCopy skips
// pixel 0 as transparent, so without this the leftovers of the previous cell would be copied
// along.
void Clear(Bitmap16Bit* scratch) {
  scratch->FillRect(0, 0, kCell, kCell, 0);
  scratch->FillTextureRect(0, 0, kCell, kCell, 0, 0);
}

void ClearBuffer() {
  Clear(gViewWorldBuffer);
}

void BlitCellFrom(Bitmap16Bit* source, int px, int py, bool queued = false);
void SampledCopyClipped(const Bitmap16Bit* source, int px, int py);

void Copy(int column, int row) {
  BlitViewWorldCell(CellScreenX(column), CellScreenY(row));
}

// A tile of one of the map's sprites drawn into target, when its kind and frame are in range.
bool DrawTileInto(Bitmap16Bit* target, const TileKey& key) {
  CSprite* sprite = const_cast<CSprite*>(key.sprite);
  // A false answer means that the target is untouched, which lets the callers skip the copy.
  if (!sprite || key.frame < 0 || key.frame >= sprite->GetFrameCount(0)) return false;
  if (key.shaded)
    sprite->DrawTileShaded(key.frame, 0, 0, kCell, kCell, target, 0, 0, key.mirror, key.flip);
  else
    sprite->DrawTile(key.frame, 0, 0, kCell, kCell, target, 0, 0, key.mirror, key.flip);
  return true;
}

// There are three answers: an image; nullptr with drawsNothing set, for a tile without a sprite or
// a valid frame; and nullptr alone, when the cache is full or memory is short, which sends the
// caller to the scratch bitmap. A tile that draws nothing is stored as a null image, so its next
// lookup ends at once.
Bitmap16Bit* TileCache::Get(const TileKey& key, bool& drawsNothing) {
  drawsNothing = false;
  if (auto found = tiles_.find(key); found != tiles_.end()) {
    drawsNothing = !found->second;
    return found->second.get();
  }
  // Tiles kept earlier still come from a full cache, as they are found above; new ones are turned
  // away.
  if (tiles_.size() >= kKeptTiles) return nullptr;
  std::unique_ptr<Bitmap16Bit> image(new (std::nothrow) Bitmap16Bit(kCell, kCell, "VWmemoryBuffer"));
  if (!image || !image->texture) return nullptr;
  Clear(image.get());
  if (!DrawTileInto(image.get(), key)) image.reset();
  drawsNothing = !image;
  return tiles_.emplace(key, std::move(image)).first->second.get();
}

void TileCache::Queue(Vorlix__Texture* texture, const SDL_Rect& source, const SDL_Rect& destination) {
  queued_.push_back(QueuedCopy{texture, source, destination});
}

void TileCache::DrawQueued() {
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  if (queued_.empty() || !screen->texture) return;
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  vorlix_beginLayeredRendering(screen->texture);
  vorlix_batch.depth = false;
  vorlix_batch.idx = 0;
  // Switched on for this batch and off again after the flush, since vorlix_batch is a global that
  // outlives this call.
  vorlix_batch.stripCorners = true;
  for (const QueuedCopy& copy : queued_)
    vorlix_drawTexture(copy.texture, &copy.source, &copy.destination, &options, false, false, false);
  vorlix_flushLayeredRendering();
  vorlix_batch.stripCorners = false;
  vorlix_endLayeredRendering();
  // Emptied for the next pass; the images stay in tiles_ and can serve it too.
  queued_.clear();
}

// The cell of one tile of a map sprite: copied from the render's kept image, or composed and copied.
void DrawTileCell(CSprite* sprite, int frame, bool mirror, bool flip, bool shaded, int column, int row) {
  const TileKey key{sprite, frame, mirror, flip, shaded};
  bool drawsNothing = false;
  if (Bitmap16Bit* kept = gTileCache ? gTileCache->Get(key, drawsNothing) : nullptr)
    return BlitCellFrom(kept, CellScreenX(column), CellScreenY(row), true);
  if (drawsNothing) return;
  // Reached when no cache is open, or when it is full or could not allocate an image.
  ClearBuffer();
  if (DrawTileInto(gViewWorldBuffer, key)) Copy(column, row);
}

// The passes use gpAdvManager and the scratch bitmap without a test of their own, so
// RenderViewWorld asks here once before it starts.
bool Ready() {
  return gViewWorldBuffer && gpAdvManager && RunningMap() && gpWindowManager && gpWindowManager->screenBitmap;
}

const type_map_template* TemplateOf(const type_map& map, const type_covering_entry& entry) {
  // Both indexes are checked, so an entry that points past the tables has no template, and Chosen
  // and the flat object pass leave it out.
  if (entry.objectIndex >= map.objects.size()) return nullptr;
  const uint16_t t = map.objects[entry.objectIndex].templateIndex;
  return t < map.templates.size() ? &map.templates[t] : nullptr;
}

bool MaskSet(const type_template_mask& mask, const type_covering_entry& entry) {
  // The low four bits hold the column and the high four the row, each read as a signed number.
  // 0x21 gives column 1 and row 2; 0xF0 gives row -1 and is refused.
  const int dx = static_cast<int8_t>(entry.templatePosition << 4) >> 4;
  const int dy = static_cast<int8_t>(entry.templatePosition) >> 4;
  if (dx < 0 || dy < 0 || dx >= TEMPLATE_COLUMNS || dy >= TEMPLATE_ROWS) return false;
  return mask.test(TemplateBit(dx, dy));
}

// Whether the shadow pass (shadow) or the object pass draws the covering entry.
bool Chosen(const type_map& map, const type_covering_entry& entry, bool shadow, bool explored) {
  // Flat templates are left to ViewWorldFlatObjectPass. On an unexplored cell an entry passes just
  // when its kind is 114 or higher and the terrain is revealed, so other objects there stay
  // hidden.
  const type_map_template* t = TemplateOf(map, entry);
  if (!t || t->flat || !MaskSet(shadow ? t->maskFileSecond : t->maskFileFirst, entry)) return false;
  return explored || (t->kind >= kRevealedAllKinds && gRevealAllTerrain);
}

// The software half of the scaled copy from source for the destination pixels inside [left, right) x
// [top, bottom).
void SampledCopy(const Bitmap16Bit* source, int px, int py, int left, int right, int top, int bottom) {
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  const int size = gViewWorldCellSize;
  // The pitches are in bytes and a pixel takes two, hence the halving before they are used as
  // pixel steps.
  const size_t screenPitch = static_cast<size_t>(screen->pitch / 2),
               bufferPitch = static_cast<size_t>(source->pitch / 2);
  // Rows and columns count within the cell here. With px 3 and left 8 the first column is 5, so
  // the first write lands on screen pixel 8 and nothing is written left of the area.
  const int firstRow = std::max(0, top - py), lastRow = std::min(size, bottom - py);
  const int firstColumn = std::max(0, left - px), lastColumn = std::min(size, right - px);
  for (int i = firstRow; i < lastRow; ++i) {
    const uint16_t* row = source->pixels + static_cast<size_t>(gViewWorldSampleTable[i]) * bufferPitch;
    uint16_t* target = screen->pixels + static_cast<size_t>(py + i) * screenPitch + px;
    for (int j = firstColumn; j < lastColumn; ++j) {
      const uint16_t pixel = row[gViewWorldSampleTable[j]];
      if (pixel != 0) target[j] = pixel;
    }
  }
}

}  // namespace

// --- State, geometry and the reveal flags ------------------------------------------------------------

void SetViewWorldScale(float scale) {
  gViewWorldScale = scale;
  gViewWorldCellSize = std::clamp(static_cast<int32_t>(scale), 1, VIEW_WORLD_MAX_CELL);
}

void SetViewWorldRevealFlags(int kind, int level) {
  // Cleared first so that the flags of an earlier view do not linger. Levels add up: for the first
  // kind, level 3 sets resources, mines and terrain, level 2 leaves the terrain out, and a lower
  // level sets the resources alone.
  gRevealResourceSymbols = gRevealMineSymbols = gRevealAllTerrain = 0;
  gRevealArtifactSymbols = gRevealHeroSymbols = gRevealTownSymbols = 0;
  if (kind == VIEW_WORLD_SPELL_3) {
    gRevealResourceSymbols = 1;
    if (level >= 2) gRevealMineSymbols = 1;
    if (level >= 3) gRevealAllTerrain = 1;
  } else if (kind == VIEW_WORLD_SPELL_5) {
    gRevealArtifactSymbols = 1;
    if (level >= 2) gRevealHeroSymbols = 1;
    if (level >= 3) gRevealTownSymbols = 1;
  }
}

// With 18 draw columns, cell size 11 and a map of 72, 576 / 11 gives 52 columns and 544 / 11 gives
// 49 rows. A centre column of 60 starts at 60 - 26 = 34, and as 34 + 52 passes 72 the start moves
// back to 20. The 4 pixels left over are halved into offsetX 2. A map of 36 fits whole: start 0
// and offsetX (576 - 396) / 2 = 90.
ViewWorldGeometry FitViewWorld(int mapSize, int cellSize, int drawColumns, int centreX, int centreY) {
  ViewWorldGeometry g;
  // Guards the divisions below; SetView passes a size of 0 when there is no map.
  if (cellSize <= 0 || mapSize <= 0) return g;
  g.columns = std::min(kCell * drawColumns / cellSize, mapSize);
  g.rows = std::min(kAreaHeight / cellSize, mapSize);
  g.halfColumns = g.columns / 2;
  g.halfRows = g.rows / 2;
  auto place = [mapSize](int centre, int count, int half) {
    if (count >= mapSize) return 0;
    int start = std::max(centre - half, 0);
    if (start + count >= mapSize) start = mapSize - count;
    return start;
  };
  g.left = place(centreX, g.columns, g.halfColumns);
  g.top = place(centreY, g.rows, g.halfRows);
  g.offsetX = (kCell * drawColumns - g.columns * cellSize) / 2;
  g.offsetY = (kAreaHeight - g.rows * cellSize) / 2;
  return g;
}

void BuildViewWorldSampleTable() {
  // At scale 8 the step is 4 and the entries are 0, 4 and so on up to 28. The cap at 31 keeps the
  // reads inside the 32 composed pixels whatever the rounding, and entries past the cell size are
  // set to 0.
  const float step = static_cast<float>(kCell) / gViewWorldScale;
  for (int i = 0; i < VIEW_WORLD_MAX_CELL; ++i)
    gViewWorldSampleTable[i] =
        i < gViewWorldCellSize ? std::min(static_cast<int>(static_cast<float>(i) * step), kCell - 1) : 0;
}

// Left and top cuts move the source start and shrink the source; right and bottom cuts just shrink
// it. A false answer means that no part is left to copy.
bool ViewWorldClippedRects(int px, int py, int cellSize, int screenWidth, ViewWorldRects& out) {
  out = ViewWorldRects{};
  if (cellSize <= 0) return false;
  const int right = screenWidth - 200;
  out.dx = px;
  out.dy = py;
  out.dw = out.dh = cellSize;
  // A cut-off part moves the source start by the source pixels it covered.
  const double perPixel = static_cast<double>(kCell / cellSize) + 0.5;
  if (px < kAreaLeft) {
    // The whole-number division 32 / 11 gives 2, so perPixel is 2.5 at cell size 11. A cell at px
    // 4 loses 4 columns: sx becomes 10, sw 22, dw 7 and dx 8.
    const int n = static_cast<int>(perPixel * (kAreaLeft - px));
    out.sx = n;
    out.sw = kCell - n;
    out.dw = cellSize - (kAreaLeft - px);
    out.dx = kAreaLeft;
  }
  if (py < kAreaTop) {
    const int n = static_cast<int>(perPixel * (kAreaTop - py));
    out.sy = n;
    out.sh = kCell - n;
    out.dh = cellSize - (kAreaTop - py);
    out.dy = kAreaTop;
  }
  if (px + cellSize >= right) {
    out.dw = right - px;
    // The rate here comes from the source width still left. For sw 32 and cell size 11, int(2.9 +
    // 0.5) = 3 source columns go for one lost column. With the right end at 600, a cell at px 595
    // keeps 5 columns and loses 6, so sw falls by 18 to 14.
    out.sw -= static_cast<int>(static_cast<double>(out.sw) / cellSize + 0.5) * (cellSize - out.dw);
  }
  if (py + cellSize >= kAreaBottom) {
    out.dh = kAreaBottom - py;
    out.sh -= static_cast<int>(static_cast<double>(out.sh) / cellSize + 0.5) * (cellSize - out.dh);
  }
  return out.dw > 0 && out.dh > 0 && out.sw > 0 && out.sh > 0;
}

int ViewWorldSymbolOf(const type_map_cell& cell, bool visible) {
  // Cells that are not an entry show nothing, which keeps an object that covers several cells from
  // repeating its symbol.
  if (!cell.IsEntry()) return -1;
  switch (cell.objectKind) {
    case kKindArtifact:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
      return visible || gRevealArtifactSymbols ? 2 : -1;
    case kKindHero:
    case kKindRandomHero:
      return visible || gRevealHeroSymbols ? 1 : -1;
    case kKindMine:
      // Subtypes 0 to 6 become symbols 5 to 11 for mines and 12 to 18 for resources. The two
      // ranges touch, so a mine subtype of 7 would show as a resource without this test.
      if (cell.subtype < 0 || cell.subtype > 6) return -1;
      return visible || gRevealMineSymbols ? 5 + cell.subtype : -1;
    case kKindRandomResource:
    case kKindResource:
      if (cell.subtype < 0 || cell.subtype > 6) return -1;
      return visible || gRevealResourceSymbols ? 12 + cell.subtype : -1;
    case kKindRandomTown:
    case kKindTown:
      return visible || gRevealTownSymbols ? 0 : -1;
    default:
      return -1;
  }
}

// --- The passes ---------------------------------------------------------------------------------------

void ViewWorldTerrainPass(int x, int y, int level, int column, int row) {
  const CellSight sight = SightOf(x, y, level);
  // Cells off the map end here, which RenderViewWorld relies on, since it asks for one cell beyond
  // each side of the view. It also makes the unchecked GetCell below valid.
  if (!sight.onMap || !(sight.explored || gRevealAllTerrain)) return;
  const type_map_cell& cell = *RunningMap()->GetCell(x, y, level);
  if (cell.terrainType < 0 || cell.terrainType >= TERRAIN_KINDS) return;
  // The flags hold a mirror and a flip bit for each of three ground layers: 1 and 2 for the
  // terrain, 4 and 8 for the river, 16 and 32 for the road. The layers are therefore turned
  // independently of each other.
  DrawTileCell(gpAdvManager->mapSprites[cell.terrainType], cell.terrainPicture, cell.flags & 1,
               cell.flags & 2, false, column, row);
}

void ViewWorldRiverPass(int x, int y, int level, int column, int row) {
  const CellSight sight = SightOf(x, y, level);
  if (!sight.onMap || !(sight.explored || gRevealAllTerrain)) return;
  const type_map_cell& cell = *RunningMap()->GetCell(x, y, level);
  // Type 0 means no river; types 1 to 4 choose the sprite by their distance from
  // ADV_SPRITE_RIVER_BASE. The road pass does the same with types 1 to 3.
  if (cell.riverType <= 0 || cell.riverType > 4) return;
  DrawTileCell(gpAdvManager->mapSprites[ADV_SPRITE_RIVER_BASE + cell.riverType], cell.riverPicture,
               cell.flags & 4, cell.flags & 8, false, column, row);
}

void ViewWorldRoadPass(int x, int y, int level, int column, int row) {
  const CellSight sight = SightOf(x, y, level);
  if (!sight.onMap || !(sight.explored || gRevealAllTerrain)) return;
  const type_map_cell& cell = *RunningMap()->GetCell(x, y, level);
  if (cell.roadType <= 0 || cell.roadType > 3) return;
  DrawTileCell(gpAdvManager->mapSprites[ADV_SPRITE_ROAD_BASE + cell.roadType], cell.roadPicture,
               cell.flags & 16, cell.flags & 32, false, column, row);
}

void ViewWorldFlatObjectPass(int x, int y, int level, int column, int row) {
  const CellSight sight = SightOf(x, y, level);
  if (!sight.onMap || !(sight.explored || gRevealAllTerrain)) return;
  type_map& map = *RunningMap();
  bool drawn = false;
  for (const type_covering_entry& entry : map.GetCell(x, y, level)->covering) {
    const type_map_template* t = TemplateOf(map, entry);
    if (!t || !t->flat) continue;
    // Cleared at the first flat entry, so several entries build up in one picture, and a cell
    // without any costs neither a clear nor a copy.
    if (!drawn) ClearBuffer();
    gpAdvManager->DrawCoveringEntryInto(gViewWorldBuffer, entry, false);
    drawn = true;
  }
  if (drawn) Copy(column, row);
}

void ViewWorldShadowPass(int x, int y, int level, int column, int row) {
  const CellSight sight = SightOf(x, y, level);
  if (!sight.onMap) return;
  type_map& map = *RunningMap();
  bool drawn = false;
  for (const type_covering_entry& entry : map.GetCell(x, y, level)->covering) {
    if (!Chosen(map, entry, true, sight.explored)) continue;
    if (!drawn) ClearBuffer();
    gpAdvManager->DrawCoveringEntryInto(gViewWorldBuffer, entry, true);
    drawn = true;
  }
  // Heroes and boats are drawn on explored cells alone, whatever the reveal flags say.
  if (sight.explored) {
    advManager::AdjacentSlot heroes[6], boats[6];
    // Both searches run before the test, as DrawFiguresInto takes both arrays. Joining the two
    // calls with || would leave the boats unsearched once a hero is found.
    const bool anyHero = gpAdvManager->FindAdjacentObjects(x, y, level, OBJECT_KIND_HERO, heroes);
    const bool anyBoat = gpAdvManager->FindAdjacentObjects(x, y, level, OBJECT_KIND_BOAT, boats);
    if (anyHero || anyBoat) {
      if (!drawn) ClearBuffer();
      gpAdvManager->DrawFiguresInto(gViewWorldBuffer, heroes, boats, 0, 5, true);
      drawn = true;
    }
  }
  if (drawn) Copy(column, row);
}

void ViewWorldObjectPass(int x, int y, int level, int column, int row) {
  const CellSight sight = SightOf(x, y, level);
  if (!sight.onMap) return;
  type_map& map = *RunningMap();
  const type_map_cell& cell = *map.GetCell(x, y, level);
  advManager::AdjacentSlot heroes[6], boats[6];
  bool figures = false;
  if (sight.explored) {
    const bool anyHero = gpAdvManager->FindAdjacentObjects(x, y, level, OBJECT_KIND_HERO, heroes);
    // The search has to stand before anyHero: the other way round it would be skipped once a hero
    // is found, and boats would go unfilled into DrawFiguresInto.
    figures = gpAdvManager->FindAdjacentObjects(x, y, level, OBJECT_KIND_BOAT, boats) || anyHero;
  }
  bool chosen = false;
  // Looks ahead for something to draw, so that a cell with neither objects nor figures is spared
  // the clear and the copy.
  for (const type_covering_entry& entry : cell.covering)
    chosen = chosen || Chosen(map, entry, false, sight.explored);
  if (!chosen && !figures) return;
  bool drawn = false;
  ClearBuffer();
  if (!cell.covering.empty()) {
    // Entries are drawn from depth 0 up to 5, so a higher one covers a lower one in the same cell.
    // Within one depth the order of the covering list decides.
    for (int layer = 0; layer <= 5; ++layer) {
      for (const type_covering_entry& entry : cell.covering) {
        if (entry.depth != layer || !Chosen(map, entry, false, sight.explored)) continue;
        gpAdvManager->DrawCoveringEntryInto(gViewWorldBuffer, entry, false);
        drawn = true;
      }
      // A figure's lower row after layer 1, its upper row after layer 2.
      if (figures && layer == 1) gpAdvManager->DrawFiguresInto(gViewWorldBuffer, heroes, boats, 0, 2, false);
      if (figures && layer == 2) gpAdvManager->DrawFiguresInto(gViewWorldBuffer, heroes, boats, 3, 5, false);
    }
  } else if (figures) {
    gpAdvManager->DrawFiguresInto(gViewWorldBuffer, heroes, boats, 0, 5, false);
  }
  if (drawn || figures) Copy(column, row);
}

void ViewWorldShroudPass(int x, int y, int level, int column, int row) {
  const CellSight sight = SightOf(x, y, level);
  // The shroud lies over cells that are explored but out of the current team's sight. An
  // unexplored cell needs none: this pass runs when the terrain is not revealed, and then the
  // passes before it left that cell black.
  if (!sight.onMap || !sight.explored || sight.visible) return;
  const ShroudPiece piece = ShroudPieceOfCode(GetShroudEdgeIndex(x, y, level), x, y);
  DrawTileCell(gpAdvManager->mapSprites[piece.full ? ADV_SPRITE_SHROUD : ADV_SPRITE_SHROUD_EDGES],
               piece.frame, piece.mirror, false, true, column, row);
}

void ViewWorldSymbolPass(int x, int y, int level, int column, int row) {
  const CellSight sight = SightOf(x, y, level);
  if (!sight.onMap) return;
  const type_map_cell& cell = *RunningMap()->GetCell(x, y, level);
  // Explored plays no part here, so a reveal flag brings up symbols on unexplored cells too. A
  // symbol can reach over neighbouring cells, so this pass must come after the others or their
  // copies would cut into it.
  const int symbol = ViewWorldSymbolOf(cell, sight.visible);
  if (symbol >= 0) DrawViewWorldSymbol(symbol, CellScreenX(column), CellScreenY(row), cell);
}

// --- Copies and symbols -------------------------------------------------------------------------------

void BlitViewWorldCell(int px, int py) {
  BlitCellFrom(gViewWorldBuffer, px, py);
}

void BlitViewWorldCellClipped(int px, int py) {
  if (!gViewWorldBuffer || !gpWindowManager || !gpWindowManager->screenBitmap) return;
  SampledCopyClipped(gViewWorldBuffer, px, py);
}

namespace {

void SampledCopyClipped(const Bitmap16Bit* source, int px, int py) {
  const int size = gViewWorldCellSize;
  // Turns away cells that lie wholly outside the area. One that just touches the left or top edge
  // gets through and ends in SampledCopy with an empty range.
  if (px + size < kAreaLeft || px >= AreaRight() || py + size < kAreaTop || py >= kAreaBottom) return;
  SampledCopy(source, px, py, kAreaLeft, AreaRight(), kAreaTop, kAreaBottom);
}

// The HD half of a cell's copy; queued (for a kept image, while a render keeps them) or drawn now. Both
// rectangles lie inside the map area here, so the copy needs none of the scaled draw's own clipping.
void CopyHD(Bitmap16Bit* source, const ViewWorldRects& r, bool queued) {
  Vorlix__Texture* screen = gpWindowManager->screenBitmap->texture;
  if (!screen) return;
  // A queued source must keep its content until DrawQueued. That holds for the cached images but
  // not for the scratch bitmap, which the next cell overwrites, so its copies are drawn at once.
  if (queued && gTileCache && source->texture)
    gTileCache->Queue(source->texture, vorlix_hdRect(r.sx, r.sy, r.sw, r.sh),
                      vorlix_hdRect(r.dx, r.dy, r.dw, r.dh));
  else
    source->DrawViewWorldBufferScaled(r.sx, r.sy, r.sw, r.sh, screen, r.dx, r.dy, r.dw, r.dh);
}

void BlitCellFrom(Bitmap16Bit* source, int px, int py, bool queued) {
  if (!source || !gpWindowManager || !gpWindowManager->screenBitmap) return;
  const int size = gViewWorldCellSize;
  // The short way for a cell inside the area: the full 32 x 32 picture goes to size x size pixels.
  // A cell that ends exactly on the right or bottom edge takes the clipped way below, where that
  // edge cuts nothing off.
  if (px >= kAreaLeft && px + size < AreaRight() && py >= kAreaTop && py + size < kAreaBottom) {
    CopyHD(source, ViewWorldRects{0, 0, kCell, kCell, px, py, size, size}, queued);
    SampledCopy(source, px, py, px, px + size, py, py + size);
    return;
  }
  SampledCopyClipped(source, px, py);
  ViewWorldRects r;
  if (ViewWorldClippedRects(px, py, size, ScreenWidth(), r)) CopyHD(source, r, queued);
}

}  // namespace

void DrawViewWorldSymbol(int symbol, int px, int py, const type_map_cell& cell) {
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  if (!gViewWorldSymbols || !screen) return;
  // Centres the 32-pixel symbol on the smaller cell: at scale 11 the shift is int(10.5) = 10, so a
  // cell at 100 gets its symbol at 90.
  const int shift = static_cast<int>((static_cast<float>(kCell) - gViewWorldScale) * 0.5f);
  int dx = px - shift, dy = py - shift, sx = 0, sy = 0, w = kCell, h = kCell;
  // Symbols are copied one to one, so the source start moves by exactly the pixels cut off: dx 3
  // becomes 8, with sx 5 and w 27.
  if (dx < kAreaLeft) {
    sx = kAreaLeft - dx;
    w -= sx;
    dx = kAreaLeft;
  }
  if (dy < kAreaTop) {
    sy = kAreaTop - dy;
    h -= sy;
    dy = kAreaTop;
  }
  const int right = kCell * vorlix_getMapDrawColumns() - 8, bottom = 536;
  w = std::min(w, right - dx);
  h = std::min(h, bottom - dy);
  if (w <= 0 || h <= 0) return;
  int owner = -1;
  // A hero's owner comes from his record, found through the object data. When that index is out of
  // range the owner stays -1 and the neutral frame is used.
  if (cell.objectKind == kKindHero) {
    if (gpGame && cell.objectData >= 0 && cell.objectData < HERO_COUNT)
      owner = gpGame->heroes[cell.objectData].owner;
  } else if (HasOwnerFlag(cell.objectKind)) {
    owner = GetObjectOwner(cell);
  }
  // Each player has a block of VIEW_WORLD_SYMBOLS frames, so symbol 1 for player 2 is frame 1 + 2
  // * VIEW_WORLD_SYMBOLS. An object without a player as its owner takes its frame from
  // VIEW_WORLD_NEUTRAL_SYMBOLS on.
  const int frame =
      IsPlayerIndex(owner) ? symbol + VIEW_WORLD_SYMBOLS * owner : symbol + VIEW_WORLD_NEUTRAL_SYMBOLS;
  if (frame >= gViewWorldSymbols->GetFrameCount(0)) return;
  gViewWorldSymbols->DrawFrame(0, frame, sx, sy, w, h, screen, dx, dy, false, false);
}

void RenderViewWorld(int x, int y, int level, int columns, int rows) {
  if (!Ready()) return;
  // 208 is the 200 pixels kept free on the right plus the 8 on the left: at a width of 800 the
  // area is 592 wide and ends before 600. The fill also wipes the hourglass that Redraw put there.
  gpWindowManager->screenBitmap->FillRect(kAreaLeft, kAreaTop, ScreenWidth() - 208, kAreaHeight, 0);
  using Pass = void (*)(int, int, int, int, int);
  // Listed from the bottom layer to the top one. A pass covers the whole view before the next
  // begins, so changing the order changes what hides what.
  static const Pass kPasses[] = {ViewWorldTerrainPass,    ViewWorldRiverPass,  ViewWorldRoadPass,
                                 ViewWorldFlatObjectPass, ViewWorldShadowPass, ViewWorldObjectPass,
                                 ViewWorldShroudPass,     ViewWorldSymbolPass};
  // Has to live across the whole loop: gTileCache is used below without a test, and a tile
  // composed for one cell serves the later ones.
  TileCacheScope tiles;
  for (Pass pass : kPasses) {
    if (pass == ViewWorldShroudPass && gRevealAllTerrain) continue;
    // One cell more on each side fills the margins left by offsetX and offsetY with parts of the
    // neighbouring cells. The blits cut off what lies outside the area.
    for (int r = -1; r <= rows; ++r)
      for (int c = -1; c <= columns; ++c) pass(x + c, y + r, level, c, r);
    // The next pass draws over this one.
    gTileCache->DrawQueued();
  }
  gpAdvManager->DrawViewCorners();
}

// --- The window ---------------------------------------------------------------------------------------

TViewWorldWindow::TViewWorldWindow() : CAdvPopup(0, 0, vorlix_getEnlargedWidth(), kScreenHeight, 0) {
  closeResult = DIALOG_RESULT_CANCEL;
  const int16_t W = static_cast<int16_t>(vorlix_getEnlargedWidth());
  const int player = LocalPlayerIndex();
  widgets.reserve(40);
  auto text = [this](int x, int y, int w, int h, int entry, const char* font, int colour, int16_t id,
                     int align) {
    widgets.push_back(new (std::nothrow) textWidget(static_cast<int16_t>(x), static_cast<int16_t>(y),
                                                    static_cast<int16_t>(w), static_cast<int16_t>(h),
                                                    GeneralText(entry), font, colour, id, align, 0, 0));
  };
  widgets.push_back(new (std::nothrow)
                        bitmapBorder(W - 193, 195, 190, 381, VIEW_WORLD_ID_PANEL, "VWorld.pcx"));
  widgets.push_back(new (std::nothrow) border(W - 170, 26, 144, 144, VIEW_WORLD_ID_RADAR, WIDGET_TYPE_FRAME));
  text(W - 192, 194, 188, 49, kTitleText, "bigfont.fnt", 7, VIEW_WORLD_ID_TITLE, 1);
  // The index is the symbol's number as ViewWorldSymbolOf gives it, and it decides the place: 0 to
  // 4 at the top, 5 to 11 below them, the rest in the right column. Symbol 7 sits at y 378 + 40 =
  // 418, and symbol 14 at the same height on the right.
  for (int k = 0; k < VIEW_WORLD_SYMBOLS; ++k) {
    const int x = k < 12 ? W - 188 : W - 39;
    const int y = k < 5 ? 254 + 20 * k : k < 12 ? 378 + 20 * (k - 5) : 378 + 20 * (k - 12);
    // The frame is taken from the local player's block, by the same sum that DrawViewWorldSymbol
    // uses for an owned object.
    widgets.push_back(new (std::nothrow) iconWidget(
        static_cast<int16_t>(x), static_cast<int16_t>(y), 32, 32, VIEW_WORLD_ID_SYMBOL, "VWsymbol.def",
        VIEW_WORLD_SYMBOLS * player + k, 0, false, 0, ICON_MODE_CORNER));
  }
  for (int i = 0; i < 5; ++i)
    text(W - 150, 260 + 20 * i, 130, 20, kFirstLabelText + i, "Calli10R.fnt", 1, static_cast<int16_t>(i), 4);
  text(W - 186, 368, 60, 18, kMineHeadingText, "Calli10R.fnt", 1, 12, 0);
  text(W - 78, 368, 70, 18, kResourceHeadingText, "Calli10R.fnt", 1, 13, 2);
  static const int16_t kKindIds[7] = {6, 7, 8, 9, 10, 11, 5};
  for (int i = 0; i < 7; ++i)
    text(W - 152, 384 + 20 * i, 120, 20, kFirstKindText + i, "Calli10R.fnt", 1, kKindIds[i], 5);
  widgets.push_back(new (std::nothrow)
                        button(W - 192, 218, 60, 32, VIEW_WORLD_ID_ZOOM_SMALL, "VWMag1.def", 0, 1, 0, '1'));
  widgets.push_back(new (std::nothrow)
                        button(W - 129, 218, 60, 32, VIEW_WORLD_ID_ZOOM_MEDIUM, "VWMag2.def", 0, 1, 0, '2'));
  widgets.push_back(new (std::nothrow)
                        button(W - 65, 218, 60, 32, VIEW_WORLD_ID_ZOOM_LARGE, "VWMag4.def", 0, 1, 0, '4'));
  widgets.push_back(new (std::nothrow) bitmapBorder(W - 189, 537, 68, 34, -1, "box66x32.pcx"));
  widgets.push_back(new (std::nothrow)
                        button(W - 188, 538, 66, 32, VIEW_WORLD_ID_PUZZLE, "VWPuz.def", 0, 1, 0, 'p'));
  widgets.push_back(new (std::nothrow) bitmapBorder(W - 75, 537, 68, 34, -1, "box66x32.pcx"));
  widgets.push_back(new (std::nothrow)
                        button(W - 74, 538, 66, 32, VIEW_WORLD_ID_OK, "iOkay32.def", 0, 1, 0, kKeyEscape));
  LinkWidgets();
}

TViewWorldWindow::~TViewWorldWindow() {
  // ShowViewWorld took this sprite and the window gives it back. The null afterwards makes
  // DrawViewWorldSymbol return early.
  if (gViewWorldSymbols) ResourceManager::ReleaseSprite(gViewWorldSymbols);
  gViewWorldSymbols = nullptr;
  for (widget* w : widgets) {
    RemoveWidget(w);
    delete w;
  }
  widgets.clear();
}

// The masks hold each coordinate to ten bits. With the view at column 20 and halfColumns 26 the
// centre is 46, and SetView with that centre leads back to column 20 at the same zoom.
uint32_t TViewWorldWindow::Centre() const {
  return PackPosition((PositionX(topLeft) + halfColumns) & 0x3FF, (PositionY(topLeft) + halfRows) & 0x3FF,
                      PositionLevel(topLeft));
}

void TViewWorldWindow::SetView(uint32_t centre, bool refreshRadar) {
  // The new scale must be set before this call. SetView works out the geometry and draws the radar
  // but not the map, so Redraw has to follow it.
  BuildViewWorldSampleTable();
  const type_map* map = RunningMap();
  const ViewWorldGeometry g = FitViewWorld(map ? static_cast<int>(map->size) : 0, gViewWorldCellSize,
                                           vorlix_getMapDrawColumns(), PositionX(centre), PositionY(centre));
  columns = g.columns;
  rows = g.rows;
  halfColumns = g.halfColumns;
  halfRows = g.halfRows;
  offsetX = g.offsetX;
  offsetY = g.offsetY;
  topLeft = PackPosition(g.left, g.top, PositionLevel(centre));
  if (gpMouseManager && gpMouseManager->IsCursorDrawn()) gpMouseManager->SetCursor(0, 1, false);
  if (gpAdvManager)
    gpAdvManager->DrawRadar(topLeft, refreshRadar, gRevealMineSymbols, gRevealHeroSymbols,
                            gRevealTownSymbols);
}

void TViewWorldWindow::Redraw() {
  if (!gpWindowManager || !gpWindowManager->screenBitmap) return;
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  const int W = ScreenWidth();
  screen->FillRect(kAreaLeft, kAreaTop, W - 208, kAreaHeight, 0);
  // The hourglass shows while the map is composed.
  if (CSprite* glass = ResourceManager::GetSprite("HourGlas.def")) {
    // At a width of 800 the glass starts at (800 - 266) / 2 = 267, where 266 is the 208 beside the
    // map area plus the glass's own 58.
    if (glass->GetFrameCount(0) > 0)
      glass->DrawFrame(0, 0, 0, 0, kHourglassWidth, 64, screen, (W - 266) / 2, 240, false, false);
    ResourceManager::ReleaseSprite(glass);
  }
  // Pushed before the slow part, or the hourglass would be painted over unseen. The finished map
  // is not pushed here; that is left to the caller.
  gpWindowManager->UpdateScreenRegion(0, 0, W, kScreenHeight);
  ++renders;
  RenderViewWorld(PositionX(topLeft), PositionY(topLeft), PositionLevel(topLeft), columns, rows);
}

void TViewWorldWindow::SetZoom(EventMessage& msg) {
  // The message handler has set the scale already. The highlight is taken from the three buttons
  // first, so that the pressed one alone carries it.
  for (int32_t id : {VIEW_WORLD_ID_ZOOM_SMALL, VIEW_WORLD_ID_ZOOM_MEDIUM, VIEW_WORLD_ID_ZOOM_LARGE})
    if (widget* w = GetWidget(id)) w->flags = static_cast<uint16_t>(w->flags & ~WIDGET_HIGHLIGHTED);
  if (widget* pressed = GetWidget(msg.item)) pressed->flags |= WIDGET_HIGHLIGHTED;
  // Centre is worked out from the old cell counts before SetView replaces them, so the middle cell
  // stays in the middle across the zoom unless the map's edge is too near.
  SetView(Centre(), true);
  Redraw();
  // The map area is pushed as soon as it is composed, and at the end the whole screen: on a wide screen
  // the map area reaches beyond the central 800 columns.
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(kAreaLeft, kAreaTop, ScreenWidth() - 208, kAreaHeight);
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(0, 0, ScreenWidth(), kScreenHeight);
}

void TViewWorldWindow::MoveViewFromRadar(int32_t x, int32_t y, double radarScale, bool redraw) {
  const type_map* map = RunningMap();
  const widget* radar =
      gpAdvManager && gpAdvManager->window ? gpAdvManager->window->GetWidget(ADV_WIDGET_RADAR) : nullptr;
  if (!map || !radar || radarScale <= 0) return;
  const int32_t left = radar->ScreenX(), top = radar->ScreenY();
  // A pointer outside the radar is held to its border, so a drag can leave the radar and still
  // move the view.
  const int32_t px = std::clamp(x, left, left + radar->width - 1),
                py = std::clamp(y, top, top + radar->height - 1);
  const int size = static_cast<int>(map->size);
  // With radarScale 2 and the pointer 100 pixels in, the cell is 50. Less halfColumns 26 that is
  // 24, and a map of 72 with 52 columns shown holds it to 20. The inner max keeps the upper bound
  // of the clamp from falling below 0.
  const int tx =
      std::clamp(static_cast<int>((px - left) / radarScale) - halfColumns, 0, std::max(size - columns, 0));
  const int ty =
      std::clamp(static_cast<int>((py - top) / radarScale) - halfRows, 0, std::max(size - rows, 0));
  topLeft = PackPosition(tx, ty, PositionLevel(topLeft));
  gpAdvManager->DrawRadar(topLeft, true, gRevealMineSymbols, gRevealHeroSymbols, gRevealTownSymbols);
  // While a drag goes on just the radar follows the pointer; composing the map for each step would
  // be far slower.
  if (redraw) {
    Redraw();
    if (gpWindowManager)
      gpWindowManager->UpdateScreenRegion(kAreaLeft, kAreaTop, ScreenWidth() - 208, kAreaHeight);
  }
}

// Runs its own input loop from the press on, so the messages it reads do not reach the window's
// handler. The view's corner follows the pointer on the radar, and the map is redrawn once at the
// end, at the last remembered position.
void TViewWorldWindow::RadarDrag(const EventMessage& press) {
  const type_map* map = RunningMap();
  if (!map) return;
  const double scale = RadarDragScale(static_cast<int>(map->size));
  MoveViewFromRadar(press.x, press.y, scale, false);
  EventMessage remembered = press;
  bool released = false;
  // A lost release must not hold the game: the drag also ends when the input closes or a quit is asked.
  while (!released) {
    vorlix_processSystemEvents();
    if (!gpInputManager || gpInputManager->open == MANAGER_CLOSED || !vorlix_isGameActive() ||
        SDL_QuitRequested())
      break;
    EventMessage in{};
    gpInputManager->GetInputMessage(in);
    if (in.type == INPUT_NONE) {
      // Waits 10 ms when no input is there, so that the loop does not keep the processor busy.
      vorlix_sleep(10);
      continue;
    }
    if (in.type == INPUT_SYSTEM_COMMAND) break;
    remembered = in;
    released = in.type == INPUT_LEFT_UP;
    // Drains the input that is waiting and keeps the latest move, so a burst of moves draws the
    // radar once. A release found here ends the drag at the last remembered position.
    while (!released) {
      vorlix_processSystemEvents();
      EventMessage more{};
      gpInputManager->GetInputMessage(more);
      if (more.type == INPUT_NONE) break;
      if (more.type == INPUT_LEFT_UP || more.type == INPUT_SYSTEM_COMMAND) {
        released = true;
        break;
      }
      if (more.type == INPUT_MOUSE_MOVE) remembered = more;
    }
    if (remembered.type == INPUT_MOUSE_MOVE) MoveViewFromRadar(remembered.x, remembered.y, scale, false);
  }
  // The release went to the drag, not to the hit area: it is let go here.
  if (widget* area = GetWidget(VIEW_WORLD_ID_RADAR))
    area->flags = static_cast<uint16_t>(area->flags & ~WIDGET_PRESSED);
  MoveViewFromRadar(remembered.x, remembered.y, scale, true);
}

namespace {

// The music of the terrain under the selected hero, when none plays.
void KeepMusicPlaying() {
  // This runs for each message that the base class leaves unanswered, so the test for playing
  // music comes first and keeps the call cheap.
  if (!gpSoundManager || Mix_PlayingMusic()) return;
  // Indexed by terrainType, so the order has to follow the terrain numbers 0 to 8.
  static const char* const kMusic[9] = {"Dirt",  "Sand",        "Grass", "Snow", "Swamp",
                                        "Rough", "Underground", "Lava",  "Water"};
  const type_player* local = gpGame ? GetLocalPlayerRecord() : nullptr;
  const type_hero* hero = local ? gpGame->GetHero(local->selectedHero) : nullptr;
  const type_map_cell* cell = hero && gpGame->map.Contains(hero->x, hero->y, hero->level)
                                  ? gpGame->map.GetCell(hero->x, hero->y, hero->level)
                                  : nullptr;
  if (cell && cell->terrainType >= 0 && cell->terrainType < 9)
    gpSoundManager->PlayMusic(kMusic[cell->terrainType], 0, false);
}

// Rewrites the message into a close command whatever it was before, so OK, Return and Escape end
// the window in the same way and with the same result.
int Close(EventMessage& msg) {
  if (gpWindowManager) gpWindowManager->result = VIEW_WORLD_ID_OK;
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = WIDGET_NOTE_CLOSE;
  return 2;
}

}  // namespace

int TViewWorldWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  KeepMusicPlaying();
  if (msg.type == INPUT_KEY_DOWN && (msg.subtype == kKeyReturn || msg.subtype == kKeyEscape))
    return Close(msg);
  if (msg.type != INPUT_COMMAND) return 1;
  if (msg.subtype == WIDGET_NOTE_CLICKED) {
    switch (msg.item) {
      case VIEW_WORLD_ID_OK:
        return Close(msg);
      case VIEW_WORLD_ID_ZOOM_SMALL:
      case VIEW_WORLD_ID_ZOOM_MEDIUM:
      case VIEW_WORLD_ID_ZOOM_LARGE:
        SetViewWorldScale(msg.item == VIEW_WORLD_ID_ZOOM_SMALL    ? VIEW_WORLD_ZOOM_SMALL
                          : msg.item == VIEW_WORLD_ID_ZOOM_MEDIUM ? VIEW_WORLD_ZOOM_MEDIUM
                                                                  : VIEW_WORLD_ZOOM_LARGE);
        SetZoom(msg);
        return 1;
      case VIEW_WORLD_ID_PUZZLE: {
        // Drawing the adventure screen on the way back covers this window, so widgets, geometry
        // and map are drawn again around the centre saved here.
        const uint32_t centre = Centre();
        if (gpWindowManager) gpWindowManager->FadeOut(false);
        ShowPuzzleMap();
        if (gpWindowManager) gpWindowManager->FadeOut(false);
        if (gpAdvManager) gpAdvManager->RedrawAdventureScreen(false);
        DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
        SetView(centre, false);
        Redraw();
        if (gpWindowManager) gpWindowManager->UpdateScreenRegion(0, 0, ScreenWidth(), kScreenHeight);
        return 1;
      }
      default:
        return 1;
    }
  }
  if (msg.subtype == WIDGET_NOTE_PRESSED && msg.item == VIEW_WORLD_ID_RADAR) {
    const type_map* map = RunningMap();
    // When the whole map fits there is nothing to move: a map of 36 shown with 36 columns and 36
    // rows ignores the press.
    if (map && (columns < static_cast<int>(map->size) || rows < static_cast<int>(map->size))) {
      // The notification keeps the press's pointer in x and y.
      RadarDrag(msg);
    }
  }
  return 1;
}

// --- Opening ------------------------------------------------------------------------------------------

void ShowViewWorld(int kind, int level) {
  if (!gpAdvManager || !gpGame) return;
  gViewWorldActive = 1;
  SetViewWorldRevealFlags(kind, level);
  // A view opens at the medium zoom, whichever one was in use before. The scale has to stand
  // before SetView builds the sample table from it.
  SetViewWorldScale(VIEW_WORLD_ZOOM_MEDIUM);
  gViewWorldSymbols = ResourceManager::GetSprite("VWsymbol.def");
  gViewWorldBuffer = new (std::nothrow) Bitmap16Bit(kBufferSize, kBufferSize, "VWmemoryBuffer");
  if (!gViewWorldBuffer) {
    // Every pass composes its cells in the scratch bitmap: without one there is nothing to show.
    vorlix_logMessage(3, "ShowViewWorld: no memory for the scratch bitmap; the view is not opened\n");
    if (gViewWorldSymbols) ResourceManager::ReleaseSprite(gViewWorldSymbols);
    gViewWorldSymbols = nullptr;
    gViewWorldActive = 0;
    return;
  }
  gpAdvManager->PutSelectedHeroOnMap(1);
  {
    // The inner block ends the window, and with it the use of the sprite, before the scratch
    // bitmap is freed and the adventure screen is drawn again.
    std::unique_ptr<TViewWorldWindow> window(new (std::nothrow) TViewWorldWindow());
    if (!window) {
      OutOfMemory();
      return;
    }
    // Set before the first Redraw: CellScreenX and CellScreenY read the margins through this
    // pointer and would take them as 0 without it.
    gpViewWorldWindow = window.get();
    window->SetView(gpAdvManager->GetViewCenter(), false);
    window->Redraw();
    window->RunModal(false);
    gpViewWorldWindow = nullptr;
  }
  delete gViewWorldBuffer;
  gViewWorldBuffer = nullptr;
  gViewWorldActive = 0;
  // The reveal flags still hold this view's values after the close, and the radar is drawn with
  // them. They change at the next call of SetViewWorldRevealFlags.
  gpAdvManager->DrawRadar(gpAdvManager->viewOrigin.load(), false, gRevealMineSymbols, gRevealHeroSymbols,
                          gRevealTownSymbols);
  gpAdvManager->RedrawAdventureScreen(true);
}

void InstallViewWorldHooks() {
  // The command passes no arguments, so it is tied to the plain view, which sets no reveal flag;
  // the travel service hands over its own kind and level.
  gAdvCommandServices.viewWorld = [] { ShowViewWorld(VIEW_WORLD_PLAIN, 0); };
  gTravelServices.showViewWorld = ShowViewWorld;
}

// Puts back the plain values but leaves the window, sprite and bitmap pointers alone, so it must
// not be called while a view is open.
void ResetViewWorldForTests() {
  gViewWorldActive = 0;
  SetViewWorldScale(VIEW_WORLD_ZOOM_MEDIUM);
  SetViewWorldRevealFlags(VIEW_WORLD_PLAIN, 0);
}
