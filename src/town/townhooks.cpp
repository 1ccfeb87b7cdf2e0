#include "town/townhooks.h"

TownScreenHooks gTownScreenHooks{};
int32_t gTownScreenActive = 0;
