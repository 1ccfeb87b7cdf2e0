// The adventure map's network handler on arbitrary received messages: a small game with heroes, a boat, a
// mine, a town and a pile, the map's handler current on a session, and one message handed to it as a peer's
// machine sends it. The first byte chooses deferring (bit 0) and whether the header is made whole (bit 1:
// total length, no compression, the sender of the seat named by bits 2-4); the rest is the message. Whatever
// it is, the handler must refuse it or apply it without a fault; held messages are then handed on too.
// The game-state announcement (1000), the battle record (1005) and the roll-back after a player drop (1017)
// are left to their own targets: they start a state transfer, a battle and a turn.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "adv_world.h"
#include "fuzz_support.h"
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static advManager* manager = new advManager();
  type_game* game = &fuzzsupport::Fresh<type_game>();
  fuzzworld::Build(*game, false);
  manager->map = &game->map;
  gpAdvManager = manager;
  gNetworkGame = 1;

  std::vector<uint8_t> message(data + 1, data + size);
  if (data[0] & 2) fuzzworld::MakeWhole(message, (data[0] >> 2) & 7, false);
  if (fuzzworld::HasOwnTarget(message)) return 0;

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
