// The computer's turn on the opened adventure screen: a person ends the turn, the map's next message plays
// the computer kingdom through the program's hooks, and the turn comes back to the person.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "adventure/searcharray.h"
#include "ai/aiturn.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/movement.h"
#include "game/town.h"
#include "shell/dialoghooks.h"
#include "shell/preferences.h"
#include "shell/widget.h"
#include "support/adventure_screen_fixture.h"
#include "support/grass_game.h"

void InstallProgramHooks();

namespace {

class ComputerTurnOnScreen : public AdventureScreenTest {
 protected:
  ComputerTurnOnScreen() : AdventureScreenTest({{56, "Heroes can still move. End the turn?"}}) {}
  void SetUp() override {
    AdventureScreenTest::SetUp();
    keptSearch = gpSearchArray;
    gpSearchArray = &search;
    keptHide = gPrefs.hideOtherMoves;
    gPrefs.warnEndOfTurn = 0;
    // A turn's start gives a hero the day's points by its slowest creature's speed.
    std::copy(std::begin(gMovementBySpeed), std::end(gMovementBySpeed), keptMovement);
    std::fill(std::begin(gMovementBySpeed), std::end(gMovementBySpeed), 1500);
  }
  void TearDown() override {
    std::copy(std::begin(keptMovement), std::end(keptMovement), gMovementBySpeed);
    gPrefs.hideOtherMoves = keptHide;
    gpSearchArray = keptSearch;
    AdventureScreenTest::TearDown();
  }
  searchArray search;
  searchArray* keptSearch = nullptr;
  int32_t keptHide = 0;
  int32_t keptMovement[MOVEMENT_SPEED_COUNT] = {};
};

TEST_F(ComputerTurnOnScreen, TheComputersHeroWalksInItsTurnAndThePersonPlaysAgain) {
  ResetToGrassMap(game, 36);
  game.players[0].humanSeat = game.players[0].humanControlled = 1;
  for (int p = 2; p < MAX_PLAYERS; ++p) game.eliminated[p] = 1;
  for (type_player& player : game.players) player.selectedHero = player.selectedTown = -1;
  for (int p = 0; p < MAX_PLAYERS; ++p) game.header.team[p] = static_cast<int8_t>(p);
  game.setup.difficulty = 1;
  // The computer's town far off gives its kingdom the wish to explore; it sees only around its hero.
  type_town town;
  town.owner = 1;
  town.x = 30, town.y = 30;
  game.towns.push_back(town);
  game.players[1].towns[game.players[1].townCount++] = 0;
  type_hero& blue = game.heroes[9];
  blue.id = 9;
  blue.owner = 1;
  ASSERT_TRUE(blue.AddToMap(1, PackPosition(8, 8, 0), true));
  blue.army.Add(28, 5, 0);
  blue.movementOfDay = blue.movementLeft = 1500;
  for (uint16_t& word : gVisibilityMap) word = 0x01;  // the person has seen everything
  for (int y = 4; y <= 12; ++y)
    for (int x = 4; x <= 12; ++x) gVisibilityMap[static_cast<size_t>(y * 36 + x)] |= 0x02;
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  gLocalPlayerIndex = 0;
  manager = std::make_unique<advManager>();
  gpAdvManager = manager.get();
  InstallProgramHooks();
  // The computer's moves are not shown: the test looks at where its hero ends, not at the walk.
  gPrefs.hideOtherMoves = 1;
  ASSERT_EQ(manager->Open(1), 0);
  EventMessage idle{};
  manager->ProcessMessage(idle);
  EventMessage end{INPUT_COMMAND, WIDGET_NOTE_CLICKED, ADV_WIDGET_END_TURN, 0, 0, 0, 0, nullptr};
  manager->ProcessMessage(end);
  ASSERT_EQ(gCurrentPlayerIndex, 1);
  static std::string told;
  told.clear();
  gAITurnReport = [](const char* line) { told += std::string(line) + "\n"; };
  manager->ProcessMessage(idle);
  gAITurnReport = nullptr;
  EXPECT_EQ(told.rfind("pass hero=9 target=", 0), 0u) << told;
  EXPECT_EQ(gCurrentPlayerIndex, 0) << "back to the person";
  EXPECT_NE(blue.Position(), PackPosition(8, 8, 0)) << "the computer's hero walked toward the fog";
  EXPECT_EQ(game.players[1].FindHero(9), 0) << "and is still its kingdom's";
}

}  // namespace
