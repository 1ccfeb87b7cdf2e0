// LOD archives from arbitrary bytes: the directory is checked, then every entry is found by its name and
// read whole and in the pieces a bitmap reader takes (head, body, palette), and past its end.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render/lodfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FILE* file = fmemopen(bytes.data(), bytes.size() ? bytes.size() : 1, "rb");
  if (!file) return 0;
  LODFile lod;
  if (lod.OpenStream(file, "fuzz.lod") != 0) return 0;
  std::vector<LODEntry> entries = lod.Entries();
  for (const LODEntry& entry : entries) {
    if (!lod.SeekEntry(entry.name)) continue;
    lod.ResetRead();
    // Keep each buffer to what an entry of this input can hold.
    int32_t total = static_cast<int32_t>(entry.size > (1u << 22) ? (1u << 22) : entry.size);
    std::vector<uint8_t> whole(static_cast<size_t>(total) + 1);
    lod.Read(whole.data(), total);
    lod.Read(whole.data(), 1);
    lod.ResetRead();
    int32_t head = total < 12 ? total : 12;
    lod.Read(whole.data(), head);
    lod.Read(whole.data(), total - head);
  }
  lod.SeekEntry("");
  lod.SeekEntry("zzzzzzzzzzzzzzz");
  return 0;
}
