// The scenario information: the date of a time limit, the conditions in words (the standard ones, a day
// limit, a hero, an amount of creatures, the computer's note), the rows closing up over slots nobody
// plays, and the right clicks of a row (a random hero shows nothing, a chosen one its pop-up).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend_sample_fixture.h"
#include "frontend/scenarioinfo.h"
#include "game/creature.h"
#include "game/herotables.h"
#include "game/scenario.h"
#include "shell/dialoghooks.h"
#include "support/general_texts.h"
#include "support/scripted_input.h"

namespace {

TEST(ScenarioInfoDates, ALimitDayReadsAsMonthWeekAndDay) {
  const struct {
    int day, month, week, dayOfWeek;
  } cases[] = {{1, 1, 1, 1}, {7, 1, 1, 7}, {8, 1, 2, 1}, {28, 1, 4, 7}, {29, 2, 1, 1}, {60, 3, 1, 4}};
  for (const auto& c : cases) {
    int month = 0, week = 0, day = 0;
    LimitDayDate(c.day, month, week, day);
    EXPECT_EQ(month, c.month) << c.day;
    EXPECT_EQ(week, c.week) << c.day;
    EXPECT_EQ(day, c.dayOfWeek) << c.day;
  }
}

// The dialog on the sample set's art: its plates, row panels, flags and pictures.
class ScenarioInfo : public FrontEndSampleTest {
 protected:
  void SetUp() override {
    FrontEndSampleTest::SetUp();
    texts_ = std::make_unique<ScopedGeneralText>(std::map<int, std::string>{
        {225, "Lose the %s %s."},
        {226, "Lose %s."},
        {227, "Time runs out in month %d, week %d, day %d."},
        {228, "Lose every town and hero."},
        {230, "Defeat %s."},
        {234, " The computer may win so too."},
        {235, "Defeat every enemy."},
        {323, "Gather %d %s."}});
    gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
      shown_.push_back(text ? text : "");
    };
    shown_.clear();
  }
  void TearDown() override {
    texts_.reset();
    FrontEndSampleTest::TearDown();
  }
  std::string Victory(const type_victory_condition& v) {
    char buffer[SCENARIO_INFO_TEXT_SIZE];
    FormatVictoryConditionText(game, v, buffer, sizeof buffer);
    return buffer;
  }
  std::string Loss(const type_loss_condition& l) {
    char buffer[SCENARIO_INFO_TEXT_SIZE];
    FormatLossConditionText(game, l, buffer, sizeof buffer);
    return buffer;
  }
  static inline std::vector<std::string> shown_;
  std::unique_ptr<ScopedGeneralText> texts_;
};

TEST_F(ScenarioInfo, TheConditionsInWords) {
  type_loss_condition loss;
  EXPECT_EQ(Loss(loss), "Lose every town and hero.");
  loss.kind = 2;
  loss.dayLimit = 1;
  EXPECT_EQ(Loss(loss), "Time runs out in month 1, week 1, day 1.");
  loss.dayLimit = 29;
  EXPECT_EQ(Loss(loss), "Time runs out in month 2, week 1, day 1.");
  loss.kind = 1;
  loss.targetHero = 5;
  snprintf(game.heroes[5].name, sizeof game.heroes[5].name, "Orrin");
  EXPECT_EQ(Loss(loss), "Lose Orrin.");

  type_victory_condition victory;
  EXPECT_EQ(Victory(victory), "Defeat every enemy.");
  victory.kind = VICTORY_DEFEAT_HERO;
  victory.targetHero = 5;
  victory.appliesToComputer = 1;
  EXPECT_EQ(Victory(victory), "Defeat Orrin. The computer may win so too.");
  victory = type_victory_condition{};
  victory.kind = VICTORY_ACCUMULATE_CREATURES;
  victory.creatureKind = 4;
  victory.creatureCount = 300;
  const type_owned_text kept = gCreatureTable[4].pluralName;
  gCreatureTable[4].pluralName.Set("Imps");
  EXPECT_EQ(Victory(victory), "Gather 300 Imps.");
  gCreatureTable[4].pluralName = kept;
  // A buffer too small keeps its terminator.
  char small[8];
  FormatLossConditionText(game, type_loss_condition{}, small, sizeof small);
  EXPECT_STREQ(small, "Lose ev");
}

TEST_F(ScenarioInfo, RowsCloseUpOverSlotsNobodyPlays) {
  for (int i = 0; i < 8; ++i) game.setup.humanSeat[i] = 255;
  game.setup.humanSeat[0] = 1;
  game.setup.humanSeat[2] = 10;
  game.setup.humanSeat[5] = 10;
  int slots[8];
  ASSERT_EQ(ScenarioInfoRowSlots(game, slots), 3);
  EXPECT_EQ(slots[0], 0);
  EXPECT_EQ(slots[1], 2);
  EXPECT_EQ(slots[2], 5);
  EXPECT_EQ(slots[3], -1);
  CScenarioInfoDlg dialog;
  EXPECT_EQ(dialog.rowCount, 3);
  // One row a playing slot, one under the other with no gap: the third row is slot 5's.
  std::vector<std::pair<int, int>> rows;
  for (widget* w : dialog.widgets)
    if (auto* row = dynamic_cast<CAdvancedOption*>(w)) {
      rows.emplace_back(row->row, row->slot);
      EXPECT_EQ(row->y, 122 + 50 * row->row) << row->slot;
    }
  EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 5}}));
  // The third row's spots belong to slot 5, at its place; the slots nobody plays have none.
  widget* hero = dialog.GetWidget(SCENARIO_INFO_HERO_SPOT + 5);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->y, 122 + 50 * 2);
  for (int slot : {1, 3, 4, 6, 7}) {
    EXPECT_EQ(dialog.GetWidget(SCENARIO_INFO_HERO_SPOT + slot), nullptr) << slot;
    EXPECT_EQ(dialog.GetWidget(SCENARIO_INFO_TOWN_SPOT + slot), nullptr) << slot;
    EXPECT_EQ(dialog.GetWidget(SCENARIO_INFO_BONUS_SPOT + slot), nullptr) << slot;
  }
}

TEST_F(ScenarioInfo, ARandomHerosRightClickShowsNothing) {
  for (int i = 0; i < 8; ++i) game.setup.humanSeat[i] = i < 2 ? 10 : 255;
  game.setup.startingHero[0] = 255;
  game.setup.startingHero[1] = 7;
  const type_owned_text kept = gHeroTraitsTable[7].name;
  gHeroTraitsTable[7].name.Set("Sarn");
  CScenarioInfoDlg dialog;
  ScriptedInput script;
  script.RightUp(10, 10);
  EXPECT_TRUE(dialog.ShowWidgetHelp(SCENARIO_INFO_HERO_SPOT + 0));
  EXPECT_EQ(script.Remaining(), 1u) << "no pop-up for a random hero";
  EXPECT_TRUE(dialog.ShowWidgetHelp(SCENARIO_INFO_HERO_SPOT + 1));
  EXPECT_EQ(script.Remaining(), 0u) << "the hero's pop-up ran until the right button was let go";
  EXPECT_TRUE(shown_.empty()) << "a pop-up of its own, not a message box";
  gHeroTraitsTable[7].name = kept;
}

}  // namespace
