/*
 * Holds the computer player's move state, zero until set elsewhere.
 */
#include "ai/aimove.h"

int32_t gAIMoving = 0;
int32_t gAITurnCounter = 0;
uint8_t gAIMoveDisplay[2] = {};
