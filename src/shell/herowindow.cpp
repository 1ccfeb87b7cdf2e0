/*
 * Keeps a window's widgets in a doubly linked list and moves messages through it: drawing runs
 * from the bottom up, so later widgets cover earlier ones, while input and commands run from the
 * top down until a widget handles them. Show saves the screen before it paints, and Hide restores
 * it and empties the list. Through DefaultDialogHandler a modal loop reaches ProcessMessage, where
 * CHeroWindowEx turns messages into help, rollover texts and clicks, and CAdvPopup adds its forced
 * closing.
 */
#include "shell/herowindow.h"

#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/widget.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"

heroWindow::heroWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags)
    : flags(flags), x(x), y(y), width(width), height(height) {}

heroWindow::~heroWindow() {
  ReleaseSavedBackground();
}

int32_t heroWindow::CoveredWidth() const {
  return width + ((flags & WINDOW_DROP_SHADOW) ? WINDOW_SHADOW_SIZE : 0);
}

int32_t heroWindow::CoveredHeight() const {
  return height + ((flags & WINDOW_DROP_SHADOW) ? WINDOW_SHADOW_SIZE : 0);
}

int heroWindow::Show(int32_t newLevel, bool update) {
  if (shown) return WINDOW_ALREADY_SHOWN;
  // The copy must be taken before the shadow and the widgets are drawn, or Hide would paint them
  // back.
  if (flags & WINDOW_SAVE_BACKGROUND) SaveBackground();
  level = newLevel;
  if (flags & WINDOW_DROP_SHADOW) DrawShadow();
  if (gWindowHooks.videoPlaying && gWindowHooks.videoPlaying()) {
    // While a video plays the widgets are drawn without an update, so that the video frame is in
    // the picture before the region is pushed once.
    DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    if (gWindowHooks.drawVideoFrame) gWindowHooks.drawVideoFrame();
    if (update && !(flags & WINDOW_BASE) && gpWindowManager)
      gpWindowManager->UpdateScreenRegion(x, y, CoveredWidth(), CoveredHeight());
  } else {
    DrawWidgets(update, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  }
  shown = 1;
  return 0;
}

void heroWindow::Hide(bool update) {
  // Not shown from before the restore: the restore's screen update runs idle ticks, and an idle
  // animation that still saw the window shown would paint it back over the restored background.
  const bool wasShown = shown != 0;
  shown = 0;
  // Only a window that was shown has its background put back. The list is emptied in either case,
  // so the widgets must be linked again before the next Show; the vector keeps them.
  if ((flags & WINDOW_SAVE_BACKGROUND) && wasShown) RestoreBackground(update);
  while (topWidget) RemoveWidget(topWidget);
}

int heroWindow::ProcessMessage(EventMessage&) {
  return MSG_NOT_HANDLED;
}

void heroWindow::OnWidgetHover(widget*) {}

// Both ends of the id range are included. Each widget gets the draw command directly, not through
// OfferMessageToWidgets, so none can stop it from reaching the next. An update pushes the whole
// covered area, however narrow the range.
int heroWindow::DrawWidgets(bool update, int lowId, int highId) {
  for (widget* w = bottomWidget; w; w = w->nextAbove) {
    RunIdleTick();
    if (lowId <= w->id && w->id <= highId) {
      EventMessage draw{INPUT_COMMAND, WIDGET_CMD_DRAW, 0, 0, 0, 0, 0, nullptr};
      w->HandleMessage(draw);
    }
  }
  if (update && !(flags & WINDOW_BASE)) {
    if (gWindowHooks.drawVideoFrame) gWindowHooks.drawVideoFrame();
    if (gpWindowManager) gpWindowManager->UpdateScreenRegion(x, y, CoveredWidth(), CoveredHeight());
  }
  return 0;
}

void heroWindow::RunModal(bool fadeIn) {
  if (gpWindowManager) gpWindowManager->RunModalDialog(this, DefaultDialogHandler, fadeIn);
}

void heroWindow::LinkWidgets() {
  for (widget* w : widgets) {
    if (!w) {
      OutOfMemory();
      return;
    }
    AddWidget(w);
  }
}

void heroWindow::AddWidget(widget* w) {
  if (!w) return;
  // Linking a widget that is already in the list would tie the list into a loop.
  if (w->parent == this && (w->nextBelow || w->nextAbove || bottomWidget == w)) RemoveWidget(w);
  // One above the current top, so the order rises along the list even when removals leave gaps:
  // with 0 and 2 left, the next widget gets 3.
  w->order = static_cast<int16_t>(topWidget ? topWidget->order + 1 : 0);
  w->parent = this;
  w->nextBelow = topWidget;
  w->nextAbove = nullptr;
  if (topWidget)
    topWidget->nextAbove = w;
  else
    bottomWidget = w;
  topWidget = w;
}

void heroWindow::RemoveWidget(widget* w) {
  if (!w || w->parent != this) return;
  // The parent stays set after a removal and so does not prove that a widget is linked. A lone
  // widget has no neighbours, and only bottomWidget tells that it is in the list.
  const bool linked = w->nextBelow || w->nextAbove || bottomWidget == w;
  if (!linked) return;
  if (w->nextBelow)
    w->nextBelow->nextAbove = w->nextAbove;
  else
    bottomWidget = w->nextAbove;
  if (w->nextAbove)
    w->nextAbove->nextBelow = w->nextBelow;
  else
    topWidget = w->nextBelow;
  w->nextBelow = nullptr;
  w->nextAbove = nullptr;
  w->order = -1;
}

// The focus widget is asked first; if it declines, the walk from the top begins and meets it
// again. Only the two handled answers stop the walk, otherwise the answer of the bottom widget is
// returned.
int heroWindow::OfferMessageToWidgets(EventMessage& msg) {
  if (focusId != -1) {
    if (widget* focus = GetWidget(focusId)) {
      const int answer = focus->HandleMessage(msg);
      if (answer != MSG_NOT_HANDLED) return answer;
    }
  }
  int answer = MSG_NOT_HANDLED;
  for (widget* w = topWidget; w; w = w->nextBelow) {
    answer = w->HandleMessage(msg);
    if (answer == MSG_HANDLED || answer == MSG_HANDLED_WITH_RESULT) break;
  }
  return answer;
}

int heroWindow::SendCommand(int32_t subtype, int32_t id, intptr_t value) {
  EventMessage msg{INPUT_COMMAND, subtype, id, 0, 0, 0, value, nullptr};
  return OfferMessageToWidgets(msg);
}

void heroWindow::ClearWidgetFlags(int32_t id, int32_t bits) {
  SendCommand(WIDGET_CMD_CLEAR_FLAGS, id, bits);
}

// When ids repeat, the topmost linked widget is found.
widget* heroWindow::GetWidget(int32_t id) {
  for (widget* w = topWidget; w; w = w->nextBelow)
    if (w->id == id) return w;
  return nullptr;
}

widget* heroWindow::WidgetAt(int32_t screenX, int32_t screenY) {
  const int32_t px = screenX - x, py = screenY - y;
  // Searches the vector, not the linked list, from its end, so the widget added last wins an
  // overlap. The right and bottom sides are excluded: x 10 with width 20 covers 10 to 29.
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    widget* w = *it;
    if (!w) continue;
    if (!(w->flags & WIDGET_MOUSE_SENSITIVE) || (w->flags & (WIDGET_DISABLED | WIDGET_NO_HIT_TEST))) continue;
    if (px >= w->x && px < w->x + w->width && py >= w->y && py < w->y + w->height) return w;
  }
  return nullptr;
}

int heroWindow::WidgetIdAt(int32_t screenX, int32_t screenY) {
  widget* w = WidgetAt(screenX, screenY);
  return w ? w->id : -1;
}

void heroWindow::SetFocusWidget(int32_t id) {
  if (focusId != -1) {
    widget* old = GetWidget(focusId);
    // Cleared before the notification, so that commands sent from OnFocusLost are not offered
    // first to the widget losing the focus.
    focusId = -1;
    if (old) old->OnFocusLost();
  }
  focusId = id;
  if (id != -1) {
    if (widget* w = GetWidget(id)) w->OnFocusGained();
  }
}

void heroWindow::SetWidgetTexts(const char* const (*pairs)[2], int32_t firstId, int32_t endId) {
  // The pair pointer advances with the id even when no widget has it, so the pairs need an entry
  // for every id from firstId up to, but not including, endId.
  for (int32_t id = firstId; id < endId; ++id, ++pairs) {
    if (widget* w = GetWidget(id)) w->SetHelpTexts((*pairs)[0], (*pairs)[1], false);
  }
}

int DefaultDialogHandler(EventMessage& msg) {
  return msg.window ? msg.window->ProcessMessage(msg) : MSG_NOT_HANDLED;
}

// --- CHeroWindowEx --------------------------------------------------------------------------------

int CHeroWindowEx::ProcessMessage(EventMessage& msg) {
  return WindowHandler(msg);
}

int CHeroWindowEx::WindowHandler(EventMessage& msg) {
  if ((msg.flags & FLAG_RIGHT_BUTTON_COMMAND) &&
      (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED))
    return ShowWidgetHelp(msg.item) ? MSG_HANDLED : MSG_NOT_HANDLED;
  if (msg.type == INPUT_MOUSE_MOVE) return UpdateRollover(msg.x, msg.y) ? MSG_HANDLED : MSG_NOT_HANDLED;
  if (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_CLICKED) {
    bool close = false;
    // The answer of OnWidgetClick is not used: only the close flag turns the click into the close
    // command.
    OnWidgetClick(msg.item, close);
    if (!close) return MSG_NOT_HANDLED;
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_CLOSE;
    msg.item = 10;
    return MSG_HANDLED_WITH_RESULT;
  }
  return MSG_NOT_HANDLED;
}

bool CHeroWindowEx::UpdateRollover(int32_t screenX, int32_t screenY) {
  widget* bar = GetStatusBar();
  if (!bar) return false;
  widget* under = WidgetAt(screenX, screenY);
  const int32_t id = under ? under->id : -1;
  // The bar is redrawn only when the widget under the mouse changes. Leaving all widgets gives -1
  // and an empty text, which clears the bar once.
  if (id == rolloverId) return true;
  rolloverId = id;
  const char* text = under && under->statusText ? under->statusText : "";
  if (gpMouseManager && gpMouseManager->open == MANAGER_OPEN && gWindowHooks.rolloverCursor)
    gWindowHooks.rolloverCursor(under != nullptr);
  bar->SendCommand(WIDGET_CMD_SET_TEXT, reinterpret_cast<intptr_t>(text));
  // Drawn without an update because that would push the whole window; the bar's own rectangle is
  // pushed below.
  DrawWidgets(false, bar->id, bar->id);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(x + bar->x, y + bar->y, bar->width, bar->height);
  return true;
}

bool CHeroWindowEx::ShowWidgetHelp(int32_t id) {
  widget* w = GetWidget(id);
  if (!w) return false;
  // The status text stands in only for a null help text; an empty help text shows nothing.
  const char* text = w->helpText ? w->helpText : w->statusText;
  if (!text || !*text) return false;
  ShowNormalDialog(text, DIALOG_MODE_POPUP, nullptr, 0);
  return true;
}

int CHeroWindowEx::OnWidgetClick(int32_t, bool&) {
  return 0;
}

// Without a bar UpdateRollover answers false, so mouse moves stay unhandled until a derived window
// supplies one.
widget* CHeroWindowEx::GetStatusBar() {
  return nullptr;
}

// --- CAdvPopup ------------------------------------------------------------------------------------

int CAdvPopup::WindowHandler(EventMessage& msg) {
  // An answer from the base handler wins, so the forced closing is tested only on messages left
  // unhandled. The network is not polled once the turn time has expired.
  if (const int answer = CHeroWindowEx::WindowHandler(msg)) return answer;
  if (gNormalDialogHooks.turnTimeExpired && gNormalDialogHooks.turnTimeExpired()) return ForceClose(msg);
  if (gWindowHooks.pollNetworkMessage && gWindowHooks.pollNetworkMessage()) return ForceClose(msg);
  return MSG_NOT_HANDLED;
}

int CAdvPopup::ForceClose(EventMessage& msg) {
  // The result and the command come from the popup's own fields, so what the caller sees after a
  // forced close is set there.
  if (gpWindowManager) gpWindowManager->result = closeResult;
  msg.type = closeType;
  msg.subtype = closeSubtype;
  msg.item = 10;
  return MSG_HANDLED_WITH_RESULT;
}
