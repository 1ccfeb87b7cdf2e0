// The combat manager. Created closed at start-up; stays closed until a battle adds it to the chain.
#pragma once

#include "shell/manager.h"

class combatManager : public baseManager {
 public:
  combatManager();
  ~combatManager() override;
};

extern combatManager* gpCombatManager;
