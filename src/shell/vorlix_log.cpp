// The opening of the logs, assertions, halts and the crash dump.
#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "base/files.h"
#include "platform/crash.h"
#include "platform/documents.h"
#include "platform/messagebox.h"
#include "shell/vorlix.h"

namespace {

std::atomic<bool> gCrashDumpShown{false};
std::atomic<bool> gFailing{false};

const char kUndefinedBehaviour[] = "The program has encountered an undefined behavior, see the logs for more details";

// The user folder without creating it or halting: the failure path must not fail again.
std::string CrashDumpPath() {
  const char* xdg = getenv("XDG_DOCUMENTS_DIR");
  std::string documents;
  if (xdg && *xdg) {
    documents = xdg;
  } else {
    const char* home = getenv("HOME");
    if (!home || !*home) return "";
    documents = JoinPath(home, "Documents");
  }
  std::string folder = JoinPath(JoinPath(documents, "Tavrune"), "Ardentfall - ZE Zaziziz");
  MakeDirectories(folder);
  return JoinPath(folder, "crash.dmp");
}

[[noreturn]] void EndAfterFailure(const char* reason, const char* caption, const char* message = nullptr) {
#ifdef ARDENT_FUZZ_FAILURE_ABORTS
  // Under the fuzzer a failure is a crash of the input: the abort keeps the input and shows the stack, where
  // a quiet exit would pass unnoticed.
  fprintf(stderr, "%s\n", reason);
  abort();
#endif
  vorlix_writeCrashDump(reason);
  vorlix_showMessageBox(caption, message ? message : kUndefinedBehaviour);
  fflush(stdout);
  fflush(stderr);
  // Straight out: exit handlers belong to the main thread and may be what failed.
  _exit(1);
}

// A failure inside the failure path ends at once instead of looping.
void EnterFailure() {
  if (gFailing.exchange(true)) _exit(1);
}

}  // namespace

void vorlix_openLogs() {
  vorlix_openLogFiles(vorlix_getUserFolder(), vorlix_vorlixReport, vorlix_tavReport);
}

void vorlix_writeCrashDump(const char* reason) {
  std::string path = CrashDumpPath();
  if (!path.empty()) vorlix_writeCrashReport(path.c_str(), reason);
}

void vorlix_assertFailed(const char* expression, const char* file, int line) {
  EnterFailure();
  vorlix_logMessage(LOG_PORT | LOG_PUBLISHER, "VORLIX_ASSERT(%s) failed at %s, line: %d\n", expression, file, line);
  char reason[1024];
  snprintf(reason, sizeof reason, "VORLIX_ASSERT(%s) failed at %s, line: %d", expression, file, line);
  EndAfterFailure(reason, "Assert Failed");
}

void vorlix_assertFailedTelling(const char* expression, const char* message, const char* file, int line) {
  EnterFailure();
  vorlix_logMessage(LOG_PORT | LOG_PUBLISHER, "VORLIX_ASSERT(%s) failed at %s, line: %d: %s\n", expression, file,
                    line, message);
  char reason[1024];
  snprintf(reason, sizeof reason, "VORLIX_ASSERT(%s) failed at %s, line: %d: %s", expression, file, line, message);
  EndAfterFailure(reason, "Assert Failed", message);
}

void vorlix_halt(const char* file, int line) {
  vorlix_haltTelling(nullptr, file, line);
}

void vorlix_haltTelling(const char* message, const char* file, int line) {
  EnterFailure();
  vorlix_logMessage(LOG_PORT | LOG_PUBLISHER, "VORLIX_HALT at %s, line: %d%s%s\n", file, line, message ? ": " : "",
                    message ? message : "");
  char reason[1024];
  snprintf(reason, sizeof reason, "VORLIX_HALT at %s, line: %d%s%s", file, line, message ? ": " : "",
           message ? message : "");
  EndAfterFailure(reason, "Error", message);
}

void vorlix_installLastChanceHandlers() {
  // Prepared now: the signal path can neither build a path nor show a box.
  const std::string path = CrashDumpPath();
  vorlix_setFatalSignalReport(path.c_str(), "[Error] An unknown exception has occurred.\n");
  vorlix_installFatalHandlers(vorlix_unhandledExceptionFilter);
}

void vorlix_unhandledExceptionFilter(const char* description) {
  if (!gCrashDumpShown.exchange(true)) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
    vorlix_showMessageBox("Error", "An unknown exception has occurred.");
    vorlix_writeCrashDump(description);
  }
  vorlix_removeFatalHandlers();
}

namespace vorlix_internal {
void CloseLogsForTests() {
  vorlix_closeLogFiles();
  gCrashDumpShown = false;
}
}  // namespace vorlix_internal
