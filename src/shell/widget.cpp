/*
 * Gives every control its common state and message handling. Setters such as SetVisible and
 * RequestRedraw do not touch the flags themselves: they build a command, which SendCommand hands
 * to the virtual HandleMessage, and a family passes what it does not treat itself to
 * BaseHandleMessage. There the flags change and painting or a screen push follows. Mouse moves
 * take the same road and keep the shared gpHoverWidget up to date.
 */
#include "shell/widget.h"

#include <cstring>

#include "shell/herowindow.h"
#include "shell/winmgr.h"

// Not reset when the mouse leaves for a spot without a widget; here only another widget's entry or
// the destructor changes it.
widget* gpHoverWidget = nullptr;

namespace {

char* CopyText(const char* text) {
  if (!text) return nullptr;
  const size_t length = strlen(text);
  char* copy = new char[length + 1];
  memcpy(copy, text, length + 1);
  return copy;
}

}  // namespace

widget::widget(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, uint16_t type)
    : id(id), type(type), x(x), y(y), width(width), height(height) {}

widget::~widget() {
  // Otherwise the global would point at a destroyed widget.
  if (gpHoverWidget == this) gpHoverWidget = nullptr;
  FreeTexts();
}

// Deletes only owned copies; borrowed pointers are just dropped. Clearing the fields makes a
// second call harmless.
void widget::FreeTexts() {
  if (ownsTexts) {
    delete[] statusText;
    delete[] helpText;
  }
  statusText = nullptr;
  helpText = nullptr;
  ownsTexts = false;
}

void widget::DrawToBuffer(uint16_t*, uint16_t) {}

int widget::GetHeight() {
  return height;
}

int widget::GetWidth() {
  return width;
}

void widget::OnMouseEnter() {
  if (parent) parent->OnWidgetHover(this);
}

int32_t widget::ScreenX() const {
  return (parent ? parent->x : 0) + x;
}

int32_t widget::ScreenY() const {
  return (parent ? parent->y : 0) + y;
}

// The right and bottom edges are outside. With the window at 100, x 10 and width 20, a mouse at
// 129 gives 29 and hits, while 130 gives 30 and misses.
bool widget::ContainsPoint(const EventMessage& msg) const {
  // The window's offset is taken in the 16-bit arithmetic of the widget's own coordinates.
  const int16_t px = static_cast<int16_t>(msg.subtype - (parent ? parent->x : 0));
  const int16_t py = static_cast<int16_t>(msg.item - (parent ? parent->y : 0));
  return px >= x && px < x + width && py >= y && py < y + height;
}

// Overwrites subtype and item, which held the mouse position, so any ContainsPoint test must come
// first.
void widget::ToNotification(EventMessage& msg, int32_t subtype) const {
  msg.type = INPUT_COMMAND;
  msg.subtype = subtype;
  msg.item = id;
}

int widget::ToPressNotification(EventMessage& msg, bool rightButton) {
  if (rightButton) {
    msg.flags = FLAG_RIGHT_BUTTON_COMMAND;
  } else {
    // Only a left press marks the widget as pressed.
    flags |= WIDGET_PRESSED;
  }
  ToNotification(msg, rightButton ? WIDGET_NOTE_RIGHT_PRESSED : WIDGET_NOTE_PRESSED);
  return MSG_HANDLED_WITH_RESULT;
}

void widget::PushScreenRect() {
  if (!gpWindowManager) return;
  gpWindowManager->UpdateScreenRegion(ScreenX(), ScreenY(), width, height);
}

void widget::RefreshScreen() {
  PushScreenRect();
}

void widget::SetEnabled(bool enabled) {
  SendCommand(enabled ? WIDGET_CMD_CLEAR_FLAGS : WIDGET_CMD_SET_FLAGS, WIDGET_INPUT_IGNORED);
}

void widget::OnFocusGained() {}
void widget::OnFocusLost() {}

int widget::SendCommand(int32_t subtype, intptr_t value) {
  // The message is local: if a handler rewrites it, the caller sees only the answer.
  EventMessage msg{INPUT_COMMAND, subtype, id, 0, 0, 0, value, parent};
  return HandleMessage(msg);
}

void widget::SetVisible(bool visible) {
  // In the base handling, hiding clears the bit but repaints nothing, so the old picture stays
  // until the area is drawn again.
  SendCommand(visible ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, WIDGET_DRAWN);
}

void widget::RequestRedraw() {
  SendCommand(WIDGET_CMD_SET_FLAGS, WIDGET_UPDATE_NOW);
}

void widget::SetHelpTexts(const char* status, const char* rightClick, bool copy) {
  // The old texts go before the new ones are read, so neither argument may point into a text the
  // widget owns.
  FreeTexts();
  if (copy) {
    statusText = CopyText(status);
    helpText = CopyText(rightClick);
    ownsTexts = true;
  } else {
    // Borrowed texts must stay valid until they are replaced or the widget is destroyed.
    statusText = status;
    helpText = rightClick;
  }
}

int widget::BaseHandleMessage(EventMessage& msg) {
  const bool withdrawn = (flags & WIDGET_WITHDRAWN) != 0;
  if (msg.type == INPUT_MOUSE_MOVE) {
    if (!(flags & WIDGET_MOUSE_SENSITIVE) || withdrawn || !ContainsPoint(msg)) return MSG_NOT_HANDLED;
    msg.item = id;
    // Moves within the same widget are still answered, but OnMouseEnter runs only on entry.
    if (gpHoverWidget != this) {
      gpHoverWidget = this;
      OnMouseEnter();
    }
    return MSG_HANDLED_WITH_RESULT;
  }
  if (msg.type != INPUT_COMMAND) return MSG_NOT_HANDLED;

  const int32_t value = static_cast<int32_t>(msg.value);
  switch (msg.subtype) {
    case WIDGET_CMD_DRAW:
      if (withdrawn) return MSG_NOT_HANDLED;
      if (flags & WIDGET_DRAWN) Draw();
      // A drawn widget that is also disabled pushes its own rectangle; an enabled one is only
      // painted into the bitmap.
      if ((flags & (WIDGET_DRAWN | WIDGET_DISABLED)) == (WIDGET_DRAWN | WIDGET_DISABLED)) RefreshScreen();
      // Never consumed: the draw command reaches every widget of the window.
      return MSG_NOT_HANDLED;

    case WIDGET_CMD_SET_FLAGS:
      if (withdrawn || msg.item != id) return MSG_NOT_HANDLED;
      // Compares the whole value: 4096 sent alone means the disabled bit, not the flag bit 0x1000.
      if (value == WIDGET_DISABLED_ONLY) {
        flags |= WIDGET_DISABLED;
        return MSG_HANDLED;
      }
      flags |= static_cast<uint16_t>(value);
      // Switching input off alone changes nothing visible, so it skips the painting.
      if (value != WIDGET_INPUT_IGNORED) {
        if (flags & WIDGET_DISABLED) {
          Draw();
          RefreshScreen();
        }
        if (flags & WIDGET_UPDATE_NOW) {
          PushScreenRect();
          // RequestRedraw on flags 0x0006 makes them 0x4006, pushes the rectangle and returns them
          // to 0x0006 here.
          flags &= static_cast<uint16_t>(~WIDGET_UPDATE_NOW);
        }
      }
      return MSG_HANDLED;

    case WIDGET_CMD_CLEAR_FLAGS:
      // A withdrawn widget can be brought back only by a value that includes 0x2000.
      if (msg.item != id || (withdrawn && !(value & WIDGET_WITHDRAWN))) return MSG_NOT_HANDLED;
      if (value == WIDGET_DISABLED_ONLY) {
        flags &= static_cast<uint16_t>(~WIDGET_DISABLED);
        return MSG_HANDLED;
      }
      flags &= static_cast<uint16_t>(~value);
      // Enabling repaints into the bitmap only; the value must also name WIDGET_UPDATE_NOW for the
      // result to reach the screen.
      if (value & WIDGET_DISABLED) Draw();
      if (value & WIDGET_UPDATE_NOW) PushScreenRect();
      return MSG_HANDLED;

    case WIDGET_CMD_SET_X:
    case WIDGET_CMD_SET_Y:
    case WIDGET_CMD_SET_WIDTH: {
      if (withdrawn || msg.item != id) return MSG_NOT_HANDLED;
      // The low 16 bits are read as signed, so 0xFFF6 places the widget at -10. Nothing is
      // repainted after the change.
      const int16_t low = static_cast<int16_t>(value & 0xFFFF);
      if (msg.subtype == WIDGET_CMD_SET_X)
        x = low;
      else if (msg.subtype == WIDGET_CMD_SET_Y)
        y = low;
      else
        width = low;
      return MSG_HANDLED;
    }

    default:
      return MSG_NOT_HANDLED;
  }
}
