// A map as a played game shows it, for the map view's benchmarks: 72 x 72 cells of every terrain kind in
// patches, roads, rivers and a lake, and on every 3 x 3 block an object of the kinds a played map holds
// (towns, mines, dwellings and garrisons of every owner, monsters, resources, artifacts, huts, trees,
// mountains and ridges of two and six cells, flat ponds), read by the map reader from a map file written
// with the sample data set's templates, so that each object draws the sample's sprite; then heroes of every
// owner on the map, empty boats and a hero in a boat on the lake. Player 0 is human at this seat, current,
// viewing, and has explored every cell.
#pragma once

#include <cstdint>
#include <string>

class type_game;
struct type_map_cell;

constexpr int kPlayedMapSize = 72;

// Fills game, which must be gpGame, with that map: false with the map reader's reason when it refuses it.
// The sample data set's sprite archive (its masks and object sprites) must be open.
bool BuildPlayedMapGame(type_game& game, std::string& error);

// True for a cell of that map whose terrain tile nothing else covers unless an object, hero or boat stands
// there or reaches over it: no river or road on it, no road overhanging from the cell above, not water.
bool PlainTerrainCell(const type_game& game, int x, int y);

// Where the map keeps its lake, in which the boats lie (the cells x0..x1, y0..y1 inclusive).
constexpr int kLakeX0 = 40, kLakeX1 = 47, kLakeY0 = 30, kLakeY1 = 36;
