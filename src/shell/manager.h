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

#include "render/basemanager.h"

struct EventMessage;

class ManagerChain {
 public:
  // Opens a closed manager with the next priority (the last one's + 1, or 0) and links it by priority.
  // 0 on success; 3 when the manager is null or its Open failed (the chain is unchanged then).
  int Add(baseManager* manager);
  // Closes the manager and unlinks it. Null is ignored.
  void Remove(baseManager* manager);
  // The dispatch loop: flushes the input ring, then in each pass runs the system step, takes one input
  // message (type 0 when none waits) and offers it along the chain; a pass that took nothing then rests
  // on the input ring (inputManager::WaitForInput). Returns when a system command ends the run or the
  // chain is empty.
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
