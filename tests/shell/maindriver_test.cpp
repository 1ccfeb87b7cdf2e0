// The main driver's own steps: the notice's hold, the main menu's handling of clicks, keys, the quit
// question and the right-click help, the general text table, the reset of the new-game settings and the
// autopilot's scripts.
#include "shell/maindriver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "combat/battleinput.h"
#include "frontend/frontendhooks.h"
#include "frontend/frontmenus.h"
#include "frontend/highscore.h"
#include "frontend/mainmenu.h"
#include "game/game.h"
#include "net/chatlog.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/autopilot.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "support/sample_hd.h"
#include "support/scoped_env.h"
#include "support/scripted_input.h"
#include "support/shell_art.h"
#include "support/shell_fixture.h"
#include "support/virtual_clock.h"

namespace {

constexpr int32_t kEscape = 27;

// A key pressed and released.
void Tap(ScriptedInput& script, int32_t key) {
  script.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
}

struct Asked {
  std::string text;
  int mode;
};
std::vector<Asked> gAsked;
int32_t gAnswer = DIALOG_RESULT_NO;

class MainMenuTest : public ShellArtTest {
 protected:
  void SetUp() override {
    ShellArtTest::SetUp();
    std::string error;
    ASSERT_TRUE(WriteMenuHdAssets(".", error)) << error;
    OpenManagers();
    ASSERT_TRUE(LoadGeneralText());
    gAsked.clear();
    gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture*, int) {
      gAsked.push_back({text ? text : "", mode});
      if (mode == DIALOG_MODE_YES_NO) gpWindowManager->result = gAnswer;
    };
  }
  void TearDown() override {
    gDialogHooks = DialogHooks{};
    ShellArtTest::TearDown();
  }
  // Runs the main menu with the script; answers the window manager's result.
  int32_t Run(ScriptedInput&) {
    TMainMenu menu;
    gpWindowManager->RunModalDialog(&menu, MainMenuHandler, false);
    return gpWindowManager->result;
  }
  // A button's centre on the screen (the menu's left edge is 80 on this 960-pixel screen).
  static int32_t X(int) { return 80 + 520 + 125; }
  static int32_t Y(int id) {
    const int32_t tops[] = {4, 114, 224, 334, 431};
    return tops[id - 101] + 70;
  }
};

TEST_F(MainMenuTest, AClickOnAButtonIsTheChoice) {
  for (int id = 101; id <= 104; ++id) {
    ScriptedInput script;
    script.LeftDown(X(id), Y(id)).LeftUp(X(id), Y(id));
    EXPECT_EQ(Run(script), id);
    EXPECT_TRUE(gAsked.empty()) << id;
  }
}

TEST_F(MainMenuTest, ASavedGameNamedWhileItIsUpClosesItWithLoadGame) {
  gMainMenuUp = 1;
  ASSERT_TRUE(RequestSavedGameLoad("named.gm1"));
  ScriptedInput none;
  EXPECT_EQ(Run(none), MENU_CHOICE_LOAD_GAME) << "at its first pass, without input";
  EXPECT_EQ(gPendingMenuChoice, MENU_CHOICE_NONE) << "taken, so the driver does not run it again";
  ASSERT_TRUE(RequestSavedGameLoad(""));  // the newest again for the tests that follow
  gPendingMenuChoice = MENU_CHOICE_NONE;
  gMainMenuUp = 0;
}

TEST_F(MainMenuTest, QuitAsksAndOnlyYesLeaves) {
  gAnswer = DIALOG_RESULT_NO;
  {
    ScriptedInput script;
    // Escape is the quit button's key; No keeps the menu, which New Game then leaves.
    Tap(script, kEscape);
    script.LeftDown(X(101), Y(101)).LeftUp(X(101), Y(101));
    EXPECT_EQ(Run(script), 101);
  }
  ASSERT_EQ(gAsked.size(), 1u);
  EXPECT_EQ(gAsked[0].text, "Line 70");
  EXPECT_EQ(gAsked[0].mode, DIALOG_MODE_YES_NO);

  gAnswer = DIALOG_RESULT_YES;
  ScriptedInput yes;
  yes.LeftDown(X(105), Y(105)).LeftUp(X(105), Y(105));
  EXPECT_EQ(Run(yes), 105);
  EXPECT_EQ(gAsked.size(), 2u);
}

TEST_F(MainMenuTest, ARightClickShowsHelpAndChoosesNothing) {
  ScriptedInput script;
  script.RightDown(X(103), Y(103)).RightUp(X(103), Y(103)).LeftDown(X(102), Y(102)).LeftUp(X(102), Y(102));
  EXPECT_EQ(Run(script), 102);
  ASSERT_EQ(gAsked.size(), 1u);
  EXPECT_EQ(gAsked[0].mode, DIALOG_MODE_POPUP);
}

TEST_F(MainMenuTest, TheButtonUnderThePointerIsLitAndOnlyIt) {
  gMainMenuLastHover = -1;
  ScriptedInput script;
  script.Move(X(102), Y(102)).Move(X(102) + 5, Y(102)).Move(10, 10).Move(X(104), Y(104));
  Tap(script, 'c');
  TMainMenu menu;
  std::vector<int> lit;
  static std::vector<int>* seen;
  seen = &lit;
  static TMainMenu* watched;
  watched = &menu;
  gpWindowManager->RunModalDialog(&menu, [](EventMessage& msg) {
    const int answer = MainMenuHandler(msg);
    if (msg.type == INPUT_MOUSE_MOVE) {
      int litId = 0;
      for (button* b : watched->buttons)
        if (b->flags & WIDGET_HIGHLIGHTED) litId = litId ? -1 : b->id;
      seen->push_back(litId);
    }
    return answer;
  }, false);
  EXPECT_THAT(lit, testing::ElementsAre(102, 102, 0, 104));
  EXPECT_EQ(gpWindowManager->result, 104) << "c is the credits' key";
  EXPECT_EQ(gMainMenuLastHover, 104) << "kept for the next menu";
}

// The backdrop's own pictures (the sample set's banner) stay clear of the buttons: nothing red or gold
// within a button's rectangle, where the two would run into each other.
TEST_F(MainMenuTest, TheBackdropLeavesTheButtonsClear) {
  std::unique_ptr<Bitmap16Bit> backdrop(Bitmap16Bit::LoadCredits());
  ASSERT_EQ(backdrop->Width, 800);
  TMainMenu menu;
  bool bannerSeen = false;
  for (int y = 0; y < backdrop->Height; ++y)
    for (int x = 0; x < backdrop->Width; ++x) {
      const uint16_t p = backdrop->Pixel(x, y);
      const int r = (p >> 11) << 3, b = (p & 0x1F) << 3;
      if (r <= b + 40) continue;
      bannerSeen = true;
      for (const button* button : menu.buttons)
        ASSERT_FALSE(x >= button->x && x < button->x + button->width && y >= button->y &&
                     y < button->y + button->height)
            << "backdrop pixel " << x << "," << y << " under button " << button->id;
    }
  EXPECT_TRUE(bannerSeen) << "the check sees the banner's colours";
}

class NoticeHold : public ShellArtTest {
 protected:
  void SetUp() override {
    ShellArtTest::SetUp();
    OpenManagers(false);
  }
  VirtualClock clock;
};

TEST_F(NoticeHold, HeldAboutFiveSecondsWithoutInput) {
  ScriptedInput script(1000);
  EXPECT_EQ(HoldNotice(false), NOTICE_HOLD_PASSES);
  EXPECT_EQ(clock.SleptMilliseconds(), NOTICE_HOLD_PASSES * NOTICE_HOLD_SLEEP_MS);
}

TEST_F(NoticeHold, AKeyOrAButtonEndsItExceptOnTheFirstLaunch) {
  struct Case {
    EventMessage msg;
    bool firstLaunch;
    int passes;
  };
  const Case cases[] = {
      {EventMessage{INPUT_KEY_DOWN, 'x', 0, 0, 0, 0, 0, nullptr}, false, 2},
      {ScriptedInput::Mouse(INPUT_LEFT_DOWN, 5, 5), false, 2},
      {ScriptedInput::Mouse(INPUT_RIGHT_DOWN, 5, 5), false, 2},
      {ScriptedInput::Mouse(INPUT_MOUSE_MOVE, 5, 5), false, NOTICE_HOLD_PASSES},
      {EventMessage{INPUT_KEY_UP, 'x', 0, 0, 0, 0, 0, nullptr}, false, NOTICE_HOLD_PASSES},
      {EventMessage{INPUT_KEY_DOWN, 'x', 0, 0, 0, 0, 0, nullptr}, true, NOTICE_HOLD_PASSES},
  };
  for (const Case& c : cases) {
    ScriptedInput script(1000);
    script.Move(1, 1).Add(c.msg);
    EXPECT_EQ(HoldNotice(c.firstLaunch), c.passes) << c.msg.type << (c.firstLaunch ? " first launch" : "");
  }
}

TEST_F(NoticeHold, TheGeneralTextTableAnswersItsLines) {
  EXPECT_EQ(gShellHooks.generalText, nullptr);
  ASSERT_TRUE(LoadGeneralText());
  EXPECT_STREQ(GeneralText(0), "Line 0");
  EXPECT_STREQ(GeneralText(725), "Line 725");
  EXPECT_STREQ(GeneralText(kShellArtGeneralLines - 1), ("Line " + std::to_string(kShellArtGeneralLines - 1)).c_str());
  EXPECT_EQ(gShellHooks.generalText(kShellArtGeneralLines), nullptr) << "beyond the table";
  EXPECT_EQ(gShellHooks.generalText(-1), nullptr);
}

TEST_F(WidgetArtTest, WithoutTheGeneralTextTableTheStartUpFails) {
  EXPECT_FALSE(LoadGeneralText());
  EXPECT_EQ(gShellHooks.generalText, nullptr);
  EXPECT_FALSE(LoadTextTables());
}

TEST(NewGameSettings, ResetChoosesTheTestMapAndForgetsThePendingChoice) {
  type_game game;
  gpGame = &game;
  snprintf(game.setup.mapFileName, sizeof game.setup.mapFileName, "%s", "somewhere.z8m");
  gPendingMenuChoice = MENU_CHOICE_START_PREPARED;
  gPresetRandomHeroes[3] = 17;
  ResetNewGameSettings();
  EXPECT_STREQ(game.setup.mapFileName, "test.z8m");
  EXPECT_EQ(gPendingMenuChoice, MENU_CHOICE_NONE);
  EXPECT_EQ(gPresetRandomHeroes[3], -1);
  gpGame = nullptr;
}

class HighScoreFile : public ShellTest {};

TEST_F(HighScoreFile, OnlyAWholeTableFileIsRead) {
  testing::internal::CaptureStdout();
  const std::string path = HighScoreFilePath();
  testing::internal::GetCapturedStdout();
  struct Case {
    size_t size;  // 0: no file
    bool read;
  };
  for (const Case& c : {Case{0, false}, Case{HIGH_SCORE_FILE_SIZE, true}, Case{HIGH_SCORE_FILE_SIZE - 1, false},
                        Case{HIGH_SCORE_FILE_SIZE + 1, false}}) {
    std::filesystem::remove(path);
    if (c.size) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path, std::ios::binary) << std::string(c.size, '\x5A');
    }
    highScoreManager manager;
    EXPECT_EQ(manager.Open(-1), 0) << c.size;
    const auto* bytes = reinterpret_cast<const uint8_t*>(manager.tables);
    EXPECT_EQ(bytes[0], c.read ? 0x5A : 0) << c.size;
    EXPECT_EQ(bytes[HIGH_SCORE_FILE_SIZE - 1], c.read ? 0x5A : 0) << c.size;
    // Every name and title ends inside its field, whatever the file held.
    EXPECT_EQ(manager.tables[1][10].title[HIGH_SCORE_NAME_SIZE - 1], 0) << c.size;
  }
}

TEST(AutopilotScript, StepsAreParsedAndUnknownLinesRefused) {
  std::vector<AutopilotStep> steps;
  std::string error;
  ASSERT_TRUE(ParseAutopilotScript("# a comment\nstage loading 5\nkey escape\nkey y\nkey 1073741883\n"
                                   "click 600 74\nshot a.png\nwait 250\n\ndays 15\nquit\nkey tab\n",
                                   steps, error))
      << error;
  ASSERT_EQ(steps.size(), 10u);
  EXPECT_EQ(steps[0].command, "stage");
  EXPECT_EQ(steps[0].text, "loading");
  EXPECT_EQ(steps[0].a, 5);
  EXPECT_EQ(steps[1].a, 27);
  EXPECT_EQ(steps[2].a, 'y');
  EXPECT_EQ(steps[3].a, 1073741883);
  EXPECT_EQ(steps[4].a, 600);
  EXPECT_EQ(steps[4].b, 74);
  EXPECT_EQ(steps[5].text, "a.png");
  EXPECT_EQ(steps[6].a, 250);
  EXPECT_EQ(steps[7].command, "days");
  EXPECT_EQ(steps[7].a, 15);
  EXPECT_EQ(steps[8].command, "quit");
  EXPECT_EQ(steps[9].a, 9) << "Tab, which opens the map's chat line";
  // The host's Begin in its lobby: the lobby's stage with two seated people, then the Begin button.
  std::vector<AutopilotStep> begin;
  ASSERT_TRUE(ParseAutopilotScript("lobby begin\n", begin, error)) << error;
  ASSERT_EQ(begin.size(), 2u);
  EXPECT_EQ(begin[0].command + " " + begin[0].text + " " + std::to_string(begin[0].a), "stage lobby 2");
  EXPECT_EQ(begin[1].command + " " + begin[1].place, "click widget:183");
  using namespace std::string_literals;
  for (const std::string& bad : {"lobby\n"s, "lobby start\n"s, "jump 3\n"s, "click 4\n"s, "wait -1\n"s,
                                 "days\n"s, "key\n"s, "key enter\n"s, "stage\n"s, "shot\n"s, "waitfile\n"s,
                                 "key 1\0\0\0 2\n"s, "key 4294967393\n"s, "key -99999999999999999999\n"s}) {
    std::vector<AutopilotStep> none;
    EXPECT_FALSE(ParseAutopilotScript("quit\n" + bad, none, error)) << bad;
    EXPECT_THAT(error, testing::HasSubstr("line 2")) << bad;
  }
}

// The autopilot driving a run: a "days" step ends when the game does, and gives up with a message that
// names it when the run stands still, however long the days before took.
class AutopilotRun : public ShellTest {
 protected:
  void TearDown() override {
    StopAutopilotForTests();
    ShellTest::TearDown();
  }
  // Starts the autopilot on the script with a time-out of one second; its log lines go to the error
  // stream, where the death test reads them.
  void Start(const std::string& script) {
    dup2(2, 1);
    home.WriteFile("script.txt", script);
    setenv("ARDENT_SCRIPT", (home.root() + "/script.txt").c_str(), 1);
    setenv("ARDENT_STAGE_TIMEOUT_MS", "1000", 1);
    StartAutopilot();
  }
};

TEST_F(AutopilotRun, ADaysStepThatStandsStillEndsTheRunNamingIt) {
  EXPECT_EXIT(
      {
        VirtualClock clock;
        Start("days 5\nquit\n");
        for (int32_t day = 1; day <= 3; ++day) {
          AutopilotStage("turn", day);
          gShellHooks.idleTick();
          clock.Advance(900);  // a turn every 0.9 s: slow, but the run goes on
          gShellHooks.idleTick();
        }
        fprintf(stderr, "day 3 still playing\n");
        clock.Advance(200);
        gShellHooks.idleTick();
        exit(5);
      },
      testing::ExitedWithCode(1),
      testing::AllOf(
          testing::HasSubstr("day 3 still playing\n"),
          testing::HasSubstr("Message: autopilot: the step \"days 5\" made no progress within 1000 ms "
                             "(the last human turn began on day 3)\n")));
}

// A battle fought on the way (a computer's attack on the person's hero or town) takes many actions: each
// is progress, so a long battle is no standing still, and the time-out counts again from its last action.
TEST_F(AutopilotRun, ABattleFoughtOnTheWayIsProgressUntilItStops) {
  EXPECT_EXIT(
      {
        VirtualClock clock;
        Start("days 5\nquit\n");
        AutopilotStage("turn", 3);
        gShellHooks.idleTick();
        for (int action = 0; action < 5; ++action) {
          clock.Advance(900);  // an action every 0.9 s: 4.5 s of battle in all
          AutopilotBattleProgress();
          gShellHooks.idleTick();
        }
        fprintf(stderr, "the battle went on\n");
        clock.Advance(1100);
        gShellHooks.idleTick();
        exit(5);
      },
      testing::ExitedWithCode(1),
      testing::AllOf(testing::HasSubstr("the battle went on\n"),
                     testing::HasSubstr("Message: autopilot: the step \"days 5\" made no progress within 1000 ms "
                                        "(the last human turn began on day 3)\n")));
}

// The fast clock is for the runner of a script: a run with none of its own (the headless built-in, a
// player's game) keeps the real clock whatever the environment says, and a scripted run's clock is real
// again when its autopilot stops.
TEST_F(AutopilotRun, OnlyAScriptedRunTakesTheFastClock) {
  ScopedEnv speed("ARDENT_CLOCK_SPEED", "8");
  {
    ScopedEnv script("ARDENT_SCRIPT", nullptr);
    ScopedEnv headless("ARDENT_HEADLESS", "1");
    StartAutopilot();
    EXPECT_TRUE(AutopilotActive());
    EXPECT_EQ(vorlix_getClockSpeed(), 1u);
    StopAutopilotForTests();
  }
  ScopedEnv script("ARDENT_SCRIPT", nullptr);
  ScopedEnv timeout("ARDENT_STAGE_TIMEOUT_MS", nullptr);
  home.WriteFile("script.txt", "stage map\nquit\n");
  setenv("ARDENT_SCRIPT", (home.root() + "/script.txt").c_str(), 1);
  StartAutopilot();
  EXPECT_EQ(vorlix_getClockSpeed(), 8u);
  StopAutopilotForTests();
  EXPECT_EQ(vorlix_getClockSpeed(), 1u);
}

// On the fast clock the time-out is still real time: at eight times the speed a stage is not late after
// 7.9 s of the clock's ticks with a time-out of one second, and is after 8.1 s, and the message gives the
// time-out as it was asked for.
TEST_F(AutopilotRun, TheTimeOutStaysRealTimeOnTheFastClock) {
  EXPECT_EXIT(
      {
        setenv("ARDENT_CLOCK_SPEED", "8", 1);
        Start("stage map\nquit\n");
        if (vorlix_getClockSpeed() != 8) exit(3);
        VirtualClock clock;  // the fast clock's ticks, moved by hand from here on
        gShellHooks.idleTick();
        clock.Advance(7900);
        gShellHooks.idleTick();
        fprintf(stderr, "not late yet\n");
        clock.Advance(200);
        gShellHooks.idleTick();
        exit(5);
      },
      testing::ExitedWithCode(1),
      testing::AllOf(
          testing::HasSubstr("not late yet\n"),
          testing::HasSubstr("Message: autopilot: the stage \"map\" did not come within 1000 ms\n")));
}

// A game ends where its end takes the player: a lost or left one at the main menu, a won one at its score
// screen, a campaign's scenario at the next briefing or the campaign choice.
TEST_F(AutopilotRun, AGameThatEndsBeforeTheDayEndsTheStep) {
  for (const char* stage : {"mainmenu", "scores", "briefing", "campaign"}) {
    EXPECT_EXIT(
        {
          VirtualClock clock;
          Start(std::string("days 5\nstage ") + stage + "\nstage game\n");
          AutopilotStage("turn", 2);
          gShellHooks.idleTick();
          AutopilotStage(stage);  // the game ended on day 2
          gShellHooks.idleTick();
          exit(5);
        },
        testing::ExitedWithCode(5),
        testing::HasSubstr(std::string("autopilot: the game ended before day 5 (the last human turn began on "
                                       "day 2)\nautopilot: stage ") +
                           stage + " 0\n"))
        << stage;
  }
}

// A script that waits for a battle's screen or its results window gives the battle's clicks itself, so the
// battle waits for them as for a person's; any other autopilot run, or one past its battle steps, fights
// the person's side as the computer does and leaves the results window out.
TEST_F(AutopilotRun, OnlyAScriptWithBattleStepsIsThePersonAtTheBattle) {
  struct Case {
    const char* script;
    bool person;
  };
  for (const Case& c : {Case{"stage map 1\nclick 100 100\nstage battle\nkey a\nquit\n", true},
                        Case{"stage results\nkey return\n", true},
                        Case{"stage turn 1\ndays 3\nquit\n", false},
                        Case{"# stage battle\nquit\n", false}}) {
    StopAutopilotForTests();
    home.WriteFile("script.txt", c.script);
    setenv("ARDENT_SCRIPT", (home.root() + "/script.txt").c_str(), 1);
    StartAutopilot();
    EXPECT_EQ(AutopilotGivesBattleInput(), c.person) << c.script;
    EXPECT_EQ(BattleInputHasPerson(), c.person) << c.script;
  }
  // Once its battle steps are behind it, the script plays on as one without them: a battle met later on
  // the way (a town besieged during "days") is the stand-in's, as no step would click in it.
  StopAutopilotForTests();
  home.WriteFile("script.txt", "stage results\nkey return\ndays 3\nquit\n");
  setenv("ARDENT_SCRIPT", (home.root() + "/script.txt").c_str(), 1);
  StartAutopilot();
  EXPECT_TRUE(AutopilotGivesBattleInput());
  AutopilotStage("results");
  EXPECT_FALSE(AutopilotGivesBattleInput());
  EXPECT_FALSE(BattleInputHasPerson());
  // A script whose battle step is passed but that still acts in that battle (a key that asks the retreat's
  // question) keeps the battle until the map is back; a later battle is then the stand-in's.
  StopAutopilotForTests();
  home.WriteFile("script.txt", "stage battle 0\nkey r\nstage modal 1\ndays 3\nquit\n");
  setenv("ARDENT_SCRIPT", (home.root() + "/script.txt").c_str(), 1);
  StartAutopilot();
  AutopilotStage("battle", 0);
  EXPECT_TRUE(AutopilotGivesBattleInput());
  EXPECT_TRUE(BattleInputHasPerson());
  AutopilotStage("map", 1);
  EXPECT_FALSE(AutopilotGivesBattleInput());
  AutopilotStage("battle", 0);
  EXPECT_FALSE(AutopilotGivesBattleInput());
}

// A script that clicks or moves the mouse holds the mouse's place; one of stages and shots only watches a
// run played through SDL's own input (the real display's), so the place is SDL's.
TEST_F(AutopilotRun, TheMouseIsTheScriptsOnlyWhenTheScriptMovesIt) {
  struct Case {
    const char* script;
    bool scripted;
  };
  for (const Case& c :
       {Case{"stage map 1\nclick 100 100\nquit\n", true}, Case{"move 5 5\n", true}, Case{"right 5 5\n", true},
        Case{"stage mainmenu\nshot menu.png\nstage battle 0\nquit\n", false}}) {
    StopAutopilotForTests();
    home.WriteFile("script.txt", c.script);
    setenv("ARDENT_SCRIPT", (home.root() + "/script.txt").c_str(), 1);
    StartAutopilot();
    // The autopilot's mouse starts at the screen's middle; SDL's, with no window to point into, at its
    // corner.
    int32_t x = -1, y = -1;
    ReadMousePosition(&x, &y);
    EXPECT_EQ(x, c.scripted ? vorlix_getScreenGeometry().enlargedWidth / 2 : 0) << c.script;
    EXPECT_EQ(y, c.scripted ? 300 : 0) << c.script;
  }
}

// A shot after typed keys must show them all: "settle" holds the script until the program has taken every
// message given before it, and no longer.
TEST_F(AutopilotRun, SettleWaitsUntilTheGivenKeysAreTaken) {
  inputManager input;
  ASSERT_EQ(input.Open(-1), 0);
  gpInputManager = &input;
  home.WriteFile("script.txt", "type ab\nsettle\nkey z\n");
  setenv("ARDENT_SCRIPT", (home.root() + "/script.txt").c_str(), 1);
  StartAutopilot();
  gShellHooks.idleTick();
  EXPECT_EQ(input.WaitingCount(), 4) << "a and b, each down and up";
  EventMessage msg{};
  for (int taken = 0; taken < 4; ++taken) {
    input.GetInputMessage(msg);  // its idle tick comes before the message is taken
    EXPECT_NE(msg.subtype, 'z') << "taken " << taken;
  }
  EXPECT_EQ(input.WaitingCount(), 0) << "the key after the settle came before the typed keys were taken";
  gShellHooks.idleTick();
  EXPECT_EQ(input.WaitingCount(), 2) << "the key after the settle never came";
  gpInputManager = nullptr;
}

// Two copies of the program order their steps by files: a waitfile step holds the steps after it until the
// file is there, and ends the run naming the file when it never comes.
TEST_F(AutopilotRun, WaitfileHoldsTheStepsAfterItUntilTheFileComes) {
  inputManager input;
  ASSERT_EQ(input.Open(-1), 0);
  gpInputManager = &input;
  VirtualClock clock;
  const std::string word = home.root() + "/bob-left";
  Start("waitfile " + word + "\nkey z\n");
  gShellHooks.idleTick();
  clock.Advance(900);
  gShellHooks.idleTick();
  EXPECT_EQ(input.WaitingCount(), 0) << "the key came before the file";
  home.WriteFile("bob-left", "");
  gShellHooks.idleTick();
  gShellHooks.idleTick();
  EXPECT_EQ(input.WaitingCount(), 2) << "the key after the file never came";
  gpInputManager = nullptr;
  StopAutopilotForTests();
  EXPECT_EXIT(
      {
        VirtualClock late;
        Start("waitfile never-made\nquit\n");
        gShellHooks.idleTick();
        late.Advance(1100);
        gShellHooks.idleTick();
        exit(5);
      },
      testing::ExitedWithCode(1),
      testing::HasSubstr("Message: autopilot: the file \"never-made\" did not come within 1000 ms\n"));
}

// Whether the multiplayer window's list shows "Duel" yet, for the place hook below.
bool gDuelListed = false;
bool DuelPlace(const std::string& name, int32_t& x, int32_t& y) {
  if (!gDuelListed || name != "session:Duel") return false;
  x = 210;
  y = 140;
  return true;
}

// A guest joins a game only once its list shows it: the list comes from the store service a moment after
// going online, later on a busy machine. "mp join" waits for the row (and clicks where it shows); a row
// that never shows ends the run naming it.
TEST_F(AutopilotRun, FindHoldsTheStepsAfterItUntilThePlaceShows) {
  std::vector<AutopilotStep> join;
  std::string error;
  ASSERT_TRUE(ParseAutopilotScript("mp join Duel\n", join, error)) << error;
  ASSERT_GE(join.size(), 2u);
  EXPECT_EQ(join[0].command + " " + join[0].place, "find session:Duel");
  EXPECT_EQ(join[1].command + " " + join[1].place, "click session:Duel");
  for (const char* bad : {"find\n", "find 3 4\n", "find session:Duel now\n", "find Duel\n"}) {
    std::vector<AutopilotStep> none;
    EXPECT_FALSE(ParseAutopilotScript(std::string("quit\n") + bad, none, error)) << bad;
  }
  inputManager input;
  ASSERT_EQ(input.Open(-1), 0);
  gpInputManager = &input;
  const AutopilotHooks saved = gAutopilotHooks;
  gAutopilotHooks.place = DuelPlace;
  gDuelListed = false;
  VirtualClock clock;
  Start("find session:Duel\nkey z\n");
  gShellHooks.idleTick();
  clock.Advance(900);
  gShellHooks.idleTick();
  EXPECT_EQ(input.WaitingCount(), 0) << "the key came before the session was listed";
  gDuelListed = true;
  gShellHooks.idleTick();
  gShellHooks.idleTick();
  EXPECT_EQ(input.WaitingCount(), 2) << "the key after the listed session never came";
  gpInputManager = nullptr;
  StopAutopilotForTests();
  gDuelListed = false;
  EXPECT_EXIT(
      {
        VirtualClock late;
        Start("find session:Duel\nquit\n");
        gShellHooks.idleTick();
        late.Advance(1100);
        gShellHooks.idleTick();
        exit(5);
      },
      testing::ExitedWithCode(1),
      testing::HasSubstr("Message: autopilot: the place \"session:Duel\" did not show within 1000 ms: the "
                         "screen up has no place \"session:Duel\"\n"));
  gAutopilotHooks = saved;
}

// A computer's turn on screen holds no input loop, so no idle tick of the script's own comes before the
// turn goes on: the steps after its stage run as the stage is told (a shot then pictures the turn as it
// begins), and not for an earlier day; a stage told the usual way waits for the next idle tick.
TEST_F(AutopilotRun, AMomentRunsTheStepsAfterItsStageAtOnce) {
  inputManager input;
  ASSERT_EQ(input.Open(-1), 0);
  gpInputManager = &input;
  home.WriteFile("script.txt", "stage computer 2\nkey z\nstage computer 3\nkey y\nstage mainmenu\n");
  setenv("ARDENT_SCRIPT", (home.root() + "/script.txt").c_str(), 1);
  StartAutopilot();
  gShellHooks.idleTick();
  AutopilotMoment("computer", 1);
  EXPECT_EQ(input.WaitingCount(), 0) << "a turn of day 1 ran the steps after the stage of day 2";
  AutopilotMoment("computer", 2);
  EXPECT_EQ(input.WaitingCount(), 2) << "the key after the moment did not come at once";
  AutopilotStage("computer", 3);
  EXPECT_EQ(input.WaitingCount(), 2) << "a stage told the usual way ran the next step before an idle tick";
  gShellHooks.idleTick();
  EXPECT_EQ(input.WaitingCount(), 4);
  gpInputManager = nullptr;
}

// A key whose handling is still going on (its button drawn, its window removed, each running idle ticks) is
// not yet settled although the ring is empty: a dump then would see the window that the key closes.
TEST_F(AutopilotRun, SettleWaitsUntilTheTakenKeysHandlingEnds) {
  inputManager input;
  ASSERT_EQ(input.Open(-1), 0);
  gpInputManager = &input;
  home.WriteFile("script.txt", "key return\nsettle\nkey z\n");
  setenv("ARDENT_SCRIPT", (home.root() + "/script.txt").c_str(), 1);
  StartAutopilot();
  gShellHooks.idleTick();
  EventMessage msg{};
  input.GetInputMessage(msg);
  input.GetInputMessage(msg);
  ASSERT_EQ(msg.type, INPUT_KEY_UP);
  ASSERT_EQ(input.WaitingCount(), 0);
  RunIdleTick();  // the handling of the key up draws
  EXPECT_EQ(input.WaitingCount(), 0) << "the key after the settle came while the taken key was handled";
  input.PeekInputMessage(msg);  // the loop asks for its next message
  EXPECT_EQ(input.WaitingCount(), 2) << "the key after the settle never came";
  EXPECT_EQ(msg.subtype, 'z');
  gpInputManager = nullptr;
}

// "rest" waits for a moment between two inputs with the pointer shown: neither a tick inside the work of
// a taken message (a redraw's, a box's opening) nor one while the pointer is hidden lets the shot after
// it run; a pointer never shown again ends the run with a message that says so.
TEST_F(AutopilotRun, RestWaitsForAnInputLoopsTickWithThePointerShown) {
  inputManager input;
  ASSERT_EQ(input.Open(-1), 0);
  gpInputManager = &input;
  mouseManager mouse;
  CSprite pointer("cursor.def", SPRITE_TYPE_FIRST, 8, 8, 0, 0);
  mouse.cursorSprite = &pointer;
  mouse.cursorFrame = 0;
  gpMouseManager = &mouse;
  EXPECT_EXIT(
      {
        VirtualClock clock;
        Start("rest\n");
        EventMessage msg{};
        input.PeekInputMessage(msg);
        clock.Advance(1100);
        input.PeekInputMessage(msg);
        exit(5);
      },
      testing::ExitedWithCode(1),
      testing::HasSubstr("Message: autopilot: the program did not come to rest within 1000 ms (the pointer "
                         "stayed hidden)\n"));
  Start("rest\nkey z\n");
  EventMessage msg{};
  input.PeekInputMessage(msg);  // the loop asks for its next message, the pointer hidden
  EXPECT_EQ(input.WaitingCount(), 0) << "the step after the rest ran while the pointer was hidden";
  mouse.hideCount = 0;
  RunIdleTick();  // a tick inside a message's work (a redraw)
  EXPECT_EQ(input.WaitingCount(), 0) << "the step after the rest ran amid a message's work";
  input.PeekInputMessage(msg);
  EXPECT_EQ(input.WaitingCount(), 2) << "the step after the rest never came";
  EXPECT_EQ(msg.subtype, 'z');
  mouse.cursorSprite = nullptr;
  gpMouseManager = nullptr;
  gpInputManager = nullptr;
}

// "seen" waits until the text was shown: drawn on a screen (inside a longer text, as the chat log draws its
// lines as one), or held in the chat log; a text never shown ends the run with a message naming it.
TEST_F(AutopilotRun, SeenWaitsUntilTheTextWasShownOrHeldInTheChatLog) {
  inputManager input;
  ASSERT_EQ(input.Open(-1), 0);
  gpInputManager = &input;
  gChatLog.Clear();
  Start("seen Bob: hello alice\nkey z\nseen It is Ann's turn.\nkey y\n");
  gTextDrawnObserver("Bob: hello");
  gShellHooks.idleTick();
  EXPECT_EQ(input.WaitingCount(), 0) << "a part of the text counted as the text";
  gTextDrawnObserver("* Ann has come.\nBob: hello alice");
  gShellHooks.idleTick();
  EXPECT_EQ(input.WaitingCount(), 2) << "the text drawn inside the chat log's text was not seen";
  gShellHooks.idleTick();
  EXPECT_EQ(input.WaitingCount(), 2) << "a text never shown was seen";
  gChatLog.AddLine("It is Ann's turn.");
  gShellHooks.idleTick();
  EXPECT_EQ(input.WaitingCount(), 4) << "the chat log's line was not seen";
  gChatLog.Clear();
  gpInputManager = nullptr;
  StopAutopilotForTests();
  EXPECT_EXIT(
      {
        VirtualClock clock;
        Start("seen Cara: hello\nquit\n");
        gShellHooks.idleTick();
        clock.Advance(1100);
        gShellHooks.idleTick();
        exit(5);
      },
      testing::ExitedWithCode(1),
      testing::HasSubstr("Message: autopilot: the text \"Cara: hello\" was not seen within 1000 ms\n"));
}

// The words of the map's scripts: a right click, typed text, the answer to the next message box, a saved
// game to load and a dump of the adventure manager, the file names to the end of the line.
TEST(AutopilotScript, MapWordsTakeTheirArguments) {
  std::vector<AutopilotStep> steps;
  std::string error;
  ASSERT_TRUE(
      ParseAutopilotScript("right 300 200\ntype go north\nanswer 30726\nload saves/my game.gm1\n"
                           "dump out/state.txt\nsettle\n",
                           steps, error))
      << error;
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].command, "right");
  EXPECT_EQ(steps[0].a, 300);
  EXPECT_EQ(steps[0].b, 200);
  EXPECT_EQ(steps[1].text, "go north");
  EXPECT_EQ(steps[2].a, 30726);
  EXPECT_EQ(steps[3].text, "saves/my game.gm1");
  EXPECT_EQ(steps[4].command, "dump");
  EXPECT_EQ(steps[4].text, "out/state.txt");
  // A named place stands for X Y; the screen up finds it when the step runs.
  std::vector<AutopilotStep> placed;
  ASSERT_TRUE(ParseAutopilotScript("click building:14\nright building:30\nclick building:5 shift\n", placed, error))
      << error;
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0].place, "building:14");
  EXPECT_EQ(placed[1].command, "right");
  EXPECT_EQ(placed[1].place, "building:30");
  EXPECT_EQ(placed[2].text, "shift");
  EXPECT_TRUE(steps[0].place.empty());
  // The right button held over a thing and let go: its pop-up is seen between the two.
  std::vector<AutopilotStep> held;
  ASSERT_TRUE(ParseAutopilotScript("press 300 200 right\nrelease 300 200 right\npress 10 20\n", held, error))
      << error;
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0].command, "press");
  EXPECT_EQ(held[0].text, "right");
  EXPECT_EQ(held[1].command, "release");
  EXPECT_EQ(held[1].text, "right");
  EXPECT_EQ(held[2].b, 20);
  EXPECT_TRUE(held[2].text.empty());
  for (const char* bad : {"right 4\n", "type\n", "answer\n", "answer yes\n", "load\n", "dump\n",
                          "right building:3 shift\n", "click building:3 now\n", "click building\n",
                          "press 3 4 left\n", "release 3 4 shift\n"}) {
    std::vector<AutopilotStep> none;
    EXPECT_FALSE(ParseAutopilotScript(std::string("quit\n") + bad, none, error)) << bad;
  }
}

}  // namespace
