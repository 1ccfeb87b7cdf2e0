// A battle record (1005) from a peer, applied on this machine as the map's handler applies it: checked for
// its form and for its sender's rights (a battle the player in turn started against this machine's
// player, with heroes and a town that are their owners' here), then fought here from the record and
// answered. Whatever the record holds, it is refused with nothing changed or fought without a fault.
//
// Input: a control byte (bit 0: the header made whole, from the seat of bits 1-3; bit 4: this machine's
// player is a person, else the computer plays it), then the message.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "block_cache.h"
#include "fuzz_support.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/mapbattle.h"
#include "combat/combatmgr.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/position.h"
#include "game/town.h"
#include "net/netmsg.h"
#include "shell/preferences.h"

namespace {

constexpr int kSize = 20;
constexpr int kAttacker = 9;   // player 0's hero, in turn
constexpr int kDefender = 40;  // player 2's hero, this machine's
constexpr int kTown = 2;       // player 2's town

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static advManager* manager = new advManager();
  fuzzsupport::BattleManagers managers;
  type_game* game = managers.game;
  gLocalTurn = 0;
  game->map.Allocate(kSize, false);
  for (type_map_cell& cell : game->map.cells) {
    cell.terrainType = 3;
    cell.flags = CELL_PASSABLE;
  }
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    game->header.team[p] = static_cast<int8_t>(p);
    game->players[p].peerId = static_cast<uint32_t>(100 + p);
  }
  game->players[2].humanSeat = game->players[2].humanControlled = (data[0] & 16) ? 1 : 0;
  game->heroes[kAttacker].id = kAttacker;
  game->heroes[kAttacker].AddToMap(0, PackPosition(11, 9, 0), true);
  game->heroes[kDefender].id = kDefender;
  game->heroes[kDefender].AddToMap(2, PackPosition(12, 9, 0), true);
  game->towns.resize(kTown + 1);
  type_town& town = game->towns[kTown];
  town.id = kTown;
  town.owner = 2;
  town.x = 12;
  town.y = 9;
  town.level = 0;
  gVisibilityMap.assign(static_cast<size_t>(kSize * kSize), 0);
  SetCurrentPlayer(0);
  gTurnOwnerIndex = 0;
  gLocalPlayerIndex = 2;
  gViewingPlayerBit = 0;
  gPrefs.quickCombat = 1;
  gAdventureHooks.refreshMapView = [] {};
  manager->map = &game->map;
  gpAdvManager = manager;

  std::vector<uint8_t> message(data + 1, data + size);
  if ((data[0] & 1) && message.size() >= NET_MSG_HEADER_SIZE) {
    const int seat = (data[0] >> 1) & 7;
    PutU32At(message, 0, static_cast<uint32_t>(seat));
    PutU32At(message, 4, static_cast<uint32_t>(100 + seat));
    PutU32At(message, 12, static_cast<uint32_t>(message.size()));
    PutU32At(message, 16, 0);
  }
  manager->ApplyRemoteBattle(message);
  gpAdvManager = nullptr;
  return 0;
}
