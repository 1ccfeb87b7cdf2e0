// The sound manager over SDL_mixer. Created at start-up, destroyed at the orderly exit.
// gSoundOff is set by the orderly exit: from then on no sample or music starts.
#pragma once

#include <atomic>

#include "shell/manager.h"

class soundManager : public baseManager {
 public:
  soundManager();
  ~soundManager() override;
};

extern soundManager* gpSoundManager;
extern std::atomic<bool> gSoundOff;
