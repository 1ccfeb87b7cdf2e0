// The messages of the game's result and the wire forms of the condition records: golden bytes, and a
// received message checked field by field before it is used.
#include "game/victorymsg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "game/game.h"
#include "game/victory.h"
#include "net/netmsg.h"
#include "support/game_fixture.h"

namespace {

// A victory condition with a value of its own in every field.
type_victory_condition SampleVictory() {
  // Neighbouring fields hold different values, so a writer or reader that swaps two of them
  // changes the golden bytes. Keep that property when adding a field.
  type_victory_condition v;
  v.kind = VICTORY_TRANSPORT_ARTIFACT;
  v.standardVictoryAllowed = 1;
  v.appliesToComputer = 2;
  v.artifact = 0x31;
  v.creatureKind = 0x32;
  v.creatureCount = 0x33;
  v.resource = 0x34;
  v.resourceAmount = 0x35;
  v.townX = 0x36;
  v.townY = 0x37;
  v.townLevel = 1;
  v.hallLevel = 0x39;
  v.castleLevel = 0x3A;
  v.heroX = 0x3B;
  v.heroY = 0x3C;
  v.heroLevel = 0x3D;
  v.targetHero = 0x3E;
  v.monsterX = 0x3F;
  // 0x40 is 64, a coordinate the 64-wide test map does not have. The sample still passes as an
  // artifact claim, because received fields are checked according to the condition's kind.
  // Resource 0x34 is tolerated for the same reason, although resource 7 is refused once the kind
  // is about resources.
  v.monsterY = 0x40;
  // A negative level proves that the sign survives the wire: it must come out as four 0xFF bytes.
  v.monsterLevel = -1;
  v.satisfied = 1;
  v.winner = 3;
  return v;
}

// Counterpart of SampleVictory for losses. The hero level 0x16 is no real map level, yet the
// unmodified sample is accepted on receipt, so for this kind the tests rely on the target hero
// being checked and not on the hero's position.
type_loss_condition SampleLoss() {
  type_loss_condition l;
  l.kind = LOSS_LOSE_HERO;
  l.townX = 0x11;
  l.townY = 0x12;
  l.townLevel = 1;
  l.heroX = 0x14;
  l.heroY = 0x15;
  l.heroLevel = 0x16;
  l.targetHero = 0x17;
  // Needs both bytes and has the top bit set, so a byte order mistake shows up: the wire holds
  // 0x23, then 0x81.
  l.dayLimit = 0x8123;
  l.satisfied = 1;
  // 255 in the record stands for no particular player and pairs with -1 in the message's own
  // player field.
  l.loser = 255;
  return l;
}

// Lays out a 32-bit value with its low byte first, independently of the code under test. 1019 is
// 0x3FB and becomes FB 03 00 00. The cast to unsigned comes first so that shifting a negative
// value by 24 gives 0 to 255 and not a negative number.
std::vector<uint8_t> Int(int32_t v) {
  const uint32_t bits = static_cast<uint32_t>(v);
  return ByteList({static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                   static_cast<int>((bits >> 16) & 0xFF), static_cast<int>(bits >> 24)});
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> joined;
  for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// The expected 20-byte header: sender, machine, id, length and a zero word. The sender and machine
// are zero because the builders leave them so; FromPeer fills them in. The length counts the
// header itself.
std::vector<uint8_t> Header(int id, int length) {
  return Join({Int(0), Int(0), Int(id), Int(length), Int(0)});
}

// Fixture with a 64-wide map and a scenario whose conditions match the two samples, so an
// unmodified sample from player 3 is acceptable and a test needs to change just the detail it is
// about. The scenario's victory starts unmet, which lets a test see whether a claim was applied.
class VictoryMessageTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(64, true);
    game->players[3].peerId = 0x77;
    game->victory = SampleVictory();
    game->victory.satisfied = 0;
    game->loss = SampleLoss();
  }
  // A message from player 3's machine.
  static std::vector<uint8_t> FromPeer(std::vector<uint8_t> message) {
    // Offset 0 takes the player number and offset 4 the machine's id. The id must equal the peerId
    // given to player 3 in SetUp, or the readers refuse the message.
    PutU32At(message, 0, 3);
    PutU32At(message, 4, 0x77);
    return message;
  }
};

TEST_F(VictoryMessageTest, GoldenBytes) {
  // The zeros after the small byte fields are padding that keeps the following integers on
  // multiples of four. The sizes add up as 4 + 8 * 4 + 4 + 7 * 4 + 4 = 72 bytes.
  const std::vector<uint8_t> victory = Join({
      ByteList({10, 1, 2, 0}), Int(0x31), Int(0x32), Int(0x33), Int(0x34), Int(0x35), Int(0x36), Int(0x37), Int(1),
      ByteList({0x39, 0x3A, 0, 0}), Int(0x3B), Int(0x3C), Int(0x3D), Int(0x3E), Int(0x3F), Int(0x40), Int(-1),
      ByteList({1, 3, 0, 0}),
  });
  ASSERT_EQ(victory.size(), VICTORY_CONDITION_WIRE_SIZE);
  // 96 is the 20-byte header, 4 bytes for the winner and the 72-byte record. The winner thus
  // travels twice, and the reader insists that both agree.
  EXPECT_EQ(BuildVictoryConditionMsg(3, SampleVictory()), Join({Header(1019, 96), Int(3), victory}));

  const std::vector<uint8_t> loss = Join({ByteList({1, 0, 0, 0}), Int(0x11), Int(0x12), Int(1), Int(0x14), Int(0x15),
                                          Int(0x16), Int(0x17), ByteList({0x23, 0x81, 1, 0xFF})});
  ASSERT_EQ(loss.size(), LOSS_CONDITION_WIRE_SIZE);
  // No loser is written as a full -1 in the message but as the single byte 0xFF at the record's
  // end. The length is 20 + 4 + 36 = 60.
  EXPECT_EQ(InitLossCondition(-1, SampleLoss()), Join({Header(1020, 60), Int(-1), loss}));

  EXPECT_EQ(BuildGameWonMsg(6), Join({Header(1078, 24), Int(6)}));
  EXPECT_EQ(BuildPlayerEliminatedMsg(2), Join({Header(1061, 24), Int(2)}));
}

// A condition read back from its wire form is the one written; a short one is refused and changes nothing.
TEST_F(VictoryMessageTest, WireFormsReadBack) {
  std::vector<uint8_t> bytes;
  WriteVictoryConditionWire(SampleVictory(), bytes);
  // Tries every prefix from 0 bytes to the full 72, the last being the one that may succeed. The
  // reader is given the cut as its size, so reading past it counts as failure.
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    ByteReader reader(bytes.data(), cut);
    type_victory_condition read;
    EXPECT_EQ(ReadVictoryConditionWire(reader, read), cut == bytes.size()) << cut;
    // Records are compared by writing them out again, which covers every field on the wire at
    // once. After a refused read the result must equal a default record, so a reader that fills
    // fields as it goes would fail here.
    std::vector<uint8_t> again;
    WriteVictoryConditionWire(read, again);
    type_victory_condition none;
    std::vector<uint8_t> empty;
    WriteVictoryConditionWire(none, empty);
    EXPECT_EQ(again, cut == bytes.size() ? bytes : empty) << cut;
  }
  bytes.clear();
  WriteLossConditionWire(SampleLoss(), bytes);
  ByteReader reader(bytes.data(), bytes.size());
  type_loss_condition read;
  ASSERT_TRUE(ReadLossConditionWire(reader, read));
  std::vector<uint8_t> again;
  WriteLossConditionWire(read, again);
  EXPECT_EQ(again, bytes);
  ByteReader shortReader(bytes.data(), bytes.size() - 1);
  type_loss_condition untouched;
  EXPECT_FALSE(ReadLossConditionWire(shortReader, untouched));
  EXPECT_EQ(untouched.kind, CONDITION_NONE);
}

TEST_F(VictoryMessageTest, ReceivedConditionsAreCheckedBeforeUse) {
  type_victory_condition read;
  std::string error;
  ASSERT_TRUE(ReadVictoryConditionMsg(FromPeer(BuildVictoryConditionMsg(3, SampleVictory())), read, &error)) << error;
  EXPECT_EQ(read.artifact, 0x31);
  EXPECT_EQ(read.winner, 3);

  // The change function may edit both the record and the winner sent beside it. The scenario's
  // kind is set separately, so that a wrong field is reached without a kind mismatch causing the
  // refusal first.
  struct Case {
    const char* name;
    std::function<void(type_victory_condition&, int&)> change;
    uint8_t scenarioKind;
  } victories[] = {
      {"the scenario's kind", [](type_victory_condition&, int&) {}, VICTORY_TRANSPORT_ARTIFACT},
      {"another kind", [](type_victory_condition& v, int&) { v.kind = VICTORY_CAPTURE_TOWN; },
       VICTORY_TRANSPORT_ARTIFACT},
      {"a scenario without one", [](type_victory_condition& v, int&) { v.kind = CONDITION_NONE; }, CONDITION_NONE},
      {"kind 11", [](type_victory_condition& v, int&) { v.kind = 11; }, 11},
      {"not met", [](type_victory_condition& v, int&) { v.satisfied = 0; }, VICTORY_TRANSPORT_ARTIFACT},
      {"no winner", [](type_victory_condition& v, int& w) { v.winner = 255, w = -1; }, VICTORY_TRANSPORT_ARTIFACT},
      {"winner 8", [](type_victory_condition& v, int& w) { v.winner = 8, w = 8; }, VICTORY_TRANSPORT_ARTIFACT},
      {"another winner in the message", [](type_victory_condition&, int& w) { w = 2; }, VICTORY_TRANSPORT_ARTIFACT},
      {"artifact 127", [](type_victory_condition& v, int&) { v.artifact = 127; }, VICTORY_TRANSPORT_ARTIFACT},
      {"town off the map", [](type_victory_condition& v, int&) { v.townX = 64; }, VICTORY_TRANSPORT_ARTIFACT},
      {"town on level 2", [](type_victory_condition& v, int&) { v.townLevel = 2; }, VICTORY_TRANSPORT_ARTIFACT},
      {"acquire artifact -1",
       [](type_victory_condition& v, int&) {
         v.kind = VICTORY_ACQUIRE_ARTIFACT;
         v.artifact = -1;
       },
       VICTORY_ACQUIRE_ARTIFACT},
      {"creature 122",
       [](type_victory_condition& v, int&) {
         v.kind = VICTORY_ACCUMULATE_CREATURES;
         v.creatureKind = 122;
       },
       VICTORY_ACCUMULATE_CREATURES},
      {"resource 7",
       [](type_victory_condition& v, int&) {
         v.kind = VICTORY_ACCUMULATE_RESOURCE;
         v.resource = 7;
       },
       VICTORY_ACCUMULATE_RESOURCE},
      {"hero 128",
       [](type_victory_condition& v, int&) {
         v.kind = VICTORY_DEFEAT_HERO;
         v.targetHero = 128;
       },
       VICTORY_DEFEAT_HERO},
      {"monster off the map",
       [](type_victory_condition& v, int&) {
         v.kind = VICTORY_DEFEAT_MONSTER;
         v.monsterY = -1;
       },
       VICTORY_DEFEAT_MONSTER},
      {"a grail town off the map",
       [](type_victory_condition& v, int&) {
         v.kind = VICTORY_BUILD_GRAIL;
         // With x alone at -1 this is a bad position, since y and level keep the sample's values.
         // The full triple is tested after the loop and means something else.
         v.townX = -1;
       },
       VICTORY_BUILD_GRAIL},
  };
  for (const Case& c : victories) {
    SCOPED_TRACE(c.name);
    type_victory_condition sent = SampleVictory();
    int winner = 3;
    c.change(sent, winner);
    game->victory.kind = c.scenarioKind;
    type_victory_condition kept;
    // 99 is a marker the samples never carry, so a refused read that wrote to its output is
    // noticed.
    kept.artifact = 99;
    error.clear();
    const bool accepted = ReadVictoryConditionMsg(FromPeer(BuildVictoryConditionMsg(winner, sent)), kept, &error);
    // The expectation hangs on the case's name: renaming the first case without changing this
    // string breaks the test.
    EXPECT_EQ(accepted, std::string(c.name) == "the scenario's kind") << error;
    if (!accepted) {
      EXPECT_EQ(kept.artifact, 99) << "nothing written";
      EXPECT_NE(error.find("1019"), std::string::npos) << error;
    }
  }
  // A grail anywhere is named by -1, -1, -1.
  type_victory_condition anywhere = SampleVictory();
  anywhere.kind = VICTORY_BUILD_GRAIL;
  anywhere.townX = anywhere.townY = anywhere.townLevel = -1;
  game->victory.kind = VICTORY_BUILD_GRAIL;
  EXPECT_TRUE(ReadVictoryConditionMsg(FromPeer(BuildVictoryConditionMsg(3, anywhere)), read, &error)) << error;

  // Unlike a victory, a loss may name no player, so the unmodified sample with 255 and -1 is
  // accepted, while the same pair as a winner is refused.
  struct LossCase {
    const char* name;
    std::function<void(type_loss_condition&, int&)> change;
    bool accepted;
  } losses[] = {
      {"as it is", [](type_loss_condition&, int&) {}, true},
      {"a player lost", [](type_loss_condition& l, int& p) { l.loser = 6, p = 6; }, true},
      {"another kind", [](type_loss_condition& l, int&) { l.kind = LOSS_TIME_LIMIT; }, false},
      {"not met", [](type_loss_condition& l, int&) { l.satisfied = 0; }, false},
      {"loser 8", [](type_loss_condition& l, int& p) { l.loser = 8, p = 8; }, false},
      {"another loser in the message", [](type_loss_condition&, int& p) { p = 2; }, false},
      {"hero 128", [](type_loss_condition& l, int&) { l.targetHero = 128; }, false},
  };
  for (const LossCase& c : losses) {
    SCOPED_TRACE(c.name);
    type_loss_condition sent = SampleLoss();
    int loser = -1;
    c.change(sent, loser);
    type_loss_condition got;
    error.clear();
    EXPECT_EQ(ReadLossConditionMsg(FromPeer(InitLossCondition(loser, sent)), got, &error), c.accepted) << error;
  }
  // The scenario's kind has to follow the claim's, or the town's position would never be what
  // decides. Level 1 then passes and level 2 fails.
  game->loss.kind = LOSS_LOSE_TOWN;
  type_loss_condition town = SampleLoss();
  town.kind = LOSS_LOSE_TOWN;
  type_loss_condition got;
  EXPECT_TRUE(ReadLossConditionMsg(FromPeer(InitLossCondition(-1, town)), got, &error)) << error;
  town.townLevel = 2;
  EXPECT_FALSE(ReadLossConditionMsg(FromPeer(InitLossCondition(-1, town)), got, &error));
}

TEST_F(VictoryMessageTest, ReceivedPlayersAndSenders) {
  int32_t player = 99;
  std::string error;
  EXPECT_TRUE(ReadGameWonMsg(FromPeer(BuildGameWonMsg(7)), player, &error)) << error;
  EXPECT_EQ(player, 7);
  EXPECT_TRUE(ReadPlayerEliminatedMsg(FromPeer(BuildPlayerEliminatedMsg(0)), player, &error)) << error;
  EXPECT_EQ(player, 0);

  struct Case {
    const char* name;
    std::vector<uint8_t> message;
  };
  std::vector<uint8_t> shorter = FromPeer(BuildGameWonMsg(1));
  // The length word at offset 12 is lowered to 23 as well, so the message agrees with its own
  // header and the refusal has to come from its being too short for a player number.
  shorter.resize(23);
  PutU32At(shorter, 12, 23);
  std::vector<uint8_t> otherMachine = FromPeer(BuildGameWonMsg(1));
  PutU32At(otherMachine, 4, 0x78);
  // The eliminated message has the same 24-byte layout as the won message and differs in its id,
  // so the id must be checked. The one without a sender keeps zeros in both sender words.
  const Case cases[] = {
      {"player 8", FromPeer(BuildGameWonMsg(8))},
      {"player -1", FromPeer(BuildGameWonMsg(-1))},
      {"cut short", shorter},
      {"another machine", otherMachine},
      {"another message", FromPeer(BuildPlayerEliminatedMsg(1))},
      {"without sender", BuildGameWonMsg(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player = 99;
    EXPECT_FALSE(ReadGameWonMsg(c.message, player, &error));
    EXPECT_EQ(player, 99);
  }
  EXPECT_FALSE(ReadPlayerEliminatedMsg(FromPeer(BuildPlayerEliminatedMsg(9)), player, &error)) << "player 9";
}

// A claim of another machine, applied here: the remote texts, the result, and nothing sent back.
TEST_F(VictoryMessageTest, AReceivedResultIsEvaluatedHere) {
  gRecorder.texts[652] = "652:%s";
  gRecorder.texts[653] = "653:%s";
  gRecorder.texts[252] = "252:%s";
  snprintf(game->players[3].name, sizeof game->players[3].name, "Blue");
  game->header.team[3] = 1;
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  // Player 3 plays the turn in which it met the condition; the town its loss names is another's by now.
  SetCurrentPlayer(3);
  // Stands at the position named by SampleLoss and belongs to player 0, so player 3's claim to
  // have lost it agrees with the state here.
  type_town lost;
  lost.x = 0x11;
  lost.y = 0x12;
  lost.level = 1;
  lost.owner = 0;
  game->towns.push_back(lost);

  // Refused: nothing changes.
  type_victory_condition other = SampleVictory();
  other.artifact = 127;
  std::string error;
  EXPECT_FALSE(ApplyVictoryConditionMsg(FromPeer(BuildVictoryConditionMsg(3, other)), &error));
  EXPECT_EQ(game->victory.satisfied, 0);
  EXPECT_EQ(gGameOver, 0);
  EXPECT_TRUE(gRecorder.Named("showNormalDialog").empty());

  // The winner is on another team: lost, the game over.
  ASSERT_TRUE(ApplyVictoryConditionMsg(FromPeer(BuildVictoryConditionMsg(3, SampleVictory())), &error)) << error;
  EXPECT_EQ(game->victory.satisfied, 1) << "the condition becomes the game's";
  EXPECT_EQ(game->victory.winner, 3);
  EXPECT_EQ(gGameOver, 1);
  EXPECT_EQ(gGameResult, 0);
  EXPECT_EQ(gRecorder.Named("showNormalDialog").at(0).text, "653:Blue");

  // The winner is an ally: won.
  gGameOver = 0;
  // Same claim, but player 3 now shares the local player's team, which alone turns the result from
  // lost to won and the text from 653 to 652.
  game->header.team[3] = 0;
  ASSERT_TRUE(ApplyVictoryConditionMsg(FromPeer(BuildVictoryConditionMsg(3, SampleVictory())), &error)) << error;
  EXPECT_EQ(gGameOver, 1);
  EXPECT_EQ(gGameResult, 1);
  EXPECT_EQ(gRecorder.Named("showNormalDialog").at(1).text, "652:Blue");

  // A town of the local player's team lost on another machine.
  gGameOver = 0;
  // Preset to won so that the loss has to overwrite it; the later enemy case uses the same preset
  // to show that nothing was touched.
  gGameResult = 1;
  game->loss.kind = LOSS_LOSE_TOWN;
  type_loss_condition loss = SampleLoss();
  loss.kind = LOSS_LOSE_TOWN;
  loss.loser = 3;
  ASSERT_TRUE(ApplyLossConditionMsg(FromPeer(InitLossCondition(3, loss)), &error)) << error;
  EXPECT_EQ(gGameOver, 1);
  EXPECT_EQ(gGameResult, 0);
  EXPECT_EQ(gRecorder.Named("showNormalDialog").at(2).text, "252:");
  EXPECT_TRUE(gRecorder.Named("sendMsg").empty()) << "a received result is not sent back";
  // One of an enemy's towns: nothing for this machine.
  gGameOver = 0;
  gGameResult = 1;
  game->header.team[3] = 1;
  ASSERT_TRUE(ApplyLossConditionMsg(FromPeer(InitLossCondition(3, loss)), &error)) << error;
  EXPECT_EQ(gGameOver, 0);
  EXPECT_EQ(gGameResult, 1);
}

// A claim is held against the game here: the scenario's own condition, met by the player in turn, and met
// in this machine's state where that state follows the map's messages. A refused claim changes nothing.
TEST_F(VictoryMessageTest, AClaimIsHeldAgainstTheGameHere) {
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  game->header.team[3] = 1;
  type_town town;
  town.x = 4;
  town.y = 5;
  town.level = 0;
  // The loops below change the owner through back(), so this town and the mine must remain the
  // last ones added.
  game->towns.push_back(town);
  type_mine mine;
  game->mines.push_back(mine);
  struct Case {
    const char* name;
    uint8_t kind;
    std::function<void(type_victory_condition&)> claim;
    int current;
    int townOwner;
    int mineOwner;
    const char* refusal;  // null: accepted
  };
  auto none = [](type_victory_condition&) {};
  // The claims all name player 3 as winner. The artifact claim is accepted though no artifact was
  // placed here, whereas town and mine claims are also compared with the owners in this game.
  const std::vector<Case> cases = {
      {"an artifact carried by the player in turn", VICTORY_TRANSPORT_ARTIFACT, none, 3, 0, 0, nullptr},
      {"an artifact claimed for a player not in turn", VICTORY_TRANSPORT_ARTIFACT, none, 0, 0, 0,
       "not the player in turn"},
      {"another artifact than the scenario's", VICTORY_TRANSPORT_ARTIFACT,
       [](type_victory_condition& c) { c.artifact = 0x30; }, 3, 0, 0, "not the scenario's condition"},
      {"an easier amount than the scenario's", VICTORY_ACCUMULATE_RESOURCE,
       [](type_victory_condition& c) { c.resource = RESOURCE_GOLD, c.resourceAmount = 1; }, 3, 0, 0,
       "not the scenario's condition"},
      {"a town taken here", VICTORY_CAPTURE_TOWN,
       [](type_victory_condition& c) { c.townX = 4, c.townY = 5, c.townLevel = 0; }, 3, 3, 0, nullptr},
      {"a town still its owner's here", VICTORY_CAPTURE_TOWN,
       [](type_victory_condition& c) { c.townX = 4, c.townY = 5, c.townLevel = 0; }, 3, 0, 0,
       "not met in the game here"},
      {"every mine flagged here", VICTORY_FLAG_MINES, none, 3, 0, 3, nullptr},
      {"a mine still another's here", VICTORY_FLAG_MINES, none, 3, 0, 0, "not met in the game here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gGameOver = 0;
    // Restored for each case, because an accepted claim replaces the game's condition and leaves
    // it satisfied.
    game->victory = SampleVictory();
    game->victory.kind = c.kind;
    if (c.kind == VICTORY_CAPTURE_TOWN)
      game->victory.townX = 4, game->victory.townY = 5, game->victory.townLevel = 0;
    // Makes the resource match, so the amount is what differs: the scenario asks for 0x35, that is
    // 53, and the claim says 1.
    if (c.kind == VICTORY_ACCUMULATE_RESOURCE) game->victory.resource = RESOURCE_GOLD;
    game->victory.satisfied = 0;
    game->towns.back().owner = static_cast<int8_t>(c.townOwner);
    game->mines.back().owner = static_cast<int8_t>(c.mineOwner);
    SetCurrentPlayer(c.current);
    type_victory_condition claim = SampleVictory();
    claim.kind = c.kind;
    c.claim(claim);
    std::string error;
    const bool applied = ApplyVictoryConditionMsg(FromPeer(BuildVictoryConditionMsg(3, claim)), &error);
    EXPECT_EQ(applied, c.refusal == nullptr) << error;
    if (c.refusal) {
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      EXPECT_EQ(game->victory.satisfied, 0);
      EXPECT_EQ(gGameOver, 0);
    } else {
      EXPECT_EQ(gGameOver, 1);
    }
  }

  // Losses: the time limit names the player whose turn ended; a town lost is no longer its loser's here.
  struct LossCase {
    uint8_t kind;
    int loser;
    int townOwner;
    bool accepted;
  };
  // Player 3 is in turn throughout. A time limit is accepted for loser 3 and refused for 0. A town
  // lost by player 0 is accepted when player 3 owns it here and refused while player 0 still does.
  for (const LossCase& c : std::vector<LossCase>{{LOSS_TIME_LIMIT, 3, 0, true},
                                                 {LOSS_TIME_LIMIT, 0, 0, false},
                                                 {LOSS_LOSE_TOWN, 0, 3, true},
                                                 {LOSS_LOSE_TOWN, 0, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.kind) + " loser " + std::to_string(c.loser));
    gGameOver = 0;
    SetCurrentPlayer(3);
    game->loss = SampleLoss();
    game->loss.kind = c.kind;
    game->loss.townX = 4, game->loss.townY = 5, game->loss.townLevel = 0;
    game->towns.back().owner = static_cast<int8_t>(c.townOwner);
    // Copied from the scenario's condition so that the two match, leaving the loser and the town's
    // owner to decide the outcome.
    type_loss_condition claim = game->loss;
    claim.satisfied = 1;
    claim.loser = static_cast<uint8_t>(c.loser);
    std::string error;
    EXPECT_EQ(ApplyLossConditionMsg(FromPeer(InitLossCondition(c.loser, claim)), &error), c.accepted)
        << error;
  }
}

}  // namespace
