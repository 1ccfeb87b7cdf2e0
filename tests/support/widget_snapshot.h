// A window's widgets as they stood at one moment, kept after the window is gone: screen tests take them at
// an idle tick, while the window runs, and check them once it has closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class heroWindow;

struct WidgetSeen {
  int32_t id = 0, x = 0, y = 0;
  uint16_t flags = 0;
  int32_t frame = -1;  // an icon's frame, -1 for another kind
  std::string text;    // a text widget's text
};

// The window's widgets from the bottom up.
std::vector<WidgetSeen> WidgetsOf(const heroWindow& window);
