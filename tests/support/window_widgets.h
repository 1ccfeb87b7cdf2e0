// Reading a window's widgets as a screen test checks them: by id, as the window holds them.
#pragma once

#include <cstdint>
#include <string>

class heroWindow;
class widget;

// The window's widget with this id, null when it has none.
widget* FindWidget(heroWindow& window, int32_t id);
// The text of the window's text widget with this id; "(none)" when it has no text widget of that id, so
// that a failed check names what was missing.
std::string WidgetText(heroWindow& window, int32_t id);
