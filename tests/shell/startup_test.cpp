// The program's start-up and orderly exit, run whole in a child process per case.
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <vector>

#include "combat/battleinput.h"
#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "frontend/frontendhooks.h"
#include "game/gamehooks.h"
#include "game/transferhooks.h"
#include "game/turnpresenter.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "render/vorlix_namesets.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/preferences.h"
#include "shell/dialoghooks.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "support/gl_driver_preload.h"
#include "support/rule_tables_guard.h"
#include "support/scoped_env.h"
#include "support/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

// The port start-up alone, as the program's main runs it.
void StartPort() {
  char program[] = "ardentfall";
  char angle[] = "--forceANGLE";
  char* argv[] = {program, angle, nullptr};
  vorlix_startUp(2, argv);
}

// What a start-up in this process (InitGame) changes beyond the shell's own state and preferences, which
// the shell fixture puts back: the hooks and the turn presenter it installs, the rule tables and the
// new-game settings it fills. Kept as the test found them and put back when the object goes, so that the
// suites run after these in one process see no installed program.
class ScopedStartupGlobals {
 public:
  ScopedStartupGlobals()
      : dialogs_(gDialogHooks),
        frontEnd_(gFrontEndHooks),
        transfer_(gGameTransferHooks),
        rules_(gGameRuleHooks),
        combat_(gCombatHooks),
        battleInput_(gBattleInputHooks),
        presenter_(&GetTurnPresenter()) {
    memcpy(presetHeroes_, gPresetRandomHeroes, sizeof presetHeroes_);
    memcpy(gameName_, gGameName, sizeof gameName_);
  }
  ~ScopedStartupGlobals() {
    gDialogHooks = dialogs_;
    gFrontEndHooks = frontEnd_;
    gGameTransferHooks = transfer_;
    gGameRuleHooks = rules_;
    gCombatHooks = combat_;
    gBattleInputHooks = battleInput_;
    SetTurnPresenter(presenter_);
    memcpy(gPresetRandomHeroes, presetHeroes_, sizeof presetHeroes_);
    memcpy(gGameName, gameName_, sizeof gameName_);
  }
  ScopedStartupGlobals(const ScopedStartupGlobals&) = delete;
  ScopedStartupGlobals& operator=(const ScopedStartupGlobals&) = delete;

 private:
  DialogHooks dialogs_;
  FrontEndHooks frontEnd_;
  GameTransferHooks transfer_;
  GameRuleHooks rules_;
  CombatHooks combat_;
  BattleInputHooks battleInput_;
  TurnPresenter* presenter_;
  decltype(gPresetRandomHeroes) presetHeroes_;
  decltype(gGameName) gameName_;
  ScopedRuleTables tables_;
};

class Startup : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    kept = std::make_unique<ScopedStartupGlobals>();
    // Nearly every case runs the program in a child of its own.
    LoadGLDriverForChildren();
    WriteSampleDataHere();
    WriteConfig("RESOLUTION=1024x768\nUSEX2=1\n");
    // A run that only has to start and end leaves at the first idle tick of the main driver.
    home.WriteFile("quit.txt", "quit\n");
    quickScript = std::make_unique<ScopedEnv>("ARDENT_SCRIPT", (home.root() + "/quit.txt").c_str());
  }
  void TearDown() override {
    quickScript.reset();
    ShellTest::TearDown();
    kept.reset();
  }
  // Runs the program's main with these arguments; console output goes to the error stream so that the
  // death test sees both.
  static void Run(std::vector<std::string> args) {
    dup2(2, 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    exit(ProgramMain(static_cast<int>(args.size()), argv.data()) + 100);
  }
  std::unique_ptr<ScopedEnv> quickScript;
  std::unique_ptr<ScopedStartupGlobals> kept;
  std::string User(const std::string& name) { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/" + name); }
  bool UserDir(const std::string& name) { return fs::is_directory(home.userFolder() + "/" + name); }
  // What the port start-up does before InitGame: the user folder with its pref folder, and which text
  // tables lie in the language folder.
  void PrepareForInitGame() {
    testing::internal::CaptureStdout();
    vorlix_getUserFolder();
    testing::internal::GetCapturedStdout();
    fs::create_directories(home.userFolder() + "/pref");
    vorlix_initLocalizedNameSets();
  }
};

}  // namespace

TEST_F(Startup, CompleteRunLogsCreatesTheUserFolderAndEndsOrderly) {
  ScopedEnv wholeRun("ARDENT_SCRIPT", nullptr);
  ScopedEnv headless("ARDENT_HEADLESS", "1");
  EXPECT_EXIT(Run({"ardentfall", "--forceANGLE", "--forceANGLE", "--unknown", "--VORLIXreport"}),
              testing::ExitedWithCode(0),
              testing::AllOf(testing::HasSubstr("**** arg0=ardentfall\n**** arg1=--forceANGLE\n"
                                                "**** arg2=--forceANGLE\n**** arg3=--unknown\n"
                                                "**** arg4=--VORLIXreport\n"),
                             testing::HasSubstr("Starting Ardentfall (Linux based version)...\n")));
  for (const char* dir : {"pref", "pref/data", "pref/games", "pref/maps"}) EXPECT_TRUE(UserDir(dir)) << dir;
  EXPECT_EQ(User("temra.ini"),
            "RESOLUTION=1024x768\nFULLSCREEN=0\nENABLETAVLOG=1\nENABLEVORLIXLOG=1\nLANGUAGE=0\nUSEX2=1\n1STLAUNCH=0\n");
  EXPECT_EQ(User("pref/z8prefs").size(), 216u);
  std::string log = User("vorlix_log.txt");
  EXPECT_THAT(log, testing::StartsWith("**** VORLIX INIT ****\n**** ORIGINAL_SCREEN_WIDTH=800\n"
                                       "**** ORIGINAL_SCREEN_HEIGHT=600\n"));
  EXPECT_THAT(log, testing::HasSubstr("config file [RESOLUTION]: 1024x768\n"));
  EXPECT_THAT(log, testing::HasSubstr("opengl extensions: "));
  EXPECT_THAT(log, testing::HasSubstr("ratioW: 1.2800\nratioH: 1.2800\noriginalRatio: 1.3333\ntargetGameWidth: 800\n"));
  EXPECT_THAT(log, testing::HasSubstr("**** VORLIX TERMINATE ****\n"));
  EXPECT_THAT(log, testing::EndsWith("**** vorlix_cleanupAlloc: alloc left 0\n"));
  EXPECT_EQ(User("tavrune_log.txt"), "") << "not asked for";
  EXPECT_FALSE(fs::exists(home.userFolder() + "/crash.dmp"));
}

TEST_F(Startup, AHeadlessRunSavesTheMainMenuWhereAskedAndQuits) {
  const std::string path = home.root() + "/main menu.png";
  {
    ScopedEnv wholeRun("ARDENT_SCRIPT", nullptr);
    ScopedEnv headless("ARDENT_HEADLESS", "1");
    ScopedEnv screenshot("ARDENT_SCREENSHOT", path.c_str());
    EXPECT_EXIT(Run({"ardentfall", "--forceANGLE"}), testing::ExitedWithCode(0),
                testing::AllOf(testing::HasSubstr("autopilot: stage mainmenu 0\n"),
                               testing::HasSubstr("screenshot saved: " + path + "\n"),
                               testing::Not(testing::HasSubstr("Message:"))));
  }
  SDL_Surface* frame = IMG_Load(path.c_str());
  ASSERT_NE(frame, nullptr) << IMG_GetError();
  EXPECT_EQ(frame->w, 1024) << "the configured window";
  EXPECT_EQ(frame->h, 768);
  SDL_FreeSurface(frame);
}

// F2 reaches the screen layer's switch only through the shell's hooks: the program itself must set them
// (the fixture starts with none), not only the tests of the key.
TEST_F(Startup, TheProgramWiresTheDisplaySwitchKey) {
  auto run = [] {
    atexit([] {
      fprintf(stderr, "display switch hooks: %s\n",
              gShellHooks.displaySwitchAvailable && gShellHooks.switchDisplay ? "set" : "missing");
    });
    Run({"ardentfall", "--forceANGLE"});
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), testing::HasSubstr("display switch hooks: set\n"));
}

// A start by hand that lacks what the installer gives it stops with a box that says what is missing and
// what to do, never the general "undefined behavior" text: without the switch (before any log opens),
// without the configuration file, started outside the folder that holds data/.
TEST_F(Startup, WithoutForceAngleStopsBeforeAnyLogOpens) {
  EXPECT_EXIT(Run({"ardentfall", "--VORLIXreport", "--TAVreport"}), testing::ExitedWithCode(1),
              testing::AllOf(testing::HasSubstr("**** arg1=--VORLIXreport"), testing::HasSubstr("[Assert Failed]"),
                             testing::HasSubstr("must be started with the switch --forceANGLE"),
                             testing::Not(testing::HasSubstr("undefined behavior"))));
  EXPECT_FALSE(fs::exists(home.userFolder() + "/vorlix_log.txt"));
  EXPECT_THAT(User("crash.dmp"), testing::HasSubstr("VORLIX_ASSERT(vorlix_forceANGLE) failed at src/shell/vorlix.cpp"));
}

// (Without the configuration: MissingConfigurationHalts.)
TEST_F(Startup, WithoutDataItSaysWhereToStart) {
  const fs::path here = fs::current_path();
  fs::create_directories(home.root() + "/elsewhere");
  fs::current_path(home.root() + "/elsewhere");
  EXPECT_EXIT(Run({"ardentfall", "--forceANGLE"}), testing::ExitedWithCode(1),
              testing::AllOf(testing::HasSubstr("There is no data/ folder in " + home.root() + "/elsewhere"),
                             testing::Not(testing::HasSubstr("undefined behavior"))));
  fs::current_path(here);
}

TEST_F(Startup, MissingConfigurationHalts) {
  fs::remove(home.userFolder() + "/temra.ini");
  EXPECT_EXIT(Run({"ardentfall", "--forceANGLE", "--VORLIXreport"}), testing::ExitedWithCode(1),
              testing::AllOf(testing::HasSubstr("Cannot find the config file at: " + home.userFolder() + "/temra.ini"),
                             testing::HasSubstr("[Error] There is no configuration file " + home.userFolder() +
                                                "/temra.ini"),
                             testing::HasSubstr("RESOLUTION="), testing::Not(testing::HasSubstr("undefined behavior"))));
  EXPECT_THAT(User("vorlix_log.txt"), testing::HasSubstr("VORLIX_HALT at src/shell/vorlix_config.cpp"));
}

TEST_F(Startup, EachMissingArchiveIsItsOwnAssertion) {
  struct Case {
    const char* file;
    const char* assertion;
  };
  const Case cases[] = {
      {"data/sprite_DXT_com_x2.pak", "VORLIX_ASSERT(spritePAK_com) failed"},
      {"data/bitmap_DXT_com_x2.pak", "VORLIX_ASSERT(bitmapPAK_com) failed"},
      {"data/LOC/EN/sprite_DXT_loc_x2.pak", "VORLIX_ASSERT(spritePAK_loc) failed"},
      {"data/LOC/EN/bitmap_DXT_loc_x2.pak", "VORLIX_ASSERT(bitmapPAK_loc) failed"},
  };
  for (const Case& c : cases) {
    WriteSampleDataHere();
    fs::remove(home.root() + "/" + c.file);
    EXPECT_EXIT(Run({"ardentfall", "--forceANGLE", "--VORLIXreport"}), testing::ExitedWithCode(1),
                testing::HasSubstr("[Assert Failed]"))
        << c.file;
    EXPECT_THAT(User("vorlix_log.txt"), testing::HasSubstr(c.assertion)) << c.file;
  }
}

TEST_F(Startup, ArchivesFollowTheHdFactorAndLanguage) {
  WriteConfig("USEX2=0\nLANGUAGE=3\n");
  fs::remove(home.root() + "/data/LOC/DE/bitmap_DXT_loc_x3.pak");
  EXPECT_EXIT(Run({"ardentfall", "--forceANGLE", "--VORLIXreport"}), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(User("vorlix_log.txt"), testing::HasSubstr("VORLIX_ASSERT(bitmapPAK_loc) failed"));
}

TEST_F(Startup, BrokenArchiveIsAnErrorNamingTheFile) {
  home.WriteFile("data/bitmap_DXT_com_x2.pak", std::string("\x05\0\0\0\x08\0\0\0\0\0\0\0", 12));
  EXPECT_EXIT(Run({"ardentfall", "--forceANGLE", "--VORLIXreport"}), testing::ExitedWithCode(1), "Assert Failed");
  std::string log = User("vorlix_log.txt");
  EXPECT_THAT(log, testing::HasSubstr("PakManager: data/bitmap_DXT_com_x2.pak: version 5, expected 4\n"));
  EXPECT_THAT(log, testing::HasSubstr("VORLIX_ASSERT(PAK_VERSION == pakVersion) failed"));
}

TEST_F(Startup, RefusedHintIsTheAssertionThatNamesIt) {
  // SDL refuses a hint at normal priority while the environment sets it.
  {
    ScopedEnv renderDriver("SDL_RENDER_DRIVER", "software");
    EXPECT_EXIT(Run({"ardentfall", "--forceANGLE", "--VORLIXreport"}), testing::ExitedWithCode(1), "Assert Failed");
  }
  EXPECT_THAT(User("vorlix_log.txt"),
              testing::HasSubstr("VORLIX_ASSERT(SDL_SetHint(SDL_HINT_RENDER_DRIVER, \"opengles2\") == SDL_TRUE) "
                                 "failed at src/shell/kblinux.cpp"));
}

TEST_F(Startup, SdlInitFailureLogsAndExitsWithoutABox) {
  ScopedEnv videoDriver("SDL_VIDEODRIVER", "no-such-driver");
  EXPECT_EXIT(Run({"ardentfall", "--forceANGLE"}), testing::ExitedWithCode(1),
              testing::AllOf(testing::HasSubstr("Couldn't initialize SDL: "),
                             testing::Not(testing::HasSubstr("[Assert Failed]")),
                             testing::Not(testing::HasSubstr("[Error]"))));
}

TEST_F(Startup, AudioFailureWarnsAndGoesOn) {
  ScopedEnv audioDriver("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_EXIT(Run({"ardentfall", "--forceANGLE"}), testing::ExitedWithCode(0),
              testing::HasSubstr("Warning: Couldn't initialize SDL Audio: "));
}

TEST_F(Startup, InitGameRunsOnceAndNumbersThePlayers) {
  PrepareForInitGame();
  // A preferences file that holds SD (0): the start-up shows HD all the same.
  LoadPreferences();
  std::string prefs = User("pref/z8prefs");
  ASSERT_EQ(prefs.size(), 216u);
  prefs[80] = prefs[81] = prefs[82] = prefs[83] = 0;
  home.WriteFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/pref/z8prefs", prefs);
  ASSERT_EQ(InitGame(), 1);
  ASSERT_NE(gpGame, nullptr);
  for (int i = 0; i < MAX_PLAYERS; ++i) EXPECT_EQ(gpGame->players[i].number, i);
  EXPECT_EQ(gPrefs.hdDisplay, 1);
  EXPECT_STREQ(GeneralText(70), "Are you sure you want to quit?") << "the general text table is read first";
  EXPECT_STREQ(gGameName, "New Game") << "general text 101";
  EXPECT_STREQ(gpGame->setup.mapFileName, "test.z8m") << "the new-game settings are reset";
  for (bool installed : {gShellHooks.fullRedraw != nullptr, gShellHooks.loadingScreenUp != nullptr,
                         gGameTransferHooks.openVideo != nullptr, gGameTransferHooks.musicTrack != nullptr})
    EXPECT_TRUE(installed);
  EXPECT_EQ(InitGame(), 0) << "start-up runs once";
  DestroyManagers();
  EXPECT_EQ(gpGame, nullptr);
}

TEST_F(Startup, InitGameInstallsTheHeroAndTownRules) {
  PrepareForInitGame();
  gGameRuleHooks = GameRuleHooks{};
  ASSERT_EQ(InitGame(), 1);
  ASSERT_NE(gGameRuleHooks.townAddBuilding, nullptr);
  ASSERT_NE(gGameRuleHooks.townBuildBuilding, nullptr);
  ASSERT_NE(gGameRuleHooks.heroHasMovementLeft, nullptr);
  ASSERT_NE(gGameRuleHooks.heroMaxMovementPoints, nullptr);
  ASSERT_NE(gGameRuleHooks.heroGainExperience, nullptr);
  // The real rules: a faction-1 hall brings its own building, unlimited movement is a million points,
  // and experience counts the levels it reaches.
  type_town town;
  town.faction = 1;
  EXPECT_EQ(gGameRuleHooks.townAddBuilding(town, 11), 11);
  EXPECT_TRUE(town.Built(27));
  gGameRuleHooks.townBuildBuilding(town, 7, false, false);
  EXPECT_TRUE(town.Usable(7));
  type_hero hero;
  hero.heroLevel = 1;
  hero.flags = HERO_UNLIMITED_MOVEMENT;
  EXPECT_EQ(gGameRuleHooks.heroMaxMovementPoints(hero, true), 1000000);
  EXPECT_EQ(gGameRuleHooks.heroGainExperience(hero, 2000, false, false), 2);
  EXPECT_FALSE(gGameRuleHooks.heroHasMovementLeft(hero)) << "a hero off the map";
  // The rule tables of the data set are read.
  EXPECT_GT(gSpellTable[20].level, 0);
  EXPECT_GT(gBuildingCosts[0][30][RESOURCE_GOLD], 0);
  DestroyManagers();
  gGameRuleHooks = GameRuleHooks{};
}

TEST_F(Startup, ExitCodesOfTheOrderlyExit) {
  EXPECT_EXIT(Run({"ardentfall", "--forceANGLE"}), testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("Message:")));
  auto fatal = [] {
    dup2(2, 1);
    StartPort();
    CreateManagers();
    ExitGame("Initialization failed!");
  };
  EXPECT_EXIT(fatal(), testing::ExitedWithCode(1), "Message: Initialization failed!\n");
}

TEST_F(Startup, ExitDuringExitReturnsAtOnce) {
  auto nested = [] {
    dup2(2, 1);
    StartPort();
    CreateManagers();
    // A failure reported while the exit tears down: the inner call returns, the outer one ends.
    atexit([] { ExitGame("inner"); });
    ExitGame(nullptr);
  };
  EXPECT_EXIT(nested(), testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("Message: inner")));
}

TEST_F(Startup, OutOfMemoryPrintsAndExitsThroughTheOrderlyExit) {
  auto oom = [] {
    testing::internal::CaptureStdout();
    StartPort();
    snprintf(gTextBuffer, sizeof gTextBuffer, "%s", "while loading a map");
    OutOfMemory();
  };
  EXPECT_EXIT(oom(), testing::ExitedWithCode(1), "Out of memory!\nMessage: while loading a map\n");
}

TEST_F(Startup, StoreServicesStartAndShutDownOnce) {
  auto run = [] {
    testing::internal::CaptureStdout();
    StartPort();
    if (!vorlix_steamRunning()) exit(3);
    vorlix_steamUpdate();
    vorlix_stopSteamPump();
    vorlix_steamUpdate();
    if (vorlix_steamPumpCount() != 1) exit(4);
    vorlix_shutDown();
    if (vorlix_steamRunning()) exit(5);
    exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}
