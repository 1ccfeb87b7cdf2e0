// A game reset to a new map of grass (terrain 2, the sample art's grass field), the set-up the adventure
// screen's tests start from before placing their heroes, towns and objects.
#pragma once

class type_game;

struct GrassMapOptions {
  bool passable = true;         // every cell gets CELL_PASSABLE
  bool variedPictures = false;  // terrain pictures 0..6 in turn, so a drawn map shows its cells apart
  bool twoLevels = false;
};

// Resets the game for a new one, allocates the map of the size asked for and makes it the map size the
// rules read; the players' selections are left as the reset makes them.
void ResetToGrassMap(type_game& game, int size, const GrassMapOptions& options = {});
