/*
 * Keeps one running total per phase on the steady clock; a timer adds its stretch when it is
 * destroyed, and the report reads the totals. StartupPhasesBegin clears them, so it has to run
 * before the first timer ends.
 */
#include "base/startupphases.h"

#include <cstdio>

#include "base/log.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration gSpent[STARTUP_PHASES] = {};
Clock::time_point gEntry = Clock::now();
bool gLogged = false;

uint32_t Milliseconds(Clock::duration d) {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

}  // namespace

StartupPhaseTimer::StartupPhaseTimer(StartupPhase phase) : phase_(phase), start_(Clock::now()) {}

StartupPhaseTimer::~StartupPhaseTimer() {
  gSpent[phase_] += Clock::now() - start_;
}

void StartupPhasesBegin() {
  gEntry = Clock::now();
  for (Clock::duration& spent : gSpent) spent = {};
  gLogged = false;
}

uint32_t StartupPhaseMilliseconds(StartupPhase phase) {
  return Milliseconds(gSpent[phase]);
}

std::string StartupPhasesReport() {
  // The graphics total includes the shaders built meanwhile: 900 ms of graphics with 300 ms of
  // shaders leaves 600 ms for the window.
  const Clock::duration window = gSpent[STARTUP_GRAPHICS] - gSpent[STARTUP_SHADERS];
  char line[256];
  snprintf(line, sizeof line,
           "**** start-up to the main menu: %u ms (archives %u, tables %u, window %u, shaders %u, logos %u)\n",
           Milliseconds(Clock::now() - gEntry), Milliseconds(gSpent[STARTUP_ARCHIVES]),
           Milliseconds(gSpent[STARTUP_TABLES]), Milliseconds(window), Milliseconds(gSpent[STARTUP_SHADERS]),
           Milliseconds(gSpent[STARTUP_LOGOS]));
  return line;
}

void LogStartupPhasesOnce() {
  if (gLogged) return;
  gLogged = true;
  vorlix_logMessage(3, "%s", StartupPhasesReport().c_str());
}
