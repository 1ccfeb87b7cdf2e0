// The network waits on the screen: the map battle's wait for a remote battle, through the hook the program
// installs, runs its dialog modally and ends with the record the awaited machine sent.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "adventure/battlerecords.h"
#include "adventure/mapbattle.h"
#include "base/byte_reader.h"
#include "game/creature.h"
#include "game/game.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/netwaitdlg.h"
#include "net/remotesession.h"
#include "shell/kb.h"
#include "shell/winmgr.h"
#include "support/widget_art.h"

namespace {

class NetWaitScreenTest : public WidgetArtTest {
 protected:
  void SetUp() override {
    WidgetArtTest::SetUp();
    ResetShellForTests();
    OpenManagers();
    game = std::make_unique<type_game>();
    gpGame = game.get();
    game->players[0].peerId = 1;
    game->players[1].peerId = 4;
    gLocalPlayerIndex = 0;
    gLocalNetworkId = 1;
    gNetworkGame = 1;
    gpRemoteSession = &session;
    kept = gMapBattleServices;
    // The widget art has no creature sprites: the dialog shows its text alone.
    for (int k = 0; k < CREATURE_KIND_COUNT; ++k) {
      sprites[k] = gCreatureTable[k].spriteName;
      gCreatureTable[k].spriteName = "";
    }
  }
  void TearDown() override {
    gMapBattleServices = kept;
    for (int k = 0; k < CREATURE_KIND_COUNT; ++k) gCreatureTable[k].spriteName = sprites[k];
    gpRemoteSession = nullptr;
    gNetworkGame = 0;
    gLocalNetworkId = 0;
    gpGame = nullptr;
    game.reset();
    ResetShellForTests();
    WidgetArtTest::TearDown();
  }

  std::unique_ptr<type_game> game;
  RemoteSession session;
  MapBattleServices kept{};
  const char* sprites[CREATURE_KIND_COUNT] = {};
};

}  // namespace

TEST_F(NetWaitScreenTest, TheMapsRemoteBattleWaitRunsItsDialogUntilTheRecordComes) {
  InstallNetWaitHooks();
  std::vector<uint8_t> record = InitBattleRecordMsg();
  PutU32At(record, 0, 1);
  PutU32At(record, 4, 4);
  // A chat line first, then the record from player 1's machine.
  std::vector<uint8_t> chat = BuildNetMsg(NET_MSG_CHAT, {'g', 'o', 0});
  PutU32At(chat, 0, 1);
  PutU32At(chat, 4, 4);
  ASSERT_TRUE(session.Receive(chat));
  ASSERT_TRUE(session.Receive(record));
  const uint32_t loops = gModalLoopsEntered;
  const size_t depth = session.HandlerDepth();
  std::vector<uint8_t> answer;
  EXPECT_TRUE(gMapBattleServices.waitForRemoteBattle(1, answer));
  EXPECT_EQ(gModalLoopsEntered, loops + 1) << "the wait ran its dialog";
  EXPECT_EQ(answer, record);
  EXPECT_EQ(session.HandlerDepth(), depth) << "the pause is gone with the dialog";
  EXPECT_EQ(session.Queued(), 0u);
}

// A guest's wait for its host: a message of another machine is dropped, the host's first one ends the
// wait and stays for the caller; a second wait starts with nothing kept.
TEST_F(NetWaitScreenTest, TheHostWaitIgnoresOtherPeersAndKeepsTheHostsMessage) {
  auto from = [](int32_t sender, uint8_t mark) {
    std::vector<uint8_t> message = BuildNetMsg(NET_MSG_CHAT, {mark, 0});
    PutU32At(message, 4, static_cast<uint32_t>(sender));
    return message;
  };
  gLocalNetworkId = 2;
  const std::vector<uint8_t> other = from(4, 'a'), host = from(1, 'b'), later = from(1, 'c');
  ASSERT_TRUE(session.Receive(other));
  ASSERT_TRUE(session.Receive(host));
  ASSERT_TRUE(session.Receive(later));
  {
    CHostWaitDlg dialog;
    dialog.WaitForSender(1);
    EXPECT_EQ(dialog.kept, host) << "the peer's message was passed over, the host's kept";
  }
  std::vector<uint8_t> left;
  ASSERT_TRUE(PopNetMsg(left, false));
  EXPECT_EQ(left, later) << "the wait took no more than the host's first message";
  CHostWaitDlg again;
  std::vector<uint8_t> next;
  EXPECT_TRUE(again.Run(next));
  EXPECT_EQ(next, later);
  EXPECT_TRUE(again.kept.empty()) << "the caller took the message over";
}
