// The computer player's moving flag: 1 while it moves one of its heroes, else 0. Read by the game state
// when a hero leaves play. Game thread only.
#pragma once

#include <cstdint>

extern int32_t gAIMoving;
