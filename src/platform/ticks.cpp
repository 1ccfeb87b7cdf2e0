#include "platform/ticks.h"

#include <SDL.h>
#include <atomic>

namespace {
std::atomic<vorlix_TickSource> gSource{nullptr};
}

uint32_t vorlix_getTicks() {
  vorlix_TickSource source = gSource.load(std::memory_order_acquire);
  return source ? source() : SDL_GetTicks();
}

void vorlix_setTickSource(vorlix_TickSource source) { gSource.store(source, std::memory_order_release); }
