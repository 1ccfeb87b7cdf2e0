// The store platform's life cycle as the shell sees it: start, per-tick pump and shutdown, and the store
// mutex that serialises every call into the store services. This build has no store platform: the
// stand-in keeps the life cycle and its rules (start once, pump only between start and stop, shut down
// once) so that the timer thread and the orderly exit run exactly as they will with real services.
//
// Threads: vorlix_steamInit and vorlix_steamShutdown on the main thread; vorlix_steamUpdate on the timer
// thread; the lock functions from either. mutexSteam guards every store call and the pump-stop flag.
#pragma once

#include <cstdint>
#include <string>

// Starts the store services; reads its own invitation argument ("+connect ...") from the command line.
void vorlix_steamInit(int argc, char** argv);
// The per-tick pump; does nothing once the pump is stopped or before start.
void vorlix_steamUpdate();
// Ends the store services; a second call does nothing.
void vorlix_steamShutdown();
void vorlix_lockSteam();
void vorlix_unlockSteam();
// Stops the pump for good (run by the orderly exit through the present stop) under mutexSteam.
void vorlix_stopSteamPump();

// A store name (UTF-8) in the game's code page, at most 20 bytes: the characters the code page has (those
// up to U+00FF) kept, every other character and every malformed byte left out.
std::string vorlix_toGameCodePage(const char* utf8);
// The store platform's 64-bit id of session player 1..8; 0 while no store client knows the seat (always,
// in this build without a store platform).
uint64_t vorlix_getPlayerStoreId(int32_t sessionId);

// Observations for tests and the log: whether the services run, and how many pumps ran.
bool vorlix_steamRunning();
unsigned vorlix_steamPumpCount();
// Puts the services back to before their start (not started, not shut down, pump running, no pumps
// counted): a process that starts the port layer more than once is a test. Tests only; no pump may run.
void vorlix_steamResetForTests();
