// The path search over the adventure map, against a plain 8-connected Dijkstra with a binary heap over
// the same step costs: whole floods from a corner of open, maze and mixed maps of 36 to 144 cells a side,
// in mode 0 (the adventure screen) and mode 4 (the computer player's planning). Each reports the cells
// it reached, so the time per reached cell compares the two. A flood of 144 x 144 on both levels, joined by
// an underground gate, against its 2 ms budget. Clearing the cells against memset of the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "adventure/searcharray.h"
#include "bench_globals.h"
#include "bench_pairs.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/movement.h"
#include "support/text_map.h"

namespace {

enum MapKind { kOpen = 0, kMaze = 1, kMixed = 2 };

std::vector<std::string> Picture(int size, MapKind kind) {
  std::vector<std::string> rows(static_cast<size_t>(size), std::string(static_cast<size_t>(size), '.'));
  for (int y = 0; y < size; ++y) {
    std::string& row = rows[static_cast<size_t>(y)];
    for (int x = 0; x < size; ++x) {
      char& c = row[static_cast<size_t>(x)];
      if (kind == kMaze) {
        // Walls on every other row, with a gap every 12 cells that shifts from wall to wall.
        if (y % 2 == 1 && (x + 6 * (y / 2)) % 12 != 0) c = 'x';
      } else if (kind == kMixed) {
        const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
        const char grounds[] = {'.', '.', 'w', 's', 'r', 'n', 'd', '.'};
        c = grounds[(x / 6 + y / 5) % 8];
        if (y % 16 == 3) c = '-';
        if (h % 100 < 12) c = 'x';
      }
    }
  }
  rows[0][0] = 'H';
  return rows;
}

// Where the two levels' underground gates stand, one above the other, when a map has both.
constexpr int kGateX = 72, kGateY = 72;

// The search's game: hero 0 of player 0 on the map, as the rule tables built into the program make it. The
// step points it sets go back when it ends, with the rest a BenchGlobalsScope keeps.
struct BenchGame {
  BenchGame(int size, MapKind kind, bool twoLevels) : game(std::make_unique<type_game>()) {
    gpGame = game.get();
    game->ResetForNewGame();
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    for (int32_t& points : gMovementBySpeed) points = 1500;
    std::vector<std::vector<std::string>> levels{Picture(size, kind)};
    if (twoLevels) {
      std::vector<std::string> under = Picture(size, kind);
      under[0][0] = 'u';
      // Each gate in a clearing, so that the flood reaches it on any of the maps.
      for (std::vector<std::string>* picture : {&levels[0], &under})
        for (int y = kGateY - 1; y <= kGateY + 1; ++y)
          for (int x = kGateX - 1; x <= kGateX + 1; ++x)
            (*picture)[static_cast<size_t>(y)][static_cast<size_t>(x)] =
                x == kGateX && y == kGateY ? 'U' : '.';
      levels.push_back(under);
    }
    std::string error;
    ok = BuildTextMap(*game, levels, map, error);
  }
  ~BenchGame() { gpGame = nullptr; }
  const BenchGlobalsScope kept;
  std::unique_ptr<type_game> game;
  TextMap map;
  bool ok = false;
};

// The same step costs with none of the search's rules, over the level of start: blocked, rock and water
// cells are walls.
size_t Dijkstra(const type_map& map, uint32_t start, std::vector<int32_t>& dist) {
  const int size = static_cast<int>(map.size);
  const int level = PositionLevel(start);
  dist.assign(static_cast<size_t>(size) * static_cast<size_t>(size), INT32_MAX);
  using Entry = std::pair<int32_t, int32_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
  const int sx = PositionX(start), sy = PositionY(start);
  dist[static_cast<size_t>(sy * size + sx)] = 0;
  heap.push({0, sy * size + sx});
  size_t reached = 0;
  while (!heap.empty()) {
    auto [d, n] = heap.top();
    heap.pop();
    if (d != dist[static_cast<size_t>(n)]) continue;
    ++reached;
    const int x = n % size, y = n / size;
    const type_map_cell& from = *map.GetCell(x, y, level);
    for (int direction = 0; direction < 8; ++direction) {
      const int nx = x + gStepDirections[direction][0], ny = y + gStepDirections[direction][1];
      const type_map_cell* to = map.GetCell(nx, ny, level);
      if (!to || (to->flags & CELL_BLOCKED) || to->terrainType >= TERRAIN_WATER) continue;
      const int32_t cost = d + GetTileMoveCost(from, direction, 100000, 0, to->roadType, -1, -1, -1);
      const size_t m = static_cast<size_t>(ny * size + nx);
      if (cost < dist[m]) {
        dist[m] = cost;
        heap.push({cost, static_cast<int32_t>(m)});
      }
    }
  }
  return reached;
}

size_t ReachedStanding(searchArray& search) {
  size_t reached = 0;
  for (size_t n = 0; n < search.CellCount(); ++n) {
    const type_search_cell* cell = search.GetCell(n);
    if (cell->Has(SEARCH_REACHED) && cell->Has(SEARCH_STANDABLE)) ++reached;
  }
  return reached;
}

// True when a whole flood from the hero stands on exactly the cells that the plain Dijkstra reaches, and
// within the hero's first day (1,500 points) on the hero's level each at the Dijkstra's cost (later days
// count a day's last step by the points it had left, which the Dijkstra does not know): the check each
// search makes once, outside its figure, and the Dijkstra's of itself against the mode 0 search.
//
// On a map of two levels, with a mode that goes through gates, the second level is reached through them:
// there the flood stands where the Dijkstra from the lower gate reaches (the gates' own cells are not
// compared). Two fronts at once outgrow the queue's 500 entries on these maps, and a full queue drops its
// last entry (the rules' bound): so there the flood stands on no cell the Dijkstra does not reach, at its
// cost within the first day, and on at least 95 % of those it reaches on each level.
bool SameAsDijkstra(searchArray& search, BenchGame& bench, bool throughGates) {
  const type_map& map = bench.game->map;
  const int size = static_cast<int>(map.size);
  const bool bounded = throughGates && map.Levels() > 1;
  for (int level = 0; level < map.Levels(); ++level) {
    std::vector<int32_t> dist;
    if (level == 0)
      Dijkstra(map, bench.map.hero, dist);
    else if (throughGates)
      Dijkstra(map, PackPosition(kGateX, kGateY, level), dist);
    else
      dist.assign(static_cast<size_t>(size) * static_cast<size_t>(size), INT32_MAX);
    size_t reachable = 0, stood = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        if (map.Levels() > 1 && x == kGateX && y == kGateY) continue;
        const type_search_cell* cell = search.GetCellAt(PackPosition(x, y, level), 0);
        const int32_t d = dist[static_cast<size_t>(y * size + x)];
        const bool stands = cell && cell->Has(SEARCH_REACHED) && cell->Has(SEARCH_STANDABLE);
        reachable += d != INT32_MAX;
        stood += stands;
        if ((stands && d == INT32_MAX) || (!bounded && !stands && d != INT32_MAX) ||
            (level == 0 && stands && d <= 1500 && cell->cost != d))
          return false;
      }
    if (stood * 100 < reachable * 95) return false;
  }
  return true;
}

// One flood in the mode from the hero, checked against the Dijkstra's; false (the benchmark failed with
// why) when they differ.
bool FloodChecked(benchmark::State& state, searchArray& search, BenchGame& bench, int mode) {
  type_hero& hero = bench.game->heroes[0];
  // The Dijkstra walks as a hero without pathfinding; the sample data set's first hero has it, so its
  // tables left loaded by a benchmark before would make every cost of rough ground differ.
  if (hero.GetSkillLevel(SKILL_PATHFINDING) != 0) {
    state.SkipWithError("the searching hero has pathfinding: a benchmark before left its rule tables loaded");
    return false;
  }
  search.SearchFromHero(hero, hero.Position(), NO_POSITION, 0, false, mode, 1500, false);
  if (SameAsDijkstra(search, bench, mode >= SEARCH_MODE_THREAT)) return true;
  state.SkipWithError("the search's reach differs from the plain Dijkstra's");
  return false;
}

void RunSearch(benchmark::State& state, int mode) {
  BenchGame bench(static_cast<int>(state.range(0)), static_cast<MapKind>(state.range(1)), false);
  if (!bench.ok) {
    state.SkipWithError("map");
    return;
  }
  type_hero& hero = bench.game->heroes[0];
  searchArray search;
  if (!FloodChecked(state, search, bench, mode)) return;
  for (auto _ : state) {
    search.SearchFromHero(hero, hero.Position(), NO_POSITION, 0, false, mode, 1500, false);
    benchmark::DoNotOptimize(search.GetCell(0));
  }
  const double reached = static_cast<double>(ReachedStanding(search));
  state.counters["cells"] = reached;
  state.counters["per_cell"] = benchmark::Counter(
      reached, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SearchMode0(benchmark::State& state) {
  RunSearch(state, SEARCH_MODE_PATH);
}
void BM_SearchMode4(benchmark::State& state) {
  RunSearch(state, SEARCH_MODE_PLANNING);
}

void BM_Dijkstra(benchmark::State& state) {
  BenchGame bench(static_cast<int>(state.range(0)), static_cast<MapKind>(state.range(1)), false);
  if (!bench.ok) {
    state.SkipWithError("map");
    return;
  }
  searchArray search;
  if (!FloodChecked(state, search, bench, SEARCH_MODE_PATH)) return;
  std::vector<int32_t> dist;
  size_t reached = 0;
  for (auto _ : state) {
    reached = Dijkstra(bench.game->map, bench.map.hero, dist);
    benchmark::DoNotOptimize(dist.data());
  }
  state.counters["cells"] = static_cast<double>(reached);
  state.counters["per_cell"] =
      benchmark::Counter(static_cast<double>(reached),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void MapArgs(benchmark::internal::Benchmark* b) {
  for (int size : {36, 72, 144}) {
    for (int kind : {kOpen, kMaze, kMixed}) b->Args({size, kind});
  }
}
BENCHMARK(BM_SearchMode0)->Apply(MapArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchMode4)->Apply(MapArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dijkstra)->Apply(MapArgs)->Unit(benchmark::kMicrosecond);
// Both reach the same cells of these maps (no water, no objects), so the ratio of the times is the ratio
// per reached cell.
BENCH_PAIR("BM_SearchMode0/36/0", "BM_Dijkstra/36/0", 3.0, "mode 0 flood, open 36");
BENCH_PAIR("BM_SearchMode0/144/0", "BM_Dijkstra/144/0", 3.0, "mode 0 flood, open 144");
BENCH_PAIR("BM_SearchMode0/144/1", "BM_Dijkstra/144/1", 3.0, "mode 0 flood, maze 144");
BENCH_PAIR("BM_SearchMode0/144/2", "BM_Dijkstra/144/2", 3.0, "mode 0 flood, mixed 144");
BENCH_PAIR("BM_SearchMode4/144/2", "BM_Dijkstra/144/2", 0, "mode 4 flood, mixed 144");

// A whole flood of the largest of these maps on both levels, joined by an underground gate, in the modes
// that go through gates: the computer player's threat (3) and planning (4) searches. The adventure screen's
// mode 0 never goes through a gate, so its flood stays on the hero's level. The cells counter counts both
// levels. Arguments: the map (open, mixed) and the mode.
void BM_Flood144x2(benchmark::State& state) {
  BenchGame bench(144, static_cast<MapKind>(state.range(0)), true);
  const int mode = static_cast<int>(state.range(1));
  if (!bench.ok) {
    state.SkipWithError("map");
    return;
  }
  type_hero& hero = bench.game->heroes[0];
  searchArray search;
  if (!FloodChecked(state, search, bench, mode)) return;
  for (auto _ : state) {
    search.SearchFromHero(hero, hero.Position(), NO_POSITION, 0, false, mode, 1500, false);
    benchmark::DoNotOptimize(search.GetCell(0));
  }
  state.counters["cells"] = static_cast<double>(ReachedStanding(search));
}
BENCHMARK(BM_Flood144x2)
    ->ArgsProduct({{kOpen, kMixed}, {SEARCH_MODE_THREAT, SEARCH_MODE_PLANNING}})
    ->Unit(benchmark::kMillisecond);
BENCH_BUDGET("BM_Flood144x2/0/3", 2.0, BenchClock::kCpu, "a threat flood of 144 x 144 on both levels, open");
BENCH_BUDGET("BM_Flood144x2/2/3", 2.0, BenchClock::kCpu, "a threat flood of 144 x 144 on both levels, mixed");
BENCH_BUDGET("BM_Flood144x2/0/4", 2.0, BenchClock::kCpu,
             "a planning flood of 144 x 144 on both levels, open");
BENCH_BUDGET("BM_Flood144x2/2/4", 2.0, BenchClock::kCpu,
             "a planning flood of 144 x 144 on both levels, mixed");

void BM_ResetCells144x2(benchmark::State& state) {
  BenchGame bench(144, kOpen, true);
  searchArray search;
  if (!bench.ok || !search.AllocateCells()) {
    state.SkipWithError("cells");
    return;
  }
  // Once, outside the figure: a reset clears every cell of both layers on both levels, whatever they held.
  for (size_t n = 0; n < search.CellCount(); ++n)
    memset(static_cast<void*>(search.GetCell(n)), 0xA5, sizeof(type_search_cell));
  search.ResetCells(1, 2);
  for (size_t n = 0; n < search.CellCount(); ++n) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(search.GetCell(n));
    if (std::any_of(bytes, bytes + sizeof(type_search_cell), [](uint8_t b) { return b != 0; })) {
      state.SkipWithError("a cell is not cleared");
      return;
    }
  }
  for (auto _ : state) {
    search.ResetCells(1, 2);
    benchmark::DoNotOptimize(search.GetCell(0));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(search.CellCount() * sizeof(type_search_cell)));
}
BENCHMARK(BM_ResetCells144x2)->Unit(benchmark::kMicrosecond);

void BM_MemsetCells144x2(benchmark::State& state) {
  const size_t bytes = 144u * 144u * 2u * 2u * sizeof(type_search_cell);
  std::vector<uint8_t> block(bytes, 1);
  for (auto _ : state) {
    memset(block.data(), 0, bytes);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  if (std::any_of(block.begin(), block.end(), [](uint8_t b) { return b != 0; }))
    state.SkipWithError("the block is not cleared");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemsetCells144x2)->Unit(benchmark::kMicrosecond);
BENCH_PAIR("BM_ResetCells144x2", "BM_MemsetCells144x2", 1.2, "clearing the cells of 144 x 144 x 2");

}  // namespace
