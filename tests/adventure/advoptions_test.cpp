// The adventure map's own dialogs and commands on the sample data set: the adventure options pop-up run
// by scripted input (its buttons, their states, help and hints, its forced closes), digging for the
// grail, the save dialog with a typed name, and the chat line with the solo word and the cheat codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advchat.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/advcommands.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/advoptions.h"
#include "adventure/mapclick.h"
#include "adventure/savedialog.h"
#include "adventure/visitobject.h"
#include "combat/combatmgr.h"
#include "frontend/selectionwindow.h"
#include "shell/textentry.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/hero.h"
#include "game/texttables.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/replay.h"
#include "net/netsession.h"
#include "net/turntimer.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/dialoghooks.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"
#include "support/general_texts.h"
#include "support/grass_game.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/scripted_input.h"
#include "support/virtual_clock.h"

namespace advoptions_test {

namespace {

struct Shown {
  std::string text;
  int mode;
};
std::vector<Shown> gShown;
std::vector<std::pair<std::string, int>> gChat;
// What a message box answers.
int32_t gBoxAnswer = DIALOG_RESULT_OK;
// What the system options window answers, and how often it ran.
int gSystemAnswer = DIALOG_RESULT_CANCEL;
int gSystemRuns = 0;

// The plain cheat codes, as a player types them (the program holds them only scrambled).
const char* const kCodes[CHEAT_CODE_COUNT] = {
    "ardentlegion", "ardentdragons", "ardentrelics", "ardentwisdom", "ardentfortune",
    "ardentstride", "ardentvalour",  "ardentpuzzle", "ardentsight",  "ardenttreasury",
    "ardentvictory", "ardentdefeat", "ardentarcana", "ardentbuilder", "ardentcolours"};

class AdventureDialogsTest : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    // The program's tables of the sample set: the artifacts' slots (a war machine is only ever worn) and
    // the help texts of the options window.
    ASSERT_TRUE(LoadTextTablesQuietly());
    texts_ = std::make_unique<ScopedGeneralText>(std::map<int, std::string>{
        {10, "The game %s could not be saved."},
        {57, "Moved already."},
        {59, "You found the "},
        {60, "Nothing here."},
        {61, "Water."},
        {98, "Cannot dig."},
        {248, "Backpack full."},
        {261, "Cheater!"},
        {351, "Saved as %s."},
        {494, "Over %s?"}});
    ResetAdvManagerGlobalsForTests();
    ResetAchievementsForTests();
    savedDialogs_ = gDialogHooks;
    savedPrefs_ = gPrefs;
    savedChat_ = gNetSessionHooks.showChatMessage;
    savedPoll_ = gWindowHooks.pollNetworkMessage;
    savedNormal_ = gNormalDialogHooks;
    gShown.clear();
    gChat.clear();
    gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture*, int) {
      gShown.push_back({text ? text : "", mode});
      gpWindowManager->result = gBoxAnswer;
    };
    gBoxAnswer = DIALOG_RESULT_OK;
    gNetSessionHooks.showChatMessage = [](const char* text, int from) { gChat.emplace_back(text, from); };
    savedTestBox_ = gDialogHooks.showNormalDialog;
    gpGame = &game;
  }
  void TearDown() override {
    script_.reset();
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    manager.reset();
    gpAdvManager = nullptr;
    gDialogHooks = savedDialogs_;
    gPrefs = savedPrefs_;
    gNetSessionHooks.showChatMessage = savedChat_;
    gWindowHooks.pollNetworkMessage = savedPoll_;
    gNormalDialogHooks = savedNormal_;
    gTurnTimer = TurnTimer{};
    gGameType = 0;
    gNetworkGame = 0;
    gInCampaign = 0;
    gColourBoost = false;
    ResetAdvManagerGlobalsForTests();
    ResetAdventureHooksForTests();
    ResetGameGlobalsForTests();
    ResetAchievementsForTests();
    texts_.reset();
    ForgetTextTablesForTests();
    SampleScreenTest::TearDown();
  }

  // A grass map with a hole template, players 0 and 1 humans here, player 0 in turn; the manager open.
  void NewGame(int size) {
    ResetToGrassMap(game, size);
    type_map_template hole;
    hole.kind = OBJECT_KIND_OBSTACLE;
    hole.defName = "big2x2.def";
    game.map.templates.push_back(hole);
    for (int p : {0, 1}) game.players[p].humanSeat = game.players[p].humanControlled = 1;
    for (type_player& player : game.players) player.selectedHero = player.selectedTown = -1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    for (uint16_t& word : gVisibilityMap) word = 0xFF;
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
    ASSERT_EQ(manager->Open(1), 0);
  }
  type_hero& Hero(int id, int player, int x, int y) {
    type_hero& hero = game.heroes[id];
    hero.id = static_cast<uint8_t>(id);
    hero.owner = static_cast<int8_t>(player);
    EXPECT_TRUE(hero.AddToMap(player, PackPosition(x, y, 0), true));
    hero.movementOfDay = hero.movementLeft = 1500;
    game.players[player].selectedHero = static_cast<int8_t>(id);
    return hero;
  }
  // A new script of input for the next loops (the one before it ended).
  ScriptedInput& Script() {
    script_.reset();
    script_ = std::make_unique<ScriptedInput>();
    return *script_;
  }
  static void HotKey(ScriptedInput& s, int32_t key) {
    s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
  }
  static void Type(ScriptedInput& s, const std::string& text) {
    for (char c : text) s.Key(static_cast<unsigned char>(c));
  }
  static int32_t OptionsX(int32_t wx) { return (vorlix_getEnlargedWidth() - ADV_OPTIONS_WIDTH) / 2 + wx; }
  static int32_t OptionsY(int32_t wy) { return ADV_OPTIONS_Y + wy; }
  // A left click on the options window at (wx, wy) of the window.
  static void ClickOptions(ScriptedInput& s, int32_t wx, int32_t wy) {
    s.Move(OptionsX(wx), OptionsY(wy)).LeftDown(OptionsX(wx), OptionsY(wy)).LeftUp(OptionsX(wx), OptionsY(wy));
  }
  int Holes() const {
    int n = 0;
    for (const type_map_object& object : game.map.objects)
      n += game.map.TemplateOf(object).kind == OBJECT_KIND_OBSTACLE;
    return n;
  }

  // The loaded tables go when the test does.
  ScopedRuleTables rules_;
  std::unique_ptr<ScopedGeneralText> texts_;
  type_game game;
  std::unique_ptr<advManager> manager;
  DialogHooks savedDialogs_{};
  Preferences savedPrefs_{};
  void (*savedChat_)(const char*, int) = nullptr;
  bool (*savedPoll_)() = nullptr;
  NormalDialogHooks savedNormal_{};
  std::unique_ptr<ScriptedInput> script_;
  decltype(DialogHooks::showNormalDialog) savedTestBox_ = nullptr;
};

// --- The options pop-up -----------------------------------------------------------------------------

TEST_F(AdventureDialogsTest, OptionsButtonsFollowTheSeatTheHeroAndTheReplayRecords) {
  NewGame(16);
  TAdventureOptionsWindow window;
  EXPECT_EQ(window.x, (vorlix_getEnlargedWidth() - 289) / 2);
  EXPECT_EQ(window.y, 106);
  auto enabled = [](TAdventureOptionsWindow& w, int id) {
    return !(w.GetWidget(id)->flags & WIDGET_INPUT_IGNORED);
  };
  EXPECT_FALSE(enabled(window, ADV_OPTION_DIG)) << "no selected hero";
  EXPECT_FALSE(enabled(window, ADV_OPTION_REPLAY)) << "the first turn: no records of other players";
  EXPECT_TRUE(enabled(window, ADV_OPTION_VIEW_WORLD));

  Hero(3, 0, 5, 5);
  SetCurrentPlayer(1);
  RecordShowHero(game.heroes[3], 1, PackPosition(5, 5, 0), false);
  SetCurrentPlayer(0);
  TAdventureOptionsWindow human;
  EXPECT_TRUE(enabled(human, ADV_OPTION_DIG));
  EXPECT_TRUE(enabled(human, ADV_OPTION_REPLAY)) << "player 1 left a record";

  game.players[0].humanControlled = 0;
  TAdventureOptionsWindow computer;
  EXPECT_FALSE(enabled(computer, ADV_OPTION_DIG)) << "a seat the computer plays";
  EXPECT_FALSE(enabled(computer, ADV_OPTION_REPLAY));
}

TEST_F(AdventureDialogsTest, OptionsResultsByClicksAndKeys) {
  NewGame(16);
  Hero(3, 0, 5, 5);
  SetCurrentPlayer(1);
  RecordShowHero(game.heroes[3], 1, PackPosition(5, 5, 0), false);
  SetCurrentPlayer(0);
  struct Case {
    const char* what;
    int32_t key;  // 0: a click on the button's centre
    int32_t wx, wy;
    int32_t want;
  };
  const Case cases[] = {{"view world", 0, 49, 49, 1},   {"puzzle", 0, 49, 107, 2}, {"scenario info", 0, 49, 223, 3},
                        {"dig", 0, 49, 165, 4},         {"replay", 0, 49, 281, 5}, {"OK", 0, 235, 329, 30722},
                        {"Enter", 13, 0, 0, 30722},     {"Esc", 27, 0, 0, 30722},  {"hot key p", 'p', 0, 0, 2}};
  for (const Case& c : cases) {
    ScriptedInput& s = Script();
    if (c.key)
      HotKey(s, c.key);
    else
      ClickOptions(s, c.wx, c.wy);
    TAdventureOptionsWindow window;
    gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, false);
    EXPECT_EQ(gpWindowManager->result, c.want) << c.what;
  }
  // In a campaign the scenario information's restart closes the window with 111.
  gInCampaign = 1;
  gAdvCommandServices.scenarioInfo = [] { return ADVENTURE_ANSWER_RESTART; };
  ClickOptions(Script(), 49, 223);
  TAdventureOptionsWindow campaign;
  gpWindowManager->RunModalDialog(&campaign, DefaultDialogHandler, false);
  EXPECT_EQ(gpWindowManager->result, ADVENTURE_ANSWER_RESTART);
}

TEST_F(AdventureDialogsTest, OptionsHelpHintsAndForcedCloses) {
  NewGame(16);
  {
    // A right click on OK shows its help (row 315); two moves inside the view-world button change the
    // hint once, to row 309's; then Esc.
    ScriptedInput& s = Script();
    s.RightDown(OptionsX(235), OptionsY(329)).RightUp(OptionsX(235), OptionsY(329));
    s.Move(OptionsX(30), OptionsY(30)).Move(OptionsX(60), OptionsY(60));
    HotKey(s, 27);
    // The open window as the help box finds it.
    gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture*, int) {
      gShown.push_back({text ? text : "", mode});
      SaveScreenShotWhenAsked("adventure_options");
      gpWindowManager->result = gBoxAnswer;
    };
    TAdventureOptionsWindow window;
    gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, false);
    gDialogHooks.showNormalDialog = savedTestBox_;
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].text, "Closes this window and returns to the map.");
    EXPECT_EQ(gShown[0].mode, DIALOG_MODE_POPUP);
    EXPECT_EQ(window.statusChanges, 1) << "onto the button, not again within it";
    EXPECT_EQ(window.statusBar->text, "View the world map");
    // Each button carries its own row; row 314 belongs to no widget.
    const std::pair<int32_t, const char*> rows[] = {
        {ADV_OPTION_VIEW_WORLD, "View the world map"},        {ADV_OPTION_PUZZLE, "View the puzzle map"},
        {ADV_OPTION_SCENARIO_INFO, "View scenario information"}, {ADV_OPTION_DIG, "Dig for the grail"},
        {ADV_OPTION_REPLAY, "Replay the opponents' moves"},   {ADV_OPTION_OK, "Return to the adventure map"}};
    for (const auto& [id, hint] : rows) {
      const auto it = std::find_if(window.widgets.begin(), window.widgets.end(),
                                   [id = id](const widget* w) { return w->id == id; });
      ASSERT_NE(it, window.widgets.end()) << id;
      EXPECT_STREQ((*it)->statusText, hint) << id;
    }
    for (widget* w : window.widgets) {
      EXPECT_NE(std::string(w->helpText ? w->helpText : ""), "The options of the adventure map.") << w->id;
      EXPECT_NE(std::string(w->statusText ? w->statusText : ""), "Options of the adventure map") << w->id;
    }
  }
  {
    // The background clears the hint; a right click on the background shows nothing.
    gShown.clear();
    ScriptedInput& s = Script();
    s.Move(OptionsX(30), OptionsY(30)).Move(OptionsX(150), OptionsY(30));
    s.RightDown(OptionsX(150), OptionsY(30)).RightUp(OptionsX(150), OptionsY(30));
    HotKey(s, 13);
    TAdventureOptionsWindow window;
    gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, false);
    EXPECT_EQ(window.statusBar->text, "");
    EXPECT_EQ(window.statusChanges, 2);
    EXPECT_TRUE(gShown.empty());
  }
  // A network message held for the map closes it with 30721.
  gWindowHooks.pollNetworkMessage = [] { return true; };
  {
    ScriptedInput& s = Script();
    s.Move(OptionsX(30), OptionsY(30));
    TAdventureOptionsWindow held;
    gpWindowManager->RunModalDialog(&held, DefaultDialogHandler, false);
    EXPECT_EQ(gpWindowManager->result, DIALOG_RESULT_CANCEL);
  }
  gWindowHooks.pollNetworkMessage = nullptr;

  // So does the local human's turn time running out on the virtual clock.
  VirtualClock clock(10000);
  gTurnTimer.limit = 60000;
  StartTurnTimer();
  clock.Advance(60001);
  {
    ScriptedInput& s = Script();
    s.Move(OptionsX(30), OptionsY(30));
    TAdventureOptionsWindow timed;
    gpWindowManager->RunModalDialog(&timed, DefaultDialogHandler, false);
    EXPECT_EQ(gpWindowManager->result, DIALOG_RESULT_CANCEL);
  }
}

// The system options window's answers as the map's system options command acts on them: a save made,
// a restart only on Yes, the commands that leave the map kept as the pending main-menu choice, and the
// selected hero held again afterwards.
TEST_F(AdventureDialogsTest, SystemOptionsAnswersSaveConfirmAndLeave) {
  NewGame(16);
  Hero(3, 0, 5, 5);
  manager->SetSelectedHero(3, 1, 0, 1);
  ASSERT_TRUE(manager->selectedHeroHeld);
  gAdvCommandServices.systemOptionsWindow = [] {
    ++gSystemRuns;
    // The window is run with the hero back on its cell.
    EXPECT_FALSE(gpAdvManager->selectedHeroHeld);
    return gSystemAnswer;
  };
  struct Case {
    const char* what;
    int answer;
    int32_t box;  // the restart question's answer
    bool leave;
    int32_t pending;
  };
  const Case cases[] = {{"closed", DIALOG_RESULT_CANCEL, 0, false, MENU_CHOICE_NONE},
                        {"load", 102, 0, true, 102},
                        {"quit", 105, 0, true, 105},
                        {"main menu", 108, 0, true, 108},
                        {"restart, No", 107, DIALOG_RESULT_NO, false, MENU_CHOICE_NONE},
                        {"restart, Yes", 107, DIALOG_RESULT_YES, true, 107}};
  for (const Case& c : cases) {
    gPendingMenuChoice = MENU_CHOICE_NONE;
    gSystemAnswer = c.answer;
    gBoxAnswer = c.box;
    gShown.clear();
    gSystemRuns = 0;
    EXPECT_EQ(gAdvCommandServices.systemOptions(), c.leave) << c.what;
    EXPECT_EQ(gSystemRuns, 1);
    EXPECT_EQ(gPendingMenuChoice, c.pending) << c.what;
    EXPECT_EQ(gShown.size(), c.answer == 107 ? 1u : 0u) << c.what << ": only a restart asks";
    EXPECT_TRUE(manager->selectedHeroHeld) << c.what;
  }
  gPendingMenuChoice = MENU_CHOICE_NONE;
  // Save: the save dialog runs from the map; the map stays.
  gSystemAnswer = 106;
  gBoxAnswer = DIALOG_RESULT_OK;
  const std::string games = std::string(vorlix_getUserFolder()) + "/pref/games";
  std::filesystem::create_directories(games);
  // The name and Enter for the dialog; the reselection's redraws that follow tick idly many times.
  script_ = std::make_unique<ScriptedInput>(1 << 20);
  Type(*script_, "fromoptions");
  script_->Press(13);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(gAdvCommandServices.systemOptions());
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::exists(games + "/fromoptions.gm2"));
  EXPECT_EQ(gPendingMenuChoice, MENU_CHOICE_NONE);
  EXPECT_TRUE(manager->selectedHeroHeld);
  gPendingMenuChoice = MENU_CHOICE_NONE;
}

// --- Digging ------------------------------------------------------------------------------------------

TEST_F(AdventureDialogsTest, DigRefusalsAndTheGrail) {
  NewGame(16);
  game.grailX = 5, game.grailY = 5, game.grailLevel = 0, game.grailPlaced = 1;
  type_hero& hero = Hero(3, 0, 5, 5);

  hero.movementLeft = 1400;
  manager->DigForUltimateArtifact(-1, 0, 0);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown.back().text, "Moved already.");
  EXPECT_EQ(hero.movementLeft, 1400) << "a refusal changes nothing";
  hero.movementLeft = hero.movementOfDay;

  hero.backpackCount = 64;
  for (type_artifact_slot& slot : hero.backpack) slot.id = 7;
  manager->DigForUltimateArtifact(-1, 0, 0);
  EXPECT_EQ(gShown.back().text, "Backpack full.");
  EXPECT_EQ(Holes(), 0) << "refused before any hole";
  hero.backpackCount = 0;
  for (type_artifact_slot& slot : hero.backpack) slot.id = -1;

  game.map.GetCell(6, 6, 0)->terrainType = TERRAIN_WATER;
  manager->DigForUltimateArtifact(6, 6, 0);
  EXPECT_EQ(gShown.back().text, "Water.");
  game.map.GetCell(7, 7, 0)->terrainType = TERRAIN_ROCK;
  manager->DigForUltimateArtifact(7, 7, 0);
  EXPECT_EQ(gShown.back().text, "Cannot dig.");
  EXPECT_EQ(Holes(), 0);

  gShown.clear();
  manager->DigForUltimateArtifact(-1, 0, 0);
  EXPECT_TRUE(hero.HasArtifact(2)) << "the grail";
  EXPECT_EQ(Holes(), 1);
  manager->RedrawAdventureScreen(true);
  SaveScreenShotWhenAsked("dig_hole");
  EXPECT_EQ(hero.movementLeft, 0);
  EXPECT_EQ(game.grailPlaced, 0);
  ASSERT_GE(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text, std::string("You found the ") + gArtifactTable[2].name.c_str());

  // Another day on the same cell: a second hole, nothing found.
  hero.movementOfDay = hero.movementLeft = 1500;
  gShown.clear();
  manager->DigForUltimateArtifact(-1, 0, 0);
  EXPECT_EQ(Holes(), 2);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text, "Nothing here.");

  // A computer player's refusals are silent: only its puzzle centre becomes none.
  game.players[0].humanControlled = 0;
  game.players[0].puzzleCentre = PackPosition(3, 3, 0);
  gShown.clear();
  hero.movementLeft = 10;
  manager->DigForUltimateArtifact(-1, 0, 0);
  EXPECT_EQ(game.players[0].puzzleCentre, NO_POSITION);
  game.players[0].puzzleCentre = PackPosition(3, 3, 0);
  hero.movementLeft = hero.movementOfDay;
  manager->DigForUltimateArtifact(40, 40, 0);
  EXPECT_EQ(game.players[0].puzzleCentre, NO_POSITION) << "off the map";
  EXPECT_TRUE(gShown.empty());
  EXPECT_EQ(Holes(), 2);
}

// --- Saving -------------------------------------------------------------------------------------------

TEST_F(AdventureDialogsTest, SaveDialogNamesExtensionsAndRefusals) {
  NewGame(16);
  const std::string games = std::string(vorlix_getUserFolder()) + "/pref/games";
  std::filesystem::create_directories(games);
  // A name the window does not take leaves it open: Escape (back) then closes it.
  auto save = [&](const std::string& typed, bool refused = false) {
    gShown.clear();
    ScriptedInput& s = Script();
    if (typed != "\x1b") Type(s, typed);
    s.Press(typed == "\x1b" ? 27 : 13);
    if (refused) s.Press(27);
    testing::internal::CaptureStdout();
    const bool saved = SaveGameDialog(false);
    testing::internal::GetCapturedStdout();
    return saved;
  };
  // Cancelled: nothing saved, the buttons enabled again.
  EXPECT_FALSE(save("\x1b"));
  EXPECT_TRUE(gShown.empty());
  EXPECT_TRUE(manager->window->GetWidget(ADV_WIDGET_END_TURN)->flags & WIDGET_MOUSE_SENSITIVE);

  // Two human seats, one out of the game: ".gm1"; "a.b" keeps the part before its dot.
  game.eliminated[1] = 1;
  EXPECT_TRUE(save("a.b"));
  EXPECT_TRUE(std::filesystem::exists(games + "/a.gm1"));
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text, "Saved as a.");
  EXPECT_STREQ(gCurrentSaveName, "a.gm1");
  // An old save of the name is overwritten only after a yes: No leaves the window open, and Back then
  // saves nothing.
  gBoxAnswer = DIALOG_RESULT_NO;
  EXPECT_FALSE(save("a", true));
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text, "Over a?");
  EXPECT_EQ(gChosenSaveName[0], 0) << "Back leaves no name";
  gBoxAnswer = DIALOG_RESULT_YES;
  EXPECT_TRUE(save("a"));
  ASSERT_EQ(gShown.size(), 2u);
  EXPECT_EQ(gShown[1].text, "Saved as a.");
  gBoxAnswer = DIALOG_RESULT_OK;
  game.eliminated[1] = 0;
  EXPECT_EQ(DefaultSaveExtension(2), ".gm2");
  gInCampaign = 1;
  EXPECT_EQ(DefaultSaveExtension(2), ".cgm");
  gInCampaign = 0;
  // The tutorial's extension replaces the default one.
  game.tutorial = 1;
  EXPECT_TRUE(save("lesson"));
  EXPECT_TRUE(std::filesystem::exists(games + "/lesson.tgm"));
  game.tutorial = 0;

  // Names that would leave the folder are refused with a message, names empty before their dot are
  // not taken; the window stays open, and nothing is written.
  for (const auto& [bad, messages] : {std::pair{"../x", 0u}, {"a/b", 1u}, {"a\\b", 1u}, {".hidden", 0u}}) {
    EXPECT_FALSE(save(bad, true)) << bad;
    EXPECT_EQ(gShown.size(), messages) << bad;
  }
  EXPECT_FALSE(std::filesystem::exists(std::string(vorlix_getUserFolder()) + "/pref/x.gm2"));

  // A save that cannot be written fails visibly and loses nothing. An old file that is read-only is
  // refused (by its permission bits, which hold for root as well) and keeps its bytes.
  game.eliminated[1] = 1;
  const std::string old = games + "/a.gm1";
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes(old);
  ASSERT_FALSE(before.empty());
  std::filesystem::permissions(old, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  gBoxAnswer = DIALOG_RESULT_YES;
  EXPECT_FALSE(save("a.b"));
  ASSERT_EQ(gShown.size(), 2u) << "the question, then the failure";
  EXPECT_NE(gShown[1].text.find("could not be saved"), std::string::npos) << gShown[1].text;
  EXPECT_EQ(bytes(old), before);
  std::filesystem::permissions(old, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A folder that refuses new files: for root no permission bit does, so the saved-games folder is a
  // plain file there, and the rewrite cannot create its temporary file beside the target. Where the tests
  // do not run as root, a read-only folder is tried too.
  const std::string kept = games + ".kept";
  std::filesystem::rename(games, kept);
  std::ofstream(games, std::ios::binary) << "in the folder's place";
  EXPECT_FALSE(save("blocked"));
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_NE(gShown[0].text.find("cannot be created"), std::string::npos) << gShown[0].text;
  EXPECT_EQ(bytes(games), "in the folder's place");
  std::filesystem::remove(games);
  std::filesystem::rename(kept, games);
  if (geteuid() != 0) {
    std::filesystem::permissions(games, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(save("a.b"));
    EXPECT_EQ(gShown.size(), 2u);
    std::filesystem::permissions(games, std::filesystem::perms::owner_all);
    EXPECT_EQ(bytes(old), before);
  }
  game.eliminated[1] = 0;
  gBoxAnswer = DIALOG_RESULT_OK;

  // Between two campaign scenarios the save comes from outside the map: ".cgm", the held hero left held.
  gInCampaign = 1;
  int putBack = 0;
  static int* put = &putBack;
  gAdventureHooks.putSelectedHeroOnMap = [](int) { ++*put; };
  gShown.clear();
  Type(Script(), "camp");
  script_->Press(13);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(SaveGameDialog(true));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::exists(games + "/camp.cgm"));
  EXPECT_EQ(putBack, 0);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text, "Saved as camp.");
  gInCampaign = 0;

  // A network save is written as the local player, and the current player comes back.
  gNetworkGame = 1;
  gLocalPlayerIndex = 0;
  SetCurrentPlayer(1);
  int seenAtSave = -1;
  static int* seen = &seenAtSave;
  gAdventureHooks.putSelectedHeroOnMap = [](int) { *seen = gCurrentPlayerIndex; };
  EXPECT_TRUE(save("net"));
  EXPECT_EQ(seenAtSave, 0);
  EXPECT_EQ(gCurrentPlayerIndex, 1);
  gNetworkGame = 0;
}

// The box and the notice put their own pointer up; once they close, the map's pointer for the cell under the
// mouse is back without the mouse moving, saved or cancelled.
TEST_F(AdventureDialogsTest, AfterTheSaveBoxTheMapsPointerIsBack) {
  NewGame(16);
  std::filesystem::create_directories(std::string(vorlix_getUserFolder()) + "/pref/games");
  // The notice sets the default pointer as the program's message box does.
  gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture*, int) {
    gShown.push_back({text ? text : "", mode});
    gpMouseManager->SetCursor(0, 0, false);
    gpWindowManager->result = DIALOG_RESULT_OK;
  };
  for (const int32_t key : {13, 27}) {
    gShown.clear();
    ScriptedInput& s = Script();
    s.Move(manager->mapViewLeft + 40, manager->mapViewTop + 40);
    Type(s, "pointer");
    s.Press(key);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SaveGameDialog(false), key == 13);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gShown.size(), key == 13 ? 1u : 0u);
    EXPECT_EQ(gpMouseManager->cursorSet, ADV_CURSOR_SET) << "key " << key;
  }
}

// The save screen shows what the player types: its title, the entry with the typed name (replacing the
// proposed one) in a text colour that stands out from the ground (Shift's capitals as typed), and the caret.
TEST_F(AdventureDialogsTest, TheSaveBoxShowsItsTitleAndTheTypedName) {
  std::snprintf(gCurrentSaveName, sizeof gCurrentSaveName, "%s", "NEWGAME.gm1");
  TSingleSelectionWindow window(SELECTION_MODE_SAVE);
  windows->AddWindow(&window, -1);
  window.SetFocusWidget(window.nameEntry->id);
  window.nameEntry->SetVisible(true);
  window.DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  windows->UpdateScreenRegion(window.x, window.y, window.width, window.height);
  const int32_t fx = window.x + window.nameEntry->x, fy = window.y + window.nameEntry->y;
  const int32_t fw = window.nameEntry->width, fh = window.nameEntry->height;
  const uint16_t ground = Shown(window.x + 4, window.y + window.height - 4);
  auto ink = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    int n = 0;
    for (int32_t py = y; py < y + h; ++py)
      for (int32_t px = x; px < x + w; ++px) n += Shown(px, py) != ground;
    return n;
  };
  EXPECT_GT(ink(window.x + 20, window.y + 10, window.width - 40, 24), 20) << "the title";
  EXPECT_EQ(window.nameEntry->text, "NEWGAME") << "the name a save had before any was made, proposed";
  EXPECT_GT(ink(fx + 4, fy + 3, fw - 8, fh - 6), 20) << "the proposed name is drawn";
  window.nameEntry->Propose("");
  // The entry stands on the save strip's own art: the typed name is what changes from the empty entry.
  std::vector<uint16_t> empty;
  for (int32_t py = fy + 3; py < fy + fh - 3; ++py)
    for (int32_t px = fx + 4; px < fx + fw - 4; ++px) empty.push_back(Shown(px, py));
  auto changed = [&] {
    int n = 0;
    size_t i = 0;
    for (int32_t py = fy + 3; py < fy + fh - 3; ++py)
      for (int32_t px = fx + 4; px < fx + fw - 4; ++px) n += Shown(px, py) != empty[i++];
    return n;
  };
  for (int32_t key : {'a', 'b', 'c', 'd'}) {
    const bool capital = key == 'a' || key == 'c';
    EventMessage msg{INPUT_KEY_DOWN, key, 0, capital ? MOD_FLAG_SHIFT : 0, 0, 0, 0, nullptr};
    window.nameEntry->HandleMessage(msg);
  }
  EXPECT_EQ(window.nameEntry->text, "AbCd");
  EXPECT_GT(changed(), 20) << "the typed name is drawn";
  SaveScreenShotWhenAsked("save_box");
  windows->RemoveWindow(&window);
}

// --- The chat line ------------------------------------------------------------------------------------

TEST_F(AdventureDialogsTest, ChatSoloWordAndOrdinaryChat) {
  NewGame(16);
  auto* chat = dynamic_cast<CAdventurMapChatEdit*>(manager->window->GetWidget(ADV_WIDGET_CHAT));
  ASSERT_NE(chat, nullptr);
  // Tab opens the line through the map's keys; the typed word and Enter go through the line.
  EventMessage tab{INPUT_KEY_DOWN, 9, 0, 0, 0, 0, 0, nullptr};
  manager->ProcessMessage(tab);
  EXPECT_TRUE(chat->IsOpen());
  for (const char* text : {"bmtncr ", "BMTNCR"}) {
    chat->Open();
    chat->SetText(text);
    chat->SubmitToAll();
    EXPECT_EQ(gSoloPlay, 0) << text;
    EXPECT_EQ(gChat.back().first, text);
  }
  gPrefs.battleSpeed = 0;
  chat->Open();
  for (char c : std::string("bmtncr")) {
    EventMessage key{INPUT_KEY_DOWN, c, 0, 0, 0, 0, 0, nullptr};
    manager->window->OfferMessageToWidgets(key);
  }
  manager->window->DrawWidgets(true, ADV_WIDGET_CHAT, ADV_WIDGET_CHAT);
  SaveScreenShotWhenAsked("chat_line");
  EventMessage enter{INPUT_KEY_DOWN, 13, 0, 0, 0, 0, 0, nullptr};
  manager->window->OfferMessageToWidgets(enter);
  EXPECT_FALSE(chat->IsOpen()) << "a sent line closes";
  EXPECT_EQ(gSoloPlay, 1);
  EXPECT_EQ(gSoloPlayer, 0);
  EXPECT_EQ(gViewingPlayerBit, 0xFFu);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gPrefs.autoCombat[i], 1);
  EXPECT_EQ(gPrefs.battleSpeed, 2);
  EXPECT_EQ(gPrefs.otherMoveSpeed, 4);
  EXPECT_EQ(gPrefs.ownMoveSpeed, 4);
  EXPECT_EQ(gChat.back().first, "bmtncr");

  // In a network game the view mask stays; a cheat code goes out unchanged and does nothing.
  gSoloPlay = 0;
  SetViewingPlayer(0);
  gNetworkGame = 1;
  Hero(3, 0, 5, 5);
  chat->Open();
  chat->SetText(kCodes[0]);
  chat->SubmitToAll();
  EXPECT_EQ(gChat.back().first, kCodes[0]);
  EXPECT_EQ(game.heroes[3].army.kind[0], -1);
  EXPECT_EQ(game.cheatUsed, 0);
  chat->Open();
  chat->SetText("bmtncr");
  chat->SubmitToAll();
  EXPECT_EQ(gSoloPlay, 1);
  EXPECT_EQ(gViewingPlayerBit, 1u);
}

// The solo word hands the local seat to the computer player: a university visited with questions takes
// the computer's choice rather than opening its window, and the seat's next turn asks whether solo play
// goes on (a box that closes itself after two seconds) in place of the turn prompt. A box left to close
// itself keeps solo play; No ends it and gives the seat back. In a network game the seat's own machine
// runs its turns.
TEST_F(AdventureDialogsTest, TheSoloWordHandsUniversitiesAndTheTurnStartToTheComputer) {
  NewGame(16);
  type_hero& hero = Hero(3, 0, 5, 5);
  game.universities.push_back(type_university{});
  type_map_cell& cell = *game.map.GetCell(6, 5, 0);
  cell.objectKind = 104;
  cell.objectData = 0;
  cell.flags |= CELL_ENTRY;
  static std::vector<std::string> used;
  used.clear();
  ResetObjectVisitsForTests();
  struct ServicesBack {
    ~ServicesBack() { ResetObjectVisitsForTests(); }
  } back;
  gVisitServices.runUniversityWindow = [](type_hero&, const type_university&) { used.push_back("window"); };
  gVisitServices.aiUseUniversity = [](type_hero&, type_map_cell&) { used.push_back("computer"); };
  const auto visit = [&] { manager->VisitObject(&hero, &cell, PackPosition(6, 5, 0), true); };
  visit();
  auto* chat = dynamic_cast<CAdventurMapChatEdit*>(manager->window->GetWidget(ADV_WIDGET_CHAT));
  ASSERT_NE(chat, nullptr);
  const auto goSolo = [&] {
    chat->Open();
    chat->SetText("bmtncr");
    chat->SubmitToAll();
  };
  goSolo();
  ASSERT_EQ(gSoloPlay, 1);
  visit();
  EXPECT_EQ(used, (std::vector<std::string>{"window", "computer"}));

  const ScopedGeneralText lines({{14, "%s, your turn"}, {663, "Go on alone?"}});
  struct Timed {
    std::string text;
    int mode;
    int32_t delay;
  };
  static std::vector<Timed> timed;
  // The question and the prompt (the turn's other boxes, the players out of the game, are not counted).
  gDialogHooks.showTimedDialog = [](const char* text, int mode, const DialogPicture*, int, int32_t delay) {
    const std::string shown = text ? text : "";
    if (shown == "Go on alone?" || shown.find("your turn") != std::string::npos) timed.push_back({shown, mode, delay});
    gpWindowManager->result = gBoxAnswer;
  };
  struct Case {
    int32_t answer;
    int soloAfter;
    size_t boxes;  // the question, then the turn prompt when solo play has ended
  };
  for (const Case c : {Case{DIALOG_RESULT_NO, 0, 2}, Case{DIALOG_RESULT_TIMED_OUT, 1, 1}}) {
    SCOPED_TRACE(c.answer);
    goSolo();
    timed.clear();
    gBoxAnswer = c.answer;
    manager->StartLocalPlayerTurn();
    ASSERT_EQ(timed.size(), c.boxes);
    EXPECT_EQ(timed[0].text, "Go on alone?");
    EXPECT_EQ(timed[0].mode, DIALOG_MODE_YES_NO);
    EXPECT_EQ(timed[0].delay, 2000);
    EXPECT_EQ(gSoloPlay, c.soloAfter);
    if (c.answer != DIALOG_RESULT_NO) continue;
    EXPECT_EQ(timed[1].text, std::string(game.GetPlayerName(0)) + ", your turn");
    EXPECT_EQ(gViewingPlayerBit, 1u) << "the seat's own view";
    EXPECT_EQ(game.players[0].humanSeat, 1);
    EXPECT_EQ(game.players[0].humanControlled, 1);
  }

  // In a network game the computer plays the solo seat's turns on the seat's own machine, so a selection
  // made there lifts the hero as a local turn's does, though it is not the last human seat.
  ASSERT_EQ(gSoloPlay, 1);
  gNetworkGame = 1;
  game.players[1].humanControlled = 0;  // a person at another machine, after this seat
  game.players[0].humanSeat = game.players[0].humanControlled = 0;  // as the computer's turn runs it
  manager->PutSelectedHeroOnMap(0);
  ASSERT_EQ(game.map.GetCell(5, 5, 0)->objectKind, OBJECT_KIND_HERO);
  manager->SetSelectedHero(3, 0, 0, 0);
  EXPECT_TRUE(manager->selectedHeroHeld);
  EXPECT_NE(game.map.GetCell(5, 5, 0)->objectKind, OBJECT_KIND_HERO) << "lifted off its cell";
  manager->PutSelectedHeroOnMap(0);
  gNetworkGame = 0;
}

TEST_F(AdventureDialogsTest, CheatCodesTheirEffectsAndMarks) {
  NewGame(16);
  auto* chat = dynamic_cast<CAdventurMapChatEdit*>(manager->window->GetWidget(ADV_WIDGET_CHAT));
  ASSERT_NE(chat, nullptr);
  int puzzleOpened = 0;
  static int* opened = &puzzleOpened;
  gAdvCommandServices.puzzleMap = [] { ++*opened; };
  auto send = [&](const char* text) {
    chat->Open();
    chat->SetText(text);
    testing::internal::CaptureStdout();
    chat->SubmitToAll();
    return testing::internal::GetCapturedStdout();
  };
  // A hero code without a selected hero: no match, nothing marked, sent unchanged.
  std::string log = send(kCodes[0]);
  EXPECT_EQ(gChat.back().first, kCodes[0]);
  EXPECT_EQ(log.find("vorlix_cheating"), std::string::npos);
  EXPECT_FALSE(IsAchievementUnlocked(CHEAT_ACHIEVEMENT));
  EXPECT_EQ(game.cheatUsed, 0);

  // Code 15: the palette switch, with no mark at all.
  log = send(kCodes[14]);
  EXPECT_TRUE(gColourBoost);
  EXPECT_EQ(gChat.back().first, kCodes[14]);
  EXPECT_EQ(log.find("vorlix_cheating"), std::string::npos);
  EXPECT_EQ(game.cheatUsed, 0);
  send(kCodes[14]);
  EXPECT_FALSE(gColourBoost);

  type_hero& hero = Hero(3, 0, 5, 5);
  hero.army.kind[0] = 1;
  hero.army.count[0] = 7;
  game.players[0].resources[6] = 2147483000;
  struct Case {
    int code;
    bool (*effect)(const type_game& g, const type_hero& h);
  };
  const Case cases[] = {
      {1, [](const type_game&, const type_hero& h) { return h.army.kind[0] == 1 && h.army.kind[1] == 13 && h.army.count[6] == 5; }},
      // War machines are worn in their own slots: the backpack never takes one.
      {3, [](const type_game&, const type_hero& h) {
         return h.IsWearing(4) && h.IsWearing(5) && h.IsWearing(6) && h.backpackCount == 0;
       }},
      {4, [](const type_game&, const type_hero& h) { return h.heroLevel >= 2; }},
      {5, [](const type_game&, const type_hero& h) { return (h.flags & HERO_MAX_LUCK) != 0; }},
      {6, [](const type_game&, const type_hero& h) {
         return (h.flags & HERO_UNLIMITED_MOVEMENT) && h.movementLeft == h.GetMaxMovementPoints(false) &&
                h.movementOfDay == h.movementLeft;
       }},
      {7, [](const type_game&, const type_hero& h) { return (h.flags & HERO_MAX_MORALE) != 0; }},
      {8, [](const type_game& g, const type_hero&) { return g.players[0].bonusPuzzlePieces == 48; }},
      {9, [](const type_game&, const type_hero&) { return (gVisibilityMap.front() & 1) && (gVisibilityMap.back() & 1); }},
      {10, [](const type_game& g, const type_hero&) {
         return g.players[0].resources[0] == 100 && g.players[0].resources[6] == 2147483647;
       }},
      {13, [](const type_game&, const type_hero& h) {
         return h.spellPoints == 999 && h.HasArtifact(0) && h.learnedSpells[0] && h.learnedSpells[69] &&
                h.availableSpells[69];
       }},
      {14, [](const type_game&, const type_hero&) { return gTownBuildAllFlag == 1; }},
      {2, [](const type_game&, const type_hero& h) { return h.army.kind[1] == 13; }},
  };
  std::fill(gVisibilityMap.begin(), gVisibilityMap.end(), uint16_t{0});
  hero.heroLevel = 1;
  for (const Case& c : cases) {
    ResetAchievementsForTests();
    game.cheatUsed = 0;
    log = send(kCodes[c.code - 1]);
    EXPECT_TRUE(c.effect(game, hero)) << "code " << c.code;
    EXPECT_NE(log.find("vorlix_cheating\n"), std::string::npos) << "code " << c.code;
    EXPECT_EQ(log.find(kCodes[c.code - 1]), std::string::npos) << "the code never reaches the log";
    EXPECT_TRUE(IsAchievementUnlocked(CHEAT_ACHIEVEMENT)) << "code " << c.code;
    EXPECT_EQ(gChat.back().first, "Cheater!") << "code " << c.code;
    EXPECT_EQ(game.cheatUsed, 1) << "code " << c.code;
  }
  EXPECT_EQ(puzzleOpened, 1);
  // In hot seat the codes are ordinary chat.
  gGameType = GAME_TYPE_HOT_SEAT;
  hero.flags = 0;
  send(kCodes[4]);
  EXPECT_EQ(hero.flags & HERO_MAX_LUCK, 0u);
  EXPECT_EQ(gChat.back().first, kCodes[4]);
}

TEST(CheatScramble, LettersOnlyAndAtMost199) {
  EXPECT_EQ(ScrambleLetters("Ab 1-z"), ScrambleLetters("aB 1-Z"));
  EXPECT_EQ(ScrambleLetters("1 -"), "1 -");
  EXPECT_NE(ScrambleLetters("abc"), "abc");
  EXPECT_EQ(ScrambleLetters(std::string(300, 'x').c_str()).size(), 199u);
  EXPECT_EQ(MatchCheatCode(ScrambleLetters("ArdentLegion")), 1) << "letter case does not matter";
  EXPECT_EQ(MatchCheatCode(ScrambleLetters("ardentlegion ")), 0);
  for (int code = 1; code <= CHEAT_CODE_COUNT; ++code)
    EXPECT_EQ(MatchCheatCode(ScrambleLetters(kCodes[code - 1])), code);
}

}  // namespace

}  // namespace advoptions_test
