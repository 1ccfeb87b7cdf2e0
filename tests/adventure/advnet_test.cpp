// Network play on the adventure map: two game states joined by the loopback, the map's message handler
// with its hold rule, and the checks every received message passes before it touches the game.
#include "adventure/advnet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/battlerecords.h"
#include "adventure/heromove.h"
#include "adventure/meetings.h"
#include "adventure/travel.h"
#include "adventure/visitrecords.h"
#include "base/byte_reader.h"
#include "base/files.h"
#include "combat/battlenet.h"
#include "combat/combatmgr.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/gamepaths.h"
#include "game/gametransfer.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/ownermsg.h"
#include "game/position.h"
#include "game/transfermsg.h"
#include "game/turn.h"
#include "game/victorymsg.h"
#include "net/loopback.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "render/sdlgraph.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "support/game_dump.h"
#include "support/game_fixture.h"
#include "support/temp_home.h"
#include "support/virtual_clock.h"

namespace {

constexpr int kSize = 20;
constexpr int32_t kIdA = 101;
constexpr int32_t kIdB = 202;
constexpr int kHeroA = 0;   // player 0's walker
constexpr int kHeroB = 1;   // player 1's hero
constexpr int kWaiting = 5; // the hero waiting in the prison
constexpr int kEast = 2;
constexpr int kSecondHero = 2;  // a second hero of player 0, where a test needs one
constexpr int kRaider = 3;      // a computer player's hero, where a test needs one

std::vector<std::string> gChat;
std::vector<std::string> gSystemLines;

// One world, built alike in each game state: grass with a strait of water in columns 10..14, a coast at
// (15, 5), an empty boat at (10, 5), a pile, a prison, a mine and a lookout tower.
class World {
 public:
  explicit World(type_game& game) : game_(game) {}

  void Build() {
    gpGame = &game_;
    game_.header.mapSize = kSize;
    game_.map.Allocate(kSize, false);
    for (type_map_cell& cell : game_.map.cells) {
      cell.terrainType = 3;
      cell.flags = CELL_PASSABLE;
    }
    for (int y = 0; y < kSize; ++y)
      for (int x = 10; x <= 14; ++x) game_.map.GetCell(x, y, 0)->terrainType = TERRAIN_WATER;
    for (int p = 0; p < MAX_PLAYERS; ++p) game_.header.team[p] = static_cast<int8_t>(p);
    // Every hero record names its hero, as in a new game.
    for (int h = 0; h < static_cast<int>(std::size(game_.heroes)); ++h) {
      game_.heroes[h].id = h;
      game_.heroes[h].heroLevel = 1;
    }
    for (int p : {0, 1}) game_.players[p].humanSeat = game_.players[p].humanControlled = 1;
    Object(15, 5, OBJECT_KIND_COAST, 0);
    boat = CreateBoat(10, 5, 0, -1, true, 0);
    pile = Object(6, 7, OBJECT_KIND_RESOURCE, 7 << 19 | 2);
    game_.heroes[kWaiting].id = kWaiting;
    game_.heroes[kWaiting].heroLevel = 1;
    game_.heroOwners[kWaiting] = HERO_IMPRISONED;
    Object(6, 3, OBJECT_KIND_PRISON, kWaiting);
    type_mine mine;
    mine.kind = 3;
    game_.mines.push_back(mine);
    Object(8, 3, OBJECT_KIND_MINE, 0);
    Object(3, 12, 58, 0);
    Hero(kHeroA, 0, 5, 5);
    Hero(kHeroB, 1, 2, 17);
    SetCurrentPlayer(0);
    game_.players[0].selectedHero = kHeroA;
    gVisibilityMap.assign(static_cast<size_t>(kSize * kSize), 0);
    game_.RevealAroundOwnedObjects();
  }

  // An object of one cell whose entry is its only cell, placed as the map reader places one.
  int Object(int x, int y, int kind, int32_t data) {
    type_map_template t;
    t.width = 1;
    t.height = 1;
    t.kind = kind;
    t.passability.set(TemplateBit(0, 0), false);
    t.action.set(TemplateBit(0, 0));
    game_.map.PushTemplate(std::move(t));
    type_map_object object;
    object.x = static_cast<uint8_t>(x);
    object.y = static_cast<uint8_t>(y);
    object.templateIndex = static_cast<uint16_t>(game_.map.templates.size() - 1);
    object.objectData = data;
    game_.map.objects.push_back(object);
    const int index = static_cast<int>(game_.map.objects.size() - 1);
    game_.map.StampObject(index, true);
    return index;
  }

  type_hero& Hero(int id, int player, int x, int y) {
    type_hero& hero = game_.heroes[id];
    hero.id = id;
    hero.heroLevel = 1;
    snprintf(hero.name, sizeof hero.name, "Hero%d", id);
    hero.AddToMap(player, PackPosition(x, y, 0), true);
    hero.movementLeft = 3000;
    return hero;
  }

  int boat = -1;
  int pile = -1;

 private:
  type_game& game_;
};

// What the two machines must agree on: every hero's place, owner, boat flag and facing; every boat; every
// cell's object kind, data word and entry flag; every visibility word.
std::string Sight(const type_game& game, const std::vector<uint16_t>& visibility) {
  std::string out;
  char line[160];
  for (const type_hero& hero : game.heroes) {
    snprintf(line, sizeof line, "hero %d at %d,%d,%d owner %d boat %d\n", hero.id, hero.x, hero.y, hero.level,
             hero.owner, (hero.flags & HERO_IN_BOAT) ? 1 : 0);
    out += line;
  }
  for (size_t b = 0; b < game.boats.size(); ++b) {
    const type_boat& boat = game.boats[b];
    if (!boat.inUse) continue;
    snprintf(line, sizeof line, "boat %zu at %d,%d,%d owner %d on %d hero %d\n", b, boat.x, boat.y, boat.level,
             boat.owner, boat.onMap, boat.heroAboard);
    out += line;
  }
  for (size_t c = 0; c < game.map.cells.size(); ++c) {
    const type_map_cell& cell = game.map.cells[c];
    snprintf(line, sizeof line, "cell %zu kind %d data %d entry %d seen %d\n", c, cell.objectKind, cell.objectData,
             (cell.flags & CELL_ENTRY) ? 1 : 0, c < visibility.size() ? visibility[c] : -1);
    out += line;
  }
  for (size_t m = 0; m < game.mines.size(); ++m) out += "mine " + std::to_string(game.mines[m].owner) + "\n";
  return out;
}

std::vector<std::string> Diff(const std::string& a, const std::string& b) {
  std::vector<std::string> lines;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const size_t ei = a.find('\n', i), ej = b.find('\n', j);
    const std::string la = a.substr(i, ei - i), lb = b.substr(j, ej - j);
    if (la != lb) lines.push_back(la + "  |  " + lb);
    i = ei + 1;
    j = ej + 1;
  }
  return lines;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t I32At(const std::vector<uint8_t>& m, size_t at) {
  if (m.size() < at + 4) return -1;
  return static_cast<int32_t>(m[at] | m[at + 1] << 8 | m[at + 2] << 16 | static_cast<uint32_t>(m[at + 3]) << 24);
}

int32_t MsgId(const std::vector<uint8_t>& m) {
  return m.size() >= 12 ? static_cast<int32_t>(m[8] | m[9] << 8) : -1;
}

class AdvNet : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    vorlix_setScreenGeometryForTests({800, 600, 800, 0});
    gameB = std::make_unique<type_game>();
    // The managers install their hooks over the fixture's recorders.
    managerA = std::make_unique<advManager>();
    managerB = std::make_unique<advManager>();
    gAdventureHooks.refreshMapView = nullptr;
    gChat.clear();
    gSystemLines.clear();
    World b(*gameB);
    b.Build();
    managerB->map = &gameB->map;
    visibilityB = gVisibilityMap;
    World a(*game);
    a.Build();
    managerA->map = &game->map;
    boat = a.boat;
    gpAdvManager = managerA.get();
    SetCurrentPlayer(0);
    SetViewingPlayer(0);

    net = std::make_unique<LoopbackNetwork>();
    gNetSessionHooks.showChatMessage = [](const char* text, int from) {
      gChat.push_back(std::to_string(from) + ": " + text);
    };
    gNetSessionHooks.printSystemMessage = [](const char* text) { gSystemLines.push_back(text); };
    // Machine A plays player 0, whose turn it is; machine B plays player 1 and watches.
    gTurnOwnerIndex = 0;
    // Headless machines draw no steps: no viewer sees them.
    gViewingPlayerBit = 0;
    A = &net->AddMachine(*game, managerA.get(), 0, kIdA);
    B = &net->AddMachine(*gameB, managerB.get(), 1, kIdB);
    B->saved.visibility = visibilityB;
    B->saved.localTurn = 0;
    gLocalTurn = 1;
    // Each machine's open adventure map makes its handler the session's current one.
    InstallAdvNetHandler();
    net->Activate(*B);
    InstallAdvNetHandler();
    net->Activate(*A);
  }
  void TearDown() override {
    net.reset();
    gpAdvManager = nullptr;
    managerA.reset();
    managerB.reset();
    gpGame = game.get();
    gameB.reset();
    gChat.clear();
    gSystemLines.clear();
    GameTest::TearDown();
  }

  std::unique_ptr<type_game> gameB;
  std::unique_ptr<advManager> managerA;
  std::unique_ptr<advManager> managerB;
  std::unique_ptr<LoopbackNetwork> net;
  std::vector<uint16_t> visibilityB;
  LoopbackMachine* A = nullptr;
  LoopbackMachine* B = nullptr;
  int boat = -1;

  // One step of player 0's selected hero on machine A, and the visit its arrival makes, as a walk does.
  void StepOnA(int direction, bool last = false) {
    net->Activate(*A);
    uint32_t next = NO_POSITION;
    bool stopped = false, fought = false;
    type_map_cell* visit = managerA->MoveSelectedHero(direction, last, next, stopped, true, fought, false);
    if (visit) managerA->VisitObject(GetSelectedHero(), visit, next, false);
  }
  // Machine B takes everything that waits for it.
  int DeliverToB() {
    net->Activate(*B);
    return net->DrainActive();
  }
  std::string SightOf(LoopbackMachine& machine) {
    net->Activate(machine);
    // A hero the screen holds lifted off its cell stands there all the same.
    machine.manager->PutSelectedHeroOnMap(0);
    return Sight(*machine.game, gVisibilityMap);
  }
  // A hero of the player placed alike on both machines, nothing sent.
  void AddHeroOnBoth(int hero, int player, int x, int y) {
    net->ready = false;
    for (LoopbackMachine* machine : {A, B}) {
      net->Activate(*machine);
      World(*machine->game).Hero(hero, player, x, y);
    }
    net->ready = true;
    net->Activate(*A);
  }
  // A message as player p's machine sends it.
  std::vector<uint8_t> From(std::vector<uint8_t> message, int player, int32_t id) {
    PutU32At(message, 0, static_cast<uint32_t>(player));
    PutU32At(message, 4, static_cast<uint32_t>(id));
    return message;
  }
  std::vector<uint8_t> FromA(std::vector<uint8_t> message) { return From(std::move(message), 0, kIdA); }
  // B's handler takes the message at once (not deferring); answers the log lines it wrote.
  std::string HandOnB(std::vector<uint8_t> message) {
    net->Activate(*B);
    testing::internal::CaptureStdout();
    B->session.Current().HandleMsg(std::move(message));
    return testing::internal::GetCapturedStdout();
  }
  static std::vector<uint8_t> Msg(int32_t id, std::vector<uint8_t> payload) { return BuildNetMsg(id, payload); }
};

// --- The scripted session ---------------------------------------------------------------------------------

TEST_F(AdvNet, ASessionOnOneMachineLeavesTheOtherEqual) {
  ASSERT_EQ(SightOf(*A), SightOf(*B)) << "the two worlds are built alike";

  for (int i = 0; i < 4; ++i) StepOnA(kEast);  // (5,5) -> (9,5)
  StepOnA(kEast);                              // boards the boat at (10,5)
  net->Activate(*A);
  EXPECT_TRUE(game->heroes[kHeroA].flags & HERO_IN_BOAT) << "boarded on A";
  EXPECT_GT(DeliverToB(), 0);
  EXPECT_TRUE(gameB->heroes[kHeroA].flags & HERO_IN_BOAT) << "boarded on B";
  // Boarding ends the day's move; the next day's move sails on.
  net->Activate(*A);
  game->heroes[kHeroA].movementLeft = 3000;

  for (int i = 0; i < 4; ++i) StepOnA(kEast);  // sails to (14,5)
  StepOnA(kEast, true);                        // lands on the coast at (15,5)
  net->Activate(*A);
  EXPECT_FALSE(game->heroes[kHeroA].flags & HERO_IN_BOAT) << "landed on A";
  DeliverToB();
  EXPECT_FALSE(gameB->heroes[kHeroA].flags & HERO_IN_BOAT) << "landed on B, through the coast's silent visit";

  // A teleport back west, a boat built, the pile taken, the waiting hero freed, the mine flagged, the tower.
  net->Activate(*A);
  type_hero& walker = game->heroes[kHeroA];
  managerA->TeleportHero(walker, PackPosition(6, 6, 0), nullptr, false, true, false);
  EXPECT_EQ(walker.Position(), PackPosition(6, 6, 0));
  EXPECT_GE(CreateBoat(11, 9, 0, 0, false, 0), 0);
  walker.movementLeft = 3000;
  StepOnA(4);  // (6,7): the pile
  StepOnA(0);  // back to (6,6)
  StepOnA(0);  // (6,5)
  StepOnA(0);  // (6,4)
  StepOnA(0);  // (6,3): the prison
  net->Activate(*A);
  EXPECT_EQ(game->heroes[kWaiting].owner, 0) << "freed on A";
  walker.movementLeft = 3000;
  managerA->VisitObject(&walker, game->map.GetCell(8, 3, 0), PackPosition(8, 3, 0), false);
  EXPECT_EQ(game->mines[0].owner, 0) << "flagged on A";
  DeliverToB();
  // Compared before the lookout, whose wide reveal would cover a difference in what the steps revealed.
  std::vector<std::string> differences = Diff(SightOf(*A), SightOf(*B));
  EXPECT_TRUE(differences.empty()) << testing::PrintToString(differences);
  EXPECT_EQ(gameB->heroes[kWaiting].owner, 0);
  EXPECT_EQ(gameB->mines[0].owner, 0);

  net->Activate(*A);
  managerA->VisitObject(&walker, game->map.GetCell(3, 12, 0), PackPosition(3, 12, 0), false);
  DeliverToB();
  differences = Diff(SightOf(*A), SightOf(*B));
  EXPECT_TRUE(differences.empty()) << testing::PrintToString(differences);
  // Nothing B applied went back out: B never had the turn.
  EXPECT_TRUE(B->sent.empty());
  for (int32_t id : {1050, 1051, 1052, 1057, 1058, 1060, 1021}) {
    bool seen = false;
    for (const auto& m : A->sent) seen = seen || (m.size() >= 12 && m[8] == (id & 0xFF) && m[9] == (id >> 8));
    EXPECT_TRUE(seen) << "A sent " << id;
  }
}


}  // namespace

// --- Remote map changes -----------------------------------------------------------------------------------

TEST_F(AdvNet, AStepThatNoLongerStartsWhereTheHeroStandsIsIgnored) {
  StepOnA(kEast);
  ASSERT_EQ(A->sent.size(), 1u);
  const std::vector<uint8_t> step = A->sent[0];
  DeliverToB();
  ASSERT_EQ(gameB->heroes[kHeroA].Position(), PackPosition(6, 5, 0));
  // The same step again: the hero has already left (5, 5) on this machine.
  const std::string log = HandOnB(step);
  EXPECT_EQ(gameB->heroes[kHeroA].Position(), PackPosition(6, 5, 0));
  EXPECT_NE(
      log.find(
          "message 1050 from player 0 (machine 101) dropped: hero 0 no longer stands where the step starts"),
      std::string::npos)
      << log;
}

TEST_F(AdvNet, AHeroRemovedElsewhereStaysInPlay) {
  net->Activate(*B);
  // Hero 0 stands at (5, 5); the removals name (5, 6) and then its own cell.
  for (const auto& [y, stays] : std::vector<std::pair<int, bool>>{{6, true}, {5, false}}) {
    SCOPED_TRACE(y);
    std::vector<uint8_t> payload{kHeroA, 5, 0, static_cast<uint8_t>(y), 0, 0, 0, 0};
    HandOnB(FromA(Msg(NET_MSG_HIDE_HERO, payload)));
    EXPECT_EQ(gameB->heroes[kHeroA].owner, stays ? 0 : -1);
    EXPECT_EQ(gameB->map.GetCell(5, 5, 0)->objectKind, stays ? OBJECT_KIND_HERO : OBJECT_KIND_NONE);
  }
}

TEST_F(AdvNet, APlayerNoticeOutsideTheSeatsNamesPlayerZero) {
  gRecorder.texts[kRemotePlayerNoticeText] = "Notice %s";
  net->Activate(*B);
  snprintf(gameB->players[0].name, sizeof gameB->players[0].name, "Alda");
  snprintf(gameB->players[3].name, sizeof gameB->players[3].name, "Bren");
  for (const auto& [player, name, flag] : std::vector<std::tuple<int, std::string, int>>{{9, "Alda", 0}, {3, "Bren", 3}, {-1, "Alda", 0}}) {
    SCOPED_TRACE(player);
    gRecorder.calls.clear();
    std::vector<uint8_t> payload(4, 0);
    PutU32At(payload, 0, static_cast<uint32_t>(player));
    HandOnB(FromA(Msg(NET_MSG_PLAYER_ELIMINATED, payload)));
    const std::vector<RecordedCall> boxes = gRecorder.Named("showTimedDialog");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Notice " + name);
    EXPECT_EQ(boxes[0].args, (std::vector<int64_t>{DIALOG_MODE_OK, kPlayerNoticeMs, PICTURE_CREST, flag}));
  }
}

TEST_F(AdvNet, AReceivedHideAreaHidesItAsTheSenderDid) {
  net->Activate(*A);
  // Player 0 explored everything; the hidden area keeps what its pieces see.
  game->RevealCircle(10, 10, 0, 0, kSize, true);
  std::vector<uint8_t> conceal = BuildConcealAreaMsg(PackPosition(2, 17, 0));
  SetCurrentPlayer(1);
  ConcealCircle(2, 17, 0, 1);
  game->RevealAroundOwnedObjects();
  SetCurrentPlayer(0);
  const std::vector<uint16_t> seenOnA = gVisibilityMap;
  net->Activate(*B);
  gpGame->RevealCircle(10, 10, 0, 0, kSize, true);
  gTurnOwnerIndex = 1;
  SetCurrentPlayer(1);
  PutU32At(conceal, 0, 1);
  PutU32At(conceal, 4, kIdB);
  PutU32At(conceal, 24, 1);
  // From player 1's machine, the turn owner here.
  gameB->players[1].peerId = kIdB;
  HandOnB(conceal);
  EXPECT_EQ(gVisibilityMap, seenOnA);
  EXPECT_FALSE(gVisibilityMap[17 * kSize + 4] & 1) << "player 0 lost sight of the hidden cells";
}

// --- The handler's own messages -----------------------------------------------------------------------------

TEST_F(AdvNet, AGiftRaisesTheLocalPlayersStockAndItsBoxClosesItself) {
  gRecorder.texts[kResourceGiftText] = "Gift from %s";
  net->Activate(*B);
  SetCurrentPlayer(0);
  gameB->players[1].resources[RESOURCE_GOLD] = 100;
  gameB->players[0].resources[RESOURCE_GOLD] = 700;
  gameB->players[0].resources[2] = 9000;
  snprintf(gameB->players[0].name, sizeof gameB->players[0].name, "Alda");
  HandOnB(FromA(BuildResourceGiftMsg(0, RESOURCE_GOLD, 250)));
  EXPECT_EQ(gameB->players[1].resources[RESOURCE_GOLD], 350) << "the local player's stock";
  EXPECT_EQ(gameB->players[0].resources[RESOURCE_GOLD], 700) << "not the current player's";
  const std::vector<RecordedCall> boxes = gRecorder.Named("showTimedDialog");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Gift from Alda");
  EXPECT_EQ(boxes[0].args, (std::vector<int64_t>{DIALOG_MODE_OK, 15000, RESOURCE_GOLD, 250}));
  // A stock near the top stops there.
  gameB->players[1].resources[2] = 2147483000;
  HandOnB(FromA(BuildResourceGiftMsg(0, 2, 5000)));
  EXPECT_EQ(gameB->players[1].resources[2], 2147483647);
}

// The options window's share of a changed quick-combat choice: kept in the sender's own record and, as
// message 1009, in that player's record on the other machine, whoever holds the turn; outside network play
// it stays on the machine.
TEST_F(AdvNet, AQuickCombatChoiceReachesItsPlayersRecordOnEveryMachine) {
  for (int32_t value : {1, 0}) {
    net->Activate(*B);
    gameB->players[0].word = game->players[0].word = 7;
    ShareQuickCombatChoice(value);
    ASSERT_FALSE(B->sent.empty());
    const std::vector<uint8_t> sent = B->sent.back();
    ASSERT_EQ(sent.size(), 24u);
    EXPECT_EQ(MsgId(sent), NET_MSG_QUICK_COMBAT);
    EXPECT_EQ(I32At(sent, 0), 1) << "from B's player";
    EXPECT_EQ(I32At(sent, 20), value);
    EXPECT_EQ(gameB->players[1].word, value) << "kept by the sender";
    net->Activate(*A);
    EXPECT_EQ(net->DrainActive(), 1);
    EXPECT_EQ(game->players[1].word, value) << "told to the other machine";
    EXPECT_EQ(game->players[0].word, 7) << "not the receiver's own";
  }
  const size_t sentBefore = A->sent.size();
  gNetworkGame = 0;
  ShareQuickCombatChoice(1);
  EXPECT_EQ(game->players[0].word, 1);
  EXPECT_EQ(A->sent.size(), sentBefore) << "nothing goes out without network play";
}

TEST_F(AdvNet, ATurnChangeNamesOnlyHumanSeatsAndMakesThemTurnOwner) {
  gRecorder.texts[kTurnOfPlayerText] = "Turn of %s";
  net->Activate(*B);
  snprintf(gameB->players[1].name, sizeof gameB->players[1].name, "Bren");
  struct Case {
    int player;
    bool human;
    std::vector<std::string> lines;
    int owner;
  };
  // Player 0's machine holds the turn: after player 1 (the last human seat) the computer player 2 follows,
  // after player 0 the human seat 1.
  for (const Case& c : std::vector<Case>{{2, false, {}, 0}, {1, true, {"Turn of Bren"}, 1}}) {
    SCOPED_TRACE(c.player);
    gSystemLines.clear();
    gTurnOwnerIndex = 0;
    SetCurrentPlayer(c.player == 2 ? 1 : 0);
    std::vector<uint8_t> payload(4, 0);
    PutU32At(payload, 0, static_cast<uint32_t>(c.player));
    HandOnB(FromA(Msg(NET_MSG_COMPUTER_TURN, payload)));
    EXPECT_EQ(gCurrentPlayerIndex, c.player);
    EXPECT_EQ(gSystemLines, c.lines);
    EXPECT_EQ(gTurnOwnerIndex, c.owner);
  }
}

// The roll-back after a player drop: a turn this machine had started ends and passes on; one it had not
// started yet starts here, and the others are told.
TEST_F(AdvNet, TheRollBackAfterAPlayerDropEndsAStartedTurnOrStartsIt) {
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started);
    net->Activate(*B);
    SetCurrentPlayer(1);
    gLocalTurnStarted = started ? 1 : 0;
    B->sent.clear();
    // The roll-back makes B's player the viewer; with nothing explored the view needs no screen to centre.
    std::fill(gVisibilityMap.begin(), gVisibilityMap.end(), 0);
    HandOnB(FromA(Msg(NET_MSG_ROLLBACK, std::vector<uint8_t>(4, 0xFF))));
    if (started) {
      EXPECT_EQ(gCurrentPlayerIndex, 0) << "the turn passed on";
    } else {
      EXPECT_EQ(gCurrentPlayerIndex, 1);
      EXPECT_EQ(gLocalTurnStarted, 1);
      ASSERT_FALSE(B->sent.empty());
      EXPECT_EQ(MsgId(B->sent[0]), NET_MSG_COMPUTER_TURN) << "the turn's start told to the others";
    }
  }
}

// A map handler that notes what reaches it without deferring; a game-state announcement is only noted (its
// transfer needs a sending machine).
class NotingHandler : public CAdvMgrNetMsgHandler {
 public:
  int HandleMsg(std::vector<uint8_t> message) override {
    const int32_t id = static_cast<int32_t>(message[8] | message[9] << 8);
    if (!deferring) handled.push_back(id);
    if (id == NET_MSG_GAME_STATE && !deferring) return 0;
    return CAdvMgrNetMsgHandler::HandleMsg(std::move(message));
  }
  std::vector<int32_t> handled;
};

TEST_F(AdvNet, WhileAPopupDefersAPairIsHeldAndWhatCameAfterItWaitsBehindIt) {
  AddHeroOnBoth(kSecondHero, 0, 5, 6);
  net->Activate(*A);
  game->heroes[kHeroA].experience = 4321;
  std::vector<uint8_t> pair = BuildHeroPairMsg(game->heroes[kHeroA], game->heroes[kSecondHero]);
  std::vector<uint8_t> chat = BuildNetMsg(NET_MSG_CHAT, {'h', 'i', 0});
  std::vector<uint8_t> state = BuildNetMsg(NET_MSG_GAME_STATE, std::vector<uint8_t>(16, 0));
  for (auto* m : {&pair, &chat, &state}) SendNetMsgToAllPeers(*m);

  net->Activate(*B);
  auto owned = std::make_unique<NotingHandler>();
  NotingHandler& handler = *owned;
  B->session.PushHandler(std::move(owned));
  // A pop-up's modal loop polls deferring, once per pass: the pair is held, and while it is held the
  // deferring passes take nothing more (the pop-up closes on the held message).
  for (int pass = 0; pass < 5; ++pass) EXPECT_TRUE(PollNetworkMessageDeferring());
  EXPECT_TRUE(gChat.empty());
  EXPECT_EQ(gameB->heroes[kHeroA].experience, 0) << "the pair waits";
  ASSERT_NE(handler.GetHeldMsg(), nullptr);
  EXPECT_EQ(handler.held.size(), 1u);
  // The pop-up closed: the map's own poll takes the pair, then what came after it, in order.
  for (bool handed = true; handed;) handler.Poll(false, &handed);
  EXPECT_EQ(handler.handled, (std::vector<int32_t>{NET_MSG_HERO_PAIR, NET_MSG_CHAT, NET_MSG_GAME_STATE}));
  EXPECT_EQ(gChat, std::vector<std::string>{"0: hi"});
  EXPECT_EQ(gameB->heroes[kHeroA].experience, 4321);
}

TEST_F(AdvNet, HeldMessagesGoBackToTheHandlerBeneathInOrder) {
  RemoteSession session;
  session.PushHandler(std::make_unique<CNetMsgHandlerPause>());
  session.Current().HandleMsg(BuildNetMsg(1064, {}));
  session.PushHandler(std::make_unique<CNetMsgHandlerPause>());
  EXPECT_EQ(session.Current().held.size(), 1u) << "taken over";
  session.Current().HandleMsg(BuildNetMsg(1000, {}));
  session.PopHandler();
  ASSERT_EQ(session.Current().held.size(), 2u);
  EXPECT_EQ(session.Current().held[0][8], 1064 & 0xFF);
  EXPECT_EQ(session.Current().held[1][8], 1000 & 0xFF);
  session.PopHandler();
  session.PopHandler();  // never the base one
  EXPECT_EQ(session.HandlerDepth(), 1u);
  EXPECT_EQ(session.Current().held.size(), 2u);
}

// The hand-over at a turn change, both ends real: A saves and sends its game state to B's machine and
// waits for the acknowledgement; B's map handler takes the announcement (1000), receives the chunks,
// passes the turn on when asked to, loads the state over its own, keeps the base copy and starts its
// player's turn, which it tells A about.
TEST_F(AdvNet, AGameStateHandedOverIsLoadedByTheMapsHandlerAndStartsTheTurnThere) {
  TempHome home;
  ASSERT_TRUE(MakeDirectories(PrefFilePath("data")));
  // The preferences' transfer names and the transfer's globals are put back however the test ends.
  struct Restore {
    Preferences prefs = gPrefs;
    ~Restore() {
      gPrefs = prefs;
      ResetGameTransferForTests();
    }
  } restore;
  snprintf(gPrefs.sendCompleteName, sizeof gPrefs.sendCompleteName, "%s", "rmtq7zsc.bin");
  snprintf(gPrefs.receiveCompleteName, sizeof gPrefs.receiveCompleteName, "%s", "rmtq7zrc.bin");
  ResetGameTransferForTests();
  // A wait that goes wrong times out on this clock instead of the machine's.
  VirtualClock clock;
  static std::vector<std::string> passes;
  passes.clear();
  static type_game* receiver = nullptr;
  receiver = gameB.get();
  gNetSessionHooks.passTurnToNextPlayer = [](int player, int flag) {
    // What the receiving machine holds when the turn is passed on: its own state, not yet the received one.
    passes.push_back(std::to_string(player) + "," + std::to_string(flag) + " gold " +
                     std::to_string(receiver->players[0].resources[RESOURCE_GOLD]));
  };

  // On A, player 0 spent gold and gained experience (nothing a peer is told), and its turn ended: player 1
  // on B plays next.
  net->Activate(*A);
  game->players[0].resources[RESOURCE_GOLD] = 4321;
  game->heroes[kHeroA].experience = 777;
  SetCurrentPlayer(1);
  gTurnOwnerIndex = 1;
  gLocalTurn = 0;

  // B's machine runs while A waits for its answer. The announcement asks B to pass the turn on first.
  bool ran = false;
  size_t queuedOnB = 0;
  net->onIdle = [&] {
    if (ran) return;
    ran = true;
    net->Activate(*B);
    std::vector<std::vector<uint8_t>> queued;
    std::vector<uint8_t> m;
    while (B->session.PopReceived(m)) queued.push_back(std::move(m));
    queuedOnB = queued.size();
    ASSERT_FALSE(queued.empty());
    ASSERT_EQ(MsgId(queued.front()), NET_MSG_GAME_STATE);
    PutU32At(queued.front(), 28, 1);
    for (auto& q : queued) B->session.Receive(std::move(q));
    // A kept its own base copy: B's is the one looked for.
    std::filesystem::remove(PrefFilePath(BASE_COPY_NAME));
    net->DrainActive();
  };
  net->Activate(*A);
  EXPECT_EQ(SendGameState(1, TRANSFER_MODE_GAME, true), 1) << "acknowledged by B";
  net->onIdle = nullptr;
  ASSERT_TRUE(ran);
  const std::vector<uint8_t> sentFile = FileBytes(PrefFilePath(gPrefs.sendCompleteName));
  ASSERT_FALSE(sentFile.empty());
  // The announcement, every chunk and the control message.
  EXPECT_EQ(queuedOnB, 2 + TransferChunkCount(static_cast<uint32_t>(sentFile.size())));

  net->Activate(*B);
  EXPECT_EQ(FileBytes(PrefFilePath(gPrefs.receiveCompleteName)), sentFile);
  EXPECT_EQ(passes, std::vector<std::string>{"0,1 gold 0"}) << "the sender's player, before the load";
  EXPECT_EQ(gameB->players[0].resources[RESOURCE_GOLD], 4321) << "the received state";
  EXPECT_EQ(gameB->heroes[kHeroA].experience, 777);
  EXPECT_TRUE(std::filesystem::exists(PrefFilePath(BASE_COPY_NAME))) << "the base of the next delta";
  EXPECT_EQ(gCurrentPlayerIndex, 1);
  EXPECT_EQ(gLocalTurn, 1);
  EXPECT_EQ(gLocalTurnStarted, 1) << "B's player plays";
  std::vector<int32_t> toA;
  for (const auto& m : B->sent) toA.push_back(MsgId(m));
  // The acknowledgements as the chunks came (the first chunk's first), the whole file acknowledged, then
  // the turn's start.
  const auto complete = std::find(toA.begin(), toA.end(), NET_MSG_TRANSFER_COMPLETE);
  ASSERT_NE(complete, toA.end());
  ASSERT_NE(complete, toA.begin());
  EXPECT_TRUE(std::all_of(toA.begin(), complete, [](int32_t id) { return id == NET_MSG_TRANSFER_RECEIVING; }));
  ASSERT_NE(complete + 1, toA.end());
  EXPECT_EQ(complete[1], NET_MSG_COMPUTER_TURN) << "the turn's start told to A once the state was taken up";
  // A took the acknowledgements in its wait; the turn's message waits for its map.
  net->Activate(*A);
  std::vector<uint8_t> next;
  ASSERT_TRUE(A->session.PopReceived(next));
  EXPECT_EQ(MsgId(next), NET_MSG_COMPUTER_TURN);
  EXPECT_EQ(gLocalTurn, 0);
}

TEST_F(AdvNet, WhatABattleReadPastReachesTheMapInOrderWhenTheBattleCloses) {
  StepOnA(kEast);  // (5,5) -> (6,5)
  net->Activate(*A);
  std::vector<uint8_t> action = BuildNetMsg(NET_MSG_BATTLE_ACTION, std::vector<uint8_t>(BATTLE_ACTION_MSG_SIZE - NET_MSG_HEADER_SIZE, 0));
  SendNetMsgToAllPeers(action);
  StepOnA(kEast);  // (6,5) -> (7,5)
  net->Activate(*B);
  // The battle opens: its pause handler stands in front of the map's.
  ASSERT_NE(gCombatHooks.installPauseHandler, nullptr);
  gCombatHooks.installPauseHandler();
  std::vector<uint8_t> message;
  ASSERT_TRUE(GetBattleNetLink().PopBattleMsg(message)) << "the battle finds its action past the first step";
  EXPECT_EQ(message[8] | message[9] << 8, NET_MSG_BATTLE_ACTION);
  // A window of the battle polls the queue as every modal loop does: the second step waits as well.
  PollNetworkMessageDeferring();
  EXPECT_EQ(gameB->heroes[kHeroA].Position(), PackPosition(5, 5, 0)) << "the map waits for the battle";
  gCombatHooks.removePauseHandler();
  net->DrainActive();
  EXPECT_EQ(gameB->heroes[kHeroA].Position(), PackPosition(7, 5, 0)) << "both steps, in the order they came";
  EXPECT_EQ(B->session.HandlerDepth(), 2u);
}

TEST_F(AdvNet, ABattleRecordWaitsForAPopupThenIsFoughtHereAndAnswered) {
  // A computer player's hero, played by machine A (which holds the turn), attacks player 1's hero: B, whose
  // player defends, fights the battle.
  AddHeroOnBoth(kRaider, 2, 2, 16);
  for (LoopbackMachine* machine : {A, B}) {
    net->Activate(*machine);
    SetCurrentPlayer(2);
  }
  net->Activate(*A);
  type_hero& raider = game->heroes[kRaider];
  raider.army.kind[0] = 1;
  raider.army.count[0] = 50;
  game->players[2].resources[RESOURCE_GOLD] = 4321;
  type_hero& defender = game->heroes[kHeroB];
  ASSERT_TRUE(managerA->SendBattleRecord(defender.Position(), &raider, &raider.army, 1, nullptr, &defender,
                                         &defender.army, 42, 1, 0, 0, 0));
  net->Activate(*B);
  PollNetworkMessageDeferring();
  EXPECT_TRUE(B->sent.empty()) << "the record waits for the pop-up";
  B->session.Current().Poll(false);
  EXPECT_EQ(gameB->players[2].resources[RESOURCE_GOLD], 0) << "the purse stays this machine's own";
  ASSERT_EQ(B->sent.size(), 1u) << "the result goes back to the computer's machine";
  EXPECT_EQ(B->sent[0][8] | B->sent[0][9] << 8, NET_MSG_BATTLE_RECORD);
  net->Activate(*A);
  EXPECT_EQ(A->session.Queued(), 1u);
}

// --- Refused messages ---------------------------------------------------------------------------------------

TEST_F(AdvNet, MalformedMessagesAreDroppedWithALogLineAndChangeNothing) {
  net->Activate(*A);
  const std::vector<uint8_t> strangers = BuildHeroPairMsg(game->heroes[kHeroB], game->heroes[kWaiting]);
  auto step = [](int hero, int x) {
    return BuildNetMsg(NET_MSG_HERO_MOVE, {static_cast<uint8_t>(hero), kEast, 0, static_cast<uint8_t>(x & 0xFF),
                                           static_cast<uint8_t>(x >> 8), 5, 0, 0});
  };
  auto words = [](std::initializer_list<int32_t> values) {
    std::vector<uint8_t> payload;
    for (int32_t v : values)
      for (int i = 0; i < 4; ++i) payload.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return payload;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> message;
    int player;
    int32_t sender;
  };
  const std::vector<Case> cases = {
      {"too short", BuildNetMsg(NET_MSG_HERO_MOVE, {kHeroA, kEast}), 0, kIdA},
      {"hero 200", step(200, 5), 0, kIdA},
      {"x 1023", step(kHeroA, 1023), 0, kIdA},
      {"boat at x 1023", BuildNetMsg(NET_MSG_CREATE_BOAT, words({1023 | 5 << 16, 0})), 0, kIdA},
      {"resource 9", BuildResourceGiftMsg(0, 9, 10), 0, kIdA},
      {"negative gift", BuildResourceGiftMsg(0, 2, -10), 0, kIdA},
      {"player 12", BuildNetMsg(NET_MSG_COMPUTER_TURN, words({12})), 0, kIdA},
      {"a pair of strangers", strangers, 0, kIdA},
      {"a mine from a peer not in turn", BuildOwnerChangeMsg(NET_MSG_CLAIM_MINE, 0, 1), 1, kIdB},
      {"mine 200", BuildOwnerChangeMsg(NET_MSG_CLAIM_MINE, 200, 0), 0, kIdA},
      {"owner 8", BuildOwnerChangeMsg(NET_MSG_CLAIM_MINE, 0, 8), 0, kIdA},
      {"radius -1", BuildNetMsg(NET_MSG_REVEAL_AREA, words({5 | 5 << 16, 0, -1})), 0, kIdA},
      {"reveal for player 12", BuildNetMsg(NET_MSG_REVEAL_AREA, words({5 | 5 << 16, 12, 2})), 0, kIdA},
      {"a sender that is not the player's machine", step(kHeroA, 5), 0, 999},
      {"from player 12", step(kHeroA, 5), 12, kIdA},
      {"a length that lies", step(kHeroA, 5), 0, kIdA},
  };
  net->Activate(*B);
  const std::string before = GameDumpBytes(*gameB);
  const std::vector<uint16_t> seen = gVisibilityMap;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> message = From(c.message, c.player, c.sender);
    if (std::string(c.name) == "a length that lies") PutU32At(message, 12, 40);
    const std::string log = HandOnB(message);
    EXPECT_NE(log.find("dropped"), std::string::npos) << log;
    EXPECT_EQ(GameDumpBytes(*gameB), before);
    EXPECT_EQ(gVisibilityMap, seen);
  }
}

// A peer may only do what its player may, in the state the message assumes: machine A (player 0) holds
// the turn, a third machine C (player 2) does not, and neither is the host. Every refusal leaves B's game,
// its view and the session's globals as they were and writes one line naming the sender, the message and
// the reason.
TEST_F(AdvNet, APeerMayOnlyDoWhatItsPlayerMay) {
  AddHeroOnBoth(kSecondHero, 0, 5, 6);
  constexpr int32_t kIdC = 303;
  net->Activate(*B);
  gameB->players[2].peerId = kIdC;
  gameB->victory.kind = VICTORY_FLAG_MINES;
  gameB->players[0].resources[RESOURCE_GOLD] = 500;
  static std::vector<int32_t> drops;
  drops.clear();
  gNetSessionHooks.handlePlayerDrop = [](int32_t id) { drops.push_back(id); };

  const type_hero& walker = gameB->heroes[kHeroA];
  const type_hero& second = gameB->heroes[kSecondHero];
  const type_hero& theirs = gameB->heroes[kHeroB];
  type_hero moved = second;
  moved.x = 9;
  type_hero given = second;
  given.owner = 1;
  type_victory_condition flagged = gameB->victory;
  flagged.satisfied = 1;
  flagged.winner = 0;
  auto word = [](int32_t value) {
    std::vector<uint8_t> bytes(4);
    PutU32At(bytes, 0, static_cast<uint32_t>(value));
    return bytes;
  };
  auto left = [&](int32_t id, int32_t machine) {
    std::vector<uint8_t> message = BuildNetMsg(id, word(machine));
    return message;
  };
  auto placed = [](int hero, int x, int y, int owner) {
    std::vector<uint8_t> payload{static_cast<uint8_t>(hero), static_cast<uint8_t>(x), 0, static_cast<uint8_t>(y), 0};
    payload.resize(8, 0);
    payload.push_back(static_cast<uint8_t>(owner));
    payload.resize(12, 0);
    return BuildNetMsg(NET_MSG_SHOW_HERO, payload);
  };
  std::vector<uint8_t> teleport;
  ASSERT_TRUE(BuildHeroTeleportMsg(kHeroB, PackPosition(3, 3, 0), teleport));
  std::vector<uint8_t> record = InitBattleRecordMsg();

  struct Case {
    const char* name;
    std::vector<uint8_t> message;
    int player;
    int32_t machine;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"C starts a turn that is not its own", BuildNetMsg(NET_MSG_COMPUTER_TURN, word(2)), 2, kIdC,
       "player 2 may not hand the turn to player 2"},
      {"the turn handed past the seat that follows", BuildNetMsg(NET_MSG_COMPUTER_TURN, word(4)), 0, kIdA,
       "player 0 may not hand the turn to player 4"},
      {"a meeting told by a player not in turn", BuildHeroPairMsg(walker, second), 2, kIdC,
       "player 2 does not hold the turn"},
      {"a meeting with another player's hero", BuildHeroPairMsg(walker, theirs), 0, kIdA,
       "hero 1 is not a hero of the player in turn"},
      {"a meeting that moves a hero", BuildHeroPairMsg(walker, moved), 0, kIdA,
       "the record of hero 2 puts it on another cell"},
      {"a meeting that gives a hero away", BuildHeroPairMsg(walker, given), 0, kIdA,
       "the record of hero 2 gives it another owner"},
      {"a gift in another giver's name", BuildResourceGiftMsg(0, RESOURCE_GOLD, 100), 2, kIdC,
       "the giver 0 is not the sender's player"},
      {"a gift beyond the giver's stock", BuildResourceGiftMsg(0, RESOURCE_GOLD, 2147483647), 0, kIdA,
       "the amount 2147483647 is beyond the giver's stock of 500"},
      {"a battle record from a player not in turn", record, 2, kIdC, "player 2 does not hold the turn"},
      {"a victory claimed by a player not in turn", BuildVictoryConditionMsg(0, flagged), 2, kIdC,
       "player 2 does not hold the turn"},
      {"a victory not met here", BuildVictoryConditionMsg(0, flagged), 0, kIdA,
       "message 1019: the victory is not borne out: it is not met in the game here"},
      {"network play ended by a machine not the host", BuildNetMsg(NET_MSG_FATAL_ERROR, {}), 0, kIdA,
       "only the host ends network play"},
      {"B's machine said to have left", left(NET_MSG_PLAYER_LEFT, kIdB), 0, kIdA,
       "only the host or machine 202 says it left"},
      {"B's machine said to have dropped in turn", left(NET_MSG_TURN_OWNER_LEFT, kIdB), 2, kIdC,
       "only the host or machine 202 says it left"},
      {"another player's hero placed again", placed(kHeroB, 4, 4, 0), 0, kIdA, "hero 1 is already in play"},
      {"another player's hero put in a garrison", BuildNetMsg(NET_MSG_HERO_TO_GARRISON, word(kHeroB)), 0, kIdA,
       "hero 1 is not a hero of the player in turn"},
      {"another player's hero teleported", teleport, 0, kIdA, "hero 1 is not a hero of the player in turn"},
      {"a quick-combat choice beyond a flag", BuildNetMsg(NET_MSG_QUICK_COMBAT, word(256)), 0, kIdA,
       "the quick-combat choice 256"},
      {"an over-long quick-combat choice", BuildNetMsg(NET_MSG_QUICK_COMBAT, std::vector<uint8_t>(4980, 1)), 0, kIdA,
       "5000 bytes, not 24"},
      {"an id nobody takes", BuildNetMsg(1099, word(0)), 0, kIdA, "no handler here takes message 1099"},
  };
  const std::string before = GameDumpBytes(*gameB);
  const std::vector<uint16_t> seen = gVisibilityMap;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = HandOnB(From(c.message, c.player, c.machine));
    const std::string line = "message " + std::to_string(MsgId(c.message)) + " from player " + std::to_string(c.player) +
                             " (machine " + std::to_string(c.machine) + ") dropped: " + c.reason;
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one line: " << log;
    EXPECT_EQ(GameDumpBytes(*gameB), before);
    EXPECT_EQ(gVisibilityMap, seen);
    EXPECT_EQ(gCurrentPlayerIndex, 0);
    EXPECT_EQ(gTurnOwnerIndex, 0);
    EXPECT_EQ(gNetworkGame, 1);
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(B->session.Queued(), 0u);
  }
}

// A guest repeats its ready report until the host's word reaches it, so the last ones reach the map after
// the wait: from the player's own machine that is taken without a word; in another player's name it is
// still refused, and counted.
TEST_F(AdvNet, ALateReadyReportFromItsPlayersMachineIsTakenQuietly) {
  const std::string before = GameDumpBytes(*gameB);
  const int dropped = gNetDroppedMessages.load();
  EXPECT_EQ(HandOnB(From(BuildNetMsg(NET_MSG_READY, {}), 0, kIdA)), "");
  EXPECT_EQ(gNetDroppedMessages.load(), dropped);
  const std::string forged = HandOnB(From(BuildNetMsg(NET_MSG_READY, {}), 0, kIdB));
  EXPECT_NE(forged.find("message 1012 from player 0 (machine 202) dropped: not from the machine of player 0"),
            std::string::npos)
      << forged;
  EXPECT_EQ(gNetDroppedMessages.load(), dropped + 1);
  EXPECT_EQ(GameDumpBytes(*gameB), before);
  EXPECT_EQ(B->session.Queued(), 0u);
}

// A peer that floods this machine cannot push out what it holds already or make it keep unbounded bytes:
// a full set of held messages refuses the newcomer, and the queue has a ceiling of bytes as well as of
// messages.
TEST_F(AdvNet, AFloodNeitherPushesOutAHeldRecordNorFillsTheMemory) {
  CNetMsgHandlerPause holder;
  ASSERT_TRUE(holder.Hold(BuildNetMsg(NET_MSG_BATTLE_RECORD, std::vector<uint8_t>(8, 0))));
  testing::internal::CaptureStdout();
  size_t refused = 0;
  for (size_t i = 0; i < RemoteSession::kMaxQueued + 10; ++i)
    refused += holder.Hold(BuildNetMsg(NET_MSG_HERO_PAIR, {})) ? 0 : 1;
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(refused, 11u);
  EXPECT_EQ(MsgId(*holder.GetHeldMsg()), NET_MSG_BATTLE_RECORD) << "the oldest held message stays";
  EXPECT_NE(log.find("the new message 1064 is refused"), std::string::npos) << log;

  // No message is larger than its id allows, so a flood of the largest ones meets the count ceiling.
  RemoteSession session;
  const std::vector<uint8_t> large = InitBattleRecordMsg();
  testing::internal::CaptureStdout();
  size_t taken = 0;
  while (session.Receive(large)) ++taken;
  EXPECT_FALSE(session.Receive(BuildNetMsg(NET_MSG_CHAT, std::vector<uint8_t>(RemoteSession::kMaxMessageBytes / 2, 'y'))));
  const std::string floodLog = testing::internal::GetCapturedStdout();
  EXPECT_EQ(taken, RemoteSession::kMaxQueued);
  EXPECT_NE(floodLog.find("the receive queue is full"), std::string::npos) << floodLog;
  EXPECT_LE(session.QueuedBytes(), RemoteSession::kMaxQueuedBytes);
  std::vector<uint8_t> first;
  ASSERT_TRUE(session.PopReceived(first));
  EXPECT_TRUE(session.Receive(large)) << "room again once one is taken";
}

TEST_F(AdvNet, AMineOrTownBeyondASignedByteIsNeverSent) {
  net->Activate(*A);
  game->mines.resize(130);
  game->mines[129].owner = -1;
  testing::internal::CaptureStdout();
  game->RecordClaimMine(129, 0);
  game->RecordClaimMine(127, 0);
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_EQ(A->sent.size(), 1u);
  EXPECT_EQ(A->sent[0][20], 127);
  EXPECT_NE(log.find("index 129"), std::string::npos) << log;
}

TEST_F(AdvNet, OnlyTheMachineInTurnTellsTheOthers) {
  net->Activate(*B);
  std::vector<uint8_t> message = BuildOwnerChangeMsg(NET_MSG_CLAIM_MINE, 0, 1);
  SendGameMessageIfNetwork(message);
  EXPECT_TRUE(B->sent.empty()) << "B does not hold the turn";
  net->Activate(*A);
  SendGameMessageIfNetwork(message);
  ASSERT_EQ(A->sent.size(), 1u);
  EXPECT_EQ(A->sent[0][0], 0) << "from player 0";
  EXPECT_EQ(A->sent[0][4], kIdA);
}

TEST_F(AdvNet, AWaitForAPeersAnswerKeepsWhatCameFirstForTheMap) {
  net->Activate(*A);
  std::vector<uint8_t> chat = BuildNetMsg(NET_MSG_CHAT, {'h', 'i', 0});
  std::vector<uint8_t> pick = BuildNetMsg(NET_MSG_LEVEL_PICK, std::vector<uint8_t>(40, 0));
  SendNetMsgToAllPeers(chat);
  SendNetMsgToAllPeers(pick);
  net->Activate(*B);
  std::vector<uint8_t> answer;
  ASSERT_TRUE(WaitForPeerMessage(NET_MSG_LEVEL_PICK, 0, answer));
  EXPECT_EQ(answer.size(), 60u);
  EXPECT_TRUE(gChat.empty()) << "the chat line waited";
  EXPECT_EQ(B->session.HandlerDepth(), 2u) << "the wait's own handler is gone";
  net->DrainActive();
  EXPECT_EQ(gChat, std::vector<std::string>{"0: hi"});

  // The peer's machine leaving ends the wait with no answer; so does a player without a machine.
  std::vector<uint8_t> left = BuildNetMsg(NET_MSG_PLAYER_LEFT, {kIdA, 0, 0, 0});
  B->session.Receive(From(left, 0, kIdA));
  EXPECT_FALSE(WaitForPeerMessage(NET_MSG_LEVEL_PICK, 0, answer));
  EXPECT_FALSE(WaitForPeerMessage(NET_MSG_LEVEL_PICK, 5, answer));
}
