// One hidden battle of seven stacks against seven, fought to its end by the baseline computer player
// on both sides: the turn loop, the moves, the strikes with their retaliation, the shots and the
// reactions, as a battle started from the map runs them when nobody watches. Creature kinds are plain
// records of this benchmark's own (the two armies of the "seven" set-up), so no data set is needed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "adventure/searcharray.h"
#include "base/random.h"
#include "bench_pairs.h"
#include "combat/battleattack.h"
#include "combat/combatmgr.h"
#include "game/creature.h"
#include "game/game.h"
#include "shell/preferences.h"
#include "support/battle_script.h"
#include "support/battle_setups.h"

namespace {

struct BenchBattle {
  BenchBattle() {
    std::copy(gCreatureTable, gCreatureTable + CREATURE_KIND_COUNT, savedCreatures.begin());
    for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
      type_creature plain;
      plain.hitPoints = 10 + kind % 7 * 5;
      plain.speed = 4 + kind % 5;
      plain.attack = 5 + kind % 9;
      plain.defence = 4 + kind % 8;
      plain.damageLow = 1 + kind % 4;
      plain.damageHigh = plain.damageLow + 3;
      plain.combatValue = static_cast<int16_t>(50 + kind * 10);
      if (kind >= 118) plain.flags = CREATURE_WAR_MACHINE;
      // Two shooters a side, so that both shots and strikes are measured.
      if (kind == 2 || kind == 18) {
        plain.flags |= CREATURE_SHOOTS;
        plain.shots = 12;
      }
      gCreatureTable[kind] = plain;
    }
    savedQuick = gPrefs.quickCombat;
    gPrefs.quickCombat = 1;
    savedSearch = gpSearchArray;
    gpSearchArray = &search;
    savedManager = gpCombatManager;
  }
  ~BenchBattle() {
    std::copy(savedCreatures.begin(), savedCreatures.end(), gCreatureTable);
    gPrefs.quickCombat = savedQuick;
    gpSearchArray = savedSearch;
    gpCombatManager = savedManager;
    gpGame = nullptr;
  }
  std::vector<type_creature> savedCreatures = std::vector<type_creature>(CREATURE_KIND_COUNT);
  int32_t savedQuick = 0;
  searchArray search;
  searchArray* savedSearch = nullptr;
  combatManager* savedManager = nullptr;
};

void BM_HiddenBattleSevenAgainstSeven(benchmark::State& state) {
  BenchBattle bench;
  int64_t actions = 0, battles = 0, rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<type_game>();
    gpGame = game.get();
    game->ResetForNewGame();
    auto manager = std::make_unique<combatManager>();
    gpCombatManager = manager.get();
    const char* background = PrepareBattleSetup("seven", BATTLE_SETUP_X, BATTLE_SETUP_Y, 0);
    state.ResumeTiming();
    if (!background) {
      state.SkipWithError("the seven set-up did not open");
      break;
    }
    manager->Open(0);
    BattleRunOptions options;
    options.fight = true;
    const std::vector<BattleScriptLine> noScript;
    ScriptedBattle battle(*manager, noScript, options, nullptr);
    const BattleRunResult result = battle.Run();
    manager->Close();
    state.PauseTiming();
    if (!result.error.empty() || !result.ended) {
      state.SkipWithError("the battle did not end");
      break;
    }
    // Outside the figure, once: the battle fought to its end left exactly one side with stacks standing.
    if (battles == 0) {
      int sidesStanding = 0;
      for (int side = 0; side < BATTLE_SIDES; ++side) {
        bool standing = false;
        for (int slot = 0; slot < manager->stackCount[side]; ++slot)
          standing =
              standing || (manager->stacks[side][slot].count > 0 && !manager->stacks[side][slot].IsGone());
        sidesStanding += standing;
      }
      if (sidesStanding != 1) {
        state.SkipWithError("the battle ended with other than one side standing");
        break;
      }
    }
    actions += result.actions;
    rounds += manager->round;
    ++battles;
    gpCombatManager = nullptr;
    manager.reset();
    gpGame = nullptr;
    game.reset();
    state.ResumeTiming();
  }
  if (battles > 0) {
    state.counters["actions"] = static_cast<double>(actions) / static_cast<double>(battles);
    state.counters["rounds"] = static_cast<double>(rounds) / static_cast<double>(battles);
  }
}
BENCHMARK(BM_HiddenBattleSevenAgainstSeven)->Unit(benchmark::kMillisecond);
BENCH_BUDGET("BM_HiddenBattleSevenAgainstSeven", 20.0, BenchClock::kCpu,
             "a hidden battle of seven against seven");

}  // namespace
