/*
 * Builds input and command messages for widget tests and checks a widget's answer, rewritten
 * message and flags against a table row.
 */
#include "support/widget_messages.h"

#include <gtest/gtest.h>

std::string MessageText(const EventMessage& msg) {
  return std::to_string(msg.type) + "/" + std::to_string(msg.subtype) + "/" + std::to_string(msg.item) + "/" +
         std::to_string(msg.flags);
}

EventMessage MouseMessage(int32_t type, int32_t x, int32_t y, int32_t flags) {
  return EventMessage{type, x, y, flags, x, y, 0, nullptr};
}

EventMessage KeyMessage(int32_t type, int32_t key, int32_t flags) {
  return EventMessage{type, key, 0, flags, 0, 0, 0, nullptr};
}

EventMessage CommandMessage(int32_t subtype, int32_t item, intptr_t value) {
  return EventMessage{INPUT_COMMAND, subtype, item, 0, 0, 0, value, nullptr};
}

// The message is copied because the handler may rewrite it. An empty row.after means it must come
// back unchanged in type, subtype, item and flags; MessageText leaves the other fields out.
void ExpectWidgetMessage(widget& w, const WidgetMessageCase& row, const std::string& context) {
  const std::string where = context.empty() ? row.name : context + ": " + row.name;
  w.flags = row.before;
  EventMessage msg = row.msg;
  const std::string before = MessageText(msg);
  EXPECT_EQ(w.HandleMessage(msg), row.answer) << where;
  EXPECT_EQ(MessageText(msg), row.after.empty() ? before : row.after) << where;
  EXPECT_EQ(w.flags, row.flagsAfter) << where;
}
