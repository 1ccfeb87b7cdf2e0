// The stand-in for the seats' own turns until the adventure map (a human's turn) and the computer player
// (a computer's turn) are built: each seat ends its turn at once through type_game::NextPlayer, so that
// days, weeks and months pass with all their events. The main driver's game run and the world tool's
// "turns" command use it. Game thread only.
#pragma once

#include <cstdint>

class type_game;

// Ends turns from the current player's on until the day count reaches the target day or the game is
// over. Outside a network game this machine plays every turn (gLocalTurn set). Answers the number of
// turns ended.
int EndTurnsWithStandIn(type_game& game, int32_t untilDayCount);
