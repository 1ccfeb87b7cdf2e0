// The HD assets' text files from arbitrary bytes (the first byte chooses): an HD font's glyph lines,
// which fill only glyphs 0 to 255, or "data/spriteFlagsInfo.txt", whose lists never hold more than four
// flags.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/vorlix_hdassets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> rejected;
  if (data[0] % 2 == 0) {
    auto font = std::make_unique<Vorlix__FontInfo>();
    vorlix_parseFontGlyphs(text, *font, rejected);
    for (int code = 0; code < 256; ++code)
      if (font->glyphs[code].present && font->glyphs[code].values[0] != code) abort();
    return 0;
  }
  VorlixSpriteFlagTable table;
  std::string error;
  if (!vorlix_parseSpriteFlags(text, table, rejected, error) && error.empty()) abort();
  for (const auto& [name, flags] : table)
    if (flags.size() > VORLIX_MAX_FLAGS_BY_BUILD || name.empty()) abort();
  return 0;
}
