#include "platform/crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#ifndef ARDENT_BUILD_ID
#define ARDENT_BUILD_ID __DATE__ " " __TIME__
#endif

namespace {

vorlix_FatalFilter gFilter = nullptr;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the fatal-signal path writes, prepared beforehand: a handler that runs after a heap corruption
// must not allocate (the allocator's lock may be held by the code that failed), so it only copies
// between these buffers and calls write, fsync, rename and close.
char gReportPath[PATH_MAX];
char gConsoleLine[256];

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "Segmentation fault";
    case SIGBUS: return "Bus error";
    case SIGFPE: return "Floating point exception";
    case SIGILL: return "Illegal instruction";
    case SIGABRT: return "Aborted";
    default: return "fatal signal";
  }
}

// Appends text to a buffer of size bytes holding a terminated text; cuts what does not fit.
void Append(char* buffer, size_t size, const char* text) {
  size_t used = strlen(buffer);
  while (*text && used + 1 < size) buffer[used++] = *text++;
  buffer[used] = '\0';
}

void AppendNumber(char* buffer, size_t size, int value) {
  char digits[16];
  int n = 0;
  unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && n < 15);
  if (value < 0) digits[n++] = '-';
  char text[17];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = '\0';
  Append(buffer, size, text);
}

void OnSignal(int sig) {
  char reason[64] = "signal ";
  AppendNumber(reason, sizeof reason, sig);
  Append(reason, sizeof reason, " (");
  Append(reason, sizeof reason, SignalName(sig));
  Append(reason, sizeof reason, ")");
  vorlix_removeFatalHandlers();
  if (gConsoleLine[0]) vorlix_writeAll(STDERR_FILENO, gConsoleLine);
  if (gReportPath[0]) vorlix_writeCrashReport(gReportPath, reason);
  // The default handling ends the process with the signal's own status.
  raise(sig);
}

void OnTerminate() {
  char text[256] = "uncaught exception";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      snprintf(text, sizeof text, "uncaught exception: %s", ex.what());
    } catch (...) {
    }
  }
  vorlix_removeFatalHandlers();
  if (gFilter) gFilter(text);
  signal(SIGABRT, SIG_DFL);
  abort();
}

}  // namespace

bool vorlix_writeAll(int fd, const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    ssize_t n = write(fd, text, left);
    if (n <= 0) return false;
    text += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool vorlix_writeCrashReport(const char* path, const char* reason) {
  char temporary[PATH_MAX];
  temporary[0] = '\0';
  Append(temporary, sizeof temporary, path);
  Append(temporary, sizeof temporary, ".new");
  if (strlen(path) + 4 != strlen(temporary)) return false;
  int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  bool ok = vorlix_writeAll(fd, "Ardentfall crash report\nreason: ") &&
            vorlix_writeAll(fd, reason ? reason : "unknown") &&
            vorlix_writeAll(fd, "\nbuild: " ARDENT_BUILD_ID "\nbacktrace:\n");
  if (ok) {
    void* frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    // backtrace_symbols_fd says nothing of a failed write: a full disk shows in the file's sync.
    ok = fsync(fd) == 0;
  }
  ok = close(fd) == 0 && ok;
  // Only a whole report replaces the earlier one.
  if (!ok || rename(temporary, path) != 0) {
    unlink(temporary);
    return false;
  }
  return true;
}

void vorlix_setFatalSignalReport(const char* reportPath, const char* consoleLine) {
  gReportPath[0] = gConsoleLine[0] = '\0';
  if (reportPath && strlen(reportPath) < sizeof gReportPath) Append(gReportPath, sizeof gReportPath, reportPath);
  if (consoleLine) Append(gConsoleLine, sizeof gConsoleLine, consoleLine);
}

void vorlix_installFatalHandlers(vorlix_FatalFilter filter) {
  gFilter = filter;
  // The first backtrace loads the unwinder, which allocates: do it now rather than in a handler.
  void* frame[1];
  backtrace(frame, 1);
  for (int sig : kSignals) signal(sig, OnSignal);
  std::set_terminate(OnTerminate);
}

void vorlix_removeFatalHandlers() {
  for (int sig : kSignals) signal(sig, SIG_DFL);
}
