#include "frontend/highscore.h"

#include <cstring>

#include "base/files.h"
#include "shell/vorlix.h"

highScoreManager* gpHighScoreManager = nullptr;

std::string HighScoreFilePath() {
  return JoinPath(JoinPath(vorlix_getUserFolder(), "pref"), "hiscore.dat");
}

int highScoreManager::Open(int priority) {
  baseManager::Open(priority);
  std::string bytes;
  bool tooLarge = false;
  if (ReadFileBounded(HighScoreFilePath(), HIGH_SCORE_FILE_SIZE, bytes, &tooLarge) && !tooLarge &&
      bytes.size() == HIGH_SCORE_FILE_SIZE)
    memcpy(tables, bytes.data(), HIGH_SCORE_FILE_SIZE);
  return 0;
}
