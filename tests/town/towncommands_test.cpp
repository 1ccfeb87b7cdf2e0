// The town screen's commands and the garrison and join windows on the sample data set's art: stacks
// selected, moved, merged, split and refused between the two rows, the keys (heroes swapped, the town
// list walked), the status line of what lies under the mouse, the shipyard's refusal, the forced leave
// when the turn time runs out; the garrison and join windows run modally with their scripts, opened also
// from the map's own visit with the program's hooks installed. ARDENT_SHOT_DIR, when set, receives
// pictures of the town screen's target frames and of both windows.
#include "town/towncommands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/visitobject.h"
#include "game/army.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "game/town.h"
#include "render/sdlgraph.h"
#include "screens/creatureinfo.h"
#include "screens/splitdialog.h"
#include "shell/dialoghooks.h"
#include "shell/eventmessage.h"
#include "shell/iconwidget.h"
#include "shell/manager.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/message_boxes.h"
#include "support/rule_tables_guard.h"
#include "support/scripted_input.h"
#include "support/town_screen_fixture.h"
#include "town/armystrip.h"
#include "town/garrisonwindow.h"
#include "town/townhooks.h"
#include "town/townmgr.h"
#include "town/townscreen.h"
#include "town/townshops.h"

void InstallProgramHooks();

namespace towncommands_test {

namespace {

struct Stack {
  int kind;
  int32_t count;
};
using Army = std::vector<Stack>;  // slot by slot; kind -1 empty

// What came up at idle ticks: the split dialog (kind, left and right counts), the creature window (its
// dismiss button shown), the garrison and join windows' status lines and titles.
struct Seen {
  std::vector<std::string> splits;
  std::vector<int> creatureDismiss;
  std::vector<std::string> statuses;
  std::vector<std::string> titles;
};
Seen gSeen;
std::function<void()> gAtIdle;
void (*gIdleBefore)() = nullptr;

std::string TextOf(heroWindow* w, int32_t id) {
  auto* t = w ? dynamic_cast<textWidget*>(w->GetWidget(id)) : nullptr;
  return t ? t->text : std::string();
}

void Note(std::vector<std::string>& list, const std::string& text) {
  if (list.empty() || list.back() != text) list.push_back(text);
}

void WatchIdle() {
  if (gIdleBefore) gIdleBefore();
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  if (auto* split = dynamic_cast<TSplitWindow*>(top))
    Note(gSeen.splits, std::to_string(split->creatureKind) + ":" + std::to_string(split->leftCount) + "/" +
                           std::to_string(split->rightCount));
  if (auto* view = dynamic_cast<TViewArmyWindow*>(top)) {
    if (gSeen.creatureDismiss.empty()) gSeen.creatureDismiss.push_back(view->dismissShown);
  }
  if (auto* exchange = dynamic_cast<type_garrison_base_window*>(top)) {
    Note(gSeen.statuses, TextOf(exchange, GARRISON_ID_STATUS));
    Note(gSeen.titles, TextOf(exchange, GARRISON_ID_TITLE));
  }
  if (gAtIdle) gAtIdle();
}

std::string Format(int entry, std::initializer_list<FormatArg> args) {
  char text[TOWN_STATUS_TEXT_SIZE];
  FormatTownStatus(text, sizeof text, TownCommandText(entry), args);
  return text;
}

void Fill(type_army& army, const Army& stacks) {
  army.Clear();
  for (size_t k = 0; k < stacks.size(); ++k) {
    army.kind[k] = stacks[k].kind;
    army.count[k] = stacks[k].kind < 0 ? 0 : stacks[k].count;
  }
}

// The army as "kind:count" per occupied slot, "-" for an empty one, trailing empties left out.
std::string Describe(const type_army& army) {
  std::string out;
  int last = -1;
  for (int k = 0; k < ARMY_SLOTS; ++k)
    if (army.kind[k] >= 0 && army.count[k] > 0) last = k;
  for (int k = 0; k <= last; ++k) {
    if (!out.empty()) out += ' ';
    out += army.kind[k] >= 0 && army.count[k] > 0
               ? std::to_string(army.kind[k]) + ":" + std::to_string(army.count[k])
               : "-";
  }
  return out;
}

class TownCommandsTest : public TownScreenFixture {
 protected:
  void SetUp() override {
    TownScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    savedDialogs_ = gDialogHooks;
    savedNormal_ = gNormalDialogHooks;
    ClearRecordedBoxes();
    gDialogHooks.showNormalDialog = RecordBoxText;
    gSeen = Seen{};
    gAtIdle = nullptr;
    gIdleBefore = gShellHooks.idleTick;
    gShellHooks.idleTick = WatchIdle;
    a_ = GetFactionCreature(0, 0);
    b_ = GetFactionCreature(0, 1);
    c_ = GetFactionCreature(0, 2);
  }
  void TearDown() override {
    script_.reset();
    gShellHooks.idleTick = gIdleBefore;
    gAtIdle = nullptr;
    gDialogHooks = savedDialogs_;
    gNormalDialogHooks = savedNormal_;
    gpManagerChain = nullptr;
    ResetObjectVisitsForTests();
    ResetCreatureVisitsForTests();
    TownScreenFixture::TearDown();
  }

  // A town of faction 0 owned by player 0 with its village hall, fort and dwellings of levels 1..3,
  // its own garrison the given army; a visiting hero of player 0 with the given army when it has any.
  type_town& AddTown(const Army& garrison, const Army& visitor, const char* name = "Lionhold") {
    game.towns.reserve(8);
    const int index = static_cast<int>(game.towns.size());
    type_town town;
    town.id = static_cast<uint8_t>(index);
    town.faction = 0;
    town.owner = 0;
    town.x = static_cast<uint8_t>(4 + 3 * index);
    town.y = 6;
    snprintf(town.name, sizeof town.name, "%s", name);
    town.allowed = gFactionBuildings[0];
    town.built = BuildingBit(10) | BuildingBit(7) | BuildingBit(30) | BuildingBit(31) | BuildingBit(32);
    town.UpdateUsableBuildings();
    Fill(town.garrison, garrison);
    if (!visitor.empty()) town.visitingHero = static_cast<int8_t>(AddHero(visitor, "Aldra").id);
    game.towns.push_back(town);
    type_player& player = game.players[0];
    player.towns[player.townCount++] = static_cast<int8_t>(index);
    return game.towns.back();
  }
  type_hero& AddHero(const Army& army, const char* name) {
    type_hero& hero = game.heroes[nextHero_];
    hero.id = nextHero_;
    hero.owner = 0;
    hero.portrait = static_cast<uint8_t>(nextHero_ * 5);
    snprintf(hero.name, sizeof hero.name, "%s", name);
    Fill(hero.army, army);
    type_player& player = game.players[0];
    player.heroes[player.heroCount++] = nextHero_;
    ++nextHero_;
    return hero;
  }
  void Open(type_town& town) {
    manager->town = &town;
    ASSERT_EQ(manager->Open(3), 0);
  }
  ScriptedInput& Script(int emptyTicks = 500) {
    script_.reset();
    script_ = std::make_unique<ScriptedInput>(emptyTicks);
    return *script_;
  }
  static ScriptedInput& Tap(ScriptedInput& s, int32_t key) {
    return s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
  }

  // --- The town screen, driven as the manager chain drives it: a mouse move goes to the manager, a press
  // to the window's widgets first (which turn it into the widget's command), then to the manager.
  static int32_t SlotX(int slot) { return TownScreenOffset() + 305 + 62 * slot + 29; }
  static int32_t RowY(bool lower) { return (lower ? 483 : 387) + 32; }
  void MoveTo(int32_t x, int32_t y, int32_t modifiers = 0) {
    EventMessage msg = ScriptedInput::Mouse(INPUT_MOUSE_MOVE, x, y);
    msg.flags = modifiers;
    manager->ProcessMessage(msg);
  }
  void PressAt(int32_t x, int32_t y, int32_t modifiers = 0, bool right = false) {
    EventMessage msg = ScriptedInput::Mouse(right ? INPUT_RIGHT_DOWN : INPUT_LEFT_DOWN, x, y);
    msg.flags = modifiers;
    manager->window->OfferMessageToWidgets(msg);
    ASSERT_EQ(msg.type, INPUT_COMMAND) << x << "," << y;
    manager->ProcessMessage(msg);
  }
  void Key(int32_t key) {
    EventMessage msg{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr};
    manager->ProcessMessage(msg);
  }
  // The place of a building's topmost pixel on the screen.
  void BuildingPoint(int building, int32_t& x, int32_t& y) {
    const std::vector<uint16_t>& hit = manager->window->hitMap;
    for (size_t i = 0; i < hit.size(); ++i)
      if (hit[i] == building + 1) {
        x = TownScreenOffset() + static_cast<int32_t>(i % 800);
        y = static_cast<int32_t>(i / 800);
        return;
      }
    ADD_FAILURE() << "building " << building << " is not on the screen";
  }

  // --- The windows: places of their slots on the screen.
  static int32_t WindowSlotX(int slot) {
    return (vorlix_getEnlargedWidth() - 800) / 2 + GARRISON_WINDOW_X + 92 + 62 * slot + 29;
  }
  static int32_t WindowRowY(bool lower) { return GARRISON_WINDOW_Y + (lower ? 222 : 126) + 32; }
  static void ClickWindowSlot(ScriptedInput& s, bool lower, int slot, int32_t modifiers = 0) {
    const int32_t x = WindowSlotX(slot), y = WindowRowY(lower);
    EventMessage move = ScriptedInput::Mouse(INPUT_MOUSE_MOVE, x, y);
    move.flags = modifiers;
    EventMessage down = ScriptedInput::Mouse(INPUT_LEFT_DOWN, x, y);
    down.flags = modifiers;
    s.Add(move).Add(down).LeftUp(x, y);
  }

  int a_ = 0, b_ = 0, c_ = 0;
  int nextHero_ = 1;
  ScopedRuleTables rules_;
  std::unique_ptr<ScriptedInput> script_;

 private:
  DialogHooks savedDialogs_{};
  NormalDialogHooks savedNormal_{};
};

}  // namespace

// --- The town screen ---------------------------------------------------------------------------------------

// Each row: the town's own garrison (no garrison hero) and the visiting hero's army, a selection and a
// target (row, slot, Shift), the status line the target shows, and both armies after the press.
TEST_F(TownCommandsTest, StacksMoveMergeSwapAndRefuseBetweenTheRows) {
  struct Row {
    const char* name;
    Army upper, lower;
    bool fromLower;
    int from;
    bool toLower;
    int to;
    bool shift;
    std::function<std::string(int a, int b)> status;
    std::function<std::string(int a, int b)> upperAfter, lowerAfter;
    bool splitOpens;
  };
  const std::vector<Row> rows = {
      {"the visiting hero's only stack stays",
       {},
       {{0, 6}},
       true,
       0,
       false,
       2,
       false,
       [](int, int) { return Format(5, {}); },
       [](int, int) { return std::string(); },
       [](int a, int) { return std::to_string(a) + ":6"; },
       false},
      {"the town's own garrison may be emptied",
       {{0, 14}},
       {{1, 2}},
       false,
       0,
       true,
       3,
       false,
       [](int a, int) { return Format(6, {GetCreatureName(a, 2)}); },
       [](int, int) { return std::string(); },
       [](int a, int b) { return std::to_string(b) + ":2 - - " + std::to_string(a) + ":14"; },
       false},
      {"two kinds swap",
       {{0, 14}},
       {{1, 6}},
       false,
       0,
       true,
       0,
       false,
       [](int a, int b) {
         return Format(7, {GetCreatureName(a, 2), GetCreatureName(b, 2)});
       },
       [](int, int b) { return std::to_string(b) + ":6"; },
       [](int a, int) { return std::to_string(a) + ":14"; },
       false},
      {"the same kind merges",
       {{0, 14}},
       {{0, 6}, {1, 2}},
       true,
       0,
       false,
       0,
       false,
       [](int a, int) { return Format(2, {GetCreatureName(a, 1)}); },
       [](int a, int) { return std::to_string(a) + ":20"; },
       [](int, int b) { return "- " + std::to_string(b) + ":2"; },
       false},
      {"shift on an empty slot opens the split dialog",
       {{0, 14}},
       {{1, 2}},
       false,
       0,
       true,
       4,
       true,
       [](int, int) { return Format(3, {}); },
       [](int a, int) { return std::to_string(a) + ":14"; },
       [](int, int b) { return std::to_string(b) + ":2"; },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    game.towns.clear();
    game.players[0].townCount = 0;
    game.players[0].heroCount = 0;
    nextHero_ = 1;
    auto kinds = [&](Army army) {
      for (Stack& s : army) s.kind = s.kind == 0 ? a_ : b_;
      return army;
    };
    type_town& town = AddTown(kinds(row.upper), kinds(row.lower));
    type_hero& hero = game.heroes[town.visitingHero];
    Open(town);
    gSeen = Seen{};
    MoveTo(SlotX(row.from), RowY(row.fromLower));
    PressAt(SlotX(row.from), RowY(row.fromLower));
    EXPECT_EQ(manager->selectedSlot, row.from);
    const int32_t modifiers = row.shift ? MOD_FLAG_SHIFT : 0;
    // The status line's entry takes every argument it is given (the text table's entries are data: one
    // given a name it never shows points at a wrong entry or a wrong call).
    static std::vector<std::string> notices;
    notices.clear();
    SetFormatNoticeSink([](const char* format, const char*) { notices.push_back(format); });
    MoveTo(SlotX(row.to), RowY(row.toLower), modifiers);
    SetFormatNoticeSink(nullptr);
    EXPECT_EQ(notices, std::vector<std::string>{});
    EXPECT_EQ(std::string(manager->statusText), row.status(a_, b_));
    if (row.splitOpens) Tap(Script(), 27);
    PressAt(SlotX(row.to), RowY(row.toLower), modifiers);
    EXPECT_EQ(Describe(town.garrison), row.upperAfter(a_, b_));
    EXPECT_EQ(Describe(hero.army), row.lowerAfter(a_, b_));
    // The dialog came up for the two slots: the selected stack's kind, all of it on the left.
    if (row.splitOpens)
      EXPECT_EQ(gSeen.splits, std::vector<std::string>{std::to_string(a_) + ":14/0"});
    else
      EXPECT_TRUE(gSeen.splits.empty());
    // Whatever the press did, the selection is gone with it.
    EXPECT_EQ(manager->selectedStrip, nullptr);
    manager->Close();
    script_.reset();
  }
}

// The mouse moved on between the status line and the press: the press acts on what it lands on.
TEST_F(TownCommandsTest, APressRecomputesAStaleAction) {
  type_town& town = AddTown({{a_, 14}}, {{b_, 6}});
  type_hero& hero = game.heroes[town.visitingHero];
  Open(town);
  MoveTo(SlotX(0), RowY(false));
  PressAt(SlotX(0), RowY(false));
  MoveTo(SlotX(0), RowY(true));
  EXPECT_EQ(manager->action, TOWN_ACTION_MOVE);  // a swap with the hero's stack
  // Without a move the press lands on the garrison's empty slot 5: a move, not the swap computed before.
  PressAt(SlotX(5), RowY(false));
  EXPECT_EQ(Describe(town.garrison), "- - - - - " + std::to_string(a_) + ":14");
  EXPECT_EQ(Describe(hero.army), std::to_string(b_) + ":6");
}

TEST_F(TownCommandsTest, SpaceSwapsBothHeroesForAHumanOnly) {
  type_town& town = AddTown({}, {{a_, 6}});
  const int visitor = town.visitingHero;
  Open(town);
  Key(32);
  EXPECT_EQ(town.visitingHero, visitor) << "one hero alone is not swapped";
  EXPECT_EQ(town.garrisonHero, -1);
  manager->Close();
  town.garrisonHero = static_cast<int8_t>(AddHero({{b_, 3}}, "Berin").id);
  const int garrison = town.garrisonHero;
  Open(town);
  game.players[0].humanControlled = 0;
  Key(32);
  EXPECT_EQ(town.visitingHero, visitor) << "a computer seat swaps nothing";
  game.players[0].humanControlled = 1;
  Key(32);
  EXPECT_EQ(town.visitingHero, garrison);
  EXPECT_EQ(town.garrisonHero, visitor);
  // The rows show the swapped heroes' armies.
  EXPECT_EQ(manager->garrisonStrip->hero, &game.heroes[visitor]);
  EXPECT_EQ(manager->visitingStrip->hero, &game.heroes[garrison]);
}

TEST_F(TownCommandsTest, TheArrowsWalkTheTownListWhichScrollsWithTheSelection) {
  const char* const names[5] = {"Lionhold", "Ashford", "Brightwater", "Coldmere", "Dunmoor"};
  for (const char* name : names) AddTown({}, {}, name);
  Open(game.towns[0]);
  Key(0x40000052);
  EXPECT_EQ(gCurrentTownIndex, 0) << "up on the first town";
  EXPECT_EQ(manager->town, &game.towns[0]);
  // Down four times, then once more on the last town: (current, first shown) after each.
  std::vector<std::pair<int, int>> walked;
  for (int i = 0; i < 5; ++i) {
    Key(0x40000051);
    walked.emplace_back(gCurrentTownIndex, manager->window->firstTownIndex);
  }
  EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 2}, {4, 2}, {4, 2}}));
  EXPECT_EQ(manager->town, &game.towns[4]);
  Key(0x40000052);
  EXPECT_EQ(gCurrentTownIndex, 3);
  EXPECT_EQ(manager->window->firstTownIndex, 1);
  EXPECT_STREQ(manager->town->name, "Coldmere");
}

TEST_F(TownCommandsTest, TheStatusLineOfThePanelsButtonsAndBuildings) {
  type_town& town = AddTown({{a_, 14}}, {{b_, 6}});
  town.faction = 5;
  town.allowed = gFactionBuildings[5];
  town.built |= BuildingBit(22) | BuildingBit(33) | BuildingBit(34) | BuildingBit(35) | BuildingBit(36);
  town.UpdateUsableBuildings();
  town.outsideCreature = GetFactionCreature(0, 2);
  Open(town);
  ASSERT_NE(manager->window->panelIcons[7]->flags & WIDGET_DRAWN, 0) << "the eighth panel is shown";
  struct Hover {
    const char* what;
    int32_t x, y;
    std::string status;
  };
  const int32_t offset = TownScreenOffset();
  const std::vector<Hover> hovers = {
      {"the first panel picture", offset + gTownPanelPositions[0][0] + 16, gTownPanelPositions[0][1] + 16,
       manager->window->panelIcons[0]->statusText},
      {"the eighth panel picture", offset + gTownPanelPositions[7][0] + 16, gTownPanelPositions[7][1] + 16,
       ""},
      {"the eighth panel's growth", offset + gTownPanelPositions[7][0] + 16, gTownPanelPositions[7][1] + 40,
       ""},
      {"the leave button", offset + 744 + 24, 544 + 15, Format(8, {})},
      {"the split button with nothing selected", offset + 744 + 24, 382 + 15, Format(3, {})},
      {"an empty garrison slot", SlotX(3), RowY(false), Format(11, {})},
      {"the hero's stack", SlotX(0), RowY(true), Format(32, {GetCreatureName(b_, 6)})},
      {"the hero's portrait", offset + 241 + 29, RowY(true), Format(32, {"Aldra"})},
  };
  for (const Hover& hover : hovers) {
    SCOPED_TRACE(hover.what);
    MoveTo(hover.x, hover.y);
    EXPECT_EQ(std::string(manager->statusText), hover.status);
    EXPECT_EQ(TextOf(manager->window, TOWN_ID_STATUS), hover.status);
  }
  // A building names what a press on it does.
  int32_t x = 0, y = 0;
  BuildingPoint(BUILDING_DWELLING_1, x, y);
  MoveTo(x, y);
  EXPECT_EQ(std::string(manager->statusText), Format(21, {GetCreatureName(GetFactionCreature(5, 0), 2)}));
  EXPECT_EQ(gBuildingUnderMouse, BUILDING_DWELLING_1);
}

TEST_F(TownCommandsTest, TheShipyardRefusesWithSixtyFourBoatsAndLeaveComesBack) {
  type_town& town = AddTown({}, {});
  town.built |= BuildingBit(BUILDING_SHIPYARD);
  town.UpdateUsableBuildings();
  Open(town);
  int32_t x = 0, y = 0;
  BuildingPoint(BUILDING_SHIPYARD, x, y);
  // Whether the shipyard's window came up, and whether the leave button was off while it did.
  static bool shipyardShown, leaveOffMeanwhile;
  shipyardShown = false;
  leaveOffMeanwhile = true;
  static townManager* screen;
  screen = manager.get();
  gAtIdle = [] {
    if (!dynamic_cast<TShipWindow*>(gpWindowManager->topWindow)) return;
    shipyardShown = true;
    const widget* leave = screen->window->GetWidget(TOWN_ID_LEAVE);
    if (!leave || (leave->flags & WIDGET_DISABLED) == 0) leaveOffMeanwhile = false;
  };
  const widget* leave = manager->window->GetWidget(TOWN_ID_LEAVE);
  ASSERT_NE(leave, nullptr);
  // Sixty-three boats: the shipyard's own window comes up, and Escape leaves it.
  game.boats.resize(MAX_BOATS);
  for (int i = 0; i < MAX_BOATS - 1; ++i) game.boats[static_cast<size_t>(i)].inUse = 1;
  Tap(Script(), 27);
  PressAt(x, y);
  EXPECT_TRUE(shipyardShown);
  EXPECT_TRUE(leaveOffMeanwhile);
  EXPECT_TRUE(gBoxTexts.empty());
  EXPECT_EQ(leave->flags & WIDGET_DISABLED, 0);
  // Sixty-four: refused before any window.
  shipyardShown = false;
  game.boats.back().inUse = 1;
  Tap(Script(), 27);
  PressAt(x, y);
  EXPECT_FALSE(shipyardShown) << "no shipyard window with every boat afloat";
  EXPECT_EQ(gBoxTexts, std::vector<std::string>{GeneralText(52)});
  EXPECT_EQ(leave->flags & WIDGET_DISABLED, 0);
}

TEST_F(TownCommandsTest, TheTurnTimeRunningOutLeavesTheScreen) {
  type_town& town = AddTown({}, {{a_, 6}});
  ManagerChain chain;
  gpManagerChain = &chain;
  gNormalDialogHooks.turnTimeExpired = [] { return true; };
  RunTownScreen(town);
  EXPECT_EQ(gpWindowManager->result, 30720);
  EXPECT_EQ(manager->open, MANAGER_CLOSED);
  EXPECT_EQ(manager->window, nullptr);
}

// --- The garrison and join windows
// ----------------------------------------------------------------------------

TEST_F(TownCommandsTest, TheGarrisonWindowMovesAndSwapsButKeepsTheHerosLastStack) {
  type_hero& hero = AddHero({{b_, 3}}, "Aldra");
  type_army garrison;
  Fill(garrison, {{a_, 5}});
  // The hero's only stack onto an empty garrison slot: refused; then swapped with the garrison's stack.
  ScriptedInput& s = Script();
  ClickWindowSlot(s, true, 0);
  ClickWindowSlot(s, false, 3);
  ClickWindowSlot(s, true, 0);
  ClickWindowSlot(s, false, 0);
  Tap(s, 13);
  RunGarrisonWindow(hero, 0, garrison);
  EXPECT_EQ(gpWindowManager->result, GARRISON_ID_OK);
  EXPECT_EQ(Describe(garrison), std::to_string(b_) + ":3");
  EXPECT_EQ(Describe(hero.army), std::to_string(a_) + ":5");
  EXPECT_NE(std::find(gSeen.statuses.begin(), gSeen.statuses.end(), Format(5, {})), gSeen.statuses.end());
  EXPECT_EQ(gSeen.titles.front(), GeneralText(595));
  // The strips were the town manager's for the window's time only.
  EXPECT_EQ(manager->garrisonStrip, nullptr);
  EXPECT_EQ(manager->visitingStrip, nullptr);

  // The garrison's one stack goes to the hero, the garrison left empty.
  Fill(garrison, {{c_, 4}});
  ScriptedInput& again = Script();
  ClickWindowSlot(again, false, 0);
  ClickWindowSlot(again, true, 2);
  Tap(again, 13);
  RunGarrisonWindow(hero, 0, garrison);
  EXPECT_EQ(Describe(garrison), "");
  EXPECT_EQ(Describe(hero.army), std::to_string(a_) + ":5 - " + std::to_string(c_) + ":4");
}

TEST_F(TownCommandsTest, ARightClickInTheGarrisonShowsTheCreatureWithoutDismissal) {
  type_hero& hero = AddHero({{a_, 3}, {b_, 2}}, "Aldra");
  type_army garrison;
  Fill(garrison, {{a_, 5}});
  ScriptedInput& s = Script();
  const int32_t x = WindowSlotX(0), y = WindowRowY(false);
  s.Move(x, y).RightDown(x, y).RightUp(x, y).LeftDown(x, y).LeftUp(x, y);
  Tap(s, 13);
  RunGarrisonWindow(hero, 0, garrison);
  EXPECT_EQ(gSeen.creatureDismiss, std::vector<int>{0});
  EXPECT_EQ(Describe(garrison), std::to_string(a_) + ":5");
}

TEST_F(TownCommandsTest, JoiningCreaturesMergeIntoTheirKindAndShiftSplits) {
  type_hero& hero = AddHero({{a_, 3}, {b_, 2}}, "Aldra");
  ScriptedInput& s = Script();
  ClickWindowSlot(s, false, 0);
  ClickWindowSlot(s, true, 0);
  Tap(s, 13);
  RunMonsterJoinWindow(hero, a_, 7);
  EXPECT_EQ(Describe(hero.army), std::to_string(a_) + ":10 " + std::to_string(b_) + ":2");
  EXPECT_EQ(gSeen.titles.front(), FormatGeneralText(36, {GetCreatureName(a_, 7)}));
  // Hovering the offer names it with the join window's own words.
  EXPECT_NE(std::find(gSeen.statuses.begin(), gSeen.statuses.end(), Format(33, {GetCreatureName(a_, 7)})),
            gSeen.statuses.end());

  // Shift on an empty slot of the hero's row: the split dialog for the offered stack, cancelled.
  gSeen = Seen{};
  type_army offered;
  Fill(offered, {{-1, 0}, {c_, 9}});
  ScriptedInput& again = Script();
  ClickWindowSlot(again, false, 1);
  ClickWindowSlot(again, true, 4, MOD_FLAG_SHIFT);
  Tap(again, 27);
  Tap(again, 13);
  RunMonsterJoinWindowForArmy(hero, offered);
  EXPECT_EQ(gSeen.splits, std::vector<std::string>{std::to_string(c_) + ":9/0"});
  EXPECT_EQ(Describe(offered), "- " + std::to_string(c_) + ":9");
}

TEST_F(TownCommandsTest, TheJoinArmyNeverHoldsANegativeCount) {
  struct Offer {
    int32_t count;
    int32_t held;
  };
  for (const Offer& o : {Offer{7, 7}, Offer{0, 0}, Offer{-5, 0}}) {
    const type_army army = MonsterJoinArmy(a_, o.count);
    EXPECT_EQ(army.kind[0], a_) << o.count;
    EXPECT_EQ(army.count[0], o.held) << o.count;
    for (int k = 1; k < ARMY_SLOTS; ++k) EXPECT_EQ(army.kind[k], -1);
  }
  // The window opens for an offer of none too.
  type_hero& hero = AddHero({{a_, 3}}, "Aldra");
  Tap(Script(), 13);
  RunMonsterJoinWindow(hero, a_, 0);
  EXPECT_FALSE(gSeen.titles.empty());
}

// The map's own visits with the program's hooks: a garrison of the player's and creatures that find the
// army full open the windows.
TEST_F(TownCommandsTest, TheMapOpensTheWindowsThroughTheProgramsHooks) {
  ResetObjectVisitsForTests();
  ResetCreatureVisitsForTests();
  InstallObjectVisitHooks();
  InstallProgramHooks();
  gShellHooks.idleTick = WatchIdle;
  advManager adventure;
  adventure.map = &game.map;
  advManager* keptAdventure = gpAdvManager;
  gpAdvManager = &adventure;
  type_hero& hero = AddHero({{a_, 3}}, "Aldra");
  hero.AddToMap(0, PackPosition(8, 8, 0), true);
  Fill(hero.army, {{a_, 3}});
  type_map_garrison garrison{};
  garrison.owner = 0;
  garrison.x = 9;
  garrison.y = 8;
  Fill(garrison.army, {{b_, 4}});
  game.garrisons.push_back(garrison);
  type_map_cell& cell = *game.map.GetCell(9, 8, 0);
  cell.objectKind = 33;
  cell.objectData = 0;
  cell.flags |= CELL_ENTRY;
  ScriptedInput& s = Script();
  ClickWindowSlot(s, false, 0);
  ClickWindowSlot(s, true, 1);
  Tap(s, 13);
  adventure.VisitObject(&hero, &cell, PackPosition(9, 8, 0), true);
  EXPECT_EQ(gSeen.titles, std::vector<std::string>{GeneralText(595)});
  EXPECT_EQ(Describe(game.garrisons[0].army), "");
  EXPECT_EQ(Describe(hero.army), std::to_string(a_) + ":3 " + std::to_string(b_) + ":4");

  // A full army: the join window offers the creatures.
  gSeen = Seen{};
  for (int k = 0; k < ARMY_SLOTS; ++k) {
    hero.army.kind[k] = GetFactionCreature(1, k);
    hero.army.count[k] = 1;
  }
  Tap(Script(), 13);
  JoinHeroArmy(hero, c_, 5, true);
  EXPECT_EQ(gSeen.titles, std::vector<std::string>{FormatGeneralText(36, {GetCreatureName(c_, 5)})});
  gpAdvManager = keptAdventure;
}

// --- Pictures ----------------------------------------------------------------------------------------------

namespace {

class WideTownCommandsTest : public TownCommandsTest {
 protected:
  void SetUp() override {
    windowWidth = 1280;
    windowHeight = 720;
    TownCommandsTest::SetUp();
  }
};

// The sample screen's picture saving, for the helper below.
struct Shots : SampleScreenTest {
  using SampleScreenTest::SaveHdScreenShotWhenAsked;
  using SampleScreenTest::ShowPointerAt;
};

// The pictures kept as references (HD, at the screen's width): the town screen in split mode with its
// target frames and the status line of the split button, the garrison window and the join window with a
// stack selected and the status line of a target.
void TakeExchangePictures(type_game& game, townManager& manager, int a, int c) {
  const std::string width = "_" + std::to_string(vorlix_getEnlargedWidth());
  type_town& town = game.towns.back();
  // The windows first, over the screen as the test found it.
  type_hero& hero = game.heroes[town.visitingHero];
  for (const bool join : {false, true}) {
    type_army upper;
    Fill(upper, join ? Army{{c, 9}} : Army{{a, 15}, {-1, 0}, {c, 4}});
    std::unique_ptr<type_garrison_base_window> window;
    if (join)
      window = std::make_unique<type_monster_join_window>(hero, upper);
    else
      window = std::make_unique<TGarrisonWindow>(hero, 0, upper);
    gpWindowManager->AddWindow(window.get(), -1);
    // The first upper stack selected, the mouse on the hero's first slot.
    const int32_t wx = window->x + 92 + 29, upperY = window->y + 126 + 32, lowerY = window->y + 222 + 32;
    EventMessage pick = ScriptedInput::Mouse(INPUT_MOUSE_MOVE, wx, upperY);
    window->WindowHandler(pick);
    EventMessage press{INPUT_COMMAND, WIDGET_NOTE_PRESSED, STRIP_ID_UPPER_FRAME, 0, wx, upperY, 0, nullptr};
    window->WindowHandler(press);
    EventMessage target = ScriptedInput::Mouse(INPUT_MOUSE_MOVE, wx, lowerY);
    window->WindowHandler(target);
    window->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    // The pointer where the last move left the mouse, as the window shows it.
    Shots::ShowPointerAt(wx - TownScreenOffset(), lowerY, 1);
    Shots::SaveHdScreenShotWhenAsked(((join ? "join_window" : "garrison_window") + width).c_str());
    gpWindowManager->RemoveWindow(window.get());
  }
  // Then the town screen (its close leaves the screen faded out for the map).
  manager.town = &town;
  ASSERT_EQ(manager.Open(3), 0);
  const int32_t offset = TownScreenOffset();
  EventMessage move = ScriptedInput::Mouse(INPUT_MOUSE_MOVE, offset + 305 + 29, 387 + 32);
  manager.ProcessMessage(move);
  EventMessage down = ScriptedInput::Mouse(INPUT_LEFT_DOWN, offset + 305 + 29, 387 + 32);
  manager.window->OfferMessageToWidgets(down);
  manager.ProcessMessage(down);
  EventMessage split{INPUT_COMMAND, WIDGET_NOTE_CLICKED, TOWN_ID_SPLIT, 0, 0, 0, 0, nullptr};
  manager.ProcessMessage(split);
  EventMessage over = ScriptedInput::Mouse(INPUT_MOUSE_MOVE, offset + 744 + 24, 382 + 15);
  manager.ProcessMessage(over);
  manager.window->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  Shots::ShowPointerAt(744 + 24, 382 + 15, 1);
  Shots::SaveHdScreenShotWhenAsked(("town_target_frames" + width).c_str());
  manager.Close();
}

}  // namespace

TEST_F(TownCommandsTest, Pictures) {
  AddTown({{a_, 14}, {-1, 0}, {c_, 3}}, {{b_, 6}, {c_, 2}});
  TakeExchangePictures(game, *manager, a_, c_);
}

TEST_F(WideTownCommandsTest, Pictures) {
  AddTown({{a_, 14}, {-1, 0}, {c_, 3}}, {{b_, 6}, {c_, 2}});
  TakeExchangePictures(game, *manager, a_, c_);
}

}  // namespace towncommands_test
