// The small world the map's network targets share: a 12 x 12 map of grass with a strip of water, heroes of
// players 0 and 1, a boat, a coast, mines, a dwelling, a garrison and a town; every player's machine known
// by its network id (100 + the player, the host's 1 for player 0 when asked). Player 0 is in turn and holds
// the network turn; this machine plays player 1 and watches. Nothing is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "adventure/advhooks.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "net/netmsg.h"

namespace fuzzworld {

constexpr int kSize = 12;

inline int32_t MachineOf(int player, bool hostIsPlayerZero) {
  return player == 0 && hostIsPlayerZero ? 1 : 100 + player;
}

inline void Build(type_game& game, bool hostIsPlayerZero) {
  gpGame = &game;
  // Nothing the set-up does goes out: no machine of this one holds the turn.
  gLocalTurn = 0;
  game.map.Allocate(kSize, false);
  for (type_map_cell& cell : game.map.cells) {
    cell.terrainType = 3;
    cell.flags = CELL_PASSABLE;
  }
  for (int x = 6; x < kSize; ++x) game.map.GetCell(x, 2, 0)->terrainType = TERRAIN_WATER;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    game.header.team[p] = static_cast<int8_t>(p % 3);
    game.players[p].peerId = static_cast<uint32_t>(MachineOf(p, hostIsPlayerZero));
  }
  for (int p : {0, 1}) game.players[p].humanSeat = game.players[p].humanControlled = 1;
  for (int h : {0, 1, 2, 3}) {
    type_hero& hero = game.heroes[h];
    hero.id = h;
    hero.heroLevel = 1;
    hero.AddToMap(h % 2, PackPosition(2 + h, 4, 0), true);
    hero.movementLeft = 1500;
  }
  CreateBoat(6, 2, 0, -1, true, 0);
  game.mines.resize(2);
  game.dwellings.resize(1);
  game.garrisons.resize(1);
  game.towns.resize(1);
  game.towns[0].x = game.towns[0].y = 8;
  game.towns[0].owner = 0;
  type_map_cell* coast = game.map.GetCell(5, 2, 0);
  coast->objectKind = OBJECT_KIND_COAST;
  coast->flags |= CELL_ENTRY;
  gVisibilityMap.assign(static_cast<size_t>(kSize * kSize), 0);
  SetCurrentPlayer(0);
  gTurnOwnerIndex = 0;
  gLocalPlayerIndex = 1;
  gLocalTurn = 0;
  gViewingPlayerBit = 0;
  gAdventureHooks.refreshMapView = [] {};
}

// Makes a message as player p's machine sends it: sender fields, total length, not compressed.
inline void MakeWhole(std::vector<uint8_t>& message, int player, bool hostIsPlayerZero) {
  if (message.size() < NET_MSG_HEADER_SIZE) return;
  PutU32At(message, 0, static_cast<uint32_t>(player));
  PutU32At(message, 4, static_cast<uint32_t>(MachineOf(player, hostIsPlayerZero)));
  PutU32At(message, 12, static_cast<uint32_t>(message.size()));
  PutU32At(message, 16, 0);
}

// The messages whose handling has a target of its own: the game state (1000), the battle record (1005) and
// the roll-back after a drop (1017).
inline bool HasOwnTarget(const std::vector<uint8_t>& message) {
  if (message.size() < 12) return false;
  const int32_t id = static_cast<int32_t>(message[8] | message[9] << 8 | message[10] << 16 |
                                          static_cast<uint32_t>(message[11]) << 24);
  return id == 1000 || id == 1005 || id == 1017;
}

}  // namespace fuzzworld
