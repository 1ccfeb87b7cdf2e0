// Crash reports: only a whole report replaces an earlier one, and the fatal-signal path neither
// allocates nor hangs when the heap is what failed.
#include "platform/crash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <string>

#include "support/temp_home.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime calls these on every allocation and release (this toolchain ships no header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

namespace fs = std::filesystem;

// Checks what crash reporting leaves on disk and how a crashing process ends. The failures happen
// in child processes, forked by EXPECT_EXIT or by hand, while the parent lives on and reads the
// report they wrote through the shared path. The temporary home keeps each test's report apart
// from the others.
class CrashReport : public testing::Test {
 protected:
  TempHome home;
  // Built from home, so it has to stay declared after it: members are initialised in declaration
  // order.
  const std::string path = home.root() + "/crash.dmp";
};

// The size limit is set in the forked child only, so the parent can still write the third report.
// Ignoring SIGXFSZ turns the write past the limit into an error return instead of a kill; exit
// code 0 means the writer returned false.
TEST_F(CrashReport, AReportThatCannotBeWrittenWholeLeavesTheEarlierOne) {
  ASSERT_TRUE(vorlix_writeCrashReport(path.c_str(), "the first"));
  // A full disk, as far as this process can tell: nothing past 64 bytes of any file.
  EXPECT_EXIT(
      {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = 64;
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(vorlix_writeCrashReport(path.c_str(), "the second") ? 3 : 0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_THAT(home.ReadFile("crash.dmp"), testing::HasSubstr("reason: the first"));
  // The failed attempt must leave no partial file beside the report either.
  EXPECT_FALSE(fs::exists(path + ".new"));
  ASSERT_TRUE(vorlix_writeCrashReport(path.c_str(), "the third"));
  EXPECT_THAT(home.ReadFile("crash.dmp"), testing::HasSubstr("reason: the third"));
}

#if defined(__SANITIZE_ADDRESS__)
// Raised only after the hooks, the report path and the handlers are set up, since that preparation
// may allocate.
std::atomic<bool> gAllocationsForbidden{false};
// Leaves by _exit with a code of its own, so an allocation on the signal path shows as an exit
// instead of the expected death by SIGSEGV.
void EndOnAllocation(const volatile void*, size_t) {
  if (gAllocationsForbidden) _exit(99);
}
void IgnoreFree(const volatile void*) {}

TEST_F(CrashReport, TheSignalPathWritesItsReportWithoutAllocating) {
  EXPECT_EXIT(
      {
        __sanitizer_install_malloc_and_free_hooks(EndOnAllocation, IgnoreFree);
        vorlix_setFatalSignalReport(path.c_str(), "fatal signal seen\n");
        vorlix_installFatalHandlers([](const char*) {});
        gAllocationsForbidden = true;
        raise(SIGSEGV);
      },
      testing::KilledBySignal(SIGSEGV), "fatal signal seen");
  EXPECT_THAT(home.ReadFile("crash.dmp"), testing::HasSubstr("reason: signal 11 (Segmentation fault)"));
}
#endif

TEST_F(CrashReport, ADoubleFreeEndsTheProcessWithItsReportInsteadOfHanging) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    // Keeps what the dying probe prints out of the test's output.
    dup2(null, STDERR_FILENO);
    execl(ARDENT_CRASH_PROBE, ARDENT_CRASH_PROBE, path.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; the parent then finds a normal exit and prints 127.
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGABRT) << "SIGALRM means the handler hung";
  EXPECT_THAT(home.ReadFile("crash.dmp"), testing::HasSubstr("reason: signal 6 (Aborted)"));
}

}  // namespace
