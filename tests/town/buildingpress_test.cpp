// The town screen's building presses on the sample data set's art: the press table (building, faction,
// hero present -> the window or box that ran), the shipyard purchase that cannot place its boat, the
// hall's grail question, and the town gate in both forms: its rows, its slider, the towns it offers and
// the journey to another town, and the town portal spell's choice through the program's own hook.
// ARDENT_SHOT_DIR, when set, receives the construction mid-way and the gate with ten towns.
#include "town/buildingpress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/travel.h"
#include "game/army.h"
#include "game/buildings.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/spell.h"
#include "game/town.h"
#include "render/sdlgraph.h"
#include "shell/dialoghooks.h"
#include "shell/eventmessage.h"
#include "shell/herowindow.h"
#include "shell/manager.h"
#include "shell/shellhooks.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/rule_tables_guard.h"
#include "support/scripted_input.h"
#include "support/town_screen_fixture.h"
#include "town/towncommands.h"
#include "town/towngate.h"
#include "town/townmgr.h"
#include "town/townscreen.h"

void InstallProgramHooks();

namespace {

constexpr int32_t kEscape = 27;
constexpr int32_t kReturn = 13;
constexpr int kGrail = 2;

// What came up while a press ran: the class names of the windows on top at idle ticks, the boxes' texts.
std::vector<std::string> gWindows;
std::vector<std::string> gBoxes;
int32_t gBoxAnswer = DIALOG_RESULT_NO;
void (*gIdleBefore)() = nullptr;
// A hook run at idle ticks while a gate window is on top.
void (*gAtGate)(TTownGateWindow&) = nullptr;

// The window last seen on top; the town screen in between makes the next window a new one.
heroWindow* gLastTop = nullptr;

void WatchIdle() {
  if (gIdleBefore) gIdleBefore();
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  if (!top || dynamic_cast<TTownScreenWindow*>(top)) {
    gLastTop = nullptr;
    return;
  }
  if (top != gLastTop) {
    gLastTop = top;
    std::string name = typeid(*top).name();
    // Mangled names carry the class name after its length.
    while (!name.empty() && name.front() >= '0' && name.front() <= '9') name.erase(name.begin());
    gWindows.push_back(name);
  }
  if (auto* gate = dynamic_cast<TTownGateWindow*>(top); gate && gAtGate) gAtGate(*gate);
}

std::string RowText(TTownGateWindow& gate, int row) {
  auto* t = dynamic_cast<textWidget*>(gate.GetWidget(TOWN_GATE_ID_FIRST_ROW + row));
  return t ? t->text : std::string();
}

class BuildingPressTest : public TownScreenFixture {
 protected:
  void SetUp() override {
    TownScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    savedDialogs_ = gDialogHooks;
    savedTravel_ = gTravelServices;
    gBoxes.clear();
    gWindows.clear();
    gBoxAnswer = DIALOG_RESULT_NO;
    gAtGate = nullptr;
    gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
      gBoxes.push_back(text ? text : "");
      if (gpWindowManager) gpWindowManager->result = gBoxAnswer;
    };
    gIdleBefore = gShellHooks.idleTick;
    gShellHooks.idleTick = WatchIdle;
    gpManagerChain = &chain_;
    ResetTownPressRecord();
  }
  void TearDown() override {
    script_.reset();
    gShellHooks.idleTick = gIdleBefore;
    gDialogHooks = savedDialogs_;
    gTravelServices = savedTravel_;
    gAtGate = nullptr;
    gpManagerChain = nullptr;
    if (gpAdvManager == &adventure_) gpAdvManager = nullptr;
    TownScreenFixture::TearDown();
  }

  // A town of the faction owned by player 0 with its village hall and the given buildings, on the map
  // as a town object whose entry cell is its position.
  type_town& AddTown(int faction, uint64_t buildings, const char* name) {
    game.towns.reserve(16);
    const int index = static_cast<int>(game.towns.size());
    type_town town;
    town.id = static_cast<uint8_t>(index);
    town.faction = static_cast<int8_t>(faction);
    town.owner = 0;
    town.x = static_cast<uint8_t>(2 + (index % 5) * 4);
    town.y = static_cast<uint8_t>(3 + (index / 5) * 6);
    snprintf(town.name, sizeof town.name, "%s", name);
    town.allowed = gFactionBuildings[faction];
    town.built = BuildingBit(BUILDING_TOWN_HALL_LEVEL_1) | buildings;
    town.UpdateUsableBuildings();
    game.towns.push_back(town);
    type_map_cell* cell = game.map.GetCell(town.x, town.y, 0);
    cell->objectKind = OBJECT_KIND_TOWN;
    cell->objectData = index;
    cell->flags |= CELL_ENTRY;
    type_player& player = game.players[0];
    player.towns[player.townCount++] = static_cast<int8_t>(index);
    return game.towns.back();
  }
  // A hero of player 0 with a spell book and one stack, standing at the town as its visitor.
  type_hero& AddVisitor(type_town& town, const char* name) {
    type_hero& hero = game.heroes[nextHero_];
    hero.id = nextHero_++;
    hero.owner = 0;
    snprintf(hero.name, sizeof hero.name, "%s", name);
    hero.army.Clear();
    hero.army.kind[0] = GetFactionCreature(0, 0);
    hero.army.count[0] = 5;
    hero.worn[17] = type_artifact_slot{ARTIFACT_SPELL_BOOK, 0};
    hero.x = town.x;
    hero.y = town.y;
    hero.level = 0;
    hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
    type_player& player = game.players[0];
    player.heroes[player.heroCount++] = hero.id;
    return hero;
  }
  void Open(type_town& town) {
    manager->town = &town;
    ASSERT_EQ(manager->Open(3), 0);
  }
  // A fresh script for the next press.
  ScriptedInput& Script() {
    script_.reset();
    script_ = std::make_unique<ScriptedInput>(300);
    return *script_;
  }
  // Escape and Return taps for whatever window a press opens (the build menu leaves on Return), and a
  // click for a panel that waits for one.
  void CloseEverything() {
    gLastTop = nullptr;
    ScriptedInput& s = Script();
    for (int32_t key : {kEscape, kEscape, kEscape, kReturn, kReturn})
      s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
    s.LeftDown(10, 10).LeftUp(10, 10);
  }
  void UseAdventureMap() {
    adventure_.map = &game.map;
    gpAdvManager = &adventure_;
  }

  int nextHero_ = 1;
  ScopedRuleTables rules_;
  std::unique_ptr<ScriptedInput> script_;
  ManagerChain chain_;
  advManager adventure_;

 private:
  DialogHooks savedDialogs_{};
  TravelServices savedTravel_{};
};

// --- The press table -------------------------------------------------------------------------------

struct PressCase {
  int building;
  int faction;
  bool hero;
  bool right;
  // The record as the tools print it, and the window class seen on top ("" none).
  const char* opened;
  const char* window;
};

const PressCase kPressCases[] = {
    {0, 0, false, false, "opened=mageguild", "TMageGuildWindow"},
    {5, 0, false, false, "opened=tavern", "TTavernWindow"},
    {7, 0, false, false, "opened=castle", "TCastleWindow"},
    {10, 0, false, false, "opened=buildmenu", "THallWindow"},
    {14, 0, false, false, "opened=market building=14", "TTradeResourceWindow"},
    {15, 0, false, false, "opened=description building=15 mode=1", ""},
    {16, 0, true, false, "opened=blacksmith", "TBlacksmithWindow"},
    {17, 0, false, false, "opened=description building=17 mode=1", ""},
    {17, 2, true, false, "opened=market building=17", "TBuyArtifactWindow"},
    {17, 5, true, false, "opened=market building=17", "TBuyArtifactWindow"},
    {18, 0, false, false, "opened=recruit dwelling=2", "TRecruitWindow"},
    {20, 0, false, false, "opened=nothing", ""},
    {21, 0, false, false, "opened=description building=21 mode=1", ""},
    {21, 6, true, false, "opened=market building=21", "TSellCreatureWindow"},
    {22, 0, false, false, "opened=tavern", "TTavernWindow"},
    {22, 1, false, false, "opened=description building=22 mode=1", ""},
    {22, 3, false, false, "opened=box table=genrltxt.txt entry=127", ""},
    {22, 3, true, false, "opened=gate", "TTownGateWindow"},
    {22, 4, true, false, "opened=skeletons", "type_skeleton_window"},
    {22, 5, false, false, "opened=box table=TCommand.txt entry=30", ""},
    {22, 6, true, false, "opened=blacksmith", "TBlacksmithWindow"},
    {23, 0, false, false, "opened=nothing", ""},
    {23, 2, false, false, "opened=description building=23 mode=1", ""},
    {26, 0, false, false, "opened=description building=26 mode=1", ""},
    {27, 0, false, false, "opened=nothing", ""},
    {28, 1, false, false, "opened=nothing", ""},
    {29, 4, false, false, "opened=nothing", ""},
    {30, 0, false, false, "opened=recruit dwelling=0", "TRecruitWindow"},
    {37, 0, false, false, "opened=recruit dwelling=7", "TRecruitWindow"},
    // Right presses: the building's text as a popup, a dwelling's creature panel, nothing for 20.
    {14, 0, false, true, "opened=description building=14 mode=4", ""},
    {22, 3, false, true, "opened=description building=22 mode=4", ""},
    {30, 0, false, true, "opened=info dwelling=0", "TRecruitQuickWindow"},
    {20, 0, false, true, "opened=nothing", ""},
    {28, 1, false, true, "opened=nothing", ""},
};

// The table is pressed a third to a test, each case opening the town screen afresh: whole, the presses
// were one test as long as the suite's others together, an entry of its own that ended long after them.
constexpr int kPressThirds = 3;

class BuildingPressTable : public BuildingPressTest, public testing::WithParamInterface<int> {};

TEST_P(BuildingPressTable, EachBuildingOpensWhatTheTableSays) {
  int index = 0;
  for (const PressCase& c : kPressCases) {
    if (index++ % kPressThirds != GetParam()) continue;
    SCOPED_TRACE("building " + std::to_string(c.building) + " faction " + std::to_string(c.faction) +
                 (c.right ? " right" : ""));
    game.towns.clear();
    game.players[0].townCount = 0;
    game.players[0].heroCount = 0;
    type_town& town = AddTown(c.faction, BuildingBit(c.building), "Stonebridge");
    if (c.hero) town.visitingHero = static_cast<int8_t>(AddVisitor(town, "Aldra").id);
    Open(town);
    gBoxes.clear();
    gWindows.clear();
    CloseEverything();
    manager->PressBuilding(c.building, c.right);
    EXPECT_EQ(DescribeTownPressRecord(), c.opened);
    if (*c.window) {
      EXPECT_EQ(gWindows.empty() ? "" : gWindows.front(), c.window);
    } else {
      EXPECT_TRUE(gWindows.empty()) << gWindows.front();
    }
    const bool boxed = std::string(c.opened).find("box") != std::string::npos ||
                       std::string(c.opened).find("description") != std::string::npos;
    EXPECT_EQ(gBoxes.size(), boxed ? 1u : 0u);
    script_.reset();
    manager->Close();
    if (c.hero) game.heroes[town.visitingHero].LiftFromMap();
  }
}

INSTANTIATE_TEST_SUITE_P(Thirds, BuildingPressTable, testing::Range(0, kPressThirds));

TEST_F(BuildingPressTest, ABuildingTheTownLacksAnswersNothing) {
  type_town& town = AddTown(0, 0, "Stonebridge");
  Open(town);
  for (const int building :
       std::vector<int>{BUILDING_5, BUILDING_SHIPYARD, BUILDING_FORT, BUILDING_DWELLING_1 + 3}) {
    manager->PressBuilding(building, false);
    manager->PressBuilding(building, true);
    EXPECT_EQ(DescribeTownPressRecord(), "opened=nothing") << building;
  }
  EXPECT_TRUE(gBoxes.empty());
  EXPECT_TRUE(gWindows.empty());
}

TEST_F(BuildingPressTest, TheOutsideDwellingDrawsItsCreatureFromAnOwnedDwelling) {
  type_dwelling owned{};
  owned.owner = 0;
  owned.creatures[0] = GetFactionCreature(2, 1);
  for (int k = 1; k < 4; ++k) owned.creatures[k] = -1;
  game.dwellings.push_back(owned);
  type_town& town = AddTown(5, BuildingBit(BUILDING_22), "Deepwell");
  Open(town);
  CloseEverything();
  manager->PressBuilding(BUILDING_22, false);
  EXPECT_EQ(DescribeTownPressRecord(), "opened=outside");
  EXPECT_EQ(town.outsideCreature, GetFactionCreature(2, 1));
  ASSERT_FALSE(gWindows.empty());
  EXPECT_EQ(gWindows.front(), "TRecruitWindow");
  EXPECT_TRUE(gBoxes.empty());
}

TEST_F(BuildingPressTest, APressOnTheScreenRunsTheTable) {
  type_town& town = AddTown(0, BuildingBit(BUILDING_FORT), "Stonebridge");
  Open(town);
  const std::vector<uint16_t>& hit = manager->window->hitMap;
  int32_t x = -1, y = -1;
  for (size_t i = 0; i < hit.size() && x < 0; ++i)
    if (hit[i] == BUILDING_FORT + 1) {
      x = TownScreenOffset() + static_cast<int32_t>(i % 800);
      y = static_cast<int32_t>(i / 800);
    }
  ASSERT_GE(x, 0) << "the fort is on the screen";
  CloseEverything();
  EventMessage down = ScriptedInput::Mouse(INPUT_LEFT_DOWN, x, y);
  manager->window->OfferMessageToWidgets(down);
  ASSERT_EQ(down.type, INPUT_COMMAND);
  manager->ProcessMessage(down);
  EXPECT_EQ(DescribeTownPressRecord(), "opened=castle");
  ASSERT_FALSE(gWindows.empty());
  EXPECT_EQ(gWindows.front(), "TCastleWindow");
}

// --- The shipyard and the hall ---------------------------------------------------------------------

TEST_F(BuildingPressTest, AShipyardBoatThatCannotBePlacedCostsNothing) {
  type_town& town = AddTown(0, BuildingBit(BUILDING_SHIPYARD), "Saltmere");
  town.boatX = town.boatY = 255;  // no water cell: the boat cannot be placed
  game.players[0].resources[RESOURCE_GOLD] = 5000;
  game.players[0].resources[0] = 50;
  Open(town);
  // The shipyard's buy button answers Enter.
  ScriptedInput& s = Script();
  s.Key(kReturn).Add(EventMessage{INPUT_KEY_UP, kReturn, 0, 0, 0, 0, 0, nullptr});
  manager->PressBuilding(BUILDING_SHIPYARD, false);
  EXPECT_EQ(DescribeTownPressRecord(), "opened=shipyard");
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 5000);
  EXPECT_EQ(game.players[0].resources[0], 50);
  EXPECT_FALSE(town.Built(BUILDING_BOAT_AT_SHIPYARD)) << "no construction without a boat";
  EXPECT_EQ(manager->window->GetWidget(TOWN_ID_LEAVE)->flags & WIDGET_DISABLED, 0);
}

TEST_F(BuildingPressTest, TheHallAsksAGrailCarrierToRaiseTheGrailBuilding) {
  struct Case {
    bool allowed;
    int32_t answer;
    // Boxes shown over two presses, the grail building built, the hero keeps the grail, menus run.
    std::vector<int> boxes;
    bool built;
    bool keeps;
    int menus;
  };
  const Case cases[] = {
      {true, DIALOG_RESULT_YES, {598}, true, false, 0},
      {true, DIALOG_RESULT_NO, {598, 598}, false, true, 2},
      {false, DIALOG_RESULT_YES, {674}, false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.allowed ? "allowed" : "not allowed") + " answer " + std::to_string(c.answer));
    game.towns.clear();
    game.players[0].townCount = game.players[0].heroCount = 0;
    game.grailRefusalShown = 0;
    type_town& town = AddTown(0, 0, "Stonebridge");
    if (!c.allowed) town.allowed &= ~BuildingBit(BUILDING_GRAIL);
    type_hero& hero = AddVisitor(town, "Aldra");
    town.visitingHero = static_cast<int8_t>(hero.id);
    ASSERT_TRUE(hero.AddToBackpack(type_artifact_slot{kGrail, 0}, -1));
    Open(town);
    gBoxes.clear();
    gWindows.clear();
    gBoxAnswer = c.answer;
    for (int press = 0; press < 2 && !town.Built(BUILDING_GRAIL); ++press) {
      CloseEverything();
      manager->PressBuilding(BUILDING_TOWN_HALL_LEVEL_1, false);
    }
    std::vector<std::string> expected;
    for (int entry : c.boxes) expected.push_back(GeneralText(entry));
    EXPECT_EQ(gBoxes, expected);
    EXPECT_EQ(town.Built(BUILDING_GRAIL), c.built);
    EXPECT_EQ(hero.HasArtifact(kGrail), c.keeps);
    int menus = 0;
    for (const std::string& w : gWindows) menus += w == "THallWindow";
    EXPECT_EQ(menus, c.menus);
    EXPECT_EQ(game.grailRefusalShown, c.allowed ? 0 : 1) << "the refusal is told once a game";
    script_.reset();
    manager->Close();
    hero.LiftFromMap();
  }
}

// --- The town gate ---------------------------------------------------------------------------------

TEST_F(BuildingPressTest, TheGateListsTownsWithOneSliderValueUpToNine) {
  for (int count : {9, 10}) {
    SCOPED_TRACE(count);
    game.towns.clear();
    game.players[0].townCount = 0;
    for (int k = 0; k < count; ++k)
      AddTown(3, BuildingBit(BUILDING_22), ("Gate town " + std::to_string(k)).c_str());
    // The second town has a visitor: shown in colour 2 and not pressable.
    game.towns[1].visitingHero = 99;
    TTownGateWindow gate(true);
    for (int k = 0; k < count; ++k) gate.towns.push_back(k);
    static int32_t values;
    static std::string rows[2];
    static int32_t colours[2];
    static uint16_t flags[2];
    static bool okIgnored;
    values = 0;
    gAtGate = [](TTownGateWindow& g) {
      auto* s = dynamic_cast<slider*>(g.GetWidget(TOWN_GATE_ID_SLIDER));
      values = s ? s->count : -1;
      for (int r = 0; r < 2; ++r) {
        auto* t = dynamic_cast<textWidget*>(g.GetWidget(TOWN_GATE_ID_FIRST_ROW + r));
        rows[r] = t->text;
        colours[r] = t->colour;
        flags[r] = t->flags;
      }
      okIgnored = (g.GetWidget(TOWN_GATE_ID_OK)->flags & WIDGET_INPUT_IGNORED) != 0;
    };
    ScriptedInput& s = Script();
    s.Key(kEscape).Add(EventMessage{INPUT_KEY_UP, kEscape, 0, 0, 0, 0, 0, nullptr});
    gate.ChooseTown();
    EXPECT_EQ(gpWindowManager->result, -1);
    EXPECT_EQ(values, count - 8);
    EXPECT_EQ(rows[0], "Gate town 0");
    EXPECT_EQ(colours[0], TOWN_GATE_ROW_COLOUR);
    EXPECT_NE(flags[0] & WIDGET_MOUSE_SENSITIVE, 0);
    EXPECT_EQ(colours[1], TOWN_GATE_INELIGIBLE_COLOUR);
    EXPECT_EQ(flags[1] & WIDGET_MOUSE_SENSITIVE, 0);
    EXPECT_TRUE(okIgnored) << "OK waits for a chosen row";
    script_.reset();
  }
}

TEST_F(BuildingPressTest, TheGateSelectionSurvivesScrollingAndTheBarFollowsIt) {
  for (int k = 0; k < 10; ++k)
    AddTown(3, BuildingBit(BUILDING_22), ("Gate town " + std::to_string(k)).c_str());
  TTownGateWindow gate(false);
  for (int k = 0; k < 10; ++k) gate.towns.push_back(k);
  gate.UpdateRows();
  EventMessage press{INPUT_COMMAND, WIDGET_NOTE_PRESSED, TOWN_GATE_ID_FIRST_ROW + 2, 0, 0, 0, 0, &gate};
  gate.WindowHandler(press);
  EXPECT_EQ(gate.selected, 2);
  const widget* bar = gate.GetWidget(TOWN_GATE_ID_BAR);
  EXPECT_NE(bar->flags & WIDGET_DRAWN, 0);
  EXPECT_EQ(bar->y, 151 + 25 * 2);
  gate.OnScroll(1);
  EXPECT_EQ(gate.selected, 2);
  EXPECT_EQ(RowText(gate, 0), "Gate town 1");
  EXPECT_EQ(bar->y, 151 + 25 * 1);
  // The chosen row scrolled out of view: no bar; back in view, the bar again.
  gate.scrollOffset = 0;
  gate.selected = 0;
  gate.OnScroll(1);
  EXPECT_EQ(bar->flags & WIDGET_DRAWN, 0);
  gate.OnScroll(0);
  EXPECT_NE(bar->flags & WIDGET_DRAWN, 0);
  // Past the list's end the rows are hidden.
  gate.towns.resize(3);
  gate.OnScroll(0);
  EXPECT_EQ(gate.GetWidget(TOWN_GATE_ID_FIRST_ROW + 2)->flags & WIDGET_DRAWN, WIDGET_DRAWN);
  EXPECT_EQ(gate.GetWidget(TOWN_GATE_ID_FIRST_ROW + 3)->flags & WIDGET_DRAWN, 0);
  // OK answers the chosen town's id.
  EventMessage ok{INPUT_COMMAND, WIDGET_NOTE_CLICKED, TOWN_GATE_ID_OK, 0, 0, 0, 0, &gate};
  EXPECT_EQ(gate.WindowHandler(ok), 2);
  EXPECT_EQ(gpWindowManager->result, 0);
}

TEST_F(BuildingPressTest, TheCastleGateOffersOnlyOtherTownsWithAFreeGate) {
  type_town& open = AddTown(3, BuildingBit(BUILDING_22), "Ashgate");
  AddTown(3, BuildingBit(BUILDING_22), "Cinderhold");
  AddTown(3, 0, "Emberfall");                           // no gate
  AddTown(3, BuildingBit(BUILDING_22), "Smokereach");   // a visitor stands there
  AddTown(0, BuildingBit(BUILDING_22), "Stonebridge");  // another faction's building 22
  AddTown(3, BuildingBit(BUILDING_22), "Duskmoor");
  game.towns[3].visitingHero = 99;
  EXPECT_EQ(CastleGateDestinations(open, 0), (std::vector<int>{1, 5}));
  EXPECT_TRUE(CastleGateDestinations(open, 1).empty()) << "another player's list offers none of these";
}

TEST_F(BuildingPressTest, AJourneyThroughTheGateShowsTheDestinationWithItsHero) {
  UseAdventureMap();
  type_town& from = AddTown(3, BuildingBit(BUILDING_22), "Ashgate");
  type_town& to =
      AddTown(3, BuildingBit(BUILDING_22) | BuildingBit(BUILDING_MAGE_GUILD_1) | BuildingBit(BUILDING_23),
              "Cinderhold");
  to.guildLevel = 1;
  to.guildSpellCount[0] = 1;
  to.guildSpells[0][0] = 15;
  type_hero& hero = AddVisitor(from, "Aldra");
  ASSERT_EQ(from.visitingHero, hero.id);
  const int8_t power = hero.primarySkill[2];
  Open(from);
  // The gate comes up: the destination's row is pressed, then OK.
  gAtGate = [](TTownGateWindow& gate) {
    if (gate.selected >= 0) return;
    EventMessage press{INPUT_COMMAND, WIDGET_NOTE_PRESSED, TOWN_GATE_ID_FIRST_ROW, 0, 0, 0, 0, &gate};
    gate.WindowHandler(press);
  };
  ScriptedInput& s = Script();
  s.Key(kReturn).Add(EventMessage{INPUT_KEY_UP, kReturn, 0, 0, 0, 0, 0, nullptr});
  for (int k = 0; k < 4; ++k) s.LeftDown(10, 10).LeftUp(10, 10);
  manager->PressBuilding(BUILDING_22, false);
  EXPECT_EQ(DescribeTownPressRecord(), "opened=gate");
  EXPECT_EQ(manager->town, &to);
  EXPECT_EQ(from.visitingHero, -1);
  EXPECT_EQ(to.visitingHero, hero.id);
  EXPECT_EQ(hero.x, to.x);
  EXPECT_EQ(hero.y, to.y);
  EXPECT_EQ(hero.learnedSpells[15], 1) << "the destination's guild teaches";
  EXPECT_EQ(hero.primarySkill[2], power + 1) << "the destination's visit bonus";
  EXPECT_EQ(gCurrentTownIndex, 1);
  EXPECT_NE(manager->window, nullptr);
}

TEST_F(BuildingPressTest, TheTownPortalChoosesItsTownThroughTheGateWindow) {
  InstallProgramHooks();
  UseAdventureMap();
  for (int k = 0; k < 3; ++k) AddTown(0, 0, ("Portal town " + std::to_string(k)).c_str());
  // The caster stands away from every town, its player's selected hero.
  type_hero& hero = game.heroes[nextHero_];
  hero.id = nextHero_++;
  hero.owner = 0;
  hero.x = 20;
  hero.y = 20;
  hero.level = 0;
  hero.movementLeft = 1500;
  hero.spellPoints = 100;
  hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
  game.players[0].heroes[game.players[0].heroCount++] = hero.id;
  game.players[0].selectedHero = static_cast<int8_t>(hero.id);
  static std::string title;
  title.clear();
  gAtGate = [](TTownGateWindow& gate) {
    auto* t = dynamic_cast<textWidget*>(gate.GetWidget(TOWN_GATE_ID_TITLE));
    title = t ? t->text : "";
    if (gate.selected >= 0) return;
    EventMessage press{INPUT_COMMAND, WIDGET_NOTE_PRESSED, TOWN_GATE_ID_FIRST_ROW + 2, 0, 0, 0, 0, &gate};
    gate.WindowHandler(press);
  };
  ScriptedInput& s = Script();
  s.Key(kReturn).Add(EventMessage{INPUT_KEY_UP, kReturn, 0, 0, 0, 0, 0, nullptr});
  adventure_.CastTownPortal(3);
  ASSERT_FALSE(gWindows.empty());
  EXPECT_EQ(gWindows.front(), "TTownGateWindow");
  EXPECT_EQ(title, gSpellTable[9].name.c_str());
  EXPECT_EQ(hero.x, game.towns[2].x) << "the hero stands at the chosen town";
  EXPECT_EQ(hero.y, game.towns[2].y);
  EXPECT_EQ(game.towns[2].visitingHero, hero.id);
}

// --- Pictures --------------------------------------------------------------------------------------

class WideBuildingPressTest : public BuildingPressTest {
 protected:
  void SetUp() override {
    windowWidth = 1280;
    windowHeight = 720;
    BuildingPressTest::SetUp();
  }
};

struct Shots : SampleScreenTest {
  using SampleScreenTest::SaveHdScreenShotWhenAsked;
  using SampleScreenTest::ShowPointerAt;
};

std::string gShotName;
int gIdleTicksToShot = -1;

// Counts the idle ticks of a cross-fade (the window manager holds the old picture meanwhile) and saves the
// screen at the one asked for.
void ShootAtIdle() {
  if (gIdleBefore) gIdleBefore();
  if (!gpWindowManager || !gpWindowManager->savedRegion) return;
  if (gIdleTicksToShot < 0 || gIdleTicksToShot-- > 0) return;
  Shots::SaveHdScreenShotWhenAsked(gShotName.c_str());
}

// The pictures kept as references (HD, at the screen's width): the marketplace going up, caught half-way
// through its cross-fade, and the castle gate with ten towns (the second has a visitor and is greyed, the
// third chosen).
void TakeBuildingPressPictures(type_game& game, townManager& manager, type_town& town) {
  const std::string width = "_" + std::to_string(vorlix_getEnlargedWidth());
  manager.town = &town;
  // The mouse rests on the ground beside the new building, the town's pointer drawn there.
  Shots::ShowPointerAt(300, 200, 1);
  ASSERT_EQ(manager.Open(3), 0);
  const int32_t keptTransitions = gbScreenTransitions;
  gbScreenTransitions = 1;
  gShotName = "town_construction" + width;
  // The fade's fifth step: its idle tick sees the fourth of eight blends shown.
  gIdleTicksToShot = 4;
  gShellHooks.idleTick = ShootAtIdle;
  manager.BuildWithAnimation(14);
  gShellHooks.idleTick = WatchIdle;
  gIdleTicksToShot = -1;
  gbScreenTransitions = keptTransitions;
  EXPECT_TRUE(town.Built(14));
  // The gate over the screen.
  for (int k = 1; k < 10; ++k) {
    const char* names[] = {"",          "Cinderhold", "Smokereach", "Duskmoor",   "Emberfall",
                           "Ravenmere", "Coalbrook",  "Ashenford",  "Gloomwater", "Brimstone Hold"};
    type_town other;
    other.id = static_cast<uint8_t>(game.towns.size());
    other.faction = 3;
    other.owner = 0;
    snprintf(other.name, sizeof other.name, "%s", names[k]);
    other.built = BuildingBit(BUILDING_22);
    other.UpdateUsableBuildings();
    game.towns.push_back(other);
  }
  game.towns[2].visitingHero = 99;
  TTownGateWindow gate(false);
  SetDialogTextsFromTable(&gate, 24);
  for (size_t k = 1; k < game.towns.size(); ++k) gate.towns.push_back(static_cast<int>(k));
  gpWindowManager->AddWindow(&gate, -1);
  gate.SendCommand(SLIDER_CMD_RESET, TOWN_GATE_ID_SLIDER, 2);
  gate.selected = 2;
  gate.UpdateRows();
  Shots::ShowPointerAt(420, 305, 1);
  Shots::SaveHdScreenShotWhenAsked(("town_gate" + width).c_str());
  gpWindowManager->RemoveWindow(&gate);
  manager.Close();
}

TEST_F(BuildingPressTest, Pictures) {
  type_town& town = AddTown(3, BuildingBit(BUILDING_22) | BuildingBit(BUILDING_FORT), "Ashgate");
  TakeBuildingPressPictures(game, *manager, town);
}

TEST_F(WideBuildingPressTest, Pictures) {
  type_town& town = AddTown(3, BuildingBit(BUILDING_22) | BuildingBit(BUILDING_FORT), "Ashgate");
  TakeBuildingPressPictures(game, *manager, town);
}

}  // namespace
