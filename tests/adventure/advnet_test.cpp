// Network play on the adventure map: two game states joined by the loopback, the map's message handler
// with its hold rule, and the checks every received message passes before it touches the game.
#include "adventure/advnet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/meetings.h"
#include "adventure/travel.h"
#include "base/byte_reader.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/ownermsg.h"
#include "game/position.h"
#include "game/turn.h"
#include "net/loopback.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "render/sdlgraph.h"
#include "support/game_dump.h"
#include "support/game_fixture.h"

namespace {

constexpr int kSize = 20;
constexpr int32_t kIdA = 101;
constexpr int32_t kIdB = 202;
constexpr int kHeroA = 0;   // player 0's walker
constexpr int kHeroB = 1;   // player 1's hero
constexpr int kWaiting = 5; // the hero waiting in the prison
constexpr int kEast = 2;

std::vector<std::string> gChat;
std::vector<std::string> gSystemLines;

// One world, built alike in each game state: grass with a strait of water in columns 10..14, a coast at
// (15, 5), an empty boat at (10, 5), a pile, a prison, a mine and a lookout tower.
class World {
 public:
  explicit World(type_game& game) : game_(game) {}

  void Build() {
    gpGame = &game_;
    game_.map.Allocate(kSize, false);
    for (type_map_cell& cell : game_.map.cells) {
      cell.terrainType = 3;
      cell.flags = CELL_PASSABLE;
    }
    for (int y = 0; y < kSize; ++y)
      for (int x = 10; x <= 14; ++x) game_.map.GetCell(x, y, 0)->terrainType = TERRAIN_WATER;
    for (int p = 0; p < MAX_PLAYERS; ++p) game_.header.team[p] = static_cast<int8_t>(p);
    for (int p : {0, 1}) game_.players[p].humanSeat = game_.players[p].humanControlled = 1;
    Object(15, 5, OBJECT_KIND_COAST, 0);
    boat = CreateBoat(10, 5, 0, -1, true, 0);
    pile = Object(6, 7, OBJECT_KIND_RESOURCE, 7 << 19 | 2);
    game_.heroes[kWaiting].id = kWaiting;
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
  net->Activate(*A);
  // The map handler of each machine, as the open adventure map installs it.
  InstallAdvNetHandler();
  net->Activate(*B);
  InstallAdvNetHandler();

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
