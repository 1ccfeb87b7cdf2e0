// The recruitment window, the quick creature panel and the castle window on the sample data set's art:
// the widgets of each, what typing, the slider's choices and the buttons do, what a foreign dwelling or a
// network seat of another machine may not do, the castle's panels, and a visit to a map dwelling and to
// the war machine factory with the hooks the program installs at its start, run by scripted input.
//
// With ARDENT_SHOT_DIR set, the tests keep pictures of recruitment with four kinds and with one gold-only
// kind, of the quick panel and of the castle window of two factions (each at 800 and 1066 wide).
#include <gtest/gtest.h>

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
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "game/town.h"
#include "game/warmachine.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "screens/creatureinfo.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/shellhooks.h"
#include "shell/slider.h"
#include "shell/textentry.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/message_boxes.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/scripted_input.h"
#include "support/town_screen_fixture.h"
#include "support/window_widgets.h"
#include "town/castlewindow.h"
#include "town/recruit.h"
#include "town/townmgr.h"

void InstallProgramHooks();

namespace recruit_screen_test {

namespace {

// A key none of these windows takes: the idle watcher calls the test's look when it has been taken.
constexpr int32_t kLookKey = 0x4000003A;
std::function<void()> gLook;
ScriptedInput* gWatched = nullptr;
size_t gTakenSeen = 0;
// Titles of the recruitment windows seen up at idle ticks.
std::vector<std::string> gRecruitTitles;
const TRecruitWindow* gLastRecruit = nullptr;
void WatchIdle() {
  IdleTick();
  if (gpRecruitWindow && gpRecruitWindow != gLastRecruit) {
    auto* title = dynamic_cast<textWidget*>(gpRecruitWindow->GetWidget(RECRUIT_ID_TITLE));
    gRecruitTitles.push_back(title ? title->text : "");
  }
  gLastRecruit = gpRecruitWindow;
  if (!gWatched) return;
  const std::vector<EventMessage>& taken = gWatched->Taken();
  for (; gTakenSeen < taken.size(); ++gTakenSeen)
    if (taken[gTakenSeen].type == INPUT_KEY_DOWN && taken[gTakenSeen].subtype == kLookKey && gLook) gLook();
}

bool Drawn(heroWindow& w, int32_t id) {
  widget* each = FindWidget(w, id);
  return each && (each->flags & WIDGET_DRAWN);
}
bool Disabled(heroWindow& w, int32_t id) {
  widget* each = FindWidget(w, id);
  return !each || (each->flags & (WIDGET_DISABLED | WIDGET_INPUT_IGNORED));
}
uint16_t PaletteColour(int index) {
  TPalette16* game = ResourceManager::GetPalette("game.pal");
  const uint16_t colour = game ? game->colors[index] : 0;
  if (game) ResourceManager::Release(game);
  return colour;
}

class RecruitScreen : public TownScreenFixture {
 protected:
  void SetUp() override {
    TownScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    game.players[1].humanSeat = game.players[1].humanControlled = 1;
    savedDialogs_ = gDialogHooks;
    savedBox_ = gScreensMessageBox;
    gScreensMessageBox = RecordScreensBoxText;
    ClearRecordedBoxes();
    gRecruitTitles.clear();
    gLastRecruit = nullptr;
    gLook = nullptr;
    savedIdle_ = gShellHooks.idleTick;
    gShellHooks.idleTick = WatchIdle;
    gpManagerChain = &chain_;
    // Known costs: kinds 0..7 of faction 0 (dwelling d houses kind 2d, its upgrade 2d + 1); kinds 2 and 6
    // take ore as their second resource.
    for (int kind = 0; kind < 8; ++kind) {
      type_creature& c = gCreatureTable[kind];
      for (int16_t& cost : c.cost) cost = 0;
      c.cost[RESOURCE_GOLD] = static_cast<int16_t>(50 + 25 * kind);
      if (kind % 4 == 2) c.cost[3] = 1;
    }
  }
  void TearDown() override {
    script_.reset();
    gWatched = nullptr;
    gLook = nullptr;
    gShellHooks.idleTick = savedIdle_;
    gScreensMessageBox = savedBox_;
    gDialogHooks = savedDialogs_;
    gNetworkGame = 0;
    ResetCreatureVisitsForTests();
    ResetObjectVisitsForTests();
    TownScreenFixture::TearDown();
    gpManagerChain = nullptr;
  }
  ScriptedInput& Script() {
    script_.reset();
    script_ = std::make_unique<ScriptedInput>();
    gWatched = script_.get();
    gTakenSeen = 0;
    return *script_;
  }
  static void ClickAt(ScriptedInput& s, int32_t x, int32_t y) { s.Move(x, y).LeftDown(x, y).LeftUp(x, y); }
  // A click on a widget of the recruitment window that is open when the script reaches it.
  static void ClickOnRecruit(ScriptedInput& s, int32_t wx, int32_t wy) {
    ClickAt(s, (vorlix_getEnlargedWidth() - 800) / 2 + RECRUIT_WINDOW_X + wx, RECRUIT_WINDOW_Y + wy);
  }
  static void Tap(ScriptedInput& s, int32_t key) {
    s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
  }
  static void Shoot(const std::string& name) {
    SaveScreenShotWhenAsked(name.c_str());
    SaveHdScreenShotWhenAsked((name + "_hd").c_str());
  }
  static int Command(recruitUnit& unit, int32_t subtype, int32_t item, int32_t flags = 0) {
    EventMessage msg{INPUT_COMMAND, subtype, item, flags, 0, 0, 0, nullptr};
    return unit.ProcessMessage(msg);
  }
  type_town& Town(int faction, int owner) {
    type_town town;
    town.id = static_cast<uint8_t>(game.towns.size());
    town.faction = static_cast<int8_t>(faction);
    town.owner = static_cast<int8_t>(owner);
    town.x = static_cast<uint8_t>(4 + 3 * town.id);
    town.y = 6;
    snprintf(town.name, sizeof town.name, "%s", gTownNames[faction][0] ? gTownNames[faction][0] : "Town");
    town.allowed = gFactionBuildings[faction];
    town.built = BuildingBit(10) | BuildingBit(7);
    for (int d = 0; d < 7; ++d) town.built |= BuildingBit(BUILDING_DWELLING_1 + d);
    town.UpdateUsableBuildings();
    for (int d = 0; d < TOWN_DWELLINGS; ++d) town.recruitPool[d] = static_cast<int16_t>(3 + d);
    game.towns.push_back(town);
    return game.towns.back();
  }

  // The pictures kept as references: recruitment with four kinds and with one gold-only kind, the castle
  // windows of the towns (factions 0 and 5 with its outer dwelling), at the screen's width (HD pictures).
  void TakePictures() {
    const std::string width = "_" + std::to_string(vorlix_getEnlargedWidth());
    // The mouse rests in the upper right of the windows, clear of their texts.
    ShowPointerAt(560, 200);
    game.players[0].resources[RESOURCE_GOLD] = 1000;
    game.players[0].resources[3] = 3;
    int16_t counts[4] = {5, 9, 4, 2};
    int16_t* pointers[4] = {&counts[0], &counts[1], &counts[2], &counts[3]};
    type_army army;
    const int four[4] = {2, 0, 4, 6};
    const int one[4] = {4, -1, -1, -1};
    for (const int* kinds : {four, one}) {
      recruitUnit unit(&army, false, kinds, pointers);
      ASSERT_EQ(unit.Open(2), 0);
      unit.SetAmount(2);
      unit.window->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
      SaveHdScreenShotWhenAsked(
          ((kinds == four ? "recruit_four_kinds" : "recruit_gold_only") + width).c_str());
      unit.Close();
    }
    for (type_town& town : game.towns) {
      manager->town = &town;
      TCastleWindow castle;
      manager->FillCastleWindow(castle);
      gpWindowManager->AddWindow(&castle, -1);
      castle.DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
      SaveHdScreenShotWhenAsked(("castle_faction" + std::to_string(town.faction) + width).c_str());
      gpWindowManager->RemoveWindow(&castle);
    }
  }

  ScopedRuleTables rules_;
  ManagerChain chain_;
  std::unique_ptr<ScriptedInput> script_;
  void (*savedIdle_)() = nullptr;
  ScreensMessageBox savedBox_ = nullptr;
  DialogHooks savedDialogs_{};
};

class WideRecruitScreen : public RecruitScreen {
 protected:
  void SetUp() override {
    windowWidth = 1280;
    windowHeight = 720;
    RecruitScreen::SetUp();
  }
};

}  // namespace

// Four kinds from a map dwelling: the portraits in their places, the second kind chosen, the maximum
// bought; the window stays with the amount back at 0, that kind's count lower by what was bought, and the
// gold and the second resource lower by the totals.
TEST_F(RecruitScreen, FourKindsBuyAndTheWindowStays) {
  game.players[0].resources[RESOURCE_GOLD] = 1000;
  game.players[0].resources[3] = 3;
  int16_t counts[4] = {5, 9, 4, 2};
  const int kinds[4] = {0, 2, 4, 6};
  int16_t* pointers[4] = {&counts[0], &counts[1], &counts[2], &counts[3]};
  type_army army;
  recruitUnit unit(&army, false, kinds, pointers);
  struct Look {
    bool open = false;
    int32_t amount = -1, selected = -1;
    std::string available, amountText, title;
    bool buyDisabled = false, secondShown = false;
    int16_t goldX = 0;
    uint16_t secondFrame = 0;
  } look;
  gLook = [&look] {
    TRecruitWindow* w = gpRecruitWindow;
    look.open = w != nullptr;
    if (!w) return;
    look.amount = w->unit.amount;
    look.selected = w->unit.selected;
    look.available = WidgetText(*w, RECRUIT_ID_AVAILABLE);
    look.amountText = WidgetText(*w, RECRUIT_ID_AMOUNT);
    look.title = WidgetText(*w, RECRUIT_ID_TITLE);
    look.buyDisabled = Disabled(*w, RECRUIT_ID_BUY);
    look.secondShown = Drawn(*w, RECRUIT_ID_SECOND_ICON) && Drawn(*w, RECRUIT_ID_TOTAL_SECOND);
    look.goldX = FindWidget(*w, RECRUIT_ID_GOLD_ICON)->x;
    look.secondFrame = static_cast<coloredBorderFrame*>(FindWidget(*w, RECRUIT_ID_FIRST_FRAME + 1))->colour;
  };
  ScriptedInput& s = Script();
  ClickOnRecruit(s, 138 + 50, 65 + 65);   // the second portrait
  ClickOnRecruit(s, 134 + 32, 313 + 16);  // maximum
  ClickOnRecruit(s, 212 + 32, 313 + 16);  // buy
  Tap(s, kLookKey);
  Tap(s, 27);
  EXPECT_EQ(RunRecruitment(unit), RECRUIT_ID_CANCEL);
  ASSERT_TRUE(look.open) << "the window stays after a buy with four kinds";
  EXPECT_EQ(look.selected, 1);
  EXPECT_EQ(look.amount, 0);
  EXPECT_EQ(look.amountText, "0");
  EXPECT_TRUE(look.buyDisabled);
  // Kind 2 costs 100 gold and one ore: three ore allow three.
  EXPECT_EQ(counts[1], 6);
  EXPECT_EQ(look.available, "6");
  EXPECT_EQ(counts[0], 5);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 1000 - 3 * 100);
  EXPECT_EQ(game.players[0].resources[3], 0);
  EXPECT_EQ(army.kind[0], 2);
  EXPECT_EQ(army.count[0], 3);
  EXPECT_EQ(look.title,
            std::string(GeneralText(RECRUIT_TEXT_RECRUIT)) + " " + gCreatureTable[2].pluralName.c_str());
  EXPECT_EQ(look.secondFrame, PaletteColour(RECRUIT_SELECTED_COLOUR));
  EXPECT_TRUE(look.secondShown) << "the first kind costs gold alone, the chosen one ore as well";
  EXPECT_EQ(look.goldX, 74);
  EXPECT_EQ(gpRecruitWindow, nullptr);
  EXPECT_EQ(unit.open, MANAGER_CLOSED);
}

// The keys as a person types them: digits go into the amount, the letter m presses maximum (the amount
// entry keeps the focus, so it must leave the letter to the button), Enter buys.
TEST_F(RecruitScreen, DigitsTypeTheAmountAndMPressesMaximum) {
  game.players[0].resources[RESOURCE_GOLD] = 1000;
  int16_t counts[4] = {9, 0, 0, 0};
  const int kinds[4] = {0, -1, -1, -1};
  int16_t* pointers[4] = {&counts[0], nullptr, nullptr, nullptr};
  type_army army;
  recruitUnit unit(&army, false, kinds, pointers);
  std::vector<std::pair<std::string, int32_t>> seen;
  gLook = [&seen] {
    if (TRecruitWindow* w = gpRecruitWindow)
      seen.emplace_back(WidgetText(*w, RECRUIT_ID_AMOUNT), w->unit.amount);
  };
  ScriptedInput& s = Script();
  Tap(s, '2');
  Tap(s, kLookKey);
  Tap(s, 'm');
  Tap(s, kLookKey);
  Tap(s, 13);
  EXPECT_EQ(RunRecruitment(unit), RECRUIT_ID_BUY);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(std::string("2"), 2));
  // Kind 0 costs 50 gold: the gold allows 20, the dwelling holds 9.
  EXPECT_EQ(seen[1].second, 9) << "m pressed maximum instead of going into the amount";
  EXPECT_EQ(seen[1].first.find('m'), std::string::npos);
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(army.count[0], 9);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 1000 - 9 * 50);
}

// The layout: four portraits at their places, the second resource's widgets shown with its frame; a
// gold-only kind hides them and moves the gold column 24 px right. Typed amounts are read as numbers
// held to the maximum, the maximum button fills it, and with nothing there buy and maximum stay off.
TEST_F(RecruitScreen, LayoutTypedAmountsAndAnEmptyDwelling) {
  game.players[0].resources[RESOURCE_GOLD] = 1000;
  game.players[0].resources[3] = 50;
  int16_t counts[4] = {7, 9, 4, 0};
  int16_t* pointers[4] = {&counts[0], &counts[1], &counts[2], &counts[3]};
  type_army army;
  {
    const int kinds[4] = {2, 0, 4, 6};
    recruitUnit unit(&army, false, kinds, pointers);
    ASSERT_EQ(unit.Open(2), 0);
    TRecruitWindow& w = *unit.window;
    const int xs[4] = {28, 138, 248, 358};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(FindWidget(w, RECRUIT_ID_FIRST_PICTURE + i)->x, xs[i]) << i;
    EXPECT_EQ(std::string(unit.name), "recruitManager");
    EXPECT_EQ(unit.type, MANAGER_TYPE_RECRUIT);
    EXPECT_TRUE(Drawn(w, RECRUIT_ID_SECOND_ICON));
    EXPECT_EQ(static_cast<iconWidget*>(FindWidget(w, RECRUIT_ID_SECOND_ICON))->frame, 3);
    EXPECT_EQ(FindWidget(w, RECRUIT_ID_GOLD_ICON)->x, 74);
    EXPECT_EQ(WidgetText(w, RECRUIT_ID_GOLD_COST), "100");
    EXPECT_EQ(WidgetText(w, RECRUIT_ID_SECOND_COST), "1");
    EXPECT_TRUE(Disabled(w, RECRUIT_ID_BUY)) << "nothing chosen yet";
    EXPECT_FALSE(Disabled(w, RECRUIT_ID_MAXIMUM));
    // 1000 / 100 = 10, but 7 there.
    const struct {
      const char* typed;
      int32_t amount;
    } typed[] = {{"-3", 0}, {"999", 7}, {"abc", 0}, {"4", 4}};
    for (const auto& t : typed) {
      w.amountEntry->SetText(t.typed);
      Command(unit, WIDGET_NOTE_PRESSED, RECRUIT_ID_AMOUNT);
      EXPECT_EQ(unit.amount, t.amount) << t.typed;
      EXPECT_EQ(w.amountSlider->value, t.amount) << t.typed;
      EXPECT_EQ(WidgetText(w, RECRUIT_ID_TOTAL_GOLD), std::to_string(100 * t.amount)) << t.typed;
      EXPECT_EQ(WidgetText(w, RECRUIT_ID_AVAILABLE), std::to_string(7 - t.amount)) << t.typed;
      EXPECT_EQ(Disabled(w, RECRUIT_ID_BUY), t.amount == 0) << t.typed;
    }
    Command(unit, WIDGET_NOTE_CLICKED, RECRUIT_ID_MAXIMUM);
    EXPECT_EQ(unit.amount, 7);
    RecruitSliderChanged(2, &w);
    EXPECT_EQ(unit.amount, 2);
    EXPECT_EQ(WidgetText(w, RECRUIT_ID_TOTAL_SECOND), "2");
    // The fourth kind has none: choosing it turns buy, maximum and the slider off.
    Command(unit, WIDGET_NOTE_PRESSED, RECRUIT_ID_FIRST_FRAME + 3);
    EXPECT_EQ(unit.selected, 3);
    EXPECT_EQ(unit.maximum, 0);
    EXPECT_TRUE(Disabled(w, RECRUIT_ID_BUY));
    EXPECT_TRUE(Disabled(w, RECRUIT_ID_MAXIMUM));
    EXPECT_TRUE(Disabled(w, RECRUIT_ID_SLIDER));
    unit.Close();
  }
  {
    const int kinds[4] = {0, -1, -1, -1};
    recruitUnit unit(&army, false, kinds, pointers);
    ASSERT_EQ(unit.Open(2), 0);
    TRecruitWindow& w = *unit.window;
    EXPECT_EQ(FindWidget(w, RECRUIT_ID_FIRST_PICTURE)->x, 193);
    EXPECT_EQ(FindWidget(w, RECRUIT_ID_FIRST_PICTURE + 1), nullptr);
    for (int32_t id : {RECRUIT_ID_SECOND_ICON, RECRUIT_ID_TOTAL_SECOND_ICON, RECRUIT_ID_SECOND_COST,
                       RECRUIT_ID_TOTAL_SECOND})
      EXPECT_FALSE(Drawn(w, id)) << id;
    const std::pair<int32_t, int> shifted[] = {{RECRUIT_ID_GOLD_ICON, 98},
                                               {RECRUIT_ID_GOLD_COST, 90},
                                               {RECRUIT_ID_TOTAL_GOLD_ICON, 356},
                                               {RECRUIT_ID_TOTAL_GOLD, 348}};
    for (const auto& [id, x] : shifted) EXPECT_EQ(FindWidget(w, id)->x, x) << id;
    unit.Close();
  }
  {
    counts[0] = 0;
    const int kinds[4] = {0, -1, -1, -1};
    recruitUnit unit(&army, false, kinds, pointers);
    ASSERT_EQ(unit.Open(2), 0);
    EXPECT_EQ(unit.maximum, 0);
    EXPECT_TRUE(Disabled(*unit.window, RECRUIT_ID_BUY));
    EXPECT_TRUE(Disabled(*unit.window, RECRUIT_ID_MAXIMUM));
    EXPECT_EQ(WidgetText(*unit.window, RECRUIT_ID_AVAILABLE), "0");
    unit.Close();
  }
  EXPECT_FALSE(army.HasCreatures());
}

// Another player's dwelling, and a seat of a network game played elsewhere, show the figures but sell
// nothing; a full army is refused with its message and nothing is taken.
TEST_F(RecruitScreen, ReadOnlyAndFullArmies) {
  game.players[0].resources[RESOURCE_GOLD] = 1000;
  type_town& town = Town(0, 1);
  const struct {
    const char* what;
    int owner;
    int32_t network;
    uint8_t humanControlled;
  } cases[] = {{"another player's town", 1, 0, 1}, {"a network seat played elsewhere", 0, 1, 0}};
  for (const auto& c : cases) {
    town.owner = static_cast<int8_t>(c.owner);
    gNetworkGame = c.network;
    game.players[0].humanControlled = c.humanControlled;
    auto unit = recruitUnit::recruitUnitForDwelling(town, 0);
    ASSERT_EQ(unit->Open(2), 0);
    EXPECT_EQ(unit->maximum, 3) << c.what;
    EXPECT_EQ(WidgetText(*unit->window, RECRUIT_ID_AVAILABLE), "3") << c.what;
    EXPECT_EQ(WidgetText(*unit->window, RECRUIT_ID_GOLD_COST), "50") << c.what;
    for (int32_t id : {RECRUIT_ID_BUY, RECRUIT_ID_MAXIMUM, RECRUIT_ID_SLIDER})
      EXPECT_TRUE(Disabled(*unit->window, id)) << c.what << " " << id;
    unit->amount = 2;
    Command(*unit, WIDGET_NOTE_CLICKED, RECRUIT_ID_BUY);
    EXPECT_EQ(town.recruitPool[0], 3) << c.what;
    EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 1000) << c.what;
    unit->Close();
  }
  gNetworkGame = 0;
  game.players[0].humanControlled = 1;
  town.owner = 0;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) town.garrison.Add(30 + slot, 1, slot);
  auto unit = recruitUnit::recruitUnitForDwelling(town, 0);
  ASSERT_EQ(unit->Open(2), 0);
  unit->SetAmount(2);
  EventMessage buy{INPUT_COMMAND, WIDGET_NOTE_CLICKED, RECRUIT_ID_BUY, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(unit->ProcessMessage(buy), MSG_HANDLED) << "the window stays";
  ASSERT_EQ(gBoxTexts.size(), 1u);
  EXPECT_EQ(gBoxTexts[0], GeneralText(RECRUIT_TEXT_TOWN_ARMY_FULL));
  EXPECT_EQ(town.recruitPool[0], 3);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 1000);
  unit->Close();
}

// The quick panel: the kind's name and picture, "Available:" with the count (0 too), a gold-only kind's
// gold 24 px right; the owner and a stranger see the same figures.
TEST_F(RecruitScreen, TheQuickPanelShowsTheSameFiguresToEveryone) {
  type_town& town = Town(0, 0);
  town.recruitPool[0] = 0;
  std::vector<std::vector<std::string>> seen;
  for (int viewer : {0, 1}) {
    gLocalPlayerIndex = viewer;
    TRecruitQuickWindow panel(GetFactionCreature(0, 0), town.recruitPool[0]);
    EXPECT_EQ(panel.x, 356);
    EXPECT_EQ(WidgetText(panel, RECRUIT_ID_AVAILABLE),
              std::string(GeneralText(RECRUIT_TEXT_AVAILABLE_COUNT)) + " 0");
    EXPECT_EQ(FindWidget(panel, RECRUIT_ID_GOLD_ICON)->x, 64) << "kind 0 costs gold alone";
    EXPECT_FALSE(Drawn(panel, RECRUIT_ID_SECOND_ICON));
    EXPECT_FALSE(Drawn(panel, RECRUIT_ID_SECOND_COST));
    seen.push_back({WidgetText(panel, RECRUIT_QUICK_ID_TITLE), WidgetText(panel, RECRUIT_ID_AVAILABLE),
                    WidgetText(panel, RECRUIT_ID_GOLD_COST)});
  }
  EXPECT_EQ(seen[0], seen[1]);
  gLocalPlayerIndex = 0;
  TRecruitQuickWindow second(GetFactionCreature(0, 1), 4);
  EXPECT_TRUE(Drawn(second, RECRUIT_ID_SECOND_ICON));
  EXPECT_EQ(FindWidget(second, RECRUIT_ID_GOLD_ICON)->x, 40);
  EXPECT_EQ(WidgetText(second, RECRUIT_ID_SECOND_COST), "1");
  // Shown until the next click.
  bool up = false;
  gLook = [&up] {
    up = gpWindowManager->topWindow && dynamic_cast<TRecruitQuickWindow*>(gpWindowManager->topWindow);
    Shoot("recruit_quick_panel_" + std::to_string(vorlix_getEnlargedWidth()));
  };
  ScriptedInput& s = Script();
  Tap(s, kLookKey);
  s.LeftDown(10, 10);
  ShowDwellingCreatureInfo(town, 8);
  EXPECT_TRUE(up);
  EXPECT_EQ(s.Remaining(), 0u) << "the click closed the panel";
}

namespace {

void ExpectCastleTexts(TCastleWindow& w, int panel, const type_creature& c, const std::string& growth) {
  EXPECT_EQ(WidgetText(w, CASTLE_ID_CREATURE + panel), c.pluralName.c_str()) << panel;
  EXPECT_EQ(WidgetText(w, CASTLE_ID_ATTACK + panel), std::to_string(c.attack)) << panel;
  EXPECT_EQ(WidgetText(w, CASTLE_ID_DEFENCE + panel), std::to_string(c.defence)) << panel;
  EXPECT_EQ(WidgetText(w, CASTLE_ID_DAMAGE + panel), CastleDamageText(c.damageLow, c.damageHigh)) << panel;
  EXPECT_EQ(WidgetText(w, CASTLE_ID_HEALTH + panel), std::to_string(c.hitPoints)) << panel;
  EXPECT_EQ(WidgetText(w, CASTLE_ID_SPEED + panel), std::to_string(c.speed)) << panel;
  EXPECT_EQ(WidgetText(w, CASTLE_ID_GROWTH + panel), growth) << panel;
}

}  // namespace

// Every dwelling upgraded: the upgraded buildings and creatures on seven panels, one and two-number
// damage; the panel of an unbuilt dwelling shows no count and no growth.
TEST_F(RecruitScreen, TheCastleShowsTheUpgradedDwellings) {
  type_town& town = Town(0, 0);
  for (int d = 0; d < 7; ++d) town.built |= BuildingBit(BUILDING_UPGRADED_DWELLING_1 + d);
  town.UpdateUsableBuildings();
  gCreatureTable[GetFactionCreature(0, 7)].damageLow = 4;
  gCreatureTable[GetFactionCreature(0, 7)].damageHigh = 4;
  gCreatureTable[GetFactionCreature(0, 8)].damageLow = 2;
  gCreatureTable[GetFactionCreature(0, 8)].damageHigh = 5;
  manager->town = &town;
  TCastleWindow castle;
  manager->FillCastleWindow(castle);
  EXPECT_EQ(gTownDialogFlag, 1);
  EXPECT_EQ(castle.eighthPanel, 0);
  EXPECT_EQ(castle.x, 0);
  for (int r = 0; r < 7; ++r) {
    const int d = r + 7;
    EXPECT_EQ(manager->dwellingLevel[r], d);
    EXPECT_EQ(static_cast<iconWidget*>(castle.GetWidget(CASTLE_ID_PICTURE + r))->frame,
              BUILDING_DWELLING_1 + d);
    EXPECT_EQ(
        WidgetText(castle, CASTLE_ID_AVAILABLE + r),
        std::string(GeneralText(RECRUIT_TEXT_AVAILABLE_COUNT)) + " " + std::to_string(town.recruitPool[d]));
    ExpectCastleTexts(castle, r, gCreatureTable[GetFactionCreature(0, d)],
                      std::to_string(town.GetWeeklyGrowth(d)));
  }
  EXPECT_EQ(WidgetText(castle, CASTLE_ID_DAMAGE + 0), "4");
  EXPECT_EQ(WidgetText(castle, CASTLE_ID_DAMAGE + 1), "2-5");
  EXPECT_EQ(FindWidget(castle, CASTLE_ID_PICTURE + 6)->x, 14 + 196) << "the seventh panel centred";
  EXPECT_EQ(FindWidget(castle, CASTLE_ID_PICTURE + 6)->y, 43 + 399);
  // Without the upgrades, and without dwelling 4: the basic ones, and no count or growth for 4.
  town.built &= ~(BuildingBit(BUILDING_DWELLING_1 + 4));
  for (int d = 0; d < 7; ++d) town.built &= ~BuildingBit(BUILDING_UPGRADED_DWELLING_1 + d);
  town.UpdateUsableBuildings();
  TCastleWindow basic;
  manager->FillCastleWindow(basic);
  EXPECT_EQ(manager->dwellingLevel[0], 0);
  EXPECT_EQ(WidgetText(basic, CASTLE_ID_CREATURE + 0),
            gCreatureTable[GetFactionCreature(0, 0)].pluralName.c_str());
  EXPECT_EQ(WidgetText(basic, CASTLE_ID_AVAILABLE + 4), "");
  EXPECT_EQ(WidgetText(basic, CASTLE_ID_GROWTH + 4), "");
  EventMessage hover{INPUT_MOUSE_MOVE, 0, CASTLE_ID_PRESS + 4, 0, 0, 0, 0, nullptr};
  basic.ShowHoverText(hover);
  EXPECT_EQ(WidgetText(basic, CASTLE_ID_STATUS), "") << "an unbuilt dwelling has no hint";
  hover.item = CASTLE_ID_PRESS + 0;
  basic.ShowHoverText(hover);
  EXPECT_EQ(WidgetText(basic, CASTLE_ID_STATUS),
            std::string(GeneralText(RECRUIT_TEXT_RECRUIT)) + " " +
                gCreatureTable[GetFactionCreature(0, 0)].pluralName.c_str());
  hover.item = CASTLE_ID_FIRST_LABEL + 8 * 3 + 2;
  basic.ShowHoverText(hover);
  EXPECT_EQ(WidgetText(basic, CASTLE_ID_STATUS), gCastleInfoTexts[3]);
}

// Faction 5 with building 22: without a dwelling of the owner's on the map the window asks for an outer
// creature, finds none and keeps seven panels; with one, an eighth panel whose growth stays "0".
TEST_F(RecruitScreen, TheOuterDwellingsPanel) {
  type_town& town = Town(5, 0);
  town.built |= BuildingBit(22);
  town.UpdateUsableBuildings();
  manager->town = &town;
  {
    TCastleWindow castle;
    EXPECT_EQ(town.outsideCreature, -1);
    EXPECT_EQ(castle.eighthPanel, 0);
    EXPECT_EQ(FindWidget(castle, CASTLE_ID_PICTURE + 6)->x, 14 + 196);
    EXPECT_EQ(FindWidget(castle, CASTLE_ID_PICTURE + 7), nullptr);
  }
  const int outer = GetFactionCreature(2, 3);
  town.outsideCreature = outer;
  town.outsideGrowth = 6;
  TCastleWindow castle;
  manager->FillCastleWindow(castle);
  ASSERT_EQ(castle.eighthPanel, 1);
  EXPECT_EQ(FindWidget(castle, CASTLE_ID_PICTURE + 6)->x, 14);
  EXPECT_EQ(FindWidget(castle, CASTLE_ID_PICTURE + 6)->y, 43 + 399);
  EXPECT_EQ(FindWidget(castle, CASTLE_ID_PICTURE + 7)->x, 14 + 394);
  EXPECT_EQ(static_cast<iconWidget*>(FindWidget(castle, CASTLE_ID_PICTURE + 7))->frame, 22);
  ExpectCastleTexts(castle, 7, gCreatureTable[outer], "0");
  EXPECT_EQ(WidgetText(castle, CASTLE_ID_AVAILABLE + 7),
            std::string(GeneralText(RECRUIT_TEXT_AVAILABLE_COUNT)) + " 6");
  EventMessage hover{INPUT_MOUSE_MOVE, 0, CASTLE_ID_PRESS + 7, 0, 0, 0, 0, nullptr};
  castle.ShowHoverText(hover);
  EXPECT_EQ(WidgetText(castle, CASTLE_ID_STATUS), "") << "the eighth panel has no hover text";
}

// The castle window run as the town screen runs it: a press on a panel recruits there, the panel's count
// and the resource bar follow, and the window closes with Escape.
TEST_F(RecruitScreen, APanelPressRecruitsAndTheCountFollows) {
  game.players[0].resources[RESOURCE_GOLD] = 1000;
  type_town& town = Town(0, 0);
  town.garrison.Clear();
  manager->town = &town;
  manager->ComputeDwellingLevels();
  std::string countAfter;
  gLook = [&countAfter] {
    auto* castle = dynamic_cast<TCastleWindow*>(gpWindowManager->topWindow);
    countAfter = castle ? WidgetText(*castle, CASTLE_ID_AVAILABLE + 0) : "<no castle>";
  };
  const int32_t left = (vorlix_getEnlargedWidth() - 800) / 2;
  ScriptedInput& s = Script();
  ClickAt(s, left + 100, 60);             // panel 0's press area
  ClickOnRecruit(s, 134 + 32, 313 + 16);  // maximum
  ClickOnRecruit(s, 212 + 32, 313 + 16);  // buy: one kind, the window closes
  Tap(s, kLookKey);
  Tap(s, 27);
  RunCastleWindow();
  EXPECT_EQ(gRecruitTitles.size(), 1u) << "the recruitment window was up";
  EXPECT_EQ(town.recruitPool[0], 0);
  EXPECT_EQ(town.garrison.count[0], 3);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 1000 - 3 * 50);
  EXPECT_EQ(countAfter, std::string(GeneralText(RECRUIT_TEXT_AVAILABLE_COUNT)) + " 0");
  EXPECT_EQ(gTownDialogFlag, 0);
}

// The map with the program's hooks: a visit to a dwelling of the player's opens the recruitment window,
// and the creatures bought leave the dwelling for the hero's army; the war machine factory sells its
// machines as artifacts.
TEST_F(RecruitScreen, TheMapsDwellingsAndFactoryRecruitThroughTheWindow) {
  InstallProgramHooks();
  ResetObjectVisitsForTests();
  ResetCreatureVisitsForTests();
  InstallObjectVisitHooks();
  InstallCreatureVisitHandlers();
  InstallRecruitHooks();
  gShellHooks.idleTick = WatchIdle;
  gDialogHooks.showNormalDialog = [](const char*, int, const DialogPicture*, int) {
    if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_YES;
  };
  game.players[0].resources[RESOURCE_GOLD] = 1000;
  advManager adventure;
  adventure.map = &game.map;
  advManager* keptAdventure = gpAdvManager;
  gpAdvManager = &adventure;
  type_hero& hero = game.heroes[1];
  hero.id = 1;
  hero.AddToMap(0, PackPosition(8, 8, 0), true);
  hero.army.Clear();
  hero.army.Add(3, 2);
  type_dwelling d;
  d.objectType = DWELLING_ONE_CREATURE;
  d.x = 9;
  d.y = 8;
  d.level = 0;
  d.owner = 0;
  d.creatures[0] = 4;
  d.available[0] = 8;
  game.dwellings.push_back(d);
  type_map_cell& cell = *game.map.GetCell(9, 8, 0);
  cell.objectKind = DWELLING_ONE_CREATURE;
  cell.flags |= CELL_ENTRY;
  ScriptedInput& s = Script();
  ClickOnRecruit(s, 134 + 32, 313 + 16);  // maximum
  Tap(s, 13);                             // buy with Enter
  adventure.VisitObject(&hero, &cell, PackPosition(9, 8, 0), true);
  ASSERT_EQ(gRecruitTitles.size(), 1u);
  EXPECT_EQ(gRecruitTitles[0],
            std::string(GeneralText(RECRUIT_TEXT_RECRUIT)) + " " + gCreatureTable[4].pluralName.c_str());
  // 150 gold each: six of the eight.
  EXPECT_EQ(game.dwellings[0].available[0], 2);
  EXPECT_EQ(hero.army.kind[1], 4);
  EXPECT_EQ(hero.army.count[1], 6);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 1000 - 6 * 150);

  for (int kind : {119, 120, 121}) {
    for (int16_t& cost : gCreatureTable[kind].cost) cost = 0;
    gCreatureTable[kind].cost[RESOURCE_GOLD] = 50;
  }
  type_map_cell& factory = *game.map.GetCell(10, 8, 0);
  factory.objectKind = 106;
  factory.flags |= CELL_ENTRY;
  ScriptedInput& again = Script();
  ClickOnRecruit(again, 193 + 50, 65 + 65);  // the second of three machines
  ClickOnRecruit(again, 134 + 32, 313 + 16);
  ClickOnRecruit(again, 212 + 32, 313 + 16);
  Tap(again, 27);
  adventure.VisitObject(&hero, &factory, PackPosition(10, 8, 0), true);
  ASSERT_EQ(gRecruitTitles.size(), 2u);
  EXPECT_TRUE(hero.HasArtifact(WarMachineArtifactOfCreature(120)));
  EXPECT_FALSE(hero.HasArtifact(WarMachineArtifactOfCreature(119)));
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 100 - 50);
  gpAdvManager = keptAdventure;
}

TEST_F(RecruitScreen, Pictures) {
  Town(0, 0);
  type_town& outer = Town(5, 0);
  outer.built |= BuildingBit(22) | BuildingBit(BUILDING_UPGRADED_DWELLING_1 + 2);
  outer.UpdateUsableBuildings();
  outer.outsideCreature = GetFactionCreature(1, 2);
  outer.outsideGrowth = 4;
  TakePictures();
}

TEST_F(WideRecruitScreen, Pictures) {
  ASSERT_EQ(vorlix_getEnlargedWidth(), 1066);
  Town(0, 0);
  type_town& outer = Town(5, 0);
  outer.built |= BuildingBit(22);
  outer.UpdateUsableBuildings();
  outer.outsideCreature = GetFactionCreature(1, 2);
  outer.outsideGrowth = 4;
  TakePictures();
}

}  // namespace recruit_screen_test
