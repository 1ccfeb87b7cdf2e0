#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/global_watch.h"
#include "support/process_home.h"

namespace {

pid_t gTestProcess = 0;
bool gTestsReturned = false;

// ctest runs a group of tests in one process and reads its exit code: a test that ended the process from
// the inside (exit outside a death statement) would pass the group with the rest of it never run. Such an
// end fails instead. A death test's child is another process and ends as its statement says.
void FailAnEarlyEnd() {
  if (getpid() != gTestProcess || gTestsReturned) return;
  fprintf(stderr, "the test program ended inside a test, before the rest of its tests ran\n");
  _exit(3);
}

}  // namespace

// The clip writer's Vorbis encoder keeps part of its set-up for more than two channels past
// vorbis_info_clear (a six-channel clip shows it); only the tests encode, and the leak is the library's.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:vorbis_encode_setup_init\n";
}

int main(int argc, char** argv) {
  // Before anything reads HOME: no test reaches the real user folder.
  ProcessHome home;
  testing::InitGoogleTest(&argc, argv);
  WatchGlobalsIfAsked();
  // ctest runs a few tests of one suite to a process (cmake/suite_tests.cmake), so a death test forks from
  // a process where earlier tests ran: each test stops the threads it started before it ends, and before a
  // death statement of its own. "fast" keeps the child's files in the parent's temporary folders, where
  // the test looks at them afterwards.
  GTEST_FLAG_SET(death_test_style, "fast");
  gTestProcess = getpid();
  atexit(FailAnEarlyEnd);
  const int result = RUN_ALL_TESTS();
  gTestsReturned = true;
  return result;
}
