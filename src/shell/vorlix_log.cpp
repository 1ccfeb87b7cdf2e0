// The log, assertions, halts and the crash dump.
#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <mutex>

#include "base/files.h"
#include "base/format.h"
#include "platform/crash.h"
#include "platform/documents.h"
#include "platform/messagebox.h"
#include "shell/vorlix.h"

namespace {

FILE* gPortLog = nullptr;
FILE* gPublisherLog = nullptr;
// Serialises whole messages. It exists from the start (not only once the logs opened) so that lines of
// the two threads never interleave, even when the log set-up stopped early.
std::mutex gLogLock;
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

namespace {

// Copies of the program that can share one user folder, each with logs of its own.
constexpr int kMaxLogCopies = 9;

// "vorlix_log.txt" for the first copy, "vorlix_log_2.txt" for the second, and so on.
std::string LogFileName(const char* name, int copy) {
  if (copy == 1) return name;
  std::string numbered = name;
  const size_t dot = numbered.rfind('.');
  numbered.insert(dot == std::string::npos ? numbered.size() : dot, "_" + std::to_string(copy));
  return numbered;
}

// Opens one log file from empty. A copy of the program that writes a log holds a lock on it for as long
// as it runs, so a second copy on the same user folder neither empties nor mixes into it: it says so and
// takes the next numbered file that no copy holds. On failure says so on the console and answers false.
bool OpenLog(const std::string& folder, const char* name, FILE*& handle) {
  for (int copy = 1; copy <= kMaxLogCopies; ++copy) {
    const std::string fileName = LogFileName(name, copy);
    const int fd = open(JoinPath(folder, fileName).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) break;
    // A file system without locks gets the file unlocked, as before there were copies.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      close(fd);
      continue;
    }
    FILE* f = ftruncate(fd, 0) == 0 ? fdopen(fd, "w") : nullptr;
    if (!f) {
      close(fd);
      break;
    }
    if (copy > 1) {
      printf("The user folder is in use by another copy of the program: this one logs to '%s'\n",
             fileName.c_str());
      fprintf(f, "The user folder is in use by another copy of the program, which logs to '%s'\n", name);
    }
    handle = f;
    return true;
  }
  printf("The file '%s' was not opened\n", name);
  return false;
}

void LogFormatNotice(const char* format, const char* notice) {
  vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "A text does not use all its arguments (%s): \"%s\"\n", notice,
                    format);
}

}  // namespace

void vorlix_openLogs() {
  SetFormatNoticeSink(LogFormatNotice);
  std::string folder = vorlix_getUserFolder();
  if (vorlix_vorlixReport && !OpenLog(folder, "vorlix_log.txt", gPortLog)) return;
  if (vorlix_tavReport && !OpenLog(folder, "tavrune_log.txt", gPublisherLog)) return;
}

int vorlix_logMessage(int mask, const char* format, ...) {
  std::lock_guard<std::mutex> lock(gLogLock);
  if (!gPortLog) mask &= ~LOG_PORT;
  if (!gPublisherLog) mask &= ~LOG_PUBLISHER;
  if (mask == 0) return 0;
  va_list args;
  va_start(args, format);
  FILE* destinations[] = {(mask & LOG_PORT) ? gPortLog : nullptr, (mask & LOG_PUBLISHER) ? gPublisherLog : nullptr,
                          (mask & LOG_CONSOLE) ? stdout : nullptr};
  for (FILE* f : destinations) {
    if (!f) continue;
    va_list copy;
    va_copy(copy, args);
    vfprintf(f, format, copy);
    va_end(copy);
  }
  for (FILE* f : destinations)
    if (f) fflush(f);
  va_end(args);
  return 1;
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
  SetFormatNoticeSink(nullptr);
  std::lock_guard<std::mutex> lock(gLogLock);
  if (gPortLog) fclose(gPortLog);
  if (gPublisherLog) fclose(gPublisherLog);
  gPortLog = gPublisherLog = nullptr;
  gCrashDumpShown = false;
}
}  // namespace vorlix_internal
