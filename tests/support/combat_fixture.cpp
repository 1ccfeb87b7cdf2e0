/*
 * Swaps the global creature and specialty tables, preferences and manager pointers for a test's
 * own, puts them back afterwards, and offers helpers that place stacks. Each SetUp runs its base
 * class first and each TearDown runs it last, so the layers come off in reverse order. Screen
 * tests use the two free functions instead, which save no globals.
 */
#include "support/combat_fixture.h"

#include <algorithm>

#include "base/random.h"
#include "shell/preferences.h"

void CombatTest::SetUp() {
  GameTest::SetUp();
  savedCreatures_ = std::make_unique<type_creature[]>(CREATURE_KIND_COUNT);
  std::copy(gCreatureTable, gCreatureTable + CREATURE_KIND_COUNT, savedCreatures_.get());
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
    type_creature plain;
    plain.hitPoints = 10;
    plain.speed = 5;
    plain.attack = 5;
    plain.defence = 5;
    // The war machines stay war machines: the placement rules read the flag.
    if (kind >= 118) plain.flags = CREATURE_WAR_MACHINE;
    gCreatureTable[kind] = plain;
  }
  savedSpecialties_ = std::make_unique<type_hero_specialty[]>(HERO_COUNT);
  std::copy(gHeroSpecialtyTable, gHeroSpecialtyTable + HERO_COUNT, savedSpecialties_.get());
  std::fill(gHeroSpecialtyTable, gHeroSpecialtyTable + HERO_COUNT, type_hero_specialty{});
  savedPrefs_ = gPrefs;
  gPrefs.quickCombat = 1;
  savedManager_ = gpCombatManager;
  manager = std::make_unique<combatManager>();
  gpCombatManager = manager.get();
}

void CombatTest::TearDown() {
  gRandom.SetDrawObserver(nullptr);
  // The global pointer goes back before the manager is destroyed, so it is not left pointing at a
  // freed object.
  gpCombatManager = savedManager_;
  manager.reset();
  gPrefs = savedPrefs_;
  std::copy(savedCreatures_.get(), savedCreatures_.get() + CREATURE_KIND_COUNT, gCreatureTable);
  std::copy(savedSpecialties_.get(), savedSpecialties_.get() + HERO_COUNT, gHeroSpecialtyTable);
  GameTest::TearDown();
}

// Sets flags, level and faction together, so an omitted argument resets its field, even a war
// machine's flag. Hit points stay 10 and the other plain values 5 until changed through the
// reference.
type_creature& CombatTest::Creature(int kind, uint32_t flags, int level, int faction) {
  type_creature& creature = gCreatureTable[kind];
  creature.flags = flags;
  creature.level = level;
  creature.faction = faction;
  return creature;
}

std::vector<int> CombatTest::BlockedHexes() const {
  std::vector<int> blocked;
  for (int hex = 0; hex < COMBAT_HEXES; ++hex) {
    if (manager->hexes[hex].flags & HEX_BLOCKED) blocked.push_back(hex);
  }
  return blocked;
}

void BattleFieldTest::SetUp() {
  CombatTest::SetUp();
  manager->BuildNeighbourTable();
  manager->SetupHexGeometry();
  savedSearch_ = gpSearchArray;
  gpSearchArray = &search;
}

void BattleFieldTest::TearDown() {
  // Restored while the fixture's search object still exists.
  gpSearchArray = savedSearch_;
  CombatTest::TearDown();
}

type_battle_stack& BattleFieldTest::PlaceStack(int side, int slot, int kind, int hex, int speed, uint32_t flags) {
  // This edits the kind's shared table entry: placing the same kind again with another speed
  // changes the description for both stacks.
  Creature(kind, flags).speed = speed;
  type_battle_stack& stack = manager->stacks[side][slot];
  stack.PlaceOnField(kind, 10, nullptr, side, slot, hex, slot);
  // The count is the highest used slot plus one: slot 4 alone gives 5, and filling slot 1 later
  // leaves it at 5.
  manager->stackCount[side] = std::max(manager->stackCount[side], slot + 1);
  return stack;
}

// The caller owns the manager and must keep it for as long as gpCombatManager points at it.
std::unique_ptr<combatManager> MakeShownCombatManager() {
  auto manager = std::make_unique<combatManager>();
  gpCombatManager = manager.get();
  manager->BuildNeighbourTable();
  manager->SetupHexGeometry();
  manager->shown = manager->presented = true;
  manager->battleRunning = 1;
  manager->background = "CmBkGrTr.pcx";
  manager->owners[0] = 0;
  manager->owners[1] = 1;
  CreateCombatScreenBuffers();
  return manager;
}

type_battle_stack& PlaceShownStack(combatManager& m, int side, int slot, int kind, int hex, int count) {
  type_battle_stack& stack = m.stacks[side][slot];
  stack.PlaceOnField(kind, count, nullptr, side, slot, hex, slot);
  stack.LoadResources();
  m.stackCount[side] = std::max(m.stackCount[side], slot + 1);
  return stack;
}
