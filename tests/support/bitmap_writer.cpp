/*
 * Appends head and pixels to one string; taking each colour's low byte first gives blue, green,
 * red, and bits above 23 are dropped.
 */
#include "support/bitmap_writer.h"

#include "base/byte_reader.h"

std::string BuildBitmap24Entry(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgb) {
  std::string out;
  PutU32(out, width * height * 3);
  PutU32(out, width);
  PutU32(out, height);
  for (uint32_t c : rgb) {
    PutU8(out, static_cast<uint8_t>(c & 0xFF));
    PutU8(out, static_cast<uint8_t>((c >> 8) & 0xFF));
    PutU8(out, static_cast<uint8_t>((c >> 16) & 0xFF));
  }
  return out;
}
