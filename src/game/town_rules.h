// What the construction screens ask of a town's building rules beyond the record's own operations
// (town.h): the prerequisites of a building, whether the shipyard has its water, whether the owner
// already has a capitol, and the guild's spell places. One definition each, shared with the rules in
// town_buildings.cpp and town.cpp. Game thread only.
#pragma once

#include <cstdint>

class type_town;

// The spell places of guild levels 1 to 5 (a faction-2 town with building 22 has one more on each).
constexpr int gMageGuildSpellsPerLevel[5] = {5, 4, 3, 2, 1};

// Every building the building needs first (in the tutorial faction 0's building 32 does without 16).
uint64_t TownRequiredBuildings(const type_town& town, int building);
// The shipyard's water cell is known.
bool TownHasBoatSpot(const type_town& town);
// The town's owner already has a capitol (without an owner: this town has one).
bool TownOwnerHasCapitol(const type_town& town);
