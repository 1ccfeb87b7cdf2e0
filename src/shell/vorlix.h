// The port layer of the shell: start-up and shutdown of the platform side, the opening of the log files,
// the crash dump, the user folder and the configuration file. The log, assertions and halts, the tracked
// buffer pool and the configuration's values live a floor lower (base/), so that the renderer and the game
// state reach them without the shell; this header keeps their names for everything above.
//
// Threads: vorlix_logMessage, VORLIX_ASSERT and VORLIX_HALT may be called from any thread (the log lock
// serialises whole messages; an assertion ends the process at once from whichever thread it fails on).
// Everything else runs on the main thread; the tracked pool has no lock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/log.h"
#include "base/port_config.h"
#include "base/tracked_buffers.h"

// Opens the log files the switches asked for in the user folder and creates the log lock. A second copy
// of the program on the same user folder logs to files of its own ("vorlix_log_2.txt") and says so. Texts
// formatted with surplus arguments are reported here from then on.
void vorlix_openLogs();

// Writes "crash.dmp" into the user folder (a text report: see platform/crash.h).
void vorlix_writeCrashDump(const char* reason);
// The last-chance handler for uncaught exceptions: the first run shows the cursor, the box "An unknown
// exception has occurred." and writes the dump; it then removes itself.
void vorlix_unhandledExceptionFilter(const char* description);
// Installs it, and prepares what a fatal signal writes: the box's text on standard error and the dump
// (a signal handler may only write what was prepared; see platform/crash.h).
void vorlix_installLastChanceHandlers();

// The user folder: documents, "Tavrune", "Ardentfall - ZE Zaziziz"; created when missing; halts when
// the documents folder is unknown.
std::string vorlix_getUserFolder();
// Reads an open file whole into a caller buffer (not terminated) and closes it; asserts that it fits.
size_t vorlix_readWholeFile(char* buffer, size_t capacity, FILE* file);

// Reads the configuration file's text into config (keys by the rules of the file; unknown lines
// skipped; numbers range-checked), logging each key on mask 3.
void vorlix_parseConfig(const std::string& text, VorlixConfig& config);
// The seven lines written back.
std::string vorlix_formatConfig(const VorlixConfig& config);
// Reads and rewrites "temra.ini" in the user folder; halts when it is missing or unreadable. A file
// larger than VORLIX_CONFIG_MAX_BYTES (far more than its few lines) counts as unreadable, said in the log.
constexpr int VORLIX_CONFIG_MAX_BYTES = 64 * 1024;
void vorlix_readConfigFile();

// Start-up switches and the configuration flag word.
extern uint8_t vorlix_tavReport;     // "--TAVreport"
extern uint8_t vorlix_vorlixReport;  // "--VORLIXreport"
extern uint8_t vorlix_forceANGLE;    // "--forceANGLE"
enum : uint32_t { CONFIG_TAVLOG = 1, CONFIG_VORLIXLOG = 2, CONFIG_FORCE_ANGLE = 4 };
extern uint32_t vorlix_configFlags;

// The port start-up and shutdown (see kblinux.cpp for the order they run in).
void vorlix_startUp(int argc, char** argv);
void vorlix_shutDown();

// Puts the port layer back to its state before start-up: closes the logs, clears the switches, the
// configuration, the pool and the store services. Tests only; never while another thread logs.
void vorlix_resetForTests();
