// A small dialog run end to end through the window toolkit, for a test and the window screenshot tool: a
// backdrop, a dialog with a saved background and a drop shadow (a panel, a title bar, an icon, OK and
// Cancel buttons and a status bar), faded in and run modally on scripted input: the mouse rests on OK
// and on Cancel (rollover texts), Cancel is right-clicked (its help), the mouse goes back to OK, a key
// 'S' calls whileShown (the dialog is up: check pixels, take a screenshot), and OK is clicked.
//
// Needs the screen, gpWindowManager open and gpInputManager open; game thread. Text is drawn as one
// small block per character (fonts come later), so the status bar shows the length of its text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The dialog's rectangle and the centres of its buttons, in game pixels.
struct WindowDemoLayout {
  int32_t x = 200, y = 140, width = 400, height = 280;
  int32_t okX = 315, okY = 360;
  int32_t cancelX = 485, cancelY = 360;
  int32_t statusX = 217, statusY = 400;  // a pixel of the status bar's first character
};

struct WindowDemoReport {
  int32_t result = -1;                // the window manager's result after the loop
  std::vector<std::string> statuses;  // the status bar's text after each rollover change
  std::vector<std::string> help;      // right-click help texts shown
  bool shownCalled = false;
};

// 16-bit colours of the demo's parts.
enum : uint16_t {
  DEMO_PANEL = 0xC618,
  DEMO_TITLE = 0x2126,
  DEMO_OK = 0x2DC5,
  DEMO_CANCEL = 0xC0E3,
  DEMO_ICON = 0xFEA0,
  DEMO_STATUS = 0x18C3,
  DEMO_TEXT = 0xFFFF,
};

WindowDemoReport RunWindowDemo(const std::function<void()>& whileShown);
// Fills the screen bitmap with the demo's backdrop (both pictures) and pushes it.
void DrawWindowDemoBackdrop();
