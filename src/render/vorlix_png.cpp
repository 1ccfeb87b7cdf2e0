#include "render/vorlix_png.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace {

void Put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A chunk: its length, its type and data, and the CRC-32 of type and data.
void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool vorlix_writePng(const std::string& path, int w, int h, const uint8_t* rgba, int pitch,
                     std::string& error) {
  if (w <= 0 || h <= 0 || pitch < w * 4) {
    error = path + ": no picture to write";
    return false;
  }
  std::string header;
  Put32(header, static_cast<uint32_t>(w));
  Put32(header, static_cast<uint32_t>(h));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter method, no interlace

  z_stream z = {};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) {
    error = path + ": zlib could not start";
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  std::string compressed(deflateBound(&z, static_cast<uLong>((rowBytes + 1) * h)), '\0');
  z.next_out = reinterpret_cast<Bytef*>(compressed.data());
  z.avail_out = static_cast<uInt>(compressed.size());
  std::vector<uint8_t> row(rowBytes + 1, 0);  // filter type 0, then the pixels
  bool ok = true;
  for (int y = 0; y < h && ok; ++y) {
    std::copy(rgba + static_cast<size_t>(y) * pitch, rgba + static_cast<size_t>(y) * pitch + rowBytes,
              row.begin() + 1);
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    ok = deflate(&z, y + 1 == h ? Z_FINISH : Z_NO_FLUSH) != Z_STREAM_ERROR && z.avail_in == 0;
  }
  ok = ok && z.avail_out > 0;
  compressed.resize(z.total_out);
  deflateEnd(&z);
  if (!ok) {
    error = path + ": zlib could not compress the picture";
    return false;
  }

  std::string file("\x89PNG\r\n\x1a\n", 8);
  Chunk(file, "IHDR", header);
  Chunk(file, "IDAT", compressed);
  Chunk(file, "IEND", "");
  FILE* out = fopen(path.c_str(), "wb");
  const bool written = out && fwrite(file.data(), 1, file.size(), out) == file.size();
  if (out && fclose(out) != 0) ok = false;
  if (!written || !ok) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
