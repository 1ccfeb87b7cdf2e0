// The port layer of the shell: start-up and shutdown of the platform side, the log with its destination
// masks, assertions and halts, the tracked buffer pool, the user folder, the configuration file and the
// language folder.
//
// Threads: vorlix_logMessage, VORLIX_ASSERT and VORLIX_HALT may be called from any thread (the log lock
// serialises whole messages; an assertion ends the process at once from whichever thread it fails on).
// Everything else runs on the main thread; the tracked pool has no lock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int ORIGINAL_SCREEN_WIDTH = 800;
constexpr int ORIGINAL_SCREEN_HEIGHT = 600;

// Log destinations: 1 the console (standard output), 2 the port log "vorlix_log.txt", 4 the publisher
// log "tavrune_log.txt". A file bit is dropped while its file is not open.
enum : int { LOG_CONSOLE = 1, LOG_PORT = 2, LOG_PUBLISHER = 4 };

// Opens the log files the switches asked for in the user folder and creates the log lock. A second copy
// of the program on the same user folder logs to files of its own ("vorlix_log_2.txt") and says so. Texts
// formatted with surplus arguments are reported here from then on.
void vorlix_openLogs();
int vorlix_logMessage(int mask, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Assertion and halt: log on mask 6, write the crash report, show the box, end the process with code 1.
[[noreturn]] void vorlix_assertFailed(const char* expression, const char* file, int line);
// The same, with a box that tells the user what is wrong (a broken install names what it lacks) in place
// of the general text.
[[noreturn]] void vorlix_assertFailedTelling(const char* expression, const char* message, const char* file,
                                             int line);
[[noreturn]] void vorlix_halt(const char* file, int line);
// A halt whose box tells the user what is missing and what to do (null: the general text).
[[noreturn]] void vorlix_haltTelling(const char* message, const char* file, int line);
#define VORLIX_ASSERT(expression)                                             \
  do {                                                                        \
    if (!(expression)) vorlix_assertFailed(#expression, __FILE__, __LINE__); \
  } while (0)
// Asserts with a text of its own in place of the expression's source (the checked expression differs
// from the one whose text the log must show).
#define VORLIX_ASSERT_TEXT(condition, text)                               \
  do {                                                                    \
    if (!(condition)) vorlix_assertFailed(text, __FILE__, __LINE__);     \
  } while (0)
#define VORLIX_HALT() vorlix_halt(__FILE__, __LINE__)
#define VORLIX_HALT_TELLING(message) vorlix_haltTelling(message, __FILE__, __LINE__)

// Writes "crash.dmp" into the user folder (a text report: see platform/crash.h).
void vorlix_writeCrashDump(const char* reason);
// The last-chance handler for uncaught exceptions: the first run shows the cursor, the box "An unknown
// exception has occurred." and writes the dump; it then removes itself.
void vorlix_unhandledExceptionFilter(const char* description);
// Installs it, and prepares what a fatal signal writes: the box's text on standard error and the dump
// (a signal handler may only write what was prepared; see platform/crash.h).
void vorlix_installLastChanceHandlers();

// Tracked buffers: the pool that the archive readers use for their large scratch buffers.
void* vorlix_alloc(size_t size);
void vorlix_free(void* pointer);
void vorlix_cleanupAlloc(bool closing);
extern int vorlix_memAlloc_nbFree;
size_t vorlix_trackedBufferCount();
int64_t vorlix_trackedByteTotal();

// The user folder: documents, "Tavrune", "Ardentfall - ZE Zaziziz"; created when missing; halts when
// the documents folder is unknown.
std::string vorlix_getUserFolder();
// The language folder of the configured language ("data/LOC/EN/" ...); halts for an unknown number.
const char* vorlix_getLocFolder();
// Reads an open file whole into a caller buffer (not terminated) and closes it; asserts that it fits.
size_t vorlix_readWholeFile(char* buffer, size_t capacity, FILE* file);

// The configuration read from "temra.ini" (defaults until it is read).
struct VorlixConfig {
  int windowWidth = 0;
  int windowHeight = 0;
  uint8_t fullscreen = 0;
  uint8_t enableTavLog = 1;
  uint8_t enableVorlixLog = 1;
  int language = 0;
  uint8_t useX2 = 0;
  uint8_t firstLaunch = 1;
};
extern VorlixConfig vorlix_config;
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
