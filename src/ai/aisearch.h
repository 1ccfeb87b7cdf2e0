// What the path search asks of the computer player: the value of the object at a position for a hero
// (negative for a fight; SEARCH_IMPASSABLE or less rules the fight out), the price of getting a boat at a
// water position, the value of a set of resources, and whether a town may build its town gate now. The
// computer player installs its functions when it is built; tests install their own. Until then the
// defaults decline: every fight is out of the question, a boat costs -200000 (no town or shipyard
// serves the place), resources weigh by the player's resource weights, and no town may build its gate.
// Game thread only.
#pragma once

#include <cstdint>

class type_hero;
class type_town;

struct AISearchHooks {
  // routeCost in: the movement points to reach the object; out: what remains of them once an object that
  // refunds movement or ends the day is counted.
  int32_t (*mapObjectValue)(const type_hero& hero, int32_t& routeCost, uint32_t position);
  int32_t (*boatCostAt)(const type_hero& hero, uint32_t position);
  int32_t (*valueOfResources)(int player, const int32_t amounts[7]);
  bool (*townMayBuildGate)(const type_town& town);
};

extern AISearchHooks gAISearchHooks;

// The price of a boat where no own town or shipyard serves the place.
constexpr int32_t AI_BOAT_UNSERVED = -200000;

int32_t AIMapObjectValue(const type_hero& hero, int32_t& routeCost, uint32_t position);
int32_t AIBoatCostAt(const type_hero& hero, uint32_t position);
// The sum of amount x the player's resource weight, truncated after each addition (held within 32 bits).
int32_t AIValueOfResources(int player, const int32_t amounts[7]);
bool AITownMayBuildGate(const type_town& town);
