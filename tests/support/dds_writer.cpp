#include "support/dds_writer.h"

#include <cstring>

#include "base/byte_reader.h"

namespace {

uint16_t To565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// A colour block whose sixteen pixels all take colour 0 (the colour itself, in four-colour mode).
std::string ColourBlock(uint8_t r, uint8_t g, uint8_t b) {
  std::string out;
  PutU16(out, To565(r, g, b));
  PutU16(out, 0);
  PutU32(out, 0);
  return out;
}

}  // namespace

std::string BuildDdsPage(const char* fourCC, uint32_t width, uint32_t height, const std::string& blocks) {
  std::string page(128, '\0');
  memcpy(page.data(), "DDS ", 4);
  std::string header;
  PutU32(header, 124);  // the header's own size field, as DDS writers set it
  memcpy(page.data() + 4, header.data(), 4);
  std::string size;
  PutU32(size, height);
  PutU32(size, width);
  memcpy(page.data() + 12, size.data(), 8);
  memcpy(page.data() + 84, fourCC, 4);
  return page + blocks;
}

uint64_t DdsLevelZeroSize(const char* fourCC, uint32_t width, uint32_t height) {
  const uint64_t block = memcmp(fourCC, "DXT1", 4) == 0 ? 8 : 16;
  return block * ((static_cast<uint64_t>(width) + 3) / 4) * ((static_cast<uint64_t>(height) + 3) / 4);
}

std::string SolidDxt1Block(uint8_t r, uint8_t g, uint8_t b) {
  // Colour 0 above colour 1 keeps the block in four-colour (opaque) mode; black needs no such care.
  return ColourBlock(r, g, b);
}

std::string SolidDxt3Block(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::string out;
  const uint8_t nibble = a >> 4;
  for (int i = 0; i < 8; ++i) PutU8(out, static_cast<uint8_t>(nibble | nibble << 4));
  return out + ColourBlock(r, g, b);
}

std::string SolidDxt5Block(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::string out;
  PutU8(out, a);
  PutU8(out, 0);
  for (int i = 0; i < 6; ++i) PutU8(out, 0);  // every pixel takes alpha 0, the first
  return out + ColourBlock(r, g, b);
}

std::string RepeatBlock(const std::string& block, uint32_t width, uint32_t height) {
  std::string out;
  const uint32_t count = ((width + 3) / 4) * ((height + 3) / 4);
  for (uint32_t i = 0; i < count; ++i) out += block;
  return out;
}
