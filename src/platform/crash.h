// Crash reports and the process's last-chance handlers.
// A crash report is a short text (reason, the failed check or signal, a backtrace, the build) and never a
// copy of process memory, which would keep secrets in the clear. The handlers turn fatal signals and
// uncaught C++ exceptions into one call of the installed filter. Any thread.
#pragma once

// Writes the whole text to a descriptor with write(2): safe on failing paths and in signal handlers.
void vorlix_writeAll(int fd, const char* text);

// Writes the report to path, replacing an older one. Uses only write(2)-level calls.
void vorlix_writeCrashReport(const char* path, const char* reason);

// The filter runs once per fatal event with a short description ("signal 11 (Segmentation fault)",
// "uncaught exception: ..."); it answers nothing. After it returns, the default handling ends the process.
using vorlix_FatalFilter = void (*)(const char* description);
void vorlix_installFatalHandlers(vorlix_FatalFilter filter);
// Restores the default handling for every signal the handlers took.
void vorlix_removeFatalHandlers();
