// Sheet descriptions from arbitrary bytes (the first byte gives the sheet's page count, 1 to 8, the rest
// is the description): a description that parses names only pages of the sheet and sizes that are not
// negative; the frame check against pages of 256 x 256 then holds or fails cleanly.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/vorlix_spritesheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t pages = 1 + data[0] % 8;
  VorlixSheetFrameMap frames;
  bool hasShadow = false;
  std::string error;
  if (!vorlix_parseSheetDescription(data + 1, size - 1, "FUZZ", pages, frames, hasShadow, error)) {
    if (error.empty()) abort();
    return 0;
  }
  for (const auto& [name, f] : frames) {
    if (f.sheetId < 0 || static_cast<uint32_t>(f.sheetId) >= pages || f.width < 0 || f.height < 0) abort();
    if (f.hasShadow && (f.shadowSheetId < 0 || static_cast<uint32_t>(f.shadowSheetId) >= pages)) abort();
    if (f.hasShadow && !hasShadow) abort();
  }
  const std::vector<int32_t> sides(pages, 256);
  vorlix_checkSheetFrames(frames, sides, sides, "FUZZ", error);
  return 0;
}
