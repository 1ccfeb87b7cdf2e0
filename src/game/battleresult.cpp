/*
 * Defines the two battle outcome flags, both starting at 0.
 */
#include "game/battleresult.h"

uint8_t gBattleRetreated = 0;
uint8_t gBattleSurrendered = 0;
