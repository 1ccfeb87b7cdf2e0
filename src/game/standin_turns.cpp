/*
 * Calls NextPlayer until the target day or game over, counting the turns ended.
 */
#include "game/standin_turns.h"

#include "game/game.h"

int EndTurnsWithStandIn(type_game& game, int32_t untilDayCount) {
  if (!gNetworkGame) gLocalTurn = 1;
  int turns = 0;
  while (!gGameOver && game.GetDayCount() < untilDayCount) {
    game.NextPlayer();
    ++turns;
  }
  return turns;
}
