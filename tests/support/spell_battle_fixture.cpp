/*
 * Surrounds each battle test with saved copies of the global spell table, creature animation table
 * and effect hooks. SetUp saves after the base set-up has run, and TearDown restores before the
 * base tear-down, so the two nest.
 */
#include "support/spell_battle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/random.h"
#include "support/battle_setups.h"

// Static because the draw observer captures nothing and needs a place it can reach without the
// test object.
std::vector<int>* SpellBattleDrawSink() {
  static std::vector<int> sink;
  return &sink;
}

void SpellBattleTest::SetUp() {
  CombatTest::SetUp();
  savedSpells_ = std::make_unique<type_spell[]>(SPELL_TABLE_SIZE);
  std::copy(gSpellTable, gSpellTable + SPELL_TABLE_SIZE, savedSpells_.get());
  for (type_spell& spell : gSpellTable) {
    spell = type_spell{};
    spell.level = 1;
    for (int level = 0; level < 4; ++level) spell.values[level] = 10 * (level + 1);
  }
  // The loop above blanked whole rows, so the fixed half has to be filled in again afterwards.
  RestoreSpellFixedHalf();
  savedAnims_ = std::make_unique<type_creature_anim[]>(CREATURE_KIND_COUNT);
  std::copy(gCreatureAnimTable, gCreatureAnimTable + CREATURE_KIND_COUNT, savedAnims_.get());
  savedHooks_ = gSpellEffectHooks;
  gSpellEffectHooks = SpellEffectHooks{};
  // Both assertions come after the saves: gtest runs TearDown even when SetUp fails, and it copies
  // from them.
  ASSERT_NE(PrepareBattleSetup("duel", BATTLE_SETUP_X, BATTLE_SETUP_Y, 0), nullptr);
  ASSERT_EQ(manager->Open(0), 0);
}

void SpellBattleTest::TearDown() {
  // The manager may be missing or unopened if SetUp stopped early.
  if (manager && manager->open) manager->Close();
  gSpellEffectHooks = savedHooks_;
  std::copy(savedAnims_.get(), savedAnims_.get() + CREATURE_KIND_COUNT, gCreatureAnimTable);
  std::copy(savedSpells_.get(), savedSpells_.get() + SPELL_TABLE_SIZE, gSpellTable);
  CombatTest::TearDown();
}

type_battle_stack& SpellBattleTest::Add(int side, int kind, int count, int hex, uint32_t flags) {
  const int slot = manager->AddStack(side, kind, count, hex, flags, false);
  EXPECT_GE(slot, 0) << "no room for kind " << kind << " on hex " << hex;
  // EXPECT does not stop the test, so a negative slot is clamped to 0 to keep the index in range.
  return manager->stacks[side][std::max(slot, 0)];
}
