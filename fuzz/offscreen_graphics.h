// The graphics of a fuzz target whose screen makes textures (a window's widgets keep pictures of their own):
// SDL's video on the offscreen driver, real GL ES on Mesa, started once for the process as the program
// starts them, after the HD images and fonts the start loads are written into the target's temporary home
// (fuzz_support.h's UseTemporaryHome first), the working folder while they start (the fuzzer's corpus and
// artifact paths are relative to the folder it was started in, which is then the working folder again);
// shut down at exit, before the leak check, as the program shuts them down. From LLVMFuzzerInitialize.
#pragma once

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/port_config.h"
#include "render/sdlgraph.h"
#include "support/sample_hd.h"

namespace fuzzsupport {

inline void UseOffscreenGraphics() {
  const char* home = getenv("HOME");
  const std::filesystem::path started = std::filesystem::current_path();
  std::string error;
  if (!home || chdir(home) != 0 || !WriteStartupHdAssets(".", {"EN"}, {2}, error)) abort();
  // Mesa's software rasterizer otherwise hands each drawing to a pool of threads, one a core, and waits
  // for them: the few small drawings of an input cost more in waking and waiting than in drawing. The
  // pictures are the same drawn by the fuzzing thread alone; a value in the environment still wins.
  setenv("LP_NUM_THREADS", "0", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ARDENT_HEADLESS", "1", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) abort();
  vorlix_config.windowWidth = 1280;
  vorlix_config.windowHeight = 720;
  vorlix_hdFactor = 2;
  InitGraphicsOnce();
  if (chdir(started.c_str()) != 0) abort();
  atexit([] {
    ShutdownGraphics();
    SDL_Quit();
  });
}

}  // namespace fuzzsupport
