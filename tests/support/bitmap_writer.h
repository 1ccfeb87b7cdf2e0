// Writes the bitmap entries of the LOD archives for fixtures and the sample data set: a 24-bit bitmap is
// a 12-byte head (u32 pixel byte count, width, height) and width x height pixels of blue, green and red
// bytes, rows top to bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// width x height 0xRRGGBB colours.
std::string BuildBitmap24Entry(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgb);
