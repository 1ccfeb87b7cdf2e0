// The program's main, and the shell's heart beat: the 30-millisecond event timer and the system step of
// the game thread's waits.
//
// The game thread never reads SDL events itself. Every 30 ms, on SDL's timer thread,
// vorlix_eventTimerCallback takes SDL's events and handles them by the event table: keyboard and mouse
// events go into the input ring (inputmgr.h); a quit request, focus regained and the pause transitions
// raise flags. The game thread acts on those flags in vorlix_processSystemEvents, which every wait on it
// runs (with the idle tick) on each pass: the modal loops, the manager chain, vorlix_delay and
// vorlix_waitUntil, the input ring's take. Between passes that took nothing the input loops rest on the
// ring's signal (inputManager::WaitForInput), which each message the callback queues raises; only while
// this timer runs (without it whoever steps the loops fills the ring itself: a test, a tool).
//
// Threads: ProgramMain, the timer's start and stop, vorlix_processSystemEvents and the waits run on the
// game thread; the callback, the event table and the pause transitions run on the timer thread. The
// flags between them are atomics. The callback lock keeps the timer's removal from returning while a
// callback still runs; never remove the timer while holding the renderer lock.
#pragma once

#include <cstdint>

union SDL_Event;

// Answers 1 only when InitGame answers 0; otherwise it ends the process through the orderly exit.
int ProgramMain(int argc, char** argv);

constexpr uint32_t EVENT_TIMER_INTERVAL_MS = 30;

// --- timer thread ---
// The SDL timer callback: pumps and drains SDL's events, presents the frame, runs the store pump;
// answers the interval it was given. Does nothing once the timer's callbacks are stopped.
uint32_t vorlix_eventTimerCallback(uint32_t interval, void* param) noexcept;
// One SDL event by the event table.
void vorlix_handleTimerEvent(const SDL_Event& event);
// Pause on leaving the window or minimising it; resume on entering it. In a network game only the audio
// follows. Log "entering pause", "leaving pause" and the total paused time.
void vorlix_enterPause();
void vorlix_leavePause();

// --- game thread ---
// Starts the 30-millisecond timer (halts when SDL can't).
void vorlix_startEventTimer();
// The timer's id, 0 while none runs.
int vorlix_getEventTimer();
// Waits until a callback already running has left; later callbacks do nothing until the next start.
void vorlix_stopEventTimerCallbacks();
// Forgets the id once the timer is removed.
void vorlix_forgetEventTimer();
// The system step of every wait: the full redraw after focus came back, the audio pause, SDL's pump,
// the quit request (asked Yes/No while a game screen is open), the middle-button drag.
void vorlix_processSystemEvents();
// Wait while keeping the program alive (10 ms sleeps, the system step, the idle tick); a deadline
// already reached returns at once. Each answers the overrun in milliseconds.
int32_t vorlix_delay(uint32_t milliseconds);
int32_t vorlix_waitUntil(uint32_t deadline);

// --- shared state (any thread) ---
bool vorlix_isPaused();
// 0 while paused (the adventure map reads it).
bool vorlix_isGameActive();
// Milliseconds spent paused since start-up (the video clock reads it).
uint32_t vorlix_getTotalPausedTime();
// The ticks with every pause taken out, standing still while paused: one consistent reading for a clock
// on another thread, which the ticks and the total read apart are not while a pause starts or ends.
uint32_t vorlix_getUnpausedTicks();
bool vorlix_isAudioPaused();
bool vorlix_isQuitRequested();
bool vorlix_isFullRedrawPending();

// Puts the flags, the pause total and the drag state back to their start. Tests only; no timer running.
void vorlix_resetEventStateForTests();
