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

// What a left press on a building of the town screen opens when the screen has no window of its own for
// it (the building actions come with their windows). The default logs the building once and does
// nothing. Game thread only.
struct TownBuildingActions {
  void (*press)(int building);
};
extern TownBuildingActions gTownBuildingActions;
TownBuildingActions DefaultTownBuildingActions();
