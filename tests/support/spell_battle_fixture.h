// A battle test with spells: the combat test's plain creatures, a spell table of the program's fixed
// half with every spell's read half known to the test (level 1, no school, values 10, 20, 30, 40 by
// skill level, power factor 0 unless a test says otherwise), the duel of the canned set-ups opened
// hidden (A0: 20 of kind 0 on hex 86, D0: 15 of kind 14 on hex 100; heroes 0 and 1 of level 1), and
// the effect hooks cleared. The spell table, the walk times and the hooks are put back afterwards.
#pragma once

#include <memory>
#include <vector>

#include "base/random.h"
#include "combat/spell.h"
#include "combat/spelleffects.h"
#include "support/combat_fixture.h"

class SpellBattleTest : public CombatTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  type_battle_stack& Stack(int side, int slot) { return manager->stacks[side][slot]; }
  type_hero& Hero(int side) { return *manager->heroes[side]; }
  // A stack added to the running battle at a free hex.
  type_battle_stack& Add(int side, int kind, int count, int hex, uint32_t flags = 0);
  // The effect hooks as the program has them, before the fixture cleared them.
  const SpellEffectHooks& ProgramHooks() const { return savedHooks_; }
  // Every rule draw made while `run` runs.
  template <typename F>
  std::vector<int> Draws(F run);

 private:
  std::unique_ptr<type_spell[]> savedSpells_;
  std::unique_ptr<type_creature_anim[]> savedAnims_;
  SpellEffectHooks savedHooks_;
};

std::vector<int>* SpellBattleDrawSink();

template <typename F>
std::vector<int> SpellBattleTest::Draws(F run) {
  std::vector<int> draws;
  *SpellBattleDrawSink() = {};
  gRandom.SetDrawObserver([](int value) { SpellBattleDrawSink()->push_back(value); });
  run();
  gRandom.SetDrawObserver(nullptr);
  draws.swap(*SpellBattleDrawSink());
  return draws;
}
