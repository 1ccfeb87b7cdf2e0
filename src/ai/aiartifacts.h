// What the computer player does with the artifacts its heroes pick up. Game thread only.
#pragma once

class type_hero;

// A computer player's hero moves artifacts from its backpack into worn slots where that raises the
// hero's value: into a free slot the artifact may be worn in, or in place of a worn artifact of lower
// value (which goes into the backpack). The value of an artifact is its price; the spell book stays.
void AIEquipArtifactsFromBackpack(type_hero& hero);
