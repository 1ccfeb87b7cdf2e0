/*
 * Replaces the tick source and sleep function with ones that work on a shared counter.
 */
#include "support/virtual_clock.h"

#include <atomic>

#include "platform/ticks.h"

namespace {
// Held at file scope because the hooks are plain functions without an object; atomic so that
// several threads may sleep or read.
std::atomic<uint32_t> gNow{0};
std::atomic<uint32_t> gSleeps{0};
std::atomic<uint32_t> gSlept{0};

uint32_t Ticks() {
  return gNow.load();
}
void Sleep(uint32_t milliseconds) {
  gSleeps.fetch_add(1);
  gSlept.fetch_add(milliseconds);
  // Time jumps without waiting: at 1000, a sleep of 10 leaves the clock at 1010.
  gNow.fetch_add(milliseconds);
}
}  // namespace

VirtualClock::VirtualClock(uint32_t start) {
  gNow = start;
  gSleeps = 0;
  gSlept = 0;
  vorlix_setTickSource(Ticks);
  vorlix_setSleepFunction(Sleep);
}

VirtualClock::~VirtualClock() {
  vorlix_setTickSource(nullptr);
  vorlix_setSleepFunction(nullptr);
}

void VirtualClock::Set(uint32_t now) {
  gNow = now;
}
void VirtualClock::Advance(uint32_t milliseconds) {
  gNow.fetch_add(milliseconds);
}
uint32_t VirtualClock::Now() const {
  return gNow.load();
}
uint32_t VirtualClock::SleepCount() const {
  return gSleeps.load();
}
uint32_t VirtualClock::SleptMilliseconds() const {
  return gSlept.load();
}
