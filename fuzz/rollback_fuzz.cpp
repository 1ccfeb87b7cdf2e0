// The roll-back after a player drop (1017) as the map's handler takes it: checked for its sender (the
// machine that holds the turn, or the host), then a turn this machine had started ends and passes on
// through the turn sequence, or one it had not started yet starts here. Whatever the message and the
// state of the turn, the roll-back is refused with nothing changed or runs without a fault.
//
// Input: a control byte (bit 0: the header made whole, from the seat of bits 1-3; bit 4: this machine had
// started its turn; bit 5: player 0's machine is the host; bits 6-7: the player in turn), then the
// message.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "adv_world.h"
#include "fuzz_support.h"
#include "adventure/advmgr.h"
#include "adventure/advnet.h"
#include "game/game.h"
#include "game/turn.h"
#include "net/netmsg.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "shell/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static advManager* manager = new advManager();
  gPrefs.autosave = 0;
  const bool hostIsPlayerZero = data[0] & 32;
  type_game* game = &fuzzsupport::Fresh<type_game>();
  fuzzworld::Build(*game, hostIsPlayerZero);
  const int inTurn = (data[0] >> 6) & 3;
  SetCurrentPlayer(inTurn);
  gTurnOwnerIndex = inTurn;
  gLocalTurnStarted = (data[0] & 16) ? 1 : 0;
  manager->map = &game->map;
  gpAdvManager = manager;
  gNetworkGame = 1;

  std::vector<uint8_t> message(data + 1, data + size);
  if (data[0] & 1) fuzzworld::MakeWhole(message, (data[0] >> 1) & 7, hostIsPlayerZero);
  if (message.size() >= 12) PutU32At(message, 8, 1017);

  RemoteSession session;
  gpRemoteSession = &session;
  session.PushHandler(std::make_unique<CAdvMgrNetMsgHandler>());
  session.Current().HandleMsg(std::move(message));
  gpRemoteSession = nullptr;
  gNetworkGame = 0;
  gpAdvManager = nullptr;
  gpGame = nullptr;
  return 0;
}
