// The lobby's chat panel and the selection screen's entries: the chat's scroll bar, the name columns, the
// panel shown and hidden by its button in a network game, the lobby line's keys, a list entry found by
// the start of its name, and the save name's entry keeping the selection only for the default name.
#include "frontend/chatpanel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/frontend_fixture.h"
#include "frontend/lobby.h"
#include "frontend/selectionwindow.h"
#include "net/chatlog.h"
#include "render/eventmessage.h"
#include "shell/button.h"
#include "shell/keycodes.h"
#include "shell/widget.h"

namespace {

constexpr int32_t kKeyTab = 9, kKeyPageDown = 1073741902, kKeyLeft = 1073741904;

EventMessage Key(int32_t key) {
  EventMessage msg{};
  msg.type = INPUT_KEY_DOWN;
  msg.subtype = key;
  return msg;
}

bool Drawn(const widget* w) {
  return w && (w->flags & WIDGET_DRAWN) != 0;
}

class ChatPanel : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::snprintf(gCurrentMapName, sizeof gCurrentMapName, "%s", "a.z8m");
    gChatLog.Init();
  }
  void TearDown() override {
    gChatLog.Init();
    gNetworkGame = 0;
    FrontEndTest::TearDown();
  }
};

TEST(ChatSlider, ACountBelowTheValueKeepsItAtTheCountUntilTheNextValue) {
  CChatSlider bar(0, 0, 16, 149, 275, 10, nullptr, nullptr);
  bar.trackLength = 100;
  bar.SetValue(9);
  EXPECT_EQ(bar.thumbPos, 100 + 16);
  bar.SetCount(4);
  EXPECT_EQ(bar.value, 4) << "lowered to the count, not inside it";
  bar.SetValue(bar.value);
  EXPECT_EQ(bar.value, 3);
  EXPECT_EQ(bar.thumbPos, 100 + 16);
  bar.SetValue(1);
  EXPECT_EQ(bar.thumbPos, 100 / 3 + 16);
  bar.SetValue(-5);
  EXPECT_EQ(bar.value, 0);
  bar.SetCount(0);
  EXPECT_EQ(bar.count, 1);
  bar.SetValue(7);
  EXPECT_EQ(bar.value, 0);
  EXPECT_EQ(bar.thumbPos, 16) << "a single value stands at the track's start";
}

TEST(ChatNames, EachColumnNamesFourEntriesThatHavePeople) {
  type_lobby_roster roster;
  roster.Reset();
  const char* names[8] = {"Ada", "", "Brom", "Cael", "Dara", "", "", "Eska"};
  for (int i = 0; i < 8; ++i) {
    if (!*names[i]) continue;
    roster.players[i].networkId = i + 1;
    std::snprintf(roster.players[i].displayName, sizeof roster.players[i].displayName, "%s", names[i]);
  }
  EXPECT_EQ(LobbyNameColumn(roster, 0), "Ada\nBrom\nCael\n");
  EXPECT_EQ(LobbyNameColumn(roster, 4), "Dara\nEska\n");
  roster.players[0].networkId = 0;
  EXPECT_EQ(LobbyNameColumn(roster, 0), "Brom\nCael\n") << "an entry that left is named no more";
}

TEST_F(ChatPanel, AnEntryIsFoundByTheStartOfItsFileName) {
  for (const char* file : {"b.z8m", "a.z8m", "bc.z8m", "c.z8m"}) WriteMap(file, Header(file, 36));
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  ASSERT_EQ(window.rowIndex.size(), 4u);
  EXPECT_TRUE(window.SelectScenarioByName("BC"));
  EXPECT_STREQ(window.RowEntry(window.selectedRow)->setup.mapFileName, "bc.z8m");
  EXPECT_TRUE(window.SelectScenarioByName(""));
  EXPECT_EQ(window.selectedRow, 0) << "an empty name selects the first row";
  EXPECT_EQ(window.topRow, 0);
  EXPECT_FALSE(window.SelectScenarioByName("z"));
  EXPECT_EQ(window.selectedRow, 0) << "nothing found keeps the selection";
}

// Outside a network game there is no panel; in one, it opens with the screen, the chat line focused, and
// the button toggles it with the description.
TEST_F(ChatPanel, TheButtonTogglesThePanelWithTheDescription) {
  WriteMap("a.z8m", Header("Ashfall", 36));
  {
    TSingleSelectionWindow alone(SELECTION_MODE_NEW);
    EXPECT_EQ(alone.chatArea, nullptr);
    EXPECT_EQ(alone.GetWidget(CHAT_PANEL_ID_BUTTON), nullptr);
  }
  gNetworkGame = 1;
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  ASSERT_NE(window.chatArea, nullptr);
  EXPECT_TRUE(window.lobby.chatPanelShown);
  EXPECT_TRUE(Drawn(window.chatArea));
  EXPECT_TRUE(Drawn(window.chatLine));
  EXPECT_FALSE(Drawn(window.GetWidget(104))) << "the description's label gives way";
  EXPECT_EQ(window.chatButton->caption, GeneralText(CHAT_PANEL_SHOWN_TEXT));
  EXPECT_TRUE(window.chatLine->IsActive()) << "the chat line takes the keys";
  bool close = false;
  window.HandleCommand(CHAT_PANEL_ID_BUTTON, close, false);
  EXPECT_FALSE(close);
  EXPECT_FALSE(window.lobby.chatPanelShown);
  EXPECT_FALSE(Drawn(window.chatArea));
  EXPECT_FALSE(Drawn(window.nameColumns[0]));
  EXPECT_TRUE(Drawn(window.GetWidget(104)));
  EXPECT_EQ(window.chatButton->caption, GeneralText(CHAT_PANEL_HIDDEN_TEXT));
  window.HandleCommand(CHAT_PANEL_ID_BUTTON, close, false);
  EXPECT_TRUE(window.lobby.chatPanelShown);
  EXPECT_TRUE(Drawn(window.nameColumns[1]));
}

// The lobby line: Escape drops a typed text and is kept on an empty line (never leaving the lobby from
// it); the keys that steer the list and Tab go to the screen.
TEST_F(ChatPanel, TheLobbyLinesKeys) {
  WriteMap("a.z8m", Header("Ashfall", 36));
  gNetworkGame = 1;
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  CSingleSelectionChatEdit& line = *window.chatLine;
  ASSERT_TRUE(line.IsActive());
  line.SetText("hello");
  EventMessage escape = Key(kKeyEscape);
  EXPECT_EQ(line.HandleKey(escape), MSG_HANDLED);
  EXPECT_EQ(line.text, "");
  EventMessage again = Key(kKeyEscape);
  EXPECT_EQ(line.HandleKey(again), MSG_HANDLED) << "an empty line keeps Escape";
  for (int32_t key : {kKeyTab, kKeyPageDown}) {
    EventMessage msg = Key(key);
    EXPECT_EQ(line.HandleKey(msg), MSG_NOT_HANDLED) << key;
  }
  EventMessage typed = Key('h');
  EXPECT_NE(line.HandleKey(typed), MSG_NOT_HANDLED);
  EXPECT_EQ(line.text, "h");
}

// The save name's entry keeps the list's selection while it holds the default name, in any case; any
// other name drops it.
TEST_F(ChatPanel, TheDefaultSaveNameKeepsTheSelection) {
  WriteSave("a.gm1");
  std::snprintf(gCurrentSaveName, sizeof gCurrentSaveName, "%s", "a.gm1");
  TSingleSelectionWindow window(SELECTION_MODE_SAVE);
  ASSERT_NE(window.nameEntry, nullptr);
  window.nameEntry->SetActive(true);
  for (const char* name : {"NEWGAME.gm1", "newgame.GM1"}) {
    window.SelectRow(0);
    window.nameEntry->SetText(name);
    window.nameEntry->proposal = false;
    EventMessage left = Key(kKeyLeft);
    window.nameEntry->HandleKey(left);
    EXPECT_EQ(window.selectedRow, 0) << name;
  }
  window.nameEntry->SetText("NEWGAME");
  EventMessage left = Key(kKeyLeft);
  window.nameEntry->HandleKey(left);
  EXPECT_EQ(window.selectedRow, -1) << "another name drops the selection";
}

}  // namespace
