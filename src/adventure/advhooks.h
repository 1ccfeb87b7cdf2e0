// The hooks and globals the game state shares with the adventure map live beside their callers
// (game/advhooks.h).
#pragma once

#include "game/advhooks.h"
