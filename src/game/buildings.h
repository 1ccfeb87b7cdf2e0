// The building ids of a town (0..43, bits of 64-bit building sets) and the fixed tables built from the
// program's own lists when the game state is constructed: which buildings each building includes, which
// it requires, and which buildings each faction has. Also the creatures of each faction's dwellings.
// Game thread only.
#pragma once

#include <cstdint>

#include "game/tablerows.h"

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
  BUILDING_TOWN_HALL_LEVEL_2 = 11,
  BUILDING_TOWN_HALL_LEVEL_3 = 12,
  BUILDING_CAPITOL = 13,
  BUILDING_RESOURCE_SILO = 15,
  BUILDING_17 = 17,
  BUILDING_GROWTH_1 = 18,
  BUILDING_GROWTH_1_UPGRADED = 19,
  BUILDING_BOAT_AT_SHIPYARD = 20,
  BUILDING_21 = 21,
  BUILDING_22 = 22,
  BUILDING_23 = 23,
  BUILDING_GROWTH_2 = 24,
  BUILDING_GROWTH_2_UPGRADED = 25,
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

// The buildings that raise the weekly growth of one dwelling: per faction one record for each of 18, 19,
// 24 and 25 (in that order). A faction without building 24 has kind and dwelling -1 in the records of
// 24 and 25.
constexpr int GROWTH_BUILDINGS = 4;
extern const int GROWTH_BUILDING_IDS[GROWTH_BUILDINGS];
struct type_growth_building {
  int32_t kind = -1;      // the creature it breeds
  int32_t bonus = 0;      // creatures more a week
  int32_t dwelling = -1;  // dwelling index 0..13
};
extern type_growth_building gGrowthBuildings[TOWN_FACTIONS][GROWTH_BUILDINGS];
// Fills the records from the fixed ones of 18 and 24: their dwelling index, and for 19 and 25 the
// upgraded creature, the index + 7 and the same bonus. Run once when the game state is constructed.
void CompleteGrowthBuildingTable();

// The dwelling index 0..13 of a creature kind among the faction's dwellings; -1 when it has none.
int GetFactionDwellingIndex(int faction, int creatureKind);

// Daily output of the resource silo (building 15) per faction, as (wood, mercury, ore, sulfur, crystal,
// gems, gold).
extern const int32_t gResourceSiloOutput[TOWN_FACTIONS][7];

// Building costs per faction and building, seven resource amounts (resources 0..6), read from
// building.txt at start-up: buildings 0..16 are common to every faction (rows 93..109); faction f's
// buildings 17..25 are at rows 4 + 11f..12 + 11f and its dwellings 30..43 at rows 114 + 16f..127 + 16f.
// Buildings 20 and 26..29 cost nothing: rules add them.
extern int32_t gBuildingCosts[TOWN_FACTIONS][BUILDING_COUNT][7];
constexpr int BUILDING_TABLE_MIN_ROWS = 128 + 16 * (TOWN_FACTIONS - 1);
// From the rows; on any error nothing of the table changes.
bool FillBuildingTable(const SpreadsheetRows& rows);
// Reads building.txt through the resource manager.
bool LoadBuildingTable();

// The creature kind of a faction's dwelling index 0..13 (the 7 plain kinds in dwelling order, then the 7
// upgraded ones).
int GetFactionCreature(int faction, int dwellingIndex);
