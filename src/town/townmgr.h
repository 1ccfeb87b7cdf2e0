// The town-screen manager. Created closed at start-up with no town.
#pragma once

#include "shell/manager.h"

class townManager : public baseManager {
 public:
  townManager();
  ~townManager() override;
};

extern townManager* gpTownManager;
