// The adventure map's network handler on arbitrary received messages: a small game with heroes, a boat, a
// mine, a town and a pile, the map's handler current on a session, and one message handed to it as a peer's
// machine sends it. The first byte chooses deferring (bit 0) and whether the header is made whole (bit 1:
// total length, no compression, the sender of the seat named by bits 2-4); the rest is the message. Whatever
// it is, the handler must refuse it or apply it without a fault; held messages are then handed on too.
// The game-state announcement (1000) and the battle record (1005) are left to their own targets: they start
// a state transfer and a battle, which need a peer and a battlefield. The roll-back after a player drop
// (1017) reads nothing but its length and runs the turn sequence, which the turn's own tests cover.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/advnet.h"
#include "adventure/battlerecords.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "net/netmsg.h"
#include "net/remotesession.h"

namespace {

constexpr int kSize = 12;

std::unique_ptr<type_game> MakeGame() {
  auto game = std::make_unique<type_game>();
  gpGame = game.get();
  game->map.Allocate(kSize, false);
  for (type_map_cell& cell : game->map.cells) {
    cell.terrainType = 3;
    cell.flags = CELL_PASSABLE;
  }
  for (int x = 6; x < kSize; ++x) game->map.GetCell(x, 2, 0)->terrainType = TERRAIN_WATER;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    game->header.team[p] = static_cast<int8_t>(p % 3);
    game->players[p].peerId = static_cast<uint32_t>(100 + p);
  }
  for (int p : {0, 1}) game->players[p].humanSeat = game->players[p].humanControlled = 1;
  for (int h : {0, 1, 2}) {
    type_hero& hero = game->heroes[h];
    hero.id = h;
    hero.heroLevel = 1;
    hero.AddToMap(h % 2, PackPosition(2 + h, 4, 0), true);
    hero.movementLeft = 1500;
  }
  CreateBoat(6, 2, 0, -1, true, 0);
  game->mines.resize(2);
  game->dwellings.resize(1);
  game->garrisons.resize(1);
  game->towns.resize(1);
  game->towns[0].x = game->towns[0].y = 8;
  type_map_cell* coast = game->map.GetCell(5, 2, 0);
  coast->objectKind = OBJECT_KIND_COAST;
  coast->flags |= CELL_ENTRY;
  gVisibilityMap.assign(static_cast<size_t>(kSize * kSize), 0);
  SetCurrentPlayer(0);
  gTurnOwnerIndex = 0;
  gLocalPlayerIndex = 1;
  gLocalTurn = 0;
  gViewingPlayerBit = 0;  // nothing is drawn
  return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static advManager* manager = nullptr;
  std::unique_ptr<type_game> game = MakeGame();
  if (!manager) manager = new advManager();
  manager->map = &game->map;
  gpAdvManager = manager;
  gNetworkGame = 1;
  gAdventureHooks.refreshMapView = [] {};

  std::vector<uint8_t> message(data + 1, data + size);
  if ((data[0] & 2) && message.size() >= NET_MSG_HEADER_SIZE) {
    const int seat = (data[0] >> 2) & 7;
    PutU32At(message, 0, static_cast<uint32_t>(seat));
    PutU32At(message, 4, static_cast<uint32_t>(100 + seat));
    PutU32At(message, 12, static_cast<uint32_t>(message.size()));
    PutU32At(message, 16, 0);
  }
  if (message.size() >= 12) {
    const int32_t id = static_cast<int32_t>(message[8] | message[9] << 8 | message[10] << 16 |
                                            static_cast<uint32_t>(message[11]) << 24);
    if (id == NET_MSG_GAME_STATE || id == NET_MSG_BATTLE_RECORD || id == NET_MSG_ROLLBACK) return 0;
  }

  RemoteSession session;
  gpRemoteSession = &session;
  session.PushHandler(std::make_unique<CAdvMgrNetMsgHandler>());
  CNetMsgHandler& handler = session.Current();
  handler.deferring = data[0] & 1;
  handler.HandleMsg(message);
  // Whatever was held is handed on once nothing defers.
  while (handler.Poll(false)) {
  }
  gpRemoteSession = nullptr;
  gNetworkGame = 0;
  gpGame = nullptr;
  return 0;
}
