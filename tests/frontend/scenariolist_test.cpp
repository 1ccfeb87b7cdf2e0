// The selection's list: the scan of the maps or games folder, the entries read through the game state,
// the sort orders with their ties, the size filter, and the selected entry copied back into the game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/random.h"
#include "frontend/frontend_fixture.h"
#include "frontend/selectionwindow.h"
#include "shell/normaldialog.h"
#include "support/scripted_input.h"

namespace {

using testing::ElementsAre;

class ScenarioList : public FrontEndTest {};

TEST_F(ScenarioList, EmptyFoldersGiveNoRows) {
  for (int32_t mode : {SELECTION_MODE_NEW, SELECTION_MODE_LOAD}) {
    gNoSavedGamesNotice = 0;
    std::filesystem::create_directories(MapsFolder());
    TSingleSelectionWindow window(mode);
    EXPECT_TRUE(window.entries.empty()) << mode;
    EXPECT_TRUE(window.rowIndex.empty()) << mode;
    EXPECT_EQ(window.visibleRows, 0) << mode;
    EXPECT_EQ(window.selectedRow, -1) << mode;
    EXPECT_EQ(gNoSavedGamesNotice, mode == SELECTION_MODE_LOAD ? 1 : 0) << "only the load list tells";
    EXPECT_EQ(window.GetRowText(0), mode == SELECTION_MODE_NEW ? "Line 508" : "") << "a row outside the view";
  }
}

// Every file that names the extension is read; what does not read as a scenario of the playable format
// is left out; the scan's preview towns never move the rules' stream.
TEST_F(ScenarioList, TheMapsFolderIsReadIntoEntriesSortedByName) {
  WriteMap("Fourways.z8m", Header("Fourways", 72));
  WriteMap("Amber.z8m", Header("Amberlight", 36));
  WriteMap("A.z8m.bak", Header("Coldharbour", 108));
  WriteMap("notes.txt", Header("Not a map name", 36));
  MapHeaderSpec other = Header("Elsewhere", 36);
  other.formatId = 13;
  WriteMap("Other.z8m", other);
  std::ofstream(MapsFolder() + "/Broken.z8m", std::ios::binary) << "not a map at all";
  SRand(5);
  const uint32_t rules = gRandom.State();
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  EXPECT_EQ(gRandom.State(), rules);
  EXPECT_EQ(gScanExtensionIndex, SCAN_MAPS);
  EXPECT_THAT(RowFiles(window), ElementsAre("Amber.z8m", "A.z8m.bak", "Fourways.z8m"));
  EXPECT_EQ(window.GetRowText(1), "Coldharbour") << "a map's row is its scenario's name";
  EXPECT_EQ(window.GetPanelTitle(1), "A.z8m.bak");
  const type_scenario_entry& fourways = *window.RowEntry(2);
  EXPECT_STREQ(fourways.description, FourwaysHeader().description.c_str());
  EXPECT_EQ(fourways.header.mapSize, 72u);
  EXPECT_THAT(fourways.setup.humanSeat, ElementsAre(10, 10, 0, 10, 255, 255, 255, 255));
  EXPECT_GT(fourways.fileTime, 0);
}

TEST_F(ScenarioList, SortingTheSameColumnAgainReversesAndTiesGoByFileName) {
  WriteMap("c.z8m", Header("Cinder", 72));
  WriteMap("a.z8m", Header("Ashfall", 36));
  WriteMap("b.z8m", Header("Brightwater", 72));
  WriteMap("d.z8m", Header("Dunmere", 144));
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  EXPECT_THAT(RowFiles(window), ElementsAre("a.z8m", "b.z8m", "c.z8m", "d.z8m"));
  window.SortByColumn(SORT_BY_NAME);
  EXPECT_THAT(RowFiles(window), ElementsAre("d.z8m", "c.z8m", "b.z8m", "a.z8m")) << "name twice";
  window.SortByColumn(SORT_BY_SIZE);
  EXPECT_EQ(window.descending, 0) << "another column starts ascending";
  EXPECT_THAT(RowFiles(window), ElementsAre("a.z8m", "b.z8m", "c.z8m", "d.z8m"));
  window.SortByColumn(SORT_BY_SIZE);
  EXPECT_THAT(RowFiles(window), ElementsAre("d.z8m", "c.z8m", "b.z8m", "a.z8m"));
  EXPECT_EQ(window.selectedRow, 0);
  EXPECT_EQ(game.header.name, "Dunmere") << "the first row's scenario is the game's";
}

TEST_F(ScenarioList, TheSizeFilterShowsOneSizeAndSelectsTheFirstRow) {
  WriteMap("a.z8m", Header("Ashfall", 36));
  WriteMap("b.z8m", Header("Brightwater", 72));
  WriteMap("c.z8m", Header("Cinder", 72));
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  window.SelectRow(0);
  window.SetSizeFilter(72);
  EXPECT_THAT(RowFiles(window), ElementsAre("b.z8m", "c.z8m"));
  EXPECT_EQ(window.selectedRow, 0);
  EXPECT_EQ(game.header.name, "Brightwater");
  window.SelectRow(1);
  EXPECT_EQ(game.header.name, "Cinder");
  window.SetSizeFilter(144);
  EXPECT_TRUE(RowFiles(window).empty());
  EXPECT_EQ(window.selectedRow, -1);
  window.SetSizeFilter(0);
  EXPECT_EQ(RowFiles(window).size(), 3u);
  EXPECT_EQ(window.selectedRow, 0);
}

// The page as the player clicks it: the list page opened, a size button filters, a column header sorts,
// a row selects (long after the window opened: no double click), B begins with the selected scenario.
TEST_F(ScenarioList, ClicksOnThePageFilterSortAndSelect) {
  WriteMap("a.z8m", Header("Ashfall", 36));
  WriteMap("b.z8m", Header("Brightwater", 72));
  WriteMap("c.z8m", Header("Cinder", 72));
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  window.lastClickTime -= 2 * SELECTION_DOUBLE_CLICK_MS;
  const int32_t left = window.x;
  ScriptedInput script;
  script.LeftDown(left + 414 + 100, 81 + 10).LeftUp(left + 414 + 100, 81 + 10);  // the list page
  script.LeftDown(left + 208 + 20, 52 + 15).LeftUp(left + 208 + 20, 52 + 15);    // M: the maps of 72
  script.LeftDown(left + 154 + 50, 92 + 10).LeftUp(left + 154 + 50, 92 + 10);    // Name: reversed
  script.LeftDown(left + 154 + 50, 122 + 25 + 10).LeftUp(left + 154 + 50, 122 + 25 + 10);  // the second row
  script.Press('b');
  RunSelectionWindowModal(window);
  EXPECT_EQ(gpWindowManager->result, SELECTION_ID_ACTION) << "the window closes with the id of what closed it";
  EXPECT_EQ(window.sizeFilter, 72);
  EXPECT_EQ(window.descending, 1);
  EXPECT_THAT(RowFiles(window), ElementsAre("c.z8m", "b.z8m"));
  EXPECT_EQ(window.selectedRow, 1);
  EXPECT_STREQ(game.setup.mapFileName, "b.z8m");
}

// The chosen difficulty and the window's turn duration go with the entry into the game; a campaign's
// list plays without a time limit.
TEST_F(ScenarioList, TheSelectedEntryIsCopiedIntoTheGame) {
  WriteMap("Fourways.z8m", FourwaysHeader());
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  gChosenDifficulty = 3;
  window.turnDuration = 4;
  window.ApplySelectedEntry();
  EXPECT_EQ(game.setup.difficulty, 3);
  EXPECT_EQ(game.setup.turnDuration, 4);
  EXPECT_STREQ(game.setup.mapFileName, "Fourways.z8m");
  EXPECT_EQ(game.header.mapSize, 72u);
  gCampaignListFlag = 1;
  window.ApplySelectedEntry();
  EXPECT_EQ(game.setup.turnDuration, 10);
}

TEST_F(ScenarioList, AutosavesLeadTheNameOrderAndCloseItDescending) {
  for (const char* file : {"Beta.gm1", "AUTOSAVE.gm1", "alpha.gm1"}) WriteSave(file);
  std::ofstream(GamesFolder() + "/broken.gm1", std::ios::binary) << "not a saved game";
  TSingleSelectionWindow window(SELECTION_MODE_LOAD);
  EXPECT_EQ(gScanExtensionIndex, SCAN_SAVES);
  EXPECT_THAT(RowFiles(window), ElementsAre("AUTOSAVE.gm1", "alpha.gm1", "Beta.gm1"));
  EXPECT_EQ(window.GetRowText(1), "alpha.gm1") << "a save's row is its file name";
  window.SortByColumn(SORT_BY_NAME);
  EXPECT_THAT(RowFiles(window), ElementsAre("Beta.gm1", "alpha.gm1", "AUTOSAVE.gm1"));
}

// The kinds of file a list scans: the tutorial's own maps and saves, campaign saves from the load menu's
// campaign button.
TEST_F(ScenarioList, TheListScansTheFilesOfItsKind) {
  struct Case {
    int32_t mode;
    uint8_t tutorial;
    int32_t lastResult;
    int32_t scan;
  };
  const Case cases[] = {
      {SELECTION_MODE_NEW, 0, 100, SCAN_MAPS},
      {SELECTION_MODE_NEW, 1, 100, SCAN_TUTORIAL_MAPS},
      {SELECTION_MODE_LOAD, 0, 100, SCAN_SAVES},
      {SELECTION_MODE_LOAD, 1, 103, SCAN_TUTORIAL_SAVES},
      {SELECTION_MODE_LOAD, 0, 101, SCAN_CAMPAIGN_SAVES},
  };
  for (const Case& c : cases) {
    game.tutorial = c.tutorial;
    gpWindowManager->result = c.lastResult;
    TSingleSelectionWindow window(c.mode);
    EXPECT_EQ(gScanExtensionIndex, c.scan) << c.mode << " " << int{c.tutorial} << " " << c.lastResult;
  }
  WriteMap("tutorial.tut", Header("First steps", 36));
  WriteMap("Fourways.z8m", FourwaysHeader());
  game.tutorial = 1;
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  EXPECT_THAT(RowFiles(window), ElementsAre("tutorial.tut"));
}

// In a game of several people only scenarios that at least two people may play are offered.
TEST_F(ScenarioList, AGameOfSeveralPeopleListsScenariosForSeveral) {
  WriteMap("Fourways.z8m", FourwaysHeader());
  MapHeaderSpec alone = Header("Alone", 36);
  alone.slots[1].human = 0;
  alone.slots[2] = MapSlotSpec{};
  alone.slots[2].computer = 1;
  WriteMap("Alone.z8m", alone);
  gGameType = GAME_TYPE_HOT_SEAT;
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  EXPECT_THAT(RowFiles(window), ElementsAre("Fourways.z8m"));
}

}  // namespace
