/*
 * Defines the hooks, null at start, and the preset heroes, all -1.
 */
#include "frontend/frontendhooks.h"

FrontEndHooks gFrontEndHooks{};
int32_t gPresetRandomHeroes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
