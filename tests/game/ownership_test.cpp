// Changes of owner of towns, mines, creature dwellings, map garrisons and the structures known by their
// cell: the players' lists, the growth bonuses, the new owner's view, the replay records, the messages to
// the other machines and the victory checks; and the owner-change messages read back on another machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/fogofwar.h"
#include "game/gamehooks.h"
#include "game/game.h"
#include "game/ownermsg.h"
#include "game/replay.h"
#include "net/netmsg.h"
#include "support/rules_fixture.h"

namespace {

// Four different bytes, so a swapped byte order in the sender field would show: Expected() spells
// it 0D 0C 0B 0A, lowest byte first.
constexpr uint32_t kLocalId = 0x0A0B0C0D;

// Every player a team of its own and a hero somewhere, so that no victory check puts one out of the game;
// this machine (player 0) plays the turn of a network game.
class OwnershipTest : public RulesTest {
 protected:
  // Each player lists one hero, numbered from 100 up. The recorded calls are cleared last, so a
  // test starts with an empty list whatever the base set-up did. gLocalTurn must be 1 for changes
  // made here to be sent; tests that act as the receiving machine set it back to 0.
  void SetUp() override {
    RulesTest::SetUp();
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      game->header.team[p] = static_cast<int8_t>(p);
      game->players[p].heroCount = 1;
      game->players[p].heroes[0] = 100 + p;
    }
    gLocalTurn = 1;
    gNetworkGame = 1;
    gRecorder.sessionReady = true;
    gLocalPlayerIndex = 0;
    gLocalNetworkId = static_cast<int32_t>(kLocalId);
    gRecorder.calls.clear();
  }
  // The whole visibility word of a cell, one bit per player (player p is 1 << p, so player 2 reads
  // 0x04). Comparing the whole word also proves that no other player sees the cell; tests that
  // care for one player mask it.
  uint16_t Seen(int x, int y, int level = 0) { return *VisibilityWordAt(game->map, x, y, level); }
  // The owner-change messages sent (1052..1056), in order.
  std::vector<std::vector<uint8_t>> Sent() const {
    std::vector<std::vector<uint8_t>> sent;
    for (const RecordedCall& call : gRecorder.Named("sendMsg")) {
      // The id is the 16-bit little-endian field at offset 8. A recorded call shorter than 12
      // bytes gets id 0, which the range test below drops, so no byte past its end is read.
      const int id = call.bytes.size() >= 12 ? call.bytes[8] | call.bytes[9] << 8 : 0;
      if (id >= 1052 && id <= 1056) sent.push_back(call.bytes);
    }
    return sent;
  }
  // The message as this machine (player 0) sends it: header, the naming word, the owner.
  static std::vector<uint8_t> Expected(int id, uint32_t naming, int owner) {
    // The header is 20 bytes: sending player at 0, sending machine at 4, message id at 8, total
    // length at 12, and a word at 16 that stays 0. The length is 28 because two 4-byte words
    // follow. Id 1053 is 0x41D and goes out as 1D 04.
    std::vector<uint8_t> bytes = ByteList({0, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, id & 0xFF, id >> 8, 0, 0, 28, 0, 0, 0,
                                           0, 0, 0, 0});
    // Both words go lowest byte first. Owner -1 turns into 0xFFFFFFFF and is written as four FF
    // bytes.
    for (uint32_t v : {naming, static_cast<uint32_t>(owner)}) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    return bytes;
  }
  int CountRecords(int type) const {
    return static_cast<int>(std::count_if(game->replayRecords.begin(), game->replayRecords.end(),
                                          [type](const auto& record) { return record->GetType() == type; }));
  }
  // Copies just the first townCount entries; what lies behind them in the array is not part of the
  // list.
  std::vector<int> Towns(int player) const {
    const type_player& record = game->players[player];
    return std::vector<int>(record.towns, record.towns + record.townCount);
  }
};

// --- towns ---

TEST_F(OwnershipTest, ATownCapturedChangesListsArmyViewAndIsRecordedAndTold) {
  type_town& town = Town(1, 0, 10, 10);
  town.garrison.Add(4, 30);
  // Any value but 0 would do: it lets the check below tell a reset from a field that was never
  // touched.
  town.byteAfterPools = 9;
  SetCurrentPlayer(2);
  // The third argument asks for the quiet form, the fourth for the victory check. The two tests on
  // quiet changes and on the capture victory show each of them at work.
  game->SetTownOwner(0, 2, false, true);

  EXPECT_EQ(town.owner, 2);
  EXPECT_EQ(Towns(0), std::vector<int>{});
  EXPECT_EQ(Towns(2), std::vector<int>{0});
  EXPECT_FALSE(town.garrison.HasCreatures()) << "its defenders are gone";
  EXPECT_EQ(town.byteAfterPools, 0);
  EXPECT_EQ(Seen(10, 10), 0x04);
  // The town stands at x 10, so x 15 is the last column seen in its row and x 16 the first one
  // left dark.
  EXPECT_EQ(Seen(15, 10), 0x04) << "radius 5";
  EXPECT_EQ(Seen(16, 10), 0);
  EXPECT_EQ(Seen(10, 10, 1), 0) << "one level only";

  const auto* claim = ReplayRecordAt<type_record_claim_town>(0);
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->index, 0);
  EXPECT_EQ(claim->newOwner, 2);
  EXPECT_EQ(claim->oldOwner, 0);
  EXPECT_EQ(claim->player, 2);
  EXPECT_EQ(CountRecords(REPLAY_SHROUD), 1);
  EXPECT_EQ(Sent(), std::vector<std::vector<uint8_t>>{Expected(1053, 0, 2)});

  // Its present owner again: nothing at all.
  gRecorder.calls.clear();
  game->SetTownOwner(0, 2, false, true);
  // Still the two records of the first call, the claim and the shroud; a repeated owner adds
  // neither.
  EXPECT_EQ(game->replayRecords.size(), 2u);
  EXPECT_TRUE(Sent().empty());
}

// Quietly (a received claim) the town only leaves its old owner's list and changes owner.
TEST_F(OwnershipTest, AQuietChangeTouchesNothingElse) {
  type_town& town = Town(1, 0, 10, 10);
  town.garrison.Add(4, 30);
  const int32_t creature = GetFactionCreature(1, 0);
  gCreatureTable[creature].faction = 1;
  game->dwellings.resize(1);
  game->dwellings[0].creatures[0] = creature;
  game->dwellings[0].owner = 0;
  // Player 0's dwelling breeds the creature of the town's first dwelling, so the town gets 1 extra
  // in slot 0. This bonus must exist before the change, or the last check could not tell "left
  // alone" from "never there".
  game->dwellings[0].AddGrowthBonus();
  ASSERT_EQ(town.extraGrowth[0], 1);

  game->SetTownOwner(0, 3, true, true);
  EXPECT_EQ(town.owner, 3);
  EXPECT_EQ(Towns(0), std::vector<int>{});
  EXPECT_EQ(Towns(3), std::vector<int>{}) << "not added to the new owner's list";
  EXPECT_TRUE(town.garrison.HasCreatures());
  EXPECT_EQ(Seen(10, 10), 0);
  EXPECT_TRUE(game->replayRecords.empty());
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(town.extraGrowth[0], 1) << "the growth bonuses are left alone";
}

// The dwellings of both owners breed for the towns their owners hold after the change.
TEST_F(OwnershipTest, DwellingsOfBothOwnersBreedForTheirTownsAgain) {
  type_town& town = Town(1, 0, 10, 10);
  game->dwellings.resize(2);
  // Dwelling 0 breeds the creature of slot 2 for player 0 and dwelling 1 that of slot 3 for player
  // 2. The different slots show which dwelling a bonus in extraGrowth comes from.
  for (int d = 0; d < 2; ++d) {
    const int32_t creature = GetFactionCreature(1, 2 + d);
    gCreatureTable[creature].faction = 1;
    game->dwellings[static_cast<size_t>(d)].creatures[0] = creature;
  }
  game->dwellings[0].owner = 0;
  game->dwellings[1].owner = 2;
  game->dwellings[0].AddGrowthBonus();
  ASSERT_EQ(town.extraGrowth[2], 1);

  game->SetTownOwner(0, 2, false, false);
  EXPECT_EQ(town.extraGrowth[2], 0) << "the old owner's dwelling stops breeding here";
  EXPECT_EQ(town.extraGrowth[3], 1) << "the new owner's starts";
  // With no owner the town belongs to neither dwelling's player, so player 2's bonus in slot 3
  // must be taken back as well.
  game->SetTownOwner(0, -1, false, false);
  EXPECT_EQ(town.extraGrowth[2], 0);
  EXPECT_EQ(town.extraGrowth[3], 0);
}

// The build wait goes when a town passes from a computer team to a human one.
TEST_F(OwnershipTest, BuildWaitClearedOnlyFromComputerToHuman) {
  // Only the first case clears the wait. In the last one the town goes to nobody: player 2 is
  // human there, but the new owner is -1, so the wait of 2 stays.
  struct Case {
    bool oldHuman, newHuman;
    int newOwner;
    int wait;
  } cases[] = {{false, true, 2, 0}, {false, false, 2, 2}, {true, true, 2, 2}, {true, false, 2, 2}, {false, true, -1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.oldHuman << c.newHuman << c.newOwner);
    // Each case needs its town at index 0 again, and the players' lists must not keep the index of
    // a town from the case before.
    game->towns.clear();
    for (type_player& player : game->players) player.townCount = 0;
    type_town& town = Town(0, 1, 3, 3);
    town.buildWait = 2;
    game->players[1].humanSeat = c.oldHuman;
    game->players[2].humanSeat = c.newHuman;
    game->SetTownOwner(0, c.newOwner, false, false);
    EXPECT_EQ(town.buildWait, c.wait);
  }
}

// A faction-2 town shows its new owner 20 cells with building 21 and the whole map with its grail
// structure.
TEST_F(OwnershipTest, Faction2BuildingsWidenTheNewOwnersView) {
  type_town& town = Town(2, -1, 0, 0);
  town.built |= BuildingBit(BUILDING_21);
  game->SetTownOwner(0, 1, false, false);
  // Cell (14, 14) lies about 19.8 from the town at (0, 0), inside the limit; the far corner (19,
  // 19) lies about 26.9 away and stays dark. The mask picks out player 1.
  EXPECT_EQ(Seen(14, 14) & 2, 2) << "within 20.5";
  EXPECT_EQ(Seen(19, 19), 0);
  EXPECT_EQ(Seen(0, 0, 1), 0);

  town.built |= BuildingBit(BUILDING_GRAIL);
  game->SetTownOwner(0, 3, false, false);
  // The grail structure opens both levels to player 3. The exact 0x08 also shows that player 1,
  // who held the town before, gained nothing in this corner.
  EXPECT_EQ(Seen(19, 19), 0x08);
  EXPECT_EQ(Seen(19, 19, 1), 0x08);
}

// While a new game is set up a town changes owner without a record; the capture-town victory is checked
// only when asked and only for the town the condition names.
TEST_F(OwnershipTest, NewGameRecordsNothingAndTheCaptureVictoryIsChecked) {
  Town(0, -1, 4, 4);
  Town(0, -1, 8, 8);
  gStartingNewGame = 1;
  game->SetTownOwner(0, 1, false, true);
  EXPECT_EQ(CountRecords(REPLAY_CLAIM_TOWN), 0);
  gStartingNewGame = 0;

  game->victory.kind = VICTORY_CAPTURE_TOWN;
  // The condition names its town by position, and (8, 8) on level 0 is the second town, index 1.
  // Town 0 must therefore not satisfy it, even with the check asked for.
  game->victory.townX = game->victory.townY = 8;
  game->victory.townLevel = 0;
  game->victory.appliesToComputer = 1;
  game->SetTownOwner(0, 2, false, true);
  EXPECT_EQ(game->victory.satisfied, 0) << "another town";
  game->SetTownOwner(1, 2, false, false);
  EXPECT_EQ(game->victory.satisfied, 0) << "not asked";
  // The owner has to be a new one: town 1 already belongs to player 2, and a call with the present
  // owner returns before it does anything, the victory check included.
  game->SetTownOwner(1, 3, false, true);
  EXPECT_EQ(game->victory.satisfied, 1);
  EXPECT_EQ(game->victory.winner, 3);
}

// --- mines ---

// Mode 0 only changes the owner and the view; mode 1 also records and tells; every mode but 0 checks the
// all-mines victory.
TEST_F(OwnershipTest, MineModes) {
  // The three flags say what a mode leaves behind: a claim record, a message 1052, and a satisfied
  // victory condition.
  struct Case {
    int mode;
    bool recorded, sent, checked;
  } cases[] = {{MINE_OWNER_QUIET, false, false, false},
               {MINE_OWNER_CAPTURE, true, true, true},
               {MINE_OWNER_RECEIVED, false, false, true},
               {MINE_OWNER_REPLAYED, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The cases share one game, so everything a case can leave behind is wiped first: records,
    // view, recorded calls, the game-over flag, and further down the mines and the condition.
    game->ClearReplayRecords();
    std::fill(gVisibilityMap.begin(), gVisibilityMap.end(), uint16_t{0});
    gRecorder.calls.clear();
    gGameOver = 0;
    game->mines.assign(2, type_mine{});
    // Player 0 already holds the other mine, so taking mine 1 completes the set. Whether the
    // condition is then satisfied depends only on whether the mode runs the check.
    game->mines[0].owner = 0;
    game->mines[1].x = game->mines[1].y = 10;
    game->victory = type_victory_condition{};
    game->victory.kind = VICTORY_FLAG_MINES;
    game->victory.appliesToComputer = 1;

    game->SetMineOwner(1, 0, c.mode);
    EXPECT_EQ(game->mines[1].owner, 0);
    EXPECT_EQ(Seen(13, 10), 0x01) << "radius 3";
    EXPECT_EQ(Seen(14, 10), 0);
    EXPECT_EQ(CountRecords(REPLAY_CLAIM_MINE), c.recorded ? 1 : 0);
    EXPECT_EQ(Sent(), c.sent ? std::vector<std::vector<uint8_t>>{Expected(1052, 1, 0)}
                             : std::vector<std::vector<uint8_t>>{});
    EXPECT_EQ(game->victory.satisfied, c.checked ? 1 : 0);
  }
  // Freed, nobody sees more.
  game->SetMineOwner(1, -1, MINE_OWNER_QUIET);
  EXPECT_EQ(game->mines[1].owner, -1);
}

// --- dwellings, garrisons ---

TEST_F(OwnershipTest, DwellingOfFactionlessCreaturesIsNeverOwned) {
  const int32_t neutral = 100;
  gCreatureTable[neutral].faction = FACTION_NEUTRAL;
  game->dwellings.resize(1);
  game->dwellings[0].creatures[0] = neutral;
  // Starts with an owner, so the -1 expected below proves that the call clears it and does not
  // merely refuse player 1.
  game->dwellings[0].owner = 4;
  game->dwellings[0].x = game->dwellings[0].y = 6;
  game->dwellings[0].level = 0;
  game->SetDwellingOwner(0, 1);
  EXPECT_EQ(game->dwellings[0].owner, -1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Seen(6, 6), 0);
}

TEST_F(OwnershipTest, DwellingAndGarrisonChangesAreToldAndSeen) {
  const int32_t creature = GetFactionCreature(3, 1);
  gCreatureTable[creature].faction = 3;
  game->dwellings.resize(2);
  game->dwellings[1].creatures[0] = creature;
  game->dwellings[1].x = game->dwellings[1].y = 6;
  game->dwellings[1].level = 0;
  game->victory.kind = VICTORY_FLAG_DWELLINGS;
  game->victory.appliesToComputer = 1;
  SetCurrentPlayer(5);
  // The only other dwelling is already player 5's, so claiming dwelling 1 flags them all and the
  // condition is met at once.
  game->dwellings[0].owner = 5;
  game->SetDwellingOwner(1, 5);
  EXPECT_EQ(game->dwellings[1].owner, 5);
  EXPECT_EQ(Seen(9, 6), 0x20);
  EXPECT_EQ(game->victory.satisfied, 1) << "every dwelling is flagged by the team";
  EXPECT_EQ(game->victory.winner, 5);

  game->garrisons.resize(3);
  game->garrisons[2].x = 2;
  game->garrisons[2].y = 15;
  game->garrisons[2].level = 1;
  game->SetGarrisonOwner(2, 6);
  EXPECT_EQ(game->garrisons[2].owner, 6);
  EXPECT_EQ(Seen(2, 15, 1), 0x40);
  game->SetGarrisonOwner(2, -1);
  EXPECT_EQ(game->garrisons[2].owner, -1);
  // The messages are compared in order, and losing the owner (-1) is told like any other change.
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Sent(), (std::vector<std::vector<uint8_t>>{Expected(1054, 1, 5), Expected(1055, 2, 6),
                                                        Expected(1055, 2, -1)}));

  // Another machine applies what it receives with these operations: it sends nothing back.
  gLocalTurn = 0;
  gRecorder.calls.clear();
  game->SetDwellingOwner(1, 4);
  game->SetGarrisonOwner(2, 4);
  EXPECT_TRUE(Sent().empty());
}

// --- structures known by their cell ---

TEST_F(OwnershipTest, AStructureKnownByItsCellChangesOwnerUnderAHero) {
  const uint32_t at = PackPosition(4, 4, 0);
  type_map_cell& cell = *game->map.GetCell(4, 4, 0);
  cell.objectKind = OBJECT_KIND_SHIPYARD;
  cell.flags |= CELL_ENTRY;
  // The low byte holds the owner, 0xFF for none. The bits above it are filled with a pattern so
  // that the checks can show they survive: 0x1234FFFF has to become 0x1234FF02.
  cell.objectData = static_cast<int32_t>(0x1234FF00u | 0xFFu);
  type_hero& hero = PlaceHero(40, 1, 4, 4, 0);
  const uint32_t other = PackPosition(9, 9, 1);
  // The third entry names the same cell as the first, with extra bits set above the coordinates.
  // Player 1 is not yet the structure's owner, so the first change leaves this list alone; the
  // second one uses it.
  game->players[1].ownedObjects = {at, other, at | 0xC000u};

  game->SetObjectOwner(at, 2);
  EXPECT_EQ(cell.objectKind, OBJECT_KIND_HERO) << "the hero stands on it again";
  EXPECT_EQ(hero.coveredData, static_cast<int32_t>(0x1234FF02u)) << "under it, the new owner's byte";
  EXPECT_EQ(game->players[2].ownedObjects, std::vector<uint32_t>{at});
  EXPECT_EQ(Seen(7, 4) & 0x04, 0x04);
  EXPECT_EQ(Sent(), std::vector<std::vector<uint8_t>>{Expected(1056, at, 2)});

  // From an owner that lists it (twice): one entry goes, one comes.
  hero.LiftFromMap();
  cell.objectData = static_cast<int32_t>(0x1234FF01u);
  game->SetObjectOwner(at, 3);
  // One matching entry is removed, the first; the later one with the extra bits stays, and the
  // order of the rest is kept.
  EXPECT_EQ(game->players[1].ownedObjects, (std::vector<uint32_t>{other, at | 0xC000u}));
  EXPECT_EQ(game->players[3].ownedObjects, std::vector<uint32_t>{at});
  EXPECT_EQ(cell.objectData, static_cast<int32_t>(0x1234FF03u));

  // The same owner: nothing.
  gRecorder.calls.clear();
  game->SetObjectOwner(at, 3);
  EXPECT_EQ(game->players[3].ownedObjects.size(), 1u);
  EXPECT_TRUE(Sent().empty());
  // Off the map: nothing.
  game->SetObjectOwner(PackPosition(30, 1, 0), 3);
  EXPECT_TRUE(Sent().empty());
}

// --- the messages read on another machine ---

class OwnerMessageTest : public OwnershipTest {
 protected:
  // Sets up a small world whose counts are the limits the refusals test: two mines, one town,
  // three dwellings, one garrison, and one structure at (6, 7) on level 1. Player 3 gets a machine
  // id, which a message must carry to be accepted as his. The local turn ends last, since this
  // machine now receives.
  void SetUp() override {
    OwnershipTest::SetUp();
    game->players[3].peerId = 0x55;
    game->mines.resize(2);
    game->mines[1].x = game->mines[1].y = 12;
    Town(0, 1, 10, 10);
    game->dwellings.resize(3);
    const int32_t creature = GetFactionCreature(0, 0);
    gCreatureTable[creature].faction = 0;
    for (type_dwelling& dwelling : game->dwellings) dwelling.creatures[0] = creature;
    game->garrisons.resize(1);
    type_map_cell& cell = *game->map.GetCell(6, 7, 1);
    cell.objectKind = OBJECT_KIND_SHIPYARD;
    cell.flags |= CELL_ENTRY;
    cell.objectData = 0xFF;
    gLocalTurn = 0;
  }
  // A message from player 3's machine.
  static std::vector<uint8_t> FromPeer(int id, int32_t naming, int owner) {
    // The builder leaves the sender fields at 0, so they are filled in here: player 3 at offset 0
    // and his machine's id at offset 4.
    std::vector<uint8_t> message = BuildOwnerChangeMsg(id, naming, owner);
    PutU32At(message, 0, 3);
    PutU32At(message, 4, 0x55);
    return message;
  }
};

TEST_F(OwnerMessageTest, BuiltAndReadFieldByField) {
  // Of 0x301 the claim keeps just 01. The dwelling message below carries the same value whole, as
  // 01 03.
  EXPECT_EQ(BuildOwnerChangeMsg(1052, 0x301, -1),
            ByteList({0, 0, 0, 0, 0, 0, 0, 0, 0x1C, 4, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1, -1, -1, -1}))
      << "a claim carries the index in its low byte only";
  EXPECT_EQ(BuildOwnerChangeMsg(1054, 0x301, 7),
            ByteList({0, 0, 0, 0, 0, 0, 0, 0, 0x1E, 4, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 1, 3, 0, 0, 7, 0, 0, 0}));

  // The last field is the object expected after reading. It differs from the naming word only for
  // 1056, where the added bits 31, 30 and 15 must be dropped to leave the plain packed position.
  struct Case {
    int id;
    int32_t naming;
    int owner;
    int32_t object;
  } cases[] = {{1052, 1, 2, 1},
               {1053, 0, -1, 0},
               {1054, 2, 7, 2},
               {1055, 0, 0, 0},
               {1056, static_cast<int32_t>(PackPosition(6, 7, 1) | 0xC0008000u), 4,
                static_cast<int32_t>(PackPosition(6, 7, 1))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    OwnerChangeMsg read;
    std::string error;
    ASSERT_TRUE(ReadOwnerChangeMsg(FromPeer(c.id, c.naming, c.owner), read, &error)) << error;
    EXPECT_EQ(read.id, c.id);
    EXPECT_EQ(read.object, c.object);
    EXPECT_EQ(read.newOwner, c.owner);
  }
}

// Nothing a message names is used before it is checked: a message refused changes nothing.
TEST_F(OwnerMessageTest, RefusedMessages) {
  struct Case {
    const char* name;
    std::vector<uint8_t> message;
  };
  // Takes the message by value, so each case is a good message with one field changed, and the
  // refusal can be put down to that field. Calls can be nested to change two.
  auto edit = [](std::vector<uint8_t> message, size_t offset, uint32_t value) {
    PutU32At(message, offset, value);
    return message;
  };
  // This one has 27 bytes while its length field still says 28. The longer one below has its
  // length field raised to 29 to match, so it must be refused for its size and not for a mismatch.
  std::vector<uint8_t> shorter = FromPeer(1054, 0, 1);
  shorter.pop_back();
  std::vector<uint8_t> longer = FromPeer(1055, 0, 1);
  longer.push_back(0);
  PutU32At(longer, 12, 29);
  // Most cases sit just past a limit: player 8, owners 8 and -2, an index equal to the count. Seat
  // 2 has no machine, so a machine id of 0 must not count as a match. Index 0x102 is cut to its
  // low byte when built, giving 2, which is again one too many for two mines.
  const Case cases[] = {
      {"cut short", shorter},
      {"a byte too many", longer},
      {"another message", edit(FromPeer(1054, 0, 1), 8, 1057)},
      {"compressed", edit(FromPeer(1054, 0, 1), 16, 100)},
      {"from no player", edit(FromPeer(1054, 0, 1), 0, 8)},
      {"from another machine", edit(FromPeer(1054, 0, 1), 4, 0x56)},
      {"from a seat without a machine", edit(edit(FromPeer(1054, 0, 1), 0, 2), 4, 0)},
      {"owner 8", FromPeer(1054, 0, 8)},
      {"owner -2", FromPeer(1054, 0, -2)},
      {"mine 2 of 2", FromPeer(1052, 2, 1)},
      {"mine 0x102 names mine 2", FromPeer(1052, 0x102, 1)},
      {"town 1 of 1", FromPeer(1053, 1, 1)},
      {"dwelling 3 of 3", FromPeer(1054, 3, 1)},
      {"dwelling -1", FromPeer(1054, -1, 1)},
      {"garrison 1 of 1", FromPeer(1055, 1, 1)},
      {"a cell off the map", FromPeer(1056, static_cast<int32_t>(PackPosition(20, 3, 0)), 1)},
      {"a cell of level 2", FromPeer(1056, static_cast<int32_t>(PackPosition(6, 7, 2)), 1)},
      {"a cell without a structure", FromPeer(1056, static_cast<int32_t>(PackPosition(6, 7, 0)), 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(ApplyOwnerChangeMsg(c.message, &error));
    EXPECT_FALSE(error.empty());
  }
  // Looked at after all the cases together: one refused message that still changed an owner, the
  // cell or the records would show here.
  EXPECT_EQ(game->mines[1].owner, -1);
  EXPECT_EQ(game->towns[0].owner, 1);
  for (const type_dwelling& dwelling : game->dwellings) EXPECT_EQ(dwelling.owner, -1);
  EXPECT_EQ(game->map.GetCell(6, 7, 1)->objectData, 0xFF);
  EXPECT_TRUE(game->replayRecords.empty());
}

// Applied on the receiving machine in the forms that record and send nothing again.
TEST_F(OwnerMessageTest, AppliedWithoutRecordOrEcho) {
  game->victory.kind = VICTORY_FLAG_MINES;
  game->victory.appliesToComputer = 1;
  SetCurrentPlayer(3);
  // Player 3 holds the other mine already, so the received claim completes the set and the victory
  // check has something to find.
  game->mines[0].owner = 3;
  std::string error;
  ASSERT_TRUE(ApplyOwnerChangeMsg(FromPeer(1052, 1, 3), &error)) << error;
  EXPECT_EQ(game->mines[1].owner, 3);
  EXPECT_EQ(Seen(12, 12), 0x08);
  EXPECT_EQ(game->victory.satisfied, 1) << "a received claim checks the all-mines victory";

  ASSERT_TRUE(ApplyOwnerChangeMsg(FromPeer(1053, 0, 3), &error)) << error;
  EXPECT_EQ(game->towns[0].owner, 3);
  // The town leaves player 1's list but does not enter player 3's, as with any quiet change.
  EXPECT_EQ(Towns(1), std::vector<int>{});
  EXPECT_EQ(Towns(3), std::vector<int>{}) << "quietly";

  ASSERT_TRUE(ApplyOwnerChangeMsg(FromPeer(1054, 2, 3), &error)) << error;
  ASSERT_TRUE(ApplyOwnerChangeMsg(FromPeer(1055, 0, 3), &error)) << error;
  ASSERT_TRUE(ApplyOwnerChangeMsg(FromPeer(1056, static_cast<int32_t>(PackPosition(6, 7, 1)), 3), &error)) << error;
  EXPECT_EQ(game->dwellings[2].owner, 3);
  EXPECT_EQ(game->garrisons[0].owner, 3);
  // The mask leaves just the owner byte, which the message changes from 0xFF to 3.
  EXPECT_EQ(game->map.GetCell(6, 7, 1)->objectData & 0xFF, 3);
  EXPECT_EQ(game->players[3].ownedObjects, std::vector<uint32_t>{PackPosition(6, 7, 1)});

  // Counts cannot be negative, so a sum of 0 means that neither kind of claim was recorded.
  EXPECT_EQ(CountRecords(REPLAY_CLAIM_MINE) + CountRecords(REPLAY_CLAIM_TOWN), 0);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
