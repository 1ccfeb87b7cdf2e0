// The adventure map view on the sample data set's map art, at the benchmarks' screen sizes (a 1066 x 600
// game screen): DrawMap of a dense view of terrain (every kind, roads, rivers, the border, a band of
// shroud) against the same tile draws sent straight to the batch; and on a view full of what a played map
// holds (bench/played_map.h: towns, mines, dwellings, monsters, heroes with flags, boats, trees, mountains)
// a whole frame as the map's animation shows it, a hero's step and a scroll step, each presented, against
// one presented full-screen copy (BM_FullScreenCopyPresented, sdlgraph_bench.cpp). The radar of a 144 map:
// DrawRadar against copying its ready colours into the same texel buffer and into both pictures of the
// screen's radar rectangle (the 16-bit pixels, and the HD picture by the one draw of the uploaded
// texels), plus the one upload.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/mapview_rules.h"
#include "adventure/radar.h"
#include "bench_data.h"
#include "bench_globals.h"
#include "bench_pairs.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "played_map.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/sdlgraph.h"
#include "render/texeltexture.h"
#include "render/vorlix_batch.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/text_map.h"

namespace {

constexpr int kMapSize = 72;
// The dense view's origin: the map's left border and a shroud band in sight.
constexpr int kOriginX = -2, kOriginY = 30;
// The played view's origin: the lake with its boats in sight.
constexpr int kPlayedOriginX = 20, kPlayedOriginY = 24;

enum ViewMap { kDenseView, kPlayedView, kViewMaps };

struct MapViewBench {
  type_game game;
  BenchShell shell;
  std::unique_ptr<advManager> manager;
  std::vector<uint16_t> fog;  // the map's fog (gVisibilityMap) as drawn
};

// A 72 x 72 map of every terrain kind in patches, a road on every third row, a river on every fifth
// column, and rows 40 to 43 unexplored; player 0 human at this seat and viewing.
void DrawDenseMap(type_game& game) {
  game.ResetForNewGame();
  game.header.mapSize = kMapSize;
  game.map.Allocate(kMapSize, false);
  SetMapSize(kMapSize);
  for (int y = 0; y < kMapSize; ++y) {
    for (int x = 0; x < kMapSize; ++x) {
      type_map_cell& cell = *game.map.GetCell(x, y, 0);
      cell.terrainType = (x / 4 + y / 3) % 8;
      cell.terrainPicture = static_cast<uint8_t>((x * 7 + y * 3) % 16);
      cell.flags = static_cast<uint16_t>((x + y) % 4);
      if (y % 3 == 0) {
        cell.roadType = static_cast<uint8_t>(1 + x % 3);
        cell.roadPicture = static_cast<uint8_t>(x % 6);
      }
      if (x % 5 == 0) {
        cell.riverType = static_cast<uint8_t>(1 + y % 4);
        cell.riverPicture = static_cast<uint8_t>(y % 6);
      }
      if (uint16_t* word = VisibilityWordAt(game.map, x, y, 0)) *word = y >= 40 && y < 44 ? 0 : 1;
    }
  }
  game.players[0].humanSeat = game.players[0].humanControlled = 1;
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
}

MapViewBench* gBench[kViewMaps] = {};
// The graphics each was made on (0: not tried on the graphics running now).
int gBenchGeneration[kViewMaps] = {};

// Makes the map view's managers, game, map size and fog the ones the program draws with: the benchmarks
// in between set their own.
void Enter(MapViewBench& b) {
  b.shell.Enter();
  gpAdvManager = b.manager.get();
  gpGame = &b.game;
  SetMapSize(kMapSize);
  gVisibilityMap = b.fog;
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
}

// Closes what Bench made, on the graphics it was made on (before they are made again).
void ReleaseBench(ViewMap which) {
  MapViewBench* b = std::exchange(gBench[which], nullptr);
  gBenchGeneration[which] = 0;
  if (!b) return;
  Enter(*b);
  if (b->manager->open != MANAGER_CLOSED) b->manager->Close();
  gpAdvManager = nullptr;
  b->shell.Close();
  // The played map's objects took their sprites from the cache.
  b->game.map.ReleaseTemplateSprites();
  gpGame = nullptr;
  delete b;
}

void (*const kRelease[kViewMaps])() = {[] { ReleaseBench(kDenseView); }, [] { ReleaseBench(kPlayedView); }};

// The graphics, the sample data set, the shell's managers and the adventure manager open on the map,
// made once for the graphics running; null (after a message) when any of it fails.
MapViewBench* Bench(ViewMap which) {
  StartBenchGraphics();
  if (KeptOnTheseGraphics(gBenchGeneration[which], kRelease[which])) {
    if (gBench[which]) Enter(*gBench[which]);
    return gBench[which];
  }
  SwitchBenchScreen(true);
  std::string error;
  if (!OpenBenchSampleData(error)) {
    fprintf(stderr, "map view benchmarks: %s\n", error.c_str());
    return nullptr;
  }
  // Kept as it is when a step fails: managers half open are not closed.
  auto* b = new MapViewBench;
  if (!b->shell.Open()) {
    fprintf(stderr, "map view benchmarks: the shell's managers do not open\n");
    return nullptr;
  }
  gShellHooks.idleTick = IdleTick;
  gpGame = &b->game;
  if (which == kDenseView) {
    DrawDenseMap(b->game);
  } else if (!BuildPlayedMapGame(b->game, error)) {
    fprintf(stderr, "map view benchmarks: the played map: %s\n", error.c_str());
    return nullptr;
  }
  b->fog = gVisibilityMap;
  b->manager = std::make_unique<advManager>();
  gpAdvManager = b->manager.get();
  if (b->manager->Open(1) != 0) {
    fprintf(stderr, "map view benchmarks: the adventure manager does not open\n");
    return nullptr;
  }
  gAdvManagerServices.redrawAdventureScreen = nullptr;
  // Every picture within its sprite's frames, so that both sides draw every piece.
  auto frames = [](CSprite* sprite) { return sprite ? std::max(sprite->GetFrameCount(0), 1) : 1; };
  for (type_map_cell& cell : b->game.map.cells) {
    cell.terrainPicture =
        static_cast<uint8_t>(cell.terrainPicture % frames(b->manager->mapSprites[cell.terrainType]));
    cell.riverPicture = static_cast<uint8_t>(
        cell.riverPicture % frames(b->manager->mapSprites[ADV_SPRITE_RIVER_BASE + cell.riverType]));
    cell.roadPicture = static_cast<uint8_t>(
        cell.roadPicture % frames(b->manager->mapSprites[ADV_SPRITE_ROAD_BASE + cell.roadType]));
  }
  b->manager->viewOrigin = which == kDenseView ? PackPosition(kOriginX, kOriginY, 0)
                                               : PackPosition(kPlayedOriginX, kPlayedOriginY, 0);
  gBench[which] = b;
  return b;
}

MapViewBench* BenchOrSkip(benchmark::State& state, ViewMap which = kDenseView) {
  MapViewBench* bench = Bench(which);
  if (!bench) state.SkipWithError("no map view");
  return bench;
}

// The view's cells as DrawMap walks them from its origin: rows -1..17, columns -1..the draw columns.
template <typename Cell>
void ForEachViewCell(uint32_t origin, Cell&& cell) {
  for (int row = -1; row <= 17; ++row)
    for (int col = -1; col <= vorlix_getMapDrawColumns(); ++col)
      cell(PositionX(origin) + col, PositionY(origin) + row, col, row);
}
template <typename Cell>
void ForEachViewCell(Cell&& cell) {
  ForEachViewCell(PackPosition(kOriginX, kOriginY, 0), cell);
}

// True for a view cell drawn whole on the screen.
bool WholeInView(int col, int row) {
  return col >= 0 && row >= 0 && row <= 16 && 32 * (col + 1) <= vorlix_getMapViewWidth();
}

// The 32 x 32 picture of a cell's terrain tile drawn alone, with its mirrors or without.
void TerrainTile(const MapViewBench& bench, const type_map_cell& cell, bool mirrored, Bitmap16Bit& tile) {
  static std::vector<uint16_t> blank;
  blank.assign(32 * 32, 0);
  tile.SetPixels(32, 32, blank.data());
  bench.manager->mapSprites[cell.terrainType]->DrawTile(cell.terrainPicture, 0, 0, 32, 32, &tile, 0, 0,
                                                        mirrored && (cell.flags & 1) != 0,
                                                        mirrored && (cell.flags & 2) != 0);
}

// True when the screen's 16-bit picture shows, in every whole cell of the view with nothing but terrain
// (no river, no road of its own or overhanging from the cell above, clear of the shroud band and its
// edges), the cell's terrain tile drawn alone: with the cell's mirrors as DrawMap draws it, or without as
// the straight draws do.
bool ShowsTheTerrainTiles(MapViewBench& bench, bool mirrored) {
  const Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  const size_t pitch = static_cast<size_t>(screen->pitch / 2);
  Bitmap16Bit tile(nullptr, 0, 0);
  int checked = 0;
  bool same = true;
  ForEachViewCell([&](int x, int y, int col, int row) {
    const type_map_cell* cell = bench.game.map.GetCell(x, y, 0);
    if (!same || !cell || !WholeInView(col, row) || x % 5 == 0 || y % 3 != 2 || (y >= 38 && y < 46)) return;
    TerrainTile(bench, *cell, mirrored, tile);
    for (int r = 0; r < 32 && same; ++r)
      same = std::equal(tile.pixels + r * 32, tile.pixels + (r + 1) * 32,
                        screen->pixels + static_cast<size_t>(8 + 32 * row + r) * pitch + 8 + 32 * col);
    ++checked;
  });
  return same && checked > 0;
}

// The dense view drawn.
void BM_DrawMap(benchmark::State& state) {
  MapViewBench* bench = BenchOrSkip(state);
  if (!bench) return;
  bench->manager->RedrawMap(true);
  if (!ShowsTheTerrainTiles(*bench, true)) {
    state.SkipWithError("a cell of the view drawn is not its terrain tile");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    bench->manager->RedrawMap(true);
    FinishGL();
  }
}
BENCHMARK(BM_DrawMap)->Unit(benchmark::kMillisecond);

// The terrain, border, river, road and shroud tiles of the same view, drawn whole and in one pass into the
// screen buffer's texture: the draws without the view's rules (clipping, passes, ordering, checks).
size_t DrawTilesStraight(MapViewBench& bench) {
  advManager& m = *bench.manager;
  const type_map& map = bench.game.map;
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  size_t draws = 0;
  vorlix_beginLayeredRendering(screen->texture);
  ForEachViewCell([&](int x, int y, int col, int row) {
    const int left = 8 + 32 * col, top = 8 + 32 * row;
    if (left < 8 || top < 8 || top + 32 > 8 + 544) return;
    const type_map_cell* cell = map.GetCell(x, y, 0);
    if (!cell) {
      m.mapSprites[ADV_SPRITE_EDGE]->DrawTile(MapEdgeFrame(x, y, kMapSize, kMapSize), 0, 0, 32, 32, screen,
                                              left, top, false, false);
      ++draws;
      return;
    }
    m.mapSprites[cell->terrainType]->DrawTile(cell->terrainPicture, 0, 0, 32, 32, screen, left, top, false,
                                              false);
    ++draws;
    if (cell->riverType) {
      m.mapSprites[ADV_SPRITE_RIVER_BASE + cell->riverType]->DrawTile(cell->riverPicture, 0, 0, 32, 32,
                                                                      screen, left, top, false, false);
      ++draws;
    }
    if (cell->roadType) {
      m.mapSprites[ADV_SPRITE_ROAD_BASE + cell->roadType]->DrawTile(cell->roadPicture, 0, 0, 32, 32, screen,
                                                                    left, top, false, false);
      ++draws;
    }
    if (y >= 40 && y < 44) {
      m.mapSprites[ADV_SPRITE_SHROUD]->DrawTile(FullShroudFrame(x, y), 0, 0, 32, 32, screen, left, top, false,
                                                false);
      ++draws;
    }
  });
  vorlix_flushLayeredRendering();
  vorlix_endLayeredRendering();
  return draws;
}

void BM_DrawMapTilesStraight(benchmark::State& state) {
  MapViewBench* bench = BenchOrSkip(state);
  if (!bench) return;
  size_t draws = 0;
  DrawTilesStraight(*bench);
  if (!ShowsTheTerrainTiles(*bench, false)) {
    state.SkipWithError("a cell drawn straight is not its terrain tile");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    draws = DrawTilesStraight(*bench);
    FinishGL();
  }
  state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_DrawMapTilesStraight)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_DrawMap", "BM_DrawMapTilesStraight", 2.0,
           "DrawMap of a dense view against its tiles drawn straight");

// --- the played view, presented ------------------------------------------------------------------------

// True when every object, hero and boat of the played view stands drawn on its cell: in each whole cell
// of the view that holds the anchor of a placed object that is not flat, a hero or a boat, and whose
// terrain nothing else covers (PlainTerrainCell), the middle 8 x 8 pixels differ from the terrain tile
// drawn alone. (The sample's objects are tokens that fill their cells' middles; their shadows lie at their
// edges.) checked counts the cells looked at.
bool ShowsTheObjects(MapViewBench& bench, int& checked) {
  const Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  const size_t pitch = static_cast<size_t>(screen->pitch / 2);
  const type_map& map = bench.game.map;
  std::vector<uint8_t> occupied(map.cells.size(), 0);
  for (const type_map_object& object : map.objects) {
    const type_map_template* t =
        object.templateIndex < map.templates.size() ? &map.templates[object.templateIndex] : nullptr;
    if (t && !t->flat && object.level == 0) occupied[static_cast<size_t>(object.y) * kMapSize + object.x] = 1;
  }
  for (size_t n = 0; n < map.cells.size(); ++n) {
    const int kind = map.cells[n].objectKind;
    if (map.cells[n].IsEntry() && (kind == OBJECT_KIND_HERO || kind == OBJECT_KIND_BOAT)) occupied[n] = 1;
  }
  Bitmap16Bit tile(nullptr, 0, 0);
  bool drawn = true;
  checked = 0;
  ForEachViewCell(bench.manager->viewOrigin.load(), [&](int x, int y, int col, int row) {
    const type_map_cell* cell = map.GetCell(x, y, 0);
    if (!drawn || !cell || !WholeInView(col, row) || !occupied[static_cast<size_t>(y) * kMapSize + x]) return;
    const bool onWater = cell->terrainType == 8;
    if (!onWater && !PlainTerrainCell(bench.game, x, y)) return;
    TerrainTile(bench, *cell, true, tile);
    bool differs = false;
    for (int r = 12; r < 20; ++r)
      differs = differs || !std::equal(tile.pixels + r * 32 + 12, tile.pixels + r * 32 + 20,
                                       screen->pixels + static_cast<size_t>(8 + 32 * row + r) * pitch + 8 +
                                           32 * col + 12);
    drawn = differs;
    ++checked;
  });
  return drawn;
}

// The played view drawn whole as the map's animation steps it: the animation counter on by one, every
// pass drawn, the view copied to the screen, the screen presented (as the timer's present shows it).
void PresentView(advManager& manager) {
  manager.RedrawMap(true);
  gpWindowManager->UpdateScreenRegion(8, 8, vorlix_getMapViewWidth(), 544);
  vorlix_presentFrame();
}

MapViewBench* PlayedViewChecked(benchmark::State& state) {
  MapViewBench* bench = BenchOrSkip(state, kPlayedView);
  if (!bench) return nullptr;
  bench->manager->viewOrigin = PackPosition(kPlayedOriginX, kPlayedOriginY, 0);
  const unsigned presented = vorlix_presentedFrameCount();
  PresentView(*bench->manager);
  int checked = 0;
  if (!ShowsTheObjects(*bench, checked) || checked < 40) {
    state.SkipWithError("an object, hero or boat of the view is not drawn on its cell");
    return nullptr;
  }
  if (vorlix_presentedFrameCount() != presented + 1) {
    state.SkipWithError("the view drawn was not presented");
    return nullptr;
  }
  state.counters["objects_seen"] = checked;
  return bench;
}

void BM_MapViewFramePresented(benchmark::State& state) {
  MapViewBench* bench = PlayedViewChecked(state);
  if (!bench) return;
  for (auto _ : state) {
    FinishGLUntimed(state);
    ++gAdvAnimationFrame;
    PresentView(*bench->manager);
    FinishGL();
  }
}
BENCHMARK(BM_MapViewFramePresented)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_MapViewFramePresented", "BM_FullScreenCopyPresented", 2.0,
           "a played map view's frame, presented, against one presented full-screen copy");

// One scroll step of the played view, one cell right and then back left, as the arrow keys make them:
// the radar and the map view redrawn, the view copied to the screen, presented.
void BM_MapScrollStepPresented(benchmark::State& state) {
  MapViewBench* bench = PlayedViewChecked(state);
  if (!bench) return;
  const int32_t savedScroll = gPrefs.mapScroll;
  gPrefs.mapScroll = 0;
  int direction = 2;
  // Once, outside the figure: a step moves the view by a cell.
  const uint32_t before = bench->manager->viewOrigin.load();
  if (!bench->manager->ScrollView(direction, false) ||
      bench->manager->viewOrigin.load() != PackPosition(kPlayedOriginX + 1, kPlayedOriginY, 0)) {
    state.SkipWithError("a scroll step does not move the view one cell");
  } else {
    vorlix_presentFrame();
    for (auto _ : state) {
      FinishGLUntimed(state);
      direction = 8 - direction;  // 6 (left) and 2 (right) by turns
      bench->manager->ScrollView(direction, false);
      vorlix_presentFrame();
      FinishGL();
    }
  }
  bench->manager->viewOrigin = before;
  gPrefs.mapScroll = savedScroll;
}
BENCHMARK(BM_MapScrollStepPresented)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_MapScrollStepPresented", "BM_FullScreenCopyPresented", 1.5,
           "a scroll step of the played view, presented, against one presented full-screen copy");

// The hero of player 0 nearest the middle of the played map, made the selected hero and held.
type_hero* HoldMiddleHero(MapViewBench& bench) {
  type_hero* best = nullptr;
  int bestDistance = 1 << 30;
  for (type_hero& hero : bench.game.heroes) {
    if (hero.owner != 0 || !hero.onMap || (hero.flags & HERO_IN_BOAT)) continue;
    const int distance = std::abs(hero.x - kMapSize / 2) + std::abs(hero.y - kMapSize / 2);
    if (distance < bestDistance) best = &hero, bestDistance = distance;
  }
  if (!best) return nullptr;
  bench.game.players[0].selectedHero = static_cast<int8_t>(best->id);
  bench.manager->HoldSelectedHero();
  bench.manager->heldHeroRedraw = 1;
  return best;
}

// One step of a hero of player 0 on the played map at the own heroes' fastest speed, one frame: the view
// recentred on the hero, the map drawn beneath it with the held hero in the middle, the view copied to the
// screen, presented. It walks one cell right and back by turns.
void BM_HeroStepPresented(benchmark::State& state) {
  MapViewBench* bench = PlayedViewChecked(state);
  if (!bench) return;
  advManager& m = *bench->manager;
  // The speeds and the step's being shown are set here and go back at the end (the view kept on the
  // graphics was made before, outside it).
  const BenchGlobalsScope kept;
  type_hero* hero = HoldMiddleHero(*bench);
  const uint32_t savedOrigin = m.viewOrigin.load();
  // The fastest speed draws a step in one frame (the slower ones draw the same frame three or more times,
  // waiting between them).
  gPrefs.ownMoveSpeed = gPrefs.otherMoveSpeed = HERO_STEP_SPEEDS - 1;
  // A person's step on the person's own turn is shown, as the turn's start has it.
  gShowThisStep = 1;
  const int startX = hero ? hero->x : 0;
  if (!hero) {
    state.SkipWithError("no hero of player 0 to walk");
  } else {
    // Once, outside the figure: the step moves the hero and centres the view on it.
    m.AnimateHeroStep(*hero, 2, 1, 0);
    if (hero->x != startX + 1 ||
        m.viewOrigin.load() != PackPosition(hero->x - vorlix_getMapViewHalfColumns(), hero->y - 8, 0)) {
      state.SkipWithError("the step does not move the hero and the view a cell");
    } else {
      vorlix_presentFrame();
      int direction = 2;
      for (auto _ : state) {
        FinishGLUntimed(state);
        direction = 8 - direction;
        m.AnimateHeroStep(*hero, direction, direction == 2 ? 1 : -1, 0);
        vorlix_presentFrame();
        FinishGL();
      }
    }
    m.stepAnimating = 0;
    hero->x = static_cast<int16_t>(startX);
    m.PutSelectedHeroOnMap(0);
  }
  m.viewOrigin = savedOrigin;
}
BENCHMARK(BM_HeroStepPresented)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_HeroStepPresented", "BM_FullScreenCopyPresented", 1.5,
           "a hero's step on the played view, presented, against one presented full-screen copy");

// --- the radar ---------------------------------------------------------------------------------------

constexpr int kRadarMapSize = 144;

// A 144 map of every terrain kind in patches, obstacle cells (kind 116 on blocked ground), 36 heroes of
// player 1, 16 towns of player 0, the selected hero of player 0 and a quarter of the map unexplored.
std::vector<std::string> RadarPicture() {
  const char grounds[] = {'.', 'd', 's', 'n', 'w', 'r', 'l', '~', '#', 'u'};
  std::vector<std::string> rows(kRadarMapSize, std::string(kRadarMapSize, '.'));
  for (int y = 0; y < kRadarMapSize; ++y) {
    for (int x = 0; x < kRadarMapSize; ++x) {
      char& c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      c = grounds[(x / 9 + y / 7) % 10];
      if ((static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u) % 23 == 0) c = 'x';
      if (y >= 100 && x < 72) c = '?';
      if (x % 24 == 5 && y % 24 == 7) c = 'E';
      if (x % 36 == 18 && y % 36 == 20) c = 'T';
    }
  }
  rows[60][60] = 'H';
  return rows;
}

// The radar's map, its fog and its map size, swapped in while a radar benchmark runs: the map view's
// own (and whatever another benchmark left) come back at its end.
class RadarScope {
 public:
  explicit RadarScope(MapViewBench& bench) : bench_(bench) {
    static RadarGameState* state = MakeState();
    state_ = state;
    savedGame_ = gpGame;
    savedMap_ = bench.manager->map;
    savedSize_ = gMapWidth;
    savedSizeSet_ = gMapSizeSet;
    if (!state_) return;
    std::swap(gVisibilityMap, state_->visibility);
    gpGame = &state_->game;
    bench.manager->map = &state_->game.map;
    SetMapSize(kRadarMapSize);
  }
  ~RadarScope() {
    if (state_) std::swap(gVisibilityMap, state_->visibility);
    gpGame = savedGame_;
    bench_.manager->map = savedMap_;
    if (savedSizeSet_) SetMapSize(savedSize_);
  }
  bool ok() const { return state_ != nullptr; }

 private:
  struct RadarGameState {
    type_game game;
    std::vector<uint16_t> visibility;
  };
  static RadarGameState* MakeState() {
    auto* state = new RadarGameState;
    type_game* savedGame = gpGame;
    const int32_t savedSize = gMapWidth, savedSizeSet = gMapSizeSet;
    std::vector<uint16_t> savedFog;
    std::swap(savedFog, gVisibilityMap);
    gpGame = &state->game;
    state->game.ResetForNewGame();
    TextMap marks;
    std::string error;
    const bool built = BuildTextMap(state->game, {RadarPicture()}, marks, error);
    if (built) {
      for (uint32_t position : marks.marks['x']) {
        type_map_cell& cell = *state->game.map.GetCell(position);
        cell.objectKind = 116;
        cell.flags = CELL_BLOCKED;
      }
      state->game.players[0].humanSeat = state->game.players[0].humanControlled = 1;
      state->game.players[0].selectedHero = 0;
    }
    std::swap(state->visibility, gVisibilityMap);
    std::swap(savedFog, gVisibilityMap);
    gpGame = savedGame;
    if (savedSizeSet) SetMapSize(savedSize);
    if (!built) {
      fprintf(stderr, "radar benchmarks: %s\n", error.c_str());
      delete state;
      return nullptr;
    }
    // Its objects took their sprites when the sprite archives were open.
    static RadarGameState* made = state;
    OnBenchGraphicsRestart([] { made->game.map.ReleaseTemplateSprites(); });
    return state;
  }

  MapViewBench& bench_;
  RadarGameState* state_ = nullptr;
  type_game* savedGame_ = nullptr;
  type_map* savedMap_ = nullptr;
  int32_t savedSize_ = 0;
  int32_t savedSizeSet_ = 0;
};

// The view's origin on the radar map: the frame lies whole inside the radar.
const uint32_t kRadarView = PackPosition(40, 50, 0);

// True when the radar's texels show every cell of the 144 map in the colour of the whole cell rule
// (RadarCellColour, not the kind table DrawRadar settles most cells by): terrain colours from entries 8 and
// 9 of the tiles' palettes, owners' from the radar palette, the selected hero's cell, black where player 0
// has not explored.
bool RadarShowsTheRule(advManager& m) {
  RadarColours colours;
  for (int t = 0; t < 10; ++t)
    if (m.mapSprites[t] && m.mapSprites[t]->palette16) {
      colours.terrain[t][0] = m.mapSprites[t]->palette16->colors[8];
      colours.terrain[t][1] = m.mapSprites[t]->palette16->colors[9];
    }
  if (const TPalette16* palette = m.window->RadarPalette()) {
    for (int owner = 0; owner < 8; ++owner) colours.owner[owner] = palette->colors[OwnerFlagColour(owner)];
    colours.noOwner = palette->colors[OwnerFlagColour(-1)];
  }
  const type_hero* hero = gpGame->GetHero(gpGame->players[0].selectedHero);
  const uint32_t* texels = m.window->RadarBuffer();
  for (int y = 0; y < kRadarMapSize; ++y)
    for (int x = 0; x < kRadarMapSize; ++x) {
      const size_t index = static_cast<size_t>(y) * kRadarMapSize + static_cast<size_t>(x);
      const bool shown = index < gVisibilityMap.size() && (gVisibilityMap[index] & gViewingPlayerBit) != 0;
      const bool selected = hero && hero->level == 0 && hero->x == x && hero->y == y;
      const uint16_t colour =
          shown ? RadarCellColour(*gpGame->map.GetCell(x, y, 0), colours, selected, hero ? hero->owner : -1)
                : 0;
      if (texels[index] != RadarTexel(colour)) return false;
    }
  return true;
}

// A step of play as the radar sees it, each call the next: the selected hero (at 60, 60) is lifted from
// its cell and put on the next one east or back, so both change colour, and the view follows it by a
// column, so the frame moves a pixel. Returns the view's origin.
class RadarHeroStep {
 public:
  uint32_t Next() {
    type_hero* hero = gpGame->GetHero(gpGame->players[0].selectedHero);
    hero->LiftFromMap();
    hero->x = static_cast<decltype(hero->x)>(east_ ? hero->x + 1 : hero->x - 1);
    hero->PutOnMap(OBJECT_KIND_HERO, hero->id);
    east_ = !east_;
    return PackPosition(PositionX(kRadarView) + (east_ ? 0 : 1), PositionY(kRadarView), 0);
  }
  // Steps back when the hero is a cell east: the map as it was.
  ~RadarHeroStep() {
    if (!east_) Next();
  }

 private:
  bool east_ = true;
};

// DrawRadar of the 144 map at each step of play (every cell recoloured, the changed texels uploaded, the
// HD picture drawn again where they changed and where the view frame's drawn part was and is, that part
// drawn), the driver's work included. A redraw of an unchanged radar would measure nothing a player waits
// for.
void BM_DrawRadar(benchmark::State& state) {
  MapViewBench* bench = BenchOrSkip(state);
  if (!bench) return;
  RadarScope scope(*bench);
  if (!scope.ok()) {
    state.SkipWithError("no radar map");
    return;
  }
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  bench->manager->DrawRadar(kRadarView, false, false, false, false);
  if (!RadarShowsTheRule(*bench->manager)) {
    state.SkipWithError("a radar colour differs from the cell rule's");
    return;
  }
  const BenchDrawCount drawn;
  {
    RadarHeroStep step;
    for (auto _ : state) {
      FinishGLUntimed(state);
      bench->manager->DrawRadar(step.Next(), false, false, false, false);
      FinishGL();
    }
  }
  drawn.Report(state);
  bench->manager->DrawRadar(kRadarView, false, false, false, false);
  if (!RadarShowsTheRule(*bench->manager))
    state.SkipWithError("after the steps a radar colour differs from the rule's");
}
BENCHMARK(BM_DrawRadar)->Unit(benchmark::kMicrosecond);
BENCH_BUDGET("BM_DrawRadar", 0.3, BenchClock::kReal,
             "the radar of a 144 map at a hero's step, the driver's work included");

// The same, the game thread's share only: the driver's work on the upload and the draws is waited for
// outside the figure.
void BM_DrawRadarGameThread(benchmark::State& state) {
  MapViewBench* bench = BenchOrSkip(state);
  if (!bench) return;
  RadarScope scope(*bench);
  if (!scope.ok()) {
    state.SkipWithError("no radar map");
    return;
  }
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  bench->manager->DrawRadar(kRadarView, false, false, false, false);
  if (!RadarShowsTheRule(*bench->manager)) {
    state.SkipWithError("a radar colour differs from the cell rule's");
    return;
  }
  {
    RadarHeroStep step;
    for (auto _ : state) {
      FinishGLUntimed(state);
      bench->manager->DrawRadar(step.Next(), false, false, false, false);
    }
  }
  FinishGL();
}
BENCHMARK(BM_DrawRadarGameThread)->Unit(benchmark::kMicrosecond);
BENCH_BUDGET("BM_DrawRadarGameThread", 0.3, BenchClock::kReal,
             "the radar of a 144 map at a hero's step, the game thread's share");

// The colours DrawRadar leaves in the texel buffer and the screen's radar rectangle, ready; copied back
// into both (one pixel a cell at this size) and the texels uploaded once. With draw, the uploaded texels
// are also drawn over the radar's HD rectangle as DrawRadar draws them (not the view frame): the screen
// bitmap shows its HD picture, so only with that draw are the colours on the screen at the same scale.
void RunRadarCopy(benchmark::State& state, bool draw) {
  MapViewBench* bench = BenchOrSkip(state);
  if (!bench) return;
  RadarScope scope(*bench);
  if (!scope.ok()) {
    state.SkipWithError("no radar map");
    return;
  }
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  advManager& m = *bench->manager;
  m.DrawRadar(kRadarView, false, false, false, false);
  FinishGL();
  // The colours copied are the right ones: the cell rule's.
  if (!RadarShowsTheRule(m)) {
    state.SkipWithError("a radar colour differs from the cell rule's");
    return;
  }
  const widget* radar = m.window->GetWidget(ADV_WIDGET_RADAR);
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  if (!radar || !screen || radar->ScreenX() < 0 || radar->ScreenY() < 0 ||
      radar->ScreenX() + kRadarMapSize > screen->Width || radar->ScreenY() + kRadarMapSize > screen->Height) {
    state.SkipWithError("no radar rectangle");
    return;
  }
  const int x = radar->ScreenX(), y = radar->ScreenY();
  const size_t rowPixels = static_cast<size_t>(screen->pitch / 2);
  uint32_t* texels = m.window->RadarBuffer();
  const std::vector<uint32_t> readyTexels(texels, texels + RADAR_SIZE * RADAR_SIZE);
  std::vector<uint16_t> readyColours(static_cast<size_t>(RADAR_SIZE) * RADAR_SIZE);
  for (int row = 0; row < RADAR_SIZE; ++row)
    memcpy(&readyColours[static_cast<size_t>(row) * RADAR_SIZE],
           screen->pixels + static_cast<size_t>(y + row) * rowPixels + static_cast<size_t>(x),
           RADAR_SIZE * sizeof(uint16_t));
  const BenchDrawCount drawn;
  for (auto _ : state) {
    FinishGLUntimed(state);
    memcpy(texels, readyTexels.data(), readyTexels.size() * sizeof(uint32_t));
    for (int row = 0; row < RADAR_SIZE; ++row)
      memcpy(screen->pixels + static_cast<size_t>(y + row) * rowPixels + static_cast<size_t>(x),
             &readyColours[static_cast<size_t>(row) * RADAR_SIZE], RADAR_SIZE * sizeof(uint16_t));
    vorlix_uploadTexels(m.window->RadarTexture(), texels, 4 * RADAR_SIZE);
    if (draw)
      vorlix_drawTexelsScaled(m.window->RadarTexture(), RADAR_SIZE, RADAR_SIZE, screen, x, y, radar->width,
                              radar->height);
    FinishGL();
  }
  drawn.Report(state);
}

// The 16-bit pixels and the texel buffer only, with the upload: the screen's HD picture is left as it
// was, so this does less than DrawRadar's result asks; reported, not the pair's target.
void BM_RadarReadyColoursCopied(benchmark::State& state) {
  RunRadarCopy(state, false);
}
BENCHMARK(BM_RadarReadyColoursCopied)->Unit(benchmark::kMicrosecond);
BENCH_PAIR("BM_DrawRadar", "BM_RadarReadyColoursCopied", 0,
           "DrawRadar against the ready colours copied into the texels and 16-bit pixels, and uploaded");

// The partner of the target: the same colours in the buffer and in both pictures of the screen.
void BM_RadarReadyColoursCopiedAndDrawn(benchmark::State& state) {
  RunRadarCopy(state, true);
}
BENCHMARK(BM_RadarReadyColoursCopiedAndDrawn)->Unit(benchmark::kMicrosecond);
BENCH_PAIR(
    "BM_DrawRadar", "BM_RadarReadyColoursCopiedAndDrawn", 2.0,
    "DrawRadar of a 144 map against its ready colours copied into the buffer and the screen, uploaded");

}  // namespace
