// Writes the 8-bit bitmap entries of the LOD archives for fixtures and the sample data set: a 12-byte head
// (u32 pixel byte count = width x height, width, height), the palette indexes, rows top to bottom, and
// the palette, 256 x (red, green, blue).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/palette_writer.h"

std::string BuildBitmap8Entry(uint32_t width, uint32_t height, const std::vector<uint8_t>& indexes,
                              const PaletteColours& palette);
