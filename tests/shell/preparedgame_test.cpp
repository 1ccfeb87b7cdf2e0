// The set-up of a game the front end prepared (the pending choice that starts it without the main menu):
// the choices made before the game state's reset survive it where the scenario still takes them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <filesystem>

#include "frontend/frontendhooks.h"
#include "frontend/frontmenus.h"
#include "frontend/scenariosetup.h"
#include "game/game.h"
#include "shell/maindriver.h"
#include "support/map_writer.h"
#include "support/newgame_fixture.h"
#include "support/sample_maps.h"

namespace {

class PreparedGame : public NewGameTest {
 protected:
  void SetUp() override {
    NewGameTest::SetUp();
    MapFileSpec spec;
    ASSERT_TRUE(BuildMapFixture("Borderland", spec));
    std::filesystem::create_directories("data/maps/EN");
    std::ofstream("data/maps/EN/Borderland.z8m", std::ios::binary) << GzipBytes(BuildMapFile(spec));
    gFrontEndHooks.prepareScenarioSetup = PrepareScenarioSetup;
    snprintf(game->setup.mapFileName, sizeof game->setup.mapFileName, "%s", "Borderland.z8m");
    // The scenario as the front end shows it: its set-up read, then the player's choices made on it.
    ResetGameState();
  }
};

TEST_F(PreparedGame, TheChoicesMadeBeforeTheResetAreKept) {
  type_game_setup& setup = game->setup;
  ASSERT_GE(setup.townChoice[0], 0) << "red plays in this scenario";
  ASSERT_EQ(setup.townChoice[2], -1) << "green does not";
  // A town other than the one the reset would draw again.
  const int32_t chosenTown = (setup.townChoice[0] + 1) % 8;
  setup.townChoice[0] = chosenTown;
  setup.townChoice[2] = 5;  // not taken: green is not in the game
  setup.difficulty = 3;
  setup.keptWord = 0x4242;
  setup.startingHero[0] = 12;
  gStartingBonusChoice[0] = 1;
  gStartingBonusChoice[1] = 2;
  type_player& red = game->players[0];
  snprintf(red.name, sizeof red.name, "%s", "Ysolde");
  red.humanSeat = red.humanControlled = 1;

  ASSERT_EQ(StartPreparedGame(), 0) << error_;
  EXPECT_EQ(setup.townChoice[0], chosenTown) << "an allowed town choice comes back";
  EXPECT_EQ(setup.townChoice[2], -1) << "a player out of the game takes none";
  EXPECT_EQ(setup.difficulty, 3);
  EXPECT_EQ(setup.keptWord, 0x4242);
  EXPECT_STREQ(game->players[0].name, "Ysolde");
  EXPECT_TRUE(game->players[0].IsHuman());
  EXPECT_FALSE(game->players[1].IsHuman());
  EXPECT_EQ(gStartingBonusChoice[0], 1) << "not the reset's random bonus";
  EXPECT_EQ(gStartingBonusChoice[1], 2);
  EXPECT_EQ(gCurrentPlayerIndex, 0) << "the first human player";
  EXPECT_EQ(game->GetDayCount(), 1) << "the game started";
  EXPECT_EQ(game->towns.size(), 2u);
  EXPECT_EQ(game->heroes[12].owner, 0) << "the chosen starting hero joins red";
}

TEST_F(PreparedGame, AMissingMapIsReported) {
  std::filesystem::remove("data/maps/EN/Borderland.z8m");
  EXPECT_EQ(StartPreparedGame(), -1);
}

}  // namespace
