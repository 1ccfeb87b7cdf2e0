/*
 * Builds PCX pictures in memory: each of the three builders writes the head, then cuts its picture
 * into padded scan lines and appends them encoded one by one, so that no run crosses from one line
 * to the next. The pixel vectors are read as rows of width values without a check of their size,
 * so they must hold at least width * height of them.
 */
#include "support/pcx_writer.h"

#include "base/byte_reader.h"

namespace {

// Rounds up to an even number: 5 gives 6, and 6 stays 6.
int EvenBytes(int bytes) {
  return (bytes + 1) / 2 * 2;
}

}  // namespace

std::string BuildPcxHead(int width, int height, int bitsPerPixel, int planes, int bytesPerLine) {
  std::string head;
  PutU8(head, 10);
  PutU8(head, 5);
  PutU8(head, 1);
  PutU8(head, static_cast<uint8_t>(bitsPerPixel));
  PutU16(head, 0);
  PutU16(head, 0);
  PutU16(head, static_cast<uint16_t>(width - 1));
  PutU16(head, static_cast<uint16_t>(height - 1));
  PutU16(head, 72);
  PutU16(head, 72);
  head.append(48, '\0');  // the 16-colour palette, not used
  PutU8(head, 0);
  PutU8(head, static_cast<uint8_t>(planes));
  PutU16(head, static_cast<uint16_t>(bytesPerLine));
  PutU16(head, 1);
  // The fields above take 70 bytes; zeros fill the head up to its fixed 128.
  head.resize(128, '\0');
  return head;
}

std::string EncodePcxLine(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    size_t run = 1;
    while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
    const auto value = static_cast<uint8_t>(line[i]);
    // A lone value of 192 or more would be read back as a count, so it gets a run of one: 0xC5 is
    // written as 0xC1 0xC5.
    if (run > 1 || value >= 0xC0) PutU8(out, static_cast<uint8_t>(0xC0 | run));
    PutU8(out, value);
    i += run;
  }
  return out;
}

std::string BuildPcx8(int width, int height, const std::vector<uint8_t>& indexes,
                      const PaletteColours& palette) {
  const int bytesPerLine = EvenBytes(width);
  std::string out = BuildPcxHead(width, height, 8, 1, bytesPerLine);
  for (int y = 0; y < height; ++y) {
    std::string line(static_cast<size_t>(bytesPerLine), '\0');
    for (int x = 0; x < width; ++x) line[x] = static_cast<char>(indexes[static_cast<size_t>(y) * width + x]);
    out += EncodePcxLine(line);
  }
  PutU8(out, 12);
  for (const auto& c : palette) out.append(reinterpret_cast<const char*>(c.data()), 3);
  return out;
}

std::string BuildPcx24(int width, int height, const std::vector<uint32_t>& rgb) {
  const int bytesPerLine = EvenBytes(width);
  std::string out = BuildPcxHead(width, height, 8, 3, bytesPerLine);
  for (int y = 0; y < height; ++y) {
    for (int shift : {16, 8, 0}) {
      std::string line(static_cast<size_t>(bytesPerLine), '\0');
      for (int x = 0; x < width; ++x)
        line[x] = static_cast<char>((rgb[static_cast<size_t>(y) * width + x] >> shift) & 0xFF);
      out += EncodePcxLine(line);
    }
  }
  return out;
}

std::string BuildPcx1(int width, int height, const std::vector<uint8_t>& pixels) {
  // 17 pixels need 3 bytes, padded to 4.
  const int bytesPerLine = EvenBytes((width + 7) / 8);
  std::string out = BuildPcxHead(width, height, 1, 1, bytesPerLine);
  for (int y = 0; y < height; ++y) {
    std::string line(static_cast<size_t>(bytesPerLine), '\0');
    // Pixel 10 sets bit 0x20 of byte 1.
    for (int x = 0; x < width; ++x)
      if (pixels[static_cast<size_t>(y) * width + x])
        line[x / 8] = static_cast<char>(line[x / 8] | (0x80 >> (x % 8)));
    out += EncodePcxLine(line);
  }
  return out;
}
