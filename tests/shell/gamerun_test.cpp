// The main driver's game run and its outcome: network play kept or ended, the days played after a lost
// game, a campaign scenario already done, the high scores after a win.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advcommands.h"
#include "adventure/advmgr.h"
#include "adventure/bottomview.h"
#include "frontend/frontendhooks.h"
#include "frontend/frontmenus.h"
#include "frontend/highscore.h"
#include "frontend/highscorewindow.h"
#include "game/game.h"
#include "game/victory.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamAchievements.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/turntimer.h"
#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/loadingbar.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/sideareas.h"
#include "shell/textentry.h"
#include "shell/vorlix.h"
#include "support/map_writer.h"
#include "support/rule_tables_guard.h"
#include "support/sample_hd.h"
#include "support/sample_screen.h"
#include "support/sample_shell_art.h"
#include "support/scripted_input.h"
#include "support/shell_art.h"

namespace {

// An adventure manager that leaves the run at its first message, with a pending choice when given one. It
// opens without its screen and art, which the game run's rules do not need.
class LeavingManager : public advManager {
 public:
  int Open(int p) override {
    OpenBase(MANAGER_TYPE_ADVENTURE, p, "advManager");
    return 0;
  }
  void Close() override { baseManager::Close(); }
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

// The front end's screens a game run shows, recorded in order, with the answers the campaign's brief and
// menu give taken from queues (Cancel and 0 once they run out).
std::string gShown;
std::vector<int32_t> gBriefAnswers;
std::vector<int> gCampaignMenuAnswers;

template <class T>
T Next(std::vector<T>& answers, T otherwise) {
  if (answers.empty()) return otherwise;
  const T answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

FrontEndScreens RecordingScreens() {
  return {[] { gShown += "defeat video;"; },
          [](int single) { gShown += "win " + std::to_string(single) + ";"; },
          [](int kind) { gShown += "intro video " + std::to_string(kind) + ";"; },
          [](int flag) {
            gShown += "campaign video " + std::to_string(flag) + " of scenario " +
                      std::to_string(gpGame->campaign.currentScenario) + ";";
          },
          [] {
            gShown += "brief;";
            const int32_t answer = Next(gBriefAnswers, DIALOG_RESULT_CANCEL);
            // A brief that is taken prepares the next scenario.
            if (answer != DIALOG_RESULT_CANCEL) ++gpGame->campaign.currentScenario;
            gpWindowManager->result = answer;
            return answer;
          },
          [](int) {
            gShown += "campaign menu;";
            const int answer = Next(gCampaignMenuAnswers, 0);
            gpWindowManager->result = answer ? DIALOG_RESULT_OK : DIALOG_RESULT_CANCEL;
            return answer;
          },
          [] { gShown += "high scores;"; },
          [] { gShown += "campaign save;"; }};
}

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
    // The menu's backdrop with its borders, as the main menu leaves them for a sub-menu.
    mainBack = new Bitmap16Bit("credits.pcx", 8, 8);
    std::string error;
    ASSERT_TRUE(WriteMenuHdAssets(".", error)) << error;
    vorlix_loadMenuBorders();
  }
  void TearDown() override {
    vorlix_releaseMenuBorders();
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
  // The loading screen as the scenario's loading left it: one piece.
  ShowLoadingScreen();
  StepLoadingBar();
  // The finished campaign leads to the campaign choice (opened not from the main menu); here it is left.
  const FrontEndScreens kept = gFrontEndScreens;
  static int choiceFlag;
  choiceFlag = -1;
  gFrontEndScreens.campaignMenu = [](int fromMainMenu) {
    choiceFlag = fromMainMenu;
    gpWindowManager->result = DIALOG_RESULT_CANCEL;
    return 0;
  };
  testing::internal::CaptureStdout();
  RunGame(MENU_CHOICE_RUN_GAME);
  const std::string out = testing::internal::GetCapturedStdout();
  gFrontEndScreens = kept;
  EXPECT_EQ(choiceFlag, 0);
  EXPECT_EQ(Sd(80 + 333 + 18 * 19, 527), WidgetArtColour(PieceIndex(19))) << "the bar was drawn whole";
  EXPECT_FALSE(IsLoadingScreenUp());
  EXPECT_EQ(adventure.runs, 0) << "nothing is played";
  EXPECT_EQ(gGameResult, GAME_RESULT_SKIPPED);
  EXPECT_THAT(out, testing::HasSubstr("vorlix_campaign_finished : campaignId=1, cheater=0\n"));
  EXPECT_EQ(campaign.cleared1390[1], 1) << "marked finished";
  EXPECT_EQ(gGameOver, 0);
}

// The high scores after a won game and from the main menu, on the sample set's art (the score screen's
// video and font, the name dialog, the table window's backdrops and buttons, some of them localized, and
// the leather side areas), at 1280 x 720 so that the side areas show beside the 800-pixel game area.
class GameRunScores : public SampleScreenTest {
 protected:
  GameRunScores() {
    windowWidth = 1280;
    windowHeight = 720;
  }
  void SetUp() override {
    SampleScreenTest::SetUp();
    ASSERT_TRUE(LoadTextTablesQuietly());
    gpGame = &game;
    SetCurrentPlayer(0);
    gLocalPlayerIndex = 0;
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    snprintf(game.players[0].name, sizeof game.players[0].name, "Alda");
    game.header.name = "Amberfield";
    game.setup.difficulty = 1;
    game.day = game.week = game.month = 1;
    chain = std::make_unique<ManagerChain>();
    gpManagerChain = chain.get();
    gpAdvManager = &adventure;
    savedScores_ = gpHighScoreManager;
    gpHighScoreManager = &scores;
    scores.shownTable = HIGH_SCORE_TABLE_SCENARIO;
    ResetHighScoreTables();
    std::filesystem::create_directories(std::filesystem::path(HighScoreFilePath()).parent_path());
    std::filesystem::remove(HighScoreFilePath());
    gLastHighScoreRow[0] = gLastHighScoreRow[1] = -1;
    gHighScoreEntered = 0;
    vorlix_loadMenuBorders();
  }
  void TearDown() override {
    vorlix_releaseMenuBorders();
    delete mainBack;
    mainBack = nullptr;
    std::filesystem::remove(HighScoreFilePath());
    gpHighScoreManager = savedScores_;
    gLastHighScoreRow[0] = gLastHighScoreRow[1] = -1;
    gHighScoreEntered = 0;
    gpAdvManager = nullptr;
    gpManagerChain = nullptr;
    gGameOver = 0;
    gGameResult = 0;
    ResetGameGlobalsForTests();
    ReleaseSideAreaArt();
    ForgetTextTablesForTests();
    SampleScreenTest::TearDown();
  }
  // A won single scenario's run, from the message the run leaves on: the score screen ended with Escape,
  // the name dialog given the name typed (the local player's own kept when none is), the table closed
  // with Return.
  void RunWonGame(const std::string& typedName) {
    gGameOver = 1;
    gGameResult = GAME_RESULT_WON;
    if (!mainBack) mainBack = new Bitmap16Bit("credits.pcx", 8, 8);
    ScriptedInput script;
    script.Move(1, 1).Key(27);
    if (!typedName.empty()) {
      for (int i = 0; i < 24; ++i) script.Key(TEXT_KEY_BACKSPACE);
      for (char c : typedName) script.Key(c);
    }
    script.Press(13).Press(13);
    RunGame(MENU_CHOICE_RUN_GAME);
    EXPECT_EQ(script.Remaining(), 0u);
  }

  ScopedRuleTables rules_;
  type_game game;
  LeavingManager adventure;
  std::unique_ptr<ManagerChain> chain;
  highScoreManager scores;

 private:
  highScoreManager* savedScores_ = nullptr;
};

// What the player saw while the high scores were up: the table shown, and pixels of both side areas and
// of the game area, as presented.
struct HighScoreLook {
  int32_t table = -1;
  uint16_t left = 0, leather = 0, right = 0, centre = 0;
  int looks = 0;
};
HighScoreLook gLook;
void (*gLookNext)() = nullptr;
constexpr int32_t kEnlarged = 1066, kSide = (kEnlarged - 800) / 2;

void LookWhileTheHighScoresAreUp() {
  if (gLookNext) gLookNext();
  auto* window = dynamic_cast<THighScoreWindow*>(gpWindowManager->topWindow);
  if (!window) return;
  auto shown = [](int x, int y) {
    return static_cast<const uint16_t*>(vorlix_displaySurface->pixels)[y * vorlix_displaySurface->pitch / 2 + x];
  };
  gLook.table = window->table;
  gLook.left = shown(5, 300);
  gLook.leather = shown(kSide - 3, 300);
  gLook.right = shown(kEnlarged - 6, 300);
  gLook.centre = shown(kSide + 10, 300);
  ++gLook.looks;
}

TEST_F(GameRunScores, AWinThatQualifiesEntersTheTypedNameAndShowsItsTable) {
  ASSERT_EQ(vorlix_getEnlargedWidth(), kEnlarged);
  gLook = HighScoreLook{};
  gLookNext = gShellHooks.idleTick;
  gShellHooks.idleTick = LookWhileTheHighScoresAreUp;
  RunWonGame("Ann");
  gShellHooks.idleTick = gLookNext;
  // Day 1 with no town at the normal difficulty: 200 - 11 / 5.
  const int row = gLastHighScoreRow[HIGH_SCORE_TABLE_SCENARIO];
  ASSERT_GE(row, 0);
  ASSERT_LT(row, HIGH_SCORE_ROWS);
  const type_high_score_entry& entry = scores.tables[HIGH_SCORE_TABLE_SCENARIO][row];
  EXPECT_STREQ(entry.name, "Ann");
  EXPECT_STREQ(entry.title, "Amberfield");
  EXPECT_EQ(entry.score, 198);
  EXPECT_EQ(entry.days, 1);
  EXPECT_EQ(entry.percent, 100);
  EXPECT_EQ(std::filesystem::file_size(HighScoreFilePath()), HIGH_SCORE_FILE_SIZE) << "saved as entered";
  ASSERT_GT(gLook.looks, 0) << "the table came up after the name";
  EXPECT_EQ(gLook.table, HIGH_SCORE_TABLE_SCENARIO) << "on the table the game went into";
  EXPECT_EQ(gHighScoreEntered, 0) << "taken by the driver";
  EXPECT_EQ(gGameOver, 0);
}

// From the main menu and after a game that qualifies alike: the high scores show their leather side areas
// (pushed with the whole screen, not only the window's part) and the table over whatever the main menu
// left on the screen.
TEST_F(GameRunScores, TheHighScoresShowLeatherSidesAndTheTable) {
  constexpr uint16_t kMenu = 0x1234;
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  // What the side areas show: drawn on their own and read back as presented.
  DrawLeatherSideAreas();
  gpWindowManager->UpdateScreenRegion(0, 0, kEnlarged, 600);
  const uint16_t left = Shown(5, 300), leather = Shown(kSide - 3, 300), right = Shown(kEnlarged - 6, 300);
  for (uint16_t side : {left, leather, right}) ASSERT_NE(side, kMenu);
  for (bool afterAGame : {false, true}) {
    SCOPED_TRACE(afterAGame ? "after a game" : "from the main menu");
    // The main menu's screen, presented whole.
    screen->FillRect(0, 0, kEnlarged, 600, kMenu);
    gpWindowManager->UpdateScreenRegion(0, 0, kEnlarged, 600);
    ASSERT_EQ(Shown(5, 300), kMenu);
    gLook = HighScoreLook{};
    gLookNext = gShellHooks.idleTick;
    gShellHooks.idleTick = LookWhileTheHighScoresAreUp;
    if (afterAGame) {
      RunWonGame("");
    } else {
      ScriptedInput script;
      script.Press(13);
      RunHighScores();
      EXPECT_EQ(script.Remaining(), 0u);
    }
    gShellHooks.idleTick = gLookNext;
    ASSERT_GT(gLook.looks, 0);
    EXPECT_EQ(gLook.left, left) << "the box pattern of the left side";
    EXPECT_EQ(gLook.leather, leather) << "the leather strip against the game area";
    EXPECT_EQ(gLook.right, right) << "the right side";
    EXPECT_NE(gLook.centre, kMenu) << "the table hides the main menu";
  }
  // The game went in under the local player's name, which the name dialog offered.
  EXPECT_STREQ(scores.tables[HIGH_SCORE_TABLE_SCENARIO][gLastHighScoreRow[HIGH_SCORE_TABLE_SCENARIO]].name, "Alda");
}

// The first day's timed and town events fire when a new game starts its run (the choices that start one,
// or the new-game flag), not when a loaded or running game goes on.
TEST_F(GameRun, OnlyANewGameFiresTheFirstDaysEvents) {
  struct Case {
    int32_t choice;
    int32_t newGameFlag;
    bool fires;
  };
  const Case cases[] = {
      {MENU_CHOICE_NEW_GAME, 0, true},  {MENU_CHOICE_START_PREPARED, 0, true},
      {MENU_CHOICE_RUN_GAME, 1, true},  {MENU_CHOICE_LOAD_GAME, 0, false},
      {MENU_CHOICE_RUN_GAME, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "choice " << c.choice << ", new-game flag " << c.newGameFlag);
    game.month = game.week = game.day = 1;
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    game.players[0].resources[6] = 100;
    game.map.timedEvents.clear();
    type_timed_event gift;
    gift.resources[6] = 500;
    gift.players = 1;
    gift.firstDay = 1;
    game.map.timedEvents.push_back(gift);
    gNewGameFlag = c.newGameFlag;
    if (!mainBack) mainBack = new Bitmap16Bit("credits.pcx", 8, 8);
    RunGame(c.choice);
    EXPECT_EQ(game.players[0].resources[6], c.fires ? 600 : 100);
    EXPECT_EQ(gNewGameFlag, 0) << "taken by the run";
    EXPECT_EQ(gLocalTurn, 1) << "outside a network game this machine plays every turn";
  }
}

std::vector<std::string> gNotices;

// The stand-in's save key writes the game under the default save name; loading the chosen saved game
// gives its human seats to this machine; a save that can't be read leaves the running game as it was,
// shows the file's name and takes the loading screen down; no name loads nothing.
TEST_F(GameRun, TheStandInSavesAndTheChosenSaveIsLoaded) {
  testing::internal::CaptureStdout();
  const std::string games = std::string(vorlix_getUserFolder()) + "/pref/games";
  testing::internal::GetCapturedStdout();
  std::filesystem::create_directories(games);
  gNotices.clear();
  gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
    gNotices.push_back(text ? text : "");
  };
  EXPECT_FALSE(LoadChosenSave("")) << "no saved game chosen";
  // The player sees why nothing loads.
  ASSERT_EQ(gNotices.size(), 1u);
  EXPECT_THAT(gNotices[0], testing::HasSubstr("no saved game to load"));
  gNotices.clear();

  game.ResetForNewGame();
  game.header.mapSize = 8;
  game.map.Allocate(8, false);
  game.month = 2;
  game.week = 1;
  game.day = 3;
  game.players[2].humanSeat = game.players[2].humanControlled = 1;
  game.players[5].humanSeat = game.players[5].humanControlled = 1;
  advManager standIn;
  gpAdvManager = &standIn;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(game.SaveGame(gDefaultSaveName, true, false, true, false));
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::HasSubstr("Saved game " + games + "/" + gDefaultSaveName + " written\n"))
      << "the log names the file Load Game will take";
  gpAdvManager = nullptr;
  ASSERT_TRUE(std::filesystem::exists(games + "/" + gDefaultSaveName)) << gDefaultSaveName;

  game.day = 6;
  for (type_player& player : game.players) player.humanSeat = player.humanControlled = 0;
  ASSERT_TRUE(LoadChosenSave(gDefaultSaveName));
  EXPECT_EQ(game.day, 3) << "the saved date is back";
  for (int i = 0; i < MAX_PLAYERS; ++i)
    EXPECT_EQ(game.players[i].IsHuman(), i == 2 || i == 5) << "player " << i << " plays here as saved";
  EXPECT_EQ(gLocalPlayerIndex, 2) << "the first of them";
  EXPECT_EQ(gHumanPlayerCount, 2);
  EXPECT_TRUE(IsLoadingScreenUp()) << "the game run takes it down";
  ReleaseLoadingScreen();

  // A newer file that is not a saved game.
  const std::string broken = games + "/broken.gm1";
  std::ofstream(broken, std::ios::binary) << "not a saved game";
  std::filesystem::last_write_time(
      broken, std::filesystem::last_write_time(games + "/" + gDefaultSaveName) + std::chrono::seconds(5));
  game.day = 6;
  EXPECT_FALSE(LoadChosenSave("broken.gm1"));
  EXPECT_EQ(game.day, 6) << "the running game is left as it was";
  EXPECT_FALSE(IsLoadingScreenUp());
  ASSERT_EQ(gNotices.size(), 1u);
  EXPECT_THAT(gNotices[0], testing::HasSubstr("broken.gm1"));

  // A saved game that a script names from the main menu is the next Load Game's, at once.
  EXPECT_FALSE(RequestSavedGameLoad(gDefaultSaveName)) << "only while the main menu is up";
  EXPECT_EQ(gPendingMenuChoice, MENU_CHOICE_NONE);
  gMainMenuUp = 1;
  ASSERT_TRUE(RequestSavedGameLoad(gDefaultSaveName));
  gMainMenuUp = 0;
  EXPECT_EQ(gPendingMenuChoice, MENU_CHOICE_LOAD_GAME) << "the menu closes with Load Game";
  gPendingMenuChoice = MENU_CHOICE_NONE;
  game.day = 6;
  ASSERT_TRUE(LoadGameMenu());
  EXPECT_EQ(game.day, 3) << "the named save, without the menu's windows";
  ReleaseLoadingScreen();
  gDialogHooks = DialogHooks{};
}

// The 16-bit screen buffer whole, row by row.
std::vector<uint16_t> ScreenPixels() {
  const Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  std::vector<uint16_t> pixels;
  for (int32_t y = 0; y < screen->Height; ++y)
    for (int32_t x = 0; x < screen->Width; ++x) pixels.push_back(screen->Pixel(x, y));
  return pixels;
}

// New Game on a map whose header reads but whose body is damaged goes back to the main menu with a box
// that names the map and what was wrong with it, as Load Game does for a saved game.
TEST_F(GameRun, ANewGameOnADamagedMapNamesTheMapAndTheReason) {
  MapFileSpec spec;
  const std::string whole = BuildMapFile(spec);
  const std::string cut = whole.substr(0, BuildMapHeader(spec.header).size() + 10);
  std::filesystem::create_directories("data/maps/EN");
  std::ofstream("data/maps/EN/Broken.z8m", std::ios::binary) << GzipBytes(cut, 9);
  gNotices.clear();
  gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
    gNotices.push_back(text ? text : "");
  };
  snprintf(game.setup.mapFileName, sizeof game.setup.mapFileName, "%s", "Broken.z8m");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(StartChosenScenario());
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(IsLoadingScreenUp());
  ASSERT_EQ(gNotices.size(), 1u);
  EXPECT_THAT(gNotices[0], testing::HasSubstr("Broken.z8m"));
  EXPECT_THAT(gNotices[0], testing::HasSubstr("short read of"));
  std::filesystem::remove_all("data/maps");
}

// A saved game named without the extension that saving gave it (as a script might name "Play1" for the
// game saved as "Play1" by one person) is not a file of the folder: the load fails, the running game stays,
// and the player is told, in the sample data set's words, that the file could not be read, over the menu's
// backdrop rather than what the loading screen left.
TEST_F(GameRun, ASavedGameNamedWithoutItsExtensionIsNotLoadedAndThePlayerIsTold) {
  static std::vector<std::string> sampleLines;
  sampleLines = SampleGeneralTextLines();
  const auto keptText = gShellHooks.generalText;
  gShellHooks.generalText = [](int line) {
    return line >= 0 && line < static_cast<int>(sampleLines.size()) ? sampleLines[line].c_str() : nullptr;
  };
  // The menu's backdrop covers the game's area, as the main menu's picture does.
  delete mainBack;
  mainBack = new Bitmap16Bit("credits.pcx", 800, 600);
  mainBack->FillRect(0, 0, 800, 600, 0x07E0);
  gNotices.clear();
  static std::vector<uint16_t> underNotice;
  underNotice.clear();
  gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
    gNotices.push_back(text ? text : "");
    underNotice = ScreenPixels();
  };
  std::filesystem::create_directories(std::string(vorlix_getUserFolder()) + "/pref/games");
  game.ResetForNewGame();
  game.header.mapSize = 8;
  game.map.Allocate(8, false);
  game.day = 3;
  gHumanPlayerCount = 1;
  advManager standIn;
  gpAdvManager = &standIn;
  ASSERT_TRUE(game.SaveGame("Play1", true, false, true, false));
  gpAdvManager = nullptr;
  game.day = 6;
  gMainMenuUp = 1;
  ASSERT_TRUE(RequestSavedGameLoad("Play1"));
  gMainMenuUp = 0;
  gPendingMenuChoice = MENU_CHOICE_NONE;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(LoadGameMenu());
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::HasSubstr("Saved game Play1: cannot be opened (No such file or directory)"))
      << "the log says why";
  EXPECT_EQ(game.day, 6) << "the running game is left as it was";
  EXPECT_FALSE(IsLoadingScreenUp());
  ASSERT_EQ(gNotices.size(), 1u);
  EXPECT_THAT(gNotices[0], testing::HasSubstr("Play1"));
  EXPECT_THAT(gNotices[0], testing::HasSubstr("could not be read"));
  const std::vector<uint16_t> shown = underNotice;
  gpWindowManager->screenBitmap->FillRect(0, 0, gpWindowManager->screenBitmap->Width, 600, 0);
  DrawMainMenuBackdrop();
  EXPECT_TRUE(shown == ScreenPixels()) << "the notice is shown over the main menu's backdrop";
  gDialogHooks = DialogHooks{};
  gShellHooks.generalText = keptText;
}

// A saved game with several people's seats is played by them at this machine, each turn in turn: Load
// Game makes it a hot-seat game, so that the lists, the view and the selection are the person's whose turn
// it is, and each turn is announced; a game of one person's seat, loaded after it, is no hot-seat game. The
// people are named as a new game names them.
TEST_F(GameRun, ASavedGameOfSeveralPeopleIsPlayedInHotSeat) {
  std::filesystem::create_directories(std::string(vorlix_getUserFolder()) + "/pref/games");
  game.ResetForNewGame();
  game.header.mapSize = 8;
  game.map.Allocate(8, false);
  advManager standIn;
  gpAdvManager = &standIn;
  struct Case {
    const char* name;
    std::vector<int> people;
  } cases[] = {{"Together", {2, 5}}, {"Alone", {3}}};
  for (const Case& c : cases) {
    for (type_player& player : game.players) player.humanSeat = player.humanControlled = 0;
    for (int p : c.people) game.players[p].humanSeat = game.players[p].humanControlled = 1;
    gHumanPlayerCount = static_cast<int>(c.people.size());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(game.SaveGame(c.name, true, false, true, false)) << testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStdout();
  }
  gpAdvManager = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool together = c.people.size() > 1;
    gMainMenuUp = 1;
    ASSERT_TRUE(RequestSavedGameLoad(std::string(c.name) + ".gm" + std::to_string(c.people.size())));
    gMainMenuUp = 0;
    gPendingMenuChoice = MENU_CHOICE_NONE;
    // Names are not saved: the running game's stay, as the computer's.
    for (type_player& player : game.players) player.MakeComputer();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(LoadGameMenu()) << testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStdout();
    ReleaseLoadingScreen();
    EXPECT_EQ(gGameType == GAME_TYPE_HOT_SEAT, together);
    EXPECT_EQ(gHotSeatAnnounce != 0, together);
    for (int p : c.people) {
      SetCurrentPlayer(p);
      EXPECT_EQ(game.GetLocalPlayer(), p) << "the lists and the view are of the person in turn";
      EXPECT_STREQ(game.players[p].name, gPrefs.playerName)
          << "a person is named as in a new game, not as the computer";
    }
  }
}

// Every outcome of a game run: what the front end shows, in order, how many games the adventure manager
// runs (a campaign's next scenario is a second), the days-played text, the campaign flag after it, and the
// loading screen the loading left up taken down on every path.
TEST_F(GameRun, EveryOutcomeShowsItsScreensAndTakesTheLoadingScreenDown) {
  constexpr int kNotOver = -1;
  struct Case {
    const char* name;
    int result;  // the game result when the game is over, else kNotOver
    bool campaign;
    int c, s, scenarioCount;
    uint32_t doneBefore;  // the campaign's scenarios marked done before the run, one bit each
    int highScore;
    std::vector<int32_t> brief;
    std::vector<int> menu;
    const char* shown;
    int runs;
    int inCampaignAfter;
  };
  const int32_t ok = DIALOG_RESULT_OK;
  // The fields: name, result, campaign, c, s, scenario count, done before, high score, brief answers,
  // campaign menu answers, shown, runs, campaign flag after.
  // clang-format off
  const Case cases[] = {
      {"left", kNotOver, false, 0, 0, 0, 0, 0, {}, {}, "", 1, 0},
      {"lost", GAME_RESULT_LOST, false, 0, 0, 0, 0, 0, {}, {}, "defeat video;", 1, 0},
      {"won", GAME_RESULT_WON, false, 0, 0, 0, 0, 0, {}, {}, "win 1;", 1, 0},
      {"won, a high score", GAME_RESULT_WON, false, 0, 0, 0, 0, 1, {}, {}, "win 1;high scores;", 1, 0},
      {"lost in a campaign", GAME_RESULT_LOST, true, 1, 0, 3, 0, 0, {}, {}, "defeat video;", 1, 1},
      {"won a campaign scenario, brief left", GAME_RESULT_WON, true, 1, 0, 3, 0, 0, {}, {}, "campaign save;brief;", 1, 1},
      {"won a campaign scenario, the next one played", GAME_RESULT_WON, true, 1, 0, 3, 0, 0, {ok}, {},
       "campaign save;brief;", 2, 1},
      {"won the campaign", GAME_RESULT_WON, true, 1, 0, 1, 0, 1, {}, {},
       "campaign save;win 0;high scores;campaign menu;", 1, 1},
      {"won the campaign, another chosen", GAME_RESULT_WON, true, 1, 0, 1, 0, 0, {}, {1, 0},
       "campaign save;win 0;campaign menu;campaign menu;", 1, 1},
      {"campaign 5's first scenario", GAME_RESULT_WON, true, 5, 0, 3, 0, 0, {}, {},
       "campaign save;campaign video 1 of scenario 0;brief;", 1, 1},
      {"campaign 2's second scenario", GAME_RESULT_WON, true, 2, 1, 4, 1, 0, {}, {},
       "campaign save;campaign video 0 of scenario 2;brief;", 1, 1},
      {"campaign 3's last scenario", GAME_RESULT_WON, true, 3, 2, 3, 3, 1, {}, {},
       "campaign save;intro video 18;win 0;high scores;", 1, 0},
      {"a done scenario skipped, the campaign complete", kNotOver, true, 1, 0, 1, 1, 0, {}, {},
       "campaign menu;", 0, 1},
      {"a done scenario skipped, more to play", kNotOver, true, 1, 0, 3, 1, 0, {}, {}, "brief;", 0, 1},
  };
  // clang-format on
  const FrontEndScreens kept = gFrontEndScreens;
  gFrontEndScreens = RecordingScreens();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!mainBack) mainBack = new Bitmap16Bit("credits.pcx", 8, 8);
    gShown.clear();
    gBriefAnswers = c.brief;
    gCampaignMenuAnswers = c.menu;
    adventure.runs = 0;
    gDaysPlayedText[0] = 0;
    game.campaign = type_campaign_progress{};
    game.campaign.currentCampaign = static_cast<int8_t>(c.c);
    game.campaign.currentScenario = static_cast<int8_t>(c.s);
    game.campaign.scenarioCount = c.scenarioCount;
    for (int s = 0; s < CAMPAIGN_SCENARIOS; ++s) game.campaign.completed[c.c][s] = (c.doneBefore >> s) & 1;
    game.month = 2;
    game.week = 3;
    game.day = 4;
    gInCampaign = c.campaign ? 1 : 0;
    gGameOver = c.result != kNotOver ? 1 : 0;
    gGameResult = c.result != kNotOver ? c.result : 0;
    gHighScoreEntered = c.highScore;
    // The loading screen as the scenario's loading leaves it.
    ShowLoadingScreen();
    StepLoadingBar();
    testing::internal::CaptureStdout();
    RunGame(MENU_CHOICE_RUN_GAME);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gShown, c.shown);
    EXPECT_EQ(adventure.runs, c.runs);
    EXPECT_FALSE(IsLoadingScreenUp());
    EXPECT_EQ(gGameOver, 0);
    EXPECT_EQ(gHighScoreEntered, 0) << "the high scores ran or the flag was never set";
    EXPECT_EQ(gInCampaign, c.inCampaignAfter);
    const bool over = c.result != kNotOver || (c.campaign && ((c.doneBefore >> c.s) & 1));
    EXPECT_STREQ(gDaysPlayedText, over ? "Days 46" : "")
        << "the days played are told after a game that is over";
  }
  gFrontEndScreens = kept;
}

// A won game reaches the store's counters only when played alone and without cheats; an invitation that
// came before the game is forgotten, and the listener takes the next one once the game is over.
TEST_F(GameRun, AWonGameCountsForTheStoreOnlyAloneAndWithoutCheats) {
  struct Case {
    const char* name;
    bool campaign, cheat, network, hotSeat;
    int32_t counted;   // the achievement whose progress or unlock the win makes, -1 none
  };
  const Case cases[] = {
      {"alone", false, false, false, false, 9},
      {"with a cheat", false, true, false, false, -1},
      {"over the network", false, false, true, false, -1},
      {"in hot seat", false, false, false, true, -1},
      {"the last scenario of a campaign", true, false, false, false, 4},
      {"a campaign with a cheat", true, true, false, false, -1},
  };
  const FrontEndScreens kept = gFrontEndScreens;
  gFrontEndScreens = RecordingScreens();
  auto& listener = Vorlix__SteamListener__GameJoinRequested::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAchievementsForTests();
    if (!mainBack) mainBack = new Bitmap16Bit("credits.pcx", 8, 8);
    listener.reset();
    listener.arm();
    vorlix_parseJoinCommandLine(
        vorlix_encodeInvitation(StoreId(STORE_ACCOUNT_GAME_SERVER, 42), true, "Duel", "").c_str());
    ASSERT_TRUE(vorlix_hasJoinRequest());
    game.campaign = type_campaign_progress{};
    game.campaign.currentCampaign = 1;
    game.campaign.scenarioCount = 1;
    game.setup.difficulty = 2;
    game.cheatUsed = c.cheat ? 1 : 0;
    gInCampaign = c.campaign ? 1 : 0;
    gNetworkGame = c.network ? 1 : 0;
    gGameType = c.hotSeat ? GAME_TYPE_HOT_SEAT : 0;
    gGameOver = 1;
    gGameResult = GAME_RESULT_WON;
    ShowLoadingScreen();
    testing::internal::CaptureStdout();
    RunGame(MENU_CHOICE_RUN_GAME);
    testing::internal::GetCapturedStdout();
    for (int32_t id = 0; id < ACHIEVEMENT_COUNT; ++id)
      EXPECT_EQ(AchievementProgress(id) != 0, id == c.counted) << AchievementName(id);
    EXPECT_EQ(AchievementProgress(9), c.counted == 9 ? 1u : 0u);
    EXPECT_FALSE(vorlix_hasJoinRequest()) << "cleared as the game started";
    EXPECT_TRUE(vorlix_joinListenerArmed()) << "armed again after the game";
    gDriverQuitFlag = 0;
    gGameType = 0;
  }
  listener.reset();
  ResetAchievementsForTests();
  gFrontEndScreens = kept;
}

}  // namespace
