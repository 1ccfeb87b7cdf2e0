// Scripted input for the program's wait loops (modal loops, waits for a click, the manager chain): a list
// of input messages that go into the input ring one at a time, each when the ring is empty at an idle
// tick, as if the player acted while the loop runs. A message that a loop start flushes before anything
// took it goes in again, so each scripted message reaches the next loop that reads input.
//
// Once the script is used up, a loop that keeps taking nothing is a loop that would never end: after a
// bounded number of empty idle ticks the helper throws ScriptExhausted, which unwinds out of the loop
// into the test (where an uncaught exception fails it) instead of hanging it.
//
// Installs the idle tick (calling the one installed before it first) and the input manager's take
// observer for its lifetime. Needs gpInputManager open. Game thread only; one at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "shell/eventmessage.h"

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("scripted input used up while a loop still waits for input") {}
};

class ScriptedInput {
 public:
  explicit ScriptedInput(int emptyTickLimit = 500);
  ~ScriptedInput();
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  ScriptedInput& Add(const EventMessage& msg);
  ScriptedInput& Key(int32_t key);
  ScriptedInput& Move(int32_t x, int32_t y);
  ScriptedInput& LeftDown(int32_t x, int32_t y);
  ScriptedInput& LeftUp(int32_t x, int32_t y);
  ScriptedInput& RightDown(int32_t x, int32_t y);
  ScriptedInput& RightUp(int32_t x, int32_t y);
  ScriptedInput& Command(int32_t subtype, int32_t item);

  // Messages not yet taken by a loop (the one in the ring included).
  size_t Remaining() const;
  // Every message taken from the ring while the script was installed, in order.
  const std::vector<EventMessage>& Taken() const { return taken_; }

  // A mouse message with the position in both places (subtype and item, x and y).
  static EventMessage Mouse(int32_t type, int32_t x, int32_t y);

 private:
  static void OnIdle();
  static void OnTake(const EventMessage& msg, void* self);
  void Tick();

  std::deque<EventMessage> pending_;
  bool inFlight_ = false;
  EventMessage flying_{};
  std::vector<EventMessage> taken_;
  int emptyTickLimit_;
  int emptyTicks_ = 0;
  bool ticking_ = false;
  void (*previousIdle_)() = nullptr;
};
