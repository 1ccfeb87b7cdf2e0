// The tracked buffer pool: large scratch buffers of the archive readers are handed back here and
// reused, and whatever is still held at the end is reported as a leak.
#include <cstdlib>
#include <vector>

#include "base/log.h"
#include "base/tracked_buffers.h"

namespace {

struct TrackedBuffer {
  void* pointer;
  size_t size;
  bool free;
};

std::vector<TrackedBuffer> gBuffers;
// 64 bits: a few large buffers add up past what an int holds.
int64_t gTotal = 0;

}  // namespace

int vorlix_memAlloc_nbFree = 0;

void* vorlix_alloc(size_t size) {
  if (vorlix_memAlloc_nbFree > 0) {
    for (TrackedBuffer& b : gBuffers) {
      if (b.free && b.size >= size) {
        b.free = false;
        --vorlix_memAlloc_nbFree;
        return b.pointer;
      }
    }
  }
  VORLIX_ASSERT_TEXT(size <= 0x7FFFFFFF, "size <= INT_MAX");
  void* alloc = malloc(size ? size : 1);
  VORLIX_ASSERT(alloc);
  gBuffers.push_back({alloc, size, false});
  gTotal += static_cast<int64_t>(size);
  vorlix_logMessage(3, "**** vorlix_alloc: (%lld) %zu bytes from @0x%04lX\n", static_cast<long long>(gTotal), size,
                    reinterpret_cast<unsigned long>(alloc));
  return alloc;
}

void vorlix_free(void* pointer) {
  bool found = false;
  for (TrackedBuffer& b : gBuffers) {
    if (b.pointer == pointer) {
      found = true;
      // Handing a buffer back twice would count it free twice.
      VORLIX_ASSERT_TEXT(!b.free, "!alreadyFree");
      b.free = true;
      ++vorlix_memAlloc_nbFree;
      break;
    }
  }
  VORLIX_ASSERT(found);
  if (vorlix_memAlloc_nbFree > 10) vorlix_cleanupAlloc(false);
}

void vorlix_cleanupAlloc(bool closing) {
  size_t i = 0;
  while (i < gBuffers.size()) {
    TrackedBuffer& b = gBuffers[i];
    if (!b.free) {
      if (closing)
        vorlix_logMessage(2, "**** vorlix_cleanupAlloc: leak = %zu bytes from @0x%04lX\n", b.size,
                          reinterpret_cast<unsigned long>(b.pointer));
      ++i;
      continue;
    }
    vorlix_logMessage(2, "**** vorlix_cleanupAlloc: freeing = %zu bytes from @0x%04lX\n", b.size,
                      reinterpret_cast<unsigned long>(b.pointer));
    unsigned long address = reinterpret_cast<unsigned long>(b.pointer);
    size_t size = b.size;
    free(b.pointer);
    gTotal -= static_cast<int64_t>(size);
    vorlix_logMessage(3, "**** vorlix_cleanupAlloc: (%lld) %zu bytes from @0x%04lX\n", static_cast<long long>(gTotal),
                      size, address);
    gBuffers[i] = gBuffers.back();
    gBuffers.pop_back();
    if (--vorlix_memAlloc_nbFree == 0) break;
  }
  vorlix_logMessage(2, "**** vorlix_cleanupAlloc: alloc left %d\n", vorlix_memAlloc_nbFree);
  VORLIX_ASSERT(!(closing && vorlix_memAlloc_nbFree > 0));
}

size_t vorlix_trackedBufferCount() { return gBuffers.size(); }
int64_t vorlix_trackedByteTotal() { return gTotal; }

namespace vorlix_internal {
void ReserveTrackedBuffers() { gBuffers.reserve(20); }
void ResetTrackedBuffersForTests() {
  for (TrackedBuffer& b : gBuffers) free(b.pointer);
  gBuffers.clear();
  gTotal = 0;
  vorlix_memAlloc_nbFree = 0;
}
}  // namespace vorlix_internal
