#include "net/netmsg.h"

#include <gtest/gtest.h>

#include "net/netsession.h"
#include "net/remotesession.h"
#include "support/game_fixture.h"

namespace {

std::vector<int64_t> Destinations() {
  std::vector<int64_t> destinations;
  for (const RecordedCall& call : gRecorder.Named("sendMsg")) destinations.push_back(call.args[0]);
  return destinations;
}

}  // namespace

// Messages go out only while a network game runs and the session is ready, to a machine's id, to every
// machine (-1, or player 127), never to id 0 (no machine), and always with this machine's sender fields.
TEST_F(GameTest, SendsGoToMachinesThatExist) {
  gLocalPlayerIndex = 3;
  gLocalNetworkId = 9;
  game->players[1].peerId = 4;
  std::vector<uint8_t> message = BuildNetMsg(1002, {1, 0, 0, 0});
  RemoteSession session;
  gpRemoteSession = &session;

  EXPECT_FALSE(SendNetMsgToNetId(message, 4)) << "no network game";
  gNetworkGame = 1;
  EXPECT_FALSE(SendNetMsgToNetId(message, 4)) << "session not ready";
  gRecorder.sessionReady = true;
  EXPECT_TRUE(SendNetMsgToNetId(message, 4));
  EXPECT_FALSE(SendNetMsgToNetId(message, 0));
  EXPECT_TRUE(SendNetMsgToPlayer(message, 1));
  EXPECT_TRUE(SendNetMsgToPlayer(message, 2)) << "a seat without a machine: nobody to tell, nothing sent";
  EXPECT_TRUE(SendNetMsgToPlayer(message, 127));
  EXPECT_FALSE(SendNetMsgToPlayer(message, 8));
  EXPECT_EQ(Destinations(), (std::vector<int64_t>{4, 4, -1}));
  const std::vector<uint8_t> sent = gRecorder.Named("sendMsg")[0].bytes;
  EXPECT_EQ(sent[0], 3);
  EXPECT_EQ(sent[4], 9);

  // A packet goes as it stands; without a ready session it is logged and dropped.
  std::vector<uint8_t> raw = BuildNetMsg(1079, {7, 0, 0, 0});
  EXPECT_TRUE(SendNetPacket(raw, -1));
  EXPECT_EQ(gRecorder.Named("sendMsg").back().bytes, raw) << "sender fields untouched";
  gRecorder.sessionReady = false;
  EXPECT_FALSE(SendNetPacket(raw, -1));
  EXPECT_EQ(gRecorder.Named("sendMsg").size(), 4u);
  gpRemoteSession = nullptr;
}

TEST(NetMsgHeader, ReadsWholePlainMessagesOnly) {
  std::vector<uint8_t> message = BuildNetMsg(1004, {'h', 'i', 0});
  NetMsgHeader header;
  ASSERT_TRUE(ReadNetMsgHeader(message, header));
  EXPECT_EQ(header.id, 1004);
  EXPECT_EQ(header.totalLength, 23u);
  EXPECT_EQ(ChatMessageText(message), "hi");
  message[16] = 23;  // an uncompressed length equal to the total also counts as plain
  EXPECT_TRUE(ReadNetMsgHeader(message, header));
  message[16] = 40;
  std::string error;
  EXPECT_FALSE(ReadNetMsgHeader(message, header, &error));
  EXPECT_EQ(error, "message 1004 is still compressed");
  message[16] = 0;
  message.push_back('!');
  EXPECT_FALSE(ReadNetMsgHeader(message, header, &error));
  EXPECT_EQ(error, "message 1004: total length 23 but 24 bytes");
  // A chat text without its terminator ends with the message.
  EXPECT_EQ(ChatMessageText(BuildNetMsg(1004, {'o', 'k'})), "ok");
}
