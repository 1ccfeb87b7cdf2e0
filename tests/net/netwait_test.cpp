// The network waits: the handler protocol with a held message across a nested wait, the ready wait's
// protocol, the level-up and remote-battle waits with the rights of what they take, and the creature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/battlerecords.h"
#include "base/byte_reader.h"
#include "game/hero.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/netwaitdlg.h"
#include "net/remotesession.h"
#include "support/game_fixture.h"
#include "support/net_message_bytes.h"
#include "support/virtual_clock.h"

namespace {

// Network ids given to the player-drop hook, in call order. The vector outlives each test, so
// SetUp empties it.
std::vector<int32_t> gDrops;

// Counts what reaches it; holds while deferring.
class CountingHandler : public CNetMsgHandler {
 public:
  // The result comes back through Poll, as the tests below check: 0 for a message put on hold, 1
  // for one handled.
  int HandleMsg(std::vector<uint8_t> message) override {
    if (deferring) {
      // The message is moved away here, so the branch must return before IdOf could read it.
      Hold(std::move(message));
      return 0;
    }
    handled.push_back(IdOf(message));
    return 1;
  }
  // Ids in the order of handling, not of arrival. A message that was held first enters once, when
  // it is handed on.
  std::vector<int32_t> handled;
};

// Player 0 on machine 1 (the host), players 1 and 2 human seats on machines 4 and 5, player 3 a computer.
class NetWaitTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    gNetworkGame = 1;
    gRecorder.sessionReady = true;
    gLocalPlayerIndex = 0;
    gLocalNetworkId = 1;
    // The index is the player and the value its machine, with 0 for the computer player. The
    // SentBy calls below must use these pairs to count as genuine.
    const uint32_t peers[4] = {1, 4, 5, 0};
    for (int p = 0; p < 4; ++p) {
      game->players[p].peerId = peers[p];
      game->players[p].humanControlled = p < 3;
      game->players[p].humanSeat = p < 3;
    }
    // The waits are built without a session argument, yet they act on this one, so the pointer
    // must be set before a test creates a wait.
    gpRemoteSession = &session;
    gDrops.clear();
    gNetSessionHooks.handlePlayerDrop = [](int32_t id) { gDrops.push_back(id); };
    gTurnOwnerIndex = 0;
  }
  void TearDown() override {
    // The session is a member of the fixture and dies with it, so the global pointer must not
    // outlast the test.
    gpRemoteSession = nullptr;
    ResetNetSessionHooksForTests();
    GameTest::TearDown();
  }
  // Reads everything recorded since the start of the test. Nothing is cleared, so a second call
  // also returns the earlier ids.
  std::vector<int32_t> SentIds() {
    std::vector<int32_t> ids;
    for (const RecordedCall& call : gRecorder.Named("sendMsg")) ids.push_back(IdOf(call.bytes));
    return ids;
  }

  RemoteSession session;
};

}  // namespace

TEST_F(NetWaitTest, AHeldMessageSurvivesANestedWaitAndGoesOnTheNextPlainPoll) {
  session.PushHandler(std::make_unique<CountingHandler>());
  auto& screen = static_cast<CountingHandler&>(session.Current());
  ASSERT_TRUE(session.Receive(SentBy(BuildNetMsg(1016, I32Bytes(1)), 0, 1)));
  bool handled = false;
  // The result and the flag differ here: 0 is what HandleMsg returned on holding, while the flag
  // says that a message was dealt with.
  EXPECT_EQ(screen.Poll(true, &handled), 0);
  EXPECT_TRUE(handled);
  ASSERT_NE(screen.GetHeldMsg(), nullptr);
  {
    // The wait lives in its own block because its end is what brings the screen back as current,
    // with the held message returned to it.
    LevelPickWait wait;
    EXPECT_NE(&session.Current(), &screen) << "the wait's pause is current";
    EXPECT_NE(session.Current().GetHeldMsg(), nullptr) << "the pause took the held message";
    EXPECT_EQ(session.Current().Poll(false, &handled), 0);
    EXPECT_FALSE(handled) << "the pause takes nothing";
  }
  ASSERT_EQ(&session.Current(), &screen);
  ASSERT_NE(screen.GetHeldMsg(), nullptr);
  // A deferring poll keeps it held and takes nothing new.
  ASSERT_TRUE(session.Receive(SentBy(BuildNetMsg(1071, {}), 1, 4)));
  EXPECT_EQ(screen.Poll(true, &handled), 0);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(screen.handled.empty());
  // Message 1071 stays in the session's queue because the handler is still holding 1016.
  EXPECT_EQ(session.Queued(), 1u);
  // The first plain poll hands the held one on, the next the queued one.
  EXPECT_EQ(screen.Poll(false, &handled), 1);
  EXPECT_EQ(screen.Poll(false, &handled), 1);
  EXPECT_EQ(screen.handled, (std::vector<int32_t>{1016, 1071}));
  EXPECT_EQ(screen.Poll(false, &handled), 0);
  EXPECT_FALSE(handled);
}

TEST_F(NetWaitTest, TheHostsReadyWaitCountsReportsAfterItsQuietTime) {
  VirtualClock clock(10000);
  ReadyWait wait;
  // Set to the clock's time so that Pass measures from it: 10100 is 100 ms in, and 13000 is
  // exactly 3000 ms, which already ends the quiet time.
  wait.startTick = 10000;
  ASSERT_TRUE(session.Receive(SentBy(BuildNetMsg(1012, {}), 1, 4)));
  EXPECT_FALSE(wait.Pass(10100));
  EXPECT_EQ(session.Queued(), 1u) << "messages of the first 3000 ms stay queued";
  EXPECT_TRUE(SentIds().empty()) << "the host reports nothing";
  EXPECT_FALSE(wait.Pass(13000));
  EXPECT_TRUE(wait.ready[1]) << "the early report still counts";
  // A report from a machine that is not the player's is refused.
  ASSERT_TRUE(session.Receive(SentBy(BuildNetMsg(1012, {}), 2, 4)));
  EXPECT_FALSE(wait.Pass(13010));
  EXPECT_FALSE(wait.ready[2]);
  ASSERT_TRUE(session.Receive(SentBy(BuildNetMsg(1012, {}), 2, 5)));
  EXPECT_TRUE(wait.Pass(13020)) << "every human seat is ready (player 3 is a computer)";
}

TEST_F(NetWaitTest, AClientsReadyWaitReportsAndEndsOnTheHostsWordOrWhenTheRestAreReady) {
  VirtualClock clock(10000);
  // Player 1 and machine 4 belong together in the table of SetUp; changing only one would make the
  // local identity inconsistent.
  gLocalPlayerIndex = 1;
  gLocalNetworkId = 4;
  gRecorder.texts[469] = "An empty seat";
  {
    ReadyWait wait;
    wait.startTick = 10000;
    // The first pass reports at once. At 11000 exactly 1000 ms have gone by, which is not enough;
    // at 11001 it is 1001, so the second report goes out.
    EXPECT_FALSE(wait.Pass(10000));
    EXPECT_FALSE(wait.Pass(11000));
    EXPECT_FALSE(wait.Pass(11001));
    EXPECT_EQ(SentIds(), (std::vector<int32_t>{1012, 1012})) << "a report when more than 1000 ms passed";
    // Only the host says that everyone is ready.
    ASSERT_TRUE(session.Receive(SentBy(BuildNetMsg(1013, {}), 2, 5)));
    EXPECT_FALSE(wait.Pass(13000));
    ASSERT_TRUE(session.Receive(SentBy(BuildNetMsg(1013, {}), 0, 1)));
    EXPECT_TRUE(wait.Pass(13001));
  }
  {
    ReadyWait wait;
    wait.startTick = 10000;
    // The host is marked ready by hand and the local player needs no report, which leaves only
    // player 2 to wait for.
    wait.ready[0] = true;
    // Player 2's machine leaves: its seat goes, and everyone left is ready.
    session.QueuePlayerLeft(5);
    EXPECT_TRUE(wait.Pass(13000));
    EXPECT_STREQ(game->players[2].name, "An empty seat");
    EXPECT_EQ(game->players[2].peerId, 0u);
    EXPECT_FALSE(game->players[2].humanSeat);
    EXPECT_FALSE(game->players[2].humanControlled);
  }
}

TEST_F(NetWaitTest, ALevelPickIsAppliedOnlyFromTheAwaitedPlayerForItsHero) {
  // A reference to the game's own hero, so the checks below see what the wait changed. The choice
  // is a copy, and editing it leaves the game alone.
  type_hero& hero = game->heroes[6];
  hero.id = 6;
  hero.owner = 1;
  type_hero choice = hero;
  choice.skillLevel[0] = 2;
  choice.skillLevel[5] = 1;
  choice.skillCount = 2;
  choice.primarySkill[0] = 7;
  const std::vector<uint8_t> good = SentBy(BuildLevelPickMsg(choice), 1, 4);
  std::vector<uint8_t> tooHigh = good;
  // Each bad message differs from the good one in a single field, so a refusal can be traced to
  // that field. Here one skill level becomes 4.
  tooHigh[24] = 4;
  std::vector<uint8_t> miscounted = good;
  // The choice knows two skills, so a count of 3 contradicts its own levels.
  PutU32At(miscounted, 56, 3);
  std::vector<uint8_t> otherOwner = good;
  PutU32At(otherOwner, 20, 7);
  // Hero 7 exists and belongs to player 2, so the pick naming it fails on ownership and not for
  // want of a hero.
  game->heroes[7].id = 7;
  game->heroes[7].owner = 2;
  struct Case {
    const char* what;
    std::vector<uint8_t> message;
  } refused[] = {
      {"from another player's machine", SentBy(good, 2, 5)},
      {"from a machine not the player's", SentBy(good, 1, 5)},
      {"a skill at level 4", tooHigh},
      {"a count that is not the skills known", miscounted},
      {"another player's hero", otherOwner},
  };
  // The first two cases differ: player 2 on machine 5 is a genuine pair but not the awaited
  // player, while player 1 on machine 5 is the awaited player from the wrong machine.
  for (const Case& c : refused) {
    LevelPickWait wait;
    wait.awaitedPlayer = 1;
    ASSERT_TRUE(session.Receive(c.message)) << c.what;
    EXPECT_FALSE(wait.TakeMessage()) << c.what;
    EXPECT_EQ(hero.skillLevel[0], 0) << c.what;
  }
  LevelPickWait wait;
  wait.awaitedPlayer = 1;
  ASSERT_TRUE(session.Receive(good));
  EXPECT_TRUE(wait.TakeMessage());
  EXPECT_TRUE(wait.applied);
  EXPECT_EQ(hero.skillLevel[0], 2);
  EXPECT_EQ(hero.skillLevel[5], 1);
  EXPECT_EQ(hero.skillCount, 2);
  EXPECT_EQ(hero.primarySkill[0], 7);
}

TEST_F(NetWaitTest, TheRemoteBattleWaitGoesOnPastOtherDeparturesAndKeepsTheRecord) {
  gRecorder.texts[471] = "The player in turn has left.";
  std::vector<uint8_t> record = SentBy(InitBattleRecordMsg(), 1, 4);
  {
    RemoteBattleWait wait;
    wait.awaitedPlayer = 1;
    // Machine 5 is not the awaited one, so its departure reaches the drop hook and the wait
    // carries on.
    session.QueuePlayerLeft(5);  // player 2 leaves
    EXPECT_FALSE(wait.TakeMessage());
    EXPECT_EQ(gDrops, std::vector<int32_t>{5});
    EXPECT_FALSE(wait.awaitedPlayerLeft);
    // What the wait does not take is kept for the map beneath.
    ASSERT_TRUE(session.Receive(SentBy(BuildNetMsg(1016, I32Bytes(1)), 0, 1)));
    EXPECT_FALSE(wait.TakeMessage());
    // A record from another machine does not end it; the awaited one does.
    ASSERT_TRUE(session.Receive(SentBy(record, 2, 5)));
    EXPECT_FALSE(wait.TakeMessage());
    ASSERT_TRUE(session.Receive(record));
    EXPECT_TRUE(wait.TakeMessage());
    EXPECT_EQ(wait.battleMessage, record);
  }
  // The block above has ended the wait, and message 1016 has passed from it to the handler
  // beneath.
  ASSERT_NE(session.Current().GetHeldMsg(), nullptr);
  EXPECT_EQ(IdOf(*session.Current().GetHeldMsg()), 1016);

  // When the awaited player's machine 4 leaves, the wait ends without a record. A true result
  // therefore does not promise a battleMessage; awaitedPlayerLeft tells the two endings apart.
  RemoteBattleWait wait;
  wait.awaitedPlayer = 1;
  session.QueuePlayerLeft(4);
  EXPECT_TRUE(wait.TakeMessage());
  EXPECT_TRUE(wait.awaitedPlayerLeft);
  EXPECT_TRUE(wait.battleMessage.empty());
}

TEST_F(NetWaitTest, TheCreatureIsNeverKind54Or55AndProgressWaitsEnd) {
  VirtualClock clock(0);
  bool seen[112] = {};
  for (uint32_t tick = 0; tick < 3000; ++tick) {
    clock.Set(tick);
    const int kind = CAnimatedDlg::ChooseCreature();
    // The range is asserted before the kind is used as an index, so a bad value stops the test
    // instead of writing outside the array.
    ASSERT_GE(kind, 0);
    ASSERT_LT(kind, 112);
    seen[kind] = true;
  }
  EXPECT_FALSE(seen[54]);
  EXPECT_FALSE(seen[55]);
  // Both ends of the range and both neighbours of the gap must turn up, which shows that the
  // choice skips no more than it should at these edges.
  EXPECT_TRUE(seen[0] && seen[53] && seen[56] && seen[111]);

  // A progress wait ends when what it waits for came, and never later than its deadline.
  EXPECT_FALSE(ProgressWaitOver(true, 24999, 25000));
  EXPECT_TRUE(ProgressWaitOver(true, 25000, 25000));
  EXPECT_TRUE(ProgressWaitOver(false, 5000, 25000));
}
