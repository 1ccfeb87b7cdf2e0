// The adventure manager. Created closed at start-up; opened when a game runs on the map.
#pragma once

#include "shell/manager.h"

class advManager : public baseManager {
 public:
  advManager();
  ~advManager() override;
};

extern advManager* gpAdvManager;
