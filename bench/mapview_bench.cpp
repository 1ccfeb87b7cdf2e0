// The adventure map view on the sample data set's map art, in the benchmarks' window (a 1066 x 600 game
// screen at HD factor 3): DrawMap of a dense view (terrain of every kind, roads, rivers, the border, a
// band of shroud) against the same tile draws sent straight to the batch, and a whole frame of the map
// view (every pass, presented) against one full-screen texture copy of the same size
// (BM_FullScreenTextureCopy, sdlgraph_bench.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/mapview_rules.h"
#include "bench_data.h"
#include "bench_pairs.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "support/sample_data.h"
#include "support/widget_demo.h"

namespace {

constexpr int kMapSize = 72;
// The view's origin: the map's left border and a shroud band in sight.
constexpr int kOriginX = -2, kOriginY = 30;

struct MapViewBench {
  type_game game;
  std::unique_ptr<inputManager> input;
  std::unique_ptr<mouseManager> mouse;
  std::unique_ptr<heroWindowManager> windows;
  std::unique_ptr<advManager> manager;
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

// The graphics, the sample data set, the shell's managers and the adventure manager open on the dense
// map, made once for the run; null (after a message) when any of it fails.
MapViewBench* Bench() {
  static MapViewBench* bench = nullptr;
  static bool tried = false;
  if (tried) return bench;
  tried = true;
  StartBenchGraphics();
  SwitchBenchScreen(true);
  const std::string folder = MakeBenchFolder("mapview");
  std::string error;
  if (!WriteSampleData(folder, error) || !OpenSampleArchives(folder, error)) {
    fprintf(stderr, "map view benchmarks: %s\n", error.c_str());
    return nullptr;
  }
  auto* b = new MapViewBench;
  ResetShellForTests();
  b->input = std::make_unique<inputManager>();
  b->mouse = std::make_unique<mouseManager>();
  b->windows = std::make_unique<heroWindowManager>();
  gpInputManager = b->input.get();
  gpMouseManager = b->mouse.get();
  gpWindowManager = b->windows.get();
  InstallMouseHooks();
  gShellHooks.idleTick = IdleTick;
  if (b->input->Open(-1) != 0 || b->mouse->Open(0) != 0 || b->windows->Open(1) != 0) {
    fprintf(stderr, "map view benchmarks: the shell's managers do not open\n");
    return nullptr;
  }
  gpGame = &b->game;
  DrawDenseMap(b->game);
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
    cell.terrainPicture = static_cast<uint8_t>(cell.terrainPicture % frames(b->manager->mapSprites[cell.terrainType]));
    cell.riverPicture =
        static_cast<uint8_t>(cell.riverPicture % frames(b->manager->mapSprites[ADV_SPRITE_RIVER_BASE + cell.riverType]));
    cell.roadPicture =
        static_cast<uint8_t>(cell.roadPicture % frames(b->manager->mapSprites[ADV_SPRITE_ROAD_BASE + cell.roadType]));
  }
  b->manager->viewOrigin = PackPosition(kOriginX, kOriginY, 0);
  bench = b;
  return bench;
}

MapViewBench* BenchOrSkip(benchmark::State& state) {
  MapViewBench* bench = Bench();
  if (!bench) state.SkipWithError("no map view");
  return bench;
}

// The whole map view drawn, and with present the screen presented in HD.
void RunMapView(benchmark::State& state, bool present) {
  MapViewBench* bench = BenchOrSkip(state);
  if (!bench) return;
  for (auto _ : state) {
    FinishGLUntimed(state);
    bench->manager->RedrawMap(true);
    if (present) {
      vorlix_markScreenChanged();
      vorlix_presentFrame();
    }
    FinishGL();
  }
}

// The view's cells as DrawMap walks them: rows -1..17, columns -1..the draw columns.
template <typename Cell>
void ForEachViewCell(Cell&& cell) {
  for (int row = -1; row <= 17; ++row)
    for (int col = -1; col <= vorlix_getMapDrawColumns(); ++col) cell(kOriginX + col, kOriginY + row, col, row);
}

void BM_DrawMap(benchmark::State& state) {
  RunMapView(state, false);
}
BENCHMARK(BM_DrawMap)->Unit(benchmark::kMillisecond);

// The terrain, border, river, road and shroud tiles of the same view, drawn whole and in one pass into the
// screen buffer's texture: the draws without the view's rules (clipping, passes, ordering, checks).
void BM_DrawMapTilesStraight(benchmark::State& state) {
  MapViewBench* bench = BenchOrSkip(state);
  if (!bench) return;
  advManager& m = *bench->manager;
  const type_map& map = bench->game.map;
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  size_t draws = 0;
  for (auto _ : state) {
    FinishGLUntimed(state);
    draws = 0;
    vorlix_beginLayeredRendering(screen->texture);
    ForEachViewCell([&](int x, int y, int col, int row) {
      const int left = 8 + 32 * col, top = 8 + 32 * row;
      if (left < 8 || top < 8 || top + 32 > 8 + 544) return;
      const type_map_cell* cell = map.GetCell(x, y, 0);
      if (!cell) {
        m.mapSprites[ADV_SPRITE_EDGE]->DrawTile(MapEdgeFrame(x, y, kMapSize, kMapSize), 0, 0, 32, 32, screen, left,
                                                top, false, false);
        ++draws;
        return;
      }
      m.mapSprites[cell->terrainType]->DrawTile(cell->terrainPicture, 0, 0, 32, 32, screen, left, top, false, false);
      ++draws;
      if (cell->riverType) {
        m.mapSprites[ADV_SPRITE_RIVER_BASE + cell->riverType]->DrawTile(cell->riverPicture, 0, 0, 32, 32, screen,
                                                                        left, top, false, false);
        ++draws;
      }
      if (cell->roadType) {
        m.mapSprites[ADV_SPRITE_ROAD_BASE + cell->roadType]->DrawTile(cell->roadPicture, 0, 0, 32, 32, screen, left,
                                                                      top, false, false);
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
    FinishGL();
  }
  state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_DrawMapTilesStraight)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_DrawMap", "BM_DrawMapTilesStraight", 2.0, "DrawMap of a dense view against its tiles drawn straight");

// A whole frame: every pass drawn and the screen presented in HD.
void BM_MapViewFramePresented(benchmark::State& state) {
  RunMapView(state, true);
}
BENCHMARK(BM_MapViewFramePresented)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_MapViewFramePresented", "BM_FullScreenTextureCopy", 3.0,
           "a map view frame presented in HD against one full-screen texture copy");

}  // namespace
