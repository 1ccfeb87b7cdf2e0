// The one tick source: milliseconds since start-up, as SDL counts them. Tests and scripted runs replace
// it with a virtual clock so that no test waits on real time. Any thread; replace only before threads
// that read it are started, or while none runs.
#pragma once

#include <cstdint>

uint32_t vorlix_getTicks();
using vorlix_TickSource = uint32_t (*)();
// Null restores the real clock.
void vorlix_setTickSource(vorlix_TickSource source);
