// What the game state asks of the town screen: to show a town. The town manager installs its hook when
// it is built (it takes the town and runs in place of the current manager); tests install a recording
// one. Null: nothing is shown. Game thread only.
#pragma once

#include <cstdint>

class type_town;

struct TownScreenHooks {
  void (*runTownScreen)(type_town& town);
};

extern TownScreenHooks gTownScreenHooks;
// 1 while the town screen is open.
extern int32_t gTownScreenActive;
