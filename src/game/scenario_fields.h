// The fields that the map-file and the saved-game forms of the scenario header read alike: positions
// checked against the header's map, the players counted from the slots, and the team table. Game
// thread only.
#pragma once

#include <cstdint>

#include "game/scenario.h"

// Three position bytes x, y, level on the header's map; with anyTown, 255 in a field reads as -1.
bool ReadScenarioPosition(GzReader& in, const type_map_header& header, int32_t& x, int32_t& y, int32_t& level,
                          bool anyTown, const char* what);
// Adds a slot to the player count and the numbers of humans (minimum humans is raised to 1 by the
// readers when the slots are done).
void CountPlayerSlot(type_map_header& header, const type_map_player_slot& slot);
// The details of a victory condition after its kind byte, in the map file's form or (saved set) the
// saved game's: the two flags, then the kind's fields. The map's form marks the condition's artifact as
// never drawn at random.
bool ReadVictoryFields(int kind, GzReader& in, const type_map_header& header, bool saved);
// The team count, then the eight team numbers (0..7) when it is not 0; without a table player i is on
// team i.
bool ReadTeamTable(GzReader& in, type_map_header& header);
