#include "adventure/adventuremapwindow.h"

#include "adventure/advmgr.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/widget.h"

namespace {

constexpr int32_t kScreenHeight = 600;
constexpr int16_t kMapViewHeight = 544;

}  // namespace

TAdventureMapWindow::TAdventureMapWindow() : heroWindow(0, 0, vorlix_getEnlargedWidth(), kScreenHeight, 0) {
  const int16_t w = static_cast<int16_t>(vorlix_getEnlargedWidth());
  widgets.push_back(new bitmapBorder(8, 8, static_cast<int16_t>(w - 208), kMapViewHeight,
                                     static_cast<int16_t>(ADV_WIDGET_MAP_VIEW), nullptr));
  widgets.push_back(new button(static_cast<int16_t>(w - 89), 196, 32, 32, static_cast<int16_t>(ADV_WIDGET_LEVEL),
                               "iam010.def", 0, 1, 0, 'u'));
  LinkWidgets();
}

TAdventureMapWindow::~TAdventureMapWindow() {
  for (widget* w : widgets) {
    RemoveWidget(w);
    delete w;
  }
  widgets.clear();
}

void TAdventureMapWindow::SetWidgetsSuspended(bool suspended) {
  for (widget* w : widgets)
    w->SendCommand(suspended ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, WIDGET_WITHDRAWN);
}
