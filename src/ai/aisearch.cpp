/*
 * Answers the path search's questions through installed function pointers, with a built-in
 * fallback for each pointer that is null.
 */
#include "ai/aisearch.h"

#include <algorithm>
#include <cmath>

#include "adventure/searcharray.h"
#include "game/game.h"

AISearchHooks gAISearchHooks{};

int32_t AIMapObjectValue(const type_hero& hero, int32_t& routeCost, uint32_t position) {
  return gAISearchHooks.mapObjectValue ? gAISearchHooks.mapObjectValue(hero, routeCost, position)
                                       : SEARCH_IMPASSABLE;
}

int32_t AIBoatCostAt(const type_hero& hero, uint32_t position) {
  return gAISearchHooks.boatCostAt ? gAISearchHooks.boatCostAt(hero, position) : AI_BOAT_UNSERVED;
}

int32_t AIValueOfResources(int player, const int32_t amounts[7]) {
  if (gAISearchHooks.valueOfResources) return gAISearchHooks.valueOfResources(player, amounts);
  if (!gpGame || player < 0 || player >= MAX_PLAYERS) return 0;
  // The clamp comes before the truncation, so the final cast fits. Truncating at each step drops
  // fractions: two amounts of 1 at weight 0.5 give 0, not 1.
  double value = 0;
  for (int r = 0; r < 7; ++r)
    value = std::trunc(std::clamp(value + amounts[r] * gpGame->players[player].aiResourceWeights[r], -2147483648.0,
                                  2147483647.0));
  return static_cast<int32_t>(value);
}

bool AITownMayBuildGate(const type_town& town) {
  return gAISearchHooks.townMayBuildGate && gAISearchHooks.townMayBuildGate(town);
}
