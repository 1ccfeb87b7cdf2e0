/*
 * Puts a shown battle on the base class's screen, which goes up first and comes down last, and
 * restores the globals from copies taken in SetUp. Open must follow SetUp, as it draws through the
 * manager made there.
 */
#include "support/battle_screen_fixture.h"

#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "shell/winmgr.h"
#include "support/combat_fixture.h"

void ShownBattleTest::SetUp() {
  SampleScreenTest::SetUp();
  savedManager_ = gpCombatManager;
  savedPrefs_ = gPrefs;
  tables_ = std::make_unique<ScopedRuleTables>();
  gPrefs.battleSpeed = 2;
  manager = MakeShownCombatManager();
  searchSaved_ = gpSearchArray;
  gpSearchArray = &search_;
}

void ShownBattleTest::TearDown() {
  // The window was added by raw pointer, so it is removed before it is destroyed.
  if (window) windows->RemoveWindow(window.get());
  window.reset();
  if (manager) manager->ReleaseBattleArt();
  manager.reset();
  gpSearchArray = searchSaved_;
  gpCombatManager = savedManager_;
  gPrefs = savedPrefs_;
  tables_.reset();
  SampleScreenTest::TearDown();
}

type_battle_stack& ShownBattleTest::Place(int side, int slot, int kind, int hex, int count) {
  return PlaceShownStack(*manager, side, slot, kind, hex, count);
}

void ShownBattleTest::Open() {
  window = std::make_unique<TCombatWindow>(false);
  windows->AddWindow(window.get(), 0);
  manager->backgroundPrepared = 0;
  manager->DrawBattlefield(true, false, false, 0, true, false);
}

// On a screen 1000 wide, point 10 lies at (1000 - 800) / 2 + 10 = 110.
int ShownBattleTest::FieldX(int x) {
  return (vorlix_getEnlargedWidth() - 800) / 2 + x;
}

uint16_t ShownBattleTest::FieldPixel(int x, int y) {
  return gpWindowManager->screenBitmap->Pixel(FieldX(x), y);
}
