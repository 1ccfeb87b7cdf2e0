#include "support/dds_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/byte_reader.h"

namespace {

// Each channel to the nearest value that 5:6:5 holds.
uint16_t To565(uint8_t r, uint8_t g, uint8_t b) {
  const int r5 = (r * 31 + 127) / 255, g6 = (g * 63 + 127) / 255, b5 = (b * 31 + 127) / 255;
  return static_cast<uint16_t>(r5 << 11 | g6 << 5 | b5);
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

namespace {

struct Rgb8 {
  int r, g, b;
};

Rgb8 Expand565(uint16_t c) {
  const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

int Distance(const Rgb8& a, const Rgb8& b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

Rgb8 Mix(const Rgb8& a, const Rgb8& b, int wa, int wb) {
  const int sum = wa + wb;
  return {(a.r * wa + b.r * wb) / sum, (a.g * wa + b.g * wb) / sum, (a.b * wa + b.b * wb) / sum};
}

void PutLe16(char* out, uint16_t v) {
  out[0] = static_cast<char>(v & 0xFF);
  out[1] = static_cast<char>(v >> 8);
}

void PutLe32(char* out, uint32_t v) {
  PutLe16(out, static_cast<uint16_t>(v & 0xFFFF));
  PutLe16(out + 2, static_cast<uint16_t>(v >> 16));
}

// The colour half of a block (8 bytes at out): 4-colour mode (colour 0 above colour 1) unless transparent
// pixels ask for 3-colour mode with index 3 transparent (DXT1 only).
void EncodeColourBlock(const uint32_t (&block)[16], bool allowTransparent, char* out) {
  bool transparent[16], unseen[16];
  bool anyTransparent = false;
  for (int i = 0; i < 16; ++i) {
    transparent[i] = allowTransparent && (block[i] >> 24) < 128;
    anyTransparent = anyTransparent || transparent[i];
    // A pixel that shows nothing does not choose the endpoints.
    unseen[i] = transparent[i] || (block[i] >> 24) == 0;
  }
  // Each pixel's 565 form once, not once per pair: the sample data set encodes millions of blocks.
  uint16_t packed[16];
  Rgb8 expanded[16];
  for (int i = 0; i < 16; ++i) {
    packed[i] = To565((block[i] >> 16) & 0xFF, (block[i] >> 8) & 0xFF, block[i] & 0xFF);
    expanded[i] = Expand565(packed[i]);
  }
  // The endpoints are the first pair of seen pixels, in pixel order, farthest apart. That pair is always
  // two first showings of their colours (a later showing of either would make a pair as far apart that
  // comes first), so only distinct colours are compared: an HD picture's block has a handful.
  uint16_t distinct[16];
  Rgb8 distinctExpanded[16];
  int count = 0;
  for (int i = 0; i < 16; ++i) {
    if (unseen[i]) continue;
    bool known = false;
    for (int k = 0; k < count && !known; ++k) known = distinct[k] == packed[i];
    if (known) continue;
    distinct[count] = packed[i];
    distinctExpanded[count++] = expanded[i];
  }
  uint16_t c0 = 0, c1 = 0;
  int farthest = -1;
  for (int i = 0; i < count; ++i)
    for (int j = i; j < count; ++j) {
      const int d = Distance(distinctExpanded[i], distinctExpanded[j]);
      if (d > farthest) {
        farthest = d;
        c0 = distinct[i];
        c1 = distinct[j];
      }
    }
  if (anyTransparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);
  const Rgb8 e0 = Expand565(c0), e1 = Expand565(c1);
  Rgb8 palette[4] = {e0, e1, {}, {}};
  uint32_t colours = 2;
  if (anyTransparent) {
    palette[colours++] = Mix(e0, e1, 1, 1);
  } else if (c0 != c1) {
    palette[colours++] = Mix(e0, e1, 2, 1);
    palette[colours++] = Mix(e0, e1, 1, 2);
  }
  // Each pixel the nearest colour; a colour met before in the block takes the index it took then.
  uint32_t indexes = 0, met[16], metIndex[16];
  int metCount = 0;
  for (int i = 0; i < 16; ++i) {
    uint32_t index = 3;
    if (!transparent[i]) {
      const uint32_t rgb = block[i] & 0xFFFFFF;
      int k = 0;
      while (k < metCount && met[k] != rgb) ++k;
      if (k < metCount) {
        index = metIndex[k];
      } else {
        const Rgb8 p = {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                        static_cast<int>(rgb & 0xFF)};
        index = 0;
        int nearest = Distance(p, palette[0]);
        for (uint32_t c = 1; c < colours; ++c) {
          const int d = Distance(p, palette[c]);
          if (d < nearest) {
            nearest = d;
            index = c;
          }
        }
        met[metCount] = rgb;
        metIndex[metCount++] = index;
      }
    }
    indexes |= index << (2 * i);
  }
  PutLe16(out, c0);
  PutLe16(out + 2, c1);
  PutLe32(out + 4, indexes);
}

// The alpha half of a DXT5 block (8 bytes at out): 8-level mode between the largest and smallest alpha.
void EncodeAlphaBlock(const uint32_t (&block)[16], char* out) {
  int a0 = 0, a1 = 255;
  for (uint32_t p : block) {
    a0 = std::max(a0, static_cast<int>(p >> 24));
    a1 = std::min(a1, static_cast<int>(p >> 24));
  }
  int levels[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
  for (int k = 2; k < 8; ++k) levels[k] = ((8 - k) * a0 + (k - 1) * a1) / 7;
  uint64_t indexes = 0;
  for (int i = 0; i < 16; ++i) {
    const int a = static_cast<int>(block[i] >> 24);
    int best = 0;
    for (int k = 1; k < (a0 == a1 ? 1 : 8); ++k)
      if (std::abs(levels[k] - a) < std::abs(levels[best] - a)) best = k;
    indexes |= static_cast<uint64_t>(best) << (3 * i);
  }
  out[0] = static_cast<char>(a0);
  out[1] = static_cast<char>(a1);
  for (int i = 0; i < 6; ++i) out[2 + i] = static_cast<char>((indexes >> (8 * i)) & 0xFF);
}

// Bytes the encoder writes: 16 a block for DXT5, 8 for every other FourCC (colour only).
size_t EncodedSize(const char* fourCC, uint32_t width, uint32_t height) {
  const size_t block = memcmp(fourCC, "DXT5", 4) == 0 ? 16 : 8;
  return block * ((size_t{width} + 3) / 4) * ((size_t{height} + 3) / 4);
}

// Encodes blocks one after another; a block like the one before it (the clear margins of a page, flat
// areas) is not encoded again, nor one met a little before (an HD picture's pixels drawn at a factor make
// the same few blocks over and over): a block's bytes depend on its sixteen pixels alone.
class BlockEncoder {
 public:
  explicit BlockEncoder(const char* fourCC) : dxt5_(memcmp(fourCC, "DXT5", 4) == 0) {}
  size_t BlockSize() const { return dxt5_ ? 16 : 8; }
  // The block's bytes at out; answers the end of them.
  char* Put(const uint32_t (&block)[16], char* out) {
    // Plain loops rather than memcpy and memcmp: the sanitizers' calls for those cost more than the
    // sixteen pixels of a margin block.
    if (!encodedAny_ || !std::equal(block, block + 16, last_)) {
      uint32_t hash = 0;
      for (uint32_t p : block) hash = (hash ^ p) * 0x9E3779B1u;
      Known& known = known_[hash >> (32 - kKnownBits)];
      if (!known.used || !std::equal(block, block + 16, known.pixels)) {
        if (dxt5_) EncodeAlphaBlock(block, known.encoded);
        EncodeColourBlock(block, !dxt5_, known.encoded + (dxt5_ ? 8 : 0));
        std::copy_n(block, 16, known.pixels);
        known.used = true;
      }
      std::copy_n(known.encoded, 16, lastEncoded_);
      std::copy_n(block, 16, last_);
      encodedAny_ = true;
    }
    return std::copy_n(lastEncoded_, BlockSize(), out);
  }

 private:
  static constexpr int kKnownBits = 8;
  struct Known {
    uint32_t pixels[16];
    char encoded[16];
    bool used;
  };
  bool dxt5_;
  uint32_t last_[16] = {};
  char lastEncoded_[16] = {};
  bool encodedAny_ = false;
  std::vector<Known> known_ = std::vector<Known>(size_t{1} << kKnownBits, Known{{}, {}, false});
};

// Encodes the blocks of a whole picture into out, which holds EncodedSize bytes: straight into the page.
void EncodeDxtBlocksInto(const char* fourCC, uint32_t width, uint32_t height,
                         const std::vector<uint32_t>& argb, char* out) {
  BlockEncoder encoder(fourCC);
  for (uint32_t by = 0; by < height; by += 4) {
    for (uint32_t bx = 0; bx < width; bx += 4) {
      uint32_t block[16];
      if (bx + 4 <= width && by + 4 <= height) {
        for (uint32_t row = 0; row < 4; ++row)
          for (uint32_t col = 0; col < 4; ++col)
            block[4 * row + col] = argb[static_cast<size_t>(by + row) * width + bx + col];
      } else {
        for (uint32_t i = 0; i < 16; ++i) {
          const uint32_t x = std::min(bx + i % 4, width - 1), y = std::min(by + i / 4, height - 1);
          block[i] = argb[static_cast<size_t>(y) * width + x];
        }
      }
      out = encoder.Put(block, out);
    }
  }
}

// A whole picture of width x height pixels, as a caller of the encoder must give.
void RequireWholePicture(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
  if (argb.size() != size_t{width} * height) {
    fprintf(stderr, "dds_writer: %zu pixels for a %ux%u picture\n", argb.size(), width, height);
    abort();
  }
}

constexpr size_t kDdsHeaderSize = 128;

// The page's header followed by room for its blocks.
std::string PageForBlocks(const char* fourCC, uint32_t width, uint32_t height) {
  std::string page = BuildDdsPage(fourCC, width, height, std::string());
  page.resize(kDdsHeaderSize + EncodedSize(fourCC, width, height));
  return page;
}

}  // namespace

std::string EncodeDxtBlocks(const char* fourCC, uint32_t width, uint32_t height,
                            const std::vector<uint32_t>& argb) {
  RequireWholePicture(width, height, argb);
  std::string out(EncodedSize(fourCC, width, height), '\0');
  EncodeDxtBlocksInto(fourCC, width, height, argb, out.data());
  return out;
}

std::string BuildDdsImage(const char* fourCC, uint32_t width, uint32_t height,
                          const std::vector<uint32_t>& argb) {
  RequireWholePicture(width, height, argb);
  std::string page = PageForBlocks(fourCC, width, height);
  EncodeDxtBlocksInto(fourCC, width, height, argb, page.data() + kDdsHeaderSize);
  return page;
}

std::string BuildDdsImageOfPictures(const char* fourCC, uint32_t width, uint32_t height,
                                    const std::vector<DdsPlacedPicture>& pictures) {
  std::string page;
  page.reserve(kDdsHeaderSize + EncodedSize(fourCC, width, height));
  StreamDdsImageOfPictures(fourCC, width, height, pictures,
                           [&page](const char* bytes, size_t size) { page.append(bytes, size); });
  return page;
}

void StreamDdsImageOfPictures(const char* fourCC, uint32_t width, uint32_t height,
                              const std::vector<DdsPlacedPicture>& pictures,
                              const std::function<void(const char* bytes, size_t size)>& take) {
  // Each picture's blocks: from its corner to its sides rounded up to 4, as far as the page goes.
  struct Blocks {
    uint32_t left, top, right, bottom;
  };
  const uint32_t pageColumns = (width + 3) / 4, pageRows = (height + 3) / 4;
  std::vector<Blocks> blocks;
  for (const DdsPlacedPicture& p : pictures) {
    if (p.scale == 0 || p.width % p.scale != 0 || p.height % p.scale != 0) {
      fprintf(stderr, "dds_writer: a %ux%u picture drawn at scale %u\n", p.width, p.height, p.scale);
      abort();
    }
    if (p.x % 4 != 0 || p.y % 4 != 0 || p.x > width || p.y > height || p.width > width - p.x ||
        p.height > height - p.y) {
      fprintf(stderr,
              "dds_writer: a %ux%u picture at (%u, %u) does not lie on a %ux%u page at a multiple of 4\n",
              p.width, p.height, p.x, p.y, width, height);
      abort();
    }
    const Blocks b = {p.x / 4, p.y / 4, std::min(pageColumns, (p.x + p.width + 3) / 4),
                      std::min(pageRows, (p.y + p.height + 3) / 4)};
    for (const Blocks& other : blocks)
      if (b.left < other.right && other.left < b.right && b.top < other.bottom && other.top < b.bottom) {
        fprintf(stderr, "dds_writer: the %ux%u picture at (%u, %u) shares blocks with another\n", p.width,
                p.height, p.x, p.y);
        abort();
      }
    blocks.push_back(b);
  }
  const std::string header = BuildDdsPage(fourCC, width, height, std::string());
  take(header.data(), header.size());
  BlockEncoder encoder(fourCC);
  const size_t blockSize = encoder.BlockSize();
  // Every block no picture touches is clear: encoded once. The page goes out a row of blocks at a time
  // from one band that stays clear but where a picture's blocks were last written: a page of megabytes,
  // mostly clear margin, is never held, filled nor copied whole.
  char clear[16];
  encoder.Put({}, clear);
  std::vector<char> band(pageColumns * blockSize);
  for (size_t at = 0; at < band.size(); at += blockSize) std::copy_n(clear, blockSize, band.data() + at);
  std::vector<std::pair<uint32_t, uint32_t>> written;  // the band's columns a picture's blocks hold
  for (uint32_t row = 0; row < pageRows; ++row) {
    for (const auto& [from, to] : written)
      for (uint32_t column = from; column < to; ++column)
        std::copy_n(clear, blockSize, band.data() + size_t{column} * blockSize);
    written.clear();
    for (size_t k = 0; k < pictures.size(); ++k) {
      const Blocks& b = blocks[k];
      if (row < b.top || row >= b.bottom) continue;
      const DdsPlacedPicture& p = pictures[k];
      const uint32_t stride = p.width / p.scale;
      // The drawn pixel shown at picture pixel (x, y).
      auto at = [&](uint32_t x, uint32_t y) {
        return p.argb[static_cast<size_t>(y / p.scale) * stride + x / p.scale];
      };
      written.emplace_back(b.left, b.right);
      char* out = band.data() + size_t{b.left} * blockSize;
      for (uint32_t column = b.left; column < b.right; ++column) {
        // The block's pixels, the page's last row or column repeated past its side; clear where the
        // picture does not reach. No other picture lies in this block.
        const uint32_t left = column * 4 - p.x, top = row * 4 - p.y;
        uint32_t block[16];
        if (left + 4 <= p.width && top + 4 <= p.height) {
          size_t rows[4], columns[4];
          for (uint32_t i = 0; i < 4; ++i) {
            rows[i] = static_cast<size_t>((top + i) / p.scale) * stride;
            columns[i] = (left + i) / p.scale;
          }
          for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c) block[4 * r + c] = p.argb[rows[r] + columns[c]];
        } else {
          for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t x = std::min(column * 4 + i % 4, width - 1) - p.x,
                           y = std::min(row * 4 + i / 4, height - 1) - p.y;
            block[i] = x < p.width && y < p.height ? at(x, y) : 0;
          }
        }
        out = encoder.Put(block, out);
      }
    }
    take(band.data(), band.size());
  }
}
