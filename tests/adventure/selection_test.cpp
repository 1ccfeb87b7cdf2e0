// The adventure screen's selection on the sample data set: selecting a hero lifts it off its cell and
// centres the view on it, a town puts it back and greys the hero's buttons, the view's place without a
// selection, the local view against the player in turn, the screen's edge band, and the start of a
// local turn (its prompt on the tick source, message 1016, the turn timer). Which machine plays the next
// turn is a rule over the seats, tested without a screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/bottomview.h"
#include "base/byte_reader.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/gamepaths.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/town.h"
#include "game/turn.h"
#include "game/victory.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/turntimer.h"
#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/border.h"
#include "shell/dialoghooks.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/game_fixture.h"
#include "support/general_texts.h"
#include "support/grass_game.h"
#include "support/sample_screen.h"
#include "support/virtual_clock.h"

namespace {

struct ShownBox {
  std::string text;
  int mode;
  int32_t delay;
  int picture;
  uint32_t at;
};
std::vector<ShownBox> gBoxes;
VirtualClock* gClock = nullptr;
int32_t gBoxAnswer = DIALOG_RESULT_OK;
std::vector<std::vector<uint8_t>> gSent;

class SelectionTest : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    ResetAdvManagerGlobalsForTests();
    savedDialogs_ = gDialogHooks;
    gBoxes.clear();
    gSent.clear();
    gBoxAnswer = DIALOG_RESULT_OK;
    gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture* pictures, int count) {
      gBoxes.push_back({text, mode, 0, count > 0 ? pictures[0].subtype : -1, gClock ? gClock->Now() : 0});
      gpWindowManager->result = gBoxAnswer;
    };
    gDialogHooks.showTimedDialog = [](const char* text, int mode, const DialogPicture* pictures, int count,
                                      int32_t delay) {
      gBoxes.push_back({text, mode, delay, count > 0 ? pictures[0].subtype : -1, gClock ? gClock->Now() : 0});
      gpWindowManager->result = gBoxAnswer;
      // A box that nobody answers closes itself when its time is up.
      if (gBoxAnswer == DIALOG_RESULT_TIMED_OUT && gClock) gClock->Advance(static_cast<uint32_t>(delay));
    };
    gpGame = &game;
  }
  void TearDown() override {
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    manager.reset();
    gpAdvManager = nullptr;
    gDialogHooks = savedDialogs_;
    ResetNetHooksForTests();
    ResetAdvManagerGlobalsForTests();
    ResetAdventureHooksForTests();
    ResetGameGlobalsForTests();
    gTurnTimer = TurnTimer{};
    SampleScreenTest::TearDown();
  }

  // A new game on a grass map, player 0 a human at this seat and viewing, every cell explored by it.
  void NewGame(int size) {
    ResetToGrassMap(game, size);
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    // As each turn's start leaves them: nothing selected.
    for (type_player& player : game.players) player.selectedHero = player.selectedTown = -1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    for (uint16_t& word : gVisibilityMap) word = 0xFF;
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
  }
  // The same in a network game whose session is ready; what the game sends is kept in gSent.
  void NewNetworkGame(int size) {
    NewGame(size);
    gNetworkGame = 1;
    gNetHooks.sessionReady = [] { return true; };
    gNetHooks.sendMsg = [](const std::vector<uint8_t>& message, int32_t) {
      gSent.push_back(message);
      return true;
    };
  }
  type_hero& Hero(int id, int player, int x, int y, bool inBoat = false) {
    type_hero& hero = game.heroes[id];
    hero.id = static_cast<uint8_t>(id);
    hero.owner = static_cast<int8_t>(player);
    hero.facing = 3;
    if (inBoat) hero.flags |= HERO_IN_BOAT;
    EXPECT_TRUE(hero.AddToMap(player, PackPosition(x, y, 0), !inBoat));
    if (inBoat) hero.flags |= HERO_IN_BOAT;
    hero.facing = 3;
    return hero;
  }
  int Town(int player, int x, int y) {
    const int index = static_cast<int>(game.towns.size());
    type_town town;
    town.id = static_cast<uint8_t>(index);
    town.owner = static_cast<int8_t>(player);
    town.x = static_cast<uint8_t>(x);
    town.y = static_cast<uint8_t>(y);
    town.level = 0;
    game.towns.push_back(town);
    type_map_cell* cell = game.map.GetCell(x, y, 0);
    cell->objectKind = OBJECT_KIND_TOWN;
    cell->flags |= CELL_ENTRY;
    cell->objectData = index;
    type_player& owner = game.players[player];
    owner.towns[owner.townCount++] = static_cast<int8_t>(index);
    return index;
  }
  uint32_t Origin() const { return manager->viewOrigin.load(); }
  static uint32_t CentredOn(int x, int y) {
    return PackPosition(x - vorlix_getMapViewHalfColumns(), y - 8, 0);
  }
  int32_t CellKind(int x, int y) { return game.map.GetCell(x, y, 0)->objectKind; }

  type_game game;
  std::unique_ptr<advManager> manager;
  DialogHooks savedDialogs_{};
};

TEST_F(SelectionTest, SelectingAHeroLiftsItAndCentresTheView) {
  struct Case {
    const char* what;
    bool inBoat;
    int32_t heldKind;
  };
  for (const Case c : {Case{"on foot", false, 34}, Case{"in a boat", true, 8}}) {
    SCOPED_TRACE(c.what);
    NewGame(24);
    type_hero& hero = Hero(5, 0, 15, 11, c.inBoat);
    game.players[0].selectedHero = 5;
    ASSERT_EQ(CellKind(15, 11), OBJECT_KIND_HERO);
    ASSERT_EQ(manager->Open(1), 0);
    EXPECT_EQ(game.players[0].selectedHero, 5);
    EXPECT_TRUE(manager->selectedHeroHeld);
    EXPECT_EQ(manager->heldKind, c.heldKind);
    EXPECT_EQ(manager->heldFacing, 3);
    EXPECT_EQ(manager->heldGroup, 3);
    EXPECT_NE(CellKind(15, 11), OBJECT_KIND_HERO) << "lifted off its cell";
    EXPECT_EQ(Origin(), CentredOn(15, 11)) << "x - " << vorlix_getMapViewHalfColumns() << ", y - 8";

    // Hero -1 changes nothing.
    manager->viewOrigin = PackPosition(1, 2, 0);
    manager->SetSelectedHero(-1, 0, 0, 1);
    EXPECT_EQ(game.players[0].selectedHero, 5);
    EXPECT_TRUE(manager->selectedHeroHeld);
    EXPECT_EQ(Origin(), PackPosition(1, 2, 0));

    manager->PutSelectedHeroOnMap(0);
    EXPECT_FALSE(manager->selectedHeroHeld);
    EXPECT_EQ(CellKind(15, 11), OBJECT_KIND_HERO);
    EXPECT_EQ(game.map.GetCell(15, 11, 0)->objectData, 5);
    manager->Close();
    hero.flags &= ~HERO_IN_BOAT;
    ResetAdvManagerGlobalsForTests();
  }
}

// A battle from the map that takes the selected hero (it fled, surrendered or fell) selects the next hero
// without redrawing the screen; the bottom panel then shows that hero, not the one who left.
TEST_F(SelectionTest, TheHeroPanelFollowsTheSelectionAfterABattleTookTheHero) {
  const GameRuleHooks keptRules = gGameRuleHooks;
  InstallGameRules();
  NewGame(24);
  type_hero& fled = Hero(5, 0, 15, 11);
  type_hero& next = Hero(6, 0, 4, 4);
  snprintf(fled.name, sizeof fled.name, "Fled");
  snprintf(next.name, sizeof next.name, "Next");
  next.movementOfDay = next.movementLeft = 1500;
  game.players[0].selectedHero = 5;
  ASSERT_EQ(manager->Open(1), 0);
  auto panelName = [&] {
    auto* name = dynamic_cast<textWidget*>(manager->window->GetWidget(2002));
    return name ? name->text : std::string("<none>");
  };
  ASSERT_EQ(manager->bottomPanelShown, BOTTOM_PANEL_HERO);
  ASSERT_EQ(panelName(), "Fled");
  // As the battle's end does it: the loser leaves the map, then the selection is refreshed.
  manager->PutSelectedHeroOnMap(0);
  manager->RemoveDefeatedHero(&fled, 0);
  manager->SelectDefaultHeroOrTown(1, 0, 0);
  EXPECT_EQ(game.players[0].selectedHero, 6);
  EXPECT_EQ(Origin(), CentredOn(4, 4));
  EXPECT_EQ(manager->bottomPanelShown, BOTTOM_PANEL_HERO);
  EXPECT_EQ(panelName(), "Next");
  // The radar frames the view where it went: drawing it again for that view changes nothing.
  const widget* radar = manager->window->GetWidget(ADV_WIDGET_RADAR);
  ASSERT_NE(radar, nullptr);
  auto radarPicture = [&] {
    std::vector<uint16_t> pixels;
    for (int y = radar->ScreenY(); y < radar->ScreenY() + radar->height; ++y)
      for (int x = radar->ScreenX(); x < radar->ScreenX() + radar->width; ++x)
        pixels.push_back(gpWindowManager->screenBitmap->Pixel(x, y));
    return pixels;
  };
  const std::vector<uint16_t> shown = radarPicture();
  manager->DrawRadar(manager->viewOrigin.load(), true, false, false, false);
  EXPECT_TRUE(radarPicture() == shown) << "the radar still framed the fled hero's view";
  gGameRuleHooks = keptRules;
}

TEST_F(SelectionTest, TheLocalViewSelectsForTheViewerWithoutLiftingItsHero) {
  NewGame(24);
  game.players[1].humanSeat = game.players[1].humanControlled = 1;
  Hero(2, 0, 12, 12);
  Hero(3, 1, 18, 14);
  game.players[1].selectedHero = 3;
  SetCurrentPlayer(1);
  ASSERT_EQ(manager->Open(1), 0);
  ASSERT_TRUE(manager->selectedHeroHeld);

  manager->SetSelectedHero(2, 0, 1, 1);
  EXPECT_EQ(game.players[0].selectedHero, 2) << "the viewer's selection";
  EXPECT_EQ(game.players[1].selectedHero, 3) << "the player in turn keeps its hero";
  EXPECT_TRUE(manager->selectedHeroHeld) << "still the player in turn's hero";
  EXPECT_EQ(CellKind(12, 12), OBJECT_KIND_HERO) << "the viewer's hero stays on its cell";
  EXPECT_NE(CellKind(18, 14), OBJECT_KIND_HERO) << "the held hero of the player in turn";
  EXPECT_EQ(Origin(), CentredOn(12, 12));

  manager->SetSelectedHero(3, 0, 0, 1);
  EXPECT_EQ(game.players[1].selectedHero, 3);
  EXPECT_NE(CellKind(18, 14), OBJECT_KIND_HERO);
  EXPECT_EQ(Origin(), CentredOn(18, 14));
}

TEST_F(SelectionTest, SelectingATownPutsTheHeroBackAndGreysTheHeroButtons) {
  NewGame(24);
  Hero(4, 0, 6, 6);
  game.players[0].selectedHero = 4;
  const int town = Town(0, 16, 12);
  ASSERT_EQ(manager->Open(1), 0);
  // The hero's buttons of the adventure window (their own art comes with the window's widgets).
  for (int16_t id : {6, 7, 8}) manager->window->AddWidget(new border(600, static_cast<int16_t>(id * 20), 16, 16, id, 1));
  ASSERT_TRUE(manager->selectedHeroHeld);

  manager->SetSelectedTown(town, 0, 1);
  EXPECT_FALSE(manager->selectedHeroHeld);
  EXPECT_EQ(CellKind(6, 6), OBJECT_KIND_HERO) << "put back on its cell";
  EXPECT_EQ(game.players[0].selectedHero, -1);
  EXPECT_EQ(game.players[0].selectedTown, town);
  EXPECT_EQ(Origin(), CentredOn(16, 12));
  for (int id : {6, 7, 8}) EXPECT_TRUE(manager->window->GetWidget(id)->flags & WIDGET_DISABLED) << "widget " << id;
  for (int id : {6, 7, 8}) {
    widget* w = manager->window->GetWidget(id);
    manager->window->RemoveWidget(w);
    delete w;
  }
}

TEST_F(SelectionTest, WithNoHeroAndNoTownTheViewGoesToTheOrigin) {
  NewGame(24);
  ASSERT_EQ(manager->Open(1), 0);
  manager->viewOrigin = PackPosition(7, 3, 0);
  manager->InitViewForPlayer();
  EXPECT_EQ(Origin(), PackPosition(0, 0, 0));
  EXPECT_EQ(game.players[0].selectedHero, -1);
  EXPECT_EQ(game.players[0].selectedTown, -1);
}

TEST_F(SelectionTest, TheEdgeBandIsSixteenPixelsWide) {
  const int w = vorlix_getEnlargedWidth();
  struct Case {
    int x, y;
    bool edge;
  };
  const Case cases[] = {{15, 300, true},     {16, 300, false},    {w - 16, 300, false}, {w - 15, 300, true},
                        {400, 584, false},   {400, 585, true},    {400, 15, true},      {400, 16, false},
                        {-1, 300, false},    {w, 300, false},     {400, 600, false},    {0, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(IsMouseAtScreenEdge(c.x, c.y), c.edge) << c.x << "," << c.y;
}

TEST_F(SelectionTest, ThePromptComesBackEvery15SecondsUntilTheTurnsTimeRunsOut) {
  VirtualClock clock(5000);
  gClock = &clock;
  ScopedGeneralText texts({{14, "%s, your turn"}});
  NewGame(12);
  game.players[0].name[0] = '\0';
  struct Case {
    const char* what;
    int32_t limit;
    int32_t answer;
    size_t shown;
  };
  // A limit of 60000 ms: boxes at 0, 15, 30, 45 and 60 s (60 s is not yet past the limit).
  const Case cases[] = {{"no limit, answered", 0, DIALOG_RESULT_OK, 1}, {"limit 60 s, unanswered", 60000,
                                                                          DIALOG_RESULT_TIMED_OUT, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gBoxes.clear();
    gBoxAnswer = c.answer;
    gTurnTimer = TurnTimer{};
    gTurnTimer.limit = c.limit;
    StartTurnTimer();
    const uint32_t start = clock.Now();
    manager->ShowTurnPrompt();
    ASSERT_EQ(gBoxes.size(), c.shown);
    for (size_t i = 0; i < gBoxes.size(); ++i) {
      EXPECT_EQ(gBoxes[i].delay, 15000);
      EXPECT_EQ(gBoxes[i].mode, DIALOG_MODE_OK);
      EXPECT_EQ(gBoxes[i].picture, 0) << "the viewing player's flag";
      EXPECT_EQ(gBoxes[i].text, std::string(game.GetPlayerName(0)) + ", your turn");
      if (c.answer == DIALOG_RESULT_TIMED_OUT) {
        EXPECT_EQ(gBoxes[i].at, start + 15000 * i);
      }
    }
  }
  gClock = nullptr;
}

TEST_F(SelectionTest, ALocalTurnTellsThePeersAndStartsTheTimer) {
  VirtualClock clock(2000);
  NewNetworkGame(12);
  // A town keeps the player in the game: a player with nothing is out at its turn's start, and its machine
  // then hands the game on and leaves the network game, which stops the timer this test reads.
  Town(0, 5, 5);
  struct Case {
    int32_t limit, warning;
  };
  for (const Case c : {Case{60000, 30000}, Case{60001, 15000}, Case{40000, 20000}}) {
    SCOPED_TRACE(c.limit);
    gSent.clear();
    gLocalTurn = 0;
    gLocalTurnStarted = 0;
    gTurnTimer = TurnTimer{};
    gTurnTimer.limit = c.limit;
    // The turn was last held by the peer on seat 1, which handed the game state back.
    gTurnOwnerIndex = 1;
    manager->StartLocalPlayerTurn();
    EXPECT_EQ(gTurnOwnerIndex, 0)
        << "this machine holds the turn: the peer's leaving now is no turn owner's drop";
    EXPECT_EQ(gLocalTurn, 1);
    EXPECT_EQ(gLocalTurnStarted, 1);
    EXPECT_EQ(manager->lastLocalPlayer, 0);
    EXPECT_EQ(gTurnTimer.start, static_cast<int32_t>(clock.Now()));
    EXPECT_EQ(gTurnTimer.lastTick, static_cast<int32_t>(clock.Now()));
    EXPECT_EQ(gTurnTimer.warning, c.warning);
    std::vector<std::vector<uint8_t>> turnMessages;
    for (const std::vector<uint8_t>& sent : gSent) {
      NetMsgHeader header;
      if (ReadNetMsgHeader(sent, header) && header.id == 1016) turnMessages.push_back(sent);
    }
    ASSERT_EQ(turnMessages.size(), 1u);
    const std::vector<uint8_t>& message = turnMessages[0];
    ASSERT_EQ(message.size(), 24u);
    NetMsgHeader header;
    ASSERT_TRUE(ReadNetMsgHeader(message, header));
    EXPECT_EQ(header.id, 1016);
    EXPECT_EQ(header.totalLength, 24u);
    EXPECT_EQ(message[20] | message[21] << 8 | message[22] << 16 | message[23] << 24, 0) << "the viewing player";
  }
}

TEST_F(SelectionTest, ATurnNoPersonHerePlaysTellsPromptsAndTimesNothing) {
  VirtualClock clock(2000);
  gClock = &clock;
  NewNetworkGame(12);
  // Player 0 dropped out of the game; its turn is decided by the first human seat after it.
  struct Case {
    const char* what;
    bool deciderHere;
  } cases[] = {{"the deciding seat is another machine's", false},
               {"the deciding seat is this machine's", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int p = 0; p < MAX_PLAYERS; ++p) game.players[p].humanSeat = game.players[p].humanControlled = 0;
    game.players[0].humanSeat = 1;
    game.eliminated[0] = 1;
    game.players[1].humanSeat = 1;
    game.players[1].humanControlled = c.deciderHere ? 1 : 0;
    SetCurrentPlayer(0);
    gSent.clear();
    gBoxes.clear();
    gLocalTurn = 1;
    gLocalTurnStarted = 0;
    gTurnTimer = TurnTimer{};
    gTurnTimer.limit = 60000;
    gTurnOwnerIndex = 1;
    manager->StartLocalPlayerTurn();
    EXPECT_EQ(gTurnOwnerIndex, 1) << "no person's turn here: the turn's holder stays";
    EXPECT_EQ(gLocalTurn, c.deciderHere ? 1 : 0) << "the flag as the deciding seat leaves it";
    EXPECT_EQ(gLocalTurnStarted, 0);
    EXPECT_TRUE(gSent.empty()) << "no 1016";
    EXPECT_TRUE(gBoxes.empty()) << "no turn prompt";
    EXPECT_EQ(gTurnTimer.start, 0) << "no timer";
  }
  game.eliminated[0] = 0;
  gClock = nullptr;
}

// A received game state replaces the running one only when it reads whole; a bad one leaves the game as
// it was, ends network play and starts no turn.
TEST_F(SelectionTest, AReceivedGameStateIsLoadedStagedBeforeTheTurnStarts) {
  NewGame(12);
  snprintf(gPrefs.receiveCompleteName, sizeof gPrefs.receiveCompleteName, "%s", "rmtabcrc.bin");
  std::filesystem::create_directories(std::filesystem::path(PrefFilePath("rmtabcrc.bin")).parent_path());
  game.players[0].resources[6] = 1234;
  ASSERT_TRUE(game.SaveGame("rmtabcrc.bin", false, false, false, true));
  static int ended, frameWhileLoading;
  ended = 0;
  frameWhileLoading = -1;
  // The failure is handled inside the load's busy section: the cursor then shows what the wait shows.
  gNetSessionHooks.endNetworkGame = [] {
    ++ended;
    frameWhileLoading = gpMouseManager->cursorFrame;
  };
  ASSERT_NE(gpMouseManager, nullptr);
  gpMouseManager->SetCursor(0, 1, false);

  game.players[0].resources[6] = 999;
  // A transfer cut short: the file ends early.
  std::filesystem::resize_file(PrefFilePath("rmtabcrc.bin"), 200);
  EXPECT_FALSE(manager->ResumeAfterGameTransfer(true));
  EXPECT_EQ(game.players[0].resources[6], 999);
  EXPECT_EQ(gLocalTurnStarted, 0);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(frameWhileLoading, 1) << "the wait cursor during the load";
  EXPECT_EQ(gpMouseManager->cursorFrame, 0) << "the pointer again after it failed";
  EXPECT_FALSE(std::filesystem::exists(PrefFilePath("orig.dat")));

  game.players[0].resources[6] = 1234;
  ASSERT_TRUE(game.SaveGame("rmtabcrc.bin", false, false, false, true));
  game.players[0].resources[6] = 999;
  gWeekEventKind = 3;
  EXPECT_TRUE(manager->ResumeAfterGameTransfer(true));
  EXPECT_EQ(game.players[0].resources[6], 1234) << "the received state";
  EXPECT_EQ(gWeekEventKind, 3) << "the session's week event is kept";
  EXPECT_EQ(gLocalTurnStarted, 1);
  EXPECT_TRUE(std::filesystem::exists(PrefFilePath("orig.dat")));
  gNetSessionHooks = NetSessionHooks{};
  gPrefs.receiveCompleteName[0] = '\0';
}

// Which machine plays: outside a network game always this one; in one, a person's turn on that person's
// own machine only, a computer's turn on the machine of the last person in the day's order (the people
// play first), the turn of a player who is out on the machine of the next person still in the game.
class LocalTurnFlagTest : public GameTest {};

TEST_F(LocalTurnFlagTest, APersonsTurnIsPlayedOnItsOwnMachineOnly) {
  struct Seat {
    int player;
    bool human, controlledHere, out;
  };
  struct Case {
    const char* what;
    bool network;
    int current;
    std::vector<Seat> seats;
    int32_t flag;
  };
  // Alice hosts on red (0), Bob plays on blue (1) from his machine, the computers on 2 and 3.
  const std::vector<Seat> host = {{0, true, true, false}, {1, true, false, false}};
  const std::vector<Seat> guest = {{0, true, false, false}, {1, true, true, false}};
  const Case cases[] = {
      {"outside a network game", false, 2, {}, 1},
      {"no human seat", true, 2, {}, 0},
      {"the host: its own person", true, 0, host, 1},
      {"the host: the guest's person", true, 1, host, 0},
      {"the host: a computer, after the guest's person", true, 2, host, 0},
      {"the guest: the host's person", true, 0, guest, 0},
      {"the guest: its own person", true, 1, guest, 1},
      {"the guest: a computer, after its own person", true, 3, guest, 1},
      {"a computer between the people: the last person in turn, here",
       true,
       2,
       {{5, true, true, false}, {0, true, false, false}},
       1},
      {"a computer between the people: the last person in turn, elsewhere",
       true,
       2,
       {{5, true, false, false}, {0, true, true, false}},
       0},
      {"a last person out of the game does not count",
       true,
       2,
       {{5, true, false, true}, {0, true, true, false}},
       1},
      {"the current player out: the first following seat, here",
       true,
       2,
       {{2, true, false, true}, {4, true, true, false}, {6, true, false, false}},
       1},
      {"the current player out: the first following seat, elsewhere",
       true,
       2,
       {{2, true, false, true}, {4, true, false, false}, {6, true, true, false}},
       0},
      {"the current player out: a following seat out of the game is skipped",
       true,
       2,
       {{2, true, false, true}, {4, true, false, true}, {6, true, true, false}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      game->players[p].humanSeat = game->players[p].humanControlled = 0;
      game->eliminated[p] = 0;
    }
    for (const Seat& s : c.seats) {
      game->players[s.player].humanSeat = s.human;
      game->players[s.player].humanControlled = s.controlledHere;
      game->eliminated[s.player] = s.out;
    }
    gNetworkGame = c.network;
    SetCurrentPlayer(c.current);
    gLocalTurn = -1;
    UpdateLocalTurnFlag();
    EXPECT_EQ(gLocalTurn, c.flag);
  }
  gNetworkGame = 0;
}

}  // namespace
