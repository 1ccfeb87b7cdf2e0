// The build menu, the buy-building dialog and the mage guild on the sample data set's art: the slot
// each menu slot shows as the town grows, the marks, bars and hover sentences, the dialog's cost places,
// requirement list and forms, the guild's scrolls and its spell book offer, and a press on the town
// screen's hall and guild opening them through the town manager. ARDENT_SHOT_DIR, when set, receives
// pictures of the menu of two factions, the dialog with seven costs and a full guild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advnet.h"
#include "combat/spell.h"
#include "game/buildings.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/texttables.h"
#include "game/town.h"
#include "net/remotesession.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/sample_town_windows.h"
#include "support/scripted_input.h"
#include "support/town_screen_fixture.h"
#include "support/widget_snapshot.h"
#include "town/buildingname.h"
#include "town/buybuild.h"
#include "town/hallwindow.h"
#include "town/mageguild.h"
#include "town/townmgr.h"
#include "town/townscreen.h"

namespace townwindows_test {

namespace {

struct Box {
  std::string text;
  int mode;
  DialogPicture picture;
};
std::vector<Box> gBoxes;
int32_t gBoxAnswer = DIALOG_RESULT_NO;

// What a window on the top of the window stack showed at an idle tick: its widgets as they stood.
struct WindowSeen {
  const heroWindow* window;  // gone once the window closed: compared, never followed
  int32_t x;
  std::string kind;
  std::vector<WidgetSeen> widgets;
};
std::vector<WindowSeen> gSeen;
std::function<void()> gAtIdle;
void (*gIdleBefore)() = nullptr;

void WatchIdle() {
  if (gIdleBefore) gIdleBefore();
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  const char* kind = dynamic_cast<THallWindow*>(top)        ? "hall"
                     : dynamic_cast<TBuyBuildWindow*>(top)  ? "buy"
                     : dynamic_cast<TMageGuildWindow*>(top) ? "guild"
                                                            : nullptr;
  if (!kind || (!gSeen.empty() && gSeen.back().window == top)) return;
  gSeen.push_back({top, top->x, kind, WidgetsOf(*top)});
  if (gAtIdle) gAtIdle();
}

class TownWindowsTest : public TownScreenFixture {
 protected:
  void SetUp() override {
    TownScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    savedDialogs_ = gDialogHooks;
    gBoxes.clear();
    gBoxAnswer = DIALOG_RESULT_NO;
    gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture* pictures, int count) {
      gBoxes.push_back({text ? text : "", mode, count > 0 ? pictures[0] : DialogPicture{}});
      if (gpWindowManager) gpWindowManager->result = gBoxAnswer;
    };
    gSeen.clear();
    gAtIdle = nullptr;
    gIdleBefore = gShellHooks.idleTick;
    gShellHooks.idleTick = WatchIdle;
  }
  void TearDown() override {
    script_.reset();
    gShellHooks.idleTick = gIdleBefore;
    gAtIdle = nullptr;
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    vorlix_config.language = 0;
    gDialogHooks = savedDialogs_;
    TownScreenFixture::TearDown();
  }

  // A town of the faction owned by player 0 with its village hall, every building it may have allowed,
  // lent to the town manager as the town screen does.
  type_town& AddTown(int faction, uint64_t built = BuildingBit(BUILDING_TOWN_HALL_LEVEL_1)) {
    game.towns.reserve(8);
    type_town town;
    town.id = static_cast<uint8_t>(game.towns.size());
    town.faction = static_cast<int8_t>(faction);
    town.owner = 0;
    town.x = static_cast<uint8_t>(4 + 3 * town.id);
    town.y = 6;
    snprintf(town.name, sizeof town.name, "Lionhold");
    town.allowed = gFactionBuildings[faction];
    town.built = built;
    town.UpdateUsableBuildings();
    for (auto& level : town.guildSpells)
      for (int32_t& spell : level) spell = -1;
    game.towns.push_back(town);
    type_player& player = game.players[0];
    player.towns[player.townCount++] = static_cast<int8_t>(town.id);
    manager->town = &game.towns.back();
    return game.towns.back();
  }
  void Rich(int32_t amount = 100000) {
    for (int32_t& r : game.players[0].resources) r = amount;
  }
  // A new script; the one before goes first (one at a time: each takes the idle tick over).
  // emptyTicks: how many idle ticks with nothing left the script allows (a construction's animation takes
  // many of them after the last key).
  ScriptedInput& Script(int emptyTicks = 500) {
    script_.reset();
    script_ = std::make_unique<ScriptedInput>(emptyTicks);
    return *script_;
  }
  // A key pressed and released: buttons act on the release.
  static ScriptedInput& Tap(ScriptedInput& s, int32_t key) {
    return s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
  }
  // The menu filled for the manager's town, not run.
  std::unique_ptr<THallWindow> FilledHall() {
    auto hall = std::make_unique<THallWindow>(manager->town->faction);
    manager->FillHallWindow(hall.get());
    return hall;
  }
  static const WidgetSeen* Find(const WindowSeen& w, int32_t id) {
    for (const WidgetSeen& s : w.widgets)
      if (s.id == id) return &s;
    return nullptr;
  }
  static std::string TextOf(heroWindow& w, int32_t id) {
    auto* t = dynamic_cast<textWidget*>(w.GetWidget(id));
    return t ? t->text : "<none>";
  }
  // The menus of two factions, the dialog with seven costs and a full guild, each pictured when it comes
  // up (with ARDENT_SHOT_DIR set) and closed by its key; the windows stand centred on the screen.
  void PictureTheWindows(const std::string& width);
  static EventMessage Command(int32_t subtype, int32_t item, int32_t flags = 0) {
    return EventMessage{INPUT_COMMAND, subtype, item, flags, 0, 0, 0, nullptr};
  }

  ScopedRuleTables rules_;

 private:
  DialogHooks savedDialogs_{};
  std::unique_ptr<ScriptedInput> script_;
};

uint64_t Bits(std::initializer_list<int> buildings) {
  uint64_t bits = 0;
  for (int b : buildings) bits |= BuildingBit(b);
  return bits;
}

}  // namespace

// --- the build menu --------------------------------------------------------------------------------

TEST_F(TownWindowsTest, EachSlotMovesUpItsChainAsTheTownGrows) {
  struct Case {
    int faction;
    std::initializer_list<int> built;
    int slot, shown;
  } const cases[] = {
      // The mage guild: faction 0 stops at level 4, factions 6 and 7 at level 3.
      {0, {10}, 7, 0},
      {0, {10, 0}, 7, 1},
      {0, {10, 1}, 7, 2},
      {0, {10, 2}, 7, 3},
      {0, {10, 3}, 7, 3},
      {1, {10, 3}, 7, 4},
      {1, {10, 4}, 7, 4},
      {6, {10, 2}, 7, 2},
      {7, {10, 2}, 7, 2},
      // The fortification: fort, citadel, castle and no further.
      {0, {10}, 11, 7},
      {0, {10, 7}, 11, 8},
      {0, {10, 8}, 11, 9},
      {0, {10, 9}, 11, 9},
      // The hall: 11, 12, 13 and no further.
      {0, {10}, 12, 11},
      {0, {11}, 12, 12},
      {0, {12}, 12, 13},
      {0, {13}, 12, 13},
      // A dwelling turns to its upgrade once it stands.
      {0, {10}, 0, 30},
      {0, {10, 30}, 0, 37},
      {0, {10, 37}, 0, 37},
      {3, {10, 36}, 6, 43},
      // The marketplace, then the silo.
      {0, {10, 14}, 10, 15},
      // Faction 1's slot 16 and faction 7's slot 15 while either building stands.
      {1, {10}, 16, 17},
      {1, {10, 17}, 16, 21},
      {1, {10, 21}, 16, 21},
      {7, {10}, 15, 21},
      {7, {10, 21}, 15, 22},
      {7, {10, 22}, 15, 22},
      // The factions' own rules.
      {0, {10, 5}, 8, 22},
      {0, {10, 6}, 9, 17},
      {0, {10, 39}, 14, 19},
      {3, {10, 39}, 17, 25},
  };
  for (const Case& c : cases) {
    type_town town;
    town.faction = static_cast<int8_t>(c.faction);
    town.allowed = gFactionBuildings[c.faction];
    town.built = Bits(c.built);
    town.UpdateUsableBuildings();
    EXPECT_EQ(HallSlotBuilding(town, c.slot), c.shown)
        << "faction " << c.faction << " slot " << c.slot << " built " << town.built;
  }
}

TEST_F(TownWindowsTest, SlotsSitOnTheirGridCellsWithTheirFourWidgets) {
  const int counts[8] = {16, 17, 18, 18, 18, 18, 18, 17};
  for (int faction = 0; faction < 8; ++faction) {
    EXPECT_EQ(gHallBuildingCounts[faction], counts[faction]);
    AddTown(faction);
    auto hall = FilledHall();
    EXPECT_EQ(hall->x, 0);
    // Dwelling 30 at row 3, column 0; building 5 at row 0, column 4, in every faction.
    EXPECT_EQ(hall->GetWidget(HALL_ID_PICTURE + 0)->x, 34);
    EXPECT_EQ(hall->GetWidget(HALL_ID_PICTURE + 0)->y, 37 + 3 * 104);
    EXPECT_EQ(hall->GetWidget(HALL_ID_PICTURE + 8)->x, 34 + 4 * 97);
    EXPECT_EQ(hall->GetWidget(HALL_ID_PICTURE + 8)->y, 37);
    EXPECT_EQ(hall->GetWidget(HALL_ID_NAME + 8)->x, faction == 0 ? 34 + 4 * 97 : 33 + 4 * 97) << faction;
    EXPECT_EQ(hall->GetWidget(HALL_ID_MARK + 8)->x, 34 + 4 * 97 + 135);
    EXPECT_EQ(hall->GetWidget(HALL_ID_BAR + counts[faction] - 1) != nullptr, true);
    EXPECT_EQ(hall->GetWidget(HALL_ID_BAR + counts[faction]), nullptr) << faction;
    // No two slots share a cell.
    for (int i = 0; i < counts[faction]; ++i)
      for (int j = i + 1; j < counts[faction]; ++j)
        EXPECT_FALSE(gHallSlotCells[faction][i].row == gHallSlotCells[faction][j].row &&
                     gHallSlotCells[faction][i].column == gHallSlotCells[faction][j].column)
            << faction << ": " << i << " " << j;
  }
}

TEST_F(TownWindowsTest, MarksAndBarsTellTheStateOfEachSlot) {
  Rich();
  type_town& town = AddTown(0, Bits({10, 30, 7}));
  town.boatX = town.boatY = 255;  // no shipyard here
  game.players[0].resources[RESOURCE_GOLD] = 0;
  auto hall = FilledHall();
  auto mark = [&](int slot) { return static_cast<iconWidget*>(hall->GetWidget(HALL_ID_MARK + slot)); };
  auto bar = [&](int slot) { return static_cast<iconWidget*>(hall->GetWidget(HALL_ID_BAR + slot)); };
  // Dwelling 30 stands: its slot offers the upgrade 37.
  EXPECT_EQ(gHallSlotBuildings[0], 37);
  // The fort's slot shows the citadel: buildable, but no gold at all: too dear.
  EXPECT_EQ(gHallSlotBuildings[11], 8);
  EXPECT_TRUE(mark(11)->flags & WIDGET_DRAWN);
  EXPECT_EQ(mark(11)->frame, HALL_MARK_TOO_DEAR);
  EXPECT_EQ(bar(11)->frame, HALL_BAR_POSSIBLE);
  // The shipyard without a boat spot can never stand: not now, grey.
  EXPECT_EQ(gHallSlotBuildings[9], BUILDING_SHIPYARD);
  EXPECT_EQ(mark(9)->frame, HALL_MARK_NOT_NOW);
  EXPECT_EQ(bar(9)->frame, HALL_BAR_NEVER);
  // With gold the citadel is buyable: no mark, green bar.
  Rich();
  hall = FilledHall();
  EXPECT_FALSE(mark(11)->flags & WIDGET_DRAWN);
  EXPECT_EQ(bar(11)->frame, HALL_BAR_BUYABLE);
  // A building that stands: the tick and the gold bar (faction 0's slot 8 shows the tavern until 22).
  town.built |= BuildingBit(5);
  town.UpdateUsableBuildings();
  hall = FilledHall();
  EXPECT_EQ(gHallSlotBuildings[8], 22);
  town.built |= BuildingBit(22);
  town.UpdateUsableBuildings();
  hall = FilledHall();
  EXPECT_EQ(mark(8)->frame, HALL_MARK_BUILT);
  EXPECT_EQ(bar(8)->frame, HALL_BAR_BUILT);
  EXPECT_EQ(TextOf(*hall, HALL_ID_NAME + 8), GetBuildingName(0, 22));
  EXPECT_EQ(static_cast<iconWidget*>(hall->GetWidget(HALL_ID_PICTURE + 8))->frame, 22);
}

TEST_F(TownWindowsTest, ATownThatBuiltTodayOffersNothingAndSaysSo) {
  Rich();
  type_town& town = AddTown(2, Bits({10, 30, 7}));
  town.buildWait = 1;
  auto hall = FilledHall();
  EXPECT_EQ(manager->hallBuildableSet, 0u);
  for (int slot = 0; slot < gHallBuildingCounts[2]; ++slot) {
    if (town.Usable(gHallSlotBuildings[slot])) continue;
    auto* mark = static_cast<iconWidget*>(hall->GetWidget(HALL_ID_MARK + slot));
    auto* bar = static_cast<iconWidget*>(hall->GetWidget(HALL_ID_BAR + slot));
    EXPECT_TRUE(mark->flags & WIDGET_DRAWN) << slot;
    EXPECT_EQ(mark->frame, HALL_MARK_NOT_NOW) << slot;
    EXPECT_TRUE(bar->frame == HALL_BAR_POSSIBLE || bar->frame == HALL_BAR_NEVER) << slot;
    hall->ShowHoverText(HALL_ID_PICTURE + slot);
    EXPECT_EQ(TextOf(*hall, HALL_ID_STATUS), GeneralText(224)) << slot;
  }
  // A press on the citadel's slot opens the dialog with Buy disabled; Escape leaves it, nothing paid.
  const int citadelSlot = 11;
  ASSERT_EQ(gHallSlotBuildings[citadelSlot], BUILDING_CITADEL);
  Tap(Script(), 27);
  EventMessage press = Command(WIDGET_NOTE_PRESSED, HALL_ID_PICTURE + citadelSlot);
  EXPECT_EQ(hall->WindowHandler(press), MSG_HANDLED);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].kind, "buy");
  EXPECT_TRUE(Find(gSeen[0], BUY_ID_BUY)->flags & WIDGET_DISABLED);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 100000);
  EXPECT_EQ(manager->pendingBuilding, -1);
}

TEST_F(TownWindowsTest, HoverSentencesFollowTheSlotAndTheBar) {
  Rich();
  type_town& town = AddTown(0, Bits({10, 30}));
  town.boatX = town.boatY = 255;
  auto hall = FilledHall();
  const std::vector<std::string> info = SampleHallInfoLines();
  auto hover = [&](int32_t id) {
    hall->ShowHoverText(id);
    return TextOf(*hall, HALL_ID_STATUS);
  };
  auto with = [](const std::string& format, const char* name) {
    return format.substr(0, format.find("%s")) + name + format.substr(format.find("%s") + 2);
  };
  EXPECT_EQ(hover(HALL_ID_NAME + 11), with(info[7], GetBuildingName(0, 7))) << "the fort is buyable";
  EXPECT_EQ(hover(HALL_ID_MARK + 9), info[1]) << "the shipyard has no water";
  EXPECT_EQ(hover(HALL_ID_PICTURE + 12), with(info[5], GetBuildingName(0, 11))) << "the town hall lacks 5";
  game.players[0].resources[RESOURCE_GOLD] = 0;
  hall = FilledHall();
  EXPECT_EQ(hover(HALL_ID_PICTURE + 11), with(info[6], GetBuildingName(0, 7)));
  EXPECT_EQ(hover(HALL_ID_LEAVE), info[8]);
  EXPECT_EQ(hover(HALL_ID_TITLE), info[9]);
  EXPECT_EQ(hover(1001), "Wood");
  EXPECT_EQ(hover(1015), "Gold");
  EXPECT_EQ(hover(1008), "Date");
  // A capitol elsewhere in the kingdom.
  AddTown(0, Bits({13}));
  manager->town = &town;
  town.built = Bits({12, 9});
  town.UpdateUsableBuildings();
  hall = FilledHall();
  EXPECT_EQ(gHallSlotBuildings[12], BUILDING_CAPITOL);
  EXPECT_EQ(hover(HALL_ID_PICTURE + 12), info[0]);
  EXPECT_EQ(hover(HALL_ID_PICTURE + 11), with(info[4], GetBuildingName(0, 9))) << "the castle stands";
}

TEST_F(TownWindowsTest, MovingWithinOneWidgetWritesTheStatusLineOnce) {
  Rich();
  AddTown(0);
  auto hall = FilledHall();
  widget* picture = hall->GetWidget(HALL_ID_PICTURE + 11);
  auto move = [&](int dx) {
    EventMessage m = ScriptedInput::Mouse(INPUT_MOUSE_MOVE, picture->ScreenX() + dx, picture->ScreenY() + 5);
    return hall->WindowHandler(m);
  };
  EXPECT_EQ(move(5), MSG_HANDLED);
  const std::string first = TextOf(*hall, HALL_ID_STATUS);
  EXPECT_FALSE(first.empty());
  static_cast<textWidget*>(hall->GetWidget(HALL_ID_STATUS))->SetText("untouched");
  move(40);
  EXPECT_EQ(TextOf(*hall, HALL_ID_STATUS), "untouched") << "the same widget again";
  EventMessage away = ScriptedInput::Mouse(INPUT_MOUSE_MOVE, hall->GetWidget(HALL_ID_LEAVE)->ScreenX() + 3,
                                           hall->GetWidget(HALL_ID_LEAVE)->ScreenY() + 3);
  hall->WindowHandler(away);
  EXPECT_EQ(TextOf(*hall, HALL_ID_STATUS), SampleHallInfoLines()[8]);
}

TEST_F(TownWindowsTest, LanguageOneLowersTheTitle) {
  AddTown(0);
  for (int language : {0, 1, 2}) {
    vorlix_config.language = language;
    THallWindow hall(0);
    EXPECT_EQ(hall.GetWidget(HALL_ID_TITLE)->y, language == 1 ? 6 : 0) << language;
    EXPECT_EQ(TextOf(hall, HALL_ID_TITLE), GeneralText(593));
  }
}

TEST_F(TownWindowsTest, BuyingFromTheMenuPaysClosesAndLeavesTheBuildingPending) {
  Rich();
  type_town& town = AddTown(0, Bits({10, 30}));
  auto hall = FilledHall();
  ASSERT_EQ(gHallSlotBuildings[11], BUILDING_FORT);
  int32_t cost[7];
  town.CopyBuildingCost(BUILDING_FORT, cost);
  Tap(Script(), 13);
  EventMessage press = Command(WIDGET_NOTE_PRESSED, HALL_ID_NAME + 11);
  EXPECT_EQ(hall->WindowHandler(press), MSG_HANDLED_WITH_RESULT);
  EXPECT_EQ(press.subtype, WIDGET_NOTE_CLOSE);
  EXPECT_EQ(press.item, 10);
  EXPECT_EQ(manager->pendingBuilding, BUILDING_FORT);
  EXPECT_GT(cost[RESOURCE_GOLD], 0);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(game.players[0].resources[r], 100000 - cost[r]) << r;
  EXPECT_FALSE(town.Built(BUILDING_FORT)) << "the town screen raises it after the menu";
}

TEST_F(TownWindowsTest, TheResourceBarAnswersWithItsHelp) {
  AddTown(0);
  auto hall = FilledHall();
  EventMessage right = Command(WIDGET_NOTE_RIGHT_PRESSED, 1009, FLAG_RIGHT_BUTTON_COMMAND);
  hall->WindowHandler(right);
  EventMessage left = Command(WIDGET_NOTE_PRESSED, 1007);
  hall->WindowHandler(left);
  ASSERT_EQ(gBoxes.size(), 2u);
  EXPECT_EQ(gBoxes[0].text, "Wood for walls and ships.");
  EXPECT_EQ(gBoxes[0].mode, DIALOG_MODE_POPUP);
  EXPECT_EQ(gBoxes[1].text, "The gold of your treasury.");
  EXPECT_EQ(gBoxes[1].mode, DIALOG_MODE_OK);
}

// --- the buy-building dialog -----------------------------------------------------------------------

TEST_F(TownWindowsTest, CostItemsStandInRowsByTheirNumber) {
  const int16_t expected[7][7][2] = {
      {{164, 340}},
      {{124, 340}, {204, 340}},
      {{84, 340}, {164, 340}, {244, 340}},
      {{44, 340}, {124, 340}, {204, 340}, {284, 340}},
      {{84, 303}, {164, 303}, {244, 303}, {124, 377}, {204, 377}},
      {{84, 303}, {164, 303}, {244, 303}, {84, 377}, {164, 377}, {244, 377}},
      {{44, 303}, {124, 303}, {204, 303}, {284, 303}, {84, 377}, {164, 377}, {244, 377}},
  };
  for (int n = 1; n <= 7; ++n)
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(BuyCostItemPlace(n, k).x, expected[n - 1][k][0]) << n << "," << k;
      EXPECT_EQ(BuyCostItemPlace(n, k).y, expected[n - 1][k][1]) << n << "," << k;
    }
  // In the dialog: gold alone, then all seven, the amounts under their pictures.
  Rich();
  AddTown(0);
  for (int32_t& c : gBuildingCosts[0][BUILDING_FORT]) c = 0;
  gBuildingCosts[0][BUILDING_FORT][RESOURCE_GOLD] = 1500;
  for (int r = 0; r < 7; ++r) gBuildingCosts[0][BUILDING_CITADEL][r] = 10 + r;
  for (int b : {BUILDING_FORT, BUILDING_CITADEL}) {
    Script().LeftDown(10, 10);
    EXPECT_EQ(RunBuyBuildingDialog(b, false, true), 0);
  }
  ASSERT_EQ(gSeen.size(), 2u);
  auto items = [](const WindowSeen& w) {
    std::vector<WidgetSeen> out;
    for (const WidgetSeen& s : w.widgets)
      if (s.id == -1) out.push_back(s);
    return out;
  };
  const std::vector<WidgetSeen> gold = items(gSeen[0]);
  ASSERT_EQ(gold.size(), 2u);
  EXPECT_EQ(gold[0].text, "1500");
  EXPECT_EQ(gold[0].x, 164);
  EXPECT_EQ(gold[0].y, 380);
  EXPECT_EQ(gold[1].frame, RESOURCE_GOLD);
  EXPECT_EQ(gold[1].x, 182);
  EXPECT_EQ(gold[1].y, 340);
  const std::vector<WidgetSeen> seven = items(gSeen[1]);
  ASSERT_EQ(seven.size(), 14u);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(seven[2 * k].text, std::to_string(10 + k));
    EXPECT_EQ(seven[2 * k + 1].frame, k);
    EXPECT_EQ(seven[2 * k + 1].y, k < 4 ? 303 : 377) << k;
  }
}

TEST_F(TownWindowsTest, TheRightClickFormHasNoButtonsAndNeverBuys) {
  Rich();
  AddTown(0);
  Script().RightUp(10, 10);
  EXPECT_EQ(RunBuyBuildingDialog(BUILDING_FORT, false, true), 0);
  ASSERT_EQ(gSeen.size(), 1u);
  for (int32_t id : {BUY_ID_BUY, BUY_ID_BUY_FRAME, BUY_ID_CANCEL, BUY_ID_CANCEL_FRAME})
    EXPECT_FALSE(Find(gSeen[0], id)->flags & (WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE)) << id;
  EXPECT_EQ(manager->pendingBuilding, -1);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 100000);
}

TEST_F(TownWindowsTest, BuyIsOnlyForTheTownsOwnerInTurn) {
  Rich();
  type_town& town = AddTown(0);
  {
    TBuyBuildWindow mine(BUILDING_FORT);
    EXPECT_FALSE(mine.GetWidget(BUY_ID_BUY)->flags & WIDGET_INPUT_IGNORED);
    EXPECT_EQ(TextOf(mine, BUY_ID_TITLE), FormatGeneralText(596, {GetBuildingName(0, BUILDING_FORT)}));
  }
  town.owner = 1;
  TBuyBuildWindow theirs(BUILDING_FORT);
  EXPECT_TRUE(theirs.GetWidget(BUY_ID_BUY)->flags & WIDGET_INPUT_IGNORED);
  town.owner = 0;
  gNetworkGame = 1;
  game.players[0].humanSeat = 0;
  TBuyBuildWindow computer(BUILDING_FORT);
  EXPECT_TRUE(computer.GetWidget(BUY_ID_BUY)->flags & WIDGET_INPUT_IGNORED);
  gNetworkGame = 0;
}

TEST_F(TownWindowsTest, TheRequirementLineNamesWhatIsMissing) {
  type_town& town = AddTown(0, Bits({10, 30}));
  town.boatX = 3;
  town.boatY = 3;
  auto requirement = [&](int b) {
    TBuyBuildWindow w(b);
    return TextOf(w, BUY_ID_REQUIREMENTS);
  };
  EXPECT_EQ(requirement(BUILDING_FORT), GeneralText(220)) << "all that the fort needs stands";
  town.boatX = town.boatY = 255;
  EXPECT_EQ(requirement(BUILDING_SHIPYARD), SampleHallInfoLines()[1]);
  town.allowed &= ~BuildingBit(BUILDING_FORT);
  EXPECT_EQ(requirement(BUILDING_FORT), SampleHallInfoLines()[2]);
  town.allowed = gFactionBuildings[0];
  // The capitol lacks the city hall (which includes the town hall, left out) and the castle.
  const uint64_t missing = MissingRequirements(town, BUILDING_CAPITOL);
  EXPECT_TRUE(missing & BuildingBit(12));
  EXPECT_FALSE(missing & BuildingBit(11)) << "the city hall includes it";
  const std::string text = requirement(BUILDING_CAPITOL);
  EXPECT_EQ(text.rfind(GeneralText(53), 0), 0u) << text;
  EXPECT_NE(text.find(GetBuildingName(0, 12)), std::string::npos) << text;
  EXPECT_EQ(text.find(GetBuildingName(0, 11)), std::string::npos) << text;
}

TEST_F(TownWindowsTest, GrowthBuildingsNeverHideAnother) {
  type_town& town = AddTown(1, Bits({10}));
  // A building that needs a growth building and what that growth building includes: both are listed.
  const uint64_t savedRequirements = gBuildingRequirements[1][BUILDING_CAPITOL];
  const uint64_t savedImplied = gBuildingImplied[1][BUILDING_GROWTH_1];
  const uint64_t savedImplied2 = gBuildingImplied[1][BUILDING_GROWTH_2];
  gBuildingRequirements[1][BUILDING_CAPITOL] = Bits({BUILDING_GROWTH_1, BUILDING_GROWTH_2, 31, 32, 7, 8});
  gBuildingImplied[1][BUILDING_GROWTH_1] = Bits({31});
  gBuildingImplied[1][BUILDING_GROWTH_2] = Bits({32});
  const uint64_t missing = MissingRequirements(town, BUILDING_CAPITOL);
  gBuildingRequirements[1][BUILDING_CAPITOL] = savedRequirements;
  gBuildingImplied[1][BUILDING_GROWTH_1] = savedImplied;
  gBuildingImplied[1][BUILDING_GROWTH_2] = savedImplied2;
  EXPECT_EQ(missing, Bits({BUILDING_GROWTH_1, BUILDING_GROWTH_2, 31, 32, 8})) << "the citadel hides the fort";
}

TEST(TownRequirementList, NamesAreJoinedWrappedAndNeverCut) {
  auto one = [](uint8_t ch, const void*) { return ch == '\n' ? int32_t{0} : int32_t{1}; };
  const std::vector<const char*> names = {"Fort", "Market", "Smithy"};
  EXPECT_EQ(WrapRequirementNames("Needs:", names, 100, one, nullptr, 768), "Needs:\nFort,  Market,  Smithy");
  // Each name that passes the width starts a line of its own.
  EXPECT_EQ(WrapRequirementNames("Needs:", names, 14, one, nullptr, 768), "Needs:\nFort, \nMarket, \nSmithy");
  EXPECT_EQ(WrapRequirementNames("Needs:", names, 16, one, nullptr, 768), "Needs:\nFort, \nMarket,  Smithy");
  // A comma that passes the width moves the line's start to the name before it.
  EXPECT_EQ(WrapRequirementNames("Needs:", names, 10, one, nullptr, 768), "Needs:\nFort, \nMarket, \nSmithy");
  // The capacity takes whole names only: "Needs:\nFort,  Market" is 20 characters and its terminator.
  EXPECT_EQ(WrapRequirementNames("Needs:", names, 100, one, nullptr, 21), "Needs:\nFort,  Market");
  EXPECT_EQ(WrapRequirementNames("Needs:", names, 100, one, nullptr, 20), "Needs:\nFort");
  // A list of every building still fits the shared buffer with no name cut.
  std::vector<std::string> longNames;
  for (int i = 0; i < 44; ++i) longNames.push_back("Very long building name number " + std::to_string(i));
  std::vector<const char*> pointers;
  for (const std::string& n : longNames) pointers.push_back(n.c_str());
  const std::string all = WrapRequirementNames("Needs:", pointers, 300, one, nullptr, TEXT_BUFFER_SIZE);
  EXPECT_LT(all.size(), static_cast<size_t>(TEXT_BUFFER_SIZE));
  const size_t last = all.rfind("Very long");
  ASSERT_NE(last, std::string::npos);
  EXPECT_TRUE(std::find(longNames.begin(), longNames.end(), all.substr(last)) != longNames.end())
      << all.substr(last);
}

TEST_F(TownWindowsTest, ButtonHintsNameTheBuilding) {
  AddTown(0);
  TBuyBuildWindow w(BUILDING_FORT);
  const char* name = GetBuildingName(0, BUILDING_FORT);
  w.ShowButtonHint(BUY_ID_BUY);
  EXPECT_EQ(TextOf(w, BUY_ID_STATUS), FormatGeneralText(596, {name}));
  w.ShowButtonHint(BUY_ID_CANCEL);
  EXPECT_EQ(TextOf(w, BUY_ID_STATUS), FormatGeneralText(597, {name}));
  w.ShowButtonHint(BUY_ID_PICTURE);
  EXPECT_EQ(TextOf(w, BUY_ID_STATUS), "");
}

// --- the mage guild ---------------------------------------------------------------------------------

TEST_F(TownWindowsTest, GuildScrollsShowSpellsClosedPlacesAndNothingElse) {
  type_town& town = AddTown(0, Bits({10, 1}));
  town.guildLevel = 2;
  for (int level = 0; level < 2; ++level)
    for (int p = 0; p < 5 - level; ++p) town.guildSpells[level][p] = 10 + 6 * level + p;
  town.UpdateMageGuildSpellCounts();
  ASSERT_EQ(town.guildSpellCount[0], 5);
  town.allowed &= ~BuildingBit(BUILDING_MAGE_GUILD_5);
  TMageGuildWindow guild(0);
  manager->FillMageGuildWindow(&guild);
  auto icon = [&](int32_t id) { return static_cast<iconWidget*>(guild.GetWidget(id)); };
  for (int p = 0; p < 6; ++p) {
    EXPECT_EQ((icon(10 + p)->flags & WIDGET_DRAWN) != 0, p < 5) << p;
    EXPECT_EQ((icon(40 + p)->flags & WIDGET_DRAWN) != 0, p < 5) << p;
    if (p < 5) {
      EXPECT_EQ(icon(10 + p)->frame, GUILD_SCROLL_OPEN);
      EXPECT_EQ(icon(40 + p)->frame % std::max(1, icon(40 + p)->FramesOf(0)),
                (10 + p) % std::max(1, icon(40 + p)->FramesOf(0)));
    }
  }
  // Level 3 is allowed and not built: three closed scrolls, no spells.
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ((icon(22 + p)->flags & WIDGET_DRAWN) != 0, p < 3) << p;
    EXPECT_FALSE(icon(52 + p)->flags & WIDGET_DRAWN);
    if (p < 3) {
      EXPECT_EQ(icon(22 + p)->frame, GUILD_SCROLL_CLOSED);
    }
  }
  // Level 5 is not allowed here: nothing at all.
  for (int32_t id : {34, 35, 64, 65}) EXPECT_FALSE(icon(id)->flags & WIDGET_DRAWN) << id;
  // The status line names the spell under the mouse; a closed place says nothing.
  guild.SetRolloverText(41);
  EXPECT_EQ(TextOf(guild, GUILD_ID_STATUS), gSpellTable[11].name.c_str());
  guild.SetRolloverText(22);
  EXPECT_EQ(TextOf(guild, GUILD_ID_STATUS), "");
  guild.SetRolloverText(GUILD_ID_LEAVE);
  EXPECT_EQ(TextOf(guild, GUILD_ID_STATUS), GeneralText(594));
  // A press on a spell shows its description; on a closed place nothing.
  EventMessage right = Command(WIDGET_NOTE_RIGHT_PRESSED, 12, FLAG_RIGHT_BUTTON_COMMAND);
  guild.WindowHandler(right);
  EventMessage closed = Command(WIDGET_NOTE_PRESSED, 24);
  guild.WindowHandler(closed);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].text, gSpellTable[12].descriptions[0].c_str());
  EXPECT_EQ(gBoxes[0].mode, DIALOG_MODE_POPUP);
  EXPECT_EQ(gBoxes[0].picture.type, PICTURE_SPELL);
  EXPECT_EQ(gBoxes[0].picture.subtype, 12);
}

TEST_F(TownWindowsTest, AFactionTwoTownWithItsLibraryHasOneMorePlaceOnEachLevel) {
  type_town& town = AddTown(2, Bits({10, 4, BUILDING_22}));
  for (int level = 0; level < 5; ++level) EXPECT_EQ(MageGuildPlaces(town, level), 6 - level) << level;
  // Faction 0's guild stops at level 4: the fifth level has no places at all.
  type_town& plain = AddTown(0, Bits({10, 3}));
  for (int level = 0; level < 5; ++level)
    EXPECT_EQ(MageGuildPlaces(plain, level), level == 4 ? 0 : 5 - level) << level;
}

TEST_F(TownWindowsTest, AHeroWithoutABookIsOfferedOneBeforeTheGuild) {
  struct Case {
    const char* what;
    int32_t gold;
    bool bookInBackpack;
    bool human;
    int32_t answer;
    int boxMode;  // 0: no box
    bool guildShown;
    bool bookAfter;
    int32_t goldAfter;
  } const cases[] = {
      {"exactly the price, yes", 500, false, true, DIALOG_RESULT_YES, DIALOG_MODE_YES_NO, true, true, 0},
      {"enough, no", 900, false, true, DIALOG_RESULT_NO, DIALOG_MODE_YES_NO, false, false, 900},
      {"one short", 499, false, true, DIALOG_RESULT_YES, DIALOG_MODE_OK, false, false, 499},
      {"a book in the backpack", 900, true, true, DIALOG_RESULT_NO, 0, true, true, 900},
      {"a computer's turn", 900, false, false, DIALOG_RESULT_NO, 0, true, false, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.towns.clear();
    game.players[0].townCount = 0;
    type_town& town = AddTown(0, Bits({10, 0}));
    type_hero& hero = game.heroes[3];
    hero = type_hero();
    hero.id = 3;
    hero.owner = 0;
    if (c.bookInBackpack) hero.backpack[5] = type_artifact_slot{0, -1};
    town.visitingHero = 3;
    game.players[0].resources[RESOURCE_GOLD] = c.gold;
    game.players[0].humanControlled = c.human ? 1 : 0;
    gBoxes.clear();
    gSeen.clear();
    gBoxAnswer = c.answer;
    Tap(Script(), 13);
    manager->OpenMageGuild();
    if (c.boxMode) {
      ASSERT_EQ(gBoxes.size(), 1u);
      EXPECT_EQ(gBoxes[0].mode, c.boxMode);
      EXPECT_EQ(gBoxes[0].text, GeneralText(c.boxMode == DIALOG_MODE_OK ? 214 : 215));
      EXPECT_EQ(gBoxes[0].picture.type, PICTURE_ARTIFACT);
      EXPECT_EQ(gBoxes[0].picture.subtype, 0);
    } else {
      EXPECT_TRUE(gBoxes.empty());
    }
    EXPECT_EQ(!gSeen.empty() && gSeen[0].kind == "guild", c.guildShown);
    EXPECT_EQ(hero.HasArtifact(0), c.bookAfter);
    EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], c.goldAfter);
    EXPECT_EQ(manager->popupResourceBar, nullptr);
    EXPECT_EQ(manager->openPopup, nullptr);
  }
}

TEST_F(TownWindowsTest, ATownWithoutHeroesOpensTheGuildAtOnce) {
  game.players[0].resources[RESOURCE_GOLD] = 0;
  AddTown(3, Bits({10, 2}));
  Tap(Script(), 13);
  manager->OpenMageGuild();
  EXPECT_TRUE(gBoxes.empty());
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].kind, "guild");
  // The guild keeps its own resource bar while it runs.
  EXPECT_NE(Find(gSeen[0], 1001), nullptr);
}

// --- from the town screen ---------------------------------------------------------------------------

TEST_F(TownWindowsTest, PressingTheHallAndTheGuildOnTheTownScreenOpensThem) {
  Rich();
  // A network session, so that the screen puts its handler in front (the menu lends it its own bar).
  RemoteSession session;
  gpRemoteSession = &session;
  type_town& town = AddTown(0, Bits({10, 0, 7, 30, 5, 14}));
  town.guildLevel = 1;
  town.guildSpells[0][0] = 5;
  town.UpdateMageGuildSpellCounts();
  ASSERT_EQ(manager->Open(3), 0);
  auto press = [&](int building) {
    const std::vector<uint16_t>& hit = manager->window->hitMap;
    const auto at = std::find(hit.begin(), hit.end(), static_cast<uint16_t>(building + 1));
    ASSERT_NE(at, hit.end()) << building;
    const auto i = static_cast<int32_t>(at - hit.begin());
    EventMessage msg = ScriptedInput::Mouse(INPUT_LEFT_DOWN, TownScreenOffset() + i % 800, i / 800);
    // As the manager chain has it: the window's widgets first, then the town manager.
    manager->window->OfferMessageToWidgets(msg);
    ASSERT_EQ(msg.type, INPUT_COMMAND);
    ASSERT_EQ(msg.subtype, WIDGET_NOTE_PRESSED);
    EXPECT_EQ(manager->ProcessMessage(msg), MSG_HANDLED);
  };
  Tap(Script(), 27);
  press(BUILDING_TOWN_HALL_LEVEL_1);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].kind, "hall");
  EXPECT_EQ(manager->popupResourceBar, nullptr);
  EXPECT_EQ(manager->openPopup, nullptr);
  ASSERT_NE(manager->netHandler, nullptr);
  EXPECT_EQ(manager->netHandler->resourceBar, manager->resourceBar);
  // Bought from the menu (the citadel's slot, then Buy): the town screen raises it once the menu closed.
  gSeen.clear();
  {
    THallWindow probe(0);
    const widget* w = probe.GetWidget(HALL_ID_PICTURE + 11);
    ASSERT_NE(w, nullptr);
    const int32_t x = w->ScreenX() + 40, y = w->ScreenY() + 30;
    Tap(Script(1000000).Move(x, y).LeftDown(x, y).LeftUp(x, y), 13);
  }
  press(BUILDING_TOWN_HALL_LEVEL_1);
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[1].kind, "buy");
  EXPECT_TRUE(town.Built(BUILDING_CITADEL));
  EXPECT_NE(town.buildWait, 0);
  EXPECT_EQ(manager->pendingBuilding, -1);
  // The guild: its window, then the visiting hero (none here) learns nothing; the screen is back.
  gSeen.clear();
  Tap(Script(), 13);
  press(BUILDING_MAGE_GUILD_1);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].kind, "guild");
  EXPECT_EQ(manager->openPopup, nullptr);
  manager->Close();
  gpRemoteSession = nullptr;
}

// --- pictures ---------------------------------------------------------------------------------------

namespace {

class WideTownWindowsTest : public TownWindowsTest {
 protected:
  void SetUp() override {
    windowWidth = 1280;
    windowHeight = 720;
    TownWindowsTest::SetUp();
  }
};

}  // namespace

void TownWindowsTest::PictureTheWindows(const std::string& width) {
  for (int32_t& r : game.players[0].resources) r = 100000;
  game.players[0].resources[RESOURCE_GOLD] = 2500;
  static std::string name;
  gAtIdle = [] {
    SaveScreenShotWhenAsked(name.c_str());
    SaveHdScreenShotWhenAsked((name + "_hd").c_str());
  };
  const int32_t offset = (vorlix_getEnlargedWidth() - 800) / 2;
  for (int faction : {0, 5}) {
    AddTown(faction, Bits({11, 7, 30, 31, 38, 5, 14, 0}));
    name = "town_hall_f" + std::to_string(faction) + "_" + width;
    gSeen.clear();
    Tap(Script(), 27);
    manager->RunBuildMenu();
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].x, offset);
  }
  type_town& town = AddTown(2, Bits({11, 7, 30}));
  for (int r = 0; r < 7; ++r) gBuildingCosts[2][BUILDING_CITADEL][r] = r == RESOURCE_GOLD ? 2500 : 5 + r;
  name = "town_buy_seven_" + width;
  gSeen.clear();
  Tap(Script(), 27);
  EXPECT_EQ(RunBuyBuildingDialog(BUILDING_CITADEL, false, false), 0);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].x, offset + 202);
  town.built |= Bits({4, BUILDING_22});
  town.UpdateUsableBuildings();
  town.guildLevel = 5;
  for (int level = 0; level < 5; ++level)
    for (int p = 0; p < 6 - level; ++p) town.guildSpells[level][p] = (7 * level + p * 3) % 60;
  town.UpdateMageGuildSpellCounts();
  name = "town_guild_full_" + width;
  gSeen.clear();
  Tap(Script(), 13);
  manager->OpenMageGuild();
  ASSERT_EQ(gSeen.size(), 1u);
  gAtIdle = nullptr;
}

TEST_F(TownWindowsTest, PicturesAt800) {
  PictureTheWindows("800");
}

TEST_F(WideTownWindowsTest, PicturesAt1066) {
  ASSERT_EQ(vorlix_getEnlargedWidth(), 1066);
  PictureTheWindows("1066");
}

}  // namespace townwindows_test
