// The port's settings that every floor reads: the original screen size and the configuration's values
// ("temra.ini", read by the shell at start-up: shell/vorlix.h) with the language folder they choose.
// Main thread.
#pragma once

#include <cstdint>

constexpr int ORIGINAL_SCREEN_WIDTH = 800;
constexpr int ORIGINAL_SCREEN_HEIGHT = 600;

// The configuration read from "temra.ini" (defaults until it is read).
struct VorlixConfig {
  int windowWidth = 0;
  int windowHeight = 0;
  uint8_t fullscreen = 0;
  uint8_t enableTavLog = 1;
  uint8_t enableVorlixLog = 1;
  int language = 0;
  uint8_t useX2 = 0;
  uint8_t firstLaunch = 1;
};
extern VorlixConfig vorlix_config;
// The language folder of the configured language ("data/LOC/EN/" ...); halts for an unknown number.
const char* vorlix_getLocFolder();
