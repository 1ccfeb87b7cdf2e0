// The results window's rules: the outcome each viewing side reads, hears and sees, the self-closing
// deadlines the end of a battle gives it, and its handler on a virtual clock.
#include "combat/combatresults.h"

#include <gtest/gtest.h>

#include <vector>

#include "combat/battleresult.h"
#include "combat/combatmgr.h"
#include "game/game.h"
#include "game/hero.h"
#include "shell/manager.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/combat_fixture.h"
#include "support/virtual_clock.h"

namespace {

// Checks three layers of the results window. The first test feeds a table of battle endings to the
// outcome choice and compares text line, hero line, music and video. The second drives the
// window's handler directly, with the global deadline and a virtual clock deciding when it closes.
// The last runs a small battle to its end through the combat manager and records, by way of a
// replaced hook, which side and time-out the results window is asked for. The tests change global
// state, so each puts back what it changed.
TEST(CombatOutcome, WhatTheViewingSideReadsHearsAndSees) {
  struct Case {
    const char* what;
    int viewing, winner;
    bool siege, hero, heroDefends, surrendered, retreated;
    int line;
    bool withName;
    // A heroLine of -1 means no hero line is expected, which holds for every losing row and for a
    // win without a hero.
    int heroLine, music, video;
  } cases[] = {
      {"a plain win with a hero", 0, 0, false, true, false, false, false, 305, false, 306, 0, 0},
      {"a win after the other side surrendered", 0, 0, false, true, false, true, false, 303, false, 306, 0, 0},
      {"a win after a retreat, no hero", 1, 1, false, false, false, false, true, 304, false, -1, 0, 0},
      {"a town held by its hero", 1, 1, true, true, true, false, false, 305, false, 306, 2, 4},
      {"a town taken by the attacker", 0, 0, true, true, false, false, false, 305, false, 306, 0, 0},
      {"a plain loss with a hero", 0, 1, false, true, false, false, false, 309, true, -1, 1, 5},
      {"a loss by surrender", 0, 1, false, true, false, true, false, 307, true, -1, 4, 3},
      {"a loss by retreat", 1, 0, false, true, true, false, true, 308, true, -1, 3, 2},
      {"a loss without a hero", 1, 0, false, false, false, false, false, 312, false, -1, 1, 5},
      {"a town lost without a hero, even after a surrender", 1, 0, true, false, false, true, false, 310, false, -1, 5, 1},
      {"a town lost by its hero", 1, 0, true, true, true, false, true, 308, true, -1, 5, 1},
      {"a siege the attacker's hero lost", 0, 1, true, true, false, false, false, 309, true, -1, 1, 5},
      {"no winner is a loss for both", 0, -1, false, true, false, false, false, 309, true, -1, 1, 5},
      {"no winner, retreat, no hero", 1, -1, false, false, false, false, true, 311, false, -1, 3, 2},
  };
  for (const Case& c : cases) {
    const CombatOutcome o = ChooseCombatOutcome(c.viewing, c.winner, c.siege, c.hero, c.heroDefends, c.surrendered,
                                                c.retreated);
    EXPECT_EQ(o.line, c.line) << c.what;
    EXPECT_EQ(o.withName, c.withName) << c.what;
    EXPECT_EQ(o.heroLine, c.heroLine) << c.what;
    EXPECT_EQ(o.music, c.music) << c.what;
    EXPECT_EQ(o.video, c.video) << c.what;
  }
  EXPECT_STREQ(OutcomeMusicName(OUTCOME_MUSIC_LOSE_CASTLE), "LoseCastle");
  EXPECT_STREQ(OutcomeMusicName(OUTCOME_MUSIC_DEFEND_CASTLE), "DefendCastle");
  // An index past the last tune must give an empty string and not null, as EXPECT_STREQ tells the
  // two apart.
  EXPECT_STREQ(OutcomeMusicName(6), "");
}

TEST(CombatOutcome, TheHandlerClosesOnOkOrAtTheDeadline) {
  VirtualClock clock(5000);
  heroWindowManager windows;
  heroWindowManager* saved = gpWindowManager;
  // The handler leaves its result in the global window manager, so a local one stands in. The
  // saved pointer has to go back before the local one is destroyed.
  gpWindowManager = &windows;
  EventMessage idle{};
  // Without a deadline the window waits for OK however long it takes.
  gCombatResultsDeadline = 0;
  clock.Advance(100000);
  EXPECT_EQ(CombatResultsHandler(idle), MSG_HANDLED);
  // A network game whose turn is played elsewhere: closed 15 seconds on, not a tick before.
  gCombatResultsDeadline = clock.Now() + CombatResultsTimeout(true, false, false);
  clock.Advance(14999);
  // The deadline was set at 105000 and falls at 120000. At 119999 the handler still only consumes
  // the message; at 120000 exactly it closes.
  EXPECT_EQ(CombatResultsHandler(idle), MSG_HANDLED);
  clock.Advance(1);
  EventMessage due{};
  EXPECT_EQ(CombatResultsHandler(due), MSG_HANDLED_WITH_RESULT);
  // The handler turns the message it was given into the close command, which is why a fresh one is
  // passed in.
  EXPECT_EQ(due.type, INPUT_COMMAND);
  EXPECT_EQ(due.subtype, WINDOW_CLOSE_COMMAND);
  EXPECT_EQ(windows.result, COMBAT_RESULTS_OK);
  // Firing clears the deadline. Were it left in the past, the next message would close the window
  // whichever button it named.
  EXPECT_EQ(gCombatResultsDeadline, 0u);
  // OK's release closes at once; another button's does not.
  EventMessage other{INPUT_COMMAND, WIDGET_NOTE_CLICKED, 201, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(CombatResultsHandler(other), MSG_HANDLED);
  EventMessage ok{INPUT_COMMAND, WIDGET_NOTE_CLICKED, COMBAT_RESULTS_OK, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(CombatResultsHandler(ok), MSG_HANDLED_WITH_RESULT);
  gpWindowManager = saved;
}

// The end of a shown battle asks for the results window with the time-out of who is watching.
class ResultsAtTheEnd : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    MakeMap(36, true);
    savedHooks_ = gCombatHooks;
    gCombatHooks = CombatHooks{};
    // The lambda captures nothing and can reach gAsked only because that member is static.
    gCombatHooks.showResults = [](int side, int64_t, int timeout) { gAsked.push_back({side, timeout}); };
    gAsked.clear();
  }
  void TearDown() override {
    // The hooks and globals go back before the base class takes down the rest of the fixture.
    gCombatHooks = savedHooks_;
    gNetworkGame = 0;
    gLocalTurn = 1;
    gSoloPlay = 0;
    CombatTest::TearDown();
  }
  // A shown battle of player 0's hero against player 1's, both people, ended with side 0 the winner.
  void FightAndEnd() {
    for (int p : {0, 1}) game->players[p].humanSeat = game->players[p].humanControlled = 1;
    type_hero& attacker = game->heroes[0];
    type_hero& defender = game->heroes[1];
    for (int id : {0, 1}) {
      type_hero& h = game->heroes[id];
      h.id = static_cast<uint8_t>(id);
      h.owner = static_cast<int8_t>(id);
      h.heroLevel = 1;
      // The test calls this once per row on the same heroes, so each army is emptied and refilled
      // with one stack of five.
      h.army.Clear();
      h.army.kind[0] = 3;
      h.army.count[0] = 5;
    }
    ASSERT_NE(manager->InitCombat(PackPosition(10, 12, 0), &attacker, &attacker.army, 1, nullptr, &defender,
                                  &defender.army, 10, 12, false),
              nullptr);
    ASSERT_EQ(manager->Open(0), 0);
    // Set only around EndBattle, so that opening and closing do not run as a shown battle.
    manager->shown = true;
    manager->EndBattle(0);
    manager->shown = false;
    manager->Close();
  }
  struct Asked {
    int side, timeout;
  };
  static inline std::vector<Asked> gAsked;

 private:
  CombatHooks savedHooks_;
};

TEST_F(ResultsAtTheEnd, TheDeadlineFollowsWhoIsWatching) {
  struct Case {
    const char* what;
    int network, localTurn, solo;
    int timeout;
  } cases[] = {
      {"a game on one machine", 0, 1, 0, 0},
      {"a network game whose turn is played here", 1, 1, 0, 0},
      {"a network game whose turn is played elsewhere", 1, 0, 0, 15000},
      {"solo play", 0, 1, 1, 2000},
      {"solo play wins over the network's", 1, 0, 1, 2000},
  };
  // Each row fights a fresh battle under its own globals. With network 1, local turn 0 and solo 1
  // the expected time-out is 2000, not 15000, since solo play is decided first.
  for (const Case& c : cases) {
    gNetworkGame = c.network;
    gLocalTurn = c.localTurn;
    gSoloPlay = static_cast<uint8_t>(c.solo);
    gAsked.clear();
    FightAndEnd();
    // A failed ASSERT inside FightAndEnd leaves only that helper. This check then stops the test
    // before front() is called on an empty vector.
    ASSERT_FALSE(gAsked.empty()) << c.what;
    EXPECT_EQ(gAsked.front().side, 0) << c.what;
    EXPECT_EQ(gAsked.front().timeout, c.timeout) << c.what;
  }
}

}  // namespace
