// A battle's messages on the attacker's machine of a network battle, in a siege and in a bank battle: a
// sequence of messages from the defender's machine, from the host and from machines outside the battle
// reaches the battle's loop one by one, which refuses or carries out each and plays its own side between
// them, until the battle ends. Whatever comes, the battle must end or wait without a fault.
//
// Input: a byte choosing the set-up (bit 0: a bank's guards, else the siege of a town), then records of a
// control byte and a 16-bit little-endian length followed by that many bytes. The control byte's low
// three bits name the sending seat (player 0 plays here and attacks, player 1 defends on its own machine,
// 0's machine is the host), bit 3 makes the header whole (that seat's sender fields, total length, not
// compressed), and bits 4-5 the passes of the battle's loop that follow (1 to 4).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "block_cache.h"
#include "combat/battlenet.h"
#include "combat/combatmgr.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "input_digest.h"
#include "net/netmsg.h"
#include "shell/eventmessage.h"
#include "shell/preferences.h"
#include "support/battle_setups.h"

namespace {

// The map's cells of the last input: each input's game is made fresh, but its map of the same size takes
// these cells back (cleared, then made anew by the set-up) rather than fresh pages from the allocator.
std::vector<type_map_cell> gKeptCells;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every refused message writes a line on the console, flushed at once: a write per line costs more
  // than the rule that refused it. The lines are still formatted, into a stream nobody reads.
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InputDigest digest(data, size);
  if (size < 1) return 0;
  fuzzsupport::BattleManagers managers;
  type_game* game = managers.game;
  gKeptCells.clear();
  game->map.cells.swap(gKeptCells);
  combatManager* manager = managers.combat;
  for (int p = 0; p < MAX_PLAYERS; ++p) game->players[p].peerId = static_cast<uint32_t>(p == 0 ? 1 : 100 + p);
  fuzzsupport::SeatNetworkBattle(*game, 0);
  fuzzsupport::QueueBattleLink link(7);
  SetBattleNetLink(&link);
  if (PrepareBattleSetup(data[0] & 1 ? "bank" : "siege0", BATTLE_SETUP_X, BATTLE_SETUP_Y, 0)) {
    manager->Open(0);
    fuzzsupport::RecordReader records(data, size, 1);
    uint8_t control = 0;
    std::vector<uint8_t> message;
    for (int step = 0; step < 32 && !manager->battleOver && records.Next(control, message); ++step) {
      const int seat = control & 7;
      if ((control & 8) && message.size() >= NET_MSG_HEADER_SIZE) {
        PutU32At(message, 0, static_cast<uint32_t>(seat));
        PutU32At(message, 4, game->players[seat].peerId);
        PutU32At(message, 12, static_cast<uint32_t>(message.size()));
        PutU32At(message, 16, 0);
      }
      link.queue.push_back(std::move(message));
      for (int pass = 0; pass <= ((control >> 4) & 3) && !manager->battleOver; ++pass) {
        EventMessage msg{};
        manager->ProcessMessage(msg);
      }
    }
    manager->Close();
    // What the battle left: its end, its course, and both armies as the game now holds them.
    for (int64_t value :
         {int64_t{manager->battleOver}, int64_t{manager->winner}, int64_t{manager->round},
          int64_t{manager->actionsDone}, int64_t{manager->abandoned}, manager->experienceGained})
      digest.Add(value);
    digest.Add(manager->lastAction, sizeof manager->lastAction);
    digest.Add(&game->heroes[0].army, sizeof(type_army));
    digest.Add(&game->heroes[1].army, sizeof(type_army));
  }
  SetBattleNetLink(nullptr);
  gNetworkGame = 0;
  game->map.cells.swap(gKeptCells);
  return 0;
}
