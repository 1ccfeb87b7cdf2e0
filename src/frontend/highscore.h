// The high-score manager. It has no constructor of its own: the start-up sets its base part up closed
// and its shown-table word to 1 (the scenario table).
#pragma once

#include <cstdint>

#include "shell/manager.h"

class highScoreManager : public baseManager {
 public:
  int32_t shownTable = 0;
};

extern highScoreManager* gpHighScoreManager;
