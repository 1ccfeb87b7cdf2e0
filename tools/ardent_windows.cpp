// Runs a small dialog of the window toolkit end to end (backdrop, fade-in, rollover texts, right-click
// help, a click that closes it; tests/support/window_demo.h) on the real screen layer and saves what the
// screen shows as PNG, so that the windows can be looked at:
//
//   ardent_windows [--data DIR] <folder> [window width] [window height] [HD factor]
//
// Writes the sample data set into <folder> and works there, as ardent_screenshot does; with --data it
// copies the data set already written in DIR instead (tool_data.h). Writes <folder>/windows_hd.png and
// <folder>/windows_sd.png while the dialog is up, and <folder>/windows_after.png once it has gone. Runs
// under the offscreen video driver unless SDL_VIDEODRIVER names another.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/sdlgraph.h"
#include "shell/inputmgr.h"
#include "shell/vorlix.h"
#include "tool_graphics.h"
#include "shell/winmgr.h"
#include "support/window_demo.h"

int main(int argc, char** argv) {
  std::string folder;
  if (!StartToolGraphics(argc, argv, "ardent_windows", folder)) return 2;

  inputManager input;
  heroWindowManager manager;
  gpInputManager = &input;
  gpWindowManager = &manager;
  input.Open(-1);
  manager.Open(1);
  DrawWindowDemoBackdrop();
  const WindowDemoReport report = RunWindowDemo([] { ToolShootBoth("windows"); });
  ToolShoot("windows_after.png");
  printf("result %d, rollover texts %zu, help texts %zu\n", report.result, report.statuses.size(),
         report.help.size());

  manager.Close();
  input.Close();
  gpWindowManager = nullptr;
  gpInputManager = nullptr;
  vorlix_stopPresenting();
  ShutdownGraphics();
  SDL_Quit();
  return report.result == 30722 ? 0 : 1;
}
