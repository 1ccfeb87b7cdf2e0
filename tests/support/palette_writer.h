// Writes ".pal" palette entries for fixtures and the sample data set: a 24-byte RIFF palette head, then
// 256 entries of red, green, blue and a zero byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>

using PaletteColours = std::array<std::array<uint8_t, 3>, 256>;

std::string BuildPalEntry(const PaletteColours& colours);
