// The input manager: the ring of input messages that the timer thread fills and the game thread
// drains. Created at start-up, destroyed at the orderly exit.
#pragma once

#include "shell/manager.h"

class inputManager : public baseManager {
 public:
  inputManager();
  ~inputManager() override;
};

extern inputManager* gpInputManager;
