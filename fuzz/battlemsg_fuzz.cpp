// A battle message from arbitrary bytes, received by the defender's machine in a network duel: its
// header and fields read, checked as a peer's action, and (when the checks pass) carried out by the
// battle's loop. Whatever the action reader accepts must build again into the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "block_cache.h"
#include "combat/battlenet.h"
#include "combat/combatmgr.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "game/hero.h"
#include "shell/eventmessage.h"
#include "shell/preferences.h"
#include "support/battle_setups.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::BattleManagers managers;
  type_game* game = managers.game;
  combatManager* manager = managers.combat;
  for (int p = 0; p < 2; ++p) game->players[p].peerId = static_cast<uint32_t>(p + 1);
  fuzzsupport::SeatNetworkBattle(*game, 1);
  fuzzsupport::QueueBattleLink link(1);
  SetBattleNetLink(&link);
  if (PrepareBattleSetup("duel", BATTLE_SETUP_X, BATTLE_SETUP_Y, 0)) {
    manager->Open(0);
    const std::vector<uint8_t> message(data, data + size);
    BattleActionMsg action;
    if (ReadBattleActionMsg(message, action)) {
      std::vector<uint8_t> again = BuildBattleActionMsg(action);
      // The sender fields and the plain form of the length are the header's own; the id and fields rebuild.
      Check(again.size() == size && std::memcmp(again.data() + 8, data + 8, 8) == 0 &&
            std::memcmp(again.data() + 20, data + 20, size - 20) == 0);
    }
    CheckPeerBattleAction(*manager, message, action);
    link.queue.push_back(message);
    EventMessage msg{};
    manager->ProcessMessage(msg);
    manager->Close();
  }
  SetBattleNetLink(nullptr);
  gNetworkGame = 0;
  return 0;
}
