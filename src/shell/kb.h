// The game shell: the game-side start-up (InitGame), the singleton managers and the orderly exit.
// Every way out of a running program goes through ExitGame. Main thread only.
#pragma once

#include <cstdint>

constexpr int TEXT_BUFFER_SIZE = 768;
// The one shared scratch buffer into which game code and the screens format a status line or a message
// before handing it to a widget or the message box. Game thread only; format into it with its size.
extern char gTextBuffer[TEXT_BUFFER_SIZE];

// 1 after a complete start-up, 0 when it had already run.
int InitGame();
// Reads every text and rule table of the game at start-up, the general text table first (then the
// shell's generalText hook answers its lines); false at the first table that is missing or too short
// (the table's error is logged).
bool LoadTextTables();
// The general text table "genrltxt.txt" and the adventure event table "advevent.txt", kept as line
// tables from LoadTextTables to the orderly exit.
class TTextResource;
extern TTextResource* gGeneralTextTable;
extern TTextResource* gAdventureEventTable;
// Loads the general text table and installs the shell's generalText hook, which answers line n of it (null
// beyond its end). False, with the hook left as it was, when the table is missing.
bool LoadGeneralText();
// Forgets both tables (the tests empty the resource cache whole). Tests only.
void ForgetTextTablesForTests();
void CreateManagers();
void DestroyManagers();
// The orderly exit: tears down the game side, the managers and the port layer and ends the process.
// With a message (a fatal condition) it prints "Message: %s\n" on standard error and ends with code 1;
// with null (the player quits) it ends with code 0. A call made while an exit runs returns at once.
void ExitGame(const char* message);
// "Out of memory!" on standard error, then ExitGame with the shared text buffer. Returns only when an
// exit is already under way.
void OutOfMemory();
// Installs the hooks that the start-up fills for parts built before their callers (programhooks.cpp).
void InstallProgramHooks();
// The name of the game being prepared: general text 101 at start-up; the scenario selection sets it to
// the chosen scenario's file name.
constexpr int GAME_NAME_SIZE = 351;
extern char gGameName[GAME_NAME_SIZE];
// Gives gGameName its start-up value.
void InitDefaultGameName();

// Start-up state (gAudioUnavailable, set when start-up found no audio device, is the sound manager's:
// render/soundmgr_linux.h).
extern uint32_t gStartupStatus;

// Puts the shell's start-up state back (start-up-done and exit-in-progress flags, the event flags, the
// hooks, the window manager's globals and the dialog texts). Tests only.
void ResetShellForTests();
