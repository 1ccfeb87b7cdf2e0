// The adventure manager. Created closed at start-up; opened when a game runs on the map.
#pragma once

#include <atomic>
#include <cstdint>

#include "shell/manager.h"

class advManager : public baseManager {
 public:
  advManager();
  ~advManager() override;

  // The view origin: x and y as 10-bit signed fields packed in one word. Written by the game thread; the
  // timer thread copies it as the start origin of a middle-button drag.
  std::atomic<uint32_t> viewOrigin{0};
};

extern advManager* gpAdvManager;

// The terrain whose theme plays on the map (2 water, 3 grass, 4 snow, 5 swamp, 6 lava, 7 sand, 8 dirt,
// 9 rough, 10 underground); other values play nothing.
extern uint8_t gMusicTerrain;
