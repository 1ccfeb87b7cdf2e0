/*
 * Brings up and unwinds the state one adventure screen test runs on. SetUp clears the adventure
 * manager's globals before pointing the program at the test's game; TearDown closes an open
 * manager first, while that game is still current.
 */
#include "support/adventure_screen_fixture.h"

#include "adventure/advhooks.h"
#include "shell/shellhooks.h"

void AdventureScreenTest::SetUp() {
  SampleScreenTest::SetUp();
  texts_ = std::make_unique<ScopedGeneralText>(textLines_);
  ResetAdvManagerGlobalsForTests();
  savedDialogs_ = gDialogHooks;
  savedMouse_ = gShellHooks.mousePosition;
  gpGame = &game;
}

void AdventureScreenTest::TearDown() {
  if (manager && manager->open != MANAGER_CLOSED) manager->Close();
  manager.reset();
  gpAdvManager = nullptr;
  gDialogHooks = savedDialogs_;
  gShellHooks.mousePosition = savedMouse_;
  ResetAdvManagerGlobalsForTests();
  ResetAdventureHooksForTests();
  ResetGameGlobalsForTests();
  texts_.reset();
  SampleScreenTest::TearDown();
}
