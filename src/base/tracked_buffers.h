// The tracked buffer pool: large scratch buffers of the archive readers are handed back here and
// reused, and whatever is still held at the end is reported as a leak. Main thread only; no lock.
#pragma once

#include <cstddef>
#include <cstdint>

void* vorlix_alloc(size_t size);
void vorlix_free(void* pointer);
void vorlix_cleanupAlloc(bool closing);
extern int vorlix_memAlloc_nbFree;
size_t vorlix_trackedBufferCount();
int64_t vorlix_trackedByteTotal();
