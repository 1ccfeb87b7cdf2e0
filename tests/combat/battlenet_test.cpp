// The battle's network messages: their bytes, the checks a peer's action passes, and what a received
// message does to the battle.
#include "combat/battlenet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/combatmgr.h"
#include "game/game.h"
#include "game/hero.h"
#include "net/netsession.h"
#include "shell/eventmessage.h"
#include "support/battle_setups.h"
#include "support/combat_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A link with a queue the test fills and a record of what the battle sent.
class FakeLink final : public BattleNetLink {
 public:
  bool SessionOpen() const override { return true; }
  // Hands out the oldest message first. With an empty queue it returns false and leaves the
  // caller's buffer as it was.
  bool PopBattleMsg(Bytes& message) override {
    if (queue.empty()) return false;
    message = queue.front();
    queue.erase(queue.begin());
    return true;
  }
  // The two records grow together, so sentTo[i] is the player that sent[i] went to. Nothing is
  // delivered, and the battle is told that every send worked.
  bool SendToPlayer(Bytes& message, int player) override {
    sent.push_back(message);
    sentTo.push_back(player);
    return true;
  }
  void HandleDefault(const Bytes& message) override { defaults.push_back(message); }
  void HandlePlayerDrop(int32_t id) override { drops.push_back(id); }
  // A fixed seed lets a test recognise it in the bytes of an action sent from here.
  uint32_t NewSeed() override { return 4242; }
  std::vector<Bytes> queue, sent, defaults;
  std::vector<int> sentTo;
  std::vector<int32_t> drops;
};

// Runs a battle against a FakeLink instead of a real session. Tests put a peer's messages in the
// link's queue, let the manager take them, then look at the battle and at what the link recorded.
class BattleNet : public BattleFieldTest {
 protected:
  // The player index and network id are globals that OpenNetworkDuel and the byte test overwrite,
  // so they are saved here before a test can touch them.
  void SetUp() override {
    BattleFieldTest::SetUp();
    savedPlayer_ = gLocalPlayerIndex;
    savedId_ = gLocalNetworkId;
    SetBattleNetLink(&link);
  }
  // The link is a member of the fixture, so the battle must let go of it before the fixture is
  // destroyed. The session hooks are reset too, because the chat test installs one that writes to
  // a vector local to that test.
  void TearDown() override {
    SetBattleNetLink(nullptr);
    gLocalPlayerIndex = savedPlayer_;
    gLocalNetworkId = savedId_;
    gNetworkGame = 0;
    gBattleNetPlayers[0] = gBattleNetPlayers[1] = 127;
    ResetNetSessionHooksForTests();
    BattleFieldTest::TearDown();
  }

  // Two human seats, this machine playing `local`, the other machine's player a peer; both chose quick
  // combat, so the battle is hidden on both.
  void OpenNetworkDuel(int local) {
    // Player p gets peer id p + 1. With local = 1 this machine is therefore number 2 and plays
    // side 1, while player 0 on machine 1 is the peer.
    gNetworkGame = 1;
    for (int p = 0; p < 2; ++p) {
      game->players[p].humanSeat = 1;
      game->players[p].humanControlled = p == local ? 1 : 0;
      game->players[p].word = 1;
      game->players[p].peerId = static_cast<uint32_t>(p + 1);
    }
    gLocalPlayerIndex = local;
    gLocalNetworkId = local + 1;
    gBattleNetPlayers[0] = 0;
    gBattleNetPlayers[1] = 1;
    Creature(0).speed = 9;  // the attacker acts first
    ASSERT_NE(PrepareBattleSetup("duel", BATTLE_SETUP_X, BATTLE_SETUP_Y, 0), nullptr);
    manager->Open(0);
    // Callers count on side 0 holding the first turn: with local = 1 the battle starts by waiting
    // for the peer, with local = 0 by waiting for this machine.
    ASSERT_EQ(manager->sideToAct, 0);
  }

  // A 1006 from a player.
  static Bytes Action(int from, int32_t id, BattleActionMsg action) {
    // Writes only the lowest byte of the two little-endian sender fields, the player at offset 0
    // and the machine at offset 4, which is enough for ids below 256. The two are separate so that
    // a test can pair a player with the wrong machine.
    Bytes message = BuildBattleActionMsg(action);
    message[0] = static_cast<uint8_t>(from);
    message[4] = static_cast<uint8_t>(id);
    return message;
  }

  // Runs one round of the battle's message handling with an empty event. The tests expect 1 while
  // the battle goes on and 2 once it has ended.
  int Pass() {
    EventMessage msg{};
    return manager->ProcessMessage(msg);
  }

  FakeLink link;

 private:
  int32_t savedPlayer_ = 0, savedId_ = 0;
};

// The numbers are 32-bit and little-endian. The header takes 20 bytes: player at 0, machine at 4,
// message number at 8, whole length at 12, and zeros at 16. So 0xEE 0x03 reads as 0x03EE, which is
// 1006, and five body values make 20 + 5 * 4 = 40 bytes.
TEST_F(BattleNet, MessagesHaveTheirExactBytes) {
  gLocalPlayerIndex = 2;
  gLocalNetworkId = 0x0A0B0C0D;
  Bytes action = BuildBattleActionMsg({6, 95, 94, -1, 0x12345678});
  // Fills the first eight bytes from the two globals set above. The messages below are compared
  // without this step, so their sender fields are still zero.
  FillNetMsgSender(action);
  EXPECT_EQ(action, (Bytes{2, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 0xEE, 0x03, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0,
                           6, 0, 0, 0, 95, 0, 0, 0, 94, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(BuildTacticsDoneMsg(), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x03, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BuildPlayerLeftMsg(0x1234),
            (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0xF6, 0x03, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0, 0}));
  BattleActionMsg read;
  ASSERT_TRUE(ReadBattleActionMsg(action, read));
  EXPECT_EQ(read.kind, 6);
  EXPECT_EQ(read.parameter1, 95);
  EXPECT_EQ(read.targetHex, 94);
  EXPECT_EQ(read.parameter3, -1);
  EXPECT_EQ(read.seed, 0x12345678u);
  // The buffer still has 40 bytes while its header claims 41, so the mismatch alone must refuse
  // it.
  Bytes misnamed = action;
  misnamed[12] = 41;
  EXPECT_FALSE(ReadBattleActionMsg(misnamed, read)) << "the header's length is the message's";
  // Now buffer and header agree on 41, which leaves the fixed size of a 1006 as the reason for
  // refusal.
  action.push_back(0);
  action[12] = 41;
  EXPECT_FALSE(ReadBattleActionMsg(action, read)) << "a 1006 is exactly 40 bytes";
  int32_t id = 0;
  EXPECT_FALSE(ReadPlayerLeftMsg(BuildTacticsDoneMsg(), id));
}

// Calls the check directly, so an accepted action is not carried out. The later cases rely on
// that, as they still need player 0 to hold the turn.
TEST_F(BattleNet, APeersActionRunsOnlyAfterItsChecks) {
  OpenNetworkDuel(1);  // this machine plays the defender; the attacker's player 0 is the peer 1
  type_hero& attacker = game->heroes[0];
  attacker.worn[17].id = 0;  // the spell book
  attacker.availableSpells[15] = 1;
  attacker.spellPoints = 100;
  // Asked of the manager rather than written as a number, so that cost and cost - 1 lie on either
  // side of the limit whatever the armies are worth.
  const int32_t cost = static_cast<int32_t>(manager->GetSurrenderCost());
  struct Case {
    const char* what;
    Bytes message;
    BattleActionCheck expected;
  };
  // The header is raised to 41 along with the buffer, so the message is consistent in itself and
  // fails on its size alone.
  Bytes longer = Action(0, 1, {BATTLE_ACTION_WAIT, -1, -1, -1, 7});
  longer.push_back(0);
  longer[12] = 41;
  // Each refused case breaks one rule, so the expected reason is unambiguous. The sender is tested
  // twice: player 1 on its own machine 2 does not hold the turn, and player 0 holds it but does
  // not play on machine 2. parameter1 changes its meaning with the kind: the hex a melee strikes
  // from, the spell of a cast, or the sum offered in a surrender.
  const Case cases[] = {
      {"a wait", Action(0, 1, {BATTLE_ACTION_WAIT, -1, -1, -1, 7}), BattleActionCheck::ACCEPTED},
      {"another player", Action(1, 2, {BATTLE_ACTION_WAIT, -1, -1, -1, 7}), BattleActionCheck::WRONG_SENDER},
      {"the player from another machine", Action(0, 2, {BATTLE_ACTION_WAIT, -1, -1, -1, 7}),
       BattleActionCheck::WRONG_SENDER},
      {"41 bytes", longer, BattleActionCheck::BAD_LENGTH},
      {"kind 13", Action(0, 1, {13, -1, -1, -1, 7}), BattleActionCheck::BAD_KIND},
      {"kind -1", Action(0, 1, {-1, -1, -1, -1, 7}), BattleActionCheck::BAD_KIND},
      {"a move off the field", Action(0, 1, {BATTLE_ACTION_MOVE, -1, 187, -1, 7}), BattleActionCheck::BAD_HEX},
      {"a strike from off the field", Action(0, 1, {BATTLE_ACTION_MELEE, 200, 100, -1, 7}), BattleActionCheck::BAD_HEX},
      {"a cast at hex -2", Action(0, 1, {BATTLE_ACTION_CAST, 15, -2, -1, 7}), BattleActionCheck::BAD_HEX},
      {"a spell the hero lacks", Action(0, 1, {BATTLE_ACTION_CAST, 16, 100, -1, 7}), BattleActionCheck::UNKNOWN_SPELL},
      {"a spell id past the table", Action(0, 1, {BATTLE_ACTION_CAST, 90, 100, -1, 7}),
       BattleActionCheck::UNKNOWN_SPELL},
      {"a known spell", Action(0, 1, {BATTLE_ACTION_CAST, 15, 100, -1, 7}), BattleActionCheck::ACCEPTED},
      {"surrender at the cost", Action(0, 1, {BATTLE_ACTION_SURRENDER, cost, -1, -1, 7}), BattleActionCheck::ACCEPTED},
      {"surrender below the cost", Action(0, 1, {BATTLE_ACTION_SURRENDER, cost - 1, -1, -1, 7}),
       BattleActionCheck::WRONG_SURRENDER},
  };
  for (const Case& c : cases) {
    BattleActionMsg action;
    EXPECT_EQ(CheckPeerBattleAction(*manager, c.message, action), c.expected) << c.what;
  }
  // The same cast was accepted above, so the missing points are what refuses it now.
  attacker.spellPoints = 0;
  BattleActionMsg action;
  EXPECT_EQ(CheckPeerBattleAction(*manager, Action(0, 1, {BATTLE_ACTION_CAST, 15, 100, -1, 7}), action),
            BattleActionCheck::CANNOT_AFFORD);
  // The points come back before the flag is set. Otherwise the refusal could come from the cost
  // instead of the earlier cast.
  attacker.spellPoints = 100;
  manager->heroHasCast[0] = 1;
  EXPECT_EQ(CheckPeerBattleAction(*manager, Action(0, 1, {BATTLE_ACTION_CAST, 15, 100, -1, 7}), action),
            BattleActionCheck::ALREADY_CAST);
}

TEST_F(BattleNet, AReceivedActionRunsFromItsSeedAndABadOneIsDropped) {
  OpenNetworkDuel(1);
  EXPECT_EQ(manager->localControl, 0) << "the attacker's turn is decided at its machine";
  link.queue.push_back(Action(1, 2, {BATTLE_ACTION_WAIT, -1, -1, -1, 7}));  // not the attacker's player
  EXPECT_EQ(Pass(), 1);
  EXPECT_EQ(manager->actionsDone, 0);
  EXPECT_EQ(manager->activeSide, 0);
  // The battle must still be waiting for player 0 after the dropped message, and this action must
  // run as if the other had not come. Its seed, 777, becomes the manager's, so the action's random
  // draws start from the value its sender chose.
  link.queue.push_back(Action(0, 1, {BATTLE_ACTION_DEFEND, -1, -1, -1, 777}));
  EXPECT_EQ(Pass(), 1);
  EXPECT_EQ(manager->actionsDone, 1);
  EXPECT_EQ(manager->seed, 777u);
  EXPECT_NE(manager->stacks[0][0].creature.flags & STACK_DEFENDING, 0u);
  EXPECT_TRUE(link.sent.empty()) << "a received action is not sent back";
  // Now the defender's turn is this machine's: its action goes to the attacker's player with a seed.
  ASSERT_EQ(manager->sideToAct, 1);
  EXPECT_EQ(manager->localControl, 1);
  // Stands for a choice made at this machine. The next pass carries it out and sends it to the
  // peer.
  manager->SetPendingAction(BATTLE_ACTION_WAIT, -1, -1, -1);
  Pass();
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sentTo[0], 0);
  BattleActionMsg sent;
  ASSERT_TRUE(ReadBattleActionMsg(link.sent[0], sent));
  EXPECT_EQ(sent.kind, BATTLE_ACTION_WAIT);
  // The seed comes from the link's NewSeed, not from the 777 received before: the machine that
  // decides an action also picks its seed.
  EXPECT_EQ(sent.seed, 4242u);
  EXPECT_EQ(link.sent[0][0], 1) << "from the local player";
  EXPECT_EQ(link.sent[0][4], 2) << "from the local machine";
}

// A message as player p's machine (network id p + 1, the host for player 0) sends it.
Bytes From(Bytes message, int player, int32_t machine = 0) {
  // A machine other than 0 replaces the usual player + 1, so From(message, 0, 7) is player 0
  // speaking from machine 7. The message is taken by value, which leaves the caller's copy
  // unsigned.
  PutU32At(message, 0, static_cast<uint32_t>(player));
  PutU32At(message, 4, static_cast<uint32_t>(machine ? machine : player + 1));
  return message;
}

TEST_F(BattleNet, ThePlayersLeavingEndsTheBattle) {
  struct Case {
    const char* what;
    Bytes message;
    int winner;
    bool abandoned;
    size_t defaults;
  };
  // The same 24-byte form under a different number. Replacing the low byte is enough only as long
  // as both numbers have the same upper bytes.
  Bytes turnOwnerLeft = BuildPlayerLeftMsg(1);
  turnOwnerLeft[8] = NET_MSG_TURN_OWNER_LEFT & 0xFF;
  // The id in the body is the machine that left, and here each machine reports itself. If the
  // defender goes, side 0 wins; if the attacker goes, the battle counts as abandoned with winner
  // 3. The turn owner's message has the same effect and is also passed to the default handling.
  for (const Case& c : {Case{"the defender's player", From(BuildPlayerLeftMsg(2), 1), 0, false, 0},
                        Case{"the attacker's player", From(BuildPlayerLeftMsg(1), 0), 3, true, 0},
                        Case{"the turn's player", From(turnOwnerLeft, 0), 3, true, 1}}) {
    SCOPED_TRACE(c.what);
    link.defaults.clear();
    // The player who leaves must be the peer, so the case won by side 0 is played from the
    // attacker's machine and the others from the defender's.
    OpenNetworkDuel(c.winner == 0 ? 0 : 1);
    link.queue.push_back(c.message);
    EXPECT_EQ(Pass(), 2);
    EXPECT_EQ(manager->battleOver, 1);
    EXPECT_EQ(manager->winner, c.winner);
    EXPECT_EQ(manager->abandoned != 0, c.abandoned);
    EXPECT_EQ(link.defaults.size(), c.defaults);
    // The next case opens a new battle on the same manager.
    manager->Close();
  }
}

TEST_F(BattleNet, OtherMessagesLeaveTheBattleAlone) {
  OpenNetworkDuel(0);
  std::vector<std::string> chat;
  // A static pointer can be used inside the lambda without a capture, and it is set again to this
  // run's vector.
  static std::vector<std::string>* seen = nullptr;
  seen = &chat;
  gNetSessionHooks.showChatMessage = [](const char* text, int) { seen->push_back(text); };
  // The length counts the closing zero of the text: 20 + 3 = 23.
  Bytes hello = BuildNetMsg(NET_MSG_CHAT, {'h', 'i', 0});
  EXPECT_EQ(hello, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0x03, 0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 'h', 'i', 0}));
  link.queue.push_back(From(hello, 1));
  link.queue.push_back(From(BuildPlayerLeftMsg(99), 0));  // nobody's machine, told by the host
  link.queue.push_back(From(BuildNetMsg(NET_MSG_CLAIM_MINE, {1, 2, 3}), 1));
  // Taken before a message is handled, so a single random draw during the loop below would change
  // the state compared at the end.
  const uint32_t state = gRandom.State();
  link.queue.push_back(From(BuildNetMsg(NET_MSG_FATAL_ERROR, {}), 0));
  // Handed to the battle one by one, as its loop takes them (without letting the computer act between).
  for (const Bytes& message : link.queue) {
    EventMessage msg{};
    EXPECT_NE(manager->HandleBattleMessage(message, msg), 2);
  }
  EXPECT_EQ(chat, (std::vector<std::string>{"hi"}));
  EXPECT_TRUE(link.drops.empty()) << "no player has machine 99";
  // One entry also means that the mine claim was not passed on; only the error message was.
  ASSERT_EQ(link.defaults.size(), 1u) << "1076 goes to the default handling";
  EXPECT_EQ(link.defaults[0][8], NET_MSG_FATAL_ERROR & 0xFF);
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
  EXPECT_EQ(manager->battleOver, 0);
  EXPECT_EQ(gRandom.State(), state) << "nothing draws between actions";
}

// Only the host, or a machine itself, says that a machine left; only the battle's two machines end the
// battle; only the host ends network play; a side's retreat or surrender is what its own buttons offer.
// Each refusal leaves one line naming the sender, the message and why, and the battle as it was.
TEST_F(BattleNet, WhatAPeerMayNotDoLeavesTheBattleAsItWas) {
  // Machine 4 belongs to player 3, who has no side in this battle.
  Bytes turnOwnerLeft = BuildPlayerLeftMsg(4);
  turnOwnerLeft[8] = NET_MSG_TURN_OWNER_LEFT & 0xFF;
  Bytes shortLeft = BuildPlayerLeftMsg(2);
  // Buffer and header are both cut to 22, so the length check passes and the fixed 24 bytes of a
  // 1014 are what it fails on.
  shortLeft.resize(22);
  PutU32At(shortLeft, 12, 22);
  struct Case {
    const char* what;
    Bytes message;
    // The log line expected for a refusal. Null marks a message that is allowed but does not
    // concern the battle, so it must reach the default handling instead.
    const char* line;
  };
  const std::vector<Case> cases = {
      {"the defender's leaving told by the attacker's machine", From(BuildPlayerLeftMsg(2), 0, 7),
       "message 1014 from player 0 (machine 7) dropped: only the host or machine 2 says it left"},
      {"a 22-byte 1014", From(shortLeft, 1),
       "message 1014 from player 1 (machine 2) dropped: 22 bytes, not 24"},
      {"a machine outside the battle leaving as the turn's", From(turnOwnerLeft, 3), nullptr},
      {"network play ended by a machine not the host", From(BuildNetMsg(NET_MSG_FATAL_ERROR, {}), 1),
       "message 1076 from player 1 (machine 2) dropped: only the host ends network play"},
      {"the tactics ended by a machine outside the battle", From(BuildTacticsDoneMsg(), 3),
       "message 1008 from player 3 (machine 4) dropped: the sender fights no side of this battle"},
      {"a retreat the defender of a town could not make",
       From(BuildBattleActionMsg({BATTLE_ACTION_RETREAT, -1, -1, -1, 7}), 0, 7),
       "message 1006 from player 0 (machine 7) dropped: the side could not do that at its own machine"},
      {"a surrender without the other side's hero",
       From(BuildBattleActionMsg({BATTLE_ACTION_SURRENDER, 0, -1, -1, 7}), 0, 7),
       "message 1006 from player 0 (machine 7) dropped: the side could not do that at its own machine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    link.defaults.clear();
    OpenNetworkDuel(1);
    // Set after OpenNetworkDuel, which gives players 0 and 1 their peer ids anew for every case
    // and would undo the 7 below.
    game->players[3].peerId = 4;
    // The attacker's machine is 7 here: machine 1 is the host, whose word counts for any machine.
    game->players[0].peerId = 7;
    // The acting side has no hero to retreat with, and the defender none to surrender to.
    manager->heroes[0] = nullptr;
    manager->heroes[1] = nullptr;
    const int side = manager->sideToAct;
    // Captures just the handling of this one message. It is ended before the checks, since the
    // test library allows one capture at a time and the next case starts another.
    testing::internal::CaptureStdout();
    EventMessage msg{};
    const int handled = manager->HandleBattleMessage(c.message, msg);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(handled, 2);
    EXPECT_EQ(manager->battleOver, 0);
    EXPECT_EQ(manager->abandoned, 0);
    EXPECT_EQ(manager->fled[0] | manager->fled[1], 0);
    // A refused retreat or surrender must not be left waiting either, or the next pass would carry
    // it out.
    EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
    EXPECT_EQ(manager->sideToAct, side);
    EXPECT_TRUE(link.drops.empty());
    if (c.line) {
      // Searches for the text instead of comparing the whole output, so a line ending or other
      // output around it does not matter.
      EXPECT_NE(log.find(c.line), std::string::npos) << log;
      EXPECT_TRUE(link.defaults.empty());
    } else {
      EXPECT_EQ(link.defaults.size(), 1u) << "the drop handling runs, the battle goes on";
    }
    manager->Close();
  }
}

}  // namespace
