// Whole exchanges with the adventure map's network handler: a sequence of messages from several machines
// (and the host) goes through the session's handler stack as they would arrive while the map is open, with
// modal screens deferring and battles or long waits pushing and popping their own handlers in between, and
// waits for a peer's answer reading the queue themselves. Whatever comes, every message is refused or
// applied without a fault, nothing held is lost to a flood, and the stack ends as it began.
//
// Input: a byte of flags (bit 0: player 0's machine is the host), then records of a control byte and a
// 16-bit little-endian length followed by that many bytes. The control byte's low three bits name the
// sending seat, bit 3 makes the header whole (sender fields of that seat, total length, not compressed),
// and bits 4-6 choose the step: 0 the message arrives in the queue; 1 the map polls without deferring;
// 2 a modal screen polls deferring; 3 a pause handler is pushed (a battle opens); 4 the top handler is
// popped; 5 a wait for the seat's level choice (1011) reads the queue; 6 the turn moves to the seat; 7 the
// message is handed to the current handler at once. The game state (1000), the battle record (1005) and
// the roll-back (1017) have targets of their own: they start a transfer, a battle and a turn.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "adv_world.h"
#include "fuzz_support.h"
#include "adventure/advmgr.h"
#include "adventure/advnet.h"
#include "adventure/battlerecords.h"
#include "game/game.h"
#include "net/netmsg.h"
#include "net/remotesession.h"
#include "platform/ticks.h"

namespace {

// Time passes only when a wait sleeps: a wait for an answer that never comes ends at once.
uint32_t gNow = 0;
uint32_t Now() {
  return gNow;
}
void Sleep(uint32_t ms) {
  gNow += ms * 1000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static advManager* manager = new advManager();
  vorlix_setTickSource(Now);
  vorlix_setSleepFunction(Sleep);
  const bool hostIsPlayerZero = data[0] & 1;
  type_game* game = &fuzzsupport::Fresh<type_game>();
  fuzzworld::Build(*game, hostIsPlayerZero);
  manager->map = &game->map;
  gpAdvManager = manager;
  gNetworkGame = 1;

  RemoteSession session;
  gpRemoteSession = &session;
  session.PushHandler(std::make_unique<CAdvMgrNetMsgHandler>());
  const size_t depth = session.HandlerDepth();
  fuzzsupport::RecordReader records(data, size, 1);
  uint8_t control = 0;
  std::vector<uint8_t> message;
  // Bounded work: a record at most does one thing, and the polls take what waits one message at a time.
  for (int step = 0; step < 64 && gpRemoteSession && records.Next(control, message); ++step) {
    const int seat = control & 7;
    if (control & 8) fuzzworld::MakeWhole(message, seat, hostIsPlayerZero);
    if (fuzzworld::HasOwnTarget(message)) continue;
    switch ((control >> 4) & 7) {
      case 0:
        session.Receive(std::move(message));
        break;
      case 1:
        session.Current().Poll(false);
        break;
      case 2:
        PollNetworkMessageDeferring();
        break;
      case 3:
        session.PushHandler(std::make_unique<CNetMsgHandlerPause>());
        break;
      case 4:
        if (session.HandlerDepth() > depth) session.PopHandler();
        break;
      case 5: {
        std::vector<uint8_t> answer;
        WaitForPeerMessage(NET_MSG_LEVEL_PICK, seat, answer);
        break;
      }
      case 6:
        SetCurrentPlayer(seat);
        gTurnOwnerIndex = seat;
        break;
      default:
        session.Current().HandleMsg(std::move(message));
        break;
    }
    if (!gNetworkGame) break;
  }
  // The screens close: what they held reaches the map, which takes everything that waits.
  if (gpRemoteSession) {
    while (session.HandlerDepth() > depth) session.PopHandler();
    for (int pass = 0; pass < 4096 && gNetworkGame && session.Current().Poll(false); ++pass) {
    }
    if (session.HandlerDepth() != depth) abort();
  }
  gpRemoteSession = nullptr;
  gNetworkGame = 0;
  gpAdvManager = nullptr;
  gpGame = nullptr;
  return 0;
}
