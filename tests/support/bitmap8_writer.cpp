/*
 * Appends head, pixels and palette to one string; the caller must pass width x height indexes, as
 * the head's count comes from the sizes alone.
 */
#include "support/bitmap8_writer.h"

#include "base/byte_reader.h"

std::string BuildBitmap8Entry(uint32_t width, uint32_t height, const std::vector<uint8_t>& indexes,
                              const PaletteColours& palette) {
  std::string out;
  PutU32(out, width * height);
  PutU32(out, width);
  PutU32(out, height);
  out.append(indexes.begin(), indexes.end());
  for (const auto& c : palette)
    for (uint8_t v : c) PutU8(out, v);
  return out;
}
