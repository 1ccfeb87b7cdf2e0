#include "render/pcx.h"

#include <cstring>
#include <vector>

#include "base/byte_reader.h"

namespace {

// Whatever a stream holds, the decoder reads at most this much of it.
constexpr size_t kMaxFileSize = 64u << 20;
// Two bytes of a run decode to at most 63: no picture holds more than this many times its data.
constexpr uint64_t kMaxRunRatio = 32;
// The largest picture the game can use (the largest texture): a bound of its own, since the run ratio
// alone lets a file of a few megabytes ask for gigabytes.
constexpr int kMaxSide = 4096;

SDL_Surface* Fail(std::string* error, const std::string& why) {
  SDL_SetError("%s", why.c_str());
  if (error) *error = why;
  return nullptr;
}

}  // namespace

int vorlix_isPCX(SDL_RWops* src) {
  if (!src) return 0;
  uint8_t head[PCX_HEAD_SIZE];
  if (SDL_RWread(src, head, 1, sizeof head) != sizeof head) return 0;
  return head[0] == 10 && head[1] == 5 && head[2] == 1 ? 1 : 0;
}

SDL_Surface* vorlix_loadPCX_RW(SDL_RWops* src, std::string* error) {
  if (!src) return Fail(error, "Error reading PCX data: no stream");
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    const size_t n = SDL_RWread(src, chunk, 1, sizeof chunk);
    if (n == 0) break;
    if (bytes.size() + n > kMaxFileSize) return Fail(error, "PCX file larger than 64 MB");
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return vorlix_decodePCX(bytes.data(), bytes.size(), error);
}

SDL_Surface* vorlix_decodePCX(const uint8_t* data, size_t size, std::string* error) {
  ByteReader reader(size ? data : reinterpret_cast<const uint8_t*>(""), size);
  uint8_t manufacturer = 0, version = 0, encoding = 0, bitsPerPixel = 0, planes = 0;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0, bytesPerLine = 0;
  reader.ReadU8(manufacturer);
  reader.ReadU8(version);
  reader.ReadU8(encoding);
  reader.ReadU8(bitsPerPixel);
  reader.ReadI16(xMin);
  reader.ReadI16(yMin);
  reader.ReadI16(xMax);
  reader.ReadI16(yMax);
  reader.Seek(65);
  reader.ReadU8(planes);
  reader.ReadI16(bytesPerLine);
  reader.Seek(PCX_HEAD_SIZE, "PCX head");
  if (reader.Failed()) return Fail(error, "Error reading PCX data: " + reader.Error());
  if (manufacturer != 10 || version != 5 || encoding != 1) return Fail(error, "not a PCX picture");
  const int width = xMax - xMin + 1, height = yMax - yMin + 1;
  if (width < 1 || height < 1)
    return Fail(error, "PCX picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
  if (width > kMaxSide || height > kMaxSide)
    return Fail(error, "PCX picture of " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels is larger than the largest the game uses (" + std::to_string(kMaxSide) + "x" +
                           std::to_string(kMaxSide) + ")");
  const int depth = planes * bitsPerPixel;
  if (!((planes == 1 && (bitsPerPixel == 1 || bitsPerPixel == 8)) || (planes == 3 && bitsPerPixel == 8)))
    return Fail(error, "PCX depth of " + std::to_string(bitsPerPixel) + " bits in " + std::to_string(planes) +
                           " planes is not decoded");
  const int64_t rowBytes = (int64_t{width} * depth + 7) / 8;
  if (int64_t{bytesPerLine} * planes < rowBytes)
    return Fail(error,
                "PCX scan lines of " + std::to_string(bytesPerLine) + " bytes are shorter than its rows");
  // The decoded bytes must be able to come out of the data that is there.
  const uint64_t decoded = static_cast<uint64_t>(height) * planes * static_cast<uint64_t>(bytesPerLine);
  if (decoded > static_cast<uint64_t>(reader.Remaining()) * kMaxRunRatio)
    return Fail(error, "PCX picture of " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels cannot come out of " + std::to_string(reader.Remaining()) + " bytes");

  // Three planes interleave into red, green, blue bytes: the masks say so, or SDL would take the bytes as
  // blue, green, red. The indexed depths have none.
  const uint32_t r = planes == 3 ? 0x000000FF : 0, g = planes == 3 ? 0x0000FF00 : 0,
                 b = planes == 3 ? 0x00FF0000 : 0;
  SDL_Surface* surface = SDL_CreateRGBSurface(0, width, height, depth, r, g, b, 0);
  if (!surface) return Fail(error, "Out of memory");

  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = pixels + static_cast<size_t>(y) * surface->pitch;
    for (int p = 0; p < planes; ++p) {
      int64_t x = 0;
      while (x < bytesPerLine) {
        uint8_t value = 0, count = 1;
        if (!reader.ReadU8(value, "PCX data")) {
          SDL_FreeSurface(surface);
          return Fail(error, "Error reading PCX data: " + reader.Error());
        }
        if (value >= 0xC0) {
          count = value & 0x3F;
          if (!reader.ReadU8(value, "PCX run value")) {
            SDL_FreeSurface(surface);
            return Fail(error, "Error reading PCX data: " + reader.Error());
          }
        }
        // Bytes beyond the row (the scan line's padding) are dropped.
        for (int k = 0; k < count; ++k) {
          const int64_t at = p + (x + k) * planes;
          if (at < rowBytes) row[at] = value;
        }
        x += count;
      }
    }
  }

  if (depth == 1) {
    const SDL_Color colours[2] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 2);
  } else if (depth == 8) {
    uint8_t marker = 0;
    while (reader.ReadU8(marker, "palette marker") && marker != 12) {
    }
    const uint8_t* rgb = reader.Failed() ? nullptr : reader.Take(768, "palette");
    if (!rgb) {
      SDL_FreeSurface(surface);
      return Fail(error, "Error reading PCX data: no palette (" + reader.Error() + ")");
    }
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 255};
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 256);
  }
  return surface;
}
