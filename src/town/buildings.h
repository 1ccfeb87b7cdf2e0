// The building catalogue: what the construction screens share about a town's buildings. The names and
// descriptions of a faction's buildings, the affordability test, the display state of a building in the
// build menu, and the building picture. It keeps no state: it reads the town record, the building
// tables (game/buildings.h) and the building text tables.
//
// The rules of what a town may build are the town's own (type_town::GetBuildableBuildings, CanBuild,
// CanBuildNow in game/town.h). Game thread only.
#pragma once

#include <cstdint>
#include <string>

class type_town;

// The file codes of the factions, which name their pictures ("hall%s.def", the music).
extern const char* const gFactionFileCodes[8];

// The building's description for the town's faction (a dwelling's alone), with "{name}\n\n" before it
// when withTitle is set and, for faction 1's buildings 17 and 21, the extra lines when withExtra is set.
// Points into one shared buffer, overwritten by the next call.
const char* GetBuildingDescription(const type_town& town, int building, bool withTitle, bool withExtra);
// Whether the current player (the one whose turn it is) has, resource by resource, at least the
// building's cost for the town's faction.
bool CanAffordBuilding(const type_town& town, int building);
// Whether bit id is in the usable set (usableSet) or in the built set.
bool HasBuilding(const type_town& town, int building, bool usableSet);

// How the build menu shows a building.
enum BuildingDisplayState : int {
  BUILDING_STATE_BUILT = 0,
  BUILDING_STATE_NOT_NOW = 1,   // not buildable now (requirements, today's building)
  BUILDING_STATE_BUYABLE = 2,   // buildable and paid for
  BUILDING_STATE_TOO_DEAR = 3,  // buildable but too dear
};
// The set of buildings a town can build now: empty while it has built today, else its buildable set.
uint64_t GetBuildableNowSet(const type_town& town);
// The buildings of the set whose cost the current player's resources cover.
uint64_t GetPayableSet(const type_town& town, uint64_t buildings);
// The display state of building b given the two sets.
BuildingDisplayState GetBuildingDisplayState(const type_town& town, int building, uint64_t buildableNow,
                                             uint64_t payable);

// The building picture: frame id of this sprite, drawn 150 x 70.
std::string BuildingPictureSprite(int faction);
