// How the hero of the last battle left it, set when a battle ends and read when a hero is taken out of
// play. Game thread only.
#pragma once

#include <cstdint>

extern uint8_t gBattleRetreated;
extern uint8_t gBattleSurrendered;
