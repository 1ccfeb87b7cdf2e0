#include "net/turntimer.h"

TurnTimer gTurnTimer;
