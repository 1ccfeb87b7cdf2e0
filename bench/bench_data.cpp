#include "bench_data.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/sdlgraph.h"
#include "shell/vorlix.h"
#include "support/sample_hd.h"

void EnterBenchDataFolder() {
  static bool entered = false;
  if (entered) return;
  char folder[] = "/tmp/ardent-bench-XXXXXX";
  std::string error;
  if (!mkdtemp(folder) || !WriteStartupHdAssets(folder, {"EN"}, {2, 3}, error) || chdir(folder) != 0) {
    fprintf(stderr, "benchmarks: no data folder: %s\n", error.c_str());
    exit(1);
  }
  entered = true;
}

void StartBenchGraphics() {
  if (vorlix_graphicsInitialized()) return;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  EnterBenchDataFolder();
  vorlix_config.windowWidth = 1920;
  vorlix_config.windowHeight = 1080;
  vorlix_hdFactor = 3;
  InitGraphicsOnce();
}
