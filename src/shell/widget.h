// The widget base: every control a window shows (frames, pictures, buttons, icons, labels, text entries,
// sliders) derives from widget. A widget has a rectangle relative to its window, an id by which commands
// find it, a type code, state flags and two optional help texts (status bar and right click).
//
// Windows talk to widgets only through EventMessage records: input is offered to a window's widgets in
// turn, and every change from outside (draw, show, hide, disable, move, set a text ...) is a command
// (type 512) addressed by the widget's id in the item field. A widget answers 0 not handled, 1 handled
// (stop offering), 2 handled and rewritten into a command the window's handler is to see.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "shell/eventmessage.h"

class heroWindow;

// State flags (widget::flags).
enum : uint16_t {
  WIDGET_PRESSED = 0x0001,
  WIDGET_MOUSE_SENSITIVE = 0x0002,
  WIDGET_DRAWN = 0x0004,
  WIDGET_DISABLED = 0x0008,
  WIDGET_HIGHLIGHTED = 0x0010,
  WIDGET_INPUT_IGNORED = 0x0020,  // key and left-button input pass through; right presses still arrive
  WIDGET_NO_HIT_TEST = 0x1000,
  WIDGET_WITHDRAWN = 0x2000,   // ignores every message except the clear-flags command naming this bit
  WIDGET_UPDATE_NOW = 0x4000,  // transient: the set-flags command pushes the rectangle and clears it
};
// The value of a set-flags or clear-flags command that changes the disabled bit alone, with no repaint.
constexpr int32_t WIDGET_DISABLED_ONLY = 4096;

// Widget type codes of the base families; other families pass codes of their own.
enum : uint16_t {
  WIDGET_TYPE_BUTTON = 2,
  WIDGET_TYPE_TEXT = 8,
  WIDGET_TYPE_FRAME = 1024,
  WIDGET_TYPE_BITMAP = 2048,
};

// Command subtypes (type 512, item = the target widget's id).
enum : int32_t {
  WIDGET_CMD_DRAW = 2,
  WIDGET_CMD_SET_TEXT = 3,  // value: the text pointer
  WIDGET_CMD_SET_FLAGS = 5,
  WIDGET_CMD_CLEAR_FLAGS = 6,
  WIDGET_CMD_SET_COLOUR = 8,
  WIDGET_CMD_SET_SPRITE = 9,
  WIDGET_CMD_SET_PALETTE = 10,
  WIDGET_CMD_SET_BITMAP = 11,
  WIDGET_CMD_PLAYER_COLOUR = 13,
  WIDGET_CMD_SET_X = 52,
  WIDGET_CMD_SET_Y = 53,
  WIDGET_CMD_SET_WIDTH = 61,
  WIDGET_CMD_TINT = 63,
};

// Notifications: a widget rewrites the input message into a command with its id as the item and
// answers 2. The right-pressed notification carries FLAG_RIGHT_BUTTON_COMMAND in the flags field.
enum : int32_t {
  WIDGET_NOTE_CLOSE = 10,  // close the dialog; the item is the dialog's result
  WIDGET_NOTE_PRESSED = 12,
  WIDGET_NOTE_CLICKED = 13,
  WIDGET_NOTE_RIGHT_PRESSED = 14,
};

class widget {
 public:
  // Flags mouse-sensitive and drawn, order -1, no parent, neighbours or texts.
  widget(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, uint16_t type);
  // Clears gpHoverWidget when it is this widget; frees owned texts.
  virtual ~widget();
  widget(const widget&) = delete;
  widget& operator=(const widget&) = delete;

  // Each family handles its messages and ends with BaseHandleMessage.
  virtual int HandleMessage(EventMessage& msg) = 0;
  // Draws a one-colour silhouette into a given 800 x 600 16-bit buffer; the base draws nothing (only the
  // 8-bit bitmap picture draws one).
  virtual void DrawToBuffer(uint16_t* buffer, uint16_t colour);
  // Paints the widget into the window manager's screen bitmap.
  virtual void Draw() = 0;
  virtual int GetHeight();
  virtual int GetWidth();
  // Tells the parent window that the mouse entered this widget.
  virtual void OnMouseEnter();
  // Pushes the widget's screen rectangle to the screen.
  virtual void RefreshScreen();
  // Clears (enabled) or sets the input-ignored flag through the widget's own command.
  virtual void SetEnabled(bool enabled);
  virtual void OnFocusGained();
  virtual void OnFocusLost();

  // Builds a command (type 512, item = own id, window = parent) and hands it to HandleMessage.
  int SendCommand(int32_t subtype, intptr_t value);
  // Set-flags or clear-flags command with the drawn bit.
  void SetVisible(bool visible);
  // Set-flags command with WIDGET_UPDATE_NOW: the rectangle reaches the screen (a disabled widget is
  // repainted first).
  void RequestRedraw();
  // Replaces both help texts. With copy, the non-null ones are copied into storage the widget owns;
  // otherwise the two pointers are borrowed as they are (null allowed).
  void SetHelpTexts(const char* status, const char* rightClick, bool copy);
  // The common handling every family falls back on: mouse hover, draw, set and clear flags, move.
  int BaseHandleMessage(EventMessage& msg);
  // Whether the point of a mouse message (its subtype and item less the window's position, taken in the
  // 16-bit arithmetic of the widget's own coordinates) lies inside the widget's rectangle.
  bool ContainsPoint(const EventMessage& msg) const;
  // The widget's top-left corner on the screen: the window's position plus its own.
  int32_t ScreenX() const;
  int32_t ScreenY() const;

  heroWindow* parent = nullptr;
  widget* nextBelow = nullptr;
  widget* nextAbove = nullptr;
  int16_t id;
  int16_t order = -1;
  uint16_t type;
  uint16_t flags = WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN;
  int16_t x;
  int16_t y;
  int16_t width;
  int16_t height;
  const char* statusText = nullptr;
  const char* helpText = nullptr;
  bool ownsTexts = false;

 protected:
  // The widget's rectangle on the screen to UpdateScreenRegion (nothing without a window manager).
  void PushScreenRect();
  // Rewrites a message into a notification: type 512, the subtype, item = the widget's id.
  void ToNotification(EventMessage& msg, int32_t subtype) const;
  // A press inside the widget becomes its pressed notification (12, the pressed flag set) or, from the
  // right button, the right-pressed one (14, flags 0x200). Answers 2.
  int ToPressNotification(EventMessage& msg, bool rightButton);

 private:
  void FreeTexts();
};

// The widget the mouse entered last, or null.
extern widget* gpHoverWidget;
