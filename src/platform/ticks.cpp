#include "platform/ticks.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<vorlix_TickSource> gSource{nullptr};
std::atomic<vorlix_SleepFunction> gSleep{nullptr};

// The fast clock: the ticks and the real time at its start, and its speed. Written before the clock is
// installed (a release store of the source), read after loading it.
using RealClock = std::chrono::steady_clock;
uint32_t gFastStartTicks = 0;
RealClock::time_point gFastStartReal;
std::atomic<uint32_t> gFastSpeed{1};

uint32_t FastTicks() {
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(RealClock::now() - gFastStartReal).count();
  // Counted in 64 bits and truncated: two readings a real interval apart differ by at least its whole
  // milliseconds times the speed, which is what the sleep below relies on.
  const uint64_t scaled = static_cast<uint64_t>(elapsed) * gFastSpeed.load(std::memory_order_relaxed) / 1000;
  return gFastStartTicks + static_cast<uint32_t>(scaled);
}

void FastSleep(uint32_t milliseconds) {
  const uint64_t speed = gFastSpeed.load(std::memory_order_relaxed);
  const uint64_t micros = (static_cast<uint64_t>(milliseconds) * 1000 + speed - 1) / speed;
  std::this_thread::sleep_for(std::chrono::microseconds(micros));
}
}  // namespace

uint32_t vorlix_getTicks() {
  vorlix_TickSource source = gSource.load(std::memory_order_acquire);
  return source ? source() : SDL_GetTicks();
}

void vorlix_setTickSource(vorlix_TickSource source) {
  gSource.store(source, std::memory_order_release);
}

void vorlix_sleep(uint32_t milliseconds) {
  vorlix_SleepFunction sleep = gSleep.load(std::memory_order_acquire);
  if (sleep)
    sleep(milliseconds);
  else
    SDL_Delay(milliseconds);
}

void vorlix_setSleepFunction(vorlix_SleepFunction sleep) {
  gSleep.store(sleep, std::memory_order_release);
}

void vorlix_setClockSpeed(uint32_t speed) {
  speed = std::clamp<uint32_t>(speed, 1, kMaxClockSpeed);
  // The ticks go on from where the clock in use stands, so that no reader sees them step back.
  const uint32_t now = vorlix_getTicks();
  if (speed == 1) {
    if (gSource.load() == FastTicks) vorlix_setTickSource(nullptr);
    if (gSleep.load() == FastSleep) vorlix_setSleepFunction(nullptr);
    gFastSpeed = 1;
    return;
  }
  gFastStartTicks = now;
  gFastStartReal = RealClock::now();
  gFastSpeed = speed;
  vorlix_setSleepFunction(FastSleep);
  vorlix_setTickSource(FastTicks);
}

uint32_t vorlix_getClockSpeed() {
  return gSource.load(std::memory_order_acquire) == FastTicks ? gFastSpeed.load() : 1;
}
