// Runs a small window of the toolkit's widgets on the sample data set's art (tests/support/widget_demo.h)
// end to end, driven by scripted input with the software cursor following it, and saves what the screen
// shows as PNG, so that the widgets and the cursor can be looked at:
//
//   ardent_widgets <folder> [window width] [window height] [HD factor]
//
// Writes the sample data set into <folder>, then <folder>/widgets_before_hd.png and widgets_before_sd.png
// (the mouse on OK, before the press), widgets_pressed_hd.png and widgets_pressed_sd.png (OK held down)
// and widgets_after.png once the window has gone. Runs under the offscreen video driver unless
// SDL_VIDEODRIVER names another.
#include <SDL.h>

#include <filesystem>
#include <cstdio>
#include <string>

#include "render/sdlgraph.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "support/widget_demo.h"
#include "tool_graphics.h"

int main(int argc, char** argv) {
  std::string folder;
  if (!StartToolGraphics(argc, argv, "ardent_widgets", folder)) return 2;
  std::string error;
  // The start made the folder the working one: a relative name would now lead one level deeper.
  folder = std::filesystem::current_path().string();
  // The graphics load the HD fonts and images of the sample data set from the working folder.
  if (!OpenSampleArt(folder, error)) {
    fprintf(stderr, "ardent_widgets: %s\n", error.c_str());
    return 1;
  }
  InitGraphicsOnce();

  inputManager input;
  mouseManager mouse;
  heroWindowManager manager;
  gpInputManager = &input;
  gpMouseManager = &mouse;
  gpWindowManager = &manager;
  InstallMouseHooks();
  gShellHooks.idleTick = IdleTick;
  input.Open(-1);
  mouse.Open(0);
  manager.Open(1);
  DrawWidgetDemoBackdrop();

  const WidgetDemoReport report = RunWidgetDemo([&](const char* stage) {
    const std::string base = folder + "/widgets_" + stage;
    ToolShoot(base + "_hd.png");
    ToolSwitchDisplay(false);
    ToolShoot(base + "_sd.png");
    ToolSwitchDisplay(true);
  });
  ToolShoot(folder + "/widgets_after.png");
  printf("result %d, OK pressed %d times, rollover texts %zu\n", report.result, report.okPresses,
         report.statuses.size());

  manager.Close();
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
  return report.result == WIDGET_DEMO_OK ? 0 : 1;
}
