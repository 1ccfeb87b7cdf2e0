// The main driver's game run and its outcome: network play kept or ended, the days played after a lost
// game, a campaign scenario already done, the high scores after a win.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "adventure/advmgr.h"
#include "game/game.h"
#include "game/victory.h"
#include "render/bitmap16.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/sideareas.h"
#include "support/scripted_input.h"
#include "support/shell_art.h"

namespace {

// An adventure manager that leaves the run at its first message, with a pending choice when given one.
class LeavingManager : public advManager {
 public:
  int ProcessMessage(EventMessage& msg) override {
    ++runs;
    if (pending != MENU_CHOICE_NONE) gPendingMenuChoice = pending;
    msg.type = INPUT_SYSTEM_COMMAND;
    msg.subtype = SYSCMD_LEAVE;
    return MSG_HANDLED_WITH_RESULT;
  }
  int32_t pending = MENU_CHOICE_NONE;
  int runs = 0;
};

class GameRun : public ShellArtTest {
 protected:
  void SetUp() override {
    ShellArtTest::SetUp();
    OpenManagers();
    ASSERT_TRUE(LoadGeneralText());
    gpGame = &game;
    SetCurrentPlayer(0);
    chain = std::make_unique<ManagerChain>();
    gpManagerChain = chain.get();
    gpAdvManager = &adventure;
    mainBack = new Bitmap16Bit("credits.pcx", 8, 8);
  }
  void TearDown() override {
    delete mainBack;
    mainBack = nullptr;
    gpAdvManager = nullptr;
    gpManagerChain = nullptr;
    gNetworkGame = 0;
    gGameOver = 0;
    gGameResult = 0;
    gInCampaign = 0;
    ResetGameGlobalsForTests();
    ReleaseSideAreaArt();
    ShellArtTest::TearDown();
  }

  type_game game;
  LeavingManager adventure;
  std::unique_ptr<ManagerChain> chain;
};

TEST_F(GameRun, NetworkPlayKeptForAPreparedGameEndsTheProgramAtTheNextPass) {
  gNetworkGame = 1;
  adventure.pending = MENU_CHOICE_START_PREPARED;
  RunGame(MENU_CHOICE_RUN_GAME);
  EXPECT_EQ(adventure.runs, 1);
  EXPECT_EQ(gDriverQuitFlag, 1);
  EXPECT_EQ(mainBack, nullptr) << "the backdrop goes when a game runs";
  EXPECT_EQ(gpAdvManager->open, MANAGER_CLOSED) << "taken out of the chain again";
  EXPECT_EQ(chain->first, nullptr);
}

TEST_F(GameRun, ANetworkGameThatIsOverReturnsToTheMainMenu) {
  gNetworkGame = 1;
  gGameOver = 1;
  gGameResult = GAME_RESULT_LOST;
  game.month = 2;
  game.week = 3;
  game.day = 4;
  game.setup.mapFileName[0] = 0;
  RunGame(MENU_CHOICE_RUN_GAME);
  EXPECT_EQ(gDriverQuitFlag, 0);
  EXPECT_EQ(gNetworkGame, 0);
  EXPECT_EQ(gGameOver, 0) << "the game-over flag is cleared after its handling";
  EXPECT_STREQ(gDaysPlayedText, "Days 46") << "(2 x 4 + 3 - 5) x 7 + 4 with general text 116";
}

TEST_F(GameRun, QuittingRunsNoGame) {
  gDriverQuitFlag = 1;
  RunGame(MENU_CHOICE_QUIT);
  EXPECT_EQ(adventure.runs, 0);
  EXPECT_EQ(mainBack, nullptr);
  EXPECT_EQ(gDriverQuitFlag, 1);
}

TEST_F(GameRun, ACampaignScenarioAlreadyDoneIsSkippedAndFinishesTheCampaign) {
  gInCampaign = 1;
  type_campaign_progress& campaign = game.campaign;
  campaign.currentCampaign = 1;
  campaign.currentScenario = 0;
  campaign.scenarioCount = 1;
  campaign.completed[1][0] = 1;
  testing::internal::CaptureStdout();
  RunGame(MENU_CHOICE_RUN_GAME);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(adventure.runs, 0) << "nothing is played";
  EXPECT_EQ(gGameResult, GAME_RESULT_SKIPPED);
  EXPECT_THAT(out, testing::HasSubstr("vorlix_campaign_finished : campaignId=1, cheater=0\n"));
  EXPECT_EQ(campaign.cleared1390[1], 1) << "marked finished";
  EXPECT_EQ(gGameOver, 0);
}

TEST_F(GameRun, AWinThatQualifiesShowsTheHighScores) {
  gGameOver = 1;
  gGameResult = GAME_RESULT_WON;
  gHighScoreFlag = 1;
  {
    ScriptedInput script;
    // A message the run takes and leaves on, then the win screen's OK and the high scores' OK (Return is
    // their key).
    script.Move(1, 1).Key(13).Add(EventMessage{INPUT_KEY_UP, 13, 0, 0, 0, 0, 0, nullptr});
    script.Key(13).Add(EventMessage{INPUT_KEY_UP, 13, 0, 0, 0, 0, 0, nullptr});
    RunGame(MENU_CHOICE_RUN_GAME);
    EXPECT_EQ(script.Remaining(), 0u);
  }
  EXPECT_EQ(gHighScoreFlag, 0);
  EXPECT_EQ(gGameOver, 0);
}

}  // namespace
