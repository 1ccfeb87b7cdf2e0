// What the picture-writing tools share. The start: "<tool> <folder> [window width] [window height] [HD
// factor]", the sample data set written into <folder>, which becomes the working folder (the graphics load
// their HD images and fonts from its data/), SDL's video on the offscreen driver unless the environment names
// another, and the window size and HD factor set for InitGraphicsOnce. Answers false after printing the
// usage or what failed.
#pragma once

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/sdlgraph.h"
#include "shell/vorlix.h"
#include "support/sample_data.h"

inline bool StartToolGraphics(int argc, char** argv, const char* tool, std::string& folder) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s <folder> [window width] [window height] [HD factor]\n", argv[0]);
    return false;
  }
  folder = argv[1];
  std::string error;
  if (!WriteSampleData(folder, error) || chdir(folder.c_str()) != 0) {
    fprintf(stderr, "%s: %s\n", tool, error.empty() ? "cannot work in that folder" : error.c_str());
    return false;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ARDENT_HEADLESS", "1", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "%s: %s\n", tool, SDL_GetError());
    return false;
  }
  vorlix_config.windowWidth = argc > 2 ? atoi(argv[2]) : 1280;
  vorlix_config.windowHeight = argc > 3 ? atoi(argv[3]) : 720;
  vorlix_hdFactor = argc > 4 && atoi(argv[4]) == 3 ? 3 : 2;
  return true;
}

inline int ToolPresentUntilDone(void* done) {
  while (!static_cast<std::atomic<bool>*>(done)->load()) vorlix_presentFrame();
  return 0;
}

// Switches the presented picture to HD or SD (the switch animation needs a presenting thread).
inline void ToolSwitchDisplay(bool hd) {
  std::atomic<bool> done{false};
  SDL_Thread* presenter = SDL_CreateThread(ToolPresentUntilDone, "presenter", &done);
  vorlix_switchHDSD(hd, true);
  done = true;
  SDL_WaitThread(presenter, nullptr);
}

// Saves the window's picture as the next present shows it.
inline void ToolShoot(const std::string& path) {
  vorlix_requestScreenshot(path);
  vorlix_markScreenChanged();
  vorlix_presentFrame();
}
