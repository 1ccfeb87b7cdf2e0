#include "net/turntimer.h"

TurnTimer gTurnTimer;
int32_t gHotSeatAnnounce = 0;
