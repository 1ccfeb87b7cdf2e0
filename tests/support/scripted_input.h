// Scripted input for the program's wait loops (modal loops, waits for a click, the manager chain): a list
// of input messages that go into the input ring one at a time, each when the ring is empty at an idle
// tick, as if the player acted while the loop runs. A message that a loop start flushes before anything
// took it goes in again, so each scripted message reaches the next loop that reads input.
//
// Once the script is used up, a loop that keeps taking nothing is a loop that would never end: after a
// bounded number of empty idle ticks the helper throws ScriptExhausted, which unwinds out of the loop
// into the test (where an uncaught exception fails it) instead of hanging it.
//
// The mouse follows the script: when a mouse message goes into the ring, its position becomes the
// position the program reads as the mouse's (the shell's mousePosition hook), as if the player had moved
// the mouse there; the software cursor follows it.
//
// Installs the idle tick (calling the one installed before it first), the mouse position hook and the
// input manager's take observer for its lifetime. Needs gpInputManager open. Game thread only; one at a
// time.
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
  // The key down and up again, as a player's press: a button's hot key acts as the key goes up.
  ScriptedInput& Press(int32_t key);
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
  // Where the script has put the mouse (where it was when the script started, until a mouse message goes
  // in).
  int32_t MouseX() const { return mouseX_; }
  int32_t MouseY() const { return mouseY_; }

  // A mouse message with the position in both places (subtype and item, x and y).
  static EventMessage Mouse(int32_t type, int32_t x, int32_t y);

 private:
  static void OnIdle();
  static void OnTake(const EventMessage& msg, void* self);
  static void OnMousePosition(int32_t* x, int32_t* y);
  void Tick();
  void Inject(const EventMessage& msg);

  std::deque<EventMessage> pending_;
  bool inFlight_ = false;
  EventMessage flying_{};
  std::vector<EventMessage> taken_;
  int emptyTickLimit_;
  int emptyTicks_ = 0;
  bool ticking_ = false;
  void (*previousIdle_)() = nullptr;
  void (*previousMousePosition_)(int32_t* x, int32_t* y) = nullptr;
  int32_t mouseX_ = 0;
  int32_t mouseY_ = 0;
};
