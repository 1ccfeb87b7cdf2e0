// The window manager: the screen buffer, the stack of open windows and the modal loops.
// Created at start-up, destroyed at the orderly exit.
#pragma once

#include "shell/manager.h"

class heroWindowManager : public baseManager {
 public:
  heroWindowManager();
  ~heroWindowManager() override;
};

extern heroWindowManager* gpWindowManager;
