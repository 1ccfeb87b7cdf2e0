// Network play on the game side without a screen: the turn timer's countdown on a virtual clock, the seats
// around a departed turn owner and who rolls back, a player out and a won game told, the session's events
// and the results of hosting and joining.
#include "net/netgame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "game/victory.h"
#include "game/victorymsg.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/chatedit.h"
#include "net/chatlog.h"
#include "net/netmsg.h"
#include "net/netplay.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "net/peertransport.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"
#include "support/game_fixture.h"
#include "support/net_message_bytes.h"
#include "support/virtual_clock.h"

namespace {

int32_t PayloadOf(const std::vector<uint8_t>& m) {
  return m.size() >= 24 ? static_cast<int32_t>(m[20] | m[21] << 8 | m[22] << 16 | static_cast<uint32_t>(m[23]) << 24)
                        : 0;
}

// --- The turn timer --------------------------------------------------------------------------------------

std::string gSaid;
uint32_t gTimerStart = 0;
void Tap(uint32_t now, const TurnTimerAnnouncement& said) {
  char line[64];
  snprintf(line, sizeof line, "%s%u:%d:%g", gSaid.empty() ? "" : " ", now - gTimerStart, said.text, said.value);
  gSaid += line;
}

class TurnTimerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    gRecorder.texts = {{54, "* "},
                       {627, "One second left!"},
                       {628, "%d seconds left."},
                       {629, "About a minute left."},
                       {630, "%.2f minutes left."}};
    gTurnTimer = TurnTimer{};
    gTurnTimerTap = Tap;
    // A person plays the seat in turn.
    game->players[0].humanControlled = game->players[0].humanSeat = 1;
    gSaid.clear();
    gChatLog.Clear();
  }
  void TearDown() override {
    gTurnTimer = TurnTimer{};
    gTurnTimerTap = nullptr;
    gChatLogMapInFront = nullptr;
    gChatLog.Clear();
    GameTest::TearDown();
  }
  // The idle tick every 10 ms of the virtual clock from the turn's start to past its end.
  void RunTurn(VirtualClock& clock, int32_t limit) {
    gTurnTimer.limit = limit;
    StartTurnTimer();
    gTimerStart = clock.Now();
    for (int32_t t = 0; t <= limit + 2000; t += 10) {
      clock.Set(gTimerStart + static_cast<uint32_t>(t));
      UpdateTurnTimer();
    }
  }
};

TEST_F(TurnTimerTest, AMinuteAndFiveMinutesAreCountedDown) {
  const struct {
    int32_t limit;
    const char* said;
  } cases[] = {
      {60000,
       "30000:628:30 50000:628:10 51000:628:9 52000:628:8 53000:628:7 54000:628:6 55000:628:5 56000:628:4 "
       "57000:628:3 58000:628:2 59000:627:0"},
      {300000,
       "75000:630:3.75 225000:630:1.25 240000:628:60 290000:628:10 291000:628:9 292000:628:8 293000:628:7 "
       "294000:628:6 295000:628:5 296000:628:4 297000:628:3 298000:628:2 299000:627:0"},
      // Half of a limit above two minutes comes first; about a minute is said between 48 and 72 s.
      {260000, "65000:630:3.25 195000:629:0 200000:628:60 250000:628:10 251000:628:9 252000:628:8 253000:628:7 "
               "254000:628:6 255000:628:5 256000:628:4 257000:628:3 258000:628:2 259000:627:0"},
      {130000, "32500:630:1.625 97500:628:32 120000:628:10 121000:628:9 122000:628:8 123000:628:7 124000:628:6 "
               "125000:628:5 126000:628:4 127000:628:3 128000:628:2 129000:627:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    VirtualClock clock(5000);
    gSaid.clear();
    gTurnTimer = TurnTimer{};
    RunTurn(clock, c.limit);
    EXPECT_EQ(gSaid, c.said);
  }
}

TEST_F(TurnTimerTest, WhatIsSaidWithSoMuchLeft) {
  const struct {
    int64_t remaining;
    int text;
    double value;
  } cases[] = {
      {30000, 628, 30}, {29990, 628, 30}, {29000, 628, 30}, {28999, 628, 28}, {10000, 628, 10}, {2000, 628, 2},
      {1999, 627, 0},   {1000, 627, 0},   {60000, 628, 60}, {60001, 629, 0},
      {48001, 628, 48}, {72000, 629, 0}, {72001, 630, 72001 / 60000.0}, {225000, 630, 3.75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remaining);
    const TurnTimerAnnouncement said = TurnTimeAnnouncement(c.remaining);
    EXPECT_EQ(said.text, c.text);
    EXPECT_DOUBLE_EQ(said.value, c.value);
  }
  EXPECT_EQ(TurnTimeAnnouncementText({628, 10}), "10 seconds left.");
  EXPECT_EQ(TurnTimeAnnouncementText({630, 3.75}), "3.75 minutes left.");
  EXPECT_EQ(TurnTimeAnnouncementText({627, 0}), "One second left!");
}

TEST_F(TurnTimerTest, NothingInACampaignWithoutALimitOrWhileHeld) {
  const struct {
    const char* name;
    int32_t limit;
    int32_t campaign;
    bool held;
  } cases[] = {{"campaign", 60000, 1, false}, {"no limit", 0, 0, false}, {"held", 60000, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock clock(5000);
    gSaid.clear();
    gTurnTimer = TurnTimer{};
    gInCampaign = c.campaign;
    if (c.held) PauseTurnTimer();
    RunTurn(clock, c.limit);
    EXPECT_EQ(gSaid, "");
    EXPECT_FALSE(TurnTimeExpired()) << "the turn does not run out";
    EXPECT_EQ(gChatLog.Count(), 0);
    gInCampaign = 0;
    if (c.held) {
      ResumeTurnTimer();
      EXPECT_TRUE(TurnTimeExpired()) << "let go, the turn is up";
    }
  }
}

TEST_F(TurnTimerTest, TheTurnIsUpOnlyForAPersonsSeatAfterItsLimit) {
  VirtualClock clock(5000);
  gTurnTimer.limit = 60000;
  StartTurnTimer();
  SetCurrentPlayer(0);
  game->players[0].humanControlled = game->players[0].humanSeat = 1;
  clock.Advance(60000);
  EXPECT_FALSE(TurnTimeExpired()) << "exactly the limit is not past it";
  clock.Advance(1);
  EXPECT_TRUE(TurnTimeExpired());
  game->players[0].humanControlled = 0;
  EXPECT_FALSE(TurnTimeExpired()) << "a computer's turn";
  game->players[0].humanControlled = 1;
  ResetTurnTimer();
  EXPECT_FALSE(TurnTimeExpired()) << "stopped";
}

// The countdown's lines go to the chat log while more than 59 s remain; later ones only over the map.
TEST_F(TurnTimerTest, TheLastMinuteIsToldOnlyOverTheMap) {
  {
    VirtualClock clock(5000);
    RunTurn(clock, 300000);
    ASSERT_EQ(gChatLog.Count(), 3);
    EXPECT_STREQ(gChatLog.Line(0), "* 3.75 minutes left.");
    EXPECT_STREQ(gChatLog.Line(2), "* 60 seconds left.");
  }
  gChatLog.Clear();
  gTurnTimer = TurnTimer{};
  gChatLogMapInFront = [] { return true; };
  VirtualClock clock(5000);
  RunTurn(clock, 60000);
  ASSERT_EQ(gChatLog.Count(), 11);
  EXPECT_STREQ(gChatLog.Line(0), "* 30 seconds left.");
  EXPECT_STREQ(gChatLog.Line(10), "* One second left!");
}

// --- The seats and the drop --------------------------------------------------------------------------------

std::vector<CDPlayPlayer> gPresent;
void Present(std::vector<CDPlayPlayer>& list) {
  list = gPresent;
}

// Seats 0, 1 and 2 are people on machines 1 (the host), 2 and 3; seat 3 is a computer.
class NetGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    gRecorder.texts = {{54, "* "},        {6, "%s is out of the game."}, {96, "You are out."},
                       {469, "Computer"}, {470, "%s has left."},         {471, "The player in turn left."},
                       {660, "Your side won."}, {661, "Another side won."}};
    gNetworkGame = 1;
    gRecorder.sessionReady = true;
    gpRemoteSession = &session;
    for (int p = 0; p < 4; ++p) {
      game->players[p].peerId = p < 3 ? static_cast<uint32_t>(p + 1) : 0;
      game->players[p].humanControlled = game->players[p].humanSeat = p < 3;
      snprintf(game->players[p].name, sizeof game->players[p].name, "%s", kNames[p]);
    }
    SetMachines({1, 2, 3});
    gSessionPlayerSource = Present;
    InstallNetGameHooks();
    Local(0);
    gChatLog.Clear();
  }
  void TearDown() override {
    gpRemoteSession = nullptr;
    ResetNetGameForTests();
    ResetNetSessionHooksForTests();
    gChatLog.Clear();
    gSharedVictory = 0;
    GameTest::TearDown();
  }
  void SetMachines(const std::vector<int32_t>& ids) {
    gPresent.clear();
    for (int32_t id : ids) {
      CDPlayPlayer player;
      player.id = id;
      gPresent.push_back(player);
    }
  }
  void Local(int player) {
    gLocalPlayerIndex = player;
    gLocalNetworkId = player + 1;
  }
  std::vector<RecordedCall> Sent() { return gRecorder.Named("sendMsg"); }
  std::string Boxes() {
    std::string text;
    for (const RecordedCall& call : gRecorder.calls)
      if (call.what == "showNormalDialog" || call.what == "showTimedDialog") text += "[" + call.text + "]";
    return text;
  }

  static constexpr const char* kNames[4] = {"Aldra", "Brin", "Cael", "Dorn"};
  RemoteSession session;
};

TEST_F(NetGameTest, TheSeatsAroundAPlayer) {
  // People at 1, 4 and 6.
  for (int p = 0; p < 8; ++p) game->players[p].humanSeat = p == 1 || p == 4 || p == 6;
  const struct {
    int player;
    int previous;
    int next;  // from the player as turn owner
    int active;
  } cases[] = {{1, 6, 4, 4}, {4, 1, 6, 6}, {6, 4, 1, 1}, {0, 6, 1, 1}, {7, 6, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player);
    gTurnOwnerIndex = c.player;
    EXPECT_EQ(PreviousHumanPlayer(c.player), c.previous);
    EXPECT_EQ(NextHumanPlayer(), c.next);
    EXPECT_EQ(FindNextActivePlayer(c.player), c.active);
  }
  game->eliminated[4] = 1;
  EXPECT_EQ(FindNextActivePlayer(1), 6) << "a player out is passed over";
  game->eliminated[6] = 1;
  EXPECT_EQ(FindNextActivePlayer(1), -1) << "only the player itself is left";
  for (int p = 0; p < 8; ++p) game->players[p].humanSeat = p == 3;
  EXPECT_EQ(PreviousHumanPlayer(3), 3) << "the only person's seat";
}

// Who rolls back when the turn owner's machine leaves, and who only frees the seat.
TEST_F(NetGameTest, TheSeatBeforeADepartedTurnOwnerRollsBack) {
  const struct {
    const char* name;
    int people;     // seats 0..people-1 are people
    int departed;   // the seat whose machine left
    int owner;      // the turn owner
    int local;
    bool out;       // the departed player is out of the game already
    bool rollsBack;
    int rollbackTo;  // the player a 1017 goes to, -1 none
  } cases[] = {
      {"the seat before is this one", 3, 1, 1, 0, false, true, -1},
      {"the seat after tells the seat before", 3, 1, 1, 2, false, false, 0},
      {"two people: the survivor rolls back itself", 2, 1, 1, 0, false, true, -1},
      {"a player out only frees the seat", 3, 1, 1, 0, true, false, -1},
      {"not the turn owner: only the seat", 3, 2, 1, 0, false, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int p = 0; p < 4; ++p) {
      game->players[p].peerId = p < c.people ? static_cast<uint32_t>(p + 1) : 0;
      game->players[p].humanControlled = game->players[p].humanSeat = p < c.people;
      snprintf(game->players[p].name, sizeof game->players[p].name, "%s", kNames[p]);
      game->eliminated[p] = 0;
    }
    game->eliminated[c.departed] = c.out;
    std::vector<int32_t> machines;
    for (int p = 0; p < c.people; ++p)
      if (p != c.departed) machines.push_back(p + 1);
    SetMachines(machines);
    Local(c.local);
    gTurnOwnerIndex = c.owner;
    SetCurrentPlayer(c.owner);
    gDroppedTurnOwner = -1;
    gRecorder.calls.clear();
    gChatLog.Clear();
    HandlePlayerDrop(c.departed + 1);

    const type_player& seat = game->players[c.departed];
    EXPECT_EQ(seat.peerId, 0u) << "the seat is freed";
    EXPECT_EQ(seat.humanSeat, 0);
    EXPECT_STREQ(seat.name, "Computer");
    ASSERT_GE(gChatLog.Count(), 1);
    EXPECT_EQ(std::string(gChatLog.Line(0)), std::string("* ") + kNames[c.departed] + " has left.");
    EXPECT_EQ(gTurnOwnerIndex, c.rollsBack ? c.local : c.owner) << "the turn comes back only by a roll-back";
    if (c.rollsBack) {
      EXPECT_EQ(gCurrentPlayerIndex, c.local) << "the local player plays on";
      EXPECT_EQ(gTurnOwnerIndex, c.local);
      EXPECT_EQ(gDroppedTurnOwner, -1);
    }
    const std::vector<RecordedCall> sent = Sent();
    if (c.rollbackTo < 0) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(IdOf(sent[0].bytes), NET_MSG_ROLLBACK);
      EXPECT_EQ(sent[0].args[0], c.rollbackTo + 1) << "to the machine of the seat before";
      EXPECT_EQ(PayloadOf(sent[0].bytes), c.departed + 1);
      EXPECT_EQ(gDroppedTurnOwner, c.departed);
    }
  }
}

TEST_F(NetGameTest, APlayerOutIsToldAndTheLocalOneLoses) {
  EXPECT_TRUE(HandlePlayerOutMsg(SentBy(BuildPlayerOutMsg(2), 1, 2)));
  EXPECT_EQ(game->eliminated[2], 1);
  ASSERT_EQ(gRecorder.Named("showTimedDialog").size(), 1u);
  EXPECT_EQ(gRecorder.Named("showTimedDialog")[0].text, "Cael is out of the game.");
  EXPECT_EQ(gRecorder.Named("showTimedDialog")[0].args[1], NET_PLAYER_NOTICE_MS);
  EXPECT_EQ(gGameOver, 0);

  // Refused: another size, a player outside 0..7, one out already.
  const std::vector<std::vector<uint8_t>> refused = {
      BuildNetMsg(NET_MSG_PLAYER_OUT, std::vector<uint8_t>(8, 0)), BuildPlayerOutMsg(8), BuildPlayerOutMsg(-1),
      BuildPlayerOutMsg(2)};
  gRecorder.calls.clear();
  for (const auto& message : refused) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(HandlePlayerOutMsg(SentBy(message, 1, 2)));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("dropped"), std::string::npos);
  }
  EXPECT_EQ(Boxes(), "");

  EXPECT_TRUE(HandlePlayerOutMsg(SentBy(BuildPlayerOutMsg(0), 1, 2)));
  EXPECT_EQ(gGameOver, 1);
  EXPECT_EQ(gGameResult, 0);
  EXPECT_EQ(gNetworkGame, 0) << "network play ends for this machine";
  EXPECT_EQ(Boxes(), "[You are out.]");
}

// Another machine's player out: everyone is told by 1018, and the player is out here too.
TEST_F(NetGameTest, AnotherPlayerLeavingTheGameIsToldToAll) {
  PassTurnToNextPlayer(2, 1);
  const std::vector<RecordedCall> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(IdOf(sent[0].bytes), NET_MSG_PLAYER_OUT);
  EXPECT_EQ(PayloadOf(sent[0].bytes), 2);
  EXPECT_EQ(game->eliminated[2], 1);
  EXPECT_EQ(Boxes(), "[Cael is out of the game.]");
  gRecorder.calls.clear();
  PassTurnToNextPlayer(1, 0);
  EXPECT_EQ(Boxes(), "") << "without the notice";
  EXPECT_EQ(game->eliminated[1], 1);
}

TEST_F(NetGameTest, AWonGameIsSharedByTheWinnersTeam) {
  game->header.team[0] = game->header.team[1] = 0;
  game->header.team[2] = 1;
  game->header.team[3] = 2;
  const struct {
    int winner;
    const char* box;
    int result;
    int shared;
  } cases[] = {{1, "[Your side won.]", 1, 1}, {0, "[Your side won.]", 1, 1}, {2, "[Another side won.]", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.winner);
    gRecorder.calls.clear();
    gGameOver = 0;
    gGameResult = 0;
    gSharedVictory = 0;
    EXPECT_TRUE(HandleGameWonMsg(SentBy(BuildGameWonMsg(c.winner), 1, 2)));
    EXPECT_EQ(gGameOver, 1);
    EXPECT_EQ(Boxes(), c.box);
    EXPECT_EQ(gGameResult, c.result);
    EXPECT_EQ(gSharedVictory, c.shared);
  }
  // A winner outside the game, or out of it, is no win.
  game->eliminated[2] = 1;
  gGameOver = 0;
  gRecorder.calls.clear();
  for (int32_t winner : {2, 8, -1}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(HandleGameWonMsg(SentBy(BuildGameWonMsg(winner), 1, 2)));
    testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ(gGameOver, 0);
  EXPECT_EQ(Boxes(), "");
}

// The turn owner's machine left (1015): the seat before the current player takes the turn back.
TEST_F(NetGameTest, TheTurnOwnerLeavingHandsTheTurnBack) {
  gTurnOwnerIndex = 2;
  SetCurrentPlayer(2);
  game->players[2].humanSeat = 0;
  Local(0);
  HandleTurnOwnerDrop();
  const std::vector<RecordedCall> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(IdOf(sent[0].bytes), NET_MSG_ROLLBACK);
  EXPECT_EQ(sent[0].args[0], 2) << "to player 1's machine";
  EXPECT_EQ(PayloadOf(sent[0].bytes), -1);
  EXPECT_EQ(gCurrentPlayerIndex, 1);
  ASSERT_EQ(gChatLog.Count(), 1);
  EXPECT_STREQ(gChatLog.Line(0), "* The player in turn left.");
}

// A line to one player goes to that machine alone, marked private; the ping word pings instead.
TEST_F(NetGameTest, APrivateLineAndThePing) {
  gRecorder.texts[73] = "ping";
  gRecorder.texts[74] = "Calling %s...";
  gRecorder.texts[75] = "Calling everybody...";
  gRecorder.texts[474] = "whispered";
  gRecorder.texts[475] = "to";
  SubmitChatText("meet at the ford", 1);
  std::vector<RecordedCall> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(IdOf(sent[0].bytes), NET_MSG_CHAT);
  EXPECT_EQ(sent[0].args[0], 2) << "player 1's machine only";
  EXPECT_EQ(ChatMessageText(sent[0].bytes), "(whispered) meet at the ford");
  ASSERT_EQ(gChatLog.Count(), 1);
  EXPECT_STREQ(gChatLog.Line(0), "Aldra: (to:Brin) meet at the ford");
  // A computer's seat is nobody's name, and its machine none: nothing goes out.
  gRecorder.calls.clear();
  SubmitChatText("hello", 3);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(std::string(gChatLog.Line(1)), std::string("Aldra: (to:") + std::string(3, 0x3F) + ") hello");

  gRecorder.calls.clear();
  SubmitChatText("PING", CHAT_TARGET_ALL);
  sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(IdOf(sent[0].bytes), NET_MSG_PING);
  EXPECT_EQ(sent[0].bytes.size(), 24u);
  EXPECT_STREQ(gChatLog.Line(2), "* Calling everybody...");
  SubmitChatText("ping", 2);
  EXPECT_STREQ(gChatLog.Line(3), "* Calling Cael...");
}

// --- The session's events and the set-up ------------------------------------------------------------------

TEST_F(NetGameTest, TheSessionsEventsSetTheResults) {
  const struct {
    const char* tag;
    uint32_t id;
    int join;
    int host;
    int begins;
  } cases[] = {{"npad", 0, JOIN_REFUSED, 0, 0}, {"npig", 0, JOIN_REFUSED, 0, 0}, {"npjf", 0, JOIN_FAILED, 0, 0},
               {"npjn", 3, JOIN_JOINED, 0, 0},  {"npjn", 12, JOIN_FAILED, 0, 0}, {"nphs", 0, 0, HOST_HOSTING, 0},
               {"nphd", 0, 0, HOST_FAILED, 0},  {"npgb", 0, 0, 0, 1},            {"npgo", 0, 0, 0, 1},
               {"npms", 2, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.id));
    ResetNetGameForTests();
    gLocalNetPlayer.m_dpid = 0;
    NetPlayEventHandler(SkTag('m', 'n', 'e', 't'), c.id, SkTag(c.tag[0], c.tag[1], c.tag[2], c.tag[3]), 0);
    EXPECT_EQ(gJoinResult, c.join);
    EXPECT_EQ(gHostResult, c.host);
    EXPECT_EQ(gGameBegins, c.begins);
    if (c.join == JOIN_JOINED) {
      EXPECT_EQ(gLocalNetPlayer.m_dpid, static_cast<int32_t>(c.id));
    }
  }
  // A machine that left becomes a 1014 on the game thread.
  NetPlayEventHandler(SkTag('m', 'n', 'e', 't'), 3, SKNP_EVENT_LEFT, 0);
  EXPECT_EQ(session.Queued(), 0u) << "nothing touches the queue from the session's thread";
  ReceiveNetMessages();
  std::vector<uint8_t> left;
  ASSERT_TRUE(session.PopReceived(left));
  EXPECT_EQ(IdOf(left), NET_MSG_PLAYER_LEFT);
  EXPECT_EQ(PayloadOf(left), 3);
}

// The map's tally of refused messages starts when the session says the game begins, not when the lobby
// opened; an expelled copy's end of the lobby is no game.
TEST_F(NetGameTest, WhatTheLobbyRefusedIsNotCountedAsTheGames) {
  gNetDroppedMessages = 0;
  gNetDroppedBeforeGame = 0;
  CountDroppedPeerMessage();
  CountDroppedPeerMessage();
  EXPECT_EQ(NetDroppedSinceGameBegan(), 2);
  NetPlayEventHandler(SkTag('m', 'n', 'e', 't'), 0, SKNP_EVENT_OVER, 0);
  EXPECT_EQ(NetDroppedSinceGameBegan(), 2);
  NetPlayEventHandler(SkTag('m', 'n', 'e', 't'), 0, SKNP_EVENT_GAME_BEGINS, 0);
  EXPECT_EQ(NetDroppedSinceGameBegan(), 0);
  CountDroppedPeerMessage();
  EXPECT_EQ(NetDroppedSinceGameBegan(), 1);
  EXPECT_EQ(gNetDroppedMessages.load(), 3) << "the whole tally stays";
}

uint8_t gAnswer = 0;
bool Answer(int, const volatile uint8_t* result, uint32_t) {
  *const_cast<volatile uint8_t*>(result) = gAnswer;
  return gAnswer != 0;
}

// Hosting and joining over the in-process transport: the session's answer decides, a failure shows its
// box (a refusal none) and ends network play, a failed join listens for invitations again.
TEST_F(NetGameTest, AFailedHostOrJoinEndsNetworkPlay) {
  gpRemoteSession = nullptr;
  gRecorder.texts[457] = "The game could not be joined.";
  gRecorder.texts[713] = "The game could not be hosted.";
  const struct {
    bool host;
    uint8_t answer;
    bool ok;
    const char* box;
  } cases[] = {{true, HOST_HOSTING, true, ""},  {true, HOST_FAILED, false, "[The game could not be hosted.]"},
               {true, 0, false, "[The game could not be hosted.]"},
               {false, JOIN_JOINED, true, ""}, {false, JOIN_FAILED, false, "[The game could not be joined.]"},
               {false, JOIN_REFUSED, false, ""}, {false, 0, false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.host ? "host " : "join ") + std::to_string(c.answer));
    skNetPlay::ResetForTests();
    LocalPeerHub hub;
    LocalPeerHub::Endpoint* hostEnd = hub.Join();
    LocalPeerHub::Endpoint* guestEnd = hub.Join();
    SetPeerTransportForProcess(c.host ? hostEnd : guestEnd);
    gGameType = GAME_MODE_NETWORK;
    BeginNetworkGame();
    ASSERT_TRUE(CreateNetworkSession());
    ASSERT_NE(gpNetPlay, nullptr);
    ASSERT_NE(gpRemoteSession, nullptr);
    gAnswer = c.answer;
    gNetGameWaitForResult = Answer;
    gRecorder.calls.clear();
    vorlix_resetJoinRequestForTests();
    const bool ok = c.host ? HostNetworkGame("") : JoinNetworkGame("oak");
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(Boxes(), c.box);
    EXPECT_EQ(gNetworkGame != 0, c.ok);
    EXPECT_EQ(gpNetPlay != nullptr, c.ok) << "a failure leaves no session";
    EXPECT_EQ(vorlix_joinListenerArmed(), !c.host && !c.ok) << "a failed join listens for invitations again";
    EndNetworkGame();
    EXPECT_EQ(gpNetPlay, nullptr);
    EXPECT_EQ(gpRemoteSession, nullptr);
    EXPECT_EQ(gGameType, GAME_MODE_NONE);
    SetPeerTransportForProcess(nullptr);
  }
  skNetPlay::ResetForTests();
  vorlix_resetJoinRequestForTests();
  g_bDestroyClient = g_bForgetServer = 0;
}

}  // namespace
