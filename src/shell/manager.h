// The manager base and the chain of open managers. Every long-lived manager (input, mouse, window,
// sound, high scores, adventure map, combat, town, ...) derives from baseManager; the open ones are
// linked in the chain by priority and offered each input message in turn, until one consumes it. A
// manager ends a run by answering with a system command. A manager can also run modally (a fresh chain
// of itself with the mouse and window managers) or in place of the one dispatching now.
//
// Game thread only. The chain does not own its managers. Runs nest: a manager's ProcessMessage may start
// a modal or in-place run, which returns to the outer pass afterwards.
#pragma once

#include <cstdint>

struct EventMessage;

// Type codes of the managers.
enum : int32_t {
  MANAGER_TYPE_INPUT = 4,
  MANAGER_TYPE_SOUND = 16,
  MANAGER_TYPE_WINDOW = 32,
  MANAGER_TYPE_MOUSE = 64,
  MANAGER_TYPE_SWAP = 256,
  MANAGER_TYPE_COMBAT = 512,
  MANAGER_TYPE_ADVENTURE = 1024,
  MANAGER_TYPE_TOWN = 2048,
  MANAGER_TYPE_RECRUIT = 16384,
};

// Answers of ProcessMessage: not handled; handled (stop offering this message); handled with a result (a
// system command when the message's type carries INPUT_SYSTEM_COMMAND).
enum : int { MSG_NOT_HANDLED = 0, MSG_HANDLED = 1, MSG_HANDLED_WITH_RESULT = 2 };

// Open states.
enum : int32_t { MANAGER_CLOSED = 0, MANAGER_OPEN = 1, MANAGER_SUSPENDED = 2 };

class baseManager {
 public:
  // The closed base part: no links, type -1, priority -1, name "Unknown", not open.
  baseManager();
  virtual ~baseManager() = default;
  // 0 on success.
  virtual int Open(int priority);
  virtual void Close();
  virtual int ProcessMessage(EventMessage& msg);

  baseManager* next = nullptr;
  baseManager* previous = nullptr;
  int32_t type = -1;
  int32_t priority = -1;
  char name[32];
  int32_t open = MANAGER_CLOSED;

 protected:
  // Sets the open base part: type, priority, the class name, open.
  void OpenBase(int32_t typeCode, int32_t priorityValue, const char* className);
};

class ManagerChain {
 public:
  // Opens a closed manager with the next priority (the last one's + 1, or 0) and links it by priority.
  // 0 on success; 3 when the manager is null or its Open failed (the chain is unchanged then).
  int Add(baseManager* manager);
  // Closes the manager and unlinks it. Null is ignored.
  void Remove(baseManager* manager);
  // The dispatch loop: flushes the input ring, then in each pass runs the system step, takes one input
  // message (type 0 when none waits) and offers it along the chain. Returns when a system command ends
  // the run or the chain is empty.
  void Run();

  baseManager* first = nullptr;
  baseManager* last = nullptr;
  baseManager* current = nullptr;  // the manager being offered the current message
  int32_t result = 0;              // of the last run ended with SYSCMD_LEAVE_WITH_RESULT
};

extern ManagerChain* gpManagerChain;

// The most managers of the main chain that a modal run saves; a longer chain halts.
constexpr int MODAL_SAVED_MANAGERS = 20;

// Runs a manager modally: adds it to the main chain, runs a fresh chain of the mouse manager, the window
// manager and it, then takes it out again; the main chain is left exactly as it was. Answers the run's
// result.
int RunManagerModal(baseManager* manager);
// Runs a manager in place of the one the main chain is dispatching now (battles from the map, the town
// screen). The adventure manager is suspended meanwhile; any other is removed and added back.
void RunManagerInPlaceOfCurrent(baseManager* manager);
// Opens the input manager outside the chain and adds the mouse and window managers. Answers 0.
int StartManagers();
// From the orderly exit: stops sound and video, removes every manager and closes the input manager.
void StopManagers();
