/*
 * Supplies widgets and a window whose behaviour tests can script and whose calls they can read
 * back. A message meets the subclass's own handling first, then BoxWidget, which logs it, asks the
 * script and falls back on the widget base. TestWindow likewise asks its handler before
 * CHeroWindowEx. Clicks and closes travel by rewriting the caller's message into a command.
 */
#include "support/test_widgets.h"

#include <algorithm>

#include "shell/manager.h"

// Shared by all test widgets and not emptied here, so entries pile up until a test clears it.
std::vector<std::string> gWidgetLog;

namespace {

void Log(const char* what, int id) {
  gWidgetLog.push_back(std::string(what) + ":" + std::to_string(id));
}

// Mouse positions are on the screen, widget positions within the parent window. With the window at
// x 100, a widget at x 10 of width 20 covers 110 to 129; the right and bottom edges are outside.
bool Inside(const widget& w, const EventMessage& msg) {
  const int32_t wx = w.parent ? w.parent->x : 0, wy = w.parent ? w.parent->y : 0;
  const int32_t px = msg.x - wx, py = msg.y - wy;
  return px >= w.x && px < w.x + w.width && py >= w.y && py < w.y + w.height;
}

// Rewrites the message into a command from the widget.
int Notify(EventMessage& msg, int32_t subtype, int32_t item, int32_t flags = 0) {
  msg.type = INPUT_COMMAND;
  msg.subtype = subtype;
  msg.item = item;
  msg.flags = flags;
  return MSG_HANDLED_WITH_RESULT;
}

}  // namespace

BoxWidget::BoxWidget(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id)
    : widget(x, y, width, height, id, WIDGET_TYPE_FRAME) {}

int BoxWidget::HandleMessage(EventMessage& msg) {
  // Logged before the script runs, because the script may rewrite the message.
  if (logMessages && msg.type != INPUT_COMMAND)
    gWidgetLog.push_back("msg:" + std::to_string(id) + ":" + std::to_string(msg.type) + "." +
                         std::to_string(msg.subtype));
  if (script) {
    const int answer = script(msg);
    if (answer != kPass) return answer;
  }
  return BaseHandleMessage(msg);
}

void BoxWidget::Draw() {
  // Logged even without a paint step, so draw order can be tested without a screen.
  Log("draw", id);
  if (paint) paint(*this);
}

void BoxWidget::RefreshScreen() {
  Log("refresh", id);
  widget::RefreshScreen();
}

void BoxWidget::OnMouseEnter() {
  Log("enter", id);
  widget::OnMouseEnter();
}

// Only logs, here and in OnFocusLost; unlike OnMouseEnter, the base version is not called.
void BoxWidget::OnFocusGained() {
  Log("focus+", id);
}

void BoxWidget::OnFocusLost() {
  Log("focus-", id);
}

ClickWidget::ClickWidget(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, int32_t closeResult)
    : BoxWidget(x, y, width, height, id), closeResult(closeResult) {
  // The BoxWidget constructor has set the frame type, so it is replaced here.
  type = WIDGET_TYPE_BUTTON;
}

// Presses and releases handled here return before BoxWidget sees them, so they are neither logged
// nor offered to the script.
int ClickWidget::HandleMessage(EventMessage& msg) {
  const bool usable = !(flags & (WIDGET_WITHDRAWN | WIDGET_DISABLED)) && (flags & WIDGET_MOUSE_SENSITIVE);
  // Holds back left presses and releases only; a right press still gets through.
  const bool leftIgnored = (flags & WIDGET_INPUT_IGNORED) != 0;
  if (usable && msg.type == INPUT_LEFT_DOWN && !leftIgnored && Inside(*this, msg)) {
    flags |= WIDGET_PRESSED;
    return Notify(msg, WIDGET_NOTE_PRESSED, id);
  }
  // Needs an earlier press on this widget. The pressed flag is cleared wherever the release falls,
  // and dragging out before letting go gives no click.
  if (usable && msg.type == INPUT_LEFT_UP && !leftIgnored && (flags & WIDGET_PRESSED)) {
    flags &= static_cast<uint16_t>(~WIDGET_PRESSED);
    if (!Inside(*this, msg)) return MSG_HANDLED;
    // The item of a close command carries the result, not the widget's id.
    if (closeResult != -1) return Notify(msg, WIDGET_NOTE_CLOSE, closeResult);
    return Notify(msg, WIDGET_NOTE_CLICKED, id);
  }
  if (usable && msg.type == INPUT_RIGHT_DOWN && Inside(*this, msg))
    return Notify(msg, WIDGET_NOTE_RIGHT_PRESSED, id, FLAG_RIGHT_BUTTON_COMMAND);
  return BoxWidget::HandleMessage(msg);
}

LabelWidget::LabelWidget(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id)
    : BoxWidget(x, y, width, height, id) {
  type = WIDGET_TYPE_TEXT;
  flags &= static_cast<uint16_t>(~WIDGET_MOUSE_SENSITIVE);
}

int LabelWidget::HandleMessage(EventMessage& msg) {
  // Text meant for another id, or sent while the label is withdrawn, falls through to the box
  // handling.
  if (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_CMD_SET_TEXT && msg.item == id &&
      !(flags & WIDGET_WITHDRAWN)) {
    // The message carries the text's address as a number; null empties the label and still counts
    // as a set.
    const char* value = reinterpret_cast<const char*>(msg.value);
    text = value ? value : "";
    ++textsSet;
    return MSG_HANDLED;
  }
  return BoxWidget::HandleMessage(msg);
}

TestWindow::TestWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags)
    : CHeroWindowEx(x, y, width, height, flags) {}

TestWindow::~TestWindow() {
  // The window owns its widgets, so each one in the list must come from new and be deleted nowhere
  // else.
  for (widget* w : widgets) delete w;
}

int TestWindow::WindowHandler(EventMessage& msg) {
  if (handler) {
    // The handler gets the message itself, so changes it makes before passing reach the base
    // handling.
    const int answer = handler(msg);
    if (answer != BoxWidget::kPass) return answer;
  }
  return CHeroWindowEx::WindowHandler(msg);
}

void TestWindow::OnWidgetHover(widget* w) {
  // Leaving all widgets is recorded as -1.
  hovered.push_back(w ? w->id : -1);
}

int TestWindow::OnWidgetClick(int32_t id, bool& closeDialog) {
  clicked.push_back(id);
  // Assigned either way, so an id not listed also overrides a true the caller passed in.
  closeDialog = std::find(closingIds.begin(), closingIds.end(), id) != closingIds.end();
  return 0;
}
