// The log with its destination masks, and the assertions and halts that end the process. Every floor
// logs and asserts, so they live at the bottom; the log files are opened by the shell at start-up
// (vorlix_openLogs), and a failed assertion's crash report and box are the shell's (shell/vorlix_log.cpp).
//
// Threads: vorlix_logMessage, VORLIX_ASSERT and VORLIX_HALT may be called from any thread (the log lock
// serialises whole messages; an assertion ends the process at once from whichever thread it fails on).
#pragma once

#include <string>

// Log destinations: 1 the console (standard output), 2 the port log "vorlix_log.txt", 4 the publisher
// log "tavrune_log.txt". A file bit is dropped while its file is not open.
enum : int { LOG_CONSOLE = 1, LOG_PORT = 2, LOG_PUBLISHER = 4 };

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
#define VORLIX_ASSERT(expression)                                            \
  do {                                                                       \
    if (!(expression)) vorlix_assertFailed(#expression, __FILE__, __LINE__); \
  } while (0)
// Asserts with a text of its own in place of the expression's source (the checked expression differs
// from the one whose text the log must show).
#define VORLIX_ASSERT_TEXT(condition, text)                          \
  do {                                                               \
    if (!(condition)) vorlix_assertFailed(text, __FILE__, __LINE__); \
  } while (0)
#define VORLIX_HALT() vorlix_halt(__FILE__, __LINE__)
#define VORLIX_HALT_TELLING(message) vorlix_haltTelling(message, __FILE__, __LINE__)

// Opens the port log "vorlix_log.txt" and the publisher log "tavrune_log.txt" in folder, as asked, from
// empty, and reports texts formatted with surplus arguments on the log from then on. A second copy of
// the program on the same folder logs to files of its own ("vorlix_log_2.txt") and says so. Stops at the
// first file that cannot be opened, said on the console.
void vorlix_openLogFiles(const std::string& folder, bool portLog, bool publisherLog);
// Closes both files and stops the reports of surplus arguments. Tests only; never while another thread logs.
void vorlix_closeLogFiles();
