// The battle result moved beside the game state that reads it (game/battleresult.h).
#pragma once

#include "game/battleresult.h"
