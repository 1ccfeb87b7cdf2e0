// A battle test: the game test's fresh game, a combat manager in gpCombatManager, battles hidden, and a
// creature table of the test's own (every kind plain until the test describes it), heroes without
// specialties. The creature and specialty tables, the preferences and the draw observer are put back
// afterwards.
#pragma once

#include <memory>

#include "adventure/searcharray.h"
#include "combat/combatmgr.h"
#include "game/creature.h"
#include "game/herotables.h"
#include "shell/preferences.h"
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
  // The battle tests switch quick combat on and the battle display options as they need them.
  Preferences savedPrefs_{};
  combatManager* savedManager_ = nullptr;
};

// A battle on a fresh field (neighbour table and hex geometry built) with a search object of its own in
// gpSearchArray, put back afterwards.
class BattleFieldTest : public CombatTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Places ten creatures of the kind (described with the flags and the speed) at the hex.
  type_battle_stack& PlaceStack(int side, int slot, int kind, int hex, int speed, uint32_t flags);

  searchArray search;

 private:
  searchArray* savedSearch_ = nullptr;
};

// A combat manager presented on the battle screen (neighbour table, hex geometry, the sample grass field,
// the sides owned by players 0 and 1, the screen buffers made), installed as gpCombatManager: the set-up
// of the screen tests of the battle.
std::unique_ptr<combatManager> MakeShownCombatManager();
// Places count creatures of the kind at the hex of a shown battle, their battle art loaded.
type_battle_stack& PlaceShownStack(combatManager& m, int side, int slot, int kind, int hex, int count);
