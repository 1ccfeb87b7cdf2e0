// The selection screen's save mode (the saves listed in 16 rows without touching the running game, the
// name entry, the keys that move and those that do not, Back, the campaign without Back), the commands by
// widget id, and the panel's rules (the victory text, the map size icon, the alliance flags).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/frontend_fixture.h"
#include "frontend/scenariotexts.h"
#include "frontend/selectionwindow.h"
#include "shell/dialoghooks.h"
#include "shell/normaldialog.h"
#include "support/scripted_input.h"

namespace {

constexpr int32_t kKeyPageDown = 1073741902, kKeyDown = 1073741905, kKeyUp = 1073741906;

class SelectionSave : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    gDialogHooks.showNormalDialog = [](const char*, int, const DialogPicture*, int) {};
    std::snprintf(gCurrentMapName, sizeof gCurrentMapName, "%s", "Daybreak.z8m");
    std::snprintf(gCurrentSaveName, sizeof gCurrentSaveName, "%s", "NEWGAME.gm1");
    std::snprintf(gSaveExtension, sizeof gSaveExtension, "%s", ".gm1");
  }
  static void Click(ScriptedInput& script, const TSingleSelectionWindow& window, int32_t x, int32_t y) {
    script.LeftDown(window.x + x, window.y + y).LeftUp(window.x + x, window.y + y);
  }
  static void Type(ScriptedInput& script, const std::string& text) {
    for (char c : text) script.Key(static_cast<unsigned char>(c));
  }
  // Saves of a game named elsewhere, each a day apart.
  void WriteSaves(const std::vector<std::string>& files) {
    game.header.name = "Elsewhere";
    for (const std::string& file : files) {
      WriteSave(file);
      ++game.day;
    }
  }
};

// Browsing the saves reads their heads into a scratch game: the running game's scenario, conditions,
// seats, current player and campaign flag are as they were, whatever row is chosen. The entry proposes
// the last name used (its row chosen), a click proposes another, and a typed name replaces the proposal.
TEST_F(SelectionSave, TheSavesAreListedWithoutTouchingTheRunningGame) {
  WriteSaves({"first.gm1", "second.gm1"});
  game.header.name = "Here and now";
  game.victory.kind = 3;
  gSavedHumanSeats[0] = 7;
  SetCurrentPlayer(2);
  std::snprintf(gCurrentSaveName, sizeof gCurrentSaveName, "%s", "second.gm1");
  std::snprintf(gChosenSaveName, sizeof gChosenSaveName, "%s", "stale");

  TSingleSelectionWindow window(SELECTION_MODE_SAVE);
  EXPECT_EQ(gChosenSaveName[0], 0) << "each use starts with no name chosen";
  EXPECT_EQ(gListRowCount, SELECTION_SAVE_LIST_ROWS);
  EXPECT_EQ(window.rowWidgets.size(), static_cast<size_t>(SELECTION_SAVE_LIST_ROWS));
  EXPECT_TRUE(window.listPageShown);
  EXPECT_EQ(RowFiles(window), (std::vector<std::string>{"first.gm1", "second.gm1"}));
  EXPECT_EQ(window.selectedRow, 1) << "the last name saved under, without its extension";
  ASSERT_NE(window.nameEntry, nullptr);
  EXPECT_EQ(window.nameEntry->text, "second");
  EXPECT_EQ(window.RowEntry(0)->header.name, "Elsewhere");
  {
    ScriptedInput script;
    Click(script, window, 200, 122 + 10);  // the first row
    script.Press(27);
    RunSelectionWindowModal(window);
  }
  EXPECT_EQ(window.clickedSaveRow, 0);
  EXPECT_EQ(window.nameEntry->text, "first");
  EXPECT_EQ(gChosenSaveName[0], 0) << "Back leaves no name";
  EXPECT_EQ(gpWindowManager->result, DIALOG_RESULT_CANCEL);
  EXPECT_EQ(game.header.name, "Here and now");
  EXPECT_EQ(game.victory.kind, 3);
  EXPECT_EQ(gSavedHumanSeats[0], 7u);
  EXPECT_EQ(gCurrentPlayerIndex, 2);

  TSingleSelectionWindow again(SELECTION_MODE_SAVE);
  EXPECT_EQ(again.clickedSaveRow, -1) << "a second use starts as a fresh one";
  EXPECT_EQ(again.nameEntry->text, "first");
  ScriptedInput script;
  script.Key(SDLK_LSHIFT);  // Shift held for the capital types nothing: the proposal still stands
  Type(script, "Play1.x");
  script.Key(13);
  RunSelectionWindowModal(again);
  EXPECT_EQ(again.selectedRow, -1) << "a typed name drops the chosen row";
  EXPECT_STREQ(gChosenSaveName, "Play1");
  EXPECT_STREQ(gCurrentSaveName, "Play1.gm1");
  EXPECT_EQ(gpWindowManager->result, SELECTION_ID_ACTION);
  EXPECT_EQ(game.header.name, "Here and now");
}

// The name entry keeps the keys that end or move out of it: the keypad's '*' (a code of its own, no
// character) is kept out as the code 42 is, while the keypad's digits type their digits.
TEST_F(SelectionSave, TheKeypadStarStaysOutOfASaveName) {
  TSingleSelectionWindow window(SELECTION_MODE_SAVE);
  ASSERT_NE(window.nameEntry, nullptr);
  EventMessage star{};
  star.type = INPUT_KEY_DOWN;
  star.subtype = SDLK_KP_MULTIPLY;
  EXPECT_TRUE(window.nameEntry->IsCommitKey(star));
  star.subtype = '*';
  EXPECT_TRUE(window.nameEntry->IsCommitKey(star));
  star.subtype = SDLK_KP_7;
  EXPECT_FALSE(window.nameEntry->IsCommitKey(star));
  ScriptedInput script;
  Type(script, "ab");
  script.Key(SDLK_KP_MULTIPLY);
  script.Key(SDLK_KP_7);
  script.Key('*');
  Type(script, "c");
  script.Key(13);
  RunSelectionWindowModal(window);
  EXPECT_STREQ(gChosenSaveName, "ab7c");
}

// In save mode Page Down and Page Up move the view, while Up, Down and the wheel leave it.
TEST_F(SelectionSave, OnlyThePageKeysMoveTheSaveList) {
  std::vector<std::string> files;
  for (int i = 0; i < 20; ++i) {
    char file[16];
    std::snprintf(file, sizeof file, "s%02d.gm1", i);
    files.push_back(file);
  }
  WriteSaves(files);
  std::snprintf(gCurrentSaveName, sizeof gCurrentSaveName, "%s", "s01.gm1");
  TSingleSelectionWindow window(SELECTION_MODE_SAVE);
  ASSERT_EQ(window.selectedRow, 1);
  {
    ScriptedInput script;
    script.Key(kKeyDown).Key(kKeyUp).Key(kKeyUp);
    EventMessage wheel{};
    wheel.type = INPUT_WHEEL;
    wheel.x = -1;
    script.Add(wheel);
    script.Press(27);
    RunSelectionWindowModal(window);
  }
  EXPECT_EQ(window.topRow, 0);
  EXPECT_EQ(window.selectedRow, 1);
  ScriptedInput script;
  script.Key(kKeyPageDown).Press(27);
  RunSelectionWindowModal(window);
  EXPECT_EQ(window.topRow, 4) << "no further than the last page of 16 rows";
  EXPECT_EQ(window.selectedRow, 5);
  EXPECT_EQ(window.nameEntry->text, "s05");
}

// Outside save mode the wheel moves the view a row at a time and the scroll bar's value is the first row
// shown, both kept within the list; the selection stays the chosen entry, shown or not.
TEST_F(SelectionSave, TheWheelAndTheScrollBarMoveTheLoadList) {
  std::vector<std::string> files;
  for (int i = 0; i < 20; ++i) {
    char file[16];
    std::snprintf(file, sizeof file, "s%02d.gm1", i);
    files.push_back(file);
  }
  WriteSaves(files);
  TSingleSelectionWindow window(SELECTION_MODE_LOAD);
  ASSERT_EQ(window.selectedRow, 0);
  {
    ScriptedInput script;
    EventMessage wheel{};
    wheel.type = INPUT_WHEEL;
    wheel.x = -1;
    script.Add(wheel).Add(wheel).Add(wheel);
    wheel.x = 1;
    script.Add(wheel);
    script.Press(27);
    RunSelectionWindowModal(window);
  }
  EXPECT_EQ(window.topRow, 1) << "three down (the last page starts at row 2), one up";
  EXPECT_EQ(window.selectedRow, 0);
  for (const auto& [value, top] : {std::pair{100, 2}, {-5, 0}, {1, 1}}) {
    window.ListScrollChanged(value);
    EXPECT_EQ(window.topRow, top) << value;
  }
}

// In a campaign whose scenario is completed the screen has no Back: neither its button nor Escape
// closes it, and the game must be saved. Outside that case Back is there.
TEST_F(SelectionSave, ACompletedCampaignScenarioHasNoBack) {
  gInCampaign = 1;
  game.campaign.currentCampaign = 2;
  game.campaign.currentScenario = 1;
  {
    TSingleSelectionWindow open(SELECTION_MODE_SAVE);
    EXPECT_TRUE(open.hasBack) << "the scenario is not completed yet";
    EXPECT_EQ(open.CommandAt(584 + 10, 535 + 10), SELECTION_ID_BACK);
  }
  game.campaign.completed[2][1] = 1;
  std::snprintf(gSaveExtension, sizeof gSaveExtension, "%s", ".cgm");
  TSingleSelectionWindow window(SELECTION_MODE_SAVE);
  EXPECT_FALSE(window.hasBack);
  EXPECT_EQ(window.CommandAt(584 + 10, 535 + 10), -1);
  ScriptedInput script;
  script.Press(27);
  Click(script, window, 584 + 10, 535 + 10);
  Type(script, "Journey");
  script.Key(13);
  RunSelectionWindowModal(window);
  EXPECT_STREQ(gChosenSaveName, "Journey");
  EXPECT_STREQ(gCurrentSaveName, "Journey.cgm");
}

// Clicks become the widget ids under them (only what is shown), and a host's click replayed by id does
// what the click does: a column sorts, Back closes.
TEST_F(SelectionSave, CommandsGoByWidgetId) {
  WriteMap("a.z8m", Header("Ashfall", 36));
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  struct Case {
    int32_t x, y, id;
  } const hidden[] = {{208 + 20, 52 + 15, -1},
                      {200, 122 + 2 * 25 + 5, -1},
                      {414 + 10, 81 + 5, SELECTION_ID_LIST_TOGGLE},
                      {570 + 15, 456 + 20, SELECTION_ID_FIRST_DIFFICULTY + 2},
                      {414 + 10, 535 + 10, SELECTION_ID_ACTION},
                      {584 + 10, 535 + 10, SELECTION_ID_BACK},
                      {10, 10, -1}};
  for (const Case& c : hidden) EXPECT_EQ(window.CommandAt(c.x, c.y), c.id) << c.x << "," << c.y;
  window.ToggleListPage();
  EXPECT_EQ(window.CommandAt(208 + 20, 52 + 15), SELECTION_ID_FIRST_SIZE + 1);
  EXPECT_EQ(window.CommandAt(200, 122 + 2 * 25 + 5), SELECTION_ID_FIRST_ROW + 2);

  for (const char* file : {"b.gm1", "a.gm1", "c.gm1"}) WriteSave(file);
  TSingleSelectionWindow load(SELECTION_MODE_LOAD);
  EventMessage sort{INPUT_COMMAND, SELECTION_CLICK_SUBTYPE, SELECTION_ID_FIRST_HEADER + 2, 0, 0, 0, 0,
                    nullptr};
  EXPECT_EQ(load.ReplayHostClick(sort), MSG_HANDLED);
  EXPECT_EQ(load.sortKind, SORT_BY_NAME);
  EXPECT_EQ(RowFiles(load), (std::vector<std::string>{"c.gm1", "b.gm1", "a.gm1"}))
      << "the name order reversed";
  EventMessage back{INPUT_COMMAND, SELECTION_CLICK_SUBTYPE, SELECTION_ID_BACK, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(load.ReplayHostClick(back), MSG_HANDLED_WITH_RESULT);
  EXPECT_EQ(gpWindowManager->result, DIALOG_RESULT_CANCEL);
  EXPECT_EQ(back.subtype, WIDGET_NOTE_CLOSE) << "the message is the close command";
}

// The panel's victory text: the condition's own, with "or" and the standard victory's when the
// condition allows it too; a scenario without a special condition shows the standard victory alone.
TEST_F(SelectionSave, TheVictoryTextNamesTheStandardVictoryWhenItIsAllowed) {
  const char* kept[VICTORY_TEXT_COUNT];
  std::memcpy(kept, gVictoryTexts, sizeof kept);
  gVictoryTexts[0] = "Defeat every enemy.";
  gVictoryTexts[4] = "Build the grail's structure.";
  struct Case {
    uint8_t kind, standardAllowed;
    const char* text;
  } const cases[] = {{CONDITION_NONE, 0, "Defeat every enemy."},
                     {CONDITION_NONE, 1, "Defeat every enemy."},
                     {3, 0, "Build the grail's structure."},
                     {3, 1, "Build the grail's structure. Line 5 Defeat every enemy."}};
  for (const Case& c : cases) {
    type_victory_condition victory;
    victory.kind = c.kind;
    victory.standardVictoryAllowed = c.standardAllowed;
    std::string text = "stale";
    FormatVictoryText(victory, text);
    EXPECT_EQ(text, c.text) << int(c.kind) << " " << int(c.standardAllowed);
  }
  std::memcpy(gVictoryTexts, kept, sizeof kept);
}

// The map size icon's frame and the alliance flags by the header's teams.
TEST_F(SelectionSave, TheSizeIconAndTheAllianceFlags) {
  const std::pair<uint32_t, int32_t> sizes[] = {{36, 0}, {72, 1}, {108, 2}, {144, 3},
                                                {0, 4},  {50, 4}, {216, 4}};
  for (const auto& [size, frame] : sizes) EXPECT_EQ(MapSizeIconFrame(size), frame) << size;

  type_map_header header;
  for (int c = 0; c < 8; ++c) header.slots[c].humanMayPlay = header.slots[c].computerMayPlay = 0;
  header.slots[0].humanMayPlay = 1;
  header.slots[1].computerMayPlay = 1;
  header.slots[2].humanMayPlay = header.slots[2].computerMayPlay = 1;
  header.slots[3].computerMayPlay = 1;
  const int8_t teams[8] = {0, 1, 0, 1, 0, 0, 0, 0};
  std::memcpy(header.team, teams, sizeof teams);
  struct Case {
    int32_t local;
    int8_t flags[8];
  } const cases[] = {
      {0, {ALLIANCE_ALLY, ALLIANCE_ENEMY, ALLIANCE_ALLY, ALLIANCE_ENEMY, 0, 0, 0, 0}},
      {1, {ALLIANCE_ENEMY, ALLIANCE_ALLY, ALLIANCE_ENEMY, ALLIANCE_ALLY, 0, 0, 0, 0}},
      {-1, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int8_t flags[8];
    AllianceFlags(header, c.local, flags);
    for (int colour = 0; colour < 8; ++colour)
      EXPECT_EQ(flags[colour], c.flags[colour]) << c.local << " " << colour;
  }
}

}  // namespace
