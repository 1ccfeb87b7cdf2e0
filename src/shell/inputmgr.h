// The input manager: the ring of 64 input messages (63 usable: one slot always stays free) that the
// timer thread fills from SDL's keyboard and mouse events and the game thread takes one at a time.
// Created at start-up, opened outside the manager chain with priority -1, closed last at the orderly
// exit; its destructor removes the event timer.
//
// Threads: the SDL timer thread converts events (QueueKeyboardEvent, QueueMouseEvent); the game thread
// posts mouse moves and takes, peeks and flushes. InjectMessage may be called from any thread.
// The ring lock guards both indexes, every slot and the open flag, and the ring's signal is raised under it
// whenever a message goes in, so that a game-thread loop with nothing to do rests on it (WaitForInput)
// instead of polling; the mouse-producer busy flag keeps the two mouse producers from building at once (a
// message that meets it is dropped, not delayed).
#pragma once

#include <atomic>
#include <cstdint>

#include "shell/eventmessage.h"
#include "shell/manager.h"

union SDL_Event;
struct SDL_mutex;
struct SDL_cond;

constexpr int INPUT_RING_SIZE = 64;
// The longest rest of a wait loop's pass that took nothing. The passes also carry work that no message
// brings (the managers' animations, a computer's battle actions, the network handler's one received
// message a pass), whose due times only the passes themselves find out: such work comes at most this late,
// a sixth of the event timer's interval, so most of it still reaches the present it was due for.
constexpr uint32_t INPUT_IDLE_WAIT_MS = 5;

// The middle-button drag: the anchor in game coordinates (both -1 while no drag is under way) and the
// adventure map's view origin when the drag started. Written by the timer thread, read by the game
// thread's drag-scroll step; each value is one atomic word.
struct InputDragState {
  std::atomic<int32_t> anchorX{-1};
  std::atomic<int32_t> anchorY{-1};
  std::atomic<uint32_t> startOrigin{0};
};
extern InputDragState gInputDrag;

class inputManager : public baseManager {
 public:
  inputManager();
  // Removes the event timer when it exists (waiting until a callback already running has left), then
  // destroys the ring lock.
  ~inputManager() override;

  // Clears the ring; type 4, priority -1 whatever is asked, name "inputManager". Answers 0.
  int Open(int priority) override;
  void Close() override;
  // The input manager never consumes a message; it only holds them.
  int ProcessMessage(EventMessage& msg) override;

  // Timer thread. Answer 0 when queued, 1 when not (closed, not an event of the kind).
  int QueueKeyboardEvent(const SDL_Event& event);
  int QueueMouseEvent(const SDL_Event& event);
  // Game thread: a mouse-moved message at the current mouse position (dropped while the other mouse
  // producer builds one).
  void PostMouseMoveMessage();
  // Game thread: clears the record, runs the idle tick and takes the oldest message (type 0 when none is
  // waiting or the manager is closed). A key down of F2 also flips the HD display preference and switches
  // the display, when switching is available; the message is still answered.
  EventMessage& GetInputMessage(EventMessage& msg);
  // As GetInputMessage without taking the message and without the F2 switch.
  EventMessage& PeekInputMessage(EventMessage& msg);
  // Runs the system step, then empties the ring.
  void FlushInputMessages();
  // Game thread, at the end of a wait loop's pass that took nothing: rests until a message goes into the
  // ring (from any thread: it ends the rest at once) or the tick source has moved on by milliseconds.
  // Returns at once when a message waits, the manager is closed or no event timer runs (then nothing
  // but the caller itself fills the ring: a test or a tool stepping the loops). Answers whether a
  // message waits.
  bool WaitForInput(uint32_t milliseconds = INPUT_IDLE_WAIT_MS);
  // Since the manager was made: how many rests WaitForInput began on the ring's signal, and how many of
  // them a message ended (the others ran out of time).
  uint32_t RestCount();
  uint32_t RestsEndedByInput();

  // Scripted input (tests, tools): appends a message as given, flags included. False while closed.
  bool InjectMessage(const EventMessage& msg);
  // The messages in the ring not taken yet. Any thread.
  int32_t WaitingCount();
  // Scripted input: called on the game thread with every message GetInputMessage takes from the ring.
  using TakeObserver = void (*)(const EventMessage& msg, void* context);
  void SetTakeObserver(TakeObserver observer, void* context);

  // The modifier flags of SDL's current modifier state.
  static int32_t GetModifierFlags();
  // The modifier flags of a set of SDL modifiers (a key event's own).
  static int32_t ModifierFlagsOf(uint16_t mod);
  // Rewrites the key code of a key message in place: keypad keys become their characters, other codes
  // above 255 become 0.
  static void TranslateKeypadKey(EventMessage& msg);

 private:
  // Appends under the ring lock (the oldest message goes when the ring is full); false while closed.
  bool Append(const EventMessage& msg);
  bool IsOpenNow();
  void Lock();
  void Unlock();

  EventMessage ring[INPUT_RING_SIZE];
  int32_t readIndex = 0;
  int32_t writeIndex = 0;
  std::atomic<int32_t> mouseBusy{0};
  SDL_mutex* ringLock = nullptr;
  SDL_cond* ringSignal = nullptr;
  uint32_t rests = 0;
  uint32_t restsEndedByInput = 0;
  // Timer thread only: the time of the last queued wheel message.
  bool wheelQueued = false;
  uint32_t lastWheelTime = 0;
  TakeObserver takeObserver = nullptr;
  void* takeObserverContext = nullptr;
};

extern inputManager* gpInputManager;

// The timer thread's entries: queue through the input manager; 1 when there is none.
int QueueKeyboardEvent(const SDL_Event& event);
int QueueMouseEvent(const SDL_Event& event);
