#include "platform/ticks.h"

#include <SDL.h>

#include <atomic>

namespace {
std::atomic<vorlix_TickSource> gSource{nullptr};
std::atomic<vorlix_SleepFunction> gSleep{nullptr};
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
