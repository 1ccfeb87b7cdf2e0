// The battlefield search (MarkReachableHexes) of a walker, a flyer and a teleporter that reach the whole
// field, on an empty field and on one with 15 blocked hexes, against a plain breadth-first flood over the
// same neighbour table that marks the same standable hexes.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "adventure/searcharray.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "game/creature.h"
#include "bench_pairs.h"
#include "hex_flood.h"

namespace {

enum Mover { kWalker = 0, kFlyer = 1, kTeleporter = 2 };
constexpr int kStart = 86;
constexpr int kSpeed = 20;
constexpr int kKinds[3] = {3, 4, 54};
// Fifteen obstacle hexes, spread over the middle columns.
constexpr int kObstacles[15] = {39, 40, 57, 73, 74, 92, 108, 109, 126, 60, 77, 95, 112, 129, 146};

struct BenchField {
  BenchField(int mover, bool obstacles) : manager(std::make_unique<combatManager>()) {
    saved = gpCombatManager;
    gpCombatManager = manager.get();
    manager->BuildNeighbourTable();
    manager->SetupHexGeometry();
    if (obstacles) {
      for (int h : kObstacles) manager->hexes[h].flags |= HEX_BLOCKED;
    }
    const int kind = kKinds[mover];
    savedCreature = gCreatureTable[kind];
    type_creature& creature = gCreatureTable[kind];
    creature = type_creature();
    creature.speed = kSpeed;
    creature.hitPoints = 10;
    if (mover == kFlyer) creature.flags = CREATURE_FLIES;
    stack = &manager->stacks[0][0];
    stack->PlaceOnField(kind, 10, nullptr, 0, 0, kStart, 0);
    manager->stackCount[0] = 1;
    this->kind = kind;
  }
  ~BenchField() {
    gCreatureTable[kind] = savedCreature;
    gpCombatManager = saved;
  }
  std::unique_ptr<combatManager> manager;
  combatManager* saved = nullptr;
  type_creature savedCreature;
  type_battle_stack* stack = nullptr;
  int kind = 0;
};

int CountReachable(const combatManager& manager) {
  int n = 0;
  for (const type_combat_hex& hex : manager.hexes) n += hex.reachable;
  return n;
}

void BM_MarkReachableHexes(benchmark::State& state) {
  BenchField field(static_cast<int>(state.range(0)), state.range(1) != 0);
  searchArray search;
  searchArray* saved = gpSearchArray;
  gpSearchArray = &search;
  // Once, outside the figure: the hexes marked are the stack's own and the playable, free hexes that a
  // walker's flood reaches within its speed, or any of them for a flyer or a teleporter.
  search.MarkReachableHexes(field.stack, 0, kSpeed, false, -1);
  const std::array<int16_t, COMBAT_HEXES> distance = PlainHexDistances(*field.manager, kStart);
  const bool walks = state.range(0) == kWalker;
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    const type_combat_hex& hex = field.manager->hexes[h];
    const bool free = !IsEdgeColumnHex(h) && !(hex.flags & HEX_BLOCKED) && hex.occupantSide < 0;
    const int16_t steps = distance[static_cast<size_t>(h)];
    const bool expected = h == kStart || (walks ? steps >= 0 && steps <= kSpeed : free);
    if ((hex.reachable != 0) != expected) {
      state.SkipWithError("the hexes marked reachable differ from the plain flood's");
      gpSearchArray = saved;
      return;
    }
  }
  for (auto _ : state) {
    search.MarkReachableHexes(field.stack, 0, kSpeed, false, -1);
    benchmark::DoNotOptimize(field.manager->hexes[0].reachable);
  }
  state.counters["hexes"] = CountReachable(*field.manager);
  gpSearchArray = saved;
}

// A breadth-first flood from the start over the manager's neighbour table, through standable hexes.
void BM_PlainHexFlood(benchmark::State& state) {
  BenchField field(kWalker, state.range(1) != 0);
  const combatManager& manager = *field.manager;
  std::array<int16_t, COMBAT_HEXES> distance{};
  std::array<int16_t, COMBAT_HEXES> open{};
  int reached = 0;
  for (auto _ : state) {
    distance.fill(-1);
    int head = 0, tail = 0;
    open[static_cast<size_t>(tail++)] = kStart;
    distance[kStart] = 0;
    reached = 0;
    while (head < tail) {
      const int p = open[static_cast<size_t>(head++)];
      ++reached;
      for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
        const int n = manager.neighbours[p][d];
        if (n < 0 || distance[static_cast<size_t>(n)] >= 0 || (manager.hexes[n].flags & HEX_BLOCKED) ||
            manager.hexes[n].occupantSide >= 0)
          continue;
        distance[static_cast<size_t>(n)] = static_cast<int16_t>(distance[static_cast<size_t>(p)] + 1);
        open[static_cast<size_t>(tail++)] = static_cast<int16_t>(n);
      }
    }
    benchmark::DoNotOptimize(distance.data());
  }
  state.counters["hexes"] = reached;
  // Outside the figure: the field between the edge columns is one connected piece, so the flood reaches
  // the start and every free hex of it.
  int free = 0;
  for (int h = 0; h < COMBAT_HEXES; ++h)
    free += !IsEdgeColumnHex(h) && !(manager.hexes[h].flags & HEX_BLOCKED) && manager.hexes[h].occupantSide < 0;
  if (reached != free + 1) state.SkipWithError("the flood did not reach every free hex of the field");
}

BENCHMARK(BM_MarkReachableHexes)->ArgsProduct({{kWalker, kFlyer, kTeleporter}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainHexFlood)->ArgsProduct({{0}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCH_PAIR("BM_MarkReachableHexes/0/0", "BM_PlainHexFlood/0/0", 3.0, "battle search, walker, empty field");
BENCH_PAIR("BM_MarkReachableHexes/0/1", "BM_PlainHexFlood/0/1", 3.0, "battle search, walker, 15 obstacles");
BENCH_PAIR("BM_MarkReachableHexes/1/0", "BM_PlainHexFlood/0/0", 3.0, "battle search, flyer, empty field");
BENCH_PAIR("BM_MarkReachableHexes/1/1", "BM_PlainHexFlood/0/1", 3.0, "battle search, flyer, 15 obstacles");
BENCH_PAIR("BM_MarkReachableHexes/2/0", "BM_PlainHexFlood/0/0", 3.0, "battle search, teleporter, empty field");
BENCH_PAIR("BM_MarkReachableHexes/2/1", "BM_PlainHexFlood/0/1", 3.0, "battle search, teleporter, 15 obstacles");

}  // namespace
