// The screen tests of a shown battle: a combat manager presented on the started screen
// (MakeShownCombatManager) with its own search array, the battle window opened over it on demand, and the
// globals such a test changes (the installed manager, the preferences, the rule tables) put back after it.
#pragma once

#include <cstdint>
#include <memory>

#include "adventure/searcharray.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "shell/preferences.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/virtual_clock.h"

class ShownBattleTest : public SampleScreenTest {
 protected:
  // Battle speed 2 and the manager made; a test changes the tables and preferences it needs after this.
  void SetUp() override;
  void TearDown() override;

  type_battle_stack& Place(int side, int slot, int kind, int hex, int count);
  // The battle window added and the whole battlefield drawn from a fresh background.
  void Open();
  // The SD screen's pixel at a point of the 800-wide battlefield, wherever the widened screen centres it.
  static int FieldX(int x);
  static uint16_t FieldPixel(int x, int y);

  VirtualClock clock_;
  std::unique_ptr<combatManager> manager;
  std::unique_ptr<TCombatWindow> window;

 private:
  combatManager* savedManager_ = nullptr;
  searchArray* searchSaved_ = nullptr;
  searchArray search_;
  Preferences savedPrefs_{};
  std::unique_ptr<ScopedRuleTables> tables_;
};
