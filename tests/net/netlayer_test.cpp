// The game message layer: the id table every received message is checked against, compression, the
// queue with its inflating pop, the messages the session answers itself, the sends and the keep-alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "game/transfermsg.h"
#include "net/chatlog.h"
#include "net/netcompress.h"
#include "net/netmsg.h"
#include "net/netmsgtable.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "net/remotesession.h"
#include "support/game_fixture.h"
#include "support/net_message_bytes.h"
#include "support/virtual_clock.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& m, size_t at) {
  return static_cast<uint32_t>(m[at]) | static_cast<uint32_t>(m[at + 1]) << 8 |
         static_cast<uint32_t>(m[at + 2]) << 16 | static_cast<uint32_t>(m[at + 3]) << 24;
}

std::vector<uint8_t> Zeros1066() {
  return BuildNetMsg(1066, std::vector<uint8_t>(2264 - 20, 0));
}

// A network game on this machine (player 0, id 1, the host) with player 1 on machine 4 and player 2 on
// machine 5; sends are recorded.
class NetLayerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    gNetworkGame = 1;
    gRecorder.sessionReady = true;
    gLocalPlayerIndex = 0;
    gLocalNetworkId = 1;
    game->players[0].peerId = 1;
    game->players[1].peerId = 4;
    game->players[2].peerId = 5;
    gpRemoteSession = &session;
    gTurnOwnerIndex = 1;
  }
  void TearDown() override {
    gpRemoteSession = nullptr;
    gNetFatalExit = nullptr;
    gPendingDepartedPeer = 0;
    gLastKeepAlive = 0;
    GameTest::TearDown();
  }
  std::vector<RecordedCall> Sent() { return gRecorder.Named("sendMsg"); }

  RemoteSession session;
};

}  // namespace

TEST(NetMsgTable, ReceivedMessagesAreCheckedBeforeAnythingReadsThem) {
  std::vector<uint8_t> wrongTotal = BuildNetMsg(1071, {});
  wrongTotal[12] = 21;
  std::vector<uint8_t> compressedFit = CompressNetMsg(Zeros1066());
  std::vector<uint8_t> tooLargeInflation = compressedFit;
  PutU32At(tooLargeInflation, 16, 70000);
  std::vector<uint8_t> notItsLength = compressedFit;
  PutU32At(notItsLength, 16, 2000);
  std::vector<uint8_t> grown = BuildNetMsg(1066, std::vector<uint8_t>(2244, 1));
  PutU32At(grown, 16, 30);
  struct Case {
    const char* what;
    std::vector<uint8_t> message;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"a header cut short", std::vector<uint8_t>(19, 0), "a message of 19 bytes has no whole header"},
      {"an id never used", BuildNetMsg(1007, {}), "no message has id 1007"},
      {"an id beyond the table", BuildNetMsg(1082, {}), "no message has id 1082"},
      {"a total that is not its size", wrongTotal, "total length 21 but 20 bytes"},
      {"a keep-alive with a payload", BuildNetMsg(1071, {0}), "21 bytes, not 20"},
      {"a header-only keep-alive", BuildNetMsg(1071, {}), ""},
      {"a chat line", BuildNetMsg(1004, {'h', 0}), ""},
      {"a chat line longer than 127", BuildNetMsg(1004, std::vector<uint8_t>(129, 'a')),
       "149 bytes, not 21..148"},
      {"a hero update compressed", compressedFit, ""},
      {"compressed from more than 65,556 bytes", tooLargeInflation, "compressed from 70000 bytes, not 2264"},
      {"compressed from a length its id never has", notItsLength, "compressed from 2000 bytes, not 2264"},
      {"compressed from fewer bytes than sent", grown, "compressed from 30 bytes, not 2264"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(CheckReceivedNetMsg(c.message, &why), c.refusal.empty()) << c.what;
    EXPECT_EQ(why, c.refusal) << c.what;
  }
}

TEST(NetCompress, SmallerOnlyAndTheHeaderTellsTheWholeLength) {
  // Nothing deflates a header-only message to fewer than its 20 bytes.
  EXPECT_TRUE(CompressNetMsg(BuildNetMsg(1071, {})).empty());
  EXPECT_EQ(NetMsgCompressRoom(2264), 2728u);
  EXPECT_EQ(NetMsgCompressRoom(20), 36u);

  std::vector<uint8_t> plain = SentBy(Zeros1066(), 2, 5);
  std::vector<uint8_t> packed = CompressNetMsg(plain);
  ASSERT_FALSE(packed.empty());
  EXPECT_LT(packed.size(), plain.size());
  EXPECT_EQ(std::vector<uint8_t>(packed.begin(), packed.begin() + 12),
            std::vector<uint8_t>(plain.begin(), plain.begin() + 12));
  EXPECT_EQ(U32(packed, 12), packed.size());
  EXPECT_EQ(U32(packed, 16), 2264u);
  EXPECT_TRUE(IsCompressedNetMsg(packed));
  ASSERT_TRUE(InflateNetMsg(packed, 65556));
  EXPECT_EQ(packed.size(), 2264u);
  EXPECT_EQ(U32(packed, 16), 2264u) << "inflated: the uncompressed length equals the total, plain";
  EXPECT_FALSE(IsCompressedNetMsg(packed));
  EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 20, packed.end()), std::vector<uint8_t>(2244, 0));

  // Bytes that do not inflate, or inflate past the limit, leave the message as it was.
  std::vector<uint8_t> bad = CompressNetMsg(plain);
  bad[bad.size() - 3] ^= 0x5A;
  bad[24] ^= 0x33;
  const std::vector<uint8_t> kept = bad;
  EXPECT_FALSE(InflateNetMsg(bad, 65556));
  EXPECT_EQ(bad, kept);
  std::vector<uint8_t> big = CompressNetMsg(plain);
  EXPECT_FALSE(InflateNetMsg(big, 1000));
}

TEST_F(NetLayerTest, PopInflatesAndDropsWhatDoesNotInflate) {
  // An uncompressed length equal to the total: the message as it came.
  std::vector<uint8_t> keepAlive = SentBy(BuildNetMsg(1071, {}), 1, 4);
  PutU32At(keepAlive, 16, 20);
  ASSERT_TRUE(session.Receive(keepAlive));
  std::vector<uint8_t> popped;
  ASSERT_TRUE(PopNetMsg(popped));
  EXPECT_EQ(popped, keepAlive);

  // A compressed one: a peek leaves it queued and hands out the inflated copy, the pop takes it.
  const std::vector<uint8_t> plain = SentBy(Zeros1066(), 1, 4);
  ASSERT_TRUE(session.Receive(CompressNetMsg(plain)));
  ASSERT_TRUE(PopNetMsg(popped, false));
  EXPECT_EQ(popped.size(), 2264u);
  EXPECT_EQ(session.Queued(), 1u);
  ASSERT_TRUE(PopNetMsg(popped));
  EXPECT_EQ(std::vector<uint8_t>(popped.begin() + 20, popped.end()),
            std::vector<uint8_t>(plain.begin() + 20, plain.end()));
  EXPECT_EQ(session.Queued(), 0u);

  // One that fails to inflate is dropped in either mode: nothing is seen, nothing stays queued.
  for (bool remove : {true, false}) {
    std::vector<uint8_t> spoiled = CompressNetMsg(plain);
    spoiled[22] ^= 0xFF;
    spoiled[23] ^= 0xFF;
    ASSERT_TRUE(session.Receive(spoiled));
    EXPECT_FALSE(PopNetMsg(popped, remove));
    EXPECT_TRUE(popped.empty());
    EXPECT_EQ(session.Queued(), 0u) << remove;
  }
  // Outside network play nothing is taken.
  ASSERT_TRUE(session.Receive(keepAlive));
  gNetworkGame = 0;
  EXPECT_FALSE(PopNetMsg(popped));
  EXPECT_EQ(session.Queued(), 1u);
}

TEST_F(NetLayerTest, SendsReachMachinesThatExistAndCompressWhenSmaller) {
  std::vector<uint8_t> message = BuildNetMsg(1016, I32Bytes(2));
  game->players[3].peerId = 0;  // a computer player
  EXPECT_TRUE(SendNetMsgToPlayer(message, 3)) << "nobody to tell counts as told";
  EXPECT_TRUE(Sent().empty());

  std::vector<uint8_t> update = Zeros1066();
  ASSERT_TRUE(SendNetMsgToPlayer(update, 2, true));
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].args[0], 5);
  const std::vector<uint8_t> wire = Sent()[0].bytes;
  EXPECT_LT(wire.size(), 2264u);
  EXPECT_EQ(U32(wire, 16), 2264u);
  EXPECT_EQ(U32(wire, 4), 1u) << "the sender fields go with the copy";
  EXPECT_EQ(update.size(), 2264u) << "the caller's message stays plain";
  EXPECT_EQ(U32(update, 16), 0u);
  EXPECT_EQ(U32(update, 4), 1u);

  // What would not be smaller goes as it is.
  std::vector<uint8_t> keepAlive = BuildNetMsg(1071, {});
  ASSERT_TRUE(SendNetMsgToPlayer(keepAlive, 127, true));
  EXPECT_EQ(Sent().back().bytes.size(), 20u);
  EXPECT_EQ(Sent().back().args[0], -1);
  // The session's send reads destination 0 as everyone.
  ASSERT_TRUE(SendNetPacket(keepAlive, 0));
  EXPECT_EQ(Sent().back().args[0], -1);

  // Without a ready session, or outside network play, every send is false and nothing goes.
  const size_t before = Sent().size();
  gRecorder.sessionReady = false;
  EXPECT_FALSE(SendNetMsgToPlayer(message, 1));
  gRecorder.sessionReady = true;
  gNetworkGame = 0;
  EXPECT_FALSE(SendNetMsgToPlayer(message, 1));
  EXPECT_FALSE(SendNetMsgToPlayer(message, 3));
  EXPECT_FALSE(SendNetMsgToNetId(message, 4));
  EXPECT_EQ(Sent().size(), before);
}

TEST_F(NetLayerTest, TheSessionAnswersPingsAndRemovalsItself) {
  VirtualClock clock(50000);
  gRecorder.texts[67] = "Round trip: %d ms";
  // A ping from player 1's machine is answered at once with its own tick, and not queued.
  ASSERT_TRUE(session.Receive(SentBy(BuildNetMsg(1072, I32Bytes(12345)), 1, 4)));
  ReceiveNetMessages();
  EXPECT_EQ(session.Queued(), 0u);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].args[0], 4);
  EXPECT_EQ(U32(Sent()[0].bytes, 8), 1073u);
  EXPECT_EQ(U32(Sent()[0].bytes, 20), 12345u);

  // The answer to this machine's ping shows the round trip as a line of the answering player.
  ASSERT_TRUE(session.Receive(SentBy(BuildNetMsg(1073, I32Bytes(49000)), 2, 5)));
  ReceiveNetMessages();
  EXPECT_EQ(session.Queued(), 0u);
  ASSERT_GT(gChatLog.Count(), 0);
  const std::string line = gChatLog.Line(gChatLog.Count() - 1);
  EXPECT_NE(line.find("Round trip: 1000 ms"), std::string::npos) << line;

  // A removal of another machine from the machine in turn becomes a local 1014 for it.
  ASSERT_TRUE(session.Receive(SentBy(BuildRemovePeerMsg(5), 1, 4)));
  std::vector<uint8_t> left;
  ASSERT_TRUE(PopNetMsg(left));
  EXPECT_EQ(U32(left, 8), 1014u);
  EXPECT_EQ(left.size(), 24u);
  EXPECT_EQ(U32(left, 20), 5u);
  EXPECT_EQ(U32(left, 4), 5u);
  int32_t networkId = 0;
  EXPECT_TRUE(AcceptPlayerLeft(left, networkId)) << "the handlers take it as machine 5 leaving";
  EXPECT_EQ(networkId, 5);
}

TEST_F(NetLayerTest, OnlyTheHostOrTheMachineInTurnRemovesThisOne) {
  std::vector<std::string> exits;
  static std::vector<std::string>* seen = nullptr;
  seen = &exits;
  gNetFatalExit = [](const char* text) { seen->push_back(text ? text : ""); };
  gRecorder.texts[329] = "The network game has ended.";
  gLocalNetworkId = 5;
  gLocalPlayerIndex = 2;
  game->players[0].peerId = 1;
  // Player 2's own machine is not in turn (player 1 is) and not the host: dropped.
  game->players[3].peerId = 6;
  ASSERT_TRUE(session.Receive(SentBy(BuildRemovePeerMsg(5), 3, 6)));
  ReceiveNetMessages();
  EXPECT_TRUE(exits.empty());
  EXPECT_EQ(gNetworkGame, 1);
  EXPECT_EQ(session.Queued(), 0u);
  // The machine in turn giving up on this one: network play ends with the message.
  ASSERT_TRUE(session.Receive(SentBy(BuildRemovePeerMsg(5), 1, 4)));
  ReceiveNetMessages();
  EXPECT_EQ(exits, std::vector<std::string>{"The network game has ended."});
  EXPECT_EQ(gNetworkGame, 0);
}

TEST_F(NetLayerTest, KeepAliveOnlyInHumanTurnsAndNothingOnceTheGameIsOver) {
  VirtualClock clock(1000);
  SetCurrentPlayer(0);
  game->players[0].humanControlled = 1;
  game->players[0].humanSeat = 1;
  NetworkIdleTick();
  EXPECT_EQ(gLastKeepAlive, 1000u) << "the first pass starts the clock";
  clock.Advance(600000);
  NetworkIdleTick();
  EXPECT_TRUE(Sent().empty()) << "not before 600,000 ms have passed";
  clock.Advance(1);
  NetworkIdleTick();
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].args[0], -1);
  EXPECT_EQ(Sent()[0].bytes.size(), 20u);
  EXPECT_EQ(U32(Sent()[0].bytes, 8), 1071u);
  EXPECT_EQ(gLastKeepAlive, 601001u);

  // A computer turn stops the clock; the next human turn starts it afresh.
  game->players[0].humanSeat = 0;
  NetworkIdleTick();
  EXPECT_EQ(gLastKeepAlive, 0u);
  game->players[0].humanSeat = 1;
  clock.Advance(700000);
  NetworkIdleTick();
  EXPECT_EQ(Sent().size(), 1u);

  // With the game over nothing goes out and nothing comes in.
  clock.Advance(700000);
  gGameOver = 1;
  ASSERT_TRUE(session.Receive(SentBy(BuildNetMsg(1072, I32Bytes(1)), 1, 4)));
  NetworkIdleTick();
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_EQ(session.Queued(), 1u);
  gGameOver = 0;
}

TEST_F(NetLayerTest, DepartedPeersQueueAndTheNameListKeepsItsOrder) {
  gPendingDepartedPeer = 4;
  ReceiveNetMessages();
  EXPECT_EQ(gPendingDepartedPeer, 0);
  std::vector<uint8_t> left;
  ASSERT_TRUE(PopNetMsg(left));
  EXPECT_EQ(U32(left, 8), 1014u);
  EXPECT_EQ(U32(left, 0), 1u) << "from the player machine 4 played";
  EXPECT_EQ(U32(left, 20), 4u);

  session.QueueCopy(BuildNetMsg(1071, {}));
  session.QueueCopy(BuildNetMsg(1016, I32Bytes(1)));
  EXPECT_EQ(session.Queued(), 2u);
  session.ClearQueue();
  EXPECT_EQ(session.Queued(), 0u);
  EXPECT_EQ(session.QueuedBytes(), 0u);

  EXPECT_EQ(AddLocalPlayerName("Ada"), 1);
  EXPECT_EQ(AddLocalPlayerName("Brand"), 2);
  EXPECT_EQ(AddLocalPlayerName("Cora"), 3);
  EXPECT_TRUE(RemoveLocalPlayerName(2));
  EXPECT_FALSE(RemoveLocalPlayerName(2));
  EXPECT_EQ(AddLocalPlayerName("Dain"), 4) << "keys are never given twice";
  std::vector<std::string> names;
  for (const RemoteSession::NameEntry& entry : session.Names()) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Ada", "Cora", "Dain"}));
}

TEST_F(NetLayerTest, BuildersAndTheLocalName) {
  const std::vector<uint8_t> chat = NetMsg::InitChat(std::string(200, 'w').c_str());
  EXPECT_EQ(chat.size(), 148u);
  EXPECT_EQ(chat.back(), 0);
  EXPECT_EQ(U32(chat, 0), 0u);
  EXPECT_EQ(NetMsg::InitChat("hello").size(), 26u);
  const std::vector<uint8_t> drop = NetMsg::InitDropUpdate(-1);
  EXPECT_EQ(drop.size(), 24u);
  EXPECT_EQ(U32(drop, 8), 1017u);
  EXPECT_EQ(U32(drop, 20), 0xFFFFFFFFu);

  struct Case {
    int32_t network;
    int32_t dpid;
    const char* name;
    const char* store;
    const char* shown;
  } cases[] = {
      {0, 0, "A name longer than twenty", "A name longer than t", "A name longer than t"},
      {1, 3, "Jos\xC3\xA9", "Jos\xC3\xA9", "Jos\xE9"},
      // What the code page cannot hold is transliterated, in the program's "C" locale mostly to "?"; a
      // name with nothing to show is the player's store id (0 without a client).
      {1, 3, "\xE6\x9D\xB1", "\xE6\x9D\xB1", "?"},
      {1, 3, "", "", "0"},
      {0, 3, "\xE6\x9D\xB1", "\xE6\x9D\xB1", "\xE6\x9D\xB1"},
  };
  for (const Case& c : cases) {
    gNetworkGame = c.network;
    gLocalNetPlayer.m_dpid = c.dpid;
    gLocalNetPlayer.SetName(c.name);
    EXPECT_STREQ(gLocalNetPlayer.storeName, c.store) << c.name;
    EXPECT_STREQ(gLocalNetPlayer.displayName, c.shown) << c.name;
  }
  EXPECT_EQ(&gLocalNetworkId, &gLocalNetPlayer.m_dpid);
}
