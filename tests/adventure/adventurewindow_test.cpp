// The adventure window on the sample data set: its hero and town lists with their bars and arrows, the
// buttons that remember their state, the status line on mouse moves, the right-click help box, the
// resource bar in both layouts, and the radar probed in its texel buffer and on the screen.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/advnet.h"
#include "adventure/heromove.h"
#include "adventure/objectinfo.h"
#include "adventure/radar.h"
#include "adventure/resourcedisplay.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "game/replay.h"
#include "game/texttables.h"
#include "game/town.h"
#include "net/netmsg.h"
#include "net/remotesession.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_shader.h"
#include "screens/viewworld.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/loadingbar.h"
#include "shell/maindriver.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/sample_words.h"
#include "support/scripted_input.h"
#include "support/target_pixels.h"
#include "support/virtual_clock.h"

namespace {

struct Popup {
  std::string text;
  int32_t x = 0, y = 0;
};
std::vector<Popup> gPopups;

class AdventureWindowTest : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    ASSERT_TRUE(LoadTextTablesQuietly());
    ResetAdvManagerGlobalsForTests();
    ResetRadarLogForTests();
    gpGame = &game;
    gPopups.clear();
    savedServices = gAdventureWindowServices;
    gAdventureWindowServices.showHelpPopup = [](const char* text, int32_t x, int32_t y) {
      gPopups.push_back({text, x, y});
    };
  }
  void TearDown() override {
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    manager.reset();
    gpAdvManager = nullptr;
    gAdventureWindowServices = savedServices;
    gListsConcealed = 0;
    gViewWorldActive = 0;
    ResetAdvManagerGlobalsForTests();
    ResetAdventureHooksForTests();
    ResetGameGlobalsForTests();
    ForgetTextTablesForTests();
    ClearTextArraysForTests();
    SampleScreenTest::TearDown();
  }

  // A new game on a size x size grass map, player 0 human at this seat and viewing, every cell explored
  // by it; the manager made but not opened.
  void NewGame(int size) {
    ResetToGrassMap(game, size, {.passable = false});
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    game.players[0].heroCount = 0;
    game.players[0].townCount = 0;
    game.towns.clear();
    game.players[0].selectedHero = -1;
    game.players[0].selectedTown = -1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    for (uint16_t& word : gVisibilityMap) word = 1;
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
  }
  // Hero id into player 0's list, with its movement and spell points.
  void GiveHero(int id, int32_t movement, int32_t spellPoints) {
    type_hero& hero = game.heroes[id];
    hero.id = id;
    hero.owner = 0;
    hero.heroClass = id / 8;
    hero.portrait = static_cast<uint8_t>(id);
    snprintf(hero.name, sizeof hero.name, "Hero %d", id);
    hero.movementLeft = movement;
    hero.spellPoints = static_cast<int16_t>(spellPoints);
    type_player& player = game.players[0];
    player.heroes[player.heroCount++] = id;
  }
  int GiveTown(int faction, bool builtToday, bool fort) {
    type_town town;
    town.id = static_cast<uint8_t>(game.towns.size());
    town.owner = 0;
    town.faction = static_cast<int8_t>(faction);
    town.buildWait = builtToday ? 1 : 0;
    if (fort) town.usable |= uint64_t{1} << 7;
    snprintf(town.name, sizeof town.name, "Town %d", static_cast<int>(game.towns.size()));
    game.towns.push_back(town);
    type_player& player = game.players[0];
    player.towns[player.townCount++] = static_cast<int8_t>(town.id);
    return town.id;
  }
  void Open() {
    ASSERT_EQ(manager->Open(3), 0);
    ASSERT_NE(manager->window, nullptr);
  }
  TAdventureMapWindow& Window() { return *manager->window; }
  // A right press on the widget, as the window's input sends it.
  static EventMessage RightPress(int32_t id) {
    EventMessage msg{};
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_RIGHT_PRESSED;
    msg.item = id;
    return msg;
  }
  int Frame(int32_t id) { return static_cast<iconWidget*>(Window().GetWidget(id))->frame; }
  bool Disabled(int32_t id) { return (Window().GetWidget(id)->flags & WIDGET_DISABLED) != 0; }
  std::string SlotBitmap(int slot) {
    auto* slotWidget = static_cast<bitmapBorder*>(Window().GetWidget(ADV_WIDGET_HERO_SLOT + slot));
    return slotWidget->bitmap ? slotWidget->bitmap->name : "";
  }

  // The loaded tables go when the test does.
  ScopedRuleTables rules_;
  type_game game;
  std::unique_ptr<advManager> manager;
  AdventureWindowServices savedServices{};
};

TEST_F(AdventureWindowTest, HeroSlotsShowTheBarsOfMovementAndSpellPoints) {
  NewGame(36);
  const int32_t movement[5] = {2299, 2300, 2500, 2800, 0};
  const int32_t spells[5] = {115, 116, 145, 170, 1};
  for (int n = 0; n < 5; ++n) GiveHero(n, movement[n], spells[n]);
  Open();
  const int wantMovement[5] = {22, 23, 24, 25, 0};
  const int wantSpells[5] = {23, 23, 24, 25, 1};
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Frame(ADV_WIDGET_MOVEMENT_BAR + n), wantMovement[n]);
    EXPECT_EQ(Frame(ADV_WIDGET_SPELL_BAR + n), wantSpells[n]);
  }
  // The slot takes the hero's small portrait from the traits table; a hero leaving empties it.
  EXPECT_EQ(SlotBitmap(2), "HPS002AA.PCX");
  game.players[0].heroCount = 2;
  gAdventureHooks.updateHeroList(-1, 1, 1);
  EXPECT_EQ(SlotBitmap(2), "HPSXXX.PCX");
  EXPECT_EQ(Frame(ADV_WIDGET_MOVEMENT_BAR + 2), 0);
  EXPECT_EQ(Window().GetWidget(ADV_WIDGET_HERO_SLOT + 2)->flags & WIDGET_MOUSE_SENSITIVE, 0);
  EXPECT_NE(Window().GetWidget(ADV_WIDGET_HERO_SLOT + 1)->flags & WIDGET_MOUSE_SENSITIVE, 0);
}

// The map's bars follow the rules' changes while the map runs: spell points a hero spends and a resource
// it gains show at once.
TEST_F(AdventureWindowTest, SpentSpellPointsAndGainedResourcesShowWhileTheMapRuns) {
  NewGame(36);
  GiveHero(9, 1000, 100);
  game.players[0].selectedHero = 9;
  Open();
  ASSERT_EQ(Frame(ADV_WIDGET_SPELL_BAR), 20);
  game.heroes[9].SpendSpellPoints(60);
  EXPECT_EQ(Frame(ADV_WIDGET_SPELL_BAR), 8) << "40 spell points left";
  ASSERT_NE(Window().resourceBar, nullptr);
  const std::string before = Window().resourceBar->AmountText(6);
  game.heroes[9].AddResource(6, 750);
  EXPECT_EQ(Window().resourceBar->AmountText(6), std::to_string(game.players[0].resources[6]));
  EXPECT_NE(Window().resourceBar->AmountText(6), before);
}

TEST_F(AdventureWindowTest, HeroListScrollsWithinItsHeroesAndDisablesItsArrows) {
  struct Case {
    int heroes;
    int requested;
    int startFirst;
    int wantFirst;
    bool upDisabled, downDisabled;
  };
  const Case cases[] = {
      {8, 6, 0, 3, false, true},  // showing slot 6 of eight shows 3 to 7
      {5, 4, 0, 0, true, true},   // five or fewer: both arrows off
      {3, 0, 0, 0, true, true},
      {7, 2, 2, 2, false, true},  // seven with first slot 2: the down arrow off
      {8, 0, 3, 0, true, false},  // back to the top
      {6, 5, 0, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heroes << " heroes, slot " << c.requested << " from " << c.startFirst);
    NewGame(36);
    for (int n = 0; n < c.heroes; ++n) GiveHero(n * 3, 100, 10);
    Open();
    Window().firstHeroSlot = c.startFirst;
    Window().UpdateHeroList(c.requested, true, true);
    EXPECT_EQ(Window().firstHeroSlot, c.wantFirst);
    EXPECT_EQ(Disabled(ADV_WIDGET_HERO_UP), c.upDisabled);
    EXPECT_EQ(Disabled(ADV_WIDGET_HERO_DOWN), c.downDisabled);
    for (int n = 0; n < ADV_LIST_SLOTS; ++n) {
      const int index = c.wantFirst + n;
      char want[16];
      snprintf(want, sizeof want, "HPS%03d", index * 3);
      EXPECT_EQ(SlotBitmap(n).substr(0, 6), index < c.heroes ? std::string(want) : "HPSXXX") << "slot " << n;
    }
    manager->Close();
  }
}

TEST_F(AdventureWindowTest, TownSlotsShowFactionBuildingAndFortAndTheSelection) {
  NewGame(36);
  GiveTown(3, true, false);
  GiveTown(3, false, true);
  GiveTown(0, false, false);
  const int selected = GiveTown(7, true, true);
  game.towns.push_back(type_town{});  // not the player's
  game.players[0].selectedTown = static_cast<int8_t>(selected);
  Open();
  EXPECT_EQ(Frame(ADV_WIDGET_TOWN_SLOT + 0), 2 + 6 + 1 + 16);
  EXPECT_EQ(Frame(ADV_WIDGET_TOWN_SLOT + 1), 2 + 6);
  EXPECT_EQ(Frame(ADV_WIDGET_TOWN_SLOT + 2), 2 + 16);
  // The selected town's slot keeps its town's frame and is marked.
  EXPECT_EQ(Frame(ADV_WIDGET_TOWN_SLOT + 3), 2 + 14 + 1);
  EXPECT_TRUE(Window().TownSlotSelected(3));
  for (int n : {0, 1, 2, 4}) EXPECT_FALSE(Window().TownSlotSelected(n)) << n;
  EXPECT_EQ(Frame(ADV_WIDGET_TOWN_SLOT + 4), 0) << "beyond the town count";
  // Another town chosen: the mark moves with the selection.
  game.players[0].selectedTown = 1;
  Window().UpdateTownList(-1, true, false);
  EXPECT_TRUE(Window().TownSlotSelected(1));
  EXPECT_FALSE(Window().TownSlotSelected(3));
  EXPECT_EQ(Frame(ADV_WIDGET_TOWN_SLOT + 3), 2 + 14 + 1);
  EXPECT_TRUE(Disabled(ADV_WIDGET_TOWN_UP));
  EXPECT_TRUE(Disabled(ADV_WIDGET_TOWN_DOWN));
  // A faction outside the factions shows the slot empty rather than reading past the art.
  game.towns[0].faction = 40;
  Window().UpdateTownList(-1, false, false);
  EXPECT_EQ(Frame(ADV_WIDGET_TOWN_SLOT + 0), 0);
  // While another player's turn is prepared every slot is empty.
  gListsConcealed = 1;
  Window().UpdateTownList(-1, false, false);
  Window().UpdateHeroList(-1, false, false);
  EXPECT_EQ(Frame(ADV_WIDGET_TOWN_SLOT + 1), 0);
}

// On the screen the selected town's slot shows the town's own picture inside the gold selection rim, and
// keeps showing it when the whole window is drawn again (as after a closed window), not an empty frame.
TEST_F(AdventureWindowTest, TheSelectedTownShowsItsPictureInsideTheSelectionFrame) {
  NewGame(36);
  GiveTown(2, false, true);
  game.players[0].selectedTown = static_cast<int8_t>(GiveTown(2, false, true));
  Open();
  const int32_t x = Window().width - 53;
  auto at = [&](int slot, int dx, int dy) {
    return gpWindowManager->screenBitmap->Pixel(x + dx, 212 + 32 * slot + dy);
  };
  for (bool again : {false, true}) {
    SCOPED_TRACE(again ? "drawn again" : "opened");
    if (again) Window().DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    for (auto [dx, dy] : {std::pair{24, 16}, {10, 10}, {40, 25}})
      EXPECT_EQ(at(1, dx, dy), at(0, dx, dy)) << "the town's picture at " << dx << ", " << dy;
    EXPECT_NE(at(1, 1, 1), at(0, 1, 1)) << "the selection rim";
    EXPECT_NE(at(1, 1, 1), at(1, 24, 16));
  }
}

TEST_F(AdventureWindowTest, LevelAndSleepButtonsChangeOnlyOnANewState) {
  NewGame(36);
  Open();
  auto* level = static_cast<button*>(Window().GetWidget(ADV_WIDGET_LEVEL));
  auto* sleep = static_cast<button*>(Window().GetWidget(ADV_WIDGET_SLEEP));
  Window().SetLevelButton(1);
  ASSERT_NE(level->sprite, nullptr);
  EXPECT_STREQ(level->sprite->name, "IAM003.DEF");
  // The same level again changes nothing: a sprite put there by hand stays.
  CSprite* marker = ResourceManager::GetSprite("iam010.def");
  CSprite* shown = level->sprite;
  level->sprite = marker;
  Window().SetLevelButton(1);
  EXPECT_EQ(level->sprite, marker);
  level->sprite = shown;
  ResourceManager::ReleaseSprite(marker);
  Window().SetLevelButton(0);
  EXPECT_STREQ(level->sprite->name, "IAM010.DEF");

  Window().SetSleepButtonState(true);
  EXPECT_STREQ(sleep->sprite->name, "IAM011.DEF");
  EXPECT_EQ(sleep->hotKeys, std::vector<int32_t>{'w'});
  sleep->hotKeys = {'x'};
  Window().SetSleepButtonState(true);
  EXPECT_EQ(sleep->hotKeys, std::vector<int32_t>{'x'}) << "asleep twice changes nothing";
  Window().SetSleepButtonState(false);
  EXPECT_STREQ(sleep->sprite->name, "IAM005.DEF");
  EXPECT_EQ(sleep->hotKeys, std::vector<int32_t>{'z'});

  // Sleep and spell buttons follow a human's hero; the quest log its open quests.
  GiveHero(4, 100, 10);
  Window().UpdateSleepButton(&game.heroes[4]);
  EXPECT_FALSE(Disabled(ADV_WIDGET_SLEEP));
  Window().UpdateSleepButton(nullptr);
  EXPECT_TRUE(Disabled(ADV_WIDGET_SLEEP));
  Window().UpdateSpellButton(nullptr);
  EXPECT_TRUE(Disabled(ADV_WIDGET_SPELL));
  game.heroes[4].owner = -1;
  Window().UpdateSpellButton(&game.heroes[4]);
  EXPECT_TRUE(Disabled(ADV_WIDGET_SPELL)) << "an unowned hero leaves the spell button as it was";
  EXPECT_TRUE(Disabled(ADV_WIDGET_QUEST_LOG));
  type_quest quest;
  quest.acceptedPlayers = 1;
  game.map.quests.push_back(quest);
  Window().UpdateQuestLogButton(true);
  EXPECT_FALSE(Disabled(ADV_WIDGET_QUEST_LOG));
  game.map.quests[0].done = 1;
  Window().UpdateQuestLogButton(false);
  EXPECT_TRUE(Disabled(ADV_WIDGET_QUEST_LOG));
}

// The sleep and spell buttons show the selected hero alike whatever the window showed before: a town
// chosen greys them, and a hero chosen after it shows them as a window opened on that game (a game
// loaded) does: usable, the sleep button telling whether the hero sleeps.
TEST_F(AdventureWindowTest, TheHerosButtonsShowTheSelectedHeroAsAWindowOpenedOnTheGameDoes) {
  struct Shown {
    bool sleepDisabled, spellDisabled;
    std::string sleepArt;
    std::vector<int32_t> sleepKeys;
  };
  auto shown = [&] {
    const auto* sleep = static_cast<button*>(Window().GetWidget(ADV_WIDGET_SLEEP));
    return Shown{Disabled(ADV_WIDGET_SLEEP), Disabled(ADV_WIDGET_SPELL),
                 sleep->sprite ? sleep->sprite->name : "", sleep->hotKeys};
  };
  auto expectShown = [](const Shown& got, const Shown& want) {
    EXPECT_EQ(got.sleepDisabled, want.sleepDisabled) << "the sleep button greyed";
    EXPECT_EQ(got.spellDisabled, want.spellDisabled) << "the spell button greyed";
    EXPECT_EQ(got.sleepArt, want.sleepArt);
    EXPECT_EQ(got.sleepKeys, want.sleepKeys);
  };
  for (const bool asleep : {false, true}) {
    SCOPED_TRACE(asleep ? "a sleeping hero" : "an awake hero");
    NewGame(36);
    GiveHero(4, 1000, 10);
    GiveHero(5, 1000, 10);
    game.heroes[5].asleep = asleep ? 1 : 0;
    const int town = GiveTown(1, false, true);
    game.players[0].selectedHero = 5;
    Open();
    const Shown opened = shown();
    expectShown(opened, {false, false, asleep ? "IAM011.DEF" : "IAM005.DEF", {asleep ? 'w' : 'z'}});
    manager->Close();

    // The same selection reached in play: the other hero, the town, then this hero from the list.
    game.players[0].selectedHero = 4;
    Open();
    manager->SetSelectedTown(town, 0, 1);
    ASSERT_TRUE(Disabled(ADV_WIDGET_SLEEP));
    ASSERT_TRUE(Disabled(ADV_WIDGET_SPELL));
    manager->SetSelectedHero(5, 0, 0, 1);
    expectShown(shown(), opened);
    manager->Close();
  }
}

// The selected hero's slot shows its whole selection rim however the list was drawn last: the slot's left
// column lies under the movement bar's last one, and the rim goes over it.
TEST_F(AdventureWindowTest, TheSelectedHerosRimStaysWholeHoweverItsListIsDrawn) {
  NewGame(36);
  GiveHero(4, 1000, 10);
  GiveHero(5, 1000, 10);
  game.players[0].selectedHero = 4;
  Open();
  const int32_t x = Window().width - 183;
  auto leftColumn = [&](int slot) { return gpWindowManager->screenBitmap->Pixel(x, 212 + 32 * slot + 16); };
  Window().DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  const uint16_t underTheBar = leftColumn(1);
  ASSERT_EQ(leftColumn(0), underTheBar) << "drawn in the widgets' order alone, the bar covers the rim";
  Window().MarkSelectedListSlots();
  const uint16_t rim = leftColumn(0);
  ASSERT_NE(rim, underTheBar);
  struct Draw {
    const char* what;
    void (*draw)(TAdventureMapWindow&);
  };
  const Draw draws[] = {
      {"the hero list", [](TAdventureMapWindow& w) { w.UpdateHeroList(-1, true, false); }},
      {"the town list", [](TAdventureMapWindow& w) { w.UpdateTownList(-1, true, false); }},
      {"the selected hero's slot", [](TAdventureMapWindow& w) { w.UpdateHeroSlot(-1, true, false); }},
  };
  for (const Draw& d : draws) {
    SCOPED_TRACE(d.what);
    Window().DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    d.draw(Window());
    EXPECT_EQ(leftColumn(0), rim);
    EXPECT_EQ(leftColumn(1), underTheBar) << "a slot not selected keeps the bar's column";
  }
}

// A game opened under the loading screen: the adventure window, added and drawn as the manager opens,
// stays behind the loading picture while the map's art loads (its lists are not drawn over it). The
// picture is taken as the first of those loading steps puts its piece on the screen.
TEST_F(AdventureWindowTest, UnderTheLoadingScreenTheWindowStaysUnseen) {
  NewGame(36);
  GiveHero(9, 100, 10);
  ShowLoadingScreen();
  ASSERT_TRUE(IsLoadingScreenUp());
  static std::vector<uint16_t> loading, during;
  static int32_t piecesAtOpen = 0;
  static void (*previousIdle)() = nullptr;
  loading = BackBuffer();
  during.clear();
  piecesAtOpen = gLoadingScreen.pieces;
  previousIdle = gShellHooks.idleTick;
  gShellHooks.idleTick = [] {
    if (previousIdle) previousIdle();
    if (during.empty() && IsLoadingScreenUp() && gLoadingScreen.pieces > piecesAtOpen) during = BackBuffer();
  };
  Open();
  gShellHooks.idleTick = previousIdle;
  ReleaseLoadingScreen();
  ASSERT_FALSE(during.empty()) << "the manager's opening steps the loading bar";
  int changed = 0;
  // Above the loading bar, whose pieces the steps add, the picture is the loading screen's.
  for (size_t i = 0; i < static_cast<size_t>(500 * 800); ++i) changed += during[i] != loading[i];
  EXPECT_EQ(changed, 0) << "pixels of the adventure window over the loading screen";
}

TEST_F(AdventureWindowTest, StatusLineNamesWhatTheMouseIsOver) {
  NewGame(36);
  GiveHero(9, 100, 10);
  GiveTown(2, false, true);
  Open();
  // The next-hero button is the resting place between cases: enabled whether or not the hero can move.
  Window().SetWidgetEnabled(ADV_WIDGET_NEXT_HERO, true);
  const int32_t w = Window().width;
  struct Case {
    int32_t x, y;
    std::string want;
  };
  const Case cases[] = {
      {w - 183 + 4, 212 + 4, "Hero 9 the " + SampleClassName(1)},  // hero slot 0: general text 16, name and class
      {w - 190 + 2, 213 + 4, "Hero 9 the " + SampleClassName(1)},  // its movement bar
      {w - 183 + 4, 212 + 32 + 4, ""},               // an empty slot
      {w - 53 + 4, 212 + 4, "Town 0, Grove"},        // town slot 0: name and town kind
      {w - 121 + 4, 356 + 4, "End turn"},            // end turn: help row 11 of the block at 230
      {w - 170 + 4, 26 + 4, "World map"},            // the radar
      {3 + 37 + 4, 575 + 5, ""},                     // a resource amount
      {400, 5, ""},                                  // nothing there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Window().MouseMoveOverWidgets(w - 121 + 4, 324 + 4);  // the next-hero button first
    EXPECT_EQ(Window().StatusText(), "Next hero");
    Window().MouseMoveOverWidgets(c.x, c.y);
    EXPECT_EQ(Window().StatusText(), c.want);
  }
  // With the chat line focused nothing changes.
  Window().MouseMoveOverWidgets(w - 121 + 4, 324 + 4);
  Window().focusId = ADV_WIDGET_CHAT;
  Window().MouseMoveOverWidgets(w - 121 + 4, 356 + 4);
  EXPECT_EQ(Window().StatusText(), "Next hero");
}

TEST_F(AdventureWindowTest, RightClickHelpSitsBesideTheViewCentredInHeight) {
  NewGame(36);
  Open();
  EventMessage msg = RightPress(ADV_WIDGET_END_TURN);
  ASSERT_EQ(Window().HandleRightClick(msg), 1);
  ASSERT_EQ(gPopups.size(), 1u);
  const char* const endTurn = "Ends your turn and hands it to the next player.";
  EXPECT_EQ(gPopups[0].text, endTurn);
  int32_t width = 0, height = 0;
  MeasureNormalDialog(endTurn, width, height);
  ASSERT_GT(width, 0);
  EXPECT_EQ(gPopups[0].x, 32 * 19 - width - 16) << "19 view columns at width 800";
  EXPECT_EQ(gPopups[0].y, (600 - height) / 2 - 10);
  // Widgets without a help row are left to the adventure manager.
  for (const int32_t id : {int32_t{ADV_WIDGET_TEXT_AREA}, RESOURCE_BAR_ID_BACKGROUND, int32_t{4711}}) {
    msg.item = id;
    EXPECT_EQ(Window().HandleRightClick(msg), 0) << id;
  }
  msg.item = 1015;
  EXPECT_EQ(Window().HandleRightClick(msg), 1);
  EXPECT_EQ(gPopups.back().text, "The gold of your kingdom's treasury.") << "the gold area: row 18";
}

// What a player reads on the map's own widgets and cells is worded by the sample data set, never a
// numbered stand-in row.
bool IsStandIn(const std::string& text) {
  for (const char* prefix : {"Hint ", "Right-click text ", "General text "}) {
    const size_t n = strlen(prefix);
    if (text.compare(0, n, prefix) == 0 && text.size() > n && isdigit(static_cast<unsigned char>(text[n])))
      return true;
  }
  return text.empty();
}

TEST_F(AdventureWindowTest, TheSampleDataSetWordsTheWindowsHelpAndTheCellsBeyondSight) {
  NewGame(36);
  Open();
  std::vector<int32_t> ids = {ADV_WIDGET_RADAR, ADV_WIDGET_BOTTOM_PANEL, ADV_WIDGET_HERO_SLOT, ADV_WIDGET_TOWN_UP,
                              ADV_WIDGET_TOWN_DOWN, ADV_WIDGET_TOWN_SLOT, ADV_WIDGET_STATUS};
  for (int32_t id = ADV_WIDGET_KINGDOM; id <= ADV_WIDGET_HERO_DOWN; ++id) ids.push_back(id);
  for (int32_t id = 1001; id <= 1015; ++id) ids.push_back(id);
  for (const int32_t id : ids) {
    gPopups.clear();
    EventMessage msg = RightPress(id);
    if (id == ADV_WIDGET_HERO_SLOT || id == ADV_WIDGET_TOWN_SLOT) {
      // A list slot's right-click is its hero's or town's quick view; the help row names the list.
      ASSERT_GE(AdventureWindowHelpRow(id), 0) << id;
      const type_help_text help = HelpText(ADV_HELP_FIRST_ROW + AdventureWindowHelpRow(id));
      EXPECT_FALSE(IsStandIn(help.status)) << id << ": " << help.status;
      EXPECT_FALSE(IsStandIn(help.rightClick)) << id << ": " << help.rightClick;
      continue;
    }
    ASSERT_EQ(Window().HandleRightClick(msg), 1) << id;
    ASSERT_EQ(gPopups.size(), 1u) << id;
    EXPECT_FALSE(IsStandIn(gPopups[0].text)) << id << ": " << gPopups[0].text;
  }
  // A right-click on a cell the player has not explored, and one beyond the map's edge.
  gVisibilityMap[static_cast<size_t>(3 * 36 + 4)] = 0;
  gPopups.clear();
  BuildObjectInfoText(*manager, 4, 3, 0);
  ASSERT_EQ(gPopups.size(), 1u);
  EXPECT_FALSE(IsStandIn(gPopups[0].text)) << gPopups[0].text;
  manager->viewOrigin = PackPosition(30, 0, 0);
  gPopups.clear();
  BuildObjectInfoText(*manager, 10, 3, 0);
  ASSERT_EQ(gPopups.size(), 1u);
  EXPECT_FALSE(IsStandIn(gPopups[0].text)) << gPopups[0].text;
}

TEST_F(AdventureWindowTest, ResourceBarPrintsPlainAmountsAndTheDateInBothLayouts) {
  NewGame(36);
  Open();
  TResourceDisplay& bar = *Window().resourceBar;
  const widget* background = Window().GetWidget(RESOURCE_BAR_ID_BACKGROUND);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->x + 794, 800 - 3) << "right-aligned, it ends 3 pixels before the edge";
  EXPECT_EQ(background->y, 575);
  EXPECT_EQ(Window().GetWidget(1001)->x, 3 + 37);
  EXPECT_EQ(Window().GetWidget(1009)->x, 3 + 37 - 30);
  EXPECT_EQ(Window().GetWidget(1008)->x, 3 + 607);
  EXPECT_EQ(ResourceBarX(false, true, 1066) + 794, 1066 - 3);
  EXPECT_EQ(ResourceBarX(true, true, 1066) + 738, 1066 - 7);
  EXPECT_EQ(ResourceBarX(true, false, 1066), 7);

  game.players[0].resources[0] = -5;
  game.players[0].resources[6] = 2147483647;
  game.players[0].resources[3] = 1234567;
  game.month = 2, game.week = 3, game.day = 4;
  gAdventureHooks.updateResourceDisplay(1, 1);
  EXPECT_EQ(bar.AmountText(0), "-5");
  EXPECT_EQ(bar.AmountText(3), "1234567");
  EXPECT_EQ(bar.AmountText(6), "2147483647");
  EXPECT_EQ(bar.DateText(), "Month: 2, Week: 3, Day: 4");
  bar.ShowBlank();
  for (int i = 0; i < RESOURCE_BAR_RESOURCES; ++i) EXPECT_EQ(bar.AmountText(i), "") << i;
  EXPECT_EQ(bar.DateText(), "Month: 2, Week: 3, Day: 4");

  // The town layout at its right place, in a window of its own.
  heroWindow town(0, 0, 800, 600, 0);
  {
    TResourceDisplay townBar(&town, true, true);
    const widget* townBackground = town.GetWidget(RESOURCE_BAR_ID_BACKGROUND);
    ASSERT_NE(townBackground, nullptr);
    EXPECT_EQ(townBackground->x + 738, 800 - 7);
    EXPECT_EQ(town.GetWidget(1001)->x, townBackground->x + 29);
    EXPECT_EQ(town.GetWidget(1002)->x, townBackground->x + 29 + 76);
    EXPECT_EQ(town.GetWidget(1008)->width, 178);
  }
  EXPECT_EQ(town.GetWidget(RESOURCE_BAR_ID_BACKGROUND), nullptr) << "the bar takes its widgets away";
}

// --- Radar ------------------------------------------------------------------------------------------

class RadarTest : public AdventureWindowTest {
 protected:
  // The radar's screen pixel at (x, y) inside it.
  uint16_t At(int x, int y) { return gpWindowManager->screenBitmap->Pixel(800 - 170 + x, 26 + y); }
  uint32_t Texel(int x, int y) { return Window().RadarBuffer()[y * ADV_RADAR_SIZE + x]; }
  uint16_t TerrainColour(int terrain, int entry) { return manager->mapSprites[terrain]->palette16->colors[entry]; }
  uint16_t OwnerColour(int owner) {
    TPalette16* palette = ResourceManager::GetPalette("game.pal");
    const uint16_t colour = palette->colors[owner < 0 ? 63 : 64 + owner];
    ResourceManager::Release(palette);
    return colour;
  }
  void Draw(int viewX = 0, int viewY = 0) { manager->DrawRadar(PackPosition(viewX, viewY, 0), true, false, false, false); }
};

TEST_F(RadarTest, MapsOfEachListedSizeFillTheRadarWithTheirCellWidths) {
  // Terrain by column parity (rows by parity for the heights): a cell's width is a run of one colour.
  for (const int size : {36, 72, 108, 144, 50}) {
    SCOPED_TRACE(size);
    NewGame(size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) game.map.GetCell(x, y, 0)->terrainType = (x + y) % 2 ? 2 : 8;
    Open();
    Bitmap16Bit* screen = gpWindowManager->screenBitmap;
    screen->FillRect(800 - 170 + 144, 26, 10, 160, 0x1234);
    screen->FillRect(800 - 170, 26 + 144, 144, 10, 0x1234);
    Draw(-200, -200);  // the frame far off the map: nothing of it is left to draw
    std::vector<int> widths, heights;
    int run = 1;
    for (int x = 1; x <= 144; ++x) {
      if (x < 144 && At(x, 100) == At(x - 1, 100)) {
        ++run;
      } else {
        widths.push_back(run);
        run = 1;
      }
    }
    run = 1;
    for (int y = 1; y <= 144; ++y) {
      if (y < 144 && At(100, y) == At(100, y - 1)) {
        ++run;
      } else {
        heights.push_back(run);
        run = 1;
      }
    }
    ASSERT_EQ(static_cast<int>(widths.size()), size);
    ASSERT_EQ(static_cast<int>(heights.size()), size);
    for (int c = 0; c < size; ++c) {
      EXPECT_EQ(widths[c], RadarColumnStart(c + 1, size) - RadarColumnStart(c, size)) << "column " << c;
      EXPECT_EQ(heights[c], RadarRowStart(c + 1, size) - RadarRowStart(c, size)) << "row " << c;
    }
    if (size == 108) {
      EXPECT_EQ(widths[0], 2);
      EXPECT_EQ(widths[1], 1);
      EXPECT_EQ(widths[3], 2);
      EXPECT_EQ(heights[0], 1);
      EXPECT_EQ(heights[2], 2);
      EXPECT_EQ(heights[5], 2);
    }
    if (size == 36) {
      EXPECT_EQ(widths[7], 4);
    }
    // Nothing beside or below the radar is touched.
    EXPECT_EQ(screen->Pixel(800 - 170 + 144, 60), 0x1234);
    EXPECT_EQ(screen->Pixel(800 - 170 + 20, 26 + 144), 0x1234);
    // Each cell's texel is its colour as alpha 255 and 5-6-5 shifted 3, 2, 3.
    EXPECT_EQ(Texel(1, 0), RadarTexel(TerrainColour(2, 8)));
    EXPECT_EQ(Texel(0, 0), RadarTexel(TerrainColour(8, 8)));
    EXPECT_EQ(At(0, 0), TerrainColour(8, 8)) << "the screen shows the texel's colour";
    manager->Close();
  }
  EXPECT_EQ(RadarTexel(0xFFFF), 0xFFF8FCF8u);
  EXPECT_EQ(RadarTexel(0x0000), 0xFF000000u);
  EXPECT_EQ(RadarTexel(0x8410), 0xFF808080u);
}

TEST_F(RadarTest, TheViewFrameIsCutAtTheRadarsEdges) {
  NewGame(36);
  Open();
  const uint16_t grass = TerrainColour(2, 8);
  Draw(0, 0);
  // Frame 4 (76 x 68 at 4 pixels a cell): its left column at the radar's left edge.
  EXPECT_NE(At(0, 10), grass);
  EXPECT_EQ(At(0, 10), At(75, 10)) << "both side rims";
  Draw(-3, 0);
  EXPECT_EQ(At(0, 10), grass) << "a view left of the map cuts the frame's left rim away";
  EXPECT_NE(At(0, 0), grass) << "its top rim starts at the radar's edge";
  EXPECT_NE(At(75 - 12, 10), grass) << "the right rim moved left by 3 cells";
  Draw(30, 0);
  EXPECT_NE(At(120, 10), grass);
  EXPECT_EQ(At(143, 10), grass) << "cut at the right edge: no right rim inside";
  EXPECT_EQ(RadarViewFrame(108, false, 16.0f), 2);
  EXPECT_EQ(RadarViewFrame(36, true, VIEW_WORLD_ZOOM_MEDIUM), -1);
  EXPECT_EQ(RadarViewFrame(144, true, VIEW_WORLD_ZOOM_SMALL), 7);
  EXPECT_EQ(RadarViewFrame(50, false, 16.0f), 4) << "the nearest listed size";
}

TEST_F(RadarTest, OwnersColourTheirEntryCellsButNeverTheUnownableOrPassableParts) {
  NewGame(36);
  type_map_garrison garrison;
  garrison.owner = 2;
  game.garrisons.push_back(garrison);
  type_dwelling plain, elemental;
  plain.owner = elemental.owner = 1;
  plain.creatures[0] = 5;
  elemental.creatures[0] = 113;
  game.dwellings.push_back(plain);
  game.dwellings.push_back(elemental);
  auto place = [&](int x, int y, int32_t kind, int32_t data, uint16_t flags) {
    type_map_cell* cell = game.map.GetCell(x, y, 0);
    cell->objectKind = kind;
    cell->objectData = data;
    cell->flags = flags;
  };
  place(1, 1, 33, 0, CELL_ENTRY);     // the garrison's entry cell
  place(2, 1, 33, 0, CELL_PASSABLE);  // a passable cell of it, not the entry
  place(3, 1, 17, 0, CELL_ENTRY);
  place(4, 1, 17, 1, CELL_ENTRY);     // a dwelling of creatures 112 to 115
  place(5, 1, 87, 0x0106, CELL_ENTRY);
  place(6, 1, 87, 0x0109, CELL_ENTRY);  // an owner beyond the players
  place(7, 1, 116, 0, 0);             // an obstacle
  place(8, 1, 116, 0, CELL_PASSABLE);
  Open();
  Draw(20, 20);
  const uint16_t grass = TerrainColour(2, 8);
  EXPECT_EQ(At(1 * 4, 4), OwnerColour(2));
  EXPECT_EQ(At(2 * 4, 4), grass);
  EXPECT_EQ(At(3 * 4, 4), OwnerColour(1));
  EXPECT_EQ(At(4 * 4, 4), grass);
  EXPECT_EQ(At(5 * 4, 4), OwnerColour(6));
  EXPECT_EQ(At(6 * 4, 4), grass);
  EXPECT_EQ(At(7 * 4, 4), TerrainColour(2, 9));
  EXPECT_EQ(At(8 * 4, 4), grass);
  // An unexplored cell is black unless a reveal choice shows its kind.
  gVisibilityMap[1 * 36 + 3] = 0;
  Draw(20, 20);
  EXPECT_EQ(At(3 * 4, 4), 0);
  manager->DrawRadar(PackPosition(20, 20, 0), false, false, false, false);
  place(3, 1, 53, 0, CELL_ENTRY);
  game.mines.resize(1);
  game.mines[0].owner = 4;
  manager->DrawRadar(PackPosition(20, 20, 0), false, true, false, false);
  EXPECT_EQ(At(3 * 4, 4), OwnerColour(4));
}

TEST_F(RadarTest, AHiddenViewIsBlackAndAComputerTurnKeepsThePicture) {
  NewGame(36);
  GiveHero(3, 100, 10);
  game.heroes[3].x = 5, game.heroes[3].y = 6, game.heroes[3].level = 0;
  game.players[0].selectedHero = 3;
  Open();
  Draw(20, 20);
  EXPECT_EQ(At(5 * 4, 6 * 4), OwnerColour(0)) << "the selected hero's cell";
  gViewHidden = 1;
  Draw(20, 20);
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 36; ++x) ASSERT_EQ(Texel(x, y), 0xFF000000u) << x << "," << y;
  EXPECT_EQ(At(5 * 4, 6 * 4), 0);
  gViewHidden = 0;
  Draw(20, 20);
  const std::vector<uint16_t> before = BackBuffer();
  // Player 1, a computer, takes its turn in a local game: the radar stays as it was, and the shield
  // covers the map view once for the turn.
  SetCurrentPlayer(1);
  for (uint16_t& word : gVisibilityMap) word = 0;
  Draw(0, 0);
  EXPECT_EQ(manager->shieldDrawn, 1);
  const std::vector<uint16_t> after = BackBuffer();
  int changedOutsideView = 0, changedInView = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const size_t i = static_cast<size_t>(y) * 800 + x;
      const bool inView = x >= 8 && x < 8 + vorlix_getMapViewWidth() && y >= 8 && y < 552;
      if (after[i] != before[i]) ++(inView ? changedInView : changedOutsideView);
    }
  EXPECT_EQ(changedOutsideView, 0);
  EXPECT_GT(changedInView, 0) << "the shield";
  EXPECT_EQ(At(5 * 4, 6 * 4), OwnerColour(0));
  Draw(0, 0);
  EXPECT_EQ(ChangedSince(after), 0) << "the shield is drawn once a turn";
}

// The radar's HD picture follows its cells when a draw changes only some rows of its texture: the rows
// a draw leaves alone keep what the texture was given before, the changed ones show their new colours.
TEST_F(RadarTest, TheHdPictureShowsTheRowsADrawChangedAndKeepsTheOthers) {
  NewGame(36);
  Open();
  const int f = vorlix_hdFactor;
  // The HD pixel at the centre of a cell's 4 x 4 block, as RGB: with a 3 x 3 block of one colour around
  // it the scaled draw gives the texel's own colour there.
  auto hdCell = [&](int cellX, int cellY) {
    const std::vector<uint32_t> picture =
        ReadTargetPixels(gpWindowManager->screenBitmap->texture, SDL_PIXELFORMAT_ARGB8888);
    const size_t width = static_cast<size_t>(gpWindowManager->screenBitmap->Width) * f;
    const size_t x = static_cast<size_t>((800 - 170 + cellX * 4 + 2) * f),
                 y = static_cast<size_t>((26 + cellY * 4 + 2) * f);
    return picture.empty() ? 0u : picture[y * width + x] & 0xFFFFFFu;
  };
  const uint32_t black = RadarTexel(0) & 0xFFFFFFu, grass = RadarTexel(TerrainColour(2, 8)) & 0xFFFFFFu;
  ASSERT_NE(black, grass);
  for (uint16_t& word : gVisibilityMap) word = 0;
  Draw(20, 20);
  EXPECT_EQ(hdCell(10, 10), black);
  // Cells (9..11, 9..11) explored: only their rows change.
  for (int y = 9; y <= 11; ++y)
    for (int x = 9; x <= 11; ++x)
      gVisibilityMap[static_cast<size_t>(y) * 36 + x] = static_cast<uint16_t>(gViewingPlayerBit);
  Draw(20, 20);
  EXPECT_EQ(hdCell(10, 10), grass) << "the changed rows reach the picture";
  EXPECT_EQ(hdCell(10, 2), black) << "the rows above stay";
  EXPECT_EQ(hdCell(10, 30), black) << "the rows below stay";
  // Nothing changed: the picture is drawn again from the texture as it stands.
  Draw(20, 20);
  EXPECT_EQ(hdCell(10, 10), grass);
  for (uint16_t& word : gVisibilityMap) word = 0;
  Draw(20, 20);
  EXPECT_EQ(hdCell(10, 10), black) << "hidden again";
}

// Which part of the radar's HD picture a change of texels reaches: their own pixels and a texel's width
// and a pixel more on each side (the smoothed stretch blends neighbours), cut to the rectangle.
TEST(RadarTexelAreaRule, ReachesTheChangedTexelsAndTheirSmoothedEdgeWithinTheRectangle) {
  struct Case {
    int x0, y0, x1, y1, drawn, width, height;
    RadarArea area;
  };
  const Case cases[] = {
      {10, 20, 11, 21, 144, 144, 144, {8, 18, 5, 5}},         // one texel, one pixel a texel
      {0, 0, 1, 1, 144, 144, 144, {0, 0, 3, 3}},              // cut at the top left
      {143, 143, 144, 144, 144, 144, 144, {141, 141, 3, 3}},  // cut at the bottom right
      {5, 5, 6, 6, 36, 144, 144, {15, 15, 14, 14}},           // four pixels a texel
      {0, 0, 144, 144, 144, 144, 144, {0, 0, 144, 144}},      // everything
      {7, 3, 7, 9, 144, 144, 144, {}},                        // an empty range
      {3, 3, 4, 4, 0, 144, 144, {}},                          // nothing drawn
      {-5, 150, 2, 160, 144, 144, 144, {}},                   // rows below the texels: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << " of " << c.drawn);
    const RadarArea area = RadarTexelArea(c.x0, c.y0, c.x1, c.y1, c.drawn, c.width, c.height);
    EXPECT_EQ(area.x, c.area.x);
    EXPECT_EQ(area.y, c.area.y);
    EXPECT_EQ(area.width, c.area.width);
    EXPECT_EQ(area.height, c.area.height);
  }
}

// Where the view frame's drawn part lands on a radar at (630, 26): the frame picture's corner at the
// view's place, the drawn part where it lies inside the picture, cut at each edge of the radar.
TEST(RadarFrameClipRule, PlacesTheFramesDrawnPartAndCutsItAtTheRadarsEdges) {
  struct Case {
    const char* what;
    int size, viewX, viewY;
    RadarArea drawn;
    RadarFrameClip clip;
  };
  const Case cases[] = {
      {"drawn from the picture's corner", 144, 40, 50, {0, 0, 19, 17}, {670, 76, 0, 0, 19, 17}},
      {"drawn part inside the picture", 144, 40, 50, {5, 3, 19, 17}, {675, 79, 5, 3, 19, 17}},
      {"the picture starts left of the radar, its drawn part inside",
       144,
       -3,
       -2,
       {5, 3, 19, 17},
       {632, 27, 5, 3, 19, 17}},
      {"the drawn part cut at the left and top", 144, -10, -7, {5, 3, 19, 17}, {630, 26, 10, 7, 14, 13}},
      {"cut at the right and bottom", 144, 130, 135, {5, 3, 19, 17}, {765, 164, 5, 3, 9, 6}},
      {"four pixels a cell", 36, 2, 1, {5, 3, 38, 34}, {643, 33, 5, 3, 38, 34}},
      {"a negative view truncates toward zero", 108, -1, 0, {0, 0, 25, 23}, {630, 26, 1, 0, 24, 23}},
      {"wholly right of the radar", 144, 150, 50, {5, 3, 19, 17}, {}},
      {"an empty drawn part", 144, 40, 50, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RadarFrameClip clip = RadarFrameClipFor(630, 26, 144, 144, c.size, c.viewX, c.viewY, c.drawn);
    EXPECT_EQ(clip.width, c.clip.width);
    EXPECT_EQ(clip.height, c.clip.height);
    if (c.clip.width == 0) continue;
    EXPECT_EQ((std::vector<int>{clip.x, clip.y, clip.sourceX, clip.sourceY}),
              (std::vector<int>{c.clip.x, c.clip.y, c.clip.sourceX, c.clip.sourceY}));
  }
}

// A draw after one that left the radar's rectangle as it is draws in the HD picture only what changed
// (the changed cells, the view frame's old and new places): after each step of play the picture must be
// exactly what a whole draw gives, and where something else drew over the rectangle, or the window is
// new, the draw must be whole again.
TEST_F(RadarTest, EachStepLeavesTheHdPictureAWholeDrawWouldAndRedrawsWholeWhereItMust) {
  const int size = 144;
  NewGame(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      type_map_cell& cell = *game.map.GetCell(x, y, 0);
      cell.terrainType = (x / 5 + y / 3) % 10;
      if ((x * 7 + y * 13) % 17 == 0) {
        cell.objectKind = 116;
        cell.flags = CELL_BLOCKED;
      }
      gVisibilityMap[static_cast<size_t>(y * size + x)] = y < 120 ? 1 : 0;
    }
  GiveHero(3, 100, 10);
  ASSERT_TRUE(game.heroes[3].AddToMap(0, PackPosition(60, 60, 0), true));
  game.players[0].selectedHero = 3;
  Open();
  const int f = vorlix_hdFactor;
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  const int radarX = 800 - 170, radarY = 26, wholePixels = 144 * f * 144 * f;
  auto hdRadar = [&] {
    const std::vector<uint32_t> picture = ReadTargetPixels(screen->texture, SDL_PIXELFORMAT_ARGB8888);
    std::vector<uint32_t> radar;
    const size_t width = static_cast<size_t>(screen->Width) * f;
    for (int y = radarY * f; y < (radarY + 144) * f && !picture.empty(); ++y)
      for (int x = radarX * f; x < (radarX + 144) * f; ++x) radar.push_back(picture[y * width + x]);
    return radar;
  };
  // The HD pixels the radar's draws shaded in one call.
  int viewX = 40, viewY = 50;
  auto drawnPixels = [&] {
    const uint64_t before = vorlix_drawStats.pixels;
    Draw(viewX, viewY);
    return static_cast<int64_t>(vorlix_drawStats.pixels - before);
  };
  Draw(viewX, viewY);

  struct Step {
    const char* name;
    std::function<void()> change;
    enum { kPart, kWhole, kEither } draw;  // kEither: the opening draws it before the step's draw
  };
  auto heroStep = [&](int dx, int dy) {
    type_hero& hero = game.heroes[3];
    hero.LiftFromMap();
    hero.x = static_cast<int16_t>(hero.x + dx);
    hero.y = static_cast<int16_t>(hero.y + dy);
    hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
    viewX += dx;
    viewY += dy;
  };
  const Step steps[] = {
      {"nothing changed", [] {}, Step::kPart},
      {"the hero steps east and the view follows", [&] { heroStep(1, 0); }, Step::kPart},
      {"the hero steps south-west", [&] { heroStep(-1, 1); }, Step::kPart},
      {"fog lifted at the explored part's edge",
       [&] {
         for (int y = 118; y < 124; ++y)
           for (int x = 55; x < 62; ++x) gVisibilityMap[static_cast<size_t>(y * size + x)] = 1;
       },
       Step::kPart},
      {"a press on the radar jumps the view far", [&] { viewX = 100, viewY = 10; }, Step::kPart},
      {"cells at two far corners change",
       [&] {
         game.map.GetCell(0, 0, 0)->terrainType = 4;
         game.map.GetCell(143, 119, 0)->terrainType = 2;
       },
       Step::kPart},
      {"the view goes past the map's top left edge", [&] { viewX = -6, viewY = -4; }, Step::kPart},
      {"a pop-up drew over a corner of the radar",
       [&] { screen->FillRect(radarX + 100, radarY + 100, 30, 30, 0x1234); }, Step::kWhole},
      {"the view-world screen's frame",
       [&] {
         gViewWorldActive = 1;
         gViewWorldScale = 16.0f;
       },
       Step::kWhole},
      {"the adventure screen's frame again", [&] { gViewWorldActive = 0; }, Step::kWhole},
      {"the screen opened again",
       [&] {
         manager->Close();
         ASSERT_EQ(manager->Open(3), 0);
       },
       Step::kEither},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const int64_t shaded = drawnPixels();
    if (step.draw == Step::kWhole) {
      EXPECT_GE(shaded, wholePixels) << "drawn whole";
    } else if (step.draw == Step::kPart) {
      EXPECT_LT(shaded, wholePixels) << "only what changed";
    }
    const std::vector<uint32_t> stepped = hdRadar();
    ASSERT_FALSE(stepped.empty());
    Window().ForgetRadarPicture();
    EXPECT_GE(drawnPixels(), wholePixels);
    const std::vector<uint32_t> whole = hdRadar();
    int differ = 0, first = -1;
    for (size_t i = 0; i < whole.size(); ++i)
      if (stepped[i] != whole[i]) {
        if (first < 0) first = static_cast<int>(i);
        ++differ;
      }
    EXPECT_EQ(differ, 0) << "first at HD " << first % (144 * f) << "," << first / (144 * f);
  }
  gViewWorldActive = 0;
}

// The radar against its rule cell by cell, on random maps of each listed size and of two others (odd, and
// larger than the radar): every kind the rule looks at, owners in and out of range, hero ids outside the
// table, heroes and boats put on the map over other objects, unexplored cells and the selected hero; each
// with no reveal choice, each choice alone, all three, and the view hidden. Every texel and every radar
// pixel on the screen must be the colour of its cell as the rule gives it.
TEST_F(RadarTest, EveryTexelAndPixelTakesItsCellsColourOnRandomMaps) {
  std::mt19937 random(33);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int32_t kinds[] = {0,  0,  0,  0,  0,   3,   17,  20,  26,  33,  36,  42,  53,  77,  87,
                           98, 34, 8,  116, 118, 131, 137, 160, 161, 124, 255, 256, 300, -1, -7};
  for (const int size : {36, 72, 108, 144, 51, 173}) {
    SCOPED_TRACE(size);
    NewGame(size);
    game.garrisons.clear();
    game.dwellings.clear();
    game.mines.clear();
    game.boats.clear();
    for (int i = 0; i < 4; ++i) {
      type_map_garrison garrison;
      garrison.owner = static_cast<int8_t>(below(10) - 1);
      game.garrisons.push_back(garrison);
      type_dwelling dwelling;
      dwelling.owner = static_cast<int8_t>(below(10) - 1);
      dwelling.creatures[0] = i == 1 ? 113 : 5 + i;
      game.dwellings.push_back(dwelling);
      type_mine mine;
      mine.owner = static_cast<int8_t>(below(10) - 1);
      game.mines.push_back(mine);
      type_town town;
      town.owner = static_cast<int8_t>(below(10) - 1);
      game.towns.push_back(town);
    }
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        type_map_cell& cell = *game.map.GetCell(x, y, 0);
        cell.terrainType = below(100) == 0 ? (below(2) ? -1 : 10) : below(10);
        cell.objectKind = below(4) == 0 ? below(256) : kinds[below(static_cast<int>(std::size(kinds)))];
        cell.objectData = cell.objectKind == 87 ? below(0x200) : cell.objectKind == 34 ? below(140) : below(6);
        cell.flags = static_cast<uint16_t>((below(2) ? CELL_PASSABLE : 0) | (below(3) == 0 ? CELL_ENTRY : 0) |
                                           (below(2) ? CELL_BLOCKED : 0));
        gVisibilityMap[static_cast<size_t>(y * size + x)] = static_cast<uint16_t>(below(4) == 0 ? 2 : 1 | 2 * below(2));
      }
    }
    // Heroes of players in and out of range, and boats, put on the map over whatever their cells held.
    for (int player = 0; player < 6; ++player) game.players[player].heroCount = 0;
    for (int id = 0; id < 12; ++id) {
      game.heroes[id] = type_hero();
      game.heroes[id].id = id;
      const int player = id % 6;
      ASSERT_TRUE(game.heroes[id].AddToMap(player, PackPosition(below(size), below(size), 0), true)) << id;
      if (id == 11) game.heroes[id].owner = 9;
    }
    for (int b = 0; b < 4; ++b) {
      type_boat boat;
      boat.x = static_cast<int16_t>(below(size));
      boat.y = static_cast<int16_t>(below(size));
      boat.level = 0;
      game.boats.push_back(boat);
    }
    for (size_t b = 0; b < game.boats.size(); ++b) game.boats[b].PutOnMap(OBJECT_KIND_BOAT, static_cast<int32_t>(b));
    // The selected hero sails boat 0: its cell shows the boat, the radar the hero's owner.
    type_hero& sailor = game.heroes[12];
    sailor = type_hero();
    sailor.id = 12;
    sailor.owner = 2;
    sailor.x = game.boats[0].x;
    sailor.y = game.boats[0].y;
    sailor.level = 0;
    game.map.GetCell(sailor.x, sailor.y, 0)->terrainType = 8;
    gVisibilityMap[static_cast<size_t>(sailor.y * size + sailor.x)] = 1;
    game.players[0].selectedHero = 12;
    const int heroX = sailor.x, heroY = sailor.y, heroOwner = sailor.owner;
    Open();

    RadarColours colours;
    for (int t = 0; t < 10; ++t) {
      colours.terrain[t][0] = TerrainColour(t, 8);
      colours.terrain[t][1] = TerrainColour(t, 9);
    }
    for (int owner = 0; owner < 8; ++owner) colours.owner[owner] = OwnerColour(owner);
    colours.noOwner = OwnerColour(-1);
    // The map cell each radar pixel column and row shows.
    std::vector<int> cellOfColumn(RADAR_SIZE), cellOfRow(RADAR_SIZE);
    for (int c = 0; c < size; ++c) {
      for (int px = RadarColumnStart(c, size); px < RadarColumnStart(c + 1, size); ++px) cellOfColumn[px] = c;
      for (int py = RadarRowStart(c, size); py < RadarRowStart(c + 1, size); ++py) cellOfRow[py] = c;
    }

    struct Mode {
      const char* name;
      bool mines, heroes, towns, hidden;
    };
    for (const Mode& mode : {Mode{"plain", false, false, false, false}, Mode{"mines", true, false, false, false},
                             Mode{"heroes", false, true, false, false}, Mode{"towns", false, false, true, false},
                             Mode{"all three", true, true, true, false}, Mode{"hidden", true, true, true, true}}) {
      SCOPED_TRACE(mode.name);
      gViewHidden = mode.hidden ? 1 : 0;
      manager->DrawRadar(PackPosition(-200, -200, 0), false, mode.mines, mode.heroes, mode.towns);
      std::vector<uint16_t> expected(static_cast<size_t>(size * size));
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          type_map_cell& cell = *game.map.GetCell(x, y, 0);
          const int32_t kind = cell.objectKind, base = cell.GetBaseObjectType();
          const bool shown = !mode.hidden && ((gVisibilityMap[static_cast<size_t>(y * size + x)] & 1) ||
                                              (mode.heroes && kind == 34) ||
                                              (mode.mines && (kind == 53 || base == 53)) ||
                                              (mode.towns && (kind == 98 || base == 98)));
          expected[static_cast<size_t>(y * size + x)] =
              shown ? RadarCellColour(cell, colours, x == heroX && y == heroY, heroOwner) : 0;
        }
      }
      for (int y = 0; y < std::min(size, RADAR_SIZE); ++y)
        for (int x = 0; x < std::min(size, RADAR_SIZE); ++x)
          ASSERT_EQ(Texel(x, y), RadarTexel(expected[static_cast<size_t>(y * size + x)])) << "texel " << x << "," << y;
      for (int py = 0; py < RADAR_SIZE; ++py)
        for (int px = 0; px < RADAR_SIZE; ++px)
          ASSERT_EQ(At(px, py), expected[static_cast<size_t>(cellOfRow[py] * size + cellOfColumn[px])])
              << "pixel " << px << "," << py;
    }
    gViewHidden = 0;
    manager->Close();
  }
}

// In a network game a computer's or a peer's turn leaves the radar alone while a pop-up holds the peers'
// messages; the replay of the opponents' moves draws it all the same.
TEST_F(RadarTest, APopupThatHoldsThePeersMessagesKeepsTheRadarStill) {
  NewGame(36);
  Open();
  RemoteSession session;
  gpRemoteSession = &session;
  gNetworkGame = 1;
  Draw(20, 20);
  // Player 3, a computer, plays while a pop-up's modal loop holds the peers' messages.
  game.heroes[5].id = 5;
  ASSERT_TRUE(game.heroes[5].AddToMap(3, PackPosition(20, 20, 0), true));
  SetCurrentPlayer(3);
  PollNetworkMessageDeferring();
  const std::vector<uint16_t> before = BackBuffer();
  Draw(0, 0);
  EXPECT_EQ(ChangedSince(before), 0) << "held";
  gReplayRunning = true;
  Draw(0, 0);
  EXPECT_GT(ChangedSince(before), 0) << "the replay of the opponents' moves draws all the same";
  gReplayRunning = false;
  // The human at this seat sees the radar under the pop-up.
  SetCurrentPlayer(0);
  const std::vector<uint16_t> replayed = BackBuffer();
  Draw(20, 20);
  EXPECT_GT(ChangedSince(replayed), 0);
  SetCurrentPlayer(3);
  // The pop-up closed: the map's own poll no longer defers.
  session.Current().Poll(false);
  const std::vector<uint16_t> after = BackBuffer();
  Draw(0, 0);
  EXPECT_GT(ChangedSince(after), 0);
  gpRemoteSession = nullptr;
}

// The clock of the gift box's test: it moves on by a step at every idle tick of the box's modal loop.
VirtualClock* gGiftClock = nullptr;
void TickGiftClock() {
  IdleTick();
  if (gGiftClock) gGiftClock->Advance(10);
}

// A peer's gift of resources raises this machine's player's stock and shows the box that says so, which
// closes itself 15 seconds after it opened, with no click.
TEST_F(AdventureWindowTest, APeersGiftShowsABoxThatClosesItselfAfterFifteenSeconds) {
  NewGame(36);
  Open();
  InstallNormalDialogHooks();
  RemoteSession session;
  gpRemoteSession = &session;
  gNetworkGame = 1;
  gLocalPlayerIndex = 0;
  game.players[1].humanSeat = 1;
  game.players[1].peerId = 77;
  SetCurrentPlayer(1);
  game.players[0].resources[RESOURCE_GOLD] = 5;
  // The giver gives of its own stock, which this machine knows.
  game.players[1].resources[RESOURCE_GOLD] = 29;
  std::vector<uint8_t> gift = BuildResourceGiftMsg(1, RESOURCE_GOLD, 20);
  PutU32At(gift, 0, 1);
  PutU32At(gift, 4, 77);

  VirtualClock clock;
  gGiftClock = &clock;
  gShellHooks.idleTick = TickGiftClock;
  const uint32_t opened = clock.Now();
  {
    // A box that never closed itself would use the script up and fail the test instead of hanging it.
    ScriptedInput nothing(5000);
    CAdvMgrNetMsgHandler handler;
    handler.HandleMsg(gift);
  }
  const uint32_t closed = clock.Now() - opened;
  gGiftClock = nullptr;
  gShellHooks.idleTick = IdleTick;
  EXPECT_EQ(gpWindowManager->result, DIALOG_RESULT_TIMED_OUT);
  EXPECT_GE(closed, static_cast<uint32_t>(kGiftBoxMs));
  EXPECT_LT(closed, static_cast<uint32_t>(kGiftBoxMs) + 1000);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 25) << "this machine's player";
  EXPECT_EQ(game.players[1].resources[RESOURCE_GOLD], 29) << "not the player in turn";
  gpRemoteSession = nullptr;
  gNetworkGame = 0;
}

// A peer's step on the map redraws the radar at once when its hero belongs to the local player's team
// (the team sees what its ally's step revealed), and leaves the radar as it was for an enemy's hero.
TEST_F(RadarTest, APeersStepRedrawsTheRadarOnlyForAnAllysHero) {
  struct Case {
    const char* name;
    int8_t team;
    bool redrawn;
  };
  for (const Case& c : {Case{"an ally", 0, true}, Case{"an enemy", 3, false}}) {
    SCOPED_TRACE(c.name);
    NewGame(36);
    // Player 0 plays here and has explored the west of the map; player 3's seat is played on another machine.
    game.header.team[0] = 0;
    game.header.team[3] = c.team;
    game.players[3].humanSeat = 1;
    game.players[3].humanControlled = 0;
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 36; ++x) gVisibilityMap[y * 36 + x] = x < 12 ? 1 : 0;
    game.heroes[5].id = 5;
    ASSERT_TRUE(game.heroes[5].AddToMap(3, PackPosition(11, 20, 0), true));
    Open();
    RemoteSession session;
    gpRemoteSession = &session;
    gNetworkGame = 1;
    SetCurrentPlayer(3);
    Draw(0, 0);
    // The radar is now behind the map: an explored cell changed, which any redraw shows.
    game.map.GetCell(2, 2, 0)->terrainType = 8;
    const uint32_t stale = Texel(2, 2);

    std::vector<uint8_t> step;
    ASSERT_TRUE(BuildHeroMoveMsg(5, 2, true, PackPosition(11, 20, 0), step));
    ASSERT_TRUE(ApplyRemoteMapChange(step));
    EXPECT_EQ(game.heroes[5].Position(), PackPosition(12, 20, 0));
    EXPECT_EQ(Texel(2, 2) != stale, c.redrawn) << "the radar drawn again";
    gpRemoteSession = nullptr;
    gNetworkGame = 0;
    manager->Close();
  }
}

}  // namespace
