// The program's presenter of the turn sequence on the shown adventure screen (sample data set): turns
// ended with the end-turn button and passed by the game's own turn sequence. A computer player's turn
// covers the map with its shield and sets the computer-turn marker; the human turn after it clears the
// marker, places the view and shows the new-turn panel; the hot-seat message shows over the shield; the
// status line and the week's announcement; and the map view's rectangle that the screen's creation sets.
#include "shell/turndisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adventure/adventuremapwindow.h"
#include "adventure/advcommands.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/bottomview.h"
#include "ai/aimove.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/turn.h"
#include "game/turnpresenter.h"
#include "net/chatlog.h"
#include "net/turntimer.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/dialoghooks.h"
#include "shell/eventmessage.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/adventure_screen_fixture.h"
#include "support/general_texts.h"
#include "support/graphics_fixture.h"
#include "support/grass_game.h"
#include "support/sample_screen.h"
#include "support/virtual_clock.h"

namespace {

// What a message box showed, and what the test looked at while it was up.
std::vector<std::string> gBoxes;
std::function<void()> gWhileBoxShows;

class TurnDisplayTest : public AdventureScreenTest {
 protected:
  TurnDisplayTest()
      : AdventureScreenTest({{14, "%s's turn."}, {64, "Week"}, {65, "Day"}, {631, "Player's turn"}}) {}
  void SetUp() override {
    AdventureScreenTest::SetUp();
    gBoxes.clear();
    gWhileBoxShows = nullptr;
    gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
      gBoxes.push_back(text ? text : "");
      if (gWhileBoxShows) gWhileBoxShows();
      gpWindowManager->result = DIALOG_RESULT_YES;
    };
    gShellHooks.mousePosition = [](int32_t* x, int32_t* y) { *x = 400, *y = 300; };
    gPrefs.warnEndOfTurn = 0;
    gPrefs.autosave = 0;
    gPrefs.hideOtherMoves = 0;
    InstallTurnDisplay();
  }
  void TearDown() override {
    gWhileBoxShows = nullptr;
    gChatLog.Clear();
    AdventureScreenTest::TearDown();
  }

  // A grass map of 24 explored by everyone; player 0 a human at this seat with a hero at (5, 5), player
  // 1 a human or the computer with a hero at (18, 18), the other seats out of the game. The manager is
  // opened and the first message starts the human turn on screen.
  void StartGame(bool secondHuman) {
    ResetToGrassMap(game, kMapSize);
    for (type_player& player : game.players) player.selectedHero = player.selectedTown = -1;
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    game.players[1].humanSeat = game.players[1].humanControlled = secondHuman ? 1 : 0;
    for (int p = 2; p < MAX_PLAYERS; ++p) game.eliminated[p] = 1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    for (uint16_t& word : gVisibilityMap) word = 0xFF;
    AddHero(1, 0, 5, 5);
    AddHero(2, 1, 18, 18);
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
    ASSERT_EQ(manager->Open(1), 0);
    EventMessage idle{};
    manager->ProcessMessage(idle);
  }
  void AddHero(int id, int player, int x, int y) {
    type_hero& hero = game.heroes[id];
    hero.id = static_cast<uint8_t>(id);
    hero.owner = static_cast<int8_t>(player);
    hero.facing = 3;
    ASSERT_TRUE(hero.AddToMap(player, PackPosition(x, y, 0), true));
  }
  void EndTurn() {
    EventMessage end{INPUT_COMMAND, WIDGET_NOTE_CLICKED, ADV_WIDGET_END_TURN, 0, 0, 0, 0, nullptr};
    manager->ProcessMessage(end);
  }

  // How many of a grid of the map view's pixels differ from the shield's picture: in the screen's
  // picture, and (away from the cursor) in what the screen shows.
  static int ShieldMismatches() {
    Bitmap816* shield = ResourceManager::GetBitmap8("aishield.pcx");
    if (!shield) return -1;
    const int32_t w = static_cast<int32_t>(shield->Width), h = static_cast<int32_t>(shield->Height);
    Bitmap16Bit reference(w, h, "turndisplay_test/shield");
    shield->DrawToBitmap(0, 0, w, h, &reference, 0, 0, false);
    ResourceManager::Release(shield);
    int wrong = 0;
    for (int y = 0; y < 544 && y < h; y += 17)
      for (int x = 0; x < vorlix_getMapViewWidth() && x < w; x += 13)
        if (gpWindowManager->screenBitmap->Pixel(8 + x, 8 + y) != reference.Pixel(x, y)) ++wrong;
    for (int y = 4; y < 40; y += 7)
      for (int x = 4; x < 40; x += 7)
        if (Shown(8 + x, 8 + y) != reference.Pixel(x, y)) ++wrong;
    return wrong;
  }
  static constexpr int kGridPoints = 32 * 46;  // the rows and columns ShieldMismatches looks at on 800
  static constexpr int kMapSize = 24;
};

TEST_F(TurnDisplayTest, AComputerTurnCoversTheMapAndTheHumanTurnAfterItShowsTheMapAgain) {
  VirtualClock clock(50000);
  StartGame(false);
  ASSERT_GT(ShieldMismatches(), kGridPoints / 2) << "the human's map is in view";
  EXPECT_EQ(manager->computerTurnMarker, 0);
  // The view wanders off before the turn ends.
  manager->MoveViewTo(PackPosition(10, 6, 0));

  EndTurn();
  ASSERT_EQ(gCurrentPlayerIndex, 1);
  EXPECT_EQ(manager->computerTurnMarker, 1);
  EXPECT_EQ(ShieldMismatches(), 0) << "the shield covers the map view";
  EXPECT_EQ(manager->shieldDrawn, 1);
  SaveHdScreenShotWhenAsked("turn_computer_shield");
  // A full redraw during the turn clears the mark; the radar's draw puts the shield back.
  manager->RedrawAdventureScreen(true);
  EXPECT_EQ(ShieldMismatches(), 0) << "after a redraw";

  // The map runs the computer's turn (a stand-in that moves nothing) and hands the turn back.
  EventMessage idle{};
  manager->ProcessMessage(idle);
  ASSERT_EQ(gCurrentPlayerIndex, 0);
  EXPECT_EQ(manager->computerTurnMarker, 0);
  EXPECT_GT(ShieldMismatches(), kGridPoints / 2) << "the map is back in view";
  EXPECT_EQ(manager->viewOrigin.load(), PackPosition(5 - vorlix_getMapViewHalfColumns(), 5 - 8, 0))
      << "the view is on the player's hero";
  EXPECT_EQ(manager->bottomPanelShown, BOTTOM_PANEL_NEW_TURN);
  EXPECT_EQ(manager->bottomPanelRequested, BOTTOM_PANEL_NEW_TURN);
  EXPECT_EQ(manager->requestExpiry, clock.Now() + 3000);
}

TEST_F(TurnDisplayTest, ShownComputerMovesLockTheMoveButtonAndHiddenOnesAreDrawnAsTheirOwnerSeesThem) {
  struct Case {
    const char* what;
    bool showMoves, hideMoves;
  };
  for (const Case c : {Case{"moves shown", true, false}, Case{"moves hidden", false, true}}) {
    SCOPED_TRACE(c.what);
    gAIMoveDisplay[0] = gAIMoveDisplay[1] = c.showMoves ? 1 : 0;
    gPrefs.hideOtherMoves = c.hideMoves ? 1 : 0;
    StartGame(false);
    manager->SetMoveHeroButtonEnabled(true);
    EndTurn();
    ASSERT_EQ(gCurrentPlayerIndex, 1);
    EXPECT_EQ(ShieldMismatches(), 0) << "a computer player's map is covered either way";
    EXPECT_EQ(game.players[1].humanControlled, 0) << "the owner's view was borrowed, then given back";
    const bool locked = (manager->window->GetWidget(ADV_WIDGET_MOVE)->flags & WIDGET_DISABLED) != 0;
    EXPECT_EQ(locked, c.showMoves) << "no hero may be sent walking while the computer's moves are watched";
    manager->Close();
  }
}

TEST_F(TurnDisplayTest, TheHotSeatMessageShowsOverTheShieldWithTheNewTurnPanelAsked) {
  VirtualClock clock(70000);
  StartGame(true);
  gHotSeatAnnounce = 1;
  gHumanPlayerCount = 2;
  static int mismatchesWhileShown;
  static int32_t requestWhileShown;
  mismatchesWhileShown = -2;
  requestWhileShown = -1;
  gWhileBoxShows = [] {
    mismatchesWhileShown = ShieldMismatches();
    requestWhileShown = gpAdvManager->bottomPanelRequested;
  };
  EndTurn();
  ASSERT_EQ(gCurrentPlayerIndex, 1);
  ASSERT_FALSE(gBoxes.empty());
  EXPECT_EQ(gBoxes[0], std::string(game.GetPlayerName(1)) + "'s turn.");
  EXPECT_EQ(mismatchesWhileShown, 0) << "the last player's map stays covered while the box is up";
  EXPECT_EQ(requestWhileShown, BOTTOM_PANEL_NEW_TURN);
  EXPECT_EQ(manager->computerTurnMarker, 0);
  EXPECT_GT(ShieldMismatches(), kGridPoints / 2) << "the next player's map after the box";
}

TEST_F(TurnDisplayTest, OpeningAHotSeatGameAnnouncesThePlayerInTurnOverTheShield) {
  gGameType = GAME_TYPE_HOT_SEAT;
  gHotSeatAnnounce = 1;
  gHumanPlayerCount = 2;
  static int mismatchesWhileShown;
  mismatchesWhileShown = -2;
  gWhileBoxShows = [] { mismatchesWhileShown = ShieldMismatches(); };
  StartGame(true);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0], std::string(game.GetPlayerName(0)) + "'s turn.");
  EXPECT_EQ(mismatchesWhileShown, 0);
  EXPECT_GT(ShieldMismatches(), kGridPoints / 2) << "the map after the box";
  EXPECT_EQ(manager->bottomPanelShown, BOTTOM_PANEL_NEW_TURN);
}

TEST_F(TurnDisplayTest, TheStatusLineTakesTheTurnsTextsAndTheWeeksBoxRaisesTheMessageFlag) {
  StartGame(true);
  GetTurnPresenter().SetStatusText("Autosaving...");
  EXPECT_EQ(manager->window->StatusText(), "Autosaving...");
  GetTurnPresenter().SetStatusText("");
  EXPECT_EQ(manager->window->StatusText(), "");

  static int32_t flagWhileShown;
  flagWhileShown = -1;
  gWhileBoxShows = [] { flagWhileShown = gpAdvManager->weekMessageShowing; };
  GetTurnPresenter().AnnounceWeek("Week of the Test", false);
  EXPECT_EQ(flagWhileShown, 1);
  EXPECT_EQ(manager->weekMessageShowing, 0) << "lowered when the box closed";
}

TEST_F(TurnDisplayTest, TheMapsDrawComposesTheChatLogIntoTheTextOverTheMap) {
  StartGame(true);
  auto* area = dynamic_cast<textWidget*>(manager->window->GetWidget(ADV_WIDGET_TEXT_AREA));
  ASSERT_NE(area, nullptr);
  gChatLog.Clear();
  gChatLog.AddLine("Blue: shall we trade?");
  manager->RedrawMap(true);
  EXPECT_EQ(area->text, "Blue: shall we trade?");
  gChatLog.AddLine("Red: no");
  manager->RedrawMap(true);
  EXPECT_EQ(area->text, "Blue: shall we trade?\nRed: no");
  gChatLog.Clear();
  manager->RedrawMap(true);
  EXPECT_EQ(area->text, "");
}

// --- The map view's rectangle -------------------------------------------------------------------------

class MapViewRectTest : public GraphicsTest {
 protected:
  void TearDown() override {
    manager.reset();
    gpAdvManager = nullptr;
    ResetAdvManagerGlobalsForTests();
    ResetAdventureHooksForTests();
    GraphicsTest::TearDown();
  }
  std::unique_ptr<advManager> manager;
};

TEST_F(MapViewRectTest, TheScreensCreationFitsTheViewToItsWidth) {
  // As in the program: the manager exists before the screen.
  manager = std::make_unique<advManager>();
  gpAdvManager = manager.get();
  EXPECT_EQ(manager->mapViewRight, 0) << "no screen yet";
  StartGraphics(1280, 720, 2);
  ASSERT_EQ(vorlix_getEnlargedWidth(), 1066);
  EXPECT_EQ(manager->mapViewLeft, 8);
  EXPECT_EQ(manager->mapViewTop, 8);
  EXPECT_EQ(manager->mapViewRight, 27 * 32 + 7);
  EXPECT_EQ(manager->mapViewBottom, 551);
  // A manager made after the screen takes the same rectangle.
  manager = std::make_unique<advManager>();
  EXPECT_EQ(manager->mapViewRight, 27 * 32 + 7);
}

}  // namespace
