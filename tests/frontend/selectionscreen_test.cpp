// The selection screen's list modes as the player meets them: the page a new game opens on, the double
// click, the page keys, the difficulty, and the notice of an empty games folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/frontend_fixture.h"
#include "frontend/selectionwindow.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "support/scripted_input.h"

namespace {

std::vector<std::string> gBoxes;
// The answer the boxes give to a question (yes or no).
int32_t gAnswer = DIALOG_RESULT_NO;

class SelectionScreen : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    gBoxes.clear();
    gAnswer = DIALOG_RESULT_NO;
    gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture*, int) {
      gBoxes.push_back(text ? text : "");
      if (mode == DIALOG_MODE_YES_NO && gpWindowManager) gpWindowManager->result = gAnswer;
    };
    std::snprintf(gCurrentMapName, sizeof gCurrentMapName, "%s", "Daybreak.z8m");
    std::snprintf(gCurrentSaveName, sizeof gCurrentSaveName, "%s", "NEWGAME.gm1");
  }
  static void Click(ScriptedInput& script, const TSingleSelectionWindow& window, int32_t x, int32_t y) {
    script.LeftDown(window.x + x, window.y + y).LeftUp(window.x + x, window.y + y);
  }
  static bool Drawn(const widget* w) { return (w->flags & WIDGET_DRAWN) != 0; }
};

// A new game opens on the panel of the map used last, its list page hidden (clicks there do nothing);
// S shows the page. A loaded game's list is up at once.
TEST_F(SelectionScreen, ANewGameOpensOnTheLastMapsPanelAlone) {
  WriteMap("a.z8m", Header("Ashfall", 36));
  WriteMap("b.z8m", Header("Brightwater", 72));
  std::snprintf(gCurrentMapName, sizeof gCurrentMapName, "%s", "B.Z8M");
  game.setup.turnDuration = 3;
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  EXPECT_EQ(window.turnDuration, TURN_DURATION_NO_LIMIT) << "a new game starts without a time limit";
  EXPECT_EQ(game.setup.turnDuration, TURN_DURATION_NO_LIMIT);
  EXPECT_FALSE(window.listPageShown);
  EXPECT_EQ(window.selectedRow, 1) << "the last map's row, found without regard to case";
  EXPECT_STREQ(game.setup.mapFileName, "b.z8m");
  EXPECT_FALSE(Drawn(window.rowWidgets[0]));
  ScriptedInput script;
  Click(script, window, 208 + 20, 52 + 15);  // M, hidden: nothing
  script.Press('s').Press(27);
  RunSelectionWindowModal(window);
  EXPECT_EQ(window.sizeFilter, 0);
  EXPECT_TRUE(window.listPageShown);
  EXPECT_TRUE(Drawn(window.rowWidgets[0]));
  EXPECT_EQ(gpWindowManager->result, DIALOG_RESULT_CANCEL);

  WriteSave("one.gm1");
  TSingleSelectionWindow load(SELECTION_MODE_LOAD);
  EXPECT_TRUE(load.listPageShown);
}

// Two row clicks under 400 ms apart start what is selected, whichever row the second hits; the window's
// opening counts as a first click.
TEST_F(SelectionScreen, ADoubleClickStartsTheSelectedEntry) {
  TSingleSelectionWindow timing(SELECTION_MODE_NEW);
  timing.lastClickTime = 1000;
  EXPECT_TRUE(timing.SecondClickOfDouble(1399));
  EXPECT_FALSE(timing.SecondClickOfDouble(1400));
  EXPECT_EQ(timing.lastClickTime, 1400u);
  EXPECT_TRUE(timing.SecondClickOfDouble(1401));

  for (const char* file : {"a.gm1", "b.gm1", "c.gm1"}) WriteSave(file);
  for (bool justOpened : {true, false}) {
    TSingleSelectionWindow window(SELECTION_MODE_LOAD);
    if (!justOpened) window.lastClickTime -= 2 * SELECTION_DOUBLE_CLICK_MS;
    ScriptedInput script;
    Click(script, window, 200, 122 + 25 + 10);      // the second row
    Click(script, window, 200, 122 + 2 * 25 + 10);  // the third, at once
    script.Press(27);                               // the window has closed by then
    RunSelectionWindowModal(window);
    // The row whose click was the second one: the first, when the window had just opened.
    EXPECT_EQ(gpWindowManager->result, SELECTION_ID_FIRST_ROW + (justOpened ? 1 : 2)) << justOpened;
    EXPECT_EQ(window.selectedRow, justOpened ? 0 : 1) << justOpened;
  }
}

// Page Down moves the view a page less one row and keeps the selection's place in it; Page Up back; the
// arrows step the selection. The selection names the save the list opens on next time.
TEST_F(SelectionScreen, ThePageKeysMoveTheView) {
  for (int i = 0; i < 20; ++i) {
    char file[16];
    std::snprintf(file, sizeof file, "s%02d.gm1", i);
    WriteSave(file);
  }
  TSingleSelectionWindow window(SELECTION_MODE_LOAD);
  {
    ScriptedInput script;
    script.Key(1073741905);  // Down: row 1
    script.Key(1073741902);  // Page Down
    script.Press(27);
    RunSelectionWindowModal(window);
  }
  EXPECT_EQ(window.topRow, 2) << "no further than the last page";
  EXPECT_EQ(window.selectedRow, 3);
  EXPECT_STREQ(gCurrentSaveName, "s03.gm1");
  ScriptedInput back;  // one script at a time: each chains the idle tick of the one before
  back.Key(1073741899).Key(1073741906).Press(27);  // Page Up, Up
  RunSelectionWindowModal(window);
  EXPECT_EQ(window.topRow, 0);
  EXPECT_EQ(window.selectedRow, 0);
}

// The difficulty buttons choose for a new game; a saved game keeps its own.
TEST_F(SelectionScreen, TheDifficultyButtonsChooseForANewGameOnly) {
  WriteMap("a.z8m", Header("Ashfall", 36));
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  EXPECT_EQ(gChosenDifficulty, 1) << "the set-up's";
  {
    ScriptedInput script;
    Click(script, window, 570 + 15, 456 + 20);  // the third
    script.Press(27);
    RunSelectionWindowModal(window);
  }
  EXPECT_EQ(gChosenDifficulty, 2);
  EXPECT_EQ(game.setup.difficulty, 2);
  EXPECT_TRUE(window.difficultyButtons[2]->flags & WIDGET_HIGHLIGHTED) << "marked";
  EXPECT_FALSE(window.difficultyButtons[1]->flags & WIDGET_HIGHLIGHTED);

  game.setup.difficulty = 0;
  WriteSave("kept.gm1");
  TSingleSelectionWindow load(SELECTION_MODE_LOAD);
  const int32_t kept = gChosenDifficulty;
  ScriptedInput again;
  Click(again, load, 634 + 15, 456 + 20);
  again.Press(27);
  RunSelectionWindowModal(load);
  EXPECT_EQ(gChosenDifficulty, kept);
}

// An empty games folder: the load list tells the player once, as it first takes input, and Load does
// nothing.
TEST_F(SelectionScreen, AnEmptyGamesFolderIsToldOnce) {
  TSingleSelectionWindow window(SELECTION_MODE_LOAD);
  ScriptedInput script;
  script.Press('l').Press(27);
  RunSelectionWindowModal(window);
  EXPECT_THAT(gBoxes, testing::ElementsAre("Line 686"));
  EXPECT_EQ(gpWindowManager->result, DIALOG_RESULT_CANCEL);
  EXPECT_EQ(gNoSavedGamesNotice, 0);
}

// Delete (or Backspace) removes the selected save after a yes: its file and its row; the first row is
// then selected, and the last one gone leaves an empty list with nothing selected and nothing to load. A
// no keeps it, and a new game's list deletes nothing.
TEST_F(SelectionScreen, DeleteRemovesTheSelectedSaveAfterAYes) {
  WriteMap("a.z8m", Header("Ashfall", 36));
  for (const char* file : {"a.gm1", "b.gm1"}) WriteSave(file);
  const std::string games = GetPrefFolderPath() + "/games/";
  {
    TSingleSelectionWindow maps(SELECTION_MODE_NEW);
    ScriptedInput script;
    script.Key(127).Press(27);
    RunSelectionWindowModal(maps);
    EXPECT_TRUE(gBoxes.empty()) << "no question in a new game's list";
  }
  std::snprintf(gCurrentSaveName, sizeof gCurrentSaveName, "%s", "b.gm1");
  TSingleSelectionWindow window(SELECTION_MODE_LOAD);
  ASSERT_EQ(window.selectedRow, 1);
  struct Step {
    int32_t key, answer;
    std::vector<std::string> files;
    int32_t selected;
  } const steps[] = {{127, DIALOG_RESULT_NO, {"a.gm1", "b.gm1"}, 1},
                     {8, DIALOG_RESULT_YES, {"a.gm1"}, 0},
                     {127, DIALOG_RESULT_YES, {}, -1}};
  for (const Step& step : steps) {
    gAnswer = step.answer;
    gBoxes.clear();
    ScriptedInput script;
    script.Key(step.key).Press(27);
    RunSelectionWindowModal(window);
    EXPECT_THAT(gBoxes, testing::ElementsAre("Line 688")) << step.key;
    EXPECT_EQ(RowFiles(window), step.files) << step.key;
    EXPECT_EQ(window.selectedRow, step.selected) << step.key;
    for (const char* file : {"a.gm1", "b.gm1"})
      EXPECT_EQ(std::filesystem::exists(games + file),
                std::find(step.files.begin(), step.files.end(), file) != step.files.end())
          << file;
  }
  EXPECT_EQ(window.CommandAt(414 + 10, 535 + 10), -1) << "nothing left to load";
}

}  // namespace
