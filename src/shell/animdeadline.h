// The shared animation deadline: every battle animation (battlefield frames, stack groups, spell and
// effect animations) paces itself against one program-wide millisecond tick count, so that frames drawn
// by different animations follow one another at an even pace and a frame that fell behind never waits.
//
// Game thread only. Time comes from the replaceable tick source (platform/ticks.h); the wait's short
// sleeps go through vorlix_sleep, so a virtual clock in tests moves instead of the test waiting.
#pragma once

#include <cstdint>

// The tick at which the next animation frame may be shown.
extern uint32_t gAnimationDeadline;

// Waits, 10 ms at a time (each pass running the system step and the idle tick), until the deadline is
// reached; then moves the deadline to max(now, deadline + frameTime). Answers the milliseconds waited.
uint32_t WaitForAnimationDeadline(uint32_t frameTime);
// The deadline becomes now (an animation that starts afresh).
void ResetAnimationDeadline();
