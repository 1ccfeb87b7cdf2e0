/*
 * Drives the program's logging, assertion, crash and tracked-allocation functions and checks what
 * they leave on the console, in the user folder and in their counters. A log test sets the report
 * switches before it opens the logs, since opening decides which files are written; a message's
 * mask then picks the destinations, 1 the console, 2 the port log and 4 the publisher log. Paths
 * that end the process run in a googletest death-test child, and the parent then reads the log or
 * crash dump which that child left on disk.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "base/format.h"
#include "platform/crash.h"
#include "shell/vorlix.h"
#include "support/shell_fixture.h"

class Log : public ShellTest {
 protected:
  std::string PortLog() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/vorlix_log.txt"); }
  std::string PublisherLog() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/tavrune_log.txt"); }
  std::string CrashDump() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"); }
};

TEST_F(Log, MasksReachOnlyTheOpenDestinations) {
  // No log file open: mask 3 reaches the console only, mask 6 nothing.
  testing::internal::CaptureStdout();
  EXPECT_EQ(vorlix_logMessage(3, "three %d\n", 3), 1);
  EXPECT_EQ(vorlix_logMessage(6, "six\n"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "three 3\n");

  vorlix_vorlixReport = 1;  // only the port log is asked for
  testing::internal::CaptureStdout();
  vorlix_openLogs();
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  vorlix_logMessage(2, "port only\n");
  vorlix_logMessage(4, "publisher only\n");
  vorlix_logMessage(7, "everywhere %s\n", "open");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "everywhere open\n");
  // Read while the log is still open, so a message has to be in the file by the time
  // vorlix_logMessage returns, not held in a buffer.
  EXPECT_EQ(PortLog(), "port only\neverywhere open\n");
  EXPECT_EQ(PublisherLog(), "") << "the publisher log was not asked for";
}

TEST_F(Log, BothSwitchesOpenBothFilesFromEmpty) {
  home.WriteFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/tavrune_log.txt", "old run\n");
  vorlix_vorlixReport = 1;
  vorlix_tavReport = 1;
  testing::internal::CaptureStdout();
  vorlix_openLogs();
  testing::internal::GetCapturedStdout();
  vorlix_logMessage(6, "an error %d\n", 6);
  EXPECT_EQ(PortLog(), "an error 6\n");
  EXPECT_EQ(PublisherLog(), "an error 6\n") << "opened for writing from empty";
}

TEST_F(Log, AssertionLogsDumpsShowsTheBoxAndExitsWithOne) {
  vorlix_vorlixReport = 1;
  testing::internal::CaptureStdout();
  vorlix_openLogs();
  testing::internal::GetCapturedStdout();
  int value = 0;
  EXPECT_EXIT(VORLIX_ASSERT(value == 1), testing::ExitedWithCode(1),
              "\\[Assert Failed\\] The program has encountered an undefined behavior, see the logs for more details");
  // MatchesRegex has to match the whole text, so the assertion may add just this one line. The
  // line number is left open, so that edits higher up do not break the test.
  EXPECT_THAT(PortLog(), testing::MatchesRegex("VORLIX_ASSERT\\(value == 1\\) failed at tests/shell/log_test.cpp, "
                                               "line: [0-9]+\n"));
  std::string dump = CrashDump();
  EXPECT_THAT(dump, testing::HasSubstr("reason: VORLIX_ASSERT(value == 1) failed at tests/shell/log_test.cpp"));
  EXPECT_THAT(dump, testing::HasSubstr("backtrace:"));
}

TEST_F(Log, HaltUsesTheErrorCaption) {
  vorlix_tavReport = 1;
  testing::internal::CaptureStdout();
  vorlix_openLogs();
  testing::internal::GetCapturedStdout();
  EXPECT_EXIT(VORLIX_HALT(), testing::ExitedWithCode(1), "\\[Error\\] The program has encountered");
  EXPECT_THAT(PublisherLog(), testing::MatchesRegex("VORLIX_HALT at tests/shell/log_test.cpp, line: [0-9]+\n"));
  EXPECT_THAT(CrashDump(), testing::HasSubstr("reason: VORLIX_HALT at"));
}

TEST_F(Log, AssertionWithNoLogOpenStillDumpsAndExits) {
  EXPECT_EXIT(VORLIX_ASSERT(false), testing::ExitedWithCode(1), "\\[Assert Failed\\]");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(false)"));
}

TEST_F(Log, AssertionOnAnotherThreadEndsTheProcessAtOnce) {
  // If the assertion returned, or ended just its own thread, join() would come back and exit(0)
  // would give the wrong code. A code of 1 shows that the failing thread ended the process.
  EXPECT_EXIT(
      {
        std::thread t([] { VORLIX_ASSERT(1 + 1 == 3); });
        t.join();
        exit(0);
      },
      testing::ExitedWithCode(1), "\\[Assert Failed\\]");
}

TEST_F(Log, FatalSignalShowsOneBoxAndWritesTheDump) {
  // The handlers are installed inside the child, so the parent test process keeps its own signal
  // handling. SIGSEGV is 11 on Linux, the number looked for in the dump.
  EXPECT_DEATH(
      {
        vorlix_installLastChanceHandlers();
        raise(SIGSEGV);
      },
      "\\[Error\\] An unknown exception has occurred.");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("reason: signal 11"));
}

TEST_F(Log, SecondRunOfTheFilterShowsNothing) {
  testing::internal::CaptureStderr();
  // Called directly, the filter returns, so both calls run in this one process. The whole of
  // stderr is compared, so a second box would show up, and the first reason must still be in the
  // dump.
  vorlix_unhandledExceptionFilter("first");
  vorlix_unhandledExceptionFilter("second");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "[Error] An unknown exception has occurred.\n");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("reason: first"));
}

TEST_F(Log, UncaughtExceptionGoesThroughTheFilter) {
  // An exception that leaves a thread's function ends in std::terminate, so the text "boom" has to
  // be fetched from the exception at that point.
  EXPECT_DEATH(
      {
        vorlix_installLastChanceHandlers();
        // Thrown on a thread of its own: nothing there can catch it.
        std::thread([] { throw std::runtime_error("boom"); }).join();
      },
      "An unknown exception has occurred.");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("uncaught exception: boom"));
}

class TrackedPool : public Log {};

TEST_F(TrackedPool, ReusesALargerFreeBufferAndKeepsItsSize) {
  testing::internal::CaptureStdout();
  void* big = vorlix_alloc(1000);
  vorlix_free(big);
  void* small = vorlix_alloc(10);
  std::string out = testing::internal::GetCapturedStdout();
  // A freed buffer stays in the pool, so the 10 bytes are served from the 1000-byte one. It keeps
  // its recorded size, which is why the total is 1000 and not 10 or 1010.
  EXPECT_EQ(small, big);
  EXPECT_EQ(vorlix_trackedByteTotal(), 1000);
  EXPECT_EQ(vorlix_memAlloc_nbFree, 0);
  EXPECT_THAT(out, testing::StartsWith("**** vorlix_alloc: (1000) 1000 bytes from @0x"));
  vorlix_free(small);
}

TEST_F(TrackedPool, TotalsPastWhatAnIntHolds) {
  // Two buffers of 1.25 GiB: never touched, so they cost address space only.
  const size_t size = (5ull << 30) / 4;
  testing::internal::CaptureStdout();
  void* first = vorlix_alloc(size);
  void* second = vorlix_alloc(size);
  std::string out = testing::internal::GetCapturedStdout();
  // Each buffer is 1342177280 bytes; two make 2684354560, past the 2147483647 that a 32-bit int
  // holds.
  EXPECT_EQ(vorlix_trackedByteTotal(), static_cast<int64_t>(2 * size));
  EXPECT_THAT(out, testing::HasSubstr("(2684354560) 1342177280 bytes"));
  testing::internal::CaptureStdout();
  vorlix_free(first);
  vorlix_free(second);
  // Freed buffers go on counting in the total until a cleanup drops them; without this call it
  // would not reach 0.
  vorlix_cleanupAlloc(true);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(vorlix_trackedByteTotal(), 0);
}

TEST_F(TrackedPool, EleventhFreeBufferTriggersOneCleanup) {
  testing::internal::CaptureStdout();
  void* held = vorlix_alloc(5);
  void* buffers[11];
  // All eleven are taken before the first is freed, or a later request would reuse a free buffer
  // and the count would fall short.
  for (void*& b : buffers) b = vorlix_alloc(100);
  for (int i = 0; i < 10; ++i) vorlix_free(buffers[i]);
  EXPECT_EQ(vorlix_memAlloc_nbFree, 10);
  // Ten free ones, the last of the eleven still in use and the held one make 12. Ten free buffers
  // are kept; the next one freed sets off the cleanup.
  EXPECT_EQ(vorlix_trackedBufferCount(), 12u);
  vorlix_free(buffers[10]);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(vorlix_memAlloc_nbFree, 0);
  EXPECT_EQ(vorlix_trackedBufferCount(), 1u) << "the buffer in use stays";
  EXPECT_EQ(vorlix_trackedByteTotal(), 5);
  vorlix_free(held);
}

TEST_F(TrackedPool, ClosingReportsEachLeakOnce) {
  vorlix_vorlixReport = 1;
  testing::internal::CaptureStdout();
  vorlix_openLogs();
  void* a = vorlix_alloc(7);
  void* b = vorlix_alloc(9);
  // Neither buffer was freed, so the closing cleanup finds both as leaks. It drops them as well as
  // naming them, hence the "alloc left 0" at the end of the log.
  vorlix_cleanupAlloc(true);
  testing::internal::GetCapturedStdout();
  std::string log = PortLog();
  // Each leak named exactly once.
  for (const char* line : {"leak = 7 bytes from @0x", "leak = 9 bytes from @0x"}) {
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << line;
  }
  EXPECT_THAT(log, testing::EndsWith("**** vorlix_cleanupAlloc: alloc left 0\n"));
  (void)a;
  (void)b;
}

TEST_F(TrackedPool, UnknownPointerIsAnAssertion) {
  int local = 0;
  // The address is a stack variable's and never came from vorlix_alloc, so the pool has no entry
  // for it.
  EXPECT_EXIT(vorlix_free(&local), testing::ExitedWithCode(1), "\\[Assert Failed\\]");
}

// Two copies of the program on one user folder: the second neither empties the first one's log nor
// writes into it, but says so and logs to a file of its own; a file the first copy let go is taken again.
TEST_F(Log, ASecondCopyOnTheSameUserFolderLogsToAFileOfItsOwn) {
  testing::internal::CaptureStdout();
  const std::string folder = vorlix_getUserFolder();
  testing::internal::GetCapturedStdout();
  home.WriteFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/vorlix_log.txt", "the first copy's line\n");
  // The first copy, as another process holds it.
  const int first = open((folder + "/vorlix_log.txt").c_str(), O_WRONLY);
  ASSERT_GE(first, 0);
  // A flock lock belongs to the open file description, so the program's own opening of this file
  // conflicts with it although both are in one process.
  ASSERT_EQ(flock(first, LOCK_EX | LOCK_NB), 0);

  vorlix_vorlixReport = 1;
  testing::internal::CaptureStdout();
  vorlix_openLogs();
  vorlix_logMessage(LOG_PORT, "the second copy's line\n");
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "The user folder is in use by another copy of the program: this one logs to 'vorlix_log_2.txt'\n");
  // The first copy's line survives, so the lock has to be tried before the file is emptied.
  EXPECT_EQ(PortLog(), "the first copy's line\n");
  EXPECT_EQ(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/vorlix_log_2.txt"),
            "The user folder is in use by another copy of the program, which logs to 'vorlix_log.txt'\n"
            "the second copy's line\n");

  // The reset also clears the report switch, so it is set again below. Closing the descriptor
  // gives up the first copy's lock, and the next opening takes vorlix_log.txt and empties it.
  vorlix_resetForTests();
  close(first);
  vorlix_vorlixReport = 1;
  testing::internal::CaptureStdout();
  vorlix_openLogs();
  vorlix_logMessage(LOG_PORT, "alone again\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(PortLog(), "alone again\n");
}

// A text table line that names fewer things than the program gives it is reported once, on the console
// and in the port log, and still shown.
TEST_F(Log, ATextWithSurplusArgumentsIsReportedOnce) {
  vorlix_vorlixReport = 1;
  testing::internal::CaptureStdout();
  vorlix_getUserFolder();  // made before, so that its console line stays out of the way
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  vorlix_openLogs();
  std::string first;
  std::string second;
  EXPECT_TRUE(FormatChecked(first, "General text 10.", {"Kept.gm1"}));
  // The same text with another argument: the report goes by the text, so this call adds no second
  // line, though it too answers true.
  EXPECT_TRUE(FormatChecked(second, "General text 10.", {"Other.gm1"}));
  const std::string line =
      "A text does not use all its arguments (1 arguments given, 0 used; the others are left "
      "out): \"General text 10.\"\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
  EXPECT_EQ(PortLog(), line);
  EXPECT_EQ(first, "General text 10.");
}
