// The DEF sprite names of the looks that a new game gives the map's objects: an artifact, a wandering
// monster, a town (by faction, and by whether it has a capitol or a fort), a resource and an obstacle
// of a terrain. The sprites belong to the data set's sprite archive; names stay within the 12 characters
// of a resource name. Any thread.
#pragma once

#include <string>

// Town looks on the map.
enum : int { TOWN_LOOK_VILLAGE = 0, TOWN_LOOK_FORT = 1, TOWN_LOOK_CAPITOL = 2 };

std::string ArtifactMapSpriteName(int artifact);       // "ava0042.def"
std::string CreatureMapSpriteName(int creatureKind);   // "avwc042.def"
std::string TownMapSpriteName(int faction, int look);  // "avtown3c.def"
std::string ResourceMapSpriteName(int resource);       // "avres6.def"
std::string ObstacleMapSpriteName(int terrain);        // "avob03.def"
