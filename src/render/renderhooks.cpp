/*
 * Forwards render-side requests to functions installed in gRenderHooks, testing each pointer
 * before the call. With no hook, pausing reads as false, ticks come from the platform clock,
 * events and idle work are skipped, and exiting halts with the message.
 */
#include "render/renderhooks.h"

#include "base/log.h"
#include "platform/ticks.h"

// Constant-initialised, so that it holds nulls before any floor's initialiser fills it.
RenderHooks gRenderHooks{};

bool RenderPaused() {
  return gRenderHooks.paused && gRenderHooks.paused();
}

uint32_t RenderUnpausedTicks() {
  return gRenderHooks.unpausedTicks ? gRenderHooks.unpausedTicks() : vorlix_getTicks();
}

void RenderSystemEvents() {
  if (gRenderHooks.processSystemEvents) gRenderHooks.processSystemEvents();
}

void RenderIdleTick() {
  if (gRenderHooks.idleTick) gRenderHooks.idleTick();
}

void RenderExitGame(const char* message) {
  if (gRenderHooks.exitGame)
    gRenderHooks.exitGame(message);
  else
    VORLIX_HALT_TELLING(message);
}
