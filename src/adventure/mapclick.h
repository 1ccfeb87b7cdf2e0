// The pointer side of the adventure map: which frame of the adventure cursor set a cell under the mouse
// shows and which click mode it records (the rules below, plain functions over the cell, the search cell
// and the hero), and what a click on the map view then does (advManager::MouseMoveOverMap,
// ClickMapView and HandleMapClick in mapclick.cpp).
//
// Game thread only.
#pragma once

#include <cstdint>
#include <functional>

struct type_map_cell;
struct type_search_cell;
class type_hero;

// The adventure cursor set and the number of its frames the map uses (0..42).
constexpr int32_t ADV_CURSOR_SET = 1;
constexpr int32_t ADV_CURSOR_FRAMES = 43;
// Cursor frames. A frame below 28 that shows a move gains 6 per extra day; 28 gains 1.
enum : int32_t {
  ADV_CURSOR_ARROW = 0,
  ADV_CURSOR_HERO = 2,
  ADV_CURSOR_TOWN = 3,
  ADV_CURSOR_MOVE = 4,
  ADV_CURSOR_ATTACK = 5,
  ADV_CURSOR_BOAT = 6,
  ADV_CURSOR_LEAVE_BOAT = 7,
  ADV_CURSOR_MEET = 8,
  ADV_CURSOR_VISIT = 9,
  ADV_CURSOR_SEA_VISIT = 28,
  ADV_CURSOR_FIRST_SCROLL = 32,
  ADV_CURSOR_LAST_SCROLL = 39,
};

// Click modes (advManager::clickMode).
enum : int32_t {
  MAP_CLICK_NONE = -1,
  MAP_CLICK_WALK_TO = 1,
  MAP_CLICK_HERO_SCREEN = 2,
  MAP_CLICK_TOWN_SCREEN = 3,
  MAP_CLICK_SELECT_HERO = 4,
  MAP_CLICK_SELECT_TOWN = 5,
  MAP_CLICK_ENTER_TOWN = 6,
  MAP_CLICK_WALK_PATH = 7,
  MAP_CLICK_BOAT_BUILDER = 8,
};

struct MapCursorChoice {
  int32_t frame = ADV_CURSOR_ARROW;
  int32_t mode = MAP_CLICK_NONE;
  // The search's path (gpSearchArray) is dropped.
  bool dropPath = false;
};

// The extra days t (0..3) a move costing c takes a hero with m points left and d points a full day:
// 0 when c <= m, else min(3, (c - m - 1) / d + 1); a hero whose full day is 0 points gets 3.
int MapExtraTurns(int32_t cost, int32_t left, int32_t fullDay);
// Kinds whose entry cell keeps its own cursor inside a guard zone.
bool IsGuardExemptKind(int32_t kind);
// The view cell under a screen point: ((x - 8) / 32, (y - 8) / 32), truncated towards zero (the view
// starts at (8, 8)).
void MapCellOfPoint(int32_t x, int32_t y, int32_t& column, int32_t& row);

// The search cell of the position, asked only when the rule needs it (the caller's search then covers
// the cell); null when the hero cannot reach it.
using MapSearchLookup = std::function<const type_search_cell*()>;

// A local human's turn with a selected hero on the view level: the cell at position (on the view
// level), the hero, whether it sails, and the current player (owners and alliances).
MapCursorChoice ChooseHeroCursor(const type_map_cell& cell, uint32_t position, const type_hero& hero,
                                 bool sailing, int player, const MapSearchLookup& search);
// A local human's turn without a selected hero.
MapCursorChoice ChooseNoHeroCursor(const type_map_cell& cell, int player);
// Another player's turn seen on this machine: the local player and whether it has a selected hero and
// town.
MapCursorChoice ChooseOtherTurnCursor(const type_map_cell& cell, bool localHasHero, bool localHasTown);

// What a click asks of work outside the map. Null: nothing happens.
struct MapClickServices {
  // The boat builder at the position for the player (buying a boat).
  void (*visitBoatBuilder)(uint32_t position, int player);
};
extern MapClickServices gMapClickServices;
