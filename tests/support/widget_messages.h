// Messages for the tables of the widget families' tests: input and command records, a message as text
// ("type/subtype/item/flags"), and one row of a message table checked against a widget.
#pragma once

#include <cstdint>
#include <string>

#include "shell/widget.h"

// The widget state flags, short, for the tables (`using namespace widget_flags;`).
namespace widget_flags {
constexpr uint16_t D = WIDGET_DRAWN, S = WIDGET_MOUSE_SENSITIVE, X = WIDGET_DISABLED, I = WIDGET_INPUT_IGNORED,
                   P = WIDGET_PRESSED, H = WIDGET_HIGHLIGHTED, W = WIDGET_WITHDRAWN;
}

std::string MessageText(const EventMessage& msg);
// A mouse message with the position in both places (subtype and item, x and y).
EventMessage MouseMessage(int32_t type, int32_t x, int32_t y, int32_t flags = 0);
EventMessage KeyMessage(int32_t type, int32_t key, int32_t flags = 0);
EventMessage CommandMessage(int32_t subtype, int32_t item, intptr_t value = 0);

// One row: the widget's flags before, a message, the answer, the message after it ("" when it must be
// left as it was) and the flags after.
struct WidgetMessageCase {
  const char* name;
  uint16_t before;
  EventMessage msg;
  int answer;
  std::string after;
  uint16_t flagsAfter;
};
// Gives the widget the row's flags and message and checks the answer, the message and the flags.
void ExpectWidgetMessage(widget& w, const WidgetMessageCase& row, const std::string& context = "");
