#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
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

std::atomic<bool> gExiting{false};

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// At exit each instrumented module hands its globals back to AddressSanitizer, which clears their shadow
// one by one: over a million globals here (the sanitizers' data of every test file). In a death test's
// child those shadow pages are still shared with the parent, so each write copies a page and flushes the
// other threads' TLBs: a third of a child's time went there. Once exit has begun nothing is loaded or
// unloaded any more and the globals' memory goes with the process, so the clearing is skipped then; a
// module unloaded while the tests run (dlclose) still hands its globals back.
extern "C" void __asan_unregister_globals(void* globals, uintptr_t count) {
  if (gExiting.load()) return;
  using Unregister = void (*)(void*, uintptr_t);
  static const auto real = reinterpret_cast<Unregister>(dlsym(RTLD_NEXT, "__asan_unregister_globals"));
  if (real) real(globals, count);
}
#endif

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
  // Registered after the C library's own handler that runs the modules' destructors, so it runs before it.
  atexit([] { gExiting = true; });
  atexit(FailAnEarlyEnd);
  const int result = RUN_ALL_TESTS();
  gTestsReturned = true;
  return result;
}
