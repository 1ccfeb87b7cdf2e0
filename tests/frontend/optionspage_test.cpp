// The selection screen's advanced options page as a player meets it: its toggle, the rows at their places,
// the colours a single player and hot-seat people take, the arrows, the turn slider, and a new scenario's
// fresh rows.
#include "frontend/optionspage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frontend/frontend_fixture.h"
#include "frontend/frontmenus.h"
#include "frontend/selectionwindow.h"
#include "frontend/setuppopups.h"
#include "frontend/setuprows.h"
#include "game/texttables.h"
#include "net/mpwindow.h"
#include "shell/button.h"
#include "shell/loadingbar.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/widget.h"

namespace {

class OptionsPage : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::snprintf(gCurrentMapName, sizeof gCurrentMapName, "%s", "");
    std::snprintf(gPrefs.playerName, sizeof gPrefs.playerName, "%s", "Wren");
  }
  void TearDown() override {
    gSetupRowView = nullptr;
    gHotSeatNames.clear();
    ForgetChosenPlayers();
    FrontEndTest::TearDown();
  }
  static bool Drawn(TSingleSelectionWindow& w, int32_t id) {
    const widget* x = w.GetWidget(id);
    return x && (x->flags & WIDGET_DRAWN);
  }
  static void Command(TSingleSelectionWindow& w, int32_t id) {
    bool close = false;
    w.HandleCommand(id, close, false);
    EXPECT_FALSE(close) << id;
  }
  static std::string Label(TSingleSelectionWindow& w, int32_t id) {
    auto* t = dynamic_cast<textWidget*>(w.GetWidget(id));
    return t ? t->text : "(none)";
  }
};

// Three playable colours (1, 4, 6) give three rows at the first three places, in colour order; the other
// colours' rows stay hidden. The toggle hides the list page, and the list toggle hides the page again.
TEST_F(OptionsPage, PlayableColoursGetRowsInColourOrder) {
  MapHeaderSpec h = Header("Threefold", 36);
  for (MapSlotSpec& s : h.slots) s = MapSlotSpec{};
  for (int c : {1, 4, 6}) {
    h.slots[c].human = h.slots[c].computer = 1;
    h.slots[c].allowedTowns = 0x01;
  }
  WriteMap("three.z8m", h);
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  Command(window, SELECTION_ID_LIST_TOGGLE);
  ASSERT_TRUE(window.listPageShown);
  Command(window, ROW_ID_OPTIONS_TOGGLE);
  EXPECT_TRUE(window.lobby.optionsPageShown);
  EXPECT_FALSE(window.listPageShown);
  EXPECT_TRUE(Drawn(window, ROW_ID_OPTIONS_BACKGROUND));
  EXPECT_TRUE(Drawn(window, ROW_ID_TURN_SLIDER));
  int place = 0;
  for (int c : {1, 4, 6}) {
    EXPECT_TRUE(Drawn(window, ROW_ID_FIRST_FLAG + c)) << c;
    EXPECT_EQ(window.GetWidget(ROW_ID_FIRST_NAME + c)->y, 130 + 50 * place) << c;
    EXPECT_EQ(window.GetWidget(ROW_ID_FIRST_TOWN_LEFT + c)->y, 133 + 50 * place) << c;
    EXPECT_EQ(window.GetWidget(ROW_ID_FIRST_HANDICAP + c)->y, 151 + 50 * place) << c;
    EXPECT_EQ(window.Rows().GetRowPosition(c), place) << c;
    ++place;
  }
  for (int c : {0, 2, 3, 5, 7}) EXPECT_FALSE(Drawn(window, ROW_ID_FIRST_NAME + c)) << c;
  EXPECT_EQ(Label(window, ROW_ID_FIRST_NAME + 1), "Wren") << "the player takes the first colour";
  EXPECT_EQ(Label(window, ROW_ID_FIRST_NAME + 4), GeneralText(LOBBY_COMPUTER_NAME_TEXT));
  Command(window, SELECTION_ID_LIST_TOGGLE);
  EXPECT_TRUE(window.listPageShown);
  EXPECT_FALSE(window.lobby.optionsPageShown);
  EXPECT_FALSE(Drawn(window, ROW_ID_FIRST_NAME + 1));
  EXPECT_FALSE(Drawn(window, ROW_ID_OPTIONS_BACKGROUND));
}

// Single player with two colours only a person may play: both become the computer's in the header and
// the player takes the first; the row shows the player there.
TEST_F(OptionsPage, ASinglePlayerTakesTheFirstPersonOnlyColour) {
  MapHeaderSpec h = Header("Twofold", 36);
  h.slots[0].human = h.slots[0].computer = 1;
  h.slots[1].human = 1, h.slots[1].computer = 0;
  h.slots[2].human = 1, h.slots[2].computer = 0;
  h.slots[3].human = 0, h.slots[3].computer = 1;
  for (int c = 0; c < 4; ++c) h.slots[c].allowedTowns = 0x03;
  WriteMap("two.z8m", h);
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  Command(window, ROW_ID_OPTIONS_TOGGLE);
  for (int c : {1, 2}) {
    EXPECT_EQ(game.header.slots[c].humanMayPlay, 0) << c;
    EXPECT_EQ(game.header.slots[c].computerMayPlay, 1) << c;
  }
  const type_lobby_player* own = window.FindOwnLobbyPlayer();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->slot, 1);
  EXPECT_EQ(Label(window, ROW_ID_FIRST_NAME + 1), "Wren");
  EXPECT_EQ(Label(window, ROW_ID_FIRST_NAME + 0), GeneralText(LOBBY_COMPUTER_NAME_TEXT));
  // One person's handicap says what it is but cannot be changed.
  auto* handicap = dynamic_cast<textButton*>(window.GetWidget(ROW_ID_FIRST_HANDICAP + 1));
  ASSERT_NE(handicap, nullptr);
  const char* none = ArrayText(205);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(handicap->caption, none);
  EXPECT_FALSE(handicap->flags & WIDGET_MOUSE_SENSITIVE);
}

// The arrows of the player's row: the town steps to random and back to the lowest allowed type, the
// bonus passes over what the row cannot have, the hero steps through its candidates; the slider sets the
// turn duration. A new scenario clears the rows' choices the next time the page opens.
TEST_F(OptionsPage, TheArrowsChangeTheOwnRowAndANewScenarioClearsIt) {
  MapHeaderSpec h = Header("Ashfall", 36);
  for (MapSlotSpec& s : h.slots) s = MapSlotSpec{};
  h.slots[0].human = h.slots[0].computer = 1;
  h.slots[0].allowedTowns = 0x01;
  h.slots[0].townChoiceFree = 1;
  h.slots[0].hasMainTown = 1;
  h.slots[1].computer = 1;
  h.slots[1].allowedTowns = 0x01;
  WriteMap("a.z8m", h);
  WriteMap("b.z8m", Header("Brightwater", 36));
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  ASSERT_EQ(window.selectedRow, 0);
  Command(window, ROW_ID_OPTIONS_TOGGLE);
  type_lobby_player* own = window.FindOwnLobbyPlayer();
  ASSERT_TRUE(own && own->slot == 0);
  EXPECT_EQ(window.Rows().GetRowTown(0), -1) << "a free town not chosen is random";
  Command(window, ROW_ID_FIRST_TOWN_RIGHT);
  EXPECT_EQ(own->town, 0);
  Command(window, ROW_ID_FIRST_TOWN_LEFT);
  EXPECT_EQ(own->town, -1) << "left from the only type: random";
  EXPECT_EQ(window.Rows().GetRowTown(0), -1);
  Command(window, ROW_ID_FIRST_BONUS_RIGHT);  // 3 -> 0 (the slot gives a starting hero)
  EXPECT_EQ(own->bonus, 0);
  Command(window, ROW_ID_FIRST_BONUS_RIGHT);  // 0 -> 1
  Command(window, ROW_ID_FIRST_BONUS_RIGHT);  // 1 -> 2 with a random town: 3
  EXPECT_EQ(own->bonus, 3);
  Command(window, ROW_ID_FIRST_TOWN_RIGHT);
  EXPECT_EQ(own->town, 0) << "right from random: the lowest allowed";
  const int32_t candidates = own->heroChoiceCount;
  Command(window, ROW_ID_FIRST_HERO_RIGHT);
  EXPECT_EQ(own->heroChoice, candidates > 0 ? 0 : -1);
  window.turnSlider->SetValue(4);
  TurnDurationChanged(4, &window);
  EXPECT_EQ(window.turnDuration, 4);
  EXPECT_EQ(game.setup.turnDuration, 4);
  // A computer's flag is no person's to click, and a computer row's hero does not move.
  Command(window, ROW_ID_FIRST_HERO_RIGHT + 1);
  EXPECT_EQ(window.lobby.roster.computerSlots[1].heroChoice, -1);

  own->town = 0;
  Command(window, ROW_ID_OPTIONS_TOGGLE);
  EXPECT_FALSE(window.lobby.optionsPageShown);
  window.SelectRow(1);
  window.SelectRow(0);
  EXPECT_TRUE(window.rowsNeedReset);
  Command(window, ROW_ID_OPTIONS_TOGGLE);
  EXPECT_FALSE(window.rowsNeedReset);
  own = window.FindOwnLobbyPlayer();
  EXPECT_EQ(own->town, -1);
  EXPECT_EQ(own->heroChoice, -1);
}

// The page's hero, town and bonus pictures are the pop-ups' hotspots, and a right press on them shows
// what the row shows: after the town arrow, the chosen town type, not the random page.
TEST_F(OptionsPage, TheRowsPicturesOpenThePopupsOfWhatTheRowShows) {
  MapHeaderSpec h = Header("Ashfall", 36);
  for (MapSlotSpec& s : h.slots) s = MapSlotSpec{};
  h.slots[0].human = h.slots[0].computer = 1;
  h.slots[0].allowedTowns = 0x01;
  h.slots[0].townChoiceFree = 1;
  h.slots[1].computer = 1;
  h.slots[1].allowedTowns = 0x01;
  WriteMap("a.z8m", h);
  gSetupRowView = nullptr;
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  Command(window, ROW_ID_OPTIONS_TOGGLE);
  for (int32_t id : {SETUP_ID_FIRST_HERO_SPOT, SETUP_ID_FIRST_TOWN_SPOT, SETUP_ID_FIRST_BONUS_SPOT})
    EXPECT_NE(dynamic_cast<CHotspotWidget*>(window.GetWidget(id)), nullptr) << id;
  ASSERT_NE(gSetupRowView, nullptr) << "the page gives the pop-ups its rows";
  type_setup_row_view view;
  ASSERT_TRUE(gSetupRowView(0, view));
  EXPECT_EQ(view.rowTown, -1);
  EXPECT_EQ(ChooseSetupPopup(SETUP_ID_FIRST_TOWN_SPOT, false, game.setup, &view).kind, SETUP_POPUP_RANDOM_TOWN);
  Command(window, ROW_ID_FIRST_TOWN_RIGHT);
  ASSERT_TRUE(gSetupRowView(0, view));
  EXPECT_EQ(view.rowTown, 0);
  const type_setup_popup_choice town = ChooseSetupPopup(SETUP_ID_FIRST_TOWN_SPOT, false, game.setup, &view);
  EXPECT_EQ(town.kind, SETUP_POPUP_TOWN);
  EXPECT_EQ(town.town, 0);
  EXPECT_EQ(view.bonusChoice, window.FindOwnLobbyPlayer()->bonus);
  EXPECT_FALSE(gSetupRowView(MAX_PLAYERS, view));
}

// Hot seat on Fourways with two named people: they take the first two colours a person may play, in
// order; the Begin click leaves the rows for the start.
TEST_F(OptionsPage, HotSeatPeopleTakeTheirColoursAndBeginKeepsTheRows) {
  WriteMap("Fourways.z8m", FourwaysHeader());
  gGameType = GAME_TYPE_HOT_SEAT;
  gHotSeatNames = {"Ada", "Brom"};
  TSingleSelectionWindow window(SELECTION_MODE_NEW);
  Command(window, ROW_ID_OPTIONS_TOGGLE);
  EXPECT_EQ(window.lobby.roster.FindPlayer(1)->slot, 0);
  EXPECT_EQ(window.lobby.roster.FindPlayer(2)->slot, 1);
  EXPECT_EQ(Label(window, ROW_ID_FIRST_NAME + 0), "Ada");
  EXPECT_EQ(Label(window, ROW_ID_FIRST_NAME + 1), "Brom");
  // The first flag click on colour 2 gives it to the first person (Ada, whose colour 0 is remembered); the
  // second gives Ada colour 0 back and colour 2 to the person after her.
  Command(window, ROW_ID_FIRST_FLAG + 2);
  EXPECT_EQ(window.lobby.roster.FindPlayer(1)->slot, 2);
  EXPECT_EQ(window.lobby.roster.displacedSlot, 0);
  Command(window, ROW_ID_FIRST_FLAG + 2);
  EXPECT_EQ(window.lobby.roster.FindPlayer(1)->slot, 0);
  EXPECT_EQ(window.lobby.roster.FindPlayer(2)->slot, 2);
  EXPECT_EQ(Label(window, ROW_ID_FIRST_NAME + 2), "Brom");
  bool close = false;
  window.HandleCommand(SELECTION_ID_ACTION, close, false);
  EXPECT_TRUE(close);
  type_lobby_roster kept;
  ASSERT_TRUE(TakeChosenPlayers(kept));
  EXPECT_EQ(kept.FindPlayer(1)->slot, 0);
  EXPECT_EQ(kept.FindPlayer(2)->slot, 2);
  EXPECT_FALSE(TakeChosenPlayers(kept)) << "taken once";
}

// A Load seats the people from the page's rows, not from the save: in hot seat Ada and Brom take the
// colours the hot-seat save's people played (0 and 2), Ada's flag click moves her to colour 3, and the
// loaded game is played by Ada on 3 and Brom on 2 while 0 goes to the computer. The single-player Load
// of the same save seats one person, on the colour whose turn it was saved at.
TEST_F(OptionsPage, ALoadSeatsThePeopleOnTheRowsColours) {
  game.ResetForNewGame();
  game.header.formatId = MAP_FORMAT_ID;
  game.header.mapSize = 36;
  game.map.Allocate(36, false);
  for (int c = 0; c < MAX_PLAYERS; ++c) {
    const bool inGame = c < 4;
    game.header.slots[c].humanMayPlay = game.header.slots[c].computerMayPlay = inGame ? 1 : 0;
    game.header.slots[c].allowedTowns = 0x01;
    game.setup.humanSeat[c] = c == 0 ? 0 : c == 2 ? 1 : inGame ? 10 : 255;
    game.players[c].humanSeat = game.players[c].humanControlled = c == 0 || c == 2 ? 1 : 0;
  }
  SetCurrentPlayer(2);
  WriteSave("duel.gm1");
  std::snprintf(gCurrentSaveName, sizeof gCurrentSaveName, "%s", "duel.gm1");
  const std::string computer = GeneralText(LOBBY_COMPUTER_NAME_TEXT);
  auto load = [](TSingleSelectionWindow& window) {
    bool close = false;
    window.HandleCommand(SELECTION_ID_ACTION, close, false);
    EXPECT_TRUE(close);
    const bool loaded = LoadChosenSave("duel.gm1");
    if (IsLoadingScreenUp()) ReleaseLoadingScreen();
    return loaded;
  };

  gGameType = GAME_TYPE_HOT_SEAT;
  gHotSeatNames = {"Ada", "Brom"};
  {
    TSingleSelectionWindow window(SELECTION_MODE_LOAD);
    ASSERT_EQ(window.selectedRow, 0);
    Command(window, ROW_ID_OPTIONS_TOGGLE);
    ASSERT_TRUE(window.lobby.optionsPageShown) << "a hot-seat load has the page";
    EXPECT_EQ(window.lobby.roster.FindPlayer(1)->slot, 0);
    EXPECT_EQ(window.lobby.roster.FindPlayer(2)->slot, 2);
    Command(window, ROW_ID_FIRST_FLAG + 3);
    ASSERT_EQ(window.lobby.roster.FindPlayer(1)->slot, 3);
    ASSERT_TRUE(load(window));
  }
  EXPECT_EQ(gHumanPlayerCount, 2);
  EXPECT_EQ(gGameType, GAME_TYPE_HOT_SEAT);
  for (int c = 0; c < 4; ++c) {
    const type_player& p = game.players[c];
    EXPECT_EQ(p.IsHuman(), c == 2 || c == 3) << c;
    EXPECT_STREQ(p.name, c == 3 ? "Ada" : c == 2 ? "Brom" : computer.c_str()) << c;
  }
  EXPECT_EQ(gCurrentPlayerIndex, 2) << "the turn it was saved at";

  gGameType = 0;
  gHotSeatNames.clear();
  {
    TSingleSelectionWindow window(SELECTION_MODE_LOAD);
    EXPECT_EQ(window.GetWidget(ROW_ID_OPTIONS_TOGGLE), nullptr) << "one person's load has no page";
    ASSERT_TRUE(load(window));
  }
  EXPECT_EQ(gHumanPlayerCount, 1);
  EXPECT_NE(gGameType, GAME_TYPE_HOT_SEAT) << "one person plays a hot-seat save alone";
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(game.players[c].IsHuman(), c == 2) << c;
    EXPECT_STREQ(game.players[c].name, c == 2 ? "Wren" : computer.c_str()) << c;
  }
  EXPECT_EQ(gLocalPlayerIndex, 2);
}

}  // namespace
