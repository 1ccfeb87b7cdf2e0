// Games built in code for the saved-game tests, the world tool, the fuzz seeds and the benchmark: every
// list of the game state holds records, each field a value of its own, and everything a load checks is
// consistent (cells naming the records that stand on them, towns and heroes in their owners' lists,
// replay records naming what exists).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/game.h"

struct FullGameSpec {
  int mapSize = 36;  // at least 36: the replay records name cells up to (35, 35)
  bool twoLevels = true;
  bool campaign = false;
  // Every list at the most the saved form and the map can hold (towns, mines, garrisons, signs, boats,
  // black markets at their ceilings, thousands of dwellings and monsters), as on the largest map.
  bool listsAtCeilings = false;
};

// Fills game, which must be gpGame, with a game in play: the map with its objects stamped, the players
// with heroes on the map (one on a town's entry, one on a shipyard's, one in a boat), the towns, every
// stateful object list, rumours, teleporters, the visibility map and one replay record of every kind.
// The current player is 1; in a campaign gInCampaign is set and the campaign record holds results. The
// rule generator is seeded first, so a spec always gives the same game.
void BuildFullGame(type_game& game, const FullGameSpec& spec = FullGameSpec{});

// The object templates BuildFullGame puts on the map, one for each kind of object it places: the sample
// data set holds a sprite of each, as a map's author ships the sprites of the objects the map names.
std::vector<type_map_template> FullGameTemplates();

// A new game object made the running game (gpGame) and built on the largest map, 255 x 255 on both
// levels, with every list at its ceiling.
std::unique_ptr<type_game> BuildLargestGame();

// The whole inflated stream of the game (gpGame) as WriteGame writes it; false on a failed write.
bool SaveGameBytes(type_game& game, std::string& out);
