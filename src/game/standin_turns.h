// Every seat's turn ended at once through type_game::NextPlayer, so that days, weeks and months pass with
// all their events without a screen: the world tool's "turns" command plays saved games on this way (the
// program's own turns are played on the adventure map). Game thread only.
#pragma once

#include <cstdint>

class type_game;

// Ends turns from the current player's on until the day count reaches the target day or the game is
// over. Outside a network game this machine plays every turn (gLocalTurn set). Answers the number of
// turns ended.
int EndTurnsWithStandIn(type_game& game, int32_t untilDayCount);
