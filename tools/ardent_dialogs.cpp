// Runs the message box and a dialog with a text entry and a slider on the sample data set's art
// (tests/support/dialog_demo.h) end to end, driven by scripted input, and saves what the screen shows as
// PNG, so that they can be looked at:
//
//   ardent_dialogs <folder> [window width] [window height] [HD factor]
//
// Writes the sample data set into <folder>, then <folder>/dialogs_choice_hd.png and dialogs_choice_sd.png
// (a choice between two pictures, the second chosen), dialogs_spoils_hd.png and _sd.png (six pictures in
// two rows) and dialogs_dialog_hd.png and _sd.png (a name typed into an entry, a slider moved). Runs under
// the offscreen video driver unless SDL_VIDEODRIVER names another.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "render/sdlgraph.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "support/dialog_demo.h"
#include "support/widget_demo.h"
#include "tool_graphics.h"

int main(int argc, char** argv) {
  std::string folder;
  if (!StartToolGraphics(argc, argv, "ardent_dialogs", folder)) return 2;
  std::string error;
  folder = std::filesystem::current_path().string();
  if (!OpenSampleArt(folder, error)) {
    fprintf(stderr, "ardent_dialogs: %s\n", error.c_str());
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

  const DialogDemoReport report = RunDialogDemo([&](const char* stage) {
    const std::string base = folder + "/dialogs_" + stage;
    ToolShoot(base + "_hd.png");
    ToolSwitchDisplay(false);
    ToolShoot(base + "_sd.png");
    ToolSwitchDisplay(true);
  });
  printf("results");
  for (int32_t r : report.results) printf(" %d", r);
  printf(", typed \"%s\", slider %d, stages %zu\n", report.typed.c_str(), report.sliderValue, report.stages.size());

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
  return report.stages.size() == 3 ? 0 : 1;
}
