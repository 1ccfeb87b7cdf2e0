// Sound archive indexes from arbitrary bytes: the index is checked, then every sample is found by name
// and read.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render/sndarchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FILE* file = fmemopen(bytes.data(), bytes.size() ? bytes.size() : 1, "rb");
  if (!file) return 0;
  SoundArchiveIndex index;
  std::string error;
  if (!index.OpenStream(file, "fuzz.snd", error)) return 0;
  std::vector<uint8_t> sample;
  for (const SoundArchiveEntry& entry : index.Entries()) {
    const SoundArchiveEntry* found = index.Find(entry.name);
    if (found) index.ReadEntry(*found, sample);
  }
  return 0;
}
