// The adventure manager. Created closed at start-up; opened when a game runs on the map.
#pragma once

#include <atomic>
#include <cstdint>

#include "shell/manager.h"

class type_map;

class advManager : public baseManager {
 public:
  advManager();
  ~advManager() override;

  // The view origin: x and y as 10-bit signed fields packed in one word. Written by the game thread; the
  // timer thread copies it as the start origin of a middle-button drag.
  std::atomic<uint32_t> viewOrigin{0};

  // Whether one of the 3 x 3 cells around the packed position (on its level, inside the map) is the entry
  // cell of a wandering monster other than the excluded position; the first found, columns from the
  // left and rows from the top within each, is written to found.
  static bool FindAdjacentMonster(const type_map& map, uint32_t position, uint32_t& found, uint32_t excluded);
};

extern advManager* gpAdvManager;

// The terrain whose theme plays on the map (2 water, 3 grass, 4 snow, 5 swamp, 6 lava, 7 sand, 8 dirt,
// 9 rough, 10 underground); other values play nothing.
extern uint8_t gMusicTerrain;
