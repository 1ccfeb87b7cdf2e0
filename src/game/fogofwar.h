// The fog of war: the visibility map (gVisibilityMap, one word per cell and level: bit n says player n has
// explored the cell, bit 8 marks a cell next to a wandering monster) and the only operations that change
// it by radius, type_game::RevealCircle (game.h) and ConcealCircle. Each records the cells it changed as
// shroud records of the replay list, so that a replay can cover and uncover them again. Every position is
// checked against the map before a word is touched. Game thread only.
#pragma once

#include <cstdint>

class type_map;

// The visibility word of a cell; null for a cell off the map or beyond the visibility map.
uint16_t* VisibilityWordAt(const type_map& map, int x, int y, int level);
uint16_t* VisibilityWordAt(const type_map& map, uint32_t position);

// The radius ConcealCircle covers.
constexpr int CONCEAL_RADIUS = 20;

// Within 20 cells of (x, y, level) of the running game, clears the explored bits of every player outside
// the player's team (of every player for -1); the monster bit stays. The changed cells are recorded (also
// while a replay runs). A centre off the map's levels changes nothing.
void ConcealCircle(int x, int y, int level, int player);

class type_game;
// Every level of the game's map revealed for the player's team: a circle as wide as the map around its
// centre, recorded.
void RevealWholeMap(type_game& game, int player);
