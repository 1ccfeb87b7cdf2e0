/*
 * Searches the window's list in order, skipping null entries, so the first of two equal ids wins.
 */
#include "support/window_widgets.h"

#include "shell/herowindow.h"
#include "shell/textwidget.h"
#include "shell/widget.h"

widget* FindWidget(heroWindow& window, int32_t id) {
  for (widget* w : window.widgets)
    if (w && w->id == id) return w;
  return nullptr;
}

std::string WidgetText(heroWindow& window, int32_t id) {
  // Casting null gives null, so a missing widget needs no separate check.
  auto* text = dynamic_cast<textWidget*>(FindWidget(window, id));
  return text ? text->text : "(none)";
}
