// The mouse manager: the software cursor. Created at start-up, destroyed at the orderly exit.
#pragma once

#include "shell/manager.h"

class mouseManager : public baseManager {
 public:
  mouseManager();
  ~mouseManager() override;
};

extern mouseManager* gpMouseManager;
