// The map's ambient sounds as rules: which looping sound a cell gives off (by its terrain, the ground
// under it and the object whose entry cell it is), the loops' file names by sound number, and the
// volume level of a sound by its distance from the point the player looks at. The adventure manager
// plays them (advmgr_ambient.cpp). Game thread only.
#pragma once

#include <cstdint>

class type_game;
struct type_map_cell;

constexpr int AMBIENT_SOUND_COUNT = 70;
// The sea: water whose tile frame is below AMBIENT_SEA_FRAME_LIMIT.
constexpr int AMBIENT_SOUND_SEA = 69;
constexpr int AMBIENT_SEA_FRAME_LIMIT = 21;
// Sounds are looked for up to this many cells from the centre, four of them at a time.
constexpr int AMBIENT_RANGE = 3;
// A slot's distance while it is free or its sound was not found again by an update.
constexpr int32_t AMBIENT_FAR = 127;

// The loop's file name of a sound number 0..69; null for any other number.
const char* AmbientSoundName(int sound);
// The volume level (before the sound setting scales it) at a distance 0..7: 32, 28, 20, 10, 3, 2, 1, 0;
// 0 beyond.
int32_t AmbientVolumeForDistance(int distance);
// The sound of a single-creature dwelling's creature kind; -1 for a kind without one (or out of range).
int AmbientSoundOfCreature(int creatureKind);
// The sound the cell gives off, or -1. A mine record or dwelling subtype that names nothing gives no
// sound.
int AmbientSoundOfCell(const type_game& game, const type_map_cell& cell);
