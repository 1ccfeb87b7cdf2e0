// The high-score manager: the two high-score tables (finished campaigns, won single scenarios) kept as the
// 2200-byte image of "hiscore.dat" in the user folder's pref folder. It has no constructor of its own: the
// start-up sets its base part up closed and its shown-table word to 1 (the scenario table). Game thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/manager.h"

constexpr size_t HIGH_SCORE_FILE_SIZE = 2200;

class highScoreManager : public baseManager {
 public:
  // Reads "hiscore.dat" into the tables when the file is there and exactly 2200 bytes long (a file of any
  // other size is left alone and the tables stay as they were); answers 0 whatever it found.
  int Open(int priority) override;

  int32_t shownTable = 0;
  uint8_t tables[HIGH_SCORE_FILE_SIZE] = {};
};

extern highScoreManager* gpHighScoreManager;

// "<user folder>/pref/hiscore.dat".
std::string HighScoreFilePath();
