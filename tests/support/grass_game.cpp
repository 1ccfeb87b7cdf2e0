/*
 * Resets the game, then sizes its map and fills it cell by cell.
 */
#include "support/grass_game.h"

#include <cstdint>

#include "game/game.h"
#include "game/map.h"

void ResetToGrassMap(type_game& game, int size, const GrassMapOptions& options) {
  game.ResetForNewGame();
  game.header.mapSize = size;
  game.map.Allocate(size, options.twoLevels);
  SetMapSize(size);
  for (type_map_cell& cell : game.map.cells) {
    cell.terrainType = 2;
    if (options.passable) cell.flags = CELL_PASSABLE;
    // The cell's index modulo 7: cell 9 gets picture 2.
    if (options.variedPictures) cell.terrainPicture = static_cast<uint8_t>((&cell - game.map.cells.data()) % 7);
  }
}
