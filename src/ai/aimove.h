// The computer player's moving flag: 1 while it moves one of its heroes, else 0. Read by the game state
// when a hero leaves play. Its per-turn counter, cleared by the turn sequence whenever a turn ends, and
// its two move-display flags, read when a computer turn starts: the moves are shown when both are set.
// Game thread only.
#pragma once

#include <cstdint>

extern int32_t gAIMoving;
extern int32_t gAITurnCounter;
extern uint8_t gAIMoveDisplay[2];
