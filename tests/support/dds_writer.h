// Writes DDS pages for fixtures: the 128-byte header (signature, height, width, FourCC) followed by
// level-0 blocks, and solid-colour blocks of the three DXT formats.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A page of fourCC ("DXT1", "DXT3", "DXT5" or anything else for broken pages) with these blocks.
std::string BuildDdsPage(const char* fourCC, uint32_t width, uint32_t height, const std::string& blocks);
// Bytes of level 0 for a page of that size and format: block size x ceil(h / 4) x ceil(w / 4).
uint64_t DdsLevelZeroSize(const char* fourCC, uint32_t width, uint32_t height);

// One 4 x 4 block of a single colour (8 bits a channel, quantised to 5:6:5; alpha where the format has it).
std::string SolidDxt1Block(uint8_t r, uint8_t g, uint8_t b);
std::string SolidDxt3Block(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
std::string SolidDxt5Block(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// Blocks repeated to fill level 0 of a page of that size.
std::string RepeatBlock(const std::string& block, uint32_t width, uint32_t height);

// Compresses a picture of width x height 0xAARRGGBB pixels, rows top to bottom, into level-0 blocks:
// "DXT1" (opaque colour, or transparent where alpha is below 128) or "DXT5" (colour and 8-bit alpha).
// Each 4 x 4 block takes its two most distant colours as endpoints and every pixel the nearest of the
// interpolated colours; edge blocks of sides that are not multiples of 4 repeat the last row or column.
// A block of one colour comes back exactly (as far as 5:6:5 holds it).
std::string EncodeDxtBlocks(const char* fourCC, uint32_t width, uint32_t height,
                            const std::vector<uint32_t>& argb);
// The page: the header and the encoded blocks.
std::string BuildDdsImage(const char* fourCC, uint32_t width, uint32_t height,
                          const std::vector<uint32_t>& argb);
// The same for a picture given in bands of 4 rows (fewer in a last band), top to bottom: fill receives
// each band cleared (0) and writes its rows, starting at picture row top. A page of megabytes, mostly
// clear margin, is then never held whole. Gives the bytes BuildDdsImage gives for the whole picture.
std::string BuildDdsImageInBands(const char* fourCC, uint32_t width, uint32_t height,
                                 const std::function<void(uint32_t top, std::vector<uint32_t>& band)>& fill);
