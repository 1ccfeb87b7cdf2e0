// The work of the first mouse move over a new cell just after a hero was selected on a 144 x 144 map:
// the selection left no search, so the move starts the hero's search and runs it until the cell is
// reached (or, for a cell out of reach, to the end), then chooses the cursor and builds the status-line
// text. Cells near the hero and at the far corner, on an open and on a mixed map. The budget for the whole
// move is 5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "adventure/mapclick.h"
#include "adventure/rollovertext.h"
#include "adventure/searcharray.h"
#include "bench_pairs.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/movement.h"
#include "support/text_map.h"

namespace {

std::vector<std::string> Picture(int size, bool mixed) {
  std::vector<std::string> rows(static_cast<size_t>(size), std::string(static_cast<size_t>(size), '.'));
  if (mixed) {
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
        const char grounds[] = {'.', '.', 'w', 's', 'r', 'n', 'd', '.'};
        char& c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        c = grounds[(x / 6 + y / 5) % 8];
        if (y % 16 == 3) c = '-';
        if (h % 100 < 12) c = 'x';
      }
  }
  rows[72][72] = 'H';
  return rows;
}

void BM_FirstMoveAfterSelection(benchmark::State& state) {
  auto game = std::make_unique<type_game>();
  gpGame = game.get();
  game->ResetForNewGame();
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  for (int32_t& points : gMovementBySpeed) points = 1500;
  TextMap map;
  std::string error;
  if (!BuildTextMap(*game, {Picture(144, state.range(1) != 0)}, map, error)) {
    state.SkipWithError(error.c_str());
    gpGame = nullptr;
    return;
  }
  searchArray search;
  searchArray* saved = gpSearchArray;
  gpSearchArray = &search;
  type_hero& hero = game->heroes[0];
  hero.movementLeft = hero.movementOfDay = 1500;
  const int far = static_cast<int>(state.range(0));
  const uint32_t target = PackPosition(far, far, 0);
  const type_map_cell& cell = *game->map.GetCell(target);
  int32_t frame = 0;
  for (auto _ : state) {
    const MapCursorChoice choice =
        ChooseHeroCursor(cell, target, hero, false, 0, [&]() -> const type_search_cell* {
          search.SearchFromHero(hero, hero.Position(), target, SEARCH_LIMIT_SCREEN, false, SEARCH_MODE_PATH,
                                hero.movementLeft, false);
          const type_search_cell* reached = search.GetCellAt(target, 0);
          return reached && reached->Has(SEARCH_REACHED) ? reached : nullptr;
        });
    const std::string text = BuildObjectStatusText(cell, target);
    frame = choice.frame;
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["frame"] = frame;
  // Outside the figure: the near target, 4 steps away, is a move within the day (1,500 points at any
  // ground's cost); the far corner, 71 rows away and at least 100 points a step off the few road rows, is
  // the move cursor of four days or more.
  if (frame != (far == 76 ? ADV_CURSOR_MOVE : ADV_CURSOR_MOVE + 3 * 6))
    state.SkipWithError("the cursor is not the move cursor of the days the target lies away");
  gpSearchArray = saved;
  gpGame = nullptr;
}

// Arguments: the target cell's column and row (76 near the hero at (72, 72), 143 the far corner), and the
// map (0 open, 1 mixed).
BENCHMARK(BM_FirstMoveAfterSelection)
    ->Args({76, 0})
    ->Args({143, 0})
    ->Args({76, 1})
    ->Args({143, 1})
    ->Unit(benchmark::kMillisecond);
BENCH_BUDGET("BM_FirstMoveAfterSelection/76/0", 5.0, BenchClock::kCpu,
             "the first move after a selection, near, open");
BENCH_BUDGET("BM_FirstMoveAfterSelection/143/0", 5.0, BenchClock::kCpu,
             "the first move after a selection, far, open");
BENCH_BUDGET("BM_FirstMoveAfterSelection/76/1", 5.0, BenchClock::kCpu,
             "the first move after a selection, near, mixed");
BENCH_BUDGET("BM_FirstMoveAfterSelection/143/1", 5.0, BenchClock::kCpu,
             "the first move after a selection, far, mixed");

}  // namespace
