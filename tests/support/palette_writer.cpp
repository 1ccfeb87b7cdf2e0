/*
 * Builds a RIFF palette in memory, its two nested sizes known in advance because the colour count
 * is fixed at 256.
 */
#include "support/palette_writer.h"

#include "base/byte_reader.h"

std::string BuildPalEntry(const PaletteColours& colours) {
  std::string out = "RIFF";
  PutU32(out, 4 + 8 + 4 + 256 * 4);
  out += "PAL data";
  PutU32(out, 4 + 256 * 4);
  PutU16(out, 0x300);
  PutU16(out, 256);
  for (const auto& c : colours) {
    PutU8(out, c[0]);
    PutU8(out, c[1]);
    PutU8(out, c[2]);
    PutU8(out, 0);
  }
  return out;
}
