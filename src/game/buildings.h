// The building ids of a town (0..43, bits of 64-bit building sets) and the fixed tables built from the
// program's own lists when the game state is constructed: which buildings each building includes, which
// it requires, and which buildings each faction has. Also the creatures of each faction's dwellings.
// Game thread only.
#pragma once

#include <cstdint>

constexpr int BUILDING_COUNT = 44;
constexpr int BUILDING_NONE = 44;
constexpr int TOWN_FACTIONS = 8;

enum : int {
  BUILDING_MAGE_GUILD_1 = 0,
  BUILDING_MAGE_GUILD_5 = 4,
  BUILDING_5 = 5,
  BUILDING_SHIPYARD = 6,
  BUILDING_FORT = 7,
  BUILDING_CITADEL = 8,
  BUILDING_CASTLE = 9,
  BUILDING_TOWN_HALL_LEVEL_1 = 10,
  BUILDING_CAPITOL = 13,
  BUILDING_GRAIL = 26,
  BUILDING_DWELLING_1 = 30,
  BUILDING_UPGRADED_DWELLING_1 = 37,
};

constexpr uint64_t BuildingBit(int building) {
  return uint64_t{1} << building;
}
// Every bit a building set may hold.
constexpr uint64_t ALL_BUILDING_BITS = (uint64_t{1} << BUILDING_COUNT) - 1;

// Per faction and building: every building it includes, transitively.
extern uint64_t gBuildingImplied[TOWN_FACTIONS][BUILDING_COUNT];
// Per faction and building: every building it requires, transitively.
extern uint64_t gBuildingRequirements[TOWN_FACTIONS][BUILDING_COUNT];
// Per faction: the buildings its towns may have.
extern uint64_t gFactionBuildings[TOWN_FACTIONS];

void BuildImpliedBuildingMasks();
void BuildBuildingRequirementMasks();

// The creature kind of a faction's dwelling index 0..13 (the 7 plain kinds in dwelling order, then the 7
// upgraded ones).
int GetFactionCreature(int faction, int dwellingIndex);
