/*
 * Feeds queued messages to the program from inside its own wait loops. The idle hook leads to
 * Tick, which peeks at the ring and, when it is empty, injects either the message in flight again
 * or the next one from pending_. When a loop takes a message, OnTake clears inFlight_, which lets
 * a later tick move on. The idle and mouse hooks carry no context, so they reach the object
 * through gScript, while the observer receives it as an argument.
 */
#include "support/scripted_input.h"

#include "shell/inputmgr.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"

namespace {
ScriptedInput* gScript = nullptr;

bool IsMouseMessage(int32_t type) {
  return type == INPUT_MOUSE_MOVE || type == INPUT_LEFT_DOWN || type == INPUT_LEFT_UP ||
         type == INPUT_RIGHT_DOWN || type == INPUT_RIGHT_UP;
}

// Compares contents, as a taken message carries no identity: one equal in these fields counts as
// the scripted one.
bool SameMessage(const EventMessage& a, const EventMessage& b) {
  return a.type == b.type && a.subtype == b.subtype && a.item == b.item && a.flags == b.flags && a.x == b.x &&
         a.y == b.y && a.value == b.value;
}
}  // namespace

ScriptedInput::ScriptedInput(int emptyTickLimit) : emptyTickLimit_(emptyTickLimit) {
  // Read before OnMousePosition goes in, since that hook would only answer with these two members.
  ReadMousePosition(&mouseX_, &mouseY_);
  gScript = this;
  previousIdle_ = gShellHooks.idleTick;
  gShellHooks.idleTick = &ScriptedInput::OnIdle;
  previousMousePosition_ = gShellHooks.mousePosition;
  gShellHooks.mousePosition = &ScriptedInput::OnMousePosition;
  if (gpInputManager) gpInputManager->SetTakeObserver(&ScriptedInput::OnTake, this);
}

ScriptedInput::~ScriptedInput() {
  if (gpInputManager) gpInputManager->SetTakeObserver(nullptr, nullptr);
  gShellHooks.idleTick = previousIdle_;
  gShellHooks.mousePosition = previousMousePosition_;
  gScript = nullptr;
}

ScriptedInput& ScriptedInput::Add(const EventMessage& msg) {
  pending_.push_back(msg);
  return *this;
}

EventMessage ScriptedInput::Mouse(int32_t type, int32_t x, int32_t y) {
  return EventMessage{type, x, y, 0, x, y, 0, nullptr};
}

ScriptedInput& ScriptedInput::Key(int32_t key) {
  return Add(EventMessage{INPUT_KEY_DOWN, key, 0, 0, 0, 0, 0, nullptr});
}
ScriptedInput& ScriptedInput::Press(int32_t key) {
  Add(EventMessage{INPUT_KEY_DOWN, key, 0, 0, 0, 0, 0, nullptr});
  return Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
}
ScriptedInput& ScriptedInput::Move(int32_t x, int32_t y) {
  return Add(Mouse(INPUT_MOUSE_MOVE, x, y));
}
ScriptedInput& ScriptedInput::LeftDown(int32_t x, int32_t y) {
  return Add(Mouse(INPUT_LEFT_DOWN, x, y));
}
ScriptedInput& ScriptedInput::LeftUp(int32_t x, int32_t y) {
  return Add(Mouse(INPUT_LEFT_UP, x, y));
}
ScriptedInput& ScriptedInput::RightDown(int32_t x, int32_t y) {
  return Add(Mouse(INPUT_RIGHT_DOWN, x, y));
}
ScriptedInput& ScriptedInput::RightUp(int32_t x, int32_t y) {
  return Add(Mouse(INPUT_RIGHT_UP, x, y));
}
ScriptedInput& ScriptedInput::Command(int32_t subtype, int32_t item) {
  return Add(EventMessage{INPUT_COMMAND, subtype, item, 0, 0, 0, 0, nullptr});
}

size_t ScriptedInput::Remaining() const {
  // The message in flight has left pending_ but is not taken yet, so it counts as one more.
  return pending_.size() + (inFlight_ ? 1 : 0);
}

void ScriptedInput::OnIdle() {
  if (gScript) gScript->Tick();
}

void ScriptedInput::OnMousePosition(int32_t* x, int32_t* y) {
  *x = gScript ? gScript->mouseX_ : 0;
  *y = gScript ? gScript->mouseY_ : 0;
}

void ScriptedInput::Inject(const EventMessage& msg) {
  if (IsMouseMessage(msg.type)) {
    mouseX_ = msg.x;
    mouseY_ = msg.y;
  }
  gpInputManager->InjectMessage(msg);
}

void ScriptedInput::OnTake(const EventMessage& msg, void* self) {
  auto* script = static_cast<ScriptedInput*>(self);
  script->taken_.push_back(msg);
  // Another message is recorded but leaves inFlight_ set, so the scripted one still goes in again
  // if it was flushed.
  if (script->inFlight_ && SameMessage(msg, script->flying_)) script->inFlight_ = false;
  script->emptyTicks_ = 0;
}

void ScriptedInput::Tick() {
  // Peeking runs the idle tick again: that inner tick does nothing.
  if (ticking_) return;
  // Runs before the peek, so input the earlier tick puts in the ring holds the script back.
  if (previousIdle_) previousIdle_();
  if (!gpInputManager) return;
  ticking_ = true;
  EventMessage head;
  const bool ringEmpty = gpInputManager->PeekInputMessage(head).type == INPUT_NONE;
  ticking_ = false;
  if (!ringEmpty) return;
  if (inFlight_) {
    // Flushed by a loop's start before anything took it.
    Inject(flying_);
    return;
  }
  if (!pending_.empty()) {
    flying_ = pending_.front();
    pending_.pop_front();
    inFlight_ = true;
    Inject(flying_);
    return;
  }
  // Counts ticks with an empty ring and nothing left to send; OnTake resets it. With a limit of
  // 500, the 501st such tick in a row throws.
  if (++emptyTicks_ > emptyTickLimit_) {
    emptyTicks_ = 0;
    throw ScriptExhausted();
  }
}
