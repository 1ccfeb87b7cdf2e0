#include "frontend/highscore.h"

highScoreManager* gpHighScoreManager = nullptr;
