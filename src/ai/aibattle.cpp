/*
 * Hands out the battle's decision maker: the one last set, or the tactics player while none is.
 */
#include "ai/aibattle.h"

#include "ai/aitactics.h"

namespace {

BattleComputerPlayer* gPlayer = nullptr;

}  // namespace

BattleComputerPlayer& GetBattleComputerPlayer() {
  return gPlayer ? *gPlayer : GetTacticsBattleComputerPlayer();
}

void SetBattleComputerPlayer(BattleComputerPlayer* player) {
  gPlayer = player;
}
