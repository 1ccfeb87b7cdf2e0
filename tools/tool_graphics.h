// What the picture-writing tools share. The start: "<tool> [--data DIR] <folder> [window width] [window
// height] [HD factor]", the sample data set written into <folder> (or, with --data, the data set already
// written in DIR copied there: tool_data.h), which becomes the working folder (the graphics load their HD
// images and fonts from its data/), SDL's video on the offscreen driver unless the environment names
// another, and the window size and HD factor set for InitGraphicsOnce. Answers false after printing the
// usage or what failed.
#pragma once

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/sdlgraph.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "support/sample_data.h"
#include "support/widget_demo.h"
#include "tool_data.h"

inline bool StartToolGraphics(int argc, char** argv, const char* tool, std::string& folder) {
  std::string from;
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--data") {
    from = argv[2];
    first = 3;
  }
  if (argc <= first || argv[first][0] == '-') {
    fprintf(stderr, "usage: %s [--data DIR] <folder> [window width] [window height] [HD factor]\n", argv[0]);
    return false;
  }
  folder = argv[first];
  std::string error;
  if (!PrepareToolData(folder, from, error) || chdir(folder.c_str()) != 0) {
    fprintf(stderr, "%s: %s\n", tool, error.empty() ? "cannot work in that folder" : error.c_str());
    return false;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ARDENT_HEADLESS", "1", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "%s: %s\n", tool, SDL_GetError());
    return false;
  }
  vorlix_config.windowWidth = argc > first + 1 ? atoi(argv[first + 1]) : 1280;
  vorlix_config.windowHeight = argc > first + 2 ? atoi(argv[first + 2]) : 720;
  vorlix_hdFactor = argc > first + 3 && atoi(argv[first + 3]) == 3 ? 3 : 2;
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

// A tool's screen on the sample art: the sample data set written into the working folder (or the data set
// of the folder from copied there: tool_data.h) and its archives opened, the graphics started, and the
// input, mouse and window managers opened as the program has them (the mouse hooks and the idle tick
// installed), with the widget demo's backdrop drawn. ok is false (after a message) when the art would not
// open. The destructor closes it all in the program's order.
class ToolScreen {
 public:
  explicit ToolScreen(const char* tool, const std::string& from = "") {
    std::string error;
    const std::string here = std::filesystem::current_path().string();
    if (!PrepareToolData(here, from, error) || !OpenSampleArchives(here, error)) {
      fprintf(stderr, "%s: %s\n", tool, error.c_str());
      return;
    }
    InitGraphicsOnce();
    gpInputManager = &input;
    gpMouseManager = &mouse;
    gpWindowManager = &windows;
    InstallMouseHooks();
    gShellHooks.idleTick = IdleTick;
    input.Open(-1);
    mouse.Open(0);
    windows.Open(1);
    DrawWidgetDemoBackdrop();
    ok = true;
  }
  ~ToolScreen() {
    if (!ok) return;
    windows.Close();
    mouse.Close();
    input.Close();
    gpWindowManager = nullptr;
    gpMouseManager = nullptr;
    gpInputManager = nullptr;
    CloseSampleArt();
    vorlix_cleanupAlloc(true);
    vorlix_stopPresenting();
    ShutdownGraphics();
    SDL_Quit();
  }
  ToolScreen(const ToolScreen&) = delete;
  ToolScreen& operator=(const ToolScreen&) = delete;

  bool ok = false;
  inputManager input;
  mouseManager mouse;
  heroWindowManager windows;
};

// Shoots the screen as <base>_hd.png and, switched to SD for the shot, <base>_sd.png.
inline void ToolShootBoth(const std::string& base) {
  ToolShoot(base + "_hd.png");
  ToolSwitchDisplay(false);
  ToolShoot(base + "_sd.png");
  ToolSwitchDisplay(true);
}
