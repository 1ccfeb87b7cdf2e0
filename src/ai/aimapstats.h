// The computer player's statistics of the map: how much of the walkable map is water, and how much of
// the land is slow going for heroes of each pathfinding level. Computed after a new game is set up and
// after every load; the computer player's planning reads them. Game thread only.
#pragma once

struct AIMapStatistics {
  double water = 0.0;               // water cells / walkable cells
  double slow[3] = {0.0, 0.0, 0.0};  // land cells slower than 100 at pathfinding levels 0, 1, 2 / walkable cells
};

extern AIMapStatistics gAIMapStatistics;

// Over every passable cell of every level that is not rock: the water cells, and each land cell counted
// for the pathfinding levels 0, 1, 2 in turn while its terrain's step cost there is above 100. All 0 on a
// map without such cells.
void AIComputeMapStatistics();
