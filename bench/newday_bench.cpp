// A new day of the turn sequence on the largest map (255 x 255 on both levels, eight players, every list
// at its ceiling): a plain day, a day that starts a week (towns, taverns, dwellings, every cell's weekly
// object, neutral towns), and one that also starts a month. The partner counts the objects' entry cells
// of the map, a pass that reads every cell's flags and nothing more: the floor of the week's walk over the
// map.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"
#include "game/game.h"
#include "game/turn.h"
#include "support/saved_games.h"

namespace {

type_game& LargestGame() {
  static KeptBenchGame kept = [] {
    // Objects a new month places take their sprites when the sprite archives are open.
    OnBenchGraphicsRestart([] { LargestGame().map.ReleaseTemplateSprites(); });
    type_game* made = BuildLargestGame().release();
    // Every month a normal one, so that months do not pile wandering monsters up between iterations.
    made->tutorial = 1;
    KeptBenchGame k;
    k.Keep(made);
    return k;
  }();
  return kept.Enter();
}

// The date before the new day: day 3 (a plain day), day 7 (a new week), day 7 of week 4 (a new month).
void BM_NewDay(benchmark::State& state) {
  const NoSpritesScope rules;
  type_game& game = LargestGame();
  const int kind = static_cast<int>(state.range(0));
  {
    // Once, outside the figure: the date moves on a day (into the next week, or the next month), and every
    // player still in the game has its resources grown by the day's income (held within the ceiling).
    game.day = kind == 0 ? 3 : 7;
    game.week = kind == 2 ? 4 : 2;
    game.month = 3;
    std::vector<std::array<int32_t, 7>> before;
    for (const type_player& player : game.players) before.push_back(std::to_array(player.resources));
    game.NewDay();
    const int day = kind == 0 ? 4 : 1, week = kind == 0 ? 2 : kind == 1 ? 3 : 1, month = kind == 2 ? 4 : 3;
    bool right = game.day == day && game.week == week && game.month == month;
    for (size_t p = 0; p < before.size() && right; ++p) {
      if (game.eliminated[p]) continue;
      for (int k = 0; k < 7; ++k)
        right = right && game.players[p].resources[k] ==
                             AddResourceAmount(before[p][static_cast<size_t>(k)], game.players[p].income[k]);
    }
    if (!right) {
      state.SkipWithError("the new day's date or resources are not the day's");
      return;
    }
  }
  for (auto _ : state) {
    game.day = kind == 0 ? 3 : 7;
    game.week = kind == 2 ? 4 : 2;
    game.month = 3;
    game.NewDay();
    benchmark::DoNotOptimize(game.players[0].resources[6]);
  }
  state.SetLabel(kind == 0 ? "day" : kind == 1 ? "week" : "month");
}
BENCHMARK(BM_NewDay)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_CountEntryCells(benchmark::State& state) {
  type_game& game = LargestGame();
  int64_t entries = 0;
  for (auto _ : state) {
    entries = 0;
    for (const type_map_cell& cell : game.map.cells) entries += cell.IsEntry();
    benchmark::DoNotOptimize(entries);
  }
  // Outside the figure: the cells counted are those that the map's entry lookup gives as their own entry.
  int64_t own = 0;
  for (type_map_cell& cell : game.map.cells) own += cell.GetEntryCell() == &cell;
  state.counters["entries"] = static_cast<double>(entries);
  if (entries != own) state.SkipWithError("the count is not the cells the entry lookup gives as their own");
}
BENCHMARK(BM_CountEntryCells)->Unit(benchmark::kMicrosecond);
BENCH_PAIR("BM_NewDay/0", "BM_CountEntryCells", 0, "a plain new day on the largest map");
BENCH_PAIR("BM_NewDay/1", "BM_CountEntryCells", 0, "a new week on the largest map");
BENCH_PAIR("BM_NewDay/2", "BM_CountEntryCells", 0, "a new month on the largest map");

}  // namespace
