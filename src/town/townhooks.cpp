/*
 * Holds the function pointers through which a town screen is opened and a building press is
 * answered, with a default press action that only logs.
 */
#include "town/townhooks.h"

#include <bitset>

#include "shell/vorlix.h"

namespace {

std::bitset<64> gLoggedBuildingPress;

// The bit set on the first press keeps later ones out of the log. Numbers outside 0 to 63 have no
// bit and are ignored.
void LogBuildingPress(int building) {
  if (building < 0 || building >= 64 || gLoggedBuildingPress[static_cast<size_t>(building)]) return;
  gLoggedBuildingPress[static_cast<size_t>(building)] = true;
  vorlix_logMessage(3, "Town screen: nothing opens yet for a press on building %d\n", building);
}

}  // namespace

TownScreenHooks gTownScreenHooks{};
int32_t gTownScreenActive = 0;

TownBuildingActions DefaultTownBuildingActions() {
  TownBuildingActions actions{};
  actions.press = LogBuildingPress;
  return actions;
}

TownBuildingActions gTownBuildingActions = DefaultTownBuildingActions();
