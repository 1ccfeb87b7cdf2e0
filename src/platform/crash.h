// Crash reports and the process's last-chance handlers.
// A crash report is a short text (reason, the failed check or signal, a backtrace, the build) and never a
// copy of process memory, which would keep secrets in the clear. A fatal signal writes the prepared
// console line and the report and ends the process; an uncaught C++ exception goes through the installed
// filter. Any thread.
#pragma once

// Writes the whole text to a descriptor with write(2): safe on failing paths and in signal handlers.
// Answers false when a write failed.
bool vorlix_writeAll(int fd, const char* text);

// Writes the report beside path ("<path>.new") and renames it over path only when all of it was
// written, so a full disk never leaves an empty report in place of an earlier one. Uses only
// async-signal-safe calls and no allocation. Answers whether the report is in place.
bool vorlix_writeCrashReport(const char* path, const char* reason);

// What a fatal signal writes: the report's path and a line for standard error (either may be empty).
// Copied into buffers of the handlers' own, so the signal path needs no allocation.
void vorlix_setFatalSignalReport(const char* reportPath, const char* consoleLine);

// The filter runs once for an uncaught exception with a short description ("uncaught exception: ...");
// it answers nothing. After it returns, the process aborts. Fatal signals (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) do only async-signal-safe work: the prepared line and report, then the default
// handling ends the process with the signal's own status.
using vorlix_FatalFilter = void (*)(const char* description);
void vorlix_installFatalHandlers(vorlix_FatalFilter filter);
// Restores the default handling for every signal the handlers took.
void vorlix_removeFatalHandlers();
