// The one tick source: milliseconds since start-up, as SDL counts them. Tests and scripted runs replace
// it with a virtual clock so that no test waits on real time; such a clock replaces the short sleeps of
// the wait loops too (a virtual sleep advances the clock instead of waiting). Any thread; replace only
// before threads that read it are started, or while none runs.
#pragma once

#include <cstdint>

uint32_t vorlix_getTicks();
using vorlix_TickSource = uint32_t (*)();
// Null restores the real clock.
void vorlix_setTickSource(vorlix_TickSource source);

// Waits on the calling thread (the wait loops' short sleeps).
void vorlix_sleep(uint32_t milliseconds);
using vorlix_SleepFunction = void (*)(uint32_t milliseconds);
// Null restores the real sleep.
void vorlix_setSleepFunction(vorlix_SleepFunction sleep);

// A real clock that runs speed times as fast, for scripted runs only (test tooling, never a player's
// game): from the call on, the ticks count speed milliseconds for each real one, continuing from the
// ticks of the moment of the call, and a sleep waits its milliseconds divided by speed of real time,
// rounded up, so that the ticks have counted at least the milliseconds slept when it returns. Every wait
// of the game that goes through vorlix_getTicks and vorlix_sleep (animations, fades, the computer's
// dialogs) is shortened alike; the work between them is not. Speed 1 restores the real clock and sleep
// (whose ticks lie behind the fast clock's: only at the end of a run); a speed above kMaxClockSpeed is
// taken as that. Installed as the tick source and the sleep function, so a test's virtual clock replaces
// it, and set under the same rule as they are.
constexpr uint32_t kMaxClockSpeed = 16;
void vorlix_setClockSpeed(uint32_t speed);
// The speed of the clock in use: 1 unless the fast clock is the tick source.
uint32_t vorlix_getClockSpeed();
