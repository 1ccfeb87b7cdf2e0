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
