/*
 * Prepares a one-human game on a 24-cell grass map with a town manager ready to open, and undoes
 * it in reverse after each test.
 */
#include "support/town_screen_fixture.h"

#include <gtest/gtest.h>

#include "game/texttables.h"
#include "shell/kb.h"
#include "support/grass_game.h"

void TownScreenFixture::SetUp() {
  SampleScreenTest::SetUp();
  ASSERT_TRUE(LoadTextTablesQuietly());
  gpGame = &game;
  ResetToGrassMap(game, 24);
  game.players[0].humanSeat = game.players[0].humanControlled = 1;
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  gLocalPlayerIndex = 0;
  ResetTownScreenGlobalsForTests();
  manager = std::make_unique<townManager>();
  gpTownManager = manager.get();
}

void TownScreenFixture::TearDown() {
  // Closes before the pointer, globals and text tables go, since closing may still use them.
  if (manager && manager->open != MANAGER_CLOSED) manager->Close();
  manager.reset();
  gpTownManager = nullptr;
  ResetTownScreenGlobalsForTests();
  ResetGameGlobalsForTests();
  ForgetTextTablesForTests();
  ClearTextArraysForTests();
  SampleScreenTest::TearDown();
}
