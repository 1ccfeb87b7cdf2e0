#include "platform/crash.h"

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#ifndef ARDENT_BUILD_ID
#define ARDENT_BUILD_ID __DATE__ " " __TIME__
#endif

namespace {

vorlix_FatalFilter gFilter = nullptr;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void OnSignal(int sig) {
  char text[96];
  snprintf(text, sizeof text, "signal %d (%s)", sig, strsignal(sig));
  vorlix_removeFatalHandlers();
  if (gFilter) gFilter(text);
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

void vorlix_writeAll(int fd, const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    ssize_t n = write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void vorlix_writeCrashReport(const char* path, const char* reason) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  vorlix_writeAll(fd, "Ardentfall crash report\nreason: ");
  vorlix_writeAll(fd, reason ? reason : "unknown");
  vorlix_writeAll(fd, "\nbuild: " ARDENT_BUILD_ID "\nbacktrace:\n");
  void* frames[64];
  int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, fd);
  close(fd);
}

void vorlix_installFatalHandlers(vorlix_FatalFilter filter) {
  gFilter = filter;
  for (int sig : kSignals) signal(sig, OnSignal);
  std::set_terminate(OnTerminate);
}

void vorlix_removeFatalHandlers() {
  for (int sig : kSignals) signal(sig, SIG_DFL);
}
