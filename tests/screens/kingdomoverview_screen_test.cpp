// The kingdom overview on the sample data set: the paging keys and the slider's values, the remembered
// rows held inside a shrinking list, the backpack strip's stepping, the values the hero rows show, the
// towns' outer dwelling and the structure column, and the presses that open the town, the hero screen and
// recruitment. The map's overview button runs the window through the hook the program installs.
//
// With ARDENT_SHOT_DIR set, the tests keep pictures of the heroes page in both views and of the towns
// page, at 800 and 1066 wide.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advcommands.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "adventure/resourcedisplay.h"
#include "game/army.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "game/texttables.h"
#include "game/town.h"
#include "render/sdlgraph.h"
#include "screens/creatureinfo.h"
#include "screens/heroscreen.h"
#include "screens/kingdomoverview.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/shellhooks.h"
#include "shell/slider.h"
#include "shell/textentry.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "support/adventure_screen_fixture.h"
#include "support/grass_game.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/scripted_input.h"
#include "town/recruit.h"
#include "town/townmgr.h"

// Most tests here set up a small grass game in a fixture, open the overview with
// BeginKingdomOverview, and hand messages straight to its window handler. They then read the
// result from the widgets and from the shared gOverview state. A widget id is a row's base plus an
// offset, so the same few helpers serve both pages. The remembered page and rows outlive a window,
// which is why some tests clear them between openings and others rely on them. SetUp replaces the
// message box, the idle tick and the service tables, and TearDown puts them back.
void InstallProgramHooks();

namespace kingdomoverview_screen_test {

namespace {

// --- What needs no screen ---------------------------------------------------------------------------

TEST(KingdomOverviewRules, ExperienceIsShownInThousandsFromTenThousand) {
  // The pairs sit around the change of form: 9999 is still written in full, 10000 is the first in
  // thousands, and 10999 shows that the remainder is dropped, since rounding would give 11k.
  const std::pair<int32_t, const char*> rows[] = {{0, "0"},       {9999, "9999"}, {10000, "10k"},
                                                  {10999, "10k"}, {12345, "12k"}, {250000, "250k"}};
  for (const auto& [experience, shown] : rows)
    EXPECT_EQ(OverviewExperienceText(experience), shown) << experience;
}

TEST(KingdomOverviewRules, TheStructureListCountsMinesAndFlagsTheRest) {
  type_game game;
  ResetToGrassMap(game, 16);
  const int32_t saved = gCurrentPlayerIndex;
  // Player 1 is current while the list is gathered for player 0. With both roles on one player,
  // the owned-object check further down could not tell whose list was read.
  gCurrentPlayerIndex = 1;
  // Appends one mine with only the three fields that matter here set; the others keep what
  // type_mine starts with.
  auto mine = [&game](int owner, int kind, int abandoned) {
    type_mine m;
    m.owner = static_cast<int8_t>(owner);
    m.kind = static_cast<int8_t>(kind);
    m.abandoned = static_cast<uint8_t>(abandoned);
    game.mines.push_back(m);
  };
  mine(0, 2, 0);
  mine(0, 2, 0);
  mine(0, 6, 0);
  mine(0, 3, 1);                     // abandoned: a flag, not a count
  mine(0, MINE_KIND_LIGHTHOUSE, 0);  // a lighthouse
  mine(1, 0, 0);                     // another player's
  // Only the first and the fourth creature are set, because those are the two places the cases
  // below tell apart.
  auto dwelling = [&game](int owner, int first, int fourth) {
    type_dwelling d;
    d.owner = static_cast<int8_t>(owner);
    d.creatures[0] = first;
    d.creatures[3] = fourth;
    game.dwellings.push_back(d);
  };
  // A first kind below 112 gives the frame by halving: 21 / 2 = 10.
  dwelling(0, 21, -1);    // kind 21: frame 10
  dwelling(0, 116, 117);  // no first kind below 112, a fourth from 116: the outer dwellings' frame
  dwelling(0, 115, 113);  // neither: nothing
  dwelling(1, 4, -1);
  type_map_garrison garrison;
  garrison.owner = 0;
  garrison.x = 3;
  garrison.y = 4;
  // The garrison record carries no look of its own here; the two garrisons differ by the subtype
  // of the map cell they stand on, so the cells must be set before the list is collected.
  game.map.GetCell(3, 4, 0)->subtype = 0;
  game.garrisons.push_back(garrison);
  // push_back has copied the first garrison, so the same variable can be moved and used for the
  // second.
  garrison.x = 5;
  game.map.GetCell(5, 4, 0)->subtype = 1;
  game.garrisons.push_back(garrison);

  std::vector<int32_t> frames;
  int counts[7];
  CollectOverviewStructures(game, 0, frames, counts);
  // In order: 59 and 56 come from the abandoned mine and the lighthouse, 10 and 60 from the first
  // two dwellings, 57 and 58 from the two garrisons. The third dwelling and everything of player 1
  // add nothing.
  EXPECT_EQ(frames, (std::vector<int32_t>{59, 56, 10, 60, 57, 58}));
  // One count for each mine kind 0 to 6: two mines of kind 2 and one of kind 6. The abandoned mine
  // of kind 3 and the other player's mine of kind 0 leave their places at zero.
  EXPECT_EQ(std::vector<int>(counts, counts + 7), (std::vector<int>{0, 0, 2, 0, 0, 0, 1}));
  // The owned-object flag follows the current player's list.
  game.players[1].ownedObjects.push_back(PackPosition(1, 1, 0));
  CollectOverviewStructures(game, 0, frames, counts);
  EXPECT_EQ(frames.back(), 61);
  // A hundred places at most.
  for (int i = 0; i < 120; ++i) dwelling(0, 2, -1);
  CollectOverviewStructures(game, 0, frames, counts);
  EXPECT_EQ(frames.size(), static_cast<size_t>(OVERVIEW_MAX_STRUCTURES));
  // The checks above are EXPECTs, which do not leave the test, so the shared index is put back
  // even after one of them fails.
  gCurrentPlayerIndex = saved;
}

// --- The window on the sample data set --------------------------------------------------------------

struct Box {
  std::string text;
  int32_t mode;
};
// Filled by RecordBox and cleared in SetUp; a test that counts boxes after earlier presses clears
// it again first.
std::vector<Box> gBoxes;
// Takes the place of the message box and returns at once, so a press that would show a text needs
// no input to dismiss it. A null text is kept as an empty one, since a std::string cannot be built
// from null.
void RecordBox(const char* text, int32_t mode, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  gBoxes.push_back({text ? text : "", mode});
}

// What the idle ticks saw on the top of the window stack while the map ran the overview.
bool gSawOverview = false;
// A name set here asks for one picture. WatchIdle clears it after the first tick that finds the
// overview on top, so later ticks do not take it again.
std::string gShotName;
void (*gIdleBefore)() = nullptr;
// Runs the earlier tick first, then looks at the top window. The cast yields null for an empty
// stack or another kind of window, so only ticks with the overview itself on top are noted.
void WatchIdle() {
  if (gIdleBefore) gIdleBefore();
  if (gpWindowManager && dynamic_cast<TOverviewWindow*>(gpWindowManager->topWindow)) {
    gSawOverview = true;
    if (!gShotName.empty()) {
      SaveScreenShotWhenAsked(gShotName.c_str());
      gShotName.clear();
    }
  }
}

// The names must differ, because ShownHeroes turns a row's name back into a hero id. Ids from 8
// upwards would repeat them.
constexpr const char* kHeroNames[8] = {"Aldric",  "Brannoc", "Caddoc",  "Edda",
                                       "Fenwick", "Gisla",   "Harwood", "Ilse"};

// Gives each test a 24-wide map with player 0 to move, no heroes or towns until the helpers add
// them, and the overview's remembered state cleared.
class KingdomOverviewTest : public AdventureScreenTest {
 protected:
  KingdomOverviewTest() : AdventureScreenTest({}) {}
  void SetUp() override {
    AdventureScreenTest::SetUp();
    ASSERT_TRUE(LoadTextTablesQuietly());
    ResetToGrassMap(game, 24);
    // Players 0 and 1 are both seated and controlled by humans; the current, viewing and local
    // player are all set to 0 below.
    for (int p : {0, 1}) game.players[p].humanSeat = game.players[p].humanControlled = 1;
    // -1 stands for nothing selected, so no player points at a hero or town that a test has not
    // made.
    for (type_player& player : game.players) player.selectedHero = player.selectedTown = -1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    savedBox_ = gScreensMessageBox;
    gScreensMessageBox = RecordBox;
    gBoxes.clear();
    savedServices_ = gKingdomOverviewServices;
    savedCommands_ = gAdvCommandServices;
    savedIdle_ = gShellHooks.idleTick;
    // WatchIdle replaces the hook, so it needs something to pass the tick on to; with no hook
    // installed that is the plain IdleTick.
    gIdleBefore = gShellHooks.idleTick ? gShellHooks.idleTick : IdleTick;
    gShellHooks.idleTick = WatchIdle;
    gSawOverview = false;
    gShotName.clear();
    gpManagerChain = &chain_;
    ResetOverviewForTests();
  }
  // Undoes SetUp. An open window goes first, while the script, the manager chain, the services and
  // the texts it was opened with are still there.
  void TearDown() override {
    // Some tests end with the window open, and a failed ASSERT can leave one too.
    if (gOverview.window) EndKingdomOverview();
    script_.reset();
    ResetOverviewForTests();
    gpManagerChain = nullptr;
    gShellHooks.idleTick = savedIdle_;
    gAdvCommandServices = savedCommands_;
    gKingdomOverviewServices = savedServices_;
    gScreensMessageBox = savedBox_;
    ForgetTextTablesForTests();
    AdventureScreenTest::TearDown();
  }

  // Puts hero `id` on the map for player 0 with one stack of 5 + id creatures of kind 2, so hero 3
  // leads 8. The x of 2 + 2 * id keeps heroes apart and reaches 16 for id 7, inside the map. The
  // placing is checked with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  type_hero& Hero(int id) {
    type_hero& hero = game.heroes[id];
    hero.id = id;
    hero.portrait = static_cast<uint8_t>(id);
    hero.heroLevel = 2;
    std::snprintf(hero.name, sizeof hero.name, "%s", kHeroNames[id % 8]);
    hero.army.Clear();
    hero.army.Add(2, 5 + id);
    EXPECT_TRUE(hero.AddToMap(0, PackPosition(2 + 2 * id, 3, 0), true));
    return hero;
  }
  void Heroes(int n) {
    for (int id = 0; id < n; ++id) Hero(id);
  }
  // Adds a town for player 0 with three dwellings built. The returned reference points into the
  // game.towns vector, so a later call may move the towns and leave an earlier reference dangling.
  type_town& Town(int faction) {
    type_town town;
    town.id = static_cast<uint8_t>(game.towns.size());
    town.faction = static_cast<int8_t>(faction);
    town.owner = 0;
    town.x = static_cast<uint8_t>(4 + 4 * town.id);
    town.y = 12;
    std::snprintf(town.name, sizeof town.name, "Thornwick");
    town.allowed = gFactionBuildings[faction];
    town.built = BuildingBit(10) | BuildingBit(7);
    for (int d = 0; d < 3; ++d) town.built |= BuildingBit(BUILDING_DWELLING_1 + d);
    // Usable buildings are worked out from `built`, so this must follow every change to it; a test
    // that adds a building calls it again.
    town.UpdateUsableBuildings();
    for (int d = 0; d < TOWN_DWELLINGS; ++d) town.recruitPool[d] = static_cast<int16_t>(3 + d);
    game.towns.push_back(town);
    type_player& player = game.players[0];
    // The owner field alone does not put the town in the player's own list, so its id is added
    // here as well.
    player.towns[player.townCount++] = static_cast<int8_t>(town.id);
    return game.towns.back();
  }

  // Null both when no window is open and when the window has no such widget, which lets tests
  // check that a widget was not made at all.
  widget* W(int32_t id) { return gOverview.window ? gOverview.window->GetWidget(id) : nullptr; }
  std::string Text(int32_t id) {
    auto* text = dynamic_cast<textWidget*>(W(id));
    return text ? text->text : "<none>";
  }
  int32_t Frame(int32_t id) {
    auto* icon = dynamic_cast<iconWidget*>(W(id));
    return icon ? icon->frame : -1;
  }
  // False for a hidden widget and for a missing one alike; where the difference matters the tests
  // also look at W.
  bool Shown(int32_t id) {
    widget* w = W(id);
    return w && (w->flags & WIDGET_DRAWN);
  }
  // Calls the handler directly, past the message queue, and so needs an open window. The handler's
  // own answer comes back to the caller.
  int Answer(EventMessage msg) { return gOverview.window->WindowHandler(msg); }
  int KeyDown(int32_t key) { return Answer(EventMessage{INPUT_KEY_DOWN, key, 0, 0, 0, 0, 0, nullptr}); }
  // Sends the clicked note, which the tabs, arrows and page buttons act on; portraits, creatures
  // and artifacts are tried with Press instead.
  int Click(int32_t id) {
    return Answer(EventMessage{INPUT_COMMAND, WIDGET_NOTE_CLICKED, id, 0, 0, 0, 0, nullptr});
  }
  int Press(int32_t id, bool right = false) {
    return Answer(EventMessage{INPUT_COMMAND, right ? WIDGET_NOTE_RIGHT_PRESSED : WIDGET_NOTE_PRESSED, id,
                               right ? FLAG_RIGHT_BUTTON_COMMAND : 0, 0, 0, 0, nullptr});
  }
  // The list places the four rows show, by the heroes' names (-1 for an empty row).
  std::vector<int> ShownHeroes() {
    // A row without a hero matches none of the names and stays -1.
    std::vector<int> shown;
    for (int r = 0; r < OVERVIEW_ROWS; ++r) {
      const std::string name = Text(OverviewRowBase(r) + OVERVIEW_HERO_NAME);
      int found = -1;
      for (int i = 0; i < 8; ++i)
        if (name == kHeroNames[i]) found = i;
      shown.push_back(found);
    }
    return shown;
  }
  // The old script is dropped before the new one is made. Assigning alone would build the new
  // script while the old one was still alive.
  ScriptedInput& Script() {
    script_.reset();
    script_ = std::make_unique<ScriptedInput>();
    return *script_;
  }
  static void ClickAt(ScriptedInput& s, int32_t x, int32_t y) { s.Move(x, y).LeftDown(x, y).LeftUp(x, y); }
  static void Tap(ScriptedInput& s, int32_t key) {
    s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
  }
  // Left edge of the 800-wide layout centred on the screen: 0 at a width of 800, and (1066 - 800)
  // / 2 = 133 at 1066.
  static int32_t Left() { return (vorlix_getEnlargedWidth() - 800) / 2; }

  ScopedRuleTables rules_;
  // gpManagerChain points at this member from SetUp until TearDown sets it back to null, so the
  // pointer does not outlive the fixture.
  ManagerChain chain_;
  std::unique_ptr<ScriptedInput> script_;
  ScreensMessageBox savedBox_ = nullptr;
  KingdomOverviewServices savedServices_{};
  AdvCommandServices savedCommands_{};
  // Holds the hook as it was found, null included, whereas gIdleBefore holds the tick to call.
  void (*savedIdle_)() = nullptr;
};

// With four rows on a page, the last allowed first row is the hero count minus 4, never below 0,
// and the slider has one value more than that. Eight heroes give a last first row of 4 and 5
// values. With five, page down from 0 would reach 4 but is held at 1, and page up from 1 is held
// at 0.
TEST_F(KingdomOverviewTest, ThePagingKeysAndTheSliderFollowTheHeroCount) {
  struct Row {
    int heroes;
    std::vector<int32_t> keys;
    int first;
    int32_t sliderValues;
    std::vector<int> shown;
  };
  const int kHome = TEXT_KEY_HOME, kEnd = TEXT_KEY_END, kUp = SLIDER_KEY_PAGE_UP,
            kDown = SLIDER_KEY_PAGE_DOWN;
  const Row rows[] = {
      {0, {kHome}, 0, 1, {-1, -1, -1, -1}},      {0, {kEnd}, 0, 1, {-1, -1, -1, -1}},
      {0, {kDown}, 0, 1, {-1, -1, -1, -1}},      {0, {kUp}, 0, 1, {-1, -1, -1, -1}},
      {3, {kEnd}, 0, 1, {0, 1, 2, -1}},          {5, {}, 0, 2, {0, 1, 2, 3}},
      {5, {kEnd}, 1, 2, {1, 2, 3, 4}},           {5, {kDown}, 1, 2, {1, 2, 3, 4}},
      {5, {kDown, kUp}, 0, 2, {0, 1, 2, 3}},     {5, {kEnd, kHome}, 0, 2, {0, 1, 2, 3}},
      {8, {kDown}, 4, 5, {4, 5, 6, 7}},          {8, {kDown, kDown}, 4, 5, {4, 5, 6, 7}},
      {8, {kEnd, kUp, kUp}, 0, 5, {0, 1, 2, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.heroes << " heroes, " << row.keys.size() << " keys");
    while (game.players[0].heroCount > 0) game.heroes[game.players[0].heroes[0]].RemoveFromGame(true);
    ASSERT_EQ(game.players[0].heroCount, 0);
    // Without this the first row remembered from the previous table entry would carry over into
    // this one.
    ResetOverviewForTests();
    Heroes(row.heroes);
    BeginKingdomOverview();
    ASSERT_NE(gOverview.window, nullptr);
    // The window answers 1 even when the key cannot move the list, as with an empty one.
    for (int32_t key : row.keys) EXPECT_EQ(KeyDown(key), 1);
    EXPECT_EQ(gOverview.first[OVERVIEW_PAGE_HEROES], row.first);
    ASSERT_NE(gOverview.pageSlider, nullptr);
    EXPECT_EQ(gOverview.pageSlider->count, row.sliderValues);
    EXPECT_EQ(gOverview.pageSlider->value, 0) << "the keys leave the slider where it is";
    EXPECT_EQ(ShownHeroes(), row.shown);
    // The empty-row pictures lie under every row.
    for (int r = 0; r < OVERVIEW_ROWS; ++r) EXPECT_NE(W(OverviewRowBase(r) + 1), nullptr);
    EndKingdomOverview();
  }
}

TEST_F(KingdomOverviewTest, TheRememberedRowAndPageAreHeldInsideAShrinkingList) {
  Heroes(8);
  BeginKingdomOverview();
  KeyDown(TEXT_KEY_END);
  EXPECT_EQ(gOverview.first[OVERVIEW_PAGE_HEROES], 4);
  // Two heroes leave while the window is open (as a dismissal in the hero screen does): the next rebuild
  // reads the list afresh and holds the first row inside it.
  game.heroes[7].RemoveFromGame(true);
  game.heroes[6].RemoveFromGame(true);
  RebuildOverviewRows(false);
  // Six heroes remain, so the old first row of 4 is pulled back to 6 - 4 = 2.
  EXPECT_EQ(gOverview.first[OVERVIEW_PAGE_HEROES], 2);
  EXPECT_EQ(ShownHeroes(), (std::vector<int>{2, 3, 4, 5}));
  Town(0);
  Click(OVERVIEW_ID_TOWNS_PAGE);
  EXPECT_EQ(gOverview.page, OVERVIEW_PAGE_TOWNS);
  EXPECT_EQ(Text(OverviewRowBase(0) + OVERVIEW_TOWN_NAME), "Thornwick");
  EndKingdomOverview();

  // Reopened with fewer heroes: the page and the row come back, held inside the new count.
  game.heroes[5].RemoveFromGame(true);
  game.heroes[4].RemoveFromGame(true);
  BeginKingdomOverview();
  EXPECT_EQ(gOverview.page, OVERVIEW_PAGE_TOWNS);
  Click(OVERVIEW_ID_HEROES_PAGE);
  // Four heroes now fit on one page, so the row 2 left from before the close comes down to 0.
  EXPECT_EQ(gOverview.first[OVERVIEW_PAGE_HEROES], 0);
  EXPECT_EQ(ShownHeroes(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(gOverview.pageSlider->count, 1);
}

// The strip's length is the last occupied entry plus one, gaps included. Last entry 5 makes six
// places, which all fit, so the arrows do nothing. Last entry 9 makes ten, so the offset runs 0 to
// 9 and wraps: left from 0 gives 9, and left, left, right goes 9, 8, 9.
TEST_F(KingdomOverviewTest, TheBackpackStripStepsOnlyPastEightAndWraps) {
  type_hero& hero = Hero(0);
  const int32_t base = OverviewRowBase(0);
  struct Row {
    int last;  // the last occupied entry, -1 for an empty backpack
    std::vector<int32_t> clicks;
    int offset;
    int icons;
  };
  const int32_t kLeft = base + OVERVIEW_HERO_BACKPACK_LEFT, kRight = base + OVERVIEW_HERO_BACKPACK_RIGHT;
  const Row rows[] = {
      {5, {kRight}, 0, 6},
      {5, {kLeft}, 0, 6},
      {9, {kRight}, 1, 8},
      {9, std::vector<int32_t>(9, kRight), 9, 8},
      {9, std::vector<int32_t>(10, kRight), 0, 8},
      {9, {kLeft}, 9, 8},
      {9, {kLeft, kLeft, kRight}, 9, 8},
      {-1, {kRight, kLeft}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "last " << row.last << ", " << row.clicks.size() << " clicks");
    for (type_artifact_slot& entry : hero.backpack) entry = type_artifact_slot{};
    // Entries 0..last hold artifacts 10 + i, with a gap at 2.
    for (int i = 0; i <= row.last; ++i)
      if (i != 2) hero.backpack[i].id = 10 + i;
    // The remembered state is not cleared between entries here, yet each count of clicks starts
    // from offset 0: ten steps right end at 0 although the entry before ended at 9.
    BeginKingdomOverview();
    Click(base + OVERVIEW_HERO_TAB_BACKPACK);
    EXPECT_EQ(gOverview.viewMode[0], OVERVIEW_VIEW_BACKPACK);
    EXPECT_EQ(Frame(base + OVERVIEW_ROW_SLOT), 5);
    EXPECT_NE(W(kLeft), nullptr);
    EXPECT_NE(W(kRight), nullptr);
    for (int32_t id : row.clicks) Click(id);
    EXPECT_EQ(gOverview.backpackOffset[0], row.offset);
    EXPECT_EQ(GetLastBackpackSlot(0), row.last);
    for (int e = 0; e < OVERVIEW_BACKPACK_PLACES; ++e) {
      const int32_t id = base + OVERVIEW_HERO_FIRST_BACKPACK + e;
      // A place past the strip's end has no widget, while the gap at entry 2 has one that is
      // hidden. Skipping here also keeps an empty backpack, where last + 1 is 0, from reaching the
      // remainder below.
      if (e >= row.icons) {
        EXPECT_EQ(W(id), nullptr) << e;
        continue;
      }
      // Places past the last entry start again from the first: at offset 9 of ten entries, place 0
      // shows entry 9 and place 1 shows entry 0.
      const int entry = (row.offset + e) % (row.last + 1);
      EXPECT_EQ(Shown(id), entry != 2) << e;
      if (entry != 2) {
        EXPECT_EQ(Frame(id), 10 + entry) << e;
      }
    }
    // The worn tabs bring the worn slots back.
    Click(base + OVERVIEW_HERO_TAB_FIRST_HALF);
    EXPECT_EQ(W(kRight), nullptr);
    EndKingdomOverview();
  }
}

// All four skills stop at 99 on the row, but the first two go down to 0 and the last two only to
// 1. The stored values are int8_t, so the table tries both ends of that type, -128 and 127.
TEST_F(KingdomOverviewTest, TheHeroRowShowsClampedSkillsExperienceAndTheWornHalves) {
  struct Row {
    int8_t primary[4];
    int32_t experience;
    std::vector<std::string> shown;
    std::string experienceText;
  };
  const Row rows[] = {
      {{0, 0, 0, 0}, 9999, {"0", "0", "1", "1"}, "9999"},
      {{-5, -1, -3, -128}, 10000, {"0", "0", "1", "1"}, "10k"},
      {{100, 127, 99, 120}, 12345, {"99", "99", "99", "99"}, "12k"},
      {{7, 3, 2, 1}, 0, {"7", "3", "2", "1"}, "0"},
  };
  type_hero& hero = Hero(0);
  // Slots 0, 9 and 17 are the first of each half and the last of the second. Id 0 in slot 17 is a
  // real artifact and must not be taken for an empty slot.
  hero.worn[0].id = 20;
  hero.worn[9].id = 21;
  hero.worn[17].id = 0;
  const int32_t base = OverviewRowBase(0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.experience);
    std::copy(row.primary, row.primary + 4, hero.primarySkill);
    hero.experience = row.experience;
    BeginKingdomOverview();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(base + OVERVIEW_HERO_FIRST_VALUE + i), row.shown[i]) << i;
    EXPECT_EQ(Text(base + OVERVIEW_HERO_EXPERIENCE), row.experienceText);
    EndKingdomOverview();
  }
  BeginKingdomOverview();
  // First half: slots 0..8; slot 0 shows its artifact, an empty slot is hidden.
  EXPECT_EQ(Frame(base + OVERVIEW_HERO_FIRST_WORN), 20);
  EXPECT_FALSE(Shown(base + OVERVIEW_HERO_FIRST_WORN + 1));
  Click(base + OVERVIEW_HERO_TAB_SECOND_HALF);
  // The same nine places now show slots 9 to 17, so place 0 is slot 9 and place 8 is slot 17.
  EXPECT_EQ(Frame(base + OVERVIEW_HERO_FIRST_WORN), 21);
  EXPECT_EQ(Frame(base + OVERVIEW_HERO_FIRST_WORN + 8), 0) << "slot 17, the spell book";
  auto* tab = W(base + OVERVIEW_HERO_TAB_SECOND_HALF);
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(tab->flags & WIDGET_HIGHLIGHTED);
  EXPECT_FALSE(W(base + OVERVIEW_HERO_TAB_FIRST_HALF)->flags & WIDGET_HIGHLIGHTED);
  // The army is packed from the left: the stack of slot 3 stands first.
  hero.army.Clear();
  hero.army.kind[3] = 6;
  hero.army.count[3] = 12;
  RebuildOverviewRows(false);
  // The id keeps the army slot, 3, while x tells where the stack stands on the row. The frame is
  // the kind plus 2, and the count's text lies seven ids after its icon.
  EXPECT_EQ(Frame(base + OVERVIEW_HERO_FIRST_ARMY + 3), 8);
  EXPECT_EQ(W(base + OVERVIEW_HERO_FIRST_ARMY + 3)->x, 28);
  EXPECT_EQ(Text(base + OVERVIEW_HERO_FIRST_ARMY + 7 + 3), "12");
  // The artifact of a worn slot tells of itself; an empty one says nothing.
  gBoxes.clear();
  // The rebuild leaves the second half showing, so the first place is slot 9 here and not slot 0.
  Press(base + OVERVIEW_HERO_FIRST_WORN, true);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].text, GetArtifactDescription(hero.worn[9]));
  EXPECT_EQ(gBoxes[0].mode, DIALOG_MODE_POPUP);
  Press(base + OVERVIEW_HERO_FIRST_WORN + 1);
  EXPECT_EQ(gBoxes.size(), 1u);
}

// The outer dwelling's widgets need more than building 22 in the town: until the owner has a
// dwelling on the map there is nothing to pick, and they are not made at all.
TEST_F(KingdomOverviewTest, TheOuterDwellingShowsOnlyOncePickedAndTheColumnScrolls) {
  type_town& town = Town(5);
  town.built |= BuildingBit(22);
  town.UpdateUsableBuildings();
  ASSERT_TRUE(town.Usable(22));
  const int32_t base = OverviewRowBase(0);
  BeginKingdomOverview();
  Click(OVERVIEW_ID_TOWNS_PAGE);
  for (int32_t k : {OVERVIEW_TOWN_OUTSIDE_GROWTH, OVERVIEW_TOWN_OUTSIDE_GROWTH_TEXT,
                    OVERVIEW_TOWN_OUTSIDE_AVAILABLE, OVERVIEW_TOWN_OUTSIDE_AVAILABLE_COUNT})
    EXPECT_EQ(W(base + k), nullptr) << "no dwelling of the owner on the map: nothing to pick";
  EXPECT_EQ(game.towns[0].outsideCreature, -1);
  EndKingdomOverview();

  // One owned dwelling of a level-1 creature: the town picks it, the row shows it with "+0".
  type_dwelling dwelling;
  dwelling.owner = 0;
  dwelling.creatures[0] = 4;
  game.dwellings.push_back(dwelling);
  BeginKingdomOverview();
  // Opening the overview writes the pick into the town itself, so it is read from the game and not
  // from a widget.
  ASSERT_EQ(game.towns[0].outsideCreature, 4);
  EXPECT_EQ(Frame(base + OVERVIEW_TOWN_OUTSIDE_GROWTH), 4 + 2);
  EXPECT_EQ(Text(base + OVERVIEW_TOWN_OUTSIDE_GROWTH_TEXT), "+0");
  EXPECT_EQ(Text(base + OVERVIEW_TOWN_OUTSIDE_AVAILABLE_COUNT), std::to_string(game.towns[0].outsideGrowth));
  // Three dwellings built: the outer one stands at the fourth place.
  EXPECT_EQ(W(base + OVERVIEW_TOWN_OUTSIDE_GROWTH)->x, 78 + 37 * 3);
  EndKingdomOverview();

  // The structure column: seven entries never scroll, eight scroll to one at most.
  for (int total : {7, 8}) {
    SCOPED_TRACE(total);
    game.dwellings.clear();
    for (int i = 0; i < total; ++i) {
      type_dwelling d;
      d.owner = 0;
      // Even kinds give entry i the frame i, so the frame of the first place tells directly how
      // far the column has scrolled.
      d.creatures[0] = 2 * i;
      game.dwellings.push_back(d);
    }
    BeginKingdomOverview();
    ASSERT_EQ(gOverview.structures.size(), static_cast<size_t>(total));
    // Two clicks for at most one step: with eight entries the second must be held at 8 - 7 = 1,
    // and with seven both must leave the scroll at 0.
    Click(OVERVIEW_ID_STRUCTURES_DOWN);
    Click(OVERVIEW_ID_STRUCTURES_DOWN);
    EXPECT_EQ(gOverview.structureScroll, total - 7);
    Click(OVERVIEW_ID_STRUCTURES_TOP);
    EXPECT_EQ(gOverview.structureScroll, 0);
    Click(OVERVIEW_ID_STRUCTURES_END);
    EXPECT_EQ(gOverview.structureScroll, total - 7);
    EXPECT_EQ(Frame(OVERVIEW_ID_FIRST_STRUCTURE), total - 7) << "entry scroll + 0 is creature 2 (scroll) / 2";
    Click(OVERVIEW_ID_STRUCTURES_UP);
    EXPECT_EQ(gOverview.structureScroll, 0);
    EndKingdomOverview();
  }
  game.dwellings.resize(2);
  BeginKingdomOverview();
  EXPECT_TRUE(Shown(OVERVIEW_ID_FIRST_STRUCTURE + 1));
  EXPECT_FALSE(Shown(OVERVIEW_ID_FIRST_STRUCTURE + 2)) << "places past the list are hidden";
}

TEST_F(KingdomOverviewTest, AHeroPortraitInATownRowOpensTheHeroScreenAndTheRowsFollow) {
  type_town& town = Town(0);
  type_hero& hero = Hero(3);
  town.visitingHero = 3;
  // The lambda below captures nothing, and static locals can be used in it without a capture. They
  // keep their values between runs, so both are set again before use.
  static type_hero* changed = nullptr;
  static int opened = -1;
  changed = &hero;
  opened = -1;
  gKingdomOverviewServices.openHeroScreen = [](int id, int, int, int) {
    opened = id;
    // The player moves the army about in the hero screen.
    changed->army.count[0] = 41;
    return 0;
  };
  const int32_t base = OverviewRowBase(0);
  BeginKingdomOverview();
  Click(OVERVIEW_ID_TOWNS_PAGE);
  // Hero 3 starts with 5 + 3 = 8 creatures; the count's text is seven ids after the stack's icon.
  EXPECT_EQ(Text(base + OVERVIEW_TOWN_FIRST_VISITOR_ARMY + 7), "8");
  EXPECT_FALSE(Press(base + OVERVIEW_TOWN_VISITOR_PORTRAIT) == 2);
  EXPECT_EQ(opened, 3);
  EXPECT_EQ(gOverview.requestTown, 3) << "the hero's id is kept in the town field";
  EXPECT_EQ(gOverview.requestCode, OVERVIEW_REQUEST_NONE);
  // The press returns only after the hero screen has, and the rows are built again from the
  // changed army without another click.
  EXPECT_EQ(Text(base + OVERVIEW_TOWN_FIRST_VISITOR_ARMY + 7), "41");
  // No garrison hero: its place does nothing.
  opened = -1;
  Press(base + OVERVIEW_TOWN_GARRISON_PORTRAIT);
  EXPECT_EQ(opened, -1);
  // The hero page's portrait opens the screen with dismissal locked.
  Click(OVERVIEW_ID_HEROES_PAGE);
  Press(base + OVERVIEW_HERO_PORTRAIT);
  EXPECT_EQ(opened, 3);
}

TEST_F(KingdomOverviewTest, AnAvailableCreatureRecruitsIntoTheGarrisonAndTheRowFollows) {
  game.players[0].resources[RESOURCE_GOLD] = 1000;
  // The costs are cleared before gold is set, so the purchase depends on gold alone, at 50 a
  // creature for kinds 0 and 1.
  for (int kind = 0; kind < 2; ++kind) {
    for (int16_t& cost : gCreatureTable[kind].cost) cost = 0;
    gCreatureTable[kind].cost[RESOURCE_GOLD] = 50;
  }
  type_town& town = Town(0);
  town.garrison.Clear();
  town.recruitPool[0] = 3;
  const int32_t base = OverviewRowBase(0);
  BeginKingdomOverview();
  Click(OVERVIEW_ID_TOWNS_PAGE);
  EXPECT_EQ(Text(base + OVERVIEW_TOWN_FIRST_AVAILABLE_COUNT), "3");
  EXPECT_EQ(gOverview.resourceBar->AmountText(RESOURCE_GOLD), "1000");
  // The clicks are queued before the press, because the recruit window opens and finishes inside
  // Press and takes its input from this script.
  ScriptedInput& s = Script();
  ClickAt(s, Left() + RECRUIT_WINDOW_X + 134 + 32, RECRUIT_WINDOW_Y + 313 + 16);  // maximum
  ClickAt(s, Left() + RECRUIT_WINDOW_X + 212 + 32, RECRUIT_WINDOW_Y + 313 + 16);  // buy
  EXPECT_FALSE(Press(base + OVERVIEW_TOWN_FIRST_AVAILABLE) == 2);
  EXPECT_EQ(game.towns[0].recruitPool[0], 0);
  EXPECT_EQ(game.towns[0].garrison.count[0], 3);
  EXPECT_EQ(Text(base + OVERVIEW_TOWN_FIRST_AVAILABLE_COUNT), "0");
  EXPECT_EQ(Text(base + OVERVIEW_TOWN_FIRST_GARRISON + 7), "3");
  // Three creatures at 50 each: 1000 - 150 = 850. The bar in the still open overview must follow
  // the purchase too.
  EXPECT_EQ(gOverview.resourceBar->AmountText(RESOURCE_GOLD), "850");
  // A right press only tells of the creature, until the next click.
  ScriptedInput& look = Script();
  // One click is enough to end the look at the creature. It is queued first, as Press does not
  // return until then.
  ClickAt(look, Left() + 400, 300);
  Press(base + OVERVIEW_TOWN_FIRST_AVAILABLE, true);
  EXPECT_EQ(game.towns[0].garrison.count[0], 3);
}

// The map's overview key runs the window through the program's own hook; a press on a town's portrait
// closes it, and the map then opens that town.
TEST_F(KingdomOverviewTest, TheMapsOverviewKeyOpensTheWindowAndATownPortraitOpensTheTown) {
  Hero(0);
  Town(0);
  // This reference is taken from the last Town call, so no later push can move the town under it.
  type_town& second = Town(1);
  std::snprintf(second.name, sizeof second.name, "Larkspur");
  manager = std::make_unique<advManager>();
  gpAdvManager = manager.get();
  game.players[0].selectedHero = 0;
  ASSERT_EQ(manager->Open(1), 0);
  InstallProgramHooks();
  static int openedTown = -1;
  openedTown = -1;
  // Set after InstallProgramHooks, so that installing the program's own services cannot replace
  // this recorder.
  gAdvCommandServices.townScreen = [](int town) { openedTown = town; };
  ScriptedInput& s = Script();
  ClickAt(s, Left() + 748 + 24, 528 + 16);          // the towns page
  // Rows are 116 apart, so 116 * 1 picks the second one; the other numbers lead to a point inside
  // its portrait.
  ClickAt(s, Left() + 27 + 29, 116 * 1 + 30 + 32);  // the second town's portrait
  gShotName = "overview_towns";
  // What the overview button's release sends.
  EventMessage key{INPUT_COMMAND, WIDGET_NOTE_CLICKED, ADV_WIDGET_KINGDOM, 0, 0, 0, 0, nullptr};
  // The whole visit runs inside this call: the overview opens, the script's two clicks are played,
  // the window closes and the town is opened.
  manager->ProcessMessage(key);
  // The window is already gone when ProcessMessage returns, so only the idle tick could have seen
  // it.
  EXPECT_TRUE(gSawOverview);
  EXPECT_EQ(openedTown, second.id);
  EXPECT_EQ(gOverview.window, nullptr) << "gone before the town opens";

  // The close button leaves with nothing to open.
  gSawOverview = false;
  openedTown = -1;
  ScriptedInput& again = Script();
  // This time the script holds a single key and no portrait click, so the window closes without a
  // request.
  Tap(again, 13);
  manager->ProcessMessage(key);
  EXPECT_TRUE(gSawOverview);
  EXPECT_EQ(openedTown, -1);
  EXPECT_EQ(gOverview.requestCode, OVERVIEW_REQUEST_NONE);
  EXPECT_EQ(gOverview.page, OVERVIEW_PAGE_TOWNS) << "the page is remembered";
}

}  // namespace

}  // namespace kingdomoverview_screen_test
