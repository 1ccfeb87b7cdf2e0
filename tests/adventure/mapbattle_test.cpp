// Battles started on the map, the guard split, meetings of heroes, freed heroes and the removal of
// objects, through the operations a game uses.
#include "adventure/mapbattle.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/battlerecords.h"
#include "adventure/meetings.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "base/random.h"
#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/position.h"
#include "game/replay.h"
#include "net/netmsg.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/soundmgr_linux.h"
#include "render/textresource.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"
#include "support/battle_records.h"
#include "support/fake_mixer.h"
#include "support/game_dump.h"
#include "support/game_fixture.h"
#include "support/sample_data.h"
#include "support/snd_writer.h"
#include "support/temp_home.h"
#include "support/wav_writer.h"
#include "town/townhooks.h"

namespace {

constexpr int kBasic = 0;  // a basic town creature; kind 1 is its upgrade

// --- The guard split ---------------------------------------------------------------------------------

struct GoldenSplit {
  int x, y;
  uint32_t seed;
  std::vector<std::pair<int, int>> stacks;
  int stackDraw, upgradeDraw;
};

// At ratio 2.5 the base is 2 stacks and the first draw moves it: 82 gives 3, while 49 and 32 keep
// 2, and a draw of at most 20 leaves 1. Ten guards in 3 stacks go 4, 3, 3, with the remainder at
// the front. The second draw decides the upgrade: 47 and 6 turn the later of two stacks into kind
// 1, 78 changes nothing, and the one-stack case reports -1.
TEST(GuardSplit, GoldenSplitsOfTenGuardsAtRatioTwoAndAHalf) {
  // On level 0 the seed is x * 248071 + y * 276589 + 155303. For (4, 3) that is 992284 + 829767 +
  // 155303 = 1977354, so exchanging the two factors would break these rows.
  const std::vector<GoldenSplit> cases = {
      {6, 0, 1643729, {{kBasic, 4}, {kBasic, 3}, {kBasic, 3}}, 82, 78},
      {4, 3, 1977354, {{kBasic, 5}, {kBasic + 1, 5}}, 49, 47},
      {2, 0, 651445, {{kBasic, 5}, {kBasic + 1, 5}}, 32, 6},
      {6, 1, 1920318, {{kBasic, 10}}, 0, -1},
  };
  for (const GoldenSplit& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    const int64_t guards = GuardFightValue(kBasic) * 10;
    // Multiplying before dividing keeps the hero's strength at exactly 2.5 times the guards'
    // value, since that value is a multiple of 10. The trailing -1, 0, 0 mean that no second kind
    // shares the fight.
    const GuardSplit split = SplitGuards(guards * 5 / 2, kBasic, 10, PackPosition(c.x, c.y, 0), -1, 0, 0);
    EXPECT_EQ(split.seed, c.seed);
    std::vector<std::pair<int, int>> stacks;
    // Empty slots are skipped, so the comparison covers the order and size of the stacks but not
    // the slots they stand in.
    for (int i = 0; i < ARMY_SLOTS; ++i)
      if (split.army.kind[i] != ARMY_EMPTY) stacks.emplace_back(split.army.kind[i], split.army.count[i]);
    EXPECT_EQ(stacks, c.stacks);
    // The table's 0 means the draw itself is not pinned here; what must hold is that it fell in
    // the range that takes one stack away.
    if (c.stackDraw) {
      EXPECT_EQ(split.stackDraw, c.stackDraw);
    } else {
      EXPECT_LE(split.stackDraw, 20) << "one stack fewer";
    }
    EXPECT_EQ(split.upgradeDraw, c.upgradeDraw);
  }
}

TEST(GuardSplit, SeedWrapsInThirtyTwoBitsAndRatioBandsPickTheStacks) {
  // Level 1 adds 310111 to the sum of the two coordinate terms and the constant, which gives
  // 134253714 here. Both coordinates are 255, so this line cannot tell their factors apart; the
  // golden splits above do that.
  EXPECT_EQ(GuardPositionSeed(255, 255, 1), 255u * 276589u + 310111u + 255u * 248071u + 155303u);
  // Each band includes its lower edge: 0.5 already gives 6 stacks and 1.5 gives 3. The pair 0.66
  // and 0.67 brackets the edge near two thirds. These are the counts before a draw adds or removes
  // a stack.
  const std::vector<std::pair<double, int>> bands = {{0.49, 7}, {0.5, 6}, {0.66, 6}, {0.67, 5}, {0.99, 5},
                                                     {1.0, 4}, {1.49, 4}, {1.5, 3}, {1.99, 3}, {2.0, 2}};
  for (const auto& [ratio, stacks] : bands) EXPECT_EQ(GuardStackCount(ratio), stacks) << ratio;
}

// A hero of strength 1 asks for many stacks, but a stack needs at least one creature, so three
// guards cap the count at 3. Moving x over 40 squares changes the seed by 248071 each time and so
// tries many draws, while the total must stay at 3.
TEST(GuardSplit, ThreeCreaturesNeverMakeMoreThanThreeStacks) {
  for (int x = 0; x < 40; ++x) {
    const GuardSplit split = SplitGuards(1, 112, 3, PackPosition(x, 7, 0), -1, 0, 0);
    EXPECT_LE(split.army.CountStacks(), 3);
    EXPECT_EQ(split.army.GetTotalCount(), 3);
  }
}

TEST(GuardSplit, ASecondKindSpreadsTheGuardsAndOnlyTheBasicKindCountsAsLeft) {
  // A strong hero: 2 guard stacks, less the 2 stacks of the second kind, leaves 1 guard stack; the row
  // for 1 (1, 2, 3, 0, ...) moves the second kind's stacks to the front and the guards to slot 3.
  gRandom.ScriptForTests({50});
  const GuardSplit split = SplitGuards(1000000, 112, 9, PackPosition(1, 1, 0), 113, 5, 2);
  ASSERT_EQ(split.stacks, 1);
  const std::vector<int> kinds(split.army.kind, split.army.kind + ARMY_SLOTS);
  const std::vector<int> counts(split.army.count, split.army.count + ARMY_SLOTS);
  EXPECT_EQ(kinds, (std::vector<int>{113, 113, ARMY_EMPTY, 112, ARMY_EMPTY, ARMY_EMPTY, ARMY_EMPTY}));
  // The five of the second kind fill two stacks as 3 and 2, the odd one going to the front, and
  // all nine guards stay together in slot 3.
  EXPECT_EQ(counts, (std::vector<int>{3, 2, 0, 9, 0, 0, 0}));
  // The five creatures of kind 113 stand in the same army but are left out of the count.
  EXPECT_EQ(CountGuardsLeft(split.army, 112), 9);

  // An army of ten guards after an upgrade, 4 basic and 6 upgraded, of which only the 4 count.
  type_army upgraded;
  upgraded.Clear();
  upgraded.Add(kBasic, 4, 0);
  upgraded.Add(kBasic + 1, 6, 1);
  EXPECT_EQ(CountGuardsLeft(upgraded, kBasic), 4) << "killed upgraded guards do not come back";
}

// Guards that share the fight with a second kind keep their basic kind: no upgrade is drawn for them, so a
// draw that would upgrade a lone guard's middle stack is left for the battle.
TEST(GuardSplit, GuardsBesideASecondKindAreNeverUpgraded) {
  // A weak hero: 7 stacks (the draw 50 keeps them), less the second kind's 2, leaves 5 of the basic kind.
  gRandom.ScriptForTests({50, 10});
  const GuardSplit split = SplitGuards(1, kBasic, 10, PackPosition(1, 1, 0), 113, 4, 2);
  ASSERT_EQ(split.stacks, 5);
  EXPECT_EQ(split.upgradeDraw, -1);
  EXPECT_EQ(gRandom.ScriptLeftForTests(), 1u) << "the second value is not drawn";
  EXPECT_EQ(CountGuardsLeft(split.army, kBasic), 10);
  gRandom.ScriptForTests({});

  // The same guards alone: the draw of 10 upgrades the middle stack.
  gRandom.ScriptForTests({50, 10});
  const GuardSplit alone = SplitGuards(1, kBasic, 10, PackPosition(1, 1, 0), -1, 0, 0);
  EXPECT_EQ(alone.upgradeDraw, 10);
  // The middle stack is slot stacks / 2 by integer division, so with 7 stacks it is slot 3.
  EXPECT_EQ(alone.army.kind[alone.stacks / 2], kBasic + 1);
  gRandom.ScriptForTests({});
}

// --- Network records ---------------------------------------------------------------------------------

TEST(BattleRecords, LevelChoiceRoundTripsAndBadOnesAreRefused) {
  type_hero hero;
  hero.id = 17;
  hero.skillLevel[3] = 2;
  hero.skillCount = 1;
  hero.primarySkill[0] = 5;
  hero.primarySkill[3] = 99;
  std::vector<uint8_t> message = BuildLevelPickMsg(hero);
  ASSERT_EQ(message.size(), LEVEL_PICK_SIZE);
  // Message ids are stored low byte first from byte 8, so 1011 shows 243 here.
  EXPECT_EQ(message[8], 1011 & 0xFF);
  EXPECT_EQ(message[20], 17);
  // The skill levels start at byte 24, one byte each, so skill 3 is byte 27. They run up to the
  // four primary skills at bytes 52 to 55, and the skill count follows at 56.
  EXPECT_EQ(message[24 + 3], 2);
  EXPECT_EQ(message[52], 5);
  EXPECT_EQ(message[55], 99);
  EXPECT_EQ(message[56], 1);
  LevelPick pick;
  std::string error;
  // Bytes 0 to 3 hold the sending player, low byte first. The reader checks them, so a valid
  // player is written before reading; the fault list shows 8 being refused.
  message[0] = 2;
  message[1] = message[2] = message[3] = 0;
  ASSERT_TRUE(ReadLevelPickMsg(message, pick, error)) << error;
  type_hero other;
  ApplyLevelPick(pick, other);
  EXPECT_EQ(other.skillLevel[3], 2);
  EXPECT_EQ(other.primarySkill[3], 99);
  EXPECT_EQ(other.skillCount, 1);

  struct Fault {
    size_t at;
    uint8_t value;
  };
  // Each fault changes one byte of a message that was just accepted, so the refusal can only come
  // from that byte: hero id 128, skill level 4, primary skill 100, skill count 9 and sender 8.
  for (const Fault& f : {Fault{20, 128}, Fault{24, 4}, Fault{52, 100}, Fault{56, 9}, Fault{0, 8}}) {
    std::vector<uint8_t> bad = message;
    bad[f.at] = f.value;
    EXPECT_FALSE(ReadLevelPickMsg(bad, pick, error)) << "byte " << f.at;
  }
  // The size must match exactly, so even one missing byte at the end is refused.
  std::vector<uint8_t> shorter(message.begin(), message.end() - 1);
  EXPECT_FALSE(ReadLevelPickMsg(shorter, pick, error));
}

// Reads four bytes, low byte first, as a signed number. The top byte is widened to unsigned before
// the shift, so a value of 0x80 or more does not shift into the sign of an int; FF FF FF FF comes
// back as -1, which the checks of empty fields rely on. The caller must keep at + 3 inside the
// message, as the index is not checked.
int32_t I32At(const std::vector<uint8_t>& m, size_t at) {
  return static_cast<int32_t>(m[at] | m[at + 1] << 8 | m[at + 2] << 16 | static_cast<uint32_t>(m[at + 3]) << 24);
}

// Pins the record's layout byte by byte, because two machines must agree on it, and then proves
// that reading loses nothing by building the same bytes again. The parts follow without gaps: two
// armies of 56 bytes from 56 and 112, the town at 168, the hero images at 544 and 1666, and a last
// number at 2788 that ends the 2792 bytes.
TEST(BattleRecords, BattleRecordHasItsFieldsInPlaceAndReadsBack) {
  const BattleRecord sample = SampleBattleRecord();
  std::vector<uint8_t> message = BuildBattleRecordMsg(sample);
  ASSERT_EQ(message.size(), BATTLE_RECORD_SIZE);
  EXPECT_EQ(I32At(message, 8), 1005);
  EXPECT_EQ(I32At(message, 12), 2792);
  EXPECT_EQ(I32At(message, 20), static_cast<int32_t>(PackPosition(12, 9, 1)));
  // Three flags tell which optional parts the record carries, and a sum of 3 means all are set.
  // Byte 26 is the one for the defender's hero.
  EXPECT_EQ(message[24] + message[25] + message[26], 3);
  EXPECT_EQ(I32At(message, 28), 512);
  EXPECT_EQ(I32At(message, 40), 1);
  EXPECT_EQ(I32At(message, 44), 7000);
  EXPECT_EQ(I32At(message, 48), 2);
  EXPECT_EQ(I32At(message, 52), 1250);
  EXPECT_EQ(I32At(message, 56), 3) << "the attacker's first kind";
  // An army is seven kinds and then seven counts, four bytes each. The defender's army starts at
  // 112, its counts 28 bytes later, and the second count 4 bytes after that, at 144.
  EXPECT_EQ(I32At(message, 112 + 28 + 4), 12) << "the defender's second count";
  EXPECT_EQ(message[168 + 1], 2) << "the town's owner";
  EXPECT_EQ(I32At(message, 544 + HERO_IMAGE_ID_OFFSET), 9);
  EXPECT_EQ(I32At(message, 1666 + HERO_IMAGE_ID_OFFSET), 40);
  EXPECT_EQ(I32At(message, 2788), 0);

  BattleRecord read;
  std::string error;
  ASSERT_TRUE(ReadBattleRecordMsg(message, SampleBattleRecordBounds(), read, error)) << error;
  EXPECT_EQ(read.fromPlayer, 1);
  EXPECT_EQ(read.attackerGold, 7000);
  EXPECT_EQ(read.defenderArmy.count[1], 12);
  EXPECT_EQ(read.town.garrisonHero, 40);
  EXPECT_STREQ(read.town.name, "Emberhold");
  EXPECT_EQ(read.defenderHero.id, 40);
  // Comparing the whole message also covers the fields that the lines above do not name.
  EXPECT_EQ(BuildBattleRecordMsg(read), message) << "a read record builds the same bytes";

  // A fresh record names no sender, and its army slots hold kind -1 with count 0, so a part that
  // is never filled in reads as an empty army and not as creatures of kind 0.
  const std::vector<uint8_t> fresh = InitBattleRecordMsg();
  EXPECT_EQ(I32At(fresh, 0), -1);
  EXPECT_EQ(I32At(fresh, 56), -1) << "empty armies";
  EXPECT_EQ(I32At(fresh, 56 + 28), 0);
}

TEST(BattleRecords, ABadBattleRecordIsRefusedWhole) {
  const std::vector<uint8_t> good = BuildBattleRecordMsg(SampleBattleRecord());
  struct Fault {
    const char* what;
    size_t at;
    int32_t value;
  };
  // Each entry breaks one field of a good record with a value outside its range, so a refusal
  // points at the check for that field.
  const std::vector<Fault> faults = {
      {"attacker's owner", 40, 8},       {"defender's owner", 48, -2},
      {"from player", 0, 9},             {"army kind", 56, 122},
      {"army count", 56 + 28, -1},       {"winner", 32, 2},
      {"place off the map", 20, static_cast<int32_t>(PackPosition(40, 1, 0))},
      {"attacker hero id", 544 + HERO_IMAGE_ID_OFFSET, 128},
      {"town owner", 168 + 1, 0x7F},
  };
  BattleRecord read;
  std::string error;
  for (const Fault& f : faults) {
    std::vector<uint8_t> bad = good;
    // The town's owner is a single byte inside the town's image. Writing four bytes there would
    // also change the three after it, and the refusal could then come from one of those.
    if (f.at == 168 + 1) {
      bad[f.at] = static_cast<uint8_t>(f.value);
    } else {
      PutU32At(bad, f.at, static_cast<uint32_t>(f.value));
    }
    EXPECT_FALSE(ReadBattleRecordMsg(bad, SampleBattleRecordBounds(), read, error)) << f.what;
  }
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(ReadBattleRecordMsg(longer, SampleBattleRecordBounds(), read, error));
  // What a record leaves out is not read: a bad defender hero does not count without one.
  std::vector<uint8_t> noDefender = good;
  // With the flag cleared, the hero id of 500 below must be ignored, although the reader refuses
  // an id as low as 128 in the attacker's hero.
  noDefender[26] = 0;
  PutU32At(noDefender, 1666 + HERO_IMAGE_ID_OFFSET, 500);
  EXPECT_TRUE(ReadBattleRecordMsg(noDefender, SampleBattleRecordBounds(), read, error)) << error;
}

// --- On the map ----------------------------------------------------------------------------------------

std::vector<std::string> gCalls;
// The event rows shown in dialogs, in order. The tests compare row numbers, so they do not depend
// on the wording of the game's texts.
std::vector<int> gRows;

// Takes the place of the normal dialog. The fixture's event table holds the text "Row n" in row n,
// so scanning the shown text gives back the row it came from; a null text or one of another form
// is not recorded.
void RecordBox(const char* text, int, const DialogPicture*, int) {
  int row = -1;
  if (text && sscanf(text, "Row %d", &row) == 1) gRows.push_back(row);
}

class MapBattles : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(20, false);
    // Gives each player a team of its own, so no two players in a test are allies.
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    manager.map = &game->map;
    gpAdvManager = &manager;
    gpWindowManager = &windows;
    std::string text;
    // Each row names its own number, which is what RecordBox reads back.
    for (int row = 0; row < ADVENTURE_EVENT_ROWS; ++row) text += "Row " + std::to_string(row) + "\r\n";
    events = std::make_unique<TTextResource>("advevent.txt", static_cast<int32_t>(text.size()), text.data());
    gAdventureEventTable = events.get();
    ResetObjectVisitsForTests();
    ResetMapBattleForTests();
    InstallMapBattleHooks();
    gDialogHooks.showNormalDialog = RecordBox;
    gCalls.clear();
    gRows.clear();
    gMapBattleServices.runCombat = [](combatManager&) { gCalls.push_back("combat"); };
    // Player 0 is in turn unless a test says otherwise.
    SetCurrentPlayer(0);
  }
  // Puts the globals back before the fixture's members are destroyed. Otherwise gpAdvManager,
  // gpWindowManager and gAdventureEventTable would point at objects that no longer exist.
  void TearDown() override {
    ResetMapBattleForTests();
    ResetObjectVisitsForTests();
    gpWindowManager = nullptr;
    gpAdvManager = keptManager;
    gAdventureEventTable = keptEventTable;
    GameTest::TearDown();
  }
  // A placed object of the kind over width x height cells with its anchor at (x, y) and its entry cell
  // there; answers its index.
  int PlaceObject(int x, int y, int kind, int width, int height, int32_t data) {
    type_map_template t;
    t.width = static_cast<uint8_t>(width);
    t.height = static_cast<uint8_t>(height);
    t.kind = kind;
    // A cleared passability bit makes the cell impassable, so the whole footprint blocks once
    // stamped.
    for (int c = 0; c < width; ++c)
      for (int r = 0; r < height; ++r) t.passability.set(TemplateBit(c, r), false);
    // Template cells count left and up from the anchor: cell (c, r) lies on the map at (x - c, y -
    // r). Cell (0, 0) is therefore the anchor itself, and it becomes the entry cell.
    t.action.set(TemplateBit(0, 0));
    game->map.PushTemplate(std::move(t));
    type_map_object object;
    object.x = static_cast<uint8_t>(x);
    object.y = static_cast<uint8_t>(y);
    // The template was just pushed at the end of the list, so the last index is its own.
    object.templateIndex = static_cast<uint16_t>(game->map.templates.size() - 1);
    object.objectData = data;
    game->map.objects.push_back(object);
    const int index = static_cast<int>(game->map.objects.size() - 1);
    // Stamping is what writes the object into the map's cells. Without it the object would be in
    // the list, but a lookup by cell would not find it.
    game->map.StampObject(index, true);
    return index;
  }
  // Counts the recorded sends of one message id. The id is compared in two bytes from offset 8,
  // low byte first, so 1005 matches 0xED and 0x03; messages shorter than 12 bytes are passed over.
  size_t Sent(int32_t id) const {
    size_t n = 0;
    for (const RecordedCall& c : gRecorder.Named("sendMsg"))
      if (c.bytes.size() >= 12 && c.bytes[8] == (id & 0xFF) && c.bytes[9] == (id >> 8)) ++n;
    return n;
  }

  // These initialisers run when the fixture is constructed, before SetUp redirects the globals, so
  // they hold the earlier pointers for TearDown.
  TTextResource* keptEventTable = gAdventureEventTable;
  advManager* keptManager = gpAdvManager;
  advManager manager;
  heroWindowManager windows;
  std::unique_ptr<TTextResource> events;
};

TEST_F(MapBattles, TwoComputerPlayersFightWithoutTheBattlefield) {
  const int16_t keptValue = gCreatureTable[112].armyValue;
  // A fixed value per creature makes the outcome certain: 50 against 5 creatures is 500 against
  // 50. The table is shared by all tests, so the old value goes back at the end.
  gCreatureTable[112].armyValue = 10;
  type_hero& attacker = PlaceHero(1, 0, 5, 5, 0);
  type_hero& defender = PlaceHero(2, 1, 6, 5, 0);
  attacker.army.Clear();
  attacker.army.Add(112, 50, 0);
  defender.army.Clear();
  defender.army.Add(112, 5, 0);
  const int winner = manager.BattleFromMap(defender.Position(), &attacker, &attacker.army, 1, nullptr, &defender,
                                           &defender.army, 7, true, false);
  // The winner is a side and not a player number: 0 is the attacker, 1 the defender.
  EXPECT_EQ(winner, 0);
  EXPECT_TRUE(gCalls.empty()) << "no combat manager runs";
  EXPECT_EQ(game->players[1].FindHero(2), -1) << "the beaten hero leaves play";
  EXPECT_EQ(attacker.army.count[0], 50);
  gCreatureTable[112].armyValue = keptValue;
}

TEST_F(MapBattles, AHumanFightRunsTheCombatManager) {
  // A person on either side sends the battle to the combat manager and not to the quick
  // calculation of the test before.
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  type_hero& attacker = PlaceHero(1, 0, 5, 5, 0);
  attacker.army.Clear();
  attacker.army.Add(112, 10, 0);
  int32_t guards = 10;
  combatManager combat;
  combatManager* kept = gpCombatManager;
  // The manager lives on the stack, so the global must be put back before the test returns.
  gpCombatManager = &combat;
  manager.FightGuards(&attacker, 112, &guards, PackPosition(6, 5, 0), -1, 0, 0);
  gpCombatManager = kept;
  EXPECT_EQ(gCalls, std::vector<std::string>{"combat"});
}

TEST_F(MapBattles, GuardsOfCountZeroStartNoBattle) {
  type_hero& attacker = PlaceHero(1, 0, 5, 5, 0);
  int32_t guards = 0;
  // The answer -1 means that no battle took place, which sets it apart from the two sides 0 and 1.
  EXPECT_EQ(manager.FightGuards(&attacker, 112, &guards, PackPosition(6, 5, 0), -1, 0, 0), -1);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(MapBattles, EraseOfNoObjectDoesNothingAndSendsNothing) {
  // The network game, the local turn and the ready session are all set so that a message could go
  // out; without them, finding none sent would prove nothing.
  gNetworkGame = 1;
  gLocalTurn = 1;
  gRecorder.sessionReady = true;
  type_map_cell& cell = *game->map.GetCell(3, 3, 0);
  // An index of -1 marks a cell without an object, and the data of 44 is a marker that shows
  // whether the erase touched the cell.
  cell.objectIndex = -1;
  cell.objectData = 44;
  manager.EraseObject(&cell, PackPosition(3, 3, 0), true);
  EXPECT_EQ(cell.objectData, 44);
  EXPECT_EQ(Sent(NET_MSG_ERASE_OBJECT), 0u);
  EXPECT_TRUE(game->replayRecords.empty());
  gNetworkGame = 0;
}

TEST_F(MapBattles, EraseClearsEveryFootprintCellAndTellsThePeers) {
  gNetworkGame = 1;
  gLocalTurn = 1;
  gRecorder.sessionReady = true;
  // Three by two cells with the anchor at (8, 6), so the object covers columns 6 to 8 and rows 5
  // to 6. The erase is asked for at the anchor only and must still clear all six cells.
  PlaceObject(8, 6, 5, 3, 2, 12);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 2; ++r) ASSERT_EQ(game->map.GetCell(8 - c, 6 - r, 0)->covering.size(), 1u);
  ASSERT_EQ(game->map.GetCell(8, 6, 0)->objectKind, 5);
  manager.EraseObject(game->map.GetCell(8, 6, 0), PackPosition(8, 6, 0), true);
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 2; ++r) {
      const type_map_cell& cell = *game->map.GetCell(8 - c, 6 - r, 0);
      EXPECT_TRUE(cell.covering.empty()) << c << "," << r;
      EXPECT_NE(cell.objectKind, 5);
      EXPECT_FALSE(cell.flags & CELL_BLOCKED);
    }
  }
  EXPECT_EQ(game->map.GetCell(8, 6, 0)->objectData, -1);
  // The removal is also recorded once for the replay, apart from the message to the peers.
  EXPECT_EQ(game->replayRecords.size(), 1u);
  ASSERT_EQ(Sent(NET_MSG_ERASE_OBJECT), 1u);
  const std::vector<uint8_t> bytes = gRecorder.Named("sendMsg").back().bytes;
  ASSERT_EQ(bytes.size(), ERASE_OBJECT_MSG_SIZE);
  // The message carries the packed position from byte 20, low byte first.
  EXPECT_EQ(bytes[20] | bytes[21] << 8 | bytes[22] << 16 | bytes[23] << 24, static_cast<int>(PackPosition(8, 6, 0)));
  gNetworkGame = 0;
}

// The better of the two heroes' levels in skill 18 sets one spell level limit for both directions,
// and a spell above it stays with its owner. Both heroes need a spell book and at least one of
// them the skill.
TEST_F(MapBattles, SpellsAreSharedAsFarAsTheBetterSkillAllows) {
  gpCurrentPlayer->humanSeat = 0;
  // Levels repeat 1 to 5 over the spells, so spell s below 5 has level s + 1.
  for (int s = 0; s < SPELL_COUNT; ++s) gSpellTable[s].level = s % 5 + 1;
  // Prepares a hero of the game in place and clears all its spells, so a block does not inherit
  // what an earlier block taught the same hero.
  auto hero = [&](int id, int sharing) -> type_hero& {
    type_hero& h = game->heroes[id];
    h.id = id;
    h.worn[WORN_SLOT_SPELL_BOOK].id = ARTIFACT_SPELL_BOOK;
    h.skillLevel[18] = static_cast<int8_t>(sharing);
    h.skillLevel[7] = 3;
    for (int s = 0; s < SPELL_COUNT; ++s) h.learnedSpells[s] = h.availableSpells[s] = 0;
    return h;
  };
  {
    type_hero& a = hero(1, 0);
    type_hero& b = hero(2, 0);
    b.learnedSpells[0] = 1;
    EXPECT_TRUE(ExchangeSpells(a, b).taught.empty() && !a.learnedSpells[0]) << "skill 18 at 0 and 0";
  }
  {
    type_hero& a = hero(1, 2);
    type_hero& b = hero(2, 1);
    a.learnedSpells[2] = 1;  // level 3
    a.learnedSpells[3] = 1;  // level 4
    b.learnedSpells[1] = 1;  // level 2
    b.learnedSpells[4] = 1;  // level 5
    // Levels 2 and 1 give the limit that goes with 2, which is spell level 3. Spell 2 (level 3)
    // passes to b and spell 1 (level 2) to a, while spells 3 and 4 (levels 4 and 5) stay where
    // they are.
    const SpellExchange done = ExchangeSpells(a, b);
    EXPECT_EQ(done.teacherLimit, 3);
    EXPECT_EQ(done.pupilLimit, 3);
    EXPECT_EQ(done.taught, std::vector<int>{2});
    EXPECT_EQ(done.learned, std::vector<int>{1});
    // A taught spell must be set in both lists, learned and available.
    EXPECT_TRUE(b.learnedSpells[2] && b.availableSpells[2] && !b.learnedSpells[3]);
    EXPECT_TRUE(a.learnedSpells[1] && !a.learnedSpells[4]);
  }
  {
    type_hero& a = hero(1, 3);
    type_hero& b = hero(2, 3);
    // Both heroes have the skill at 3, so the missing book is the one thing left that can stop the
    // exchange.
    a.worn[WORN_SLOT_SPELL_BOOK].id = -1;
    b.learnedSpells[0] = 1;
    EXPECT_TRUE(ExchangeSpells(a, b).learned.empty()) << "no spell book, no exchange";
  }
}

TEST_F(MapBattles, TheSpellReportShowsAsManyPicturesAsTheOtherListLeavesRoomFor) {
  gpCurrentPlayer->humanSeat = 1;
  // All spells get level 1, so the limit holds none back and only the room for pictures matters.
  for (int s = 0; s < SPELL_COUNT; ++s) gSpellTable[s].level = 1;
  type_hero& a = game->heroes[1];
  type_hero& b = game->heroes[2];
  for (type_hero* h : {&a, &b}) {
    h->worn[WORN_SLOT_SPELL_BOOK].id = ARTIFACT_SPELL_BOOK;
    h->skillLevel[18] = 1;
  }
  // The two ranges do not overlap, so no spell is already known to the other hero and all nine and
  // both of the two change hands.
  for (int s = 0; s < 9; ++s) a.learnedSpells[s] = 1;      // 9 to teach
  for (int s = 10; s < 12; ++s) b.learnedSpells[s] = 1;    // 2 to learn
  const SpellExchange done = ExchangeSpells(a, b);
  // max(4, 7 - 2) = 5 of the taught, max(3, 7 - 9) = 3 of the learned (both learned shown), one skill.
  EXPECT_EQ(done.pictures.size(), 1u + 5u + 2u);
  EXPECT_EQ(done.pictures[0].type, 20);
  EXPECT_EQ(done.pictures[0].subtype, 57);
}

// Walks one hero through the three outcomes, each told by its own row: 104 when it is no longer
// waiting, 103 when the player has no room and 102 when it is freed.
TEST_F(MapBattles, AWaitingHeroIsFreedOnlyWhileItWaitsAndThereIsRoom) {
  gpCurrentPlayer->humanSeat = gpCurrentPlayer->humanControlled = 1;
  type_hero& visitor = PlaceHero(1, 0, 4, 4, 0);
  game->heroes[9].id = 9;
  const int index = PlaceObject(5, 4, OBJECT_KIND_PRISON, 1, 1, 9);
  (void)index;
  type_map_cell& cell = *game->map.GetCell(5, 4, 0);
  const uint32_t at = PackPosition(5, 4, 0);

  // Freed elsewhere: the object vanishes.
  game->heroOwners[9] = 3;
  manager.FreeWaitingHero(&visitor, &cell, at, true);
  EXPECT_EQ(gRows, std::vector<int>{104});
  EXPECT_EQ(cell.objectData, -1);

  // Waiting, but the player has 8 heroes.
  PlaceObject(5, 4, OBJECT_KIND_PRISON, 1, 1, 9);
  game->heroOwners[9] = HERO_IMPRISONED;
  gRows.clear();
  const int8_t count = gpCurrentPlayer->heroCount;
  // Only the count is raised, without adding heroes, and it is restored before the last outcome,
  // which needs a free place.
  gpCurrentPlayer->heroCount = 8;
  manager.FreeWaitingHero(&visitor, &cell, at, true);
  EXPECT_EQ(gRows, std::vector<int>{103});
  EXPECT_EQ(cell.objectKind, OBJECT_KIND_PRISON);
  gpCurrentPlayer->heroCount = count;

  // Freed here.
  gRows.clear();
  // The network is switched on for this outcome alone, so the message counted below belongs to it.
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  gLocalTurn = 1;  // this machine plays the turn
  manager.FreeWaitingHero(&visitor, &cell, at, true);
  gNetworkGame = 0;
  EXPECT_EQ(gRows, std::vector<int>{102});
  type_hero& freed = game->heroes[9];
  EXPECT_EQ(freed.owner, 0);
  EXPECT_EQ(game->heroOwners[9], 0);
  // FindHero answers the place in the player's list, or -1 when the hero is not there.
  EXPECT_GE(gpCurrentPlayer->FindHero(9), 0);
  EXPECT_EQ(freed.Position(), at);
  EXPECT_EQ(freed.facing, 2);
  // The freed hero starts with the full movement of a day, and movementOfDay must agree with what
  // is left.
  EXPECT_EQ(freed.movementLeft, freed.GetMaxMovementPoints(false));
  EXPECT_EQ(freed.movementOfDay, freed.movementLeft);
  ASSERT_EQ(Sent(NET_MSG_SHOW_HERO), 1u);
  std::vector<uint8_t> shown;
  // Other messages may go out as well, so the loop picks this one by its id and not by its place
  // in the record.
  for (const RecordedCall& c : gRecorder.Named("sendMsg"))
    if (c.bytes.size() > 9 && c.bytes[8] == (NET_MSG_SHOW_HERO & 0xFF)) shown = c.bytes;
  ASSERT_EQ(shown.size(), 32u);
  EXPECT_EQ(shown[20], 9);
  EXPECT_EQ(shown[25] | shown[26] | shown[27], 0) << "the unused bytes are zeros";
}

}  // namespace

namespace {

// A peer's record is fought here only when the player in turn started it against this machine's player,
// with heroes and a town that are their owners' here; the purses stay this machine's own. A refused record
// changes nothing and leaves a line naming why.
TEST_F(MapBattles, ARecordIsFoughtOnlyAsThePlayerInTurnStartedIt) {
  // Heroes 9 and 40 and town 2 are the ones the sample record names. They must exist here with the
  // owners the record gives them, or the unchanged record would be refused too.
  PlaceHero(9, 0, 11, 9, 0);
  PlaceHero(40, 2, 12, 9, 0);
  game->towns.resize(3);
  game->towns[2].id = 2;
  game->towns[2].owner = 2;
  game->towns[2].x = 12;
  game->towns[2].y = 9;
  game->towns[2].level = 0;
  const int32_t keptLocal = gLocalPlayerIndex;
  // This machine plays player 2, the defender of the sample record.
  gLocalPlayerIndex = 2;
  game->players[0].resources[RESOURCE_GOLD] = 10;
  game->players[2].resources[RESOURCE_GOLD] = 20;
  // The sample record fitted to this map: player 0 attacks on level 0 in its own turn. The gold
  // amounts differ from both purses, so a copied purse would show at the end of the test.
  auto base = [] {
    BattleRecord record = SampleBattleRecord();
    record.fromPlayer = 0;
    record.attackerOwner = 0;
    record.attackerHero.owner = 0;
    record.attackerGold = 4321;
    record.defenderGold = -99;
    record.position = PackPosition(12, 9, 0);
    record.town.level = 0;
    record.attackerHero.level = record.defenderHero.level = 0;
    return record;
  };
  struct Case {
    const char* name;
    std::function<void(BattleRecord&)> change;
    int current;
    const char* refusal;
  };
  // Each case changes one thing that base() has right. The first leaves the record alone and
  // instead puts player 1 in turn.
  const std::vector<Case> cases = {
      {"a player not in turn attacks", [](BattleRecord&) {}, 1, "the attacker 0 is not the player in turn"},
      {"the defender is another machine's",
       [](BattleRecord& r) { r.defenderOwner = r.defenderHero.owner = r.town.owner = 3; }, 0,
       "the defender 3 is not this machine's player"},
      {"the attacker's hero is another's", [](BattleRecord& r) { r.attackerHero.id = 40; }, 0,
       "the attacker's hero 40"},
      {"the defending hero is another's", [](BattleRecord& r) { r.defenderHero.id = 9; }, 0,
       "the defender's hero 9"},
      {"a town elsewhere", [](BattleRecord& r) { r.town.x = 3; }, 0, "the town 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentPlayer(c.current);
    BattleRecord record = base();
    c.change(record);
    // The dump is taken after the turn is set, so a difference afterwards can only come from the
    // call itself.
    const std::string before = GameDumpBytes(*game);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.ApplyRemoteBattle(BuildBattleRecordMsg(record)));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(std::string("message 1005 from player 0 (machine 34) dropped: ") + c.refusal),
              std::string::npos)
        << log;
    EXPECT_EQ(GameDumpBytes(*game), before);
  }
  std::vector<uint8_t> bad = BuildBattleRecordMsg(base());
  // Byte 40 is the attacker's owner. A value of 12 is out of range, so the reader refuses this
  // record before its owners are compared with the game.
  bad[40] = 12;
  SetCurrentPlayer(0);
  EXPECT_FALSE(manager.ApplyRemoteBattle(bad)) << "a bad record is dropped";

  EXPECT_TRUE(manager.ApplyRemoteBattle(BuildBattleRecordMsg(base())));
  // The record said 4321 and -99; the purses of 10 and 20 stay as they were.
  EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], 10) << "gold is not a field a peer sets";
  EXPECT_EQ(game->players[2].resources[RESOURCE_GOLD], 20);
  gLocalPlayerIndex = keptLocal;
}

// A player's peerId of 0 means no machine plays it, so there is nobody to send the record to and
// the caller is told so by false.
TEST_F(MapBattles, ABattleRecordForAPlayerWithoutAMachineIsNotSent) {
  type_hero& attacker = PlaceHero(1, 0, 5, 5, 0);
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  game->players[1].peerId = 0;
  EXPECT_FALSE(manager.SendBattleRecord(attacker.Position(), &attacker, &attacker.army, 1, nullptr, nullptr,
                                        &attacker.army, 5, 1, 0, 0, 0));
  game->players[1].peerId = 7;
  EXPECT_TRUE(manager.SendBattleRecord(attacker.Position(), &attacker, &attacker.army, 1, nullptr, nullptr,
                                       &attacker.army, 5, 1, 0, 0, 0));
  EXPECT_EQ(Sent(NET_MSG_BATTLE_RECORD), 1u);
  gNetworkGame = 0;
  EXPECT_FALSE(manager.SendBattleRecord(attacker.Position(), &attacker, &attacker.army, 1, nullptr, nullptr,
                                        &attacker.army, 5, 1, 0, 0, 0))
      << "outside a network game nothing is sent";
}

}  // namespace

namespace {

// What the replaced meeting, trade, battle and town services were asked for, in order. One list
// for all of them lets a test show that nothing else ran.
std::vector<std::string> gVisits;

class Meetings : public MapBattles {
 protected:
  void SetUp() override {
    MapBattles::SetUp();
    gVisits.clear();
    gMapBattleServices.aiHeroMeeting = [](type_hero& a, type_hero& b) {
      gVisits.push_back("ai meeting " + std::to_string(a.id) + " " + std::to_string(b.id));
    };
    gMapBattleServices.runTradeScreen = [](type_hero&, type_hero&) { gVisits.push_back("trade screen"); };
    gMapBattleServices.simulateBattle = [](type_hero*, type_army*, type_hero* defender, type_army*, type_town* town,
                                           uint32_t) {
      gVisits.push_back("battle against " + std::to_string(defender ? defender->id : -1) + (town ? " at town" : ""));
      // False means the attacker did not win, so a test that reaches a battle expects the town to
      // keep its owner.
      return false;
    };
    keptTownScreen = gTownScreenHooks.runTownScreen;
    gTownScreenHooks.runTownScreen = [](type_town& town) { gVisits.push_back("town screen " + std::to_string(town.id)); };
  }
  void TearDown() override {
    // The town screen hook is put back here because this class replaced it; the base class then
    // resets its own services.
    gTownScreenHooks.runTownScreen = keptTownScreen;
    MapBattles::TearDown();
  }
  // Makes the hero's owner the player in turn and the hero the selected one before the visit, as
  // it would be when a player moves it there.
  void Visit(type_hero& hero, int x, int y, bool ask) {
    SetCurrentPlayer(hero.owner);
    gpCurrentPlayer->selectedHero = static_cast<int8_t>(hero.id);
    manager.VisitObject(&hero, game->map.GetCell(x, y, 0), PackPosition(x, y, 0), ask);
  }
  decltype(gTownScreenHooks.runTownScreen) keptTownScreen = nullptr;
};

TEST_F(Meetings, AComputerMeetingItsOwnHeroLeavesTheTradeToTheComputer) {
  type_hero& a = PlaceHero(1, 3, 5, 5, 0);
  PlaceHero(2, 3, 6, 5, 0);
  // Player 3 is a computer, so the meeting goes to the computer's own routine and the trade screen
  // does not open.
  Visit(a, 6, 5, false);
  EXPECT_EQ(gVisits, std::vector<std::string>{"ai meeting 1 2"});
}

TEST_F(Meetings, AnEnemyHeroInATownGateMeansTheTownIsVisited) {
  const int town = AddTown(8, 8, 0, 1, 1);
  // The garrison is emptied so that the army of the hero at the gate is the town's whole defence.
  game->towns[static_cast<size_t>(town)].garrison.Clear();
  type_hero& visitor = PlaceHero(1, 0, 7, 8, 0);
  type_hero& enemy = PlaceHero(2, 1, 8, 8, 0);
  game->towns[static_cast<size_t>(town)].visitingHero = static_cast<int8_t>(enemy.id);
  enemy.army.Clear();
  enemy.army.Add(112, 3, 0);
  Visit(visitor, 8, 8, false);
  // The enemy at the gate defends the town with its army: the town's battle, not a field battle.
  EXPECT_EQ(gVisits, std::vector<std::string>{"battle against 2 at town"});
  EXPECT_EQ(game->towns[static_cast<size_t>(town)].owner, 1) << "the visitor lost";
}

TEST_F(Meetings, AnEmptyEnemyTownIsTakenWithoutABattleAndItsScreenOpensForAPerson) {
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  const int town = AddTown(8, 8, 0, 1, 1);
  game->towns[static_cast<size_t>(town)].garrison.Clear();
  type_hero& visitor = PlaceHero(1, 0, 8, 8, 0);
  gpCurrentPlayer = &game->players[0];
  game->players[0].selectedHero = 1;
  manager.VisitTown(PackPosition(8, 8, 0), true);
  EXPECT_EQ(game->towns[static_cast<size_t>(town)].owner, 0);
  // The list holds the town screen alone, which also proves that no battle was started for the
  // undefended town.
  EXPECT_EQ(gVisits, std::vector<std::string>{"town screen " + std::to_string(town)});
  (void)visitor;
}

// With a second hero inside as garrison, the one at the gate fights for itself: the battle is
// noted without the town, and the town stays with player 1 whatever becomes of the hero outside.
// In the test above there was no garrison hero, so the gate hero defended the town itself.
TEST_F(Meetings, AVisitingAndAGarrisonHeroMeanOneVisitFightsOnlyTheVisitor) {
  const int town = AddTown(8, 8, 0, 1, 1);
  type_hero& visitor = PlaceHero(1, 0, 7, 8, 0);
  type_hero& outside = PlaceHero(2, 1, 8, 8, 0);
  // The garrison hero is inside the town, so it gets an id and an owner but no place on the map.
  game->heroes[3].id = 3;
  game->heroes[3].owner = 1;
  game->towns[static_cast<size_t>(town)].visitingHero = 2;
  game->towns[static_cast<size_t>(town)].garrisonHero = 3;
  outside.army.Clear();
  outside.army.Add(112, 3, 0);
  SetCurrentPlayer(0);
  game->players[0].selectedHero = 1;
  manager.VisitTown(PackPosition(8, 8, 0), false);
  EXPECT_EQ(gVisits, std::vector<std::string>{"battle against 2"});
  EXPECT_EQ(game->towns[static_cast<size_t>(town)].owner, 1);
  (void)visitor;
}

}  // namespace

namespace {

int gBattleWinner = 0;
std::vector<std::pair<std::string, DialogPicture>> gTimedBoxes;

TEST_F(MapBattles, TheNecromancyBoxIsShownOnlyWhenTheAttackerWins) {
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  type_hero& attacker = PlaceHero(1, 0, 5, 5, 0);
  attacker.army.Clear();
  attacker.army.Add(112, 10, 0);
  combatManager combat;
  combatManager* kept = gpCombatManager;
  gpCombatManager = &combat;
  // The battle's outcome as the combat manager leaves it: the winner and the creatures raised.
  gMapBattleServices.runCombat = [](combatManager& m) {
    m.winner = gBattleWinner;
    m.raisedCount = 5;
    m.raisedKind = 112;
  };
  gDialogHooks.showTimedDialog = [](const char* text, int, const DialogPicture* pictures, int count, int32_t delay) {
    ASSERT_EQ(count, 1);
    EXPECT_EQ(delay, 15000);
    gTimedBoxes.emplace_back(text, pictures[0]);
  };
  for (int winner : {1, 0}) {
    gBattleWinner = winner;
    gTimedBoxes.clear();
    type_army guards;
    guards.Clear();
    guards.Add(113, 3, 0);
    manager.BattleFromMap(PackPosition(6, 5, 0), &attacker, &attacker.army, -1, nullptr, nullptr, &guards, 4, false,
                          false);
    if (winner == 1) {
      EXPECT_TRUE(gTimedBoxes.empty()) << "a beaten attacker raises nothing to tell";
    } else {
      ASSERT_EQ(gTimedBoxes.size(), 1u);
      EXPECT_EQ(gTimedBoxes[0].second.type, 21);
      // The picture's subtype packs the count above the low 16 bits and the kind into them: 5 *
      // 65536 + 112 = 327792.
      EXPECT_EQ(gTimedBoxes[0].second.subtype, 5 * 65536 + 112);
    }
  }
  gpCombatManager = kept;
}

}  // namespace

namespace {

int gLosingSide = 0;

// A beaten hero leaves the map with the kill fade's sound, except the garrison hero of the town fought
// over, who goes without a fade.
class LosersLeaving : public MapBattles {
 protected:
  // Sets up sound so that a fade can be heard by the test. The archive is written before it is
  // opened, and the mixer exists before the sound manager opens on it. Preferences and transitions
  // are saved first, because they are changed here and belong to all tests.
  void SetUp() override {
    MapBattles::SetUp();
    keptPrefs_ = gPrefs;
    keptTransitions_ = gbScreenTransitions;
    gPrefs.soundVolume = 9;
    gbScreenTransitions = 1;
    const std::vector<SoundFixtureEntry> sounds{{"default", ToneWav(30, 0.0)}, {"killfade", ToneWav(30, 400.0)}};
    std::string error;
    ASSERT_TRUE(WriteSampleFile(GetSoundArchivePath("ardent.snd"), BuildSoundArchive(sounds), error)) << error;
    ASSERT_TRUE(OpenSoundArchives());
    mixer_ = std::make_unique<FakeMixer>();
    sound_ = std::make_unique<soundManager>();
    gpSoundManager = sound_.get();
    ASSERT_EQ(sound_->Open(-1), 0);
  }
  // Takes the parts down in the reverse order: the sound manager goes before the mixer it plays
  // on, and the archives close last.
  void TearDown() override {
    sound_->Close();
    sound_.reset();
    gpSoundManager = nullptr;
    ResetSoundForTests();
    mixer_.reset();
    CloseSoundArchives();
    gbScreenTransitions = keptTransitions_;
    gPrefs = keptPrefs_;
    MapBattles::TearDown();
  }
  // The game gives the fade's sound back as soon as it plays; the test holds the same resource meanwhile,
  // so the channel it played on can be read afterwards.
  sample* HoldKillFadeSound() const { return ResourceManager::GetSample("killfade.82M"); }
  // Tells whether some channel is still playing the chunk of the held sample. A sample that was
  // not played keeps channel -1, and this is tested before the channel is used as an index.
  bool KillFadeSounds(sample* fade) const {
    bool playing = false;
    for (const FakeChannel& c : mixer_->channels) {
      if (c.playing && fade && fade->channel >= 0 && mixer_->channels[fade->channel].chunk == c.chunk) playing = true;
    }
    return playing;
  }
  // Stops all channels between cases, so a sound left from an earlier battle is not taken for a
  // new one.
  void Silence() {
    for (FakeChannel& c : mixer_->channels) c.playing = false;
  }

  TempHome home_;
  Preferences keptPrefs_{};
  int32_t keptTransitions_ = 0;
  std::unique_ptr<FakeMixer> mixer_;
  std::unique_ptr<soundManager> sound_;
};

// The necromancy message's pick-up sample is only heard: whether sound is on, and whether creatures were
// raised at all, leaves the rule generator where the battle left it.
using NecromancySound = LosersLeaving;

int gRaisedCount = 0;
int gNecromancyBoxes = 0;

// Fights the same battle three times from one seed: without a raise, with a raise and sound, and
// with a raise but no sound. The generator must end in the same state each time, or a player's
// sound setting would change the later course of the game.
TEST_F(NecromancySound, TheRuleStreamIsTheSameWithAndWithoutSoundOrARaise) {
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  type_hero& attacker = PlaceHero(1, 0, 5, 5, 0);
  combatManager combat;
  combatManager* kept = gpCombatManager;
  gpCombatManager = &combat;
  gMapBattleServices.runCombat = [](combatManager& m) {
    m.winner = 0;
    m.raisedCount = gRaisedCount;
    m.raisedKind = 112;
  };
  gNecromancyBoxes = 0;
  gDialogHooks.showTimedDialog = [](const char*, int, const DialogPicture*, int, int32_t) { ++gNecromancyBoxes; };
  // The rule generator's state after the same battle of the same hero from the same seed.
  const type_hero start = attacker;
  auto ruleStateAfter = [&](int raised) {
    // The battle may change the hero, so each run starts from the saved copy.
    attacker = start;
    attacker.army.Clear();
    attacker.army.Add(112, 10, 0);
    type_army guards;
    guards.Clear();
    guards.Add(113, 3, 0);
    gRaisedCount = raised;
    // Seeding comes last before the battle, so that nothing in the preparation can move the
    // generator.
    SRand(4321);
    manager.BattleFromMap(PackPosition(6, 5, 0), &attacker, &attacker.army, -1, nullptr, nullptr, &guards, 4,
                          false, false);
    return gRandom.State();
  };
  ASSERT_FALSE(gNoSound) << "the fixture plays sound";
  const uint32_t soundNone = ruleStateAfter(0);
  const uint32_t soundRaised = ruleStateAfter(5);
  // The first run raised nothing and showed no box. The count makes sure the second run did reach
  // the message, as equal states would otherwise say little.
  EXPECT_EQ(gNecromancyBoxes, 1) << "the raise was told";
  EXPECT_EQ(soundRaised, soundNone) << "the message with sound drew from the rule generator";
  // Closing the sound manager sets gNoSound, which is how the third run gets its silence.
  sound_->Close();
  ASSERT_TRUE(gNoSound);
  const uint32_t silentRaised = ruleStateAfter(5);
  EXPECT_EQ(gNecromancyBoxes, 2);
  EXPECT_EQ(silentRaised, soundRaised) << "the sound setting moved the rule generator";
  gpCombatManager = kept;
}

TEST_F(LosersLeaving, AGarrisonHeroBeatenInItsTownLeavesWithoutAFade) {
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  type_hero& attacker = PlaceHero(1, 0, 5, 5, 0);
  attacker.army.Clear();
  attacker.army.Add(112, 10, 0);
  combatManager combat;
  combatManager* kept = gpCombatManager;
  gpCombatManager = &combat;
  // The battle's outcome as the combat manager leaves it.
  gMapBattleServices.runCombat = [](combatManager& m) { m.winner = gLosingSide == 1 ? 0 : 1; };
  struct Case {
    const char* what;
    bool garrison;  // the defender holds the town's garrison, else it only visits
    int losingSide;
    bool fades;
  };
  // The attacker is the same hero in all cases, so the case where it loses has to be the last: it
  // leaves play there.
  const Case cases[] = {
      {"the garrison hero beaten", true, 1, false},
      {"a visiting hero beaten", false, 1, true},
      {"the attacker beaten by a garrison hero", true, 0, true},
  };
  // Each case places a new defender, 2, 3 and then 4, since a beaten one is gone from the player's
  // list.
  int id = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    type_hero& defender = PlaceHero(id, 1, 6, 5, 0);
    defender.army.Clear();
    defender.army.Add(113, 3, 0);
    // A town of the test's own, in which only the garrison or the visiting place is filled; that
    // place is the difference between the first two cases.
    type_town town;
    (c.garrison ? town.garrisonHero : town.visitingHero) = static_cast<int8_t>(id);
    gLosingSide = c.losingSide;
    Silence();
    sample* fade = HoldKillFadeSound();
    ASSERT_NE(fade, nullptr);
    // The held sample may still carry the channel of an earlier case. With -1, a channel found
    // afterwards was set during this battle.
    fade->channel = -1;
    manager.BattleFromMap(defender.Position(), &attacker, &attacker.army, 1, &town, &defender, &defender.army, 4,
                          true, false);
    // The attacker belongs to player 0 and the defender to player 1, so the losing side is also
    // the owner's number.
    const int loserOwner = c.losingSide, loserId = c.losingSide == 0 ? 1 : id;
    EXPECT_EQ(game->players[loserOwner].FindHero(loserId), -1) << "the loser leaves play";
    EXPECT_EQ(KillFadeSounds(fade), c.fades);
    // Gives back the reference taken by HoldKillFadeSound.
    ResourceManager::Release(fade);
    ++id;
  }
  gpCombatManager = kept;
}

}  // namespace
