/*
 * Copies each widget's fields by value along the nextAbove links from bottomWidget, so the records
 * keep no pointer into the window; a window without widgets gives an empty vector.
 */
#include "support/widget_snapshot.h"

#include "shell/herowindow.h"
#include "shell/iconwidget.h"
#include "shell/textwidget.h"
#include "shell/widget.h"

std::vector<WidgetSeen> WidgetsOf(const heroWindow& window) {
  std::vector<WidgetSeen> out;
  for (const widget* w = window.bottomWidget; w; w = w->nextAbove) {
    WidgetSeen s{w->id, w->x, w->y, w->flags, -1, {}};
    if (auto* icon = dynamic_cast<const iconWidget*>(w)) s.frame = icon->frame;
    if (auto* text = dynamic_cast<const textWidget*>(w)) s.text = text->text;
    out.push_back(s);
  }
  return out;
}
