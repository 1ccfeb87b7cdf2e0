// The altar of sacrifice, the skeleton transformer, the university and the hill fort on the sample data
// set's art: the widgets each shows for the states that matter, what their buttons and slots do, that
// every way out gives back what was only offered, and the map's visits with the hooks the program
// installs at its start, run by scripted input.
//
// With ARDENT_SHOT_DIR set, the tests keep pictures of each window (the altar in both modes, the
// transformer, both university pages, the hill fort with its three slot states) at 800 and 1066 wide.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/visitobject.h"
#include "game/army.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "screens/creatureinfo.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/shellhooks.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/message_boxes.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/scripted_input.h"
#include "support/window_widgets.h"
#include "town/altar.h"
#include "town/hillfort.h"
#include "town/skeletons.h"
#include "town/townwidgets.h"
#include "town/university.h"

void InstallProgramHooks();

namespace altar_screen_test {

namespace {

std::function<void()> gOnIdle;

void WatchIdle() {
  IdleTick();
  if (gOnIdle) gOnIdle();
}

bool Drawn(const widget* w) {
  return w && (w->flags & WIDGET_DRAWN);
}

class AltarScreen : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    ASSERT_TRUE(LoadTextTablesQuietly());
    gpGame = &game;
    ResetToGrassMap(game, 24);
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    savedBox_ = gScreensMessageBox;
    gScreensMessageBox = RecordScreensBoxText;
    savedDialogs_ = gDialogHooks;
    gDialogHooks.showNormalDialog = RecordBoxText;
    ClearRecordedBoxes();
    gOnIdle = nullptr;
    savedIdle_ = gShellHooks.idleTick;
    gShellHooks.idleTick = WatchIdle;
    hero_ = &game.heroes[1];
    hero_->id = 1;
    hero_->owner = 0;
    hero_->heroLevel = 1;
    hero_->experience = 0;
    hero_->army.Clear();
    gHeroSpecialtyTable[1].kind = SPECIALTY_CREATURE;
    // Classes 0, 8 and 12 belong to factions 0, 4 and 6.
    for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
      gHeroClassTable[c].faction = c / 2;
      for (int8_t& chance : gHeroClassTable[c].skillChances) chance = 5;
    }
    // Artifacts 10 (major, worn on slot 3) and 11 (minor, any slot of 6..7 or the backpack).
    gArtifactTable[10].artifactClass = ARTIFACT_CLASS_MAJOR;
    gArtifactTable[10].slots = 1u << 3;
    gArtifactTable[11].artifactClass = ARTIFACT_CLASS_MINOR;
    gArtifactTable[11].slots = (1u << 6) | (1u << 7);
    for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) gCreatureTable[kind].armyValue = 400;
  }
  void TearDown() override {
    script_.reset();
    gOnIdle = nullptr;
    gShellHooks.idleTick = savedIdle_;
    gScreensMessageBox = savedBox_;
    gDialogHooks = savedDialogs_;
    ResetObjectVisitsForTests();
    ResetGameGlobalsForTests();
    ForgetTextTablesForTests();
    ClearTextArraysForTests();
    SampleScreenTest::TearDown();
  }
  ScriptedInput& Script() {
    // The old script lets go of the input before the new one takes it.
    script_.reset();
    script_ = std::make_unique<ScriptedInput>();
    return *script_;
  }
  static void Tap(ScriptedInput& s, int32_t key) {
    s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
  }
  static void Shoot(const std::string& name) {
    SaveHdScreenShotWhenAsked((name + "_" + std::to_string(vorlix_getEnlargedWidth())).c_str());
  }
  // Shows a window that is not run modally, for a look or a picture.
  static void Present(heroWindow& w) {
    gpWindowManager->AddWindow(&w, -1);
    w.DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  }
  // Creatures with known levels and costs: kinds 0/1 level 0, 16/17 level 2, 34/35 level 4 (its upgrade
  // also asks for 1 sulfur each).
  void HillFortCreatures() {
    for (int kind : {0, 1, 16, 17, 34, 35}) {
      for (int16_t& c : gCreatureTable[kind].cost) c = 0;
      gCreatureTable[kind].level = kind < 2 ? 0 : kind < 30 ? 2 : 4;
    }
    gCreatureTable[0].cost[RESOURCE_GOLD] = 30;
    gCreatureTable[1].cost[RESOURCE_GOLD] = 50;
    gCreatureTable[16].cost[RESOURCE_GOLD] = 200;
    gCreatureTable[17].cost[RESOURCE_GOLD] = 300;
    gCreatureTable[34].cost[RESOURCE_GOLD] = 400;
    gCreatureTable[35].cost[RESOURCE_GOLD] = 500;
    gCreatureTable[35].cost[3] = 1;
  }
  // The pictures kept as references, at the screen's width: the altar in both modes, the transformer,
  // both university pages, the hill fort with its three slot states.
  void TakePictures() {
    // The mouse rests in the upper right of the windows, clear of their texts.
    ShowPointerAt(560, 200);
    hero_->heroClass = 12;
    hero_->EquipArtifact({10, -1}, 3);
    hero_->EquipArtifact({11, -1}, 6);
    hero_->AddToBackpack({11, -1}, -1);
    hero_->army.Add(20, 10, 0);
    hero_->army.Add(21, 5, 1);
    hero_->army.Add(26, 7, 4);
    {
      type_sacrifice_window altar(*hero_, 0);
      altar.CenterOnScreen();
      altar.SetArtifactMode();
      altar.OnBackpackSlotClick(0, false);
      altar.OnOfferSlotClick(0, false);
      altar.OnDollSlotClick(3, false);
      Present(altar);
      Shoot("altar_artifacts");
      altar.SetCreatureMode();
      altar.OnArmySlotClick(0, false, 1);
      altar.SetRowOffer(0, 4);
      altar.SetRowOffer(1, 5);
      altar.UpdateExperienceTexts();
      altar.DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
      Shoot("altar_creatures");
      gpWindowManager->RemoveWindow(&altar);
    }
    {
      type_skeleton_window skeletons(hero_->army);
      skeletons.OnSlotClick(0, 4, false);
      skeletons.OnSlotClick(1, 0, false);
      skeletons.OnSlotClick(0, 1, false);
      skeletons.OnSlotClick(1, 5, false);
      Present(skeletons);
      Shoot("skeletons");
      gpWindowManager->RemoveWindow(&skeletons);
    }
    hero_->heroClass = 2;
    hero_->AddSecondarySkill(SKILL_WISDOM, 1);
    game.players[0].resources[RESOURCE_GOLD] = 3000;
    const int32_t skills[4] = {SKILL_WISDOM, SKILL_ESTATES, SKILL_LOGISTICS, SKILL_SCOUTING};
    gHeroClassTable[2].skillChances[SKILL_SCOUTING] = 0;
    {
      type_university_window university(*hero_, skills);
      university.CenterOnScreen();
      university.UpdateButtons();
      Present(university);
      Shoot("university_choice");
      university.SelectSkill(SKILL_ESTATES);
      university.DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
      Shoot("university_confirm");
      gpWindowManager->RemoveWindow(&university);
    }
    HillFortCreatures();
    hero_->army.Clear();
    hero_->army.Add(0, 4, 0);
    hero_->army.Add(16, 10, 1);
    hero_->army.Add(17, 3, 2);
    hero_->army.Add(34, 5, 3);
    hero_->army.Add(34, 40, 5);
    game.players[0].resources[3] = 10;
    THillFortWindow fort(hero_);
    fort.CenterOnScreen();
    fort.ComputeUpgradeCosts(false);
    Present(fort);
    Shoot("hillfort");
    gpWindowManager->RemoveWindow(&fort);
  }

  type_game game;
  ScopedRuleTables rules_;
  type_hero* hero_ = nullptr;
  std::unique_ptr<ScriptedInput> script_;
  void (*savedIdle_)() = nullptr;
  ScreensMessageBox savedBox_ = nullptr;
  DialogHooks savedDialogs_{};
};

class WideAltarScreen : public AltarScreen {
 protected:
  void SetUp() override {
    windowWidth = 1280;
    windowHeight = 720;
    AltarScreen::SetUp();
  }
};

}  // namespace

// --- The hill fort ------------------------------------------------------------------------------

// The three slot states: a level-0 base creature upgrades free and is affordable, a level-2 stack of ten
// pays half the gold difference, an upgraded stack cannot be upgraded here (and says so on a click); a
// level-4 stack with a sulfur part pays it whole and, once upgraded, its second line is empty.
TEST_F(AltarScreen, HillFortSlotsCostsAndRefusals) {
  HillFortCreatures();
  game.players[0].resources[RESOURCE_GOLD] = 5000;
  game.players[0].resources[3] = 50;
  hero_->army.Add(0, 4, 0);
  hero_->army.Add(16, 10, 1);
  hero_->army.Add(17, 3, 2);
  hero_->army.Add(34, 5, 3);
  THillFortWindow window(hero_);
  window.ComputeUpgradeCosts(false);
  EXPECT_EQ(WidgetText(window, HILL_FORT_ID_GOLD + 0), GeneralText(345));
  EXPECT_EQ(window.slots[0].state, HILL_FORT_AFFORDABLE);
  EXPECT_EQ(WidgetText(window, HILL_FORT_ID_GOLD + 1), "500");
  EXPECT_EQ(window.slots[1].state, HILL_FORT_AFFORDABLE);
  EXPECT_EQ(WidgetText(window, HILL_FORT_ID_GOLD + 2), GeneralText(346));
  EXPECT_EQ(window.slots[2].state, HILL_FORT_NOT_HERE);
  EXPECT_EQ(WidgetText(window, HILL_FORT_ID_GOLD + 3), "500");
  EXPECT_EQ(WidgetText(window, HILL_FORT_ID_SECOND + 3), "5");
  EXPECT_EQ(window.slots[3].second, 3);
  EXPECT_TRUE(Drawn(FindWidget(window, HILL_FORT_ID_SECOND_ICON + 3)));
  EXPECT_FALSE(Drawn(FindWidget(window, HILL_FORT_ID_PORTRAIT + 4))) << "an empty slot shows nothing";
  EXPECT_TRUE(FindWidget(window, HILL_FORT_ID_UPGRADE + 4)->flags & WIDGET_DISABLED);
  EXPECT_EQ(window.totals[RESOURCE_GOLD], 1000);
  EXPECT_EQ(window.totals[3], 5);
  EXPECT_EQ(window.upgradeAllState, HILL_FORT_AFFORDABLE);
  Present(window);

  window.UpgradeSlot(2, true);
  ASSERT_EQ(gBoxTexts.size(), 1u);
  EXPECT_EQ(gBoxTexts[0], GeneralText(314));
  window.UpgradeSlot(3, true);
  window.Refresh(false);
  EXPECT_EQ(hero_->army.kind[3], 35);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 4500);
  EXPECT_EQ(game.players[0].resources[3], 45);
  EXPECT_EQ(WidgetText(window, HILL_FORT_ID_SECOND + 3), "");
  EXPECT_FALSE(Drawn(FindWidget(window, HILL_FORT_ID_SECOND_ICON + 3)));
  EXPECT_EQ(WidgetText(window, HILL_FORT_ID_GOLD + 3), GeneralText(346));

  // Too little gold: the stack of ten is too dear, and so is the whole army.
  game.players[0].resources[RESOURCE_GOLD] = 499;
  window.Refresh(false);
  EXPECT_EQ(window.slots[1].state, HILL_FORT_TOO_DEAR);
  EXPECT_EQ(window.upgradeAllState, HILL_FORT_TOO_DEAR);
  window.UpgradeAll();
  EXPECT_EQ(gBoxTexts.back(), GeneralText(317));
  EXPECT_EQ(hero_->army.kind[1], 16);
  gpWindowManager->RemoveWindow(&window);
}

// The map's hill fort opens the window through the program's hooks; "1" upgrades the free stack, "a"
// everything affordable, Escape leaves.
TEST_F(AltarScreen, TheMapsHillFortUpgradesByKeys) {
  InstallProgramHooks();
  gShellHooks.idleTick = WatchIdle;
  HillFortCreatures();
  game.players[0].resources[RESOURCE_GOLD] = 600;
  hero_->army.Add(0, 4, 0);
  hero_->army.Add(16, 10, 1);
  hero_->AddToMap(0, PackPosition(8, 8, 0), true);
  game.players[0].selectedHero = 1;
  int seen = 0;
  gOnIdle = [&seen] {
    if (gpHillFortWindow && gpHillFortWindow->shown) ++seen;
  };
  advManager adventure;
  adventure.map = &game.map;
  advManager* kept = gpAdvManager;
  gpAdvManager = &adventure;
  type_map_cell& cell = *game.map.GetCell(9, 8, 0);
  cell.objectKind = 35;
  cell.flags |= CELL_ENTRY;
  ScriptedInput& s = Script();
  Tap(s, '1');
  Tap(s, 'a');
  Tap(s, 27);
  adventure.VisitObject(hero_, &cell, PackPosition(9, 8, 0), true);
  gpAdvManager = kept;
  EXPECT_GT(seen, 0) << "the hill fort window was up";
  EXPECT_EQ(gpHillFortWindow, nullptr);
  EXPECT_EQ(hero_->army.kind[0], 1);
  EXPECT_EQ(hero_->army.kind[1], 17);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 100);
}

// --- The altar ----------------------------------------------------------------------------------

// The class's faction picks the modes: faction 0 artifacts only, faction 4 starts with creatures and
// cannot turn to artifacts, faction 6 may go both ways. Each window is opened by the map's altar with the
// program's hooks and left with Escape.
TEST_F(AltarScreen, TheMapsAltarOpensInTheModeOfTheClass) {
  InstallProgramHooks();
  gShellHooks.idleTick = WatchIdle;
  hero_->army.Add(3, 2, 0);
  hero_->AddToMap(0, PackPosition(8, 8, 0), true);
  advManager adventure;
  adventure.map = &game.map;
  advManager* kept = gpAdvManager;
  gpAdvManager = &adventure;
  type_map_cell& cell = *game.map.GetCell(9, 8, 0);
  cell.objectKind = 2;
  cell.flags |= CELL_ENTRY;
  struct Case {
    int heroClass;
    int mode;
    bool toCreatures, toArtifacts;
  };
  for (const Case& c : {Case{0, 1, false, false}, Case{8, 0, false, false}, Case{12, 1, true, true}}) {
    hero_->heroClass = c.heroClass;
    int mode = -1;
    bool toCreatures = false, toArtifacts = false;
    gOnIdle = [&] {
      if (!gpSacrificeWindow || !gpSacrificeWindow->shown || mode >= 0) return;
      mode = gpSacrificeWindow->mode;
      toCreatures = WidgetEnabled(gpSacrificeWindow->toCreaturesButton);
      toArtifacts = WidgetEnabled(gpSacrificeWindow->toArtifactsButton);
    };
    ScriptedInput& s = Script();
    Tap(s, 27);
    adventure.VisitObject(hero_, &cell, PackPosition(9, 8, 0), true);
    EXPECT_EQ(mode, c.mode) << "class " << c.heroClass;
    if (c.mode == 1)
      EXPECT_EQ(toCreatures, c.toCreatures) << "class " << c.heroClass;
    else
      EXPECT_EQ(toArtifacts, c.toArtifacts) << "class " << c.heroClass;
    EXPECT_EQ(gpSacrificeWindow, nullptr);
  }
  gpAdvManager = kept;
}

// Taking an artifact off the doll and putting it back, or moving it between cells of the grid, leaves
// the offered total as it was; the exit gives every offer back where it came from.
TEST_F(AltarScreen, ArtifactsMoveAndComeBack) {
  hero_->heroClass = 12;
  hero_->EquipArtifact({10, -1}, 3);
  hero_->EquipArtifact({11, -1}, 6);
  hero_->AddToBackpack({11, -1}, -1);
  type_sacrifice_window window(*hero_, 0);
  window.SetArtifactMode();
  Present(window);
  EXPECT_TRUE(Drawn(window.dollSlots[3]));
  EXPECT_EQ(window.dollSlots[3]->frame, 10);
  EXPECT_TRUE(Drawn(window.backpackSlots[0]));
  EXPECT_EQ(window.total, 0);
  EXPECT_TRUE(WidgetEnabled(window.offerBackpackButton));
  EXPECT_FALSE(WidgetEnabled(window.sacrificeButton));

  window.OnDollSlotClick(3, false);
  EXPECT_EQ(window.carried.artifact, 10);
  EXPECT_EQ(window.total, 3000);
  EXPECT_EQ(hero_->worn[3].id, -1);
  EXPECT_TRUE(WidgetEnabled(window.sacrificeButton));
  window.OnDollSlotClick(3, false);
  EXPECT_EQ(hero_->worn[3].id, 10);
  EXPECT_EQ(window.total, 0);

  window.OnDollSlotClick(3, false);
  window.OnOfferSlotClick(4, false);
  EXPECT_EQ(window.offers[4].artifact, 10);
  EXPECT_EQ(window.carried.artifact, -1);
  window.OnOfferSlotClick(4, false);
  window.OnOfferSlotClick(9, false);
  EXPECT_EQ(window.offers[9].artifact, 10);
  EXPECT_EQ(window.offers[4].artifact, -1);
  EXPECT_EQ(window.total, 3000);

  window.OfferAll();
  EXPECT_EQ(window.total, 3000 + 1500 + 1500);
  EXPECT_EQ(hero_->worn[6].id, -1);
  EXPECT_EQ(hero_->GetLastBackpackIndex(), -1);
  EXPECT_EQ(WidgetText(window, window.totalText->id), "6,000");
  window.OnOfferSlotClick(0, false);  // one carried on the pointer as the window closes
  EXPECT_EQ(window.carried.artifact, 11);

  EventMessage close{};
  EXPECT_EQ(window.ForceClose(close), MSG_HANDLED_WITH_RESULT);
  EXPECT_EQ(hero_->worn[3].id, 10);
  EXPECT_EQ(hero_->worn[6].id, 11);
  EXPECT_EQ(hero_->backpack[0].id, 11);
  EXPECT_EQ(window.total, 0);
  gpWindowManager->RemoveWindow(&window);
}

// The sacrifice of artifacts destroys what lies on the grid and gives the hero its value.
TEST_F(AltarScreen, SacrificingArtifactsGivesTheirExperience) {
  hero_->heroClass = 0;
  hero_->AddToBackpack({11, -1}, -1);
  hero_->AddToBackpack({10, -1}, -1);
  type_sacrifice_window window(*hero_, 0);
  window.SetArtifactMode();
  window.OfferBackpack();
  EXPECT_EQ(window.total, 4500);
  window.Sacrifice();
  EXPECT_EQ(hero_->experience, 4500);
  EXPECT_EQ(window.total, 0);
  EXPECT_EQ(window.offers[0].artifact, -1);
  EXPECT_FALSE(hero_->HasArtifact(10));
  EXPECT_FALSE(hero_->HasArtifact(11));
}

// All but one with 10 and 5 offers 5 of slot 1 and 9 of slot 0; the sacrifice leaves one creature.
TEST_F(AltarScreen, AllButOneLeavesOneCreature) {
  hero_->heroClass = 8;
  hero_->army.Add(20, 10, 0);
  hero_->army.Add(21, 5, 1);
  type_sacrifice_window window(*hero_, 0);
  window.SetCreatureMode();
  Present(window);
  EXPECT_TRUE(Drawn(window.rows[1].leftPortrait));
  EXPECT_EQ(window.rows[1].leftPortrait->frame, 21 + 2);
  EXPECT_EQ(WidgetText(window, window.rows[1].leftText->id), "5");
  EXPECT_FALSE(Drawn(window.rows[1].rightPortrait)) << "nothing offered yet";
  EXPECT_FALSE(Drawn(window.rows[2].leftPortrait)) << "an empty slot";
  EXPECT_TRUE(WidgetEnabled(window.allButOneButton));
  EXPECT_FALSE(WidgetEnabled(window.toArtifactsButton));
  window.OnArmySlotClick(0, false, 1);
  EXPECT_EQ(window.selected.row, 0);
  EXPECT_EQ(window.offerSlider->count, 11);
  window.AllButOne();
  EXPECT_EQ(window.rows[1].offered, 5);
  EXPECT_EQ(window.rows[0].offered, 9);
  EXPECT_EQ(window.GetRowOfferLimit(0), 9);
  // 400 div 40 = 10, 5 x 10 = 50 a creature.
  EXPECT_EQ(window.total, 14 * 50);
  window.Sacrifice();
  EXPECT_EQ(hero_->army.GetTotalCount(), 1);
  EXPECT_EQ(hero_->army.count[0], 1);
  EXPECT_EQ(hero_->army.kind[1], -1);
  EXPECT_EQ(hero_->experience, 700);
  EXPECT_FALSE(WidgetEnabled(window.allButOneButton));
  gpWindowManager->RemoveWindow(&window);
}

// --- The skeleton transformer -------------------------------------------------------------------

TEST_F(AltarScreen, SkeletonsTransformInTwoStepsAndComeBackMerged) {
  type_army army;
  army.Add(26, 6, 0);
  army.Add(27, 4, 2);
  army.Add(56, 3, 4);
  {
    type_skeleton_window window(army);
    Present(window);
    EXPECT_FALSE(WidgetEnabled(window.transformButton));
    window.OnSlotClick(0, 4, false);
    window.OnSlotClick(1, 0, false);
    EXPECT_EQ(window.right.kind[0], 56);
    EXPECT_FALSE(WidgetEnabled(window.transformButton)) << "skeletons never change";
    window.OnSlotClick(0, 0, false);
    window.OnSlotClick(1, 1, false);
    EXPECT_TRUE(WidgetEnabled(window.transformButton));
    window.Transform();
    EXPECT_EQ(window.right.kind[1], 68);
    EXPECT_EQ(window.right.count[1], 6);
    EXPECT_TRUE(WidgetEnabled(window.transformButton));
    window.Transform();
    EXPECT_EQ(window.right.kind[1], 56);
    EXPECT_FALSE(WidgetEnabled(window.transformButton));
    window.MoveAllRight();
    EXPECT_EQ(army.GetTotalCount(), 0);
    EXPECT_FALSE(WidgetEnabled(window.moveAllButton));
    EXPECT_TRUE(WidgetEnabled(window.transformButton));
    window.Transform();
    window.Transform();
    EXPECT_EQ(window.right.CountStacks(), 3) << "transformed stacks stay where they are";
    EventMessage close{};
    EXPECT_EQ(window.ForceClose(close), MSG_HANDLED_WITH_RESULT);
    EXPECT_EQ(window.right.GetTotalCount(), 0);
    gpWindowManager->RemoveWindow(&window);
  }
  EXPECT_EQ(army.CountStacks(), 1);
  EXPECT_EQ(army.kind[0], 56);
  EXPECT_EQ(army.count[0], 13);
}

// A left stack clicked onto a right stack of the same kind joins it; one clicked onto another kind
// changes places with it.
TEST_F(AltarScreen, SkeletonSlotsMergeAndExchange) {
  type_army army;
  army.Add(5, 2, 0);
  army.Add(7, 3, 1);
  army.Add(5, 4, 2);
  type_skeleton_window window(army);
  window.OnSlotClick(0, 0, false);
  EXPECT_EQ(window.selectedColumn, 0);
  window.OnSlotClick(1, 3, false);
  EXPECT_EQ(window.right.kind[3], 5);
  EXPECT_EQ(army.kind[0], -1) << "a stack moved into an empty slot";
  window.OnSlotClick(0, 2, false);
  window.OnSlotClick(1, 3, false);
  EXPECT_EQ(window.right.count[3], 6) << "the same kind joins";
  EXPECT_EQ(army.kind[2], -1);
  window.OnSlotClick(1, 3, false);
  window.OnSlotClick(0, 1, false);
  EXPECT_EQ(army.kind[1], 5);
  EXPECT_EQ(army.count[1], 6);
  EXPECT_EQ(window.right.kind[3], 7) << "two kinds change places";
  EXPECT_EQ(window.selectedColumn, -1);
  EXPECT_EQ(army.GetTotalCount() + window.right.GetTotalCount(), 9);
}

// --- The university -----------------------------------------------------------------------------

TEST_F(AltarScreen, UniversityShowsWhatTheHeroMayLearnAndSellsIt) {
  hero_->heroClass = 2;
  hero_->AddSecondarySkill(SKILL_WISDOM, 2);
  for (int s : {1, 2, 3, 4, 5, 6}) hero_->AddSecondarySkill(s, 1);
  const int32_t skills[4] = {SKILL_WISDOM, SKILL_LOGISTICS + 20, SKILL_ESTATES, SKILL_NAVIGATION + 3};
  game.players[0].resources[RESOURCE_GOLD] = 1999;
  type_university_window window(*hero_, skills);
  window.UpdateButtons();
  Present(window);
  EXPECT_EQ(window.records[0].upperBox->frame, 0);
  EXPECT_STREQ(window.records[0].button->statusText, GeneralText(605));
  EXPECT_EQ(window.records[2].upperBox->frame, 1);
  window.SelectSkill(SKILL_WISDOM);
  EXPECT_EQ(window.chosen, -1) << "a known skill keeps the choice page";
  EXPECT_EQ(gBoxTexts.back(), GeneralText(605));

  window.SelectSkill(SKILL_ESTATES);
  EXPECT_EQ(window.chosen, SKILL_ESTATES);
  EXPECT_FALSE(Drawn(window.records[0].button));
  EXPECT_TRUE(Drawn(window.buyButton));
  EXPECT_FALSE(WidgetEnabled(window.buyButton)) << "1999 gold";
  window.UpdateButtons();
  game.players[0].resources[RESOURCE_GOLD] = 2000;
  window.SelectSkill(SKILL_ESTATES);
  EXPECT_TRUE(WidgetEnabled(window.buyButton));
  window.Buy();
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 0);
  EXPECT_EQ(hero_->GetSkillLevel(SKILL_ESTATES), 1);
  EXPECT_EQ(window.chosen, -1);
  // The eighth skill: the rest now has no free slot.
  EXPECT_EQ(window.records[2].upperBox->frame, 0);
  EXPECT_EQ(window.records[1].upperBox->frame, 2);
  EXPECT_EQ(window.records[3].lowerBox->frame, 2);
  EXPECT_STREQ(window.records[1].button->statusText, GeneralText(607));
  window.SelectSkill(SKILL_LOGISTICS + 20);
  EXPECT_EQ(gBoxTexts.back(), GeneralText(607));
  gpWindowManager->RemoveWindow(&window);
}

TEST_F(AltarScreen, TheMapsUniversityOpensTheWindow) {
  InstallProgramHooks();
  gShellHooks.idleTick = WatchIdle;
  hero_->heroClass = 2;
  hero_->AddToMap(0, PackPosition(8, 8, 0), true);
  game.players[0].resources[RESOURCE_GOLD] = 2500;
  type_university u;
  u.skills[0] = SKILL_ESTATES;
  u.skills[1] = SKILL_WISDOM;
  u.skills[2] = SKILL_LOGISTICS;
  u.skills[3] = SKILL_SCOUTING;
  game.universities.push_back(u);
  advManager adventure;
  adventure.map = &game.map;
  advManager* kept = gpAdvManager;
  gpAdvManager = &adventure;
  type_map_cell& cell = *game.map.GetCell(9, 8, 0);
  cell.objectKind = 104;
  cell.objectData = 0;
  cell.flags |= CELL_ENTRY;
  type_university_window* seen = nullptr;
  // The first skill clicked, then buy, then Escape on the choice page the purchase returns to.
  gOnIdle = [this, &seen] {
    auto* w = dynamic_cast<type_university_window*>(gpWindowManager->topWindow);
    if (!w || seen) return;
    seen = w;
    const int32_t sx = w->x + w->records[0].button->x + 20, sy = w->y + w->records[0].button->y + 20;
    const int32_t bx = w->x + w->buyButton->x + 30, by = w->y + w->buyButton->y + 15;
    script_->Move(sx, sy).LeftDown(sx, sy).LeftUp(sx, sy).Move(bx, by).LeftDown(bx, by).LeftUp(bx, by);
    Tap(*script_, 27);
  };
  Script();
  adventure.VisitObject(hero_, &cell, PackPosition(9, 8, 0), true);
  gpAdvManager = kept;
  ASSERT_NE(seen, nullptr) << "the university window was up";
  EXPECT_EQ(hero_->GetSkillLevel(SKILL_ESTATES), 1);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 500);
}

TEST_F(AltarScreen, Pictures) {
  TakePictures();
}

TEST_F(WideAltarScreen, Pictures) {
  ASSERT_EQ(vorlix_getEnlargedWidth(), 1066);
  TakePictures();
}

}  // namespace altar_screen_test
