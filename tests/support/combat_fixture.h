// A battle test: the game test's fresh game, a combat manager in gpCombatManager, battles hidden, and a
// creature table of the test's own (every kind plain until the test describes it), heroes without
// specialties. The creature and specialty tables, the preferences and the draw observer are put back
// afterwards.
#pragma once

#include <memory>

#include "combat/combatmgr.h"
#include "game/creature.h"
#include "game/herotables.h"
#include "support/game_fixture.h"

class CombatTest : public GameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Describes a creature kind for this test.
  type_creature& Creature(int kind, uint32_t flags = 0, int level = 0, int faction = FACTION_NEUTRAL);
  // Every hex of the manager's field that carries the blocked flag.
  std::vector<int> BlockedHexes() const;

  std::unique_ptr<combatManager> manager;

 private:
  std::unique_ptr<type_creature[]> savedCreatures_;
  std::unique_ptr<type_hero_specialty[]> savedSpecialties_;
  int32_t savedQuickCombat_ = 0;
  combatManager* savedManager_ = nullptr;
};
