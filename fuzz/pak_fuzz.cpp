// PAK archives from arbitrary bytes: the table is checked and every page of every entry is read.
#include <cstdint>
#include <cstdio>
#include <string>

#include "pak_input.h"
#include "render/PakManager.h"
#include "shell/vorlix.h"

// The readers log every step on the console; keep the fuzzer's own output readable.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  WithPakArchive(bytes, [](PakManager& pak) {
    std::string error;
    for (const PakEntryInfo& entry : pak.entryList()) {
      for (uint32_t i = 0; i < entry.nbSheets; ++i) {
        uint8_t* page =
            pak.tryReadSheet(entry.sheetOffset(i), entry.ddsSizeCompressed[i], entry.ddsSizeUncompressed[i], error);
        if (page) vorlix_free(page);
      }
    }
  });
  return 0;
}
