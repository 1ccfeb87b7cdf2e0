// The town screen's building display on the sample data set's art, in the benchmarks' window: a full
// DrawBuildings of a town with every building of its faction built, the hit map rebuilt (what a refresh,
// a flash step and the build animation do), against copying the town's background alone onto the screen
// (both pictures), the least any building redraw does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "bench_data.h"
#include "bench_pairs.h"
#include "game/buildings.h"
#include "game/game.h"
#include "game/town.h"
#include "render/bitmap16.h"
#include "shell/border.h"
#include "shell/maindriver.h"
#include "shell/shellhooks.h"
#include "shell/winmgr.h"
#include "town/townmgr.h"
#include "town/townscreen.h"

namespace {

// The faction with the most buildings drawn.
constexpr int kFaction = 4;

// Members are destroyed in reverse order, so the manager goes before the shell and the game whose
// town it points to.
struct TownBench {
  type_game game;
  BenchShell shell;
  std::unique_ptr<townManager> manager;
};

// Set only once Bench() has set everything up; null means there is no town screen to measure, and
// the benchmarks skip.
TownBench* gBench = nullptr;
int gBenchGeneration = 0;

// The game code reaches its state through globals, so they must point at this bench before it is
// used again or closed.
void Enter(TownBench& b) {
  b.shell.Enter();
  gpGame = &b.game;
  gpTownManager = b.manager.get();
}

// Taking gBench out first makes a second call return early. The globals are set again because
// closing runs game code; the manager closes before the shell it was opened on, and gpGame is
// cleared only after both.
void ReleaseBench() {
  TownBench* b = std::exchange(gBench, nullptr);
  gBenchGeneration = 0;
  if (!b) return;
  Enter(*b);
  if (b->manager->open != MANAGER_CLOSED) b->manager->Close();
  gpTownManager = nullptr;
  b->shell.Close();
  gpGame = nullptr;
  delete b;
}

// Builds the town screen once and hands the same one to later callers while KeptOnTheseGraphics
// holds, with the globals pointed back at it. Null when a step of the set-up fails.
TownBench* Bench() {
  StartBenchGraphics();
  if (KeptOnTheseGraphics(gBenchGeneration, ReleaseBench)) {
    if (gBench) Enter(*gBench);
    return gBench;
  }
  SwitchBenchScreen(true);
  std::string error;
  if (!OpenBenchSampleData(error)) {
    fprintf(stderr, "town benchmarks: %s\n", error.c_str());
    return nullptr;
  }
  auto* b = new TownBench;
  if (!b->shell.Open()) {
    fprintf(stderr, "town benchmarks: the shell's managers do not open\n");
    return nullptr;
  }
  gShellHooks.idleTick = IdleTick;
  gpGame = &b->game;
  b->game.players[0].humanSeat = b->game.players[0].humanControlled = 1;
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  type_town town;
  town.faction = kFaction;
  town.owner = 0;
  town.allowed = gFactionBuildings[kFaction];
  // Only buildings whose bit is set in the faction's mask are added.
  for (int building = 0; building < BUILDING_COUNT; ++building)
    if (town.allowed & BuildingBit(building)) town.AddBuilding(building);
  town.UpdateUsableBuildings();
  // The list takes a copy, so the town must be complete by here.
  b->game.towns.push_back(town);
  // The player names its town by index in game.towns: 0, the one just added.
  b->game.players[0].towns[0] = 0;
  b->game.players[0].townCount = 1;
  b->manager = std::make_unique<townManager>();
  gpTownManager = b->manager.get();
  // Points at the copy in the list, as the local town ends with this function.
  b->manager->town = &b->game.towns[0];
  if (b->manager->Open(3) != 0) {
    fprintf(stderr, "town benchmarks: the town screen does not open\n");
    return nullptr;
  }
  gBench = b;
  return gBench;
}

TownBench* BenchOrSkip(benchmark::State& state) {
  TownBench* bench = Bench();
  if (!bench) state.SkipWithError("no town screen");
  return bench;
}

// How many pixels of the hit map name a building.
int BuildingPixels(const townManager& m) {
  int pixels = 0;
  for (uint16_t value : m.window->hitMap) pixels += value != 0;
  return pixels;
}

void BM_DrawTownBuildings(benchmark::State& state) {
  TownBench* bench = BenchOrSkip(state);
  if (!bench) return;
  townManager& m = *bench->manager;
  // An untimed draw first, so that the check below reads the sprites and hit map it leaves: 19
  // sprites shown, or 19999 pixels, would skip the benchmark.
  m.DrawBuildings(false, true);
  int shown = 0;
  for (int i = 0; i < m.buildingSpriteCount; ++i) shown += m.buildingSprites[i]->shown;
  if (shown < 20 || BuildingPixels(m) < 20000) {
    state.SkipWithError("the town shows too few buildings to measure");
    return;
  }
  for (auto _ : state) {
    // Work still queued is finished off the clock, and the FinishGL after the draw keeps its own
    // work inside the timing.
    FinishGLUntimed(state);
    m.DrawBuildings(false, true);
    FinishGL();
  }
  state.counters["buildings"] = shown;
}
BENCHMARK(BM_DrawTownBuildings)->Unit(benchmark::kMillisecond);

void BM_TownBackgroundCopy(benchmark::State& state) {
  TownBench* bench = BenchOrSkip(state);
  if (!bench) return;
  townManager& m = *bench->manager;
  Bitmap16Bit* background = m.backgroundBorder ? m.backgroundBorder->bitmap : nullptr;
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  if (!background) {
    state.SkipWithError("no background");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    // The whole picture goes to the border's own position on the screen.
    background->CopyClippedTo(0, 0, background->Width, background->Height, screen, m.backgroundBorder->x,
                              m.backgroundBorder->y, 0);
    FinishGL();
  }
}
BENCHMARK(BM_TownBackgroundCopy)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_DrawTownBuildings", "BM_TownBackgroundCopy", 3.0,
           "a town's buildings drawn with the hit map rebuilt against its background copied alone");

}  // namespace
