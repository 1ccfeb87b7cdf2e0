// Writes PCX pictures for fixtures and the sample data set: the 128-byte head, run-length-encoded scan
// lines (each of an even number of bytes, as PCX writers pad them) and, for 8-bit pictures, the palette
// after the marker byte 12.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/palette_writer.h"

// The head: manufacturer 10, version 5, encoding 1, the depth, the window (0, 0) to (width - 1,
// height - 1), the planes and the bytes of each plane's scan line.
std::string BuildPcxHead(int width, int height, int bitsPerPixel, int planes, int bytesPerLine);
// One scan line encoded: runs of up to 63 equal bytes as a count byte (192 + count) and the value, other
// bytes below 192 as themselves.
std::string EncodePcxLine(const std::string& line);
// width x height palette indexes, rows top to bottom.
std::string BuildPcx8(int width, int height, const std::vector<uint8_t>& indexes,
                      const PaletteColours& palette);
// width x height 0xRRGGBB colours as three planes.
std::string BuildPcx24(int width, int height, const std::vector<uint32_t>& rgb);
// width x height pixels of 0 (black) or 1 (white), eight to a byte, the first in the top bit.
std::string BuildPcx1(int width, int height, const std::vector<uint8_t>& pixels);
