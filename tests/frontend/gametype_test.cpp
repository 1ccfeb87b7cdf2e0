// The New Game and Load Game menus through their windows: the game-type window's keys and highlight,
// Back to the main menu, Cancel in the selection back to the game type, the campaign and tutorial
// buttons of Load Game, and the name of a game whose scenario asks more people than there are.
#include "frontend/gametype.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "base/files.h"
#include "frontend/frontend_fixture.h"
#include "frontend/frontenddump.h"
#include "frontend/frontmenus.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/mpwindow.h"
#include "net/netgame.h"
#include "render/bitmap16.h"
#include "shell/autopilot.h"
#include "shell/button.h"
#include "shell/loadingbar.h"
#include "shell/maindriver.h"
#include "support/scripted_input.h"

namespace {

constexpr int32_t kEscape = 27, kReturn = 13;

void Tap(ScriptedInput& script, int32_t key) {
  script.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
}

std::vector<std::string> gNotices;

class GameTypeMenus : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    gNotices.clear();
    gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
      gNotices.push_back(text ? text : "");
    };
  }
};

// The program's menu pass: the main menu's New Game opens the game-type window, whose Back ends the pass.
TEST_F(GameTypeMenus, TheMainMenusNewGameOpensTheGameType) {
  ScriptedInput script;
  Tap(script, 'n');
  Tap(script, kEscape);
  gPendingMenuChoice = MENU_CHOICE_NONE;
  RunMenuPass();
  EXPECT_EQ(script.Remaining(), 0u);
  EXPECT_EQ(gpWindowManager->result, GAME_TYPE_BACK) << "the game type's Back closed the last window";
  EXPECT_EQ(gSessionIsNewGame, 1);
}

// A friend's invitation chooses for the player: New Game or Load Game by its kind, then Multiplayer in the
// menu of that kind, or Back from the other menu.
TEST_F(GameTypeMenus, APendingInvitationPressesTheMenusOfItsKind) {
  auto& listener = Vorlix__SteamListener__GameJoinRequested::instance();
  const auto invite = [&](bool newGame) {
    listener.reset();
    listener.arm();
    vorlix_parseJoinCommandLine(
        vorlix_encodeInvitation(StoreId(STORE_ACCOUNT_GAME_SERVER, 42), newGame, "Duel", "").c_str());
    ASSERT_TRUE(vorlix_hasJoinRequest());
  };
  for (bool newGame : {true, false}) {
    SCOPED_TRACE(newGame ? "a new game" : "a loaded game");
    // The failed join's store client is released by the store pump, which does not run here.
    vorlix_steamResetForTests();
    invite(newGame);
    gNotices.clear();
    // The invitation presses New or Load Game in the main menu, Multiplayer in the game type, then in the
    // multiplayer window go online and join: the join fails here (no store server) and the invitation is
    // forgotten. Escapes then close what waits (the window, the game type); spare ones are left over.
    ScriptedInput script;
    for (int i = 0; i < 6; ++i) Tap(script, kEscape);
    gPendingMenuChoice = MENU_CHOICE_NONE;
    RunMenuPass();
    EXPECT_EQ(gpWindowManager->result, GAME_TYPE_BACK);
    EXPECT_EQ(gSessionIsNewGame, newGame ? 1 : 0) << "the main menu pressed the invitation's menu";
    EXPECT_THAT(gNotices, testing::ElementsAre(std::string(GeneralText(MP_JOIN_FAILED_TEXT))))
        << "the menu pressed Multiplayer, and the window went online and joined";
    EXPECT_FALSE(vorlix_hasJoinRequest()) << "an invitation that could not be taken up is forgotten";
    // The session the window opened to go online ends with the program's hooks, which these tests lack.
    ResetNetGameForTests();
  }
  // The other kind's menu goes back to the main menu and leaves the invitation for it.
  invite(false);
  ScriptedInput script;
  Tap(script, kEscape);
  EXPECT_FALSE(NewGameMenu());
  EXPECT_EQ(gpWindowManager->result, GAME_TYPE_BACK);
  EXPECT_TRUE(vorlix_hasJoinRequest());
  listener.reset();
  vorlix_steamResetForTests();
}

TEST_F(GameTypeMenus, EscapeIsBackToTheMainMenu) {
  for (bool (*menu)() : {&NewGameMenu, &LoadGameMenu}) {
    ScriptedInput script;
    Tap(script, kEscape);
    EXPECT_FALSE(menu());
    EXPECT_EQ(gpWindowManager->result, GAME_TYPE_BACK);
    EXPECT_EQ(script.Remaining(), 0u);
  }
  EXPECT_EQ(gSessionIsNewGame, 0) << "the load menu's";
}

TEST_F(GameTypeMenus, CancelInTheSelectionReturnsToTheGameType) {
  WriteMap("Fourways.z8m", FourwaysHeader());
  ScriptedInput script;
  Tap(script, 's');
  Tap(script, kEscape);  // the selection's Back
  Tap(script, kEscape);  // the game type's Back
  EXPECT_FALSE(NewGameMenu());
  EXPECT_EQ(script.Remaining(), 0u) << "the game type took the second Escape";
  EXPECT_EQ(gSessionIsNewGame, 1);
  EXPECT_TRUE(gNotices.empty());
}

// The load menu's campaign button lists campaign saves and leaves the campaign mode set once one loads.
TEST_F(GameTypeMenus, TheCampaignButtonOfLoadGameLoadsACampaignSave) {
  game.day = 4;
  WriteSave("Journey.cgm");
  WriteSave("Plain.gm1");
  game.day = 1;
  ScriptedInput script;
  Tap(script, 'c');
  Tap(script, kReturn);
  testing::internal::CaptureStdout();
  const bool loaded = LoadGameMenu();
  const std::string log = testing::internal::GetCapturedStdout();
  if (IsLoadingScreenUp()) ReleaseLoadingScreen();
  ASSERT_TRUE(loaded) << log << (gNotices.empty() ? "" : gNotices[0]);
  EXPECT_EQ(gScanExtensionIndex, SCAN_CAMPAIGN_SAVES);
  EXPECT_THAT(log, testing::HasSubstr("Load Game: Journey.cgm"));
  EXPECT_EQ(game.day, 4);
  EXPECT_EQ(gCampaignMode, 1);
}

// The tutorial button sets the tutorial flag before the selection opens, so the selection lists the
// tutorial's saves; the flag stays after Cancel until the next menu clears it.
TEST_F(GameTypeMenus, TheTutorialButtonOfLoadGameListsTutorialSaves) {
  {
    ScriptedInput script;
    Tap(script, 't');
    Tap(script, kEscape);
    Tap(script, kEscape);
    EXPECT_FALSE(LoadGameMenu());
    EXPECT_EQ(gScanExtensionIndex, SCAN_TUTORIAL_SAVES);
    EXPECT_EQ(game.tutorial, 1);
  }
  ScriptedInput back;
  Tap(back, kEscape);
  EXPECT_FALSE(NewGameMenu());
  EXPECT_EQ(game.tutorial, 0);
}

// A scenario that asks more people than play still starts, but the game keeps its name; one that asks no
// more takes its file's name. (Their bodies are cut short, so the start ends with the reason shown.)
TEST_F(GameTypeMenus, AScenarioAskingMorePeopleStartsAndKeepsTheGamesName) {
  struct Case {
    const char* file;
    int humanOnlySeats;
    const char* name;
  };
  const Case cases[] = {{"Pair.z8m", 2, "Kept"}, {"Solo.z8m", 1, "Solo.z8m"}};
  for (const Case& c : cases) {
    ClearFolders();
    MapFileSpec spec;
    spec.header = FourwaysHeader();
    spec.header.slots[1].computer = c.humanOnlySeats == 2 ? 0 : 1;
    const std::string whole = BuildMapFile(spec);
    std::filesystem::create_directories(MapsFolder());
    std::ofstream(MapsFolder() + "/" + c.file, std::ios::binary)
        << GzipBytes(whole.substr(0, BuildMapHeader(spec.header).size() + 10));
    snprintf(gGameName, sizeof gGameName, "%s", "Kept");
    gNotices.clear();
    ScriptedInput script;
    Tap(script, 'b');  // Begin
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SelectScenarioToStart()) << c.file << ": the start fails on the cut body";
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(gGameName, c.name) << c.file;
    ASSERT_EQ(gNotices.size(), 1u) << c.file;
    EXPECT_THAT(gNotices[0], testing::HasSubstr(c.file)) << "the start was tried";
  }
}

// A window that counts its redraws of the button column.
class CountingGameType : public TGameTypeWindow {
 public:
  using TGameTypeWindow::TGameTypeWindow;
  int DrawWidgets(bool update, int lowId, int highId) override {
    if (lowId == GAME_TYPE_SINGLE) ++columnDraws;
    return TGameTypeWindow::DrawWidgets(update, lowId, highId);
  }
  int columnDraws = 0;
};

TEST_F(GameTypeMenus, TheSameButtonHoveredAgainRedrawsNothing) {
  gGameTypeLastHover = -1;
  const int32_t left = (vorlix_getEnlargedWidth() - 800) / 2;
  const int32_t x = left + 526 + 125;
  ScriptedInput script;
  script.Move(x, 117 + 70).Move(x + 5, 117 + 70).Move(left + 10, 10).Move(x, 427 + 70);
  Tap(script, 'm');
  CountingGameType window(GAME_TYPE_MODE_NEW);
  static CountingGameType* watched;
  watched = &window;
  static std::vector<std::pair<int, int>>* seen;
  std::vector<std::pair<int, int>> lit;
  seen = &lit;
  gpWindowManager->RunModalDialog(
      &window,
      [](EventMessage& msg) {
        const int answer = GameTypeHandler(msg);
        if (msg.type == INPUT_MOUSE_MOVE) {
          int litId = 0;
          for (button* b : watched->buttons)
            if (b->flags & WIDGET_HIGHLIGHTED) litId = litId ? -1 : b->id;
          seen->push_back({litId, watched->columnDraws});
        }
        return answer;
      },
      false);
  EXPECT_THAT(lit,
              testing::ElementsAre(std::pair{102, 1}, std::pair{102, 1}, std::pair{0, 2}, std::pair{104, 3}));
  EXPECT_EQ(gpWindowManager->result, GAME_TYPE_MULTIPLAYER) << "m is the multiplayer button's key";
  EXPECT_EQ(gGameTypeLastHover, 104) << "kept for the next opening";
}

// The front end's dump says which of its windows is up and keeps the lines of the dump it took over (the
// adventure manager's says whether a game is still open: the map tool reads them after a game is left);
// with no front-end window up the other dump is the whole of it.
TEST_F(GameTypeMenus, TheDumpNamesTheWindowAndKeepsTheManagersLines) {
  const AutopilotHooks kept = gAutopilotHooks;
  gAutopilotHooks.dump = [](const std::string& file) {
    return WriteFileAtomic(file, std::string("state=0\n"));
  };
  InstallFrontEndDump();
  const std::string file = "frontend_dump.txt";
  std::string text;
  {
    TGameTypeWindow window(GAME_TYPE_MODE_LOAD);
    ASSERT_TRUE(gAutopilotHooks.dump(file));
    ASSERT_TRUE(ReadWholeFile(file, text));
    EXPECT_THAT(text, testing::StartsWith("window=gametype mode=1\n"));
    EXPECT_THAT(text, testing::EndsWith("\nstate=0\n"));
  }
  ASSERT_TRUE(gAutopilotHooks.dump(file));
  ASSERT_TRUE(ReadWholeFile(file, text));
  EXPECT_EQ(text, "state=0\n") << "no front-end window up";
  std::remove(file.c_str());
  gAutopilotHooks = kept;
}

}  // namespace
