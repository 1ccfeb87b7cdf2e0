/*
 * Builds a sample from raw bytes and numbers it from a shared counter.
 */
#include "render/sample.h"

#include <atomic>

namespace {
std::atomic<uint64_t> gNextSampleSerial{1};
}

sample::sample(const char* name, const uint8_t* bytes, int32_t size) : resource(name, RESOURCE_TYPE_SAMPLE), serial(gNextSampleSerial++) {
  // Null or empty input still uses up a serial; length stays 0.
  if (bytes && size > 0) {
    data.assign(bytes, bytes + size);
    length = size;
  }
}
