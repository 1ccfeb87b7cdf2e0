// One hover over every hex of the battlefield, as the mouse crossing the whole field would make it: the
// cursor mode (with its reach search), the attack directions and sector on enemies, and the status text
// with its damage estimate. The target is 5 ms a sweep, a sixth of the battle's 30 ms tick.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "adventure/searcharray.h"
#include "bench_pairs.h"
#include "combat/battleinput.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "game/creature.h"
#include "hex_flood.h"
#include "shell/preferences.h"

namespace {

// The cursor a hover over hex h must give, from the plain flood's walking distances: the walker's own
// hex is looked at; an enemy is shot at by a shooter, or fought when a free hex beside it (or the
// walker's own) lies within the walker's speed; an empty playable hex within the speed is walked to.
bool CursorAsExpected(const combatManager& manager, const std::array<int16_t, COMBAT_HEXES>& distance, int h,
                      int mode, bool shooter, int speed) {
  auto within = [&](int hex) {
    return distance[static_cast<size_t>(hex)] >= 0 && distance[static_cast<size_t>(hex)] <= speed;
  };
  if (h == 86) return mode == CURSOR_LOOK;
  if (manager.hexes[h].occupantSide == 1) {
    if (shooter) return mode == CURSOR_SHOOT || mode == CURSOR_SHOOT_HALF;
    bool reach = false;
    for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
      const int n = manager.neighbours[h][d];
      reach = reach || (n >= 0 && within(n));
    }
    return mode == (reach ? CURSOR_MELEE : CURSOR_NONE);
  }
  const bool walk = IsHexOnField(h) && !IsEdgeColumnHex(h) && within(h);
  return mode == (walk ? CURSOR_WALK : CURSOR_NONE);
}

constexpr int kWalker = 3;
constexpr int kEnemy = 4;
constexpr int kEnemyHexes[7] = {25, 42, 76, 93, 110, 144, 161};

void BM_HoverEveryHex(benchmark::State& state) {
  const bool shooter = state.range(0) != 0;
  auto manager = std::make_unique<combatManager>();
  combatManager* savedManager = gpCombatManager;
  gpCombatManager = manager.get();
  searchArray search;
  searchArray* savedSearch = gpSearchArray;
  gpSearchArray = &search;
  const type_creature savedWalker = gCreatureTable[kWalker], savedEnemy = gCreatureTable[kEnemy];
  const int32_t savedPanels = gPrefs.sidePanelMode;
  gPrefs.sidePanelMode = 1;
  for (int kind : {kWalker, kEnemy}) {
    type_creature& c = gCreatureTable[kind];
    c = type_creature();
    c.speed = 7;
    c.hitPoints = 10;
    c.attack = c.defence = 5;
    c.damageLow = 2;
    c.damageHigh = 5;
  }
  if (shooter) {
    gCreatureTable[kWalker].flags = CREATURE_SHOOTS;
    gCreatureTable[kWalker].shots = 12;
  }
  manager->BuildNeighbourTable();
  manager->SetupHexGeometry();
  manager->shown = true;
  manager->owners[0] = 0;
  manager->humanSeat[0] = manager->humanPlayer[0] = 1;
  manager->localControl = 1;
  manager->sideToAct = manager->activeSide = 0;
  manager->activeSlot = 0;
  manager->stacks[0][0].PlaceOnField(kWalker, 20, nullptr, 0, 0, 86, 0);
  manager->stackCount[0] = 1;
  for (int i = 0; i < 7; ++i)
    manager->stacks[1][i].PlaceOnField(kEnemy, 10, nullptr, 1, i, kEnemyHexes[i], i);
  manager->stackCount[1] = 7;
  std::string text;
  int melee = 0;
  // Once, outside the figure: each hex's cursor is the one the plain flood's distances give. (The status
  // lines' table is not loaded here, so the text itself stays empty and is not checked.)
  const std::array<int16_t, COMBAT_HEXES> distance = PlainHexDistances(*manager, 86);
  bool right = true;
  for (int h = 0; h < COMBAT_HEXES && right; ++h) {
    manager->hoveredHex = h;
    const int mode = manager->GetCursorMode(h);
    right = CursorAsExpected(*manager, distance, h, mode, shooter, 7);
  }
  if (!right) state.SkipWithError("a hex's cursor differs from the one the walker's reach gives");
  for (auto _ : state) {
    melee = 0;
    for (int h = 0; h < COMBAT_HEXES; ++h) {
      manager->hoveredHex = h;
      const int mode = manager->GetCursorMode(h);
      if (mode == CURSOR_MELEE) {
        ++melee;
        manager->ComputeAttackDirections(h);
        manager->ChooseAttackSector(manager->hexes[h].x + 5, manager->hexes[h].y - 30, h);
      }
      manager->BuildActionStatus(mode, text);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.counters["melee_hexes"] = melee;
  gPrefs.sidePanelMode = savedPanels;
  gCreatureTable[kWalker] = savedWalker;
  gCreatureTable[kEnemy] = savedEnemy;
  gpSearchArray = savedSearch;
  gpCombatManager = savedManager;
}
BENCHMARK(BM_HoverEveryHex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCH_BUDGET("BM_HoverEveryHex/0", 5.0, BenchClock::kCpu, "a hover over every hex, a walker");
BENCH_BUDGET("BM_HoverEveryHex/1", 5.0, BenchClock::kCpu, "a hover over every hex, a shooter");

}  // namespace
