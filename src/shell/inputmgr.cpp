/*
 * Carries input from SDL events to the game loop through a ring of messages guarded by a mutex.
 * The queue functions translate events and hand them to Append, which stores them and signals the
 * condition; GetInputMessage takes the oldest, PeekInputMessage only looks, and WaitForInput
 * sleeps until one arrives or time runs out. Equal read and write indices mean an empty ring, so
 * one slot stays free. Append refuses messages while the manager is not open, so Open must come
 * first.
 */
#include "shell/inputmgr.h"

#include <SDL.h>

#include <cstdio>

#include "adventure/advmgr.h"
#include "platform/ticks.h"
#include "render/renderhooks.h"
#include "render/sdlgraph.h"
#include "shell/kblinux.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"

inputManager* gpInputManager = nullptr;
InputDragState gInputDrag;

namespace {
// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  // Without an input manager the renderer's message is left untouched.
  gRenderHooks.nextInputMessage = [](EventMessage& msg) {
    if (gpInputManager) gpInputManager->GetInputMessage(msg);
  };
  return true;
}();
}  // namespace

namespace {

// Wheel notches closer together than this give one message.
constexpr uint32_t WHEEL_THROTTLE_MS = 8;

}  // namespace

inputManager::inputManager() : ring{} {
  ringLock = SDL_CreateMutex();
  VORLIX_ASSERT(ringLock != nullptr);
  ringSignal = SDL_CreateCond();
  VORLIX_ASSERT(ringSignal != nullptr);
}

inputManager::~inputManager() {
  if (vorlix_getEventTimer()) {
    // A callback already running finishes before the timer goes, so the manager is never used while
    // it is destroyed.
    vorlix_stopEventTimerCallbacks();
    VORLIX_ASSERT(SDL_RemoveTimer(vorlix_getEventTimer()) == SDL_TRUE);
    vorlix_forgetEventTimer();
  }
  // Destroyed only after the timer is gone, because queuing a message needs both the condition and
  // the mutex.
  SDL_DestroyCond(ringSignal);
  SDL_DestroyMutex(ringLock);
}

void inputManager::Lock() {
  bool success = SDL_LockMutex(ringLock) == 0;
  VORLIX_ASSERT(success);
}

void inputManager::Unlock() {
  bool success = SDL_UnlockMutex(ringLock) == 0;
  VORLIX_ASSERT(success);
}

// The answer may be out of date once the lock is released. Callers use it as an early exit, and
// Append checks again under its own lock.
bool inputManager::IsOpenNow() {
  Lock();
  bool isOpen = open != 0;
  Unlock();
  return isOpen;
}

int inputManager::Open(int) {
  Lock();
  // The ring is emptied under the same lock that covers OpenBase, so no producer can slip a
  // message in between.
  for (EventMessage& slot : ring) slot = EventMessage{};
  readIndex = writeIndex = 0;
  OpenBase(MANAGER_TYPE_INPUT, -1, "inputManager");
  Unlock();
  return 0;
}

void inputManager::Close() {
  Lock();
  if (open) {
    // Waiting messages are discarded by levelling the indices; the slots keep their old contents.
    readIndex = writeIndex = 0;
    open = 0;
  }
  Unlock();
}

int inputManager::ProcessMessage(EventMessage&) {
  return MSG_NOT_HANDLED;
}

bool inputManager::Append(const EventMessage& msg) {
  // The slot is filled and the write index advanced in one step, so that producers on two threads can
  // neither tear a message nor lose one to each other.
  Lock();
  bool queued = open != 0;
  if (queued) {
    ring[writeIndex] = msg;
    writeIndex = (writeIndex + 1) % INPUT_RING_SIZE;
    // A full ring gives up its oldest message. In a ring of 4 with read 0 and write 3, storing
    // moves write to 0, so read moves to 1 and three messages remain.
    if (writeIndex == readIndex) readIndex = (readIndex + 1) % INPUT_RING_SIZE;
    VORLIX_ASSERT(SDL_CondSignal(ringSignal) == 0);
  }
  Unlock();
  return queued;
}

// Answers 0 when the event was queued and 1 when it was not.
int inputManager::QueueKeyboardEvent(const SDL_Event& event) {
  if (!IsOpenNow()) return 1;
  EventMessage msg{};
  if (event.type == SDL_KEYDOWN) {
    msg.type = INPUT_KEY_DOWN;
  } else if (event.type == SDL_KEYUP) {
    msg.type = INPUT_KEY_UP;
  } else {
    fprintf(stderr, "Not a keyboard event!\n");
    return 1;
  }
  // Keypad Enter gets code 13, the same as the main Return key, so readers need to test only one
  // value.
  msg.subtype = event.key.keysym.sym == SDLK_KP_ENTER ? 13 : event.key.keysym.sym;
  // The event's own modifiers: by the time the ring is filled SDL's current state may already be that
  // of a later event (a Shift released right after its letter when typing is quick).
  msg.flags = ModifierFlagsOf(event.key.keysym.mod);
  return Append(msg) ? 0 : 1;
}

int inputManager::QueueMouseEvent(const SDL_Event& event) {
  if (!IsOpenNow()) return 1;
  // Only one mouse message is built at a time, here or in PostMouseMoveMessage; one that arrives
  // meanwhile is dropped. Each path after this line must reach the reset at the end, or mouse
  // input would stop for good.
  if (mouseBusy.exchange(1)) return 1;
  const bool dragAllowed = gShellHooks.dragAllowed && gShellHooks.dragAllowed();
  EventMessage msg{};
  switch (event.type) {
    case SDL_MOUSEMOTION:
      msg.type = INPUT_MOUSE_MOVE;
      vorlix_windowToGame(event.motion.x, event.motion.y, &msg.x, &msg.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      vorlix_windowToGame(event.button.x, event.button.y, &msg.x, &msg.y);
      if (event.button.button == SDL_BUTTON_LEFT) {
        msg.type = INPUT_LEFT_DOWN;
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        msg.type = INPUT_RIGHT_DOWN;
      } else if (event.button.button == SDL_BUTTON_MIDDLE && dragAllowed) {
        // A middle press records where the drag starts, in the game's coordinates and in the map
        // view. It sets no message type, so nothing is queued and the answer is 1.
        gInputDrag.startOrigin = gpAdvManager ? gpAdvManager->viewOrigin.load() : 0;
        gInputDrag.anchorY = msg.y;
        gInputDrag.anchorX = msg.x;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      vorlix_windowToGame(event.button.x, event.button.y, &msg.x, &msg.y);
      if (event.button.button == SDL_BUTTON_LEFT) {
        msg.type = INPUT_LEFT_UP;
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        msg.type = INPUT_RIGHT_UP;
      } else if (event.button.button == SDL_BUTTON_MIDDLE && dragAllowed) {
        // Clears the drag anchor; the release itself is not queued either.
        gInputDrag.anchorX = -1;
        gInputDrag.anchorY = -1;
      }
      break;
    case SDL_MOUSEWHEEL: {
      uint32_t now = vorlix_getTicks();
      // The time is measured from the last notch that was queued, not the last one seen: of
      // notches at 100, 105 and 109 ms the first and third pass, since 109 - 100 is more than 8.
      // The flag lets the first notch through whatever the clock says.
      if (!wheelQueued || now - lastWheelTime > WHEEL_THROTTLE_MS) {
        wheelQueued = true;
        lastWheelTime = now;
        msg.type = INPUT_WHEEL;
        // For the wheel, x holds the scroll amount instead of a position, and the copy below puts
        // it in the subtype too.
        msg.x = event.wheel.y;
        msg.y = 0;
      }
      break;
    }
    default:
      fprintf(stderr, "Not a mouse event!\n");
      break;
  }
  msg.subtype = msg.x;
  msg.item = msg.y;
  bool queued = false;
  if (msg.type != INPUT_NONE) {
    // SDL's mouse events carry no modifiers, so the current keyboard state is used.
    msg.flags = GetModifierFlags();
    queued = Append(msg);
  }
  mouseBusy = 0;
  return queued ? 0 : 1;
}

// Queues a move at the present pointer position without any SDL event. It is silently dropped when
// another mouse message is being built or the manager is closed.
void inputManager::PostMouseMoveMessage() {
  if (mouseBusy.exchange(1)) return;
  EventMessage msg{};
  msg.type = INPUT_MOUSE_MOVE;
  ReadMousePosition(&msg.x, &msg.y);
  msg.subtype = msg.x;
  msg.item = msg.y;
  msg.flags = GetModifierFlags();
  Append(msg);
  mouseBusy = 0;
}

EventMessage& inputManager::GetInputMessage(EventMessage& msg) {
  msg = EventMessage{};
  // Runs before the lock is taken, so input that it queues can be returned by this same call. With
  // nothing waiting, the caller gets the blank message.
  RunInputIdleTick();
  Lock();
  if (open && readIndex != writeIndex) {
    msg = ring[readIndex];
    readIndex = (readIndex + 1) % INPUT_RING_SIZE;
  }
  Unlock();
  // F2 toggles the display mode when the hook allows it, and the key is still returned to the
  // caller. This happens after unlocking, so the hook may use the queue itself.
  if (msg.type == INPUT_KEY_DOWN && msg.subtype == SDLK_F2 && gShellHooks.displaySwitchAvailable &&
      gShellHooks.displaySwitchAvailable()) {
    gPrefs.hdDisplay = gPrefs.hdDisplay ? 0 : 1;
    if (gShellHooks.switchDisplay) gShellHooks.switchDisplay(gPrefs.hdDisplay == 1);
  }
  // Sees each message once, when it is taken; empty answers are not reported.
  if (takeObserver && msg.type != INPUT_NONE) takeObserver(msg, takeObserverContext);
  return msg;
}

// The message stays in the ring. The F2 switch and the observer are left to GetInputMessage, or
// they would act again for the same message.
EventMessage& inputManager::PeekInputMessage(EventMessage& msg) {
  msg = EventMessage{};
  RunInputIdleTick();
  Lock();
  if (open && readIndex != writeIndex) msg = ring[readIndex];
  Unlock();
  return msg;
}

void inputManager::FlushInputMessages() {
  // Pending system events are processed first, so that the input they queue is thrown away as
  // well.
  vorlix_processSystemEvents();
  Lock();
  readIndex = writeIndex = 0;
  Unlock();
}

// True when a message waits, which stays in the ring. Without the event timer it does not sleep
// and answers from the ring's present state.
bool inputManager::WaitForInput(uint32_t milliseconds) {
  const uint32_t start = vorlix_getTicks();
  const bool timerRuns = vorlix_getEventTimer() != 0;
  Lock();
  // The wait gives up the mutex while it sleeps, so Append can get in. A wake-up may come without
  // a message, hence the loop: of 50 ms, a false wake after 20 leaves a rest of at most 30. A
  // closed manager ends the loop too.
  while (timerRuns && open && readIndex == writeIndex) {
    const uint32_t waited = vorlix_getTicks() - start;
    if (waited >= milliseconds) break;
    ++rests;
    // The tick source may run apart from real time (a scripted run's clock): the rest is real time at
    // most what is left of it, and the ticks are read again after it.
    const int waitResult = SDL_CondWaitTimeout(ringSignal, ringLock, milliseconds - waited);
    VORLIX_ASSERT(waitResult == 0 || waitResult == SDL_MUTEX_TIMEDOUT);
    if (waitResult == 0 && readIndex != writeIndex) ++restsEndedByInput;
  }
  const bool waiting = open && readIndex != writeIndex;
  Unlock();
  return waiting;
}

// Read under the lock because WaitForInput changes the counter under it.
uint32_t inputManager::RestCount() {
  Lock();
  const uint32_t count = rests;
  Unlock();
  return count;
}

uint32_t inputManager::RestsEndedByInput() {
  Lock();
  const uint32_t count = restsEndedByInput;
  Unlock();
  return count;
}

// Puts the message in as given, without key translation, wheel limit or the mouse-busy check.
bool inputManager::InjectMessage(const EventMessage& msg) {
  return Append(msg);
}

int32_t inputManager::WaitingCount() {
  Lock();
  // Adding the size covers a write index that has wrapped: in a ring of 8 with write 1 and read 6,
  // (1 - 6 + 8) % 8 = 3.
  const int32_t waiting = (writeIndex - readIndex + INPUT_RING_SIZE) % INPUT_RING_SIZE;
  Unlock();
  return waiting;
}

// The lock is not used for these two fields, so set them from the thread that takes messages. A
// null observer ends the reporting.
void inputManager::SetTakeObserver(TakeObserver observer, void* context) {
  takeObserver = observer;
  takeObserverContext = context;
}

int32_t inputManager::GetModifierFlags() {
  return ModifierFlagsOf(SDL_GetModState());
}

// SDL's masks cover the left and right keys together, so either one sets the flag.
int32_t inputManager::ModifierFlagsOf(uint16_t mod) {
  int32_t flags = 0;
  if (mod & KMOD_CTRL) flags |= MOD_FLAG_CTRL;
  if (mod & KMOD_ALT) flags |= MOD_FLAG_ALT;
  if (mod & KMOD_SHIFT) flags += MOD_FLAG_SHIFT;
  if (mod & KMOD_CAPS) flags += MOD_FLAG_CAPS;
  return flags;
}

// Turns keypad keys into the characters they type. Codes up to 255 stay as they are; a larger code
// outside the table, such as an arrow or function key, becomes 0, so read such keys before calling
// this.
void inputManager::TranslateKeypadKey(EventMessage& msg) {
  const int32_t code = msg.subtype;
  if (code <= 255) return;
  struct Pair {
    int32_t key;
    int32_t character;
  };
  static const Pair kKeypad[] = {
      {SDLK_KP_DIVIDE, '/'}, {SDLK_KP_MULTIPLY, '*'}, {SDLK_KP_MINUS, '-'},  {SDLK_KP_PLUS, '+'},
      {SDLK_KP_1, '1'},      {SDLK_KP_2, '2'},        {SDLK_KP_3, '3'},      {SDLK_KP_4, '4'},
      {SDLK_KP_5, '5'},      {SDLK_KP_6, '6'},        {SDLK_KP_7, '7'},      {SDLK_KP_8, '8'},
      {SDLK_KP_9, '9'},      {SDLK_KP_0, '0'},        {SDLK_KP_PERIOD, '.'},
  };
  msg.subtype = 0;
  for (const Pair& pair : kKeypad)
    if (pair.key == code) msg.subtype = pair.character;
}

// Answers 1 without a manager, the same as for an event that was not queued.
int QueueKeyboardEvent(const SDL_Event& event) {
  return gpInputManager ? gpInputManager->QueueKeyboardEvent(event) : 1;
}

int QueueMouseEvent(const SDL_Event& event) {
  return gpInputManager ? gpInputManager->QueueMouseEvent(event) : 1;
}
