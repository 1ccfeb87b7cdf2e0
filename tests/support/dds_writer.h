// Writes DDS pages for fixtures: the 128-byte header (signature, height, width, FourCC) followed by
// level-0 blocks, and solid-colour blocks of the three DXT formats.
#pragma once

#include <cstddef>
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
// A picture placed on a page: width x height 0xAARRGGBB pixels, rows top to bottom, its top left corner at
// page pixel (x, y). Drawn at a scale, argb holds (width / scale) x (height / scale) pixels, each shown as
// a square of scale x scale (width and height are multiples of scale).
struct DdsPlacedPicture {
  const uint32_t* argb;
  uint32_t width, height, x, y, scale;
};
// The page of width x height that shows each picture at its place, clear (0) everywhere else: the bytes
// BuildDdsImage gives for that page drawn whole. Only the blocks under a picture are encoded; the rest
// of a page of megabytes, mostly clear margin, is one clear block copied. Each picture lies on the page
// at a multiple of 4 and shares no block with another (a caller's bug otherwise: the writer halts).
std::string BuildDdsImageOfPictures(const char* fourCC, uint32_t width, uint32_t height,
                                    const std::vector<DdsPlacedPicture>& pictures);
// The same page given to take a piece at a time, in order (the header, then a row of blocks at a time):
// a writer that compresses the page as it comes never holds it whole.
void StreamDdsImageOfPictures(const char* fourCC, uint32_t width, uint32_t height,
                              const std::vector<DdsPlacedPicture>& pictures,
                              const std::function<void(const char* bytes, size_t size)>& take);
