// What the town's screen tests share: the sample screen with the text tables loaded quietly, a grass map
// game whose player 0 is a human at the keyboard (current, viewing and local), the town screen's globals
// reset and a fresh town manager as gpTownManager; afterwards the manager closed and everything put back.
#pragma once

#include <memory>

#include "game/game.h"
#include "support/sample_screen.h"
#include "town/townmgr.h"

class TownScreenFixture : public SampleScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  type_game game;
  std::unique_ptr<townManager> manager;
};
