// The kingdom rankings that the thieves guild shows and the rumour of the week quotes: one value per
// player slot for a category, and their sort. Game thread only.
#pragma once

#include <cstdint>

constexpr int RANKING_SLOTS = 8;

// Categories: 0 towns, 1 heroes, 2 gold, 3 wood and ore, 4 the four rare resources, 5 obelisks visited,
// 6 artifacts in the heroes' backpacks, 7 army strength of the heroes and the towns' defenders, 8 daily
// gold income. Player slot i is at position i; a player out of the game gets -1. A category the rules
// do not define gives every player in the game 0.
void ComputeRankingValues(int category, int32_t values[RANKING_SLOTS], int8_t players[RANKING_SLOTS]);
// Sorts both arrays together, largest value first; equal values keep their order.
void SortRankingValues(int32_t values[RANKING_SLOTS], int8_t players[RANKING_SLOTS]);
