// The view-world map on the sample data set's map art, in the benchmarks' window (a 1066 x 600 game
// screen at HD factor 3): a full render of a 144 x 144 map at the smallest zoom (7.68: 111 x 77 cells,
// each composed at full size and copied scaled) against the adventure map's own full redraw of its view
// of the same map. The view world draws about fifteen times the cells of the map view through a scratch
// bitmap, so its figure is watched against the map's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "bench_data.h"
#include "bench_pairs.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/position.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "screens/viewworld.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/shellhooks.h"
#include "shell/winmgr.h"

namespace {

constexpr int kMapSize = 144;

struct ViewWorldBench {
  type_game game;
  BenchShell shell;
  std::unique_ptr<advManager> manager;
  std::vector<uint16_t> fog;
  std::unique_ptr<Bitmap16Bit> buffer;
};

ViewWorldBench* gBench = nullptr;
int gBenchGeneration = 0;

// Terrain of every kind in patches, roads and rivers in lines, a band unexplored, all explored by player
// 0, who plays at this seat.
void DrawWorld(type_game& game) {
  game.ResetForNewGame();
  game.header.mapSize = kMapSize;
  game.map.Allocate(kMapSize, false);
  SetMapSize(kMapSize);
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x) {
      type_map_cell& cell = *game.map.GetCell(x, y, 0);
      cell.terrainType = (x / 6 + y / 5) % 8;
      cell.flags = static_cast<uint16_t>(CELL_PASSABLE | ((x + y) % 4));
      if (y % 7 == 0) cell.roadType = static_cast<uint8_t>(1 + x % 3);
      if (x % 9 == 0) cell.riverType = static_cast<uint8_t>(1 + y % 4);
      if (uint16_t* word = VisibilityWordAt(game.map, x, y, 0)) *word = y >= 60 && y < 66 ? 0 : 1;
    }
  game.players[0].humanSeat = game.players[0].humanControlled = 1;
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
}

void Enter(ViewWorldBench& b) {
  b.shell.Enter();
  gpAdvManager = b.manager.get();
  gpGame = &b.game;
  SetMapSize(kMapSize);
  gVisibilityMap = b.fog;
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
}

void ReleaseBench() {
  ViewWorldBench* b = std::exchange(gBench, nullptr);
  gBenchGeneration = 0;
  if (!b) return;
  Enter(*b);
  b->buffer.reset();
  if (b->manager->open != MANAGER_CLOSED) b->manager->Close();
  gpAdvManager = nullptr;
  b->shell.Close();
  gpGame = nullptr;
  delete b;
}

ViewWorldBench* Bench() {
  StartBenchGraphics();
  if (KeptOnTheseGraphics(gBenchGeneration, ReleaseBench)) {
    if (gBench) Enter(*gBench);
    return gBench;
  }
  SwitchBenchScreen(true);
  std::string error;
  if (!OpenBenchSampleData(error)) {
    fprintf(stderr, "view-world benchmarks: %s\n", error.c_str());
    return nullptr;
  }
  auto* b = new ViewWorldBench;
  if (!b->shell.Open()) {
    fprintf(stderr, "view-world benchmarks: the shell's managers do not open\n");
    return nullptr;
  }
  gShellHooks.idleTick = IdleTick;
  gpGame = &b->game;
  DrawWorld(b->game);
  b->fog = gVisibilityMap;
  b->manager = std::make_unique<advManager>();
  gpAdvManager = b->manager.get();
  if (b->manager->Open(1) != 0) {
    fprintf(stderr, "view-world benchmarks: the adventure manager does not open\n");
    return nullptr;
  }
  gAdvManagerServices.redrawAdventureScreen = nullptr;
  b->manager->viewOrigin = PackPosition(40, 40, 0);
  b->buffer = std::make_unique<Bitmap16Bit>(64, 64, "VWmemoryBuffer");
  gBench = b;
  return gBench;
}

void BM_ViewWorldRender(benchmark::State& state) {
  ViewWorldBench* bench = Bench();
  if (!bench) {
    state.SkipWithError("no view world");
    return;
  }
  gViewWorldBuffer = bench->buffer.get();
  SetViewWorldScale(VIEW_WORLD_ZOOM_SMALL);
  BuildViewWorldSampleTable();
  const ViewWorldGeometry g = FitViewWorld(kMapSize, gViewWorldCellSize, vorlix_getMapDrawColumns(), 72, 72);
  // Checked once, outside the figure: the explored cells came out as terrain, the unexplored band black.
  RenderViewWorld(g.left, g.top, 0, g.columns, g.rows);
  const Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  const int bandY = 8 + g.offsetY + (62 - g.top) * gViewWorldCellSize + 3;
  const int clearY = 8 + g.offsetY + (70 - g.top) * gViewWorldCellSize + 3;
  int drawn = 0, band = 0;
  for (int x = 8; x < screen->Width - 200; ++x) {
    drawn += screen->Pixel(x, clearY) != 0;
    band += screen->Pixel(x, bandY) != 0;
  }
  if (drawn < (screen->Width - 208) / 2 || band != 0) {
    state.SkipWithError("the view-world render does not show the explored map");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    RenderViewWorld(g.left, g.top, 0, g.columns, g.rows);
    FinishGL();
  }
  state.counters["cells"] = static_cast<double>(g.columns) * g.rows;
  gViewWorldBuffer = nullptr;
  ResetViewWorldForTests();
}
BENCHMARK(BM_ViewWorldRender)->Unit(benchmark::kMillisecond);

void BM_ViewWorldMapRedraw(benchmark::State& state) {
  ViewWorldBench* bench = Bench();
  if (!bench) {
    state.SkipWithError("no view world");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    bench->manager->RedrawMap(true);
    FinishGL();
  }
}
BENCHMARK(BM_ViewWorldMapRedraw)->Unit(benchmark::kMillisecond);

BENCH_PAIR("BM_ViewWorldRender", "BM_ViewWorldMapRedraw", 4.0,
           "a full view-world render of a 144 map at 7.68 against the adventure map's full redraw");

}  // namespace
