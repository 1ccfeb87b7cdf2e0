// The set-up a scenario starts from: the human and computer seats of a number of people, the seats the
// player may switch, a random allowed town per seat, and a header of another format left alone.
#include "frontend/scenariosetup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/random.h"
#include "frontend/frontendhooks.h"
#include "game/game.h"
#include "support/game_fixture.h"
#include "support/scenario_files.h"
#include "support/temp_home.h"

void InstallProgramHooks();

namespace {

class ScenarioSetup : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::string error;
    ASSERT_TRUE(WriteHeaderOnlyMap("data/maps/EN/Fourways.z8m", FourwaysHeader(), error)) << error;
    snprintf(game->setup.mapFileName, sizeof game->setup.mapFileName, "%s", "Fourways.z8m");
  }
  std::vector<int> Seats() const {
    return {std::begin(game->setup.humanSeat), std::end(game->setup.humanSeat)};
  }
  std::vector<int> Flexible() const {
    return {std::begin(game->setup.furtherBytes), std::end(game->setup.furtherBytes)};
  }
  TempHome home_;
};

TEST_F(ScenarioSetup, PeopleTakeTheSeatsOnlyTheyMayPlayFirst) {
  struct Case {
    int humans;
    std::vector<int> seats;
  };
  const Case cases[] = {
      {2, {1, 10, 0, 10, 255, 255, 255, 255}},
      {1, {10, 10, 0, 10, 255, 255, 255, 255}},
      // More people than seats a person may take: the others simply have none.
      {4, {1, 2, 0, 10, 255, 255, 255, 255}},
  };
  RandomSource random(7);
  for (const Case& c : cases) {
    gHumanPlayerCount = c.humans;
    game->setup.Reset();
    snprintf(game->setup.mapFileName, sizeof game->setup.mapFileName, "%s", "Fourways.z8m");
    PrepareScenarioSetup(*game, random);
    EXPECT_EQ(Seats(), c.seats) << c.humans << " people";
    EXPECT_THAT(Flexible(), testing::ElementsAre(1, 1, 0, 0, 255, 255, 255, 255));
    EXPECT_THAT(game->setup.handicap, testing::ElementsAre(0, 0, 0, 0, 255, 255, 255, 255));
    EXPECT_EQ(game->setup.humanPlayerCount, c.humans);
    EXPECT_EQ(game->setup.difficulty, 1);
    EXPECT_TRUE(SetupHeaderLoaded(game->setup));
    EXPECT_EQ(game->setup.keptWord & 0xFF, 255);
    for (int i = 4; i < MAX_PLAYERS; ++i) EXPECT_EQ(game->setup.townChoice[i], -1) << i;
    EXPECT_EQ(game->setup.townChoice[1], 0) << "the only town blue may have";
    EXPECT_EQ(game->setup.townChoice[2], 5) << "the only town green may have";
  }
}

TEST_F(ScenarioSetup, ASeatAllowingTwoTownsGetsEachAboutHalfTheTime) {
  gHumanPlayerCount = 1;
  int counts[8] = {};
  for (uint32_t seed = 1; seed <= 1000; ++seed) {
    RandomSource random(seed);
    PrepareScenarioSetup(*game, random);
    const int32_t town = game->setup.townChoice[0];
    ASSERT_TRUE(town == 1 || town == 4) << "seed " << seed << " gave town " << town;
    ++counts[town];
  }
  EXPECT_GT(counts[1], 400);
  EXPECT_GT(counts[4], 400);
}

TEST_F(ScenarioSetup, AHeaderOfAnotherFormatLeavesTheSeatsAlone) {
  MapHeaderSpec other = FourwaysHeader();
  other.formatId = 13;
  std::string error;
  ASSERT_TRUE(WriteHeaderOnlyMap("data/maps/EN/Other.z8m", other, error)) << error;
  snprintf(game->setup.mapFileName, sizeof game->setup.mapFileName, "%s", "Other.z8m");
  gHumanPlayerCount = 2;
  for (int i = 0; i < MAX_PLAYERS; ++i) game->setup.humanSeat[i] = game->setup.furtherBytes[i] = 77;
  game->setup.difficulty = 3;
  SetSetupHeaderLoaded(game->setup, true);
  RandomSource random(1);
  PrepareScenarioSetup(*game, random);
  EXPECT_THAT(Seats(), testing::Each(77));
  EXPECT_THAT(Flexible(), testing::Each(77));
  EXPECT_EQ(game->setup.difficulty, 3);
  EXPECT_FALSE(SetupHeaderLoaded(game->setup)) << "the list leaves such a file out";
  EXPECT_EQ(game->setup.humanPlayerCount, 2);
}

// The program's own hook: a new game's reset prepares the set-up from the map and draws its towns from
// the rule generator, so a seeded start gives the same towns again.
TEST_F(ScenarioSetup, TheProgramsResetPreparesTheSetUpFromTheRuleGenerator) {
  const FrontEndHooks kept = gFrontEndHooks;
  InstallProgramHooks();
  gHumanPlayerCount = 2;
  std::vector<int32_t> towns[2];
  for (auto& drawn : towns) {
    SRand(11);
    ResetGameState();
    EXPECT_EQ(Seats(), (std::vector<int>{1, 10, 0, 10, 255, 255, 255, 255}));
    drawn.assign(std::begin(game->setup.townChoice), std::end(game->setup.townChoice));
  }
  EXPECT_EQ(towns[0], towns[1]);
  EXPECT_NE(gRandom.State(), 11u) << "the draws came from the rule generator";
  gFrontEndHooks = kept;
}

}  // namespace
