// The log: the console and the two log files, one whole message at a time.
#include "base/log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "base/files.h"
#include "base/format.h"
#include "base/logtap.h"

namespace {

FILE* gPortLog = nullptr;
FILE* gPublisherLog = nullptr;
// Serialises whole messages. It exists from the start (not only once the logs opened) so that lines of
// the two threads never interleave, even when the log set-up stopped early.
std::mutex gLogLock;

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

void vorlix_openLogFiles(const std::string& folder, bool portLog, bool publisherLog) {
  SetFormatNoticeSink(LogFormatNotice);
  if (portLog && !OpenLog(folder, "vorlix_log.txt", gPortLog)) return;
  if (publisherLog && !OpenLog(folder, "tavrune_log.txt", gPublisherLog)) return;
}

void (*vorlix_logTap)(const char* text) = nullptr;

int vorlix_logMessage(int mask, const char* format, ...) {
  std::lock_guard<std::mutex> lock(gLogLock);
  if (vorlix_logTap) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    vorlix_logTap(text);
  }
  if (!gPortLog) mask &= ~LOG_PORT;
  if (!gPublisherLog) mask &= ~LOG_PUBLISHER;
  if (mask == 0) return 0;
  va_list args;
  va_start(args, format);
  FILE* destinations[] = {(mask & LOG_PORT) ? gPortLog : nullptr,
                          (mask & LOG_PUBLISHER) ? gPublisherLog : nullptr,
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

void vorlix_closeLogFiles() {
  SetFormatNoticeSink(nullptr);
  std::lock_guard<std::mutex> lock(gLogLock);
  if (gPortLog) fclose(gPortLog);
  if (gPublisherLog) fclose(gPublisherLog);
  gPortLog = gPublisherLog = nullptr;
}
