#include "frontend/frontendhooks.h"

FrontEndHooks gFrontEndHooks{};
int32_t gPresetRandomHeroes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
int32_t gStartingBonusChoice[8] = {3, 3, 3, 3, 3, 3, 3, 3};
