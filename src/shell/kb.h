// The game shell: the game-side start-up (InitGame), the singleton managers and the orderly exit.
// Every way out of a running program goes through ExitGame. Main thread only.
#pragma once

#include <cstdint>

constexpr int SHARED_TEXT_SIZE = 1024;
// The scratch buffer into which game code formats its messages.
extern char gText[SHARED_TEXT_SIZE];

// 1 after a complete start-up, 0 when it had already run.
int InitGame();
// Reads every text and rule table of the game at start-up; false at the first table that is missing or
// too short (the table's error is logged).
bool LoadTextTables();
void CreateManagers();
void DestroyManagers();
// The orderly exit: tears down the game side, the managers and the port layer and ends the process.
// With a message (a fatal condition) it prints "Message: %s\n" on standard error and ends with code 1;
// with null (the player quits) it ends with code 0. A call made while an exit runs returns at once.
void ExitGame(const char* message);
// "Out of memory!" on standard error, then ExitGame with the shared text buffer. Returns only when an
// exit is already under way.
void OutOfMemory();
// The background work of every wait loop's pass (installed as the shell's idle tick): the cursor's
// per-frame step. Re-entered from inside its own work, it returns at once.
void IdleTick();

// Start-up state.
extern uint8_t gAudioUnavailable;
extern uint32_t gStartupStatus;

// Puts the shell's start-up state back (start-up-done and exit-in-progress flags, the event flags, the
// hooks, the window manager's globals and the dialog texts). Tests only.
void ResetShellForTests();
