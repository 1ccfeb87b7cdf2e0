// EventMessage: the one record that carries user input, widget and window commands, notifications and
// the system commands that end manager runs. The record is never stored or sent, so its size is this
// build's business: the text pointer or window fields are pointer-sized on a 64-bit build.
#pragma once

#include <cstddef>
#include <cstdint>

class heroWindow;

struct EventMessage {
  int32_t type;        // message type (below)
  int32_t subtype;     // key code; mouse x; command code; wheel amount; system command
  int32_t item;        // mouse y; widget id; result id
  int32_t flags;       // modifier flags for input; FLAG_RIGHT_BUTTON_COMMAND on a command
  int32_t x;           // mouse x in game coordinates
  int32_t y;           // mouse y in game coordinates
  intptr_t value;      // command argument: an integer or a text pointer
  heroWindow* window;  // the window a command is addressed to
};
// The eight fields keep their order; nothing may rely on the record's total size.
static_assert(offsetof(EventMessage, type) == 0 && offsetof(EventMessage, subtype) == 4 &&
              offsetof(EventMessage, item) == 8 && offsetof(EventMessage, flags) == 12 &&
              offsetof(EventMessage, x) == 16 && offsetof(EventMessage, y) == 20 &&
              offsetof(EventMessage, value) >= 24 &&
              offsetof(EventMessage, window) > offsetof(EventMessage, value));

// Message types.
enum : int32_t {
  INPUT_NONE = 0,
  INPUT_KEY_DOWN = 1,
  INPUT_KEY_UP = 2,
  INPUT_MOUSE_MOVE = 4,
  INPUT_LEFT_DOWN = 8,
  INPUT_LEFT_UP = 16,
  INPUT_RIGHT_DOWN = 32,
  INPUT_RIGHT_UP = 64,
  INPUT_COMMAND = 512,
  INPUT_WHEEL = 2048,
  INPUT_SYSTEM_COMMAND = 16384,
};

// Subtypes of a system command to the manager chain.
enum : int32_t {
  SYSCMD_LEAVE = 1,              // leave the run
  SYSCMD_REMOVE_MANAGER = 2,     // remove the answering manager and go on
  SYSCMD_LEAVE_WITH_RESULT = 4,  // leave with the value field as the run's result
};

// Modifier flags of input messages. Alt with Ctrl gives 36; Shift adds 3; Caps Lock adds 64.
enum : int32_t { MOD_FLAG_SHIFT = 3, MOD_FLAG_CTRL = 4, MOD_FLAG_ALT = 32, MOD_FLAG_CAPS = 64 };
// Marks a command that came from the right button.
constexpr int32_t FLAG_RIGHT_BUTTON_COMMAND = 0x200;
