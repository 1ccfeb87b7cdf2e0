// The name of a town building of a faction, from the building text tables (game/texttables.h): building
// 15 the faction's own name for it, 0 to 16 the common buildings, 17 to 26 the faction's special ones,
// 30 to 43 its dwellings. Factions 0 to 8 (the tables' nine groups). Game thread only.
#pragma once

// "" for a faction or building outside those ranges (27 to 29 have no name), and while the tables are
// not loaded; never null.
const char* GetBuildingName(int faction, int building);
