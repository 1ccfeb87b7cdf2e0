/*
 * Paces animation frames by sleeping up to one shared deadline, which each wait then moves on for
 * the next caller.
 */
#include "shell/animdeadline.h"

#include "platform/ticks.h"
#include "shell/kblinux.h"
#include "shell/shellhooks.h"

uint32_t gAnimationDeadline = 0;

namespace {

constexpr uint32_t kWaitStep = 10;

// Whether tick a lies before tick b; the counter wraps after 49 days.
bool Before(uint32_t a, uint32_t b) {
  // Holds across the wrap: 0xFFFFFFF0 - 0x10 reads as -32, so a is before b.
  return static_cast<int32_t>(a - b) < 0;
}

}  // namespace

uint32_t WaitForAnimationDeadline(uint32_t frameTime) {
  const uint32_t start = vorlix_getTicks();
  uint32_t now = start;
  while (Before(now, gAnimationDeadline)) {
    vorlix_processSystemEvents();
    RunIdleTick();
    vorlix_sleep(kWaitStep);
    now = vorlix_getTicks();
  }
  const uint32_t next = gAnimationDeadline + frameTime;
  // With deadline 100, frameTime 50 and now 180, 180 replaces 150: lost time is not caught up.
  gAnimationDeadline = Before(next, now) ? now : next;
  return now - start;
}

void ResetAnimationDeadline() {
  gAnimationDeadline = vorlix_getTicks();
}
