#include "bench_data.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "render/sdlgraph.h"
#include "shell/vorlix.h"
#include "support/presenter.h"
#include "support/sample_data.h"
#include "support/sample_hd.h"
#include "support/widget_demo.h"

namespace {

std::vector<std::string>& Folders() {
  static std::vector<std::string> folders;
  return folders;
}

int gGeneration = 0;
bool gSwitchedSinceStart = false;

}  // namespace

std::string MakeBenchFolder(const char* name) {
  static bool cleanupAtExit = (atexit(RemoveBenchFolders), true);
  (void)cleanupAtExit;
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string("ardent-bench-") + name + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    fprintf(stderr, "benchmarks: cannot make a folder for %s\n", name);
    exit(1);
  }
  Folders().push_back(pattern);
  return pattern;
}

void RemoveBenchFolders() {
  if (Folders().empty()) return;
  std::error_code ec;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
  for (const std::string& folder : Folders()) std::filesystem::remove_all(folder, ec);
  Folders().clear();
}

void EnterBenchDataFolder() {
  static std::string folder;
  if (folder.empty()) {
    folder = MakeBenchFolder("data");
    std::string error;
    if (!WriteStartupHdAssets(folder, {"EN"}, {2, 3}, error)) {
      fprintf(stderr, "benchmarks: no data folder: %s\n", error.c_str());
      exit(1);
    }
  }
  if (chdir(folder.c_str()) != 0) {
    fprintf(stderr, "benchmarks: cannot enter %s\n", folder.c_str());
    exit(1);
  }
}

bool OpenBenchSampleData(const char* name, std::string& error) {
  const std::string folder = MakeBenchFolder(name);
  return WriteSampleData(folder, error) && OpenSampleArchives(folder, error);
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
  ++gGeneration;
  gSwitchedSinceStart = false;
}

void StartBenchGraphicsWithoutSwitch() {
  if (vorlix_graphicsInitialized() && gSwitchedSinceStart) {
    FinishGL();
    ShutdownGraphics();
    vorlix_resetGraphicsForTests();
  }
  StartBenchGraphics();
}

int BenchGraphicsGeneration() {
  return gGeneration;
}

void SwitchBenchScreen(bool hd) {
  StartBenchGraphics();
  if (vorlix_isHDMode() == hd) return;
  SwitchHDSDWithPresenter(hd);
  gSwitchedSinceStart = true;
}

void FinishGL() {
  vorlix_lockRenderer();
  glFinish();
  vorlix_unlockRenderer();
}

void FinishGLUntimed(benchmark::State& state) {
  state.PauseTiming();
  FinishGL();
  state.ResumeTiming();
}
