// The combat manager. Created closed at start-up; stays closed until a battle adds it to the chain.
#pragma once

#include <cstdint>

#include "shell/manager.h"

class combatManager : public baseManager {
 public:
  combatManager();
  ~combatManager() override;

  // Non-zero while a battle runs (the sound manager then plays a battle theme).
  int32_t battleRunning = 0;
};

extern combatManager* gpCombatManager;
