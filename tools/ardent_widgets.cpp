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
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/widget_demo.h"
#include "tool_graphics.h"

int main(int argc, char** argv) {
  std::string folder;
  if (!StartToolGraphics(argc, argv, "ardent_widgets", folder)) return 2;
  // The start made the folder the working one: a relative name would now lead one level deeper.
  folder = std::filesystem::current_path().string();
  // The start put the data set in the working folder: the screen opens it there.
  ToolScreen screen("ardent_widgets", folder);
  if (!screen.ok) return 1;
  const WidgetDemoReport report =
      RunWidgetDemo([&](const char* stage) { ToolShootBoth(folder + "/widgets_" + stage); });
  ToolShoot(folder + "/widgets_after.png");
  printf("result %d, OK pressed %d times, rollover texts %zu\n", report.result, report.okPresses,
         report.statuses.size());
  return report.result == WIDGET_DEMO_OK ? 0 : 1;
}
