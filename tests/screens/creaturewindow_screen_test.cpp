// The creature window, the army-slot boxes and the split dialog on the sample data set, run by scripted
// input: the widgets each form has, its buttons and their states, the questions behind upgrade and
// dismiss, the status hints and right-click texts, forced closes, the army-slot box's upgrade and
// right click, the split dialog's typed counts, slider and closes, and a battle's right click on a
// stack with the hooks the program installs at its start.
//
// With ARDENT_SHOT_DIR set, the tests keep pictures of the battle form with three effects, the slot
// form with both buttons, the kind form and the split dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "combat/battleattack.h"
#include "combat/battleinput.h"
#include "combat/combatwindow.h"
#include "combat/spell.h"
#include "combat/spelleffects.h"
#include "frontend/frontendhooks.h"
#include "game/army.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/texttables.h"
#include "game/town.h"
#include "game/transferhooks.h"
#include "render/sdlgraph.h"
#include "screens/armyboxes.h"
#include "screens/creatureinfo.h"
#include "screens/splitdialog.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/slider.h"
#include "shell/textentry.h"
#include "shell/textwidget.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"
#include "support/battle_screen_fixture.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/scripted_input.h"

namespace creaturewindow_screen_test {

namespace {

// What the screens asked of the message box, and what it answers.
struct Box {
  std::string text;
  int32_t mode, x, y, type1, subtype1, type2, subtype2;
};
std::vector<Box> gBoxes;
int32_t gAnswer = DIALOG_RESULT_NO;
// Pictures: the screen is saved under this name when the next box is asked for, or when the next
// scripted kShotKey (a key none of these windows takes) has been taken; nothing without ARDENT_SHOT_DIR.
constexpr int32_t kShotKey = 0x4000003A;
std::string gShotAtBox;
std::string gShotAtKey;
void (*gShoot)(const std::string& name) = nullptr;
void RecordBox(const char* text, int32_t mode, int32_t x, int32_t y, int32_t type1, int32_t subtype1,
               int32_t type2, int32_t subtype2) {
  gBoxes.push_back({text ? text : "", mode, x, y, type1, subtype1, type2, subtype2});
  if (!gShotAtBox.empty() && gShoot) gShoot(gShotAtBox);
  gShotAtBox.clear();
  if (gpWindowManager) gpWindowManager->result = gAnswer;
}
// The creature windows seen on the top of the window stack at idle ticks: their titles, whether they had
// the close button, and every status text they showed.
struct Seen {
  std::string title;
  bool closeButton = false;
  std::vector<std::string> statuses;
};
std::vector<Seen> gSeen;
const TViewArmyWindow* gLastSeen = nullptr;
ScriptedInput* gWatched = nullptr;
size_t gTakenSeen = 0;
void WatchIdle() {
  IdleTick();
  if (gWatched) {
    const std::vector<EventMessage>& taken = gWatched->Taken();
    for (; gTakenSeen < taken.size(); ++gTakenSeen)
      if (taken[gTakenSeen].type == INPUT_KEY_DOWN && taken[gTakenSeen].subtype == kShotKey &&
          !gShotAtKey.empty() && gShoot) {
        gShoot(gShotAtKey);
        gShotAtKey.clear();
      }
  }
  auto* top = gpWindowManager ? dynamic_cast<TViewArmyWindow*>(gpWindowManager->topWindow) : nullptr;
  if (!top) {
    gLastSeen = nullptr;
    return;
  }
  if (top != gLastSeen) {
    gLastSeen = top;
    auto* title = dynamic_cast<textWidget*>(top->GetWidget(CREATURE_ID_TITLE));
    gSeen.push_back({title ? title->text : "", top->GetWidget(CREATURE_ID_CLOSE) != nullptr, {}});
  }
  const std::string status = top->statusBar ? top->statusBar->text : "";
  std::vector<std::string>& statuses = gSeen.back().statuses;
  if (statuses.empty() || statuses.back() != status) statuses.push_back(status);
}

// The kinds the tests show: a shooter with an ability text, its town's next kind, a war machine.
constexpr int kArchers = 2;
constexpr int kPikes = 4;

int32_t CentreX(const widget& w) {
  return w.ScreenX() + w.width / 2;
}
int32_t CentreY(const widget& w) {
  return w.ScreenY() + w.height / 2;
}

// The sample set's text and rule tables, their loaders' console lines kept out of the test's output.
// Loads the sample set's tables and installs the recording box; a game with player 0 human and in
// turn.
class CreatureWindowScreen : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    ASSERT_TRUE(LoadTextTablesQuietly());
    gpGame = &game;
    for (int p : {0, 1}) game.players[p].humanSeat = game.players[p].humanControlled = 1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    savedBox_ = gScreensMessageBox;
    savedPoll_ = gWindowHooks.pollNetworkMessage;
    gScreensMessageBox = RecordBox;
    gBoxes.clear();
    gAnswer = DIALOG_RESULT_NO;
    gSeen.clear();
    gLastSeen = nullptr;
    gShotAtBox.clear();
    gShotAtKey.clear();
    gShoot = Shoot;
    savedIdle_ = gShellHooks.idleTick;
    gShellHooks.idleTick = WatchIdle;
  }
  void TearDown() override {
    script_.reset();
    gWatched = nullptr;
    gShellHooks.idleTick = savedIdle_;
    gShoot = nullptr;
    gScreensMessageBox = savedBox_;
    gWindowHooks.pollNetworkMessage = savedPoll_;
    gpCurrentPlayer = nullptr;
    gpGame = nullptr;
    ResetGameGlobalsForTests();
    ForgetTextTablesForTests();
    SampleScreenTest::TearDown();
  }
  ScriptedInput& Script() {
    script_.reset();
    script_ = std::make_unique<ScriptedInput>();
    gWatched = script_.get();
    gTakenSeen = 0;
    return *script_;
  }
  static void Shoot(const std::string& name) {
    SaveScreenShotWhenAsked(name.c_str());
    SaveHdScreenShotWhenAsked((name + "_hd").c_str());
  }
  static void Tap(ScriptedInput& s, int32_t key) {
    s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
  }
  static void ClickOn(ScriptedInput& s, const widget& w) {
    s.Move(CentreX(w), CentreY(w)).LeftDown(CentreX(w), CentreY(w)).LeftUp(CentreX(w), CentreY(w));
  }
  static void RightOn(ScriptedInput& s, const widget& w) {
    s.Move(CentreX(w), CentreY(w)).RightDown(CentreX(w), CentreY(w)).RightUp(CentreX(w), CentreY(w));
  }
  // A widget of the window's own, shown or not.
  static widget* Find(heroWindow& w, int32_t id) {
    for (widget* each : w.widgets)
      if (each->id == id) return each;
    return nullptr;
  }
  static bool Has(heroWindow& w, int32_t id) { return Find(w, id) != nullptr; }
  static std::string TextOf(heroWindow& w, int32_t id) {
    auto* t = dynamic_cast<textWidget*>(Find(w, id));
    return t ? t->text : "<none>";
  }
  static bool AbilityShown(heroWindow& w) {
    for (widget* each : w.widgets)
      if (each->id == -1 && dynamic_cast<textWidget*>(each)) return true;
    return false;
  }
  // An army of the human player's hero: archers in slot 0, pikemen in slot 2.
  type_army Army() const {
    type_army army;
    army.kind[0] = kArchers;
    army.count[0] = 14;
    army.kind[2] = kPikes;
    army.count[2] = 9;
    return army;
  }
  type_town& UpgradingTown() {
    game.towns.resize(1);
    type_town& town = game.towns[0];
    town.faction = 0;
    // Dwelling 2 houses kind 4; its upgraded dwelling is building 39.
    town.built = town.usable = (uint64_t{1} << 32) | (uint64_t{1} << 39);
    return town;
  }

  ScopedRuleTables rules_;
  type_game game;
  std::unique_ptr<ScriptedInput> script_;
  ScreensMessageBox savedBox_ = nullptr;
  void (*savedIdle_)() = nullptr;
  bool (*savedPoll_)() = nullptr;
};

}  // namespace

TEST_F(CreatureWindowScreen, EachFormHasItsWidgets) {
  ASSERT_NE(*gCreatureTable[kArchers].abilityText.c_str(), '\0') << "the sample archers have an ability text";
  const type_army army = Army();
  type_hero hero;
  hero.id = 1;
  hero.owner = 0;
  struct Case {
    const char* what;
    std::unique_ptr<TViewArmyWindow> window;
    std::vector<int32_t> present, absent;
    bool ability;
  };
  Case cases[] = {
      {"kind",
       TViewArmyWindow::ConstructForCreatureType(kArchers, true),
       {CREATURE_ID_TITLE, CREATURE_ID_SHOTS, CREATURE_ID_CLOSE},
       {CREATURE_ID_COUNT, CREATURE_ID_MORALE, CREATURE_ID_LUCK, CREATURE_ID_HEALTH_LEFT,
        CREATURE_ID_FIRST_EFFECT + 2, CREATURE_ID_UPGRADE, CREATURE_ID_DISMISS},
       true},
      {"kind without buttons",
       TViewArmyWindow::ConstructForCreatureType(kPikes, false),
       {CREATURE_ID_SPEED},
       {CREATURE_ID_CLOSE, CREATURE_ID_CLOSE_FRAME, CREATURE_ID_SHOTS},
       false},
      {"slot with both buttons",
       TViewArmyWindow::ConstructForArmySlot(army, 0, &hero, nullptr, kArchers + 1, true, true),
       {CREATURE_ID_COUNT, CREATURE_ID_MORALE, CREATURE_ID_LUCK, CREATURE_ID_UPGRADE, CREATURE_ID_DISMISS},
       {CREATURE_ID_HEALTH_LEFT, CREATURE_ID_FIRST_EFFECT + 2},
       false},
      {"slot with dismiss only",
       TViewArmyWindow::ConstructForArmySlot(army, 0, &hero, nullptr, -1, true, true),
       {CREATURE_ID_DISMISS},
       {CREATURE_ID_UPGRADE},
       false},
      {"slot without either",
       TViewArmyWindow::ConstructForArmySlot(army, 0, &hero, nullptr, -1, false, true),
       {CREATURE_ID_CLOSE},
       {CREATURE_ID_UPGRADE, CREATURE_ID_DISMISS},
       true},
      {"slot by right click",
       TViewArmyWindow::ConstructForArmySlot(army, 0, &hero, nullptr, kArchers + 1, true, false),
       {CREATURE_ID_COUNT},
       {CREATURE_ID_CLOSE, CREATURE_ID_UPGRADE, CREATURE_ID_DISMISS},
       true},
  };
  for (Case& c : cases) {
    for (int32_t id : c.present) EXPECT_TRUE(Has(*c.window, id)) << c.what << ": " << id;
    for (int32_t id : c.absent) EXPECT_FALSE(Has(*c.window, id)) << c.what << ": " << id;
    EXPECT_EQ(AbilityShown(*c.window), c.ability) << c.what;
  }
  EXPECT_EQ(cases[0].window->x, 119);
  EXPECT_EQ(cases[0].window->y, 32);
  EXPECT_EQ(cases[2].window->y, 20);
  EXPECT_EQ(TextOf(*cases[2].window, CREATURE_ID_COUNT), "14");
  EXPECT_EQ(cases[5].window->upgradeKind, -1) << "a right-click view offers no upgrade";
  EXPECT_EQ(cases[5].window->buttons, 0);
}

// Upgrade and dismiss ask first; No leaves the window open, Yes closes it with the button's id. One
// resource short disables the upgrade, and a computer player's turn disables both.
TEST_F(CreatureWindowScreen, TheSlotFormsButtonsAskAndObeyThePermissions) {
  type_hero hero;
  hero.id = 1;
  hero.owner = 0;
  const type_army army = Army();
  // The upgrade of the nine pikemen costs gold and two rare resources; the question shows the gold and
  // the highest-numbered rare one.
  gCreatureTable[kPikes + 1].cost[1] = static_cast<int16_t>(gCreatureTable[kPikes].cost[1] + 1);
  gCreatureTable[kPikes + 1].cost[3] = static_cast<int16_t>(gCreatureTable[kPikes].cost[3] + 2);
  int32_t cost[RESOURCE_COUNT];
  GetCreatureUpgradeCost(kPikes, 9, cost);
  ASSERT_GT(cost[RESOURCE_GOLD], 0);
  for (int r = 0; r < RESOURCE_COUNT; ++r) game.players[0].resources[r] = cost[r];
  {
    auto window = TViewArmyWindow::ConstructForArmySlot(army, 2, &hero, nullptr, kPikes + 1, true, true);
    EXPECT_FALSE(window->GetWidget(CREATURE_ID_UPGRADE)->flags & WIDGET_DISABLED) << "exactly the price";
    ScriptedInput& s = Script();
    ClickOn(s, *window->GetWidget(CREATURE_ID_UPGRADE));
    ClickOn(s, *window->GetWidget(CREATURE_ID_DISMISS));
    Tap(s, 27);
    gShotAtBox = "creature_slot_form";
    gAnswer = DIALOG_RESULT_NO;
    window->DoModal();
    EXPECT_EQ(gpWindowManager->result, CREATURE_ID_CLOSE) << "both questions answered No, then Escape";
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[0].text, GeneralText(CREATURE_TEXT_UPGRADE_QUESTION));
    EXPECT_EQ(gBoxes[0].mode, DIALOG_MODE_YES_NO);
    EXPECT_EQ(gBoxes[0].type1, PICTURE_GOLD);
    EXPECT_EQ(gBoxes[0].subtype1, cost[RESOURCE_GOLD]);
    EXPECT_EQ(gBoxes[0].type2, 3);
    EXPECT_EQ(gBoxes[0].subtype2, 18);
    EXPECT_EQ(gBoxes[1].text, GeneralText(CREATURE_TEXT_DISMISS_QUESTION));
    EXPECT_EQ(gBoxes[1].type1, PICTURE_NONE);
    EXPECT_EQ(gBoxes[1].type2, PICTURE_NONE);
  }
  for (const auto& [id, result] : {std::pair{CREATURE_ID_UPGRADE, CREATURE_ID_UPGRADE},
                                   std::pair{CREATURE_ID_DISMISS, CREATURE_ID_DISMISS}}) {
    auto window = TViewArmyWindow::ConstructForArmySlot(army, 2, &hero, nullptr, kPikes + 1, true, true);
    ScriptedInput& s = Script();
    ClickOn(s, *window->GetWidget(id));
    gAnswer = DIALOG_RESULT_YES;
    window->DoModal();
    EXPECT_EQ(gpWindowManager->result, result);
  }
  // One crystal short.
  game.players[0].resources[3] -= 1;
  auto shortOne = TViewArmyWindow::ConstructForArmySlot(army, 2, &hero, nullptr, kPikes + 1, true, true);
  EXPECT_TRUE(shortOne->GetWidget(CREATURE_ID_UPGRADE)->flags & WIDGET_DISABLED);
  // The computer's turn: both withheld while it runs.
  game.players[0].resources[3] += 1;
  game.players[0].humanControlled = 0;
  auto computer = TViewArmyWindow::ConstructForArmySlot(army, 2, &hero, nullptr, kPikes + 1, true, true);
  ScriptedInput& s = Script();
  ClickOn(s, *computer->GetWidget(CREATURE_ID_UPGRADE));
  Tap(s, 'd');
  Tap(s, 13);
  gBoxes.clear();
  computer->DoModal();
  EXPECT_EQ(gpWindowManager->result, CREATURE_ID_CLOSE) << "Enter closes";
  EXPECT_TRUE(gBoxes.empty()) << "neither button answered";
  EXPECT_TRUE(Find(*computer, CREATURE_ID_UPGRADE)->flags & WIDGET_INPUT_IGNORED);
  EXPECT_TRUE(Find(*computer, CREATURE_ID_DISMISS)->flags & WIDGET_INPUT_IGNORED);
}

// The status line names what lies under the mouse; a right click explains it, morale and luck with
// their pictures; a network message closes the window with Cancel.
TEST_F(CreatureWindowScreen, HintsRightClicksAndForcedClose) {
  type_hero hero;
  hero.id = 1;
  hero.owner = 0;
  const type_army army = Army();
  auto window = TViewArmyWindow::ConstructForArmySlot(army, 0, &hero, nullptr, -1, false, true);
  ScriptedInput& s = Script();
  const widget& speedLabel = *window->GetWidget(CREATURE_ID_SPEED);
  s.Move(speedLabel.ScreenX() + 3, CentreY(speedLabel));
  RightOn(s, *window->GetWidget(CREATURE_ID_MORALE));
  RightOn(s, *window->GetWidget(CREATURE_ID_ATTACK + 1));
  RightOn(s, *window->GetWidget(CREATURE_ID_BACKGROUND));
  s.Move(window->x + 130, window->y + 300);  // the status bar has no help
  s.Add(EventMessage{INPUT_KEY_DOWN, kShotKey, 0, 0, 0, 0, 0, nullptr});
  Tap(s, 27);
  gShotAtKey = "creature_slot_no_buttons";
  window->DoModal();
  ASSERT_EQ(gSeen.size(), 1u);
  const std::vector<std::string> statuses = gSeen[0].statuses;
  const std::vector<std::string> wanted = {HelpText(CREATURE_HELP_FIRST_ROW + 8).status,
                                           HelpText(CREATURE_HELP_FIRST_ROW + 9).status,
                                           HelpText(CREATURE_HELP_FIRST_ROW + 2).status, "", ""};
  for (const std::string& text : wanted)
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), text), statuses.end()) << text;
  EXPECT_EQ(std::string(HelpText(CREATURE_HELP_FIRST_ROW + 8).status), "Speed") << "the sample set's hint";
  ASSERT_EQ(gBoxes.size(), 2u) << "nothing for the background";
  EXPECT_EQ(gBoxes[0].mode, DIALOG_MODE_POPUP);
  EXPECT_EQ(gBoxes[0].text, OutlookBoxText(false, window->morale, window->moraleText));
  EXPECT_EQ(gBoxes[0].type1, OutlookPicture(false, window->morale));
  EXPECT_EQ(gBoxes[1].text, HelpText(CREATURE_HELP_FIRST_ROW + 2).rightClick);
  EXPECT_EQ(gBoxes[1].type1, PICTURE_NONE);

  gWindowHooks.pollNetworkMessage = [] { return true; };
  auto held = TViewArmyWindow::ConstructForCreatureType(kPikes, true);
  Script().Move(held->x + 10, held->y + 10);
  held->DoModal();
  EXPECT_EQ(gpWindowManager->result, DIALOG_RESULT_CANCEL);
}

TEST_F(CreatureWindowScreen, TheKindFormCountsNothing) {
  auto window = TViewArmyWindow::ConstructForCreatureType(kArchers, true);
  ScriptedInput& s = Script();
  s.Move(CentreX(*window->GetWidget(CREATURE_ID_CLOSE)), CentreY(*window->GetWidget(CREATURE_ID_CLOSE)));
  s.Add(EventMessage{INPUT_KEY_DOWN, kShotKey, 0, 0, 0, 0, 0, nullptr});
  ClickOn(s, *window->GetWidget(CREATURE_ID_CLOSE));
  gShotAtKey = "creature_kind_form";
  window->DoModal();
  EXPECT_EQ(gpWindowManager->result, CREATURE_ID_CLOSE);
  EXPECT_EQ(TextOf(*window, CREATURE_ID_TITLE), gCreatureTable[kArchers].pluralName.c_str());
  EXPECT_EQ(TextOf(*window, CREATURE_ID_SHOTS + 1), std::to_string(gCreatureTable[kArchers].shots));
  EXPECT_EQ(window->statusBar->text, HelpText(CREATURE_HELP_FIRST_ROW + 14).status);
}

// --- the army-slot and outlook boxes ------------------------------------------------------------------

TEST_F(CreatureWindowScreen, AnArmySlotsUpgradeIsPaidByTheCurrentPlayer) {
  type_town& town = UpgradingTown();
  // Player 1's hero's army, looked at in player 0's turn.
  type_hero stranger;
  stranger.id = 5;
  stranger.owner = 1;
  type_army army = Army();
  for (int p : {0, 1})
    for (int32_t& amount : game.players[p].resources) amount = 5000;
  int32_t cost[RESOURCE_COUNT];
  GetCreatureUpgradeCost(kPikes, 9, cost);
  gAnswer = DIALOG_RESULT_YES;
  ScriptedInput& s = Script();
  // The upgrade button of the slot form.
  const int32_t ux = 119 + 75 + 23, uy = 20 + 237 + 16;
  s.Move(ux, uy).LeftDown(ux, uy).LeftUp(ux, uy);
  ShowArmySlotInfo(army, 2, &stranger, &town, true, false);
  EXPECT_EQ(army.kind[2], kPikes + 1);
  EXPECT_EQ(army.count[2], 9);
  for (int r = 0; r < RESOURCE_COUNT; ++r) {
    EXPECT_EQ(game.players[0].resources[r], 5000 - cost[r]) << r;
    EXPECT_EQ(game.players[1].resources[r], 5000) << r;
  }
  // From the hero screen (no town) the same click finds no upgrade button: Escape closes.
  type_army plain = Army();
  gBoxes.clear();
  ScriptedInput& again = Script();
  again.Move(ux, uy).LeftDown(ux, uy).LeftUp(ux, uy);
  Tap(again, 27);
  ShowArmySlotInfo(plain, 2, &stranger, nullptr, true, false);
  EXPECT_TRUE(gBoxes.empty());
  EXPECT_EQ(plain.kind[2], kPikes);
  ASSERT_FALSE(gSeen.empty());
  EXPECT_TRUE(gSeen.back().closeButton);
}

TEST_F(CreatureWindowScreen, ARightClickedSlotShowsUntilTheNextClickAndChangesNothing) {
  type_town& town = UpgradingTown();
  type_hero hero;
  hero.id = 1;
  hero.owner = 0;
  type_army army = Army();
  const int32_t gold = game.players[0].resources[RESOURCE_GOLD] = 5000;
  ScriptedInput& s = Script();
  s.Move(300, 300).RightUp(300, 300);
  ShowArmySlotInfo(army, 2, &hero, &town, true, true);
  EXPECT_EQ(s.Remaining(), 0u);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].title, gCreatureTable[kPikes].pluralName.c_str());
  EXPECT_FALSE(gSeen[0].closeButton);
  EXPECT_EQ(army.kind[2], kPikes);
  EXPECT_EQ(army.count[2], 9);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], gold);
  // An empty slot opens nothing: the script stays untouched.
  ScriptedInput& untouched = Script();
  Tap(untouched, 27);
  ShowArmySlotInfo(army, 5, &hero, &town, true, false);
  ShowArmySlotInfo(army, 5, &hero, &town, true, true);
  EXPECT_EQ(untouched.Remaining(), 2u);
  EXPECT_EQ(gSeen.size(), 1u);
}

TEST_F(CreatureWindowScreen, MoraleAndLuckBoxesOfAHeroWithoutModifiers) {
  type_hero hero;
  hero.id = 1;
  hero.owner = 0;
  ShowMoraleInfo(hero, DIALOG_MODE_OK);
  ShowLuckInfo(hero, DIALOG_MODE_POPUP);
  ASSERT_EQ(gBoxes.size(), 2u);
  EXPECT_EQ(gBoxes[0].text, std::string(ArrayText(87)).replace(0, 2, ArrayText(85)) + ArrayText(107));
  EXPECT_EQ(gBoxes[0].type1, 15);
  EXPECT_EQ(gBoxes[0].mode, DIALOG_MODE_OK);
  EXPECT_EQ(gBoxes[0].x, -1);
  EXPECT_EQ(gBoxes[0].y, 28);
  EXPECT_EQ(gBoxes[1].text, "Normal luck. Nothing raises or lowers it.");
  EXPECT_EQ(gBoxes[1].type1, 12);
  EXPECT_EQ(gBoxes[1].mode, DIALOG_MODE_POPUP);
}

// --- the split dialog ------------------------------------------------------------------------------

namespace {

// The dialog's widgets on the screen.
int32_t SplitX(int32_t wx) {
  return (vorlix_getEnlargedWidth() - 800) / 2 + SPLIT_WINDOW_X + wx;
}
int32_t SplitY(int32_t wy) {
  return SPLIT_WINDOW_Y + wy;
}

}  // namespace

TEST_F(CreatureWindowScreen, TheSplitDialogTakesTypedCountsAndTheSlider) {
  type_army source = Army(), destination;
  // A number typed on the right larger than the total moves everything; OK applies it.
  ScriptedInput& s = Script();
  Tap(s, '9');
  Tap(s, '9');
  s.Move(SplitX(150), SplitY(320));
  s.Add(EventMessage{INPUT_KEY_DOWN, kShotKey, 0, 0, 0, 0, 0, nullptr});
  s.Move(SplitX(52), SplitY(279)).LeftDown(SplitX(52), SplitY(279)).LeftUp(SplitX(52), SplitY(279));
  gShotAtKey = "split_dialog";
  SplitCreatureStacks(source, 0, destination, 3, false, false);
  EXPECT_EQ(source.kind[0], ARMY_EMPTY) << "everything typed over";
  EXPECT_EQ(source.count[0], 0);
  EXPECT_EQ(destination.kind[3], kArchers);
  EXPECT_EQ(destination.count[3], 14);
  EXPECT_EQ(gpSplitWindow, nullptr) << "the dialog is gone with its run";

  // The same typing seen in the dialog: total and 0, the slider at its end; the status line over OK.
  TSplitWindow window(kArchers);
  gpSplitWindow = &window;
  window.total = 14;
  window.leftCount = 14;
  window.shareSlider->Reset(15);
  window.ActivateRightEntry();
  window.ShowCounts(false);
  ScriptedInput& t = Script();
  Tap(t, '9');
  Tap(t, '9');
  t.Move(SplitX(52), SplitY(279));
  Tap(t, 27);
  gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, false);
  EXPECT_EQ(gpWindowManager->result, SPLIT_ID_CANCEL);
  EXPECT_EQ(window.rightEntry->text, "14");
  EXPECT_EQ(window.leftEntry->text, "0");
  EXPECT_EQ(window.shareSlider->value, 14);
  EXPECT_EQ(TextOf(window, SPLIT_ID_STATUS),
            FormatGeneralText(SPLIT_TEXT_TITLE, {gCreatureTable[kArchers].pluralName.c_str()}));
  EXPECT_EQ(TextOf(window, SPLIT_ID_TITLE), TextOf(window, SPLIT_ID_STATUS));
  // The slider reports a value: the counts follow it.
  SplitSliderChanged(5, &window);
  EXPECT_EQ(window.rightCount, 5);
  EXPECT_EQ(window.leftCount, 9);
  gpSplitWindow = nullptr;
}

TEST_F(CreatureWindowScreen, CancelEscapeAndAForcedCloseLeaveBothArmies) {
  for (const char* how : {"cancel", "escape", "network"}) {
    type_army source = Army(), destination = Army();
    ScriptedInput& s = Script();
    Tap(s, '3');
    if (std::string(how) == "cancel") {
      s.Move(SplitX(246), SplitY(278)).LeftDown(SplitX(246), SplitY(278)).LeftUp(SplitX(246), SplitY(278));
    } else if (std::string(how) == "escape") {
      Tap(s, 27);
    } else {
      s.Move(SplitX(100), SplitY(100));
      gWindowHooks.pollNetworkMessage = [] { return true; };
    }
    SplitCreatureStacks(source, 2, destination, 2, true, true);
    gWindowHooks.pollNetworkMessage = nullptr;
    EXPECT_EQ(gpWindowManager->result, DIALOG_RESULT_CANCEL) << how;
    for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
      EXPECT_EQ(source.kind[slot], Army().kind[slot]) << how;
      EXPECT_EQ(source.count[slot], Army().count[slot]) << how;
      EXPECT_EQ(destination.count[slot], Army().count[slot]) << how;
    }
  }
}

// --- a battle's right and left clicks on a stack, with the program's hooks ----------------------------

namespace {

class CreatureWindowInBattle : public ShownBattleTest {
 protected:
  void SetUp() override {
    ShownBattleTest::SetUp();
    ASSERT_TRUE(LoadTextTablesQuietly());
    keptCombat_ = gCombatHooks;
    keptInput_ = gBattleInputHooks;
    keptAnimation_ = gBattleAnimationHooks;
    keptEffects_ = gSpellEffectHooks;
    keptShell_ = gShellHooks;
    keptFrontEnd_ = gFrontEndHooks;
    keptTransfer_ = gGameTransferHooks;
    InstallProgramHooks();
    gShellHooks.idleTick = WatchIdle;
    keptBox_ = gScreensMessageBox;
    gScreensMessageBox = RecordBox;
    gBoxes.clear();
    gSeen.clear();
    gLastSeen = nullptr;
    gShoot = Shoot;
    gBattleInputScripted = true;
  }
  void TearDown() override {
    script_.reset();
    gWatched = nullptr;
    gShoot = nullptr;
    gBattleInputScripted = false;
    gScreensMessageBox = keptBox_;
    gCombatHooks = keptCombat_;
    gBattleInputHooks = keptInput_;
    gBattleAnimationHooks = keptAnimation_;
    gSpellEffectHooks = keptEffects_;
    gShellHooks = keptShell_;
    gFrontEndHooks = keptFrontEnd_;
    gGameTransferHooks = keptTransfer_;
    ForgetTextTablesForTests();
    ShownBattleTest::TearDown();
  }
  static void Shoot(const std::string& name) {
    SaveScreenShotWhenAsked(name.c_str());
    SaveHdScreenShotWhenAsked((name + "_hd").c_str());
  }
  ScriptedInput& Script() {
    script_.reset();
    script_ = std::make_unique<ScriptedInput>();
    gWatched = script_.get();
    gTakenSeen = 0;
    return *script_;
  }
  // The mouse over a hex, as the battle's input takes it.
  void Hover(int hex) {
    EventMessage move{INPUT_MOUSE_MOVE,
                      FieldX(manager->hexes[hex].x),
                      manager->hexes[hex].y - 20,
                      0,
                      FieldX(manager->hexes[hex].x),
                      manager->hexes[hex].y - 20,
                      0,
                      nullptr};
    manager->HandleInput(move);
  }
  void FieldCommand(int32_t subtype, bool right) {
    EventMessage msg{INPUT_COMMAND, subtype, COMBAT_ID_FIELD, right ? FLAG_RIGHT_BUTTON_COMMAND : 0, 0, 0, 0,
                     nullptr};
    manager->HandleInput(msg);
  }

  std::unique_ptr<ScriptedInput> script_;
  CombatHooks keptCombat_{};
  BattleInputHooks keptInput_{};
  BattleAnimationHooks keptAnimation_{};
  SpellEffectHooks keptEffects_{};
  ShellHooks keptShell_{};
  FrontEndHooks keptFrontEnd_{};
  GameTransferHooks keptTransfer_{};
  ScreensMessageBox keptBox_ = nullptr;
};

}  // namespace

TEST_F(CreatureWindowInBattle, ClicksOnAStackShowItsWindow) {
  ASSERT_EQ(gBattleInputHooks.showStackWindow, ShowBattleStackWindow) << "installed at the program's start";
  type_hero hero;
  hero.id = 2;
  hero.owner = 0;
  manager->heroes[0] = &hero;
  type_army armies[2];
  manager->armies[0] = &armies[0];
  manager->armies[1] = &armies[1];
  manager->localControl = 1;
  manager->humanSeat[0] = manager->humanPlayer[0] = 1;
  const int ownHex = 5 * COMBAT_COLUMNS + 3, otherHex = 3 * COMBAT_COLUMNS + 2,
            enemyHex = 5 * COMBAT_COLUMNS + 12;
  Place(0, 0, 0, ownHex, 1);
  Place(0, 1, 2, otherHex, 10);
  type_battle_stack& enemy = Place(1, 0, 4, enemyHex, 25);
  armies[0].kind[0] = 0;
  armies[0].count[0] = 1;
  armies[1].kind[0] = 4;
  armies[1].count[0] = 25;
  for (int spell : {kSpellBless, kSpellBloodlust, kSpellBind}) {
    enemy.effectDuration[spell] = spell == kSpellBind ? 255 : 3;
    enemy.effectList.push_back(spell);
    ++enemy.effectCount;
  }
  manager->activeSide = manager->sideToAct = 0;
  manager->activeSlot = 1;
  Open();

  // A right click on the enemy: the window until the next click, without the close button.
  Hover(enemyHex);
  ASSERT_EQ(manager->hoveredHex, enemyHex);
  ScriptedInput& s = Script();
  s.Add(EventMessage{INPUT_KEY_DOWN, kShotKey, 0, 0, 0, 0, 0, nullptr});
  s.RightUp(FieldX(manager->hexes[enemyHex].x), manager->hexes[enemyHex].y);
  gShotAtKey = "creature_battle_popup";
  FieldCommand(WIDGET_NOTE_RIGHT_PRESSED, true);
  ASSERT_EQ(gSeen.size(), 1u) << "the right click showed the window";
  EXPECT_EQ(gSeen[0].title, gCreatureTable[4].pluralName.c_str());
  EXPECT_FALSE(gSeen[0].closeButton);
  EXPECT_EQ(s.Remaining(), 0u);

  // A left click on one's own stack of one: the modal form with its close button, named in the singular;
  // its effect icons and its health-left row hinted. Then the enemy's, for its three effects.
  Hover(ownHex);
  ASSERT_EQ(manager->cursorMode, CURSOR_LOOK);
  ScriptedInput& t = Script();
  t.Key(27).Add(EventMessage{INPUT_KEY_UP, 27, 0, 0, 0, 0, 0, nullptr});
  FieldCommand(WIDGET_NOTE_CLICKED, false);
  ASSERT_EQ(gSeen.size(), 2u) << "the left click showed the window";
  EXPECT_EQ(gSeen[1].title, gCreatureTable[0].singularName.c_str());
  EXPECT_TRUE(gSeen[1].closeButton);

  std::unique_ptr<TViewArmyWindow> window = TViewArmyWindow::ConstructForBattleStack(enemy, 200, 100, true);
  const widget& bind = *window->GetWidget(CREATURE_ID_FIRST_EFFECT + 2);
  const widget& bless = *window->GetWidget(CREATURE_ID_FIRST_EFFECT);
  const widget& healthLeft = *window->GetWidget(CREATURE_ID_HEALTH_LEFT + 1);
  ScriptedInput& u = Script();
  u.Move(CentreX(bless), CentreY(bless))
      .Move(CentreX(bind), CentreY(bind))
      .Move(CentreX(healthLeft), CentreY(healthLeft));
  u.Move(CentreX(bind), CentreY(bind));
  u.Add(EventMessage{INPUT_KEY_DOWN, kShotKey, 0, 0, 0, 0, 0, nullptr});
  u.Key(13).Add(EventMessage{INPUT_KEY_UP, 13, 0, 0, 0, 0, 0, nullptr});
  gShotAtKey = "creature_battle_form";
  window->DoModal();
  ASSERT_EQ(gSeen.size(), 3u);
  const std::vector<std::string>& statuses = gSeen[2].statuses;
  const std::vector<std::string> wanted = {
      FormatGeneralText(CREATURE_TEXT_EFFECT_ROUNDS, {gSpellTable[kSpellBless].name.c_str(), 3}),
      FormatGeneralText(CREATURE_TEXT_EFFECT_NAMED,
                        {gSpellTable[kSpellBind].name.c_str(), GeneralText(CREATURE_TEXT_BIND)}),
      HelpText(CREATURE_HELP_FIRST_ROW + 7).status};
  for (const std::string& text : wanted) {
    EXPECT_FALSE(text.empty());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), text), statuses.end()) << text;
  }
  EXPECT_EQ(window->spellIds[0], kSpellBless);
  EXPECT_EQ(window->spellIds[2], kSpellBind);
  EXPECT_EQ(gpWindowManager->result, CREATURE_ID_CLOSE);
}

}  // namespace creaturewindow_screen_test
