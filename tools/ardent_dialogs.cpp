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
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/dialog_demo.h"
#include "tool_graphics.h"

int main(int argc, char** argv) {
  std::string folder;
  if (!StartToolGraphics(argc, argv, "ardent_dialogs", folder)) return 2;
  folder = std::filesystem::current_path().string();
  // The start put the data set in the working folder: the screen opens it there.
  ToolScreen screen("ardent_dialogs", folder);
  if (!screen.ok) return 1;
  const DialogDemoReport report =
      RunDialogDemo([&](const char* stage) { ToolShootBoth(folder + "/dialogs_" + stage); });
  printf("results");
  for (int32_t r : report.results) printf(" %d", r);
  printf(", typed \"%s\", slider %d, stages %zu\n", report.typed.c_str(), report.sliderValue, report.stages.size());
  return report.stages.size() == 3 ? 0 : 1;
}
