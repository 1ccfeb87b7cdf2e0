// The start-up's phases timed, so that the slowest is known: opening the archives (the HD, LOD and sound
// archives), reading the text tables, making the window and the renderer, building the shader programs
// and playing the logos. Each timed stretch adds to its phase; once the main menu is first up, one line of
// the log gives each phase and the whole start-up from the program's entry:
//   "**** start-up to the main menu: %u ms (archives %u, tables %u, window %u, shaders %u, logos %u)\n"
// The window's figure leaves out the shaders built while the renderer is made.
//
// Game thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

enum StartupPhase { STARTUP_ARCHIVES, STARTUP_TABLES, STARTUP_GRAPHICS, STARTUP_SHADERS, STARTUP_LOGOS, STARTUP_PHASES };

// Adds the time from its construction to its end to the phase.
class StartupPhaseTimer {
 public:
  explicit StartupPhaseTimer(StartupPhase phase);
  ~StartupPhaseTimer();
  StartupPhaseTimer(const StartupPhaseTimer&) = delete;
  StartupPhaseTimer& operator=(const StartupPhaseTimer&) = delete;

 private:
  StartupPhase phase_;
  std::chrono::steady_clock::time_point start_;
};

// Marks the program's entry: the whole start-up is counted from here.
void StartupPhasesBegin();
// The milliseconds counted for a phase (the graphics phase with the shaders in it).
uint32_t StartupPhaseMilliseconds(StartupPhase phase);
// The report line (see above), with the time from the entry to now.
std::string StartupPhasesReport();
// Logs the report the first time it is asked for (the main menu's first showing).
void LogStartupPhasesOnce();
