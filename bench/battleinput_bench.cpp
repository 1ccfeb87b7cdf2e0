// One hover over every hex of the battlefield, as the mouse crossing the whole field would make it: the
// cursor mode (with its reach search), the attack directions and sector on enemies, and the status text
// with its damage estimate. The target is 5 ms a sweep, a sixth of the battle's 30 ms tick.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "adventure/searcharray.h"
#include "combat/battleinput.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "game/creature.h"
#include "shell/preferences.h"

namespace {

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
  for (int i = 0; i < 7; ++i) manager->stacks[1][i].PlaceOnField(kEnemy, 10, nullptr, 1, i, kEnemyHexes[i], i);
  manager->stackCount[1] = 7;
  std::string text;
  int melee = 0;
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

}  // namespace
