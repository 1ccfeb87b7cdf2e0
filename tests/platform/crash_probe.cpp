// A plain program (built without sanitizers, whose allocators would catch the fault first) that
// corrupts its heap the way a double free does and lets the fatal-signal handlers report it:
//
//   crash_probe <report path>
//
// The installed filter allocates, as a rich report would: a handler that ran it after the allocator
// failed would wait forever on the allocator's lock. An alarm turns such a hang into SIGALRM.
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/crash.h"

namespace {

void* Nothing(void*) { return nullptr; }

void AllocatingFilter(const char* description) {
  std::string text(4096, ' ');
  text += description;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  alarm(20);
  // A second thread makes the allocator take its arena lock, which it holds when it finds the fault.
  pthread_t thread;
  pthread_create(&thread, nullptr, Nothing, nullptr);
  pthread_join(thread, nullptr);
  vorlix_setFatalSignalReport(argv[1], "probe: fatal signal\n");
  vorlix_installFatalHandlers(AllocatingFilter);
  // Too large for the per-thread caches and the fast bins: the second free reaches the locked path.
  char* volatile block = static_cast<char*>(malloc(2000));
  block[0] = 1;
  free(block);
  free(block);
  return 0;
}
