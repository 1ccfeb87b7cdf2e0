/*
 * Streams an RGBA picture into a PNG file through zlib, holding one row and the compressed bytes
 * not yet written. Open writes the signature and header, WriteRows feeds rows to the compressor,
 * and Finish flushes it and ends the file. They must run in that order, and the rows passed must
 * add up to the height given to Open. Any failure goes through Fail, which releases both the
 * stream and the file, so later calls are refused.
 */
#include "render/vorlix_png.h"

#include <algorithm>

namespace {

// A chunk of compressed rows is written whenever this much has gathered.
constexpr size_t kChunkBytes = 256 * 1024;

// PNG stores integers with the high byte first: 300 (0x12C) becomes 00 00 01 2C.
std::string Be32(uint32_t value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
  return out;
}

}  // namespace

// Releases what an unfinished picture still holds; after Finish or Fail there is nothing left to
// release.
PngWriter::~PngWriter() {
  if (zlibOpen_) deflateEnd(&zlib_);
  if (file_) fclose(file_);
}

// Resets each handle as it is released, so the destructor cannot release it again. The constant
// false lets callers fail in one return statement.
bool PngWriter::Fail(const std::string& what, std::string& error) {
  error = what;
  if (zlibOpen_) deflateEnd(&zlib_);
  zlibOpen_ = false;
  if (file_) fclose(file_);
  file_ = nullptr;
  return false;
}

bool PngWriter::Put(const std::string& bytes) {
  return fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

// A chunk: its length, its type and data, and the CRC-32 of type and data.
bool PngWriter::Chunk(const char* type, const std::string& data) {
  // The CRC covers the type and data but not the length, so it is run over the two in turn.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  return Put(Be32(static_cast<uint32_t>(data.size()))) && Put(std::string(type, 4)) && Put(data) &&
         Put(Be32(static_cast<uint32_t>(crc)));
}

bool PngWriter::Open(const std::string& path, int w, int h, std::string& error) {
  path_ = path;
  if (w <= 0 || h <= 0) return Fail(path + ": no picture to write", error);
  width_ = w;
  height_ = h;
  file_ = fopen(path.c_str(), "wb");
  if (!file_) return Fail("cannot write " + path, error);
  if (deflateInit(&zlib_, Z_BEST_SPEED) != Z_OK) return Fail(path + ": zlib could not start", error);
  zlibOpen_ = true;
  // 8 bits a channel, RGBA, deflate, no filter method, no interlace.
  const std::string header = Be32(static_cast<uint32_t>(w)) + Be32(static_cast<uint32_t>(h)) +
                             std::string("\x08\x06\x00\x00\x00", 5);
  if (!Put(std::string("\x89PNG\r\n\x1a\n", 8)) || !Chunk("IHDR", header))
    return Fail("cannot write " + path, error);
  // Byte 0 of the row stays 0 for the whole picture; a width of 2 gives 9 bytes.
  row_.assign(static_cast<size_t>(w) * 4 + 1, 0);  // filter type 0, then the pixels
  out_.resize(64 * 1024);
  return true;
}

bool PngWriter::Deflate(int flush) {
  // A completely filled buffer may mean more output is waiting, so the loop runs until some space
  // is left over.
  do {
    zlib_.next_out = out_.data();
    zlib_.avail_out = static_cast<uInt>(out_.size());
    if (deflate(&zlib_, flush) == Z_STREAM_ERROR) return false;
    idat_.append(reinterpret_cast<const char*>(out_.data()), out_.size() - zlib_.avail_out);
  } while (zlib_.avail_out == 0);
  // Z_FINISH writes whatever has gathered, however little, since no later call would.
  if (idat_.size() >= kChunkBytes || flush == Z_FINISH) {
    if (!Chunk("IDAT", idat_)) return false;
    idat_.clear();
  }
  return true;
}

bool PngWriter::WriteRows(const uint8_t* rgba, int pitch, int count, std::string& error) {
  if (!zlibOpen_ || rowsWritten_ + count > height_)
    return Fail(path_ + ": more rows than the picture has", error);
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < count; ++y) {
    const uint8_t* from = rgba + static_cast<size_t>(y) * pitch;
    std::copy(from, from + rowBytes, row_.begin() + 1);
    zlib_.next_in = row_.data();
    zlib_.avail_in = static_cast<uInt>(row_.size());
    if (!Deflate(Z_NO_FLUSH) || zlib_.avail_in != 0)
      return Fail(path_ + ": zlib could not compress the picture", error);
  }
  rowsWritten_ += count;
  return true;
}

bool PngWriter::Finish(std::string& error) {
  // A short picture is refused here, before the stream is ended.
  if (!zlibOpen_ || rowsWritten_ != height_) return Fail(path_ + ": rows missing", error);
  if (!Deflate(Z_FINISH) || !Chunk("IEND", "")) return Fail("cannot write " + path_, error);
  deflateEnd(&zlib_);
  zlibOpen_ = false;
  // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
  const bool closed = fclose(file_) == 0;
  file_ = nullptr;
  if (!closed) return Fail("cannot write " + path_, error);
  return true;
}

bool vorlix_writePng(const std::string& path, int w, int h, const uint8_t* rgba, int pitch,
                     std::string& error) {
  PngWriter png;
  // A width of 100 needs a pitch of at least 400; zero or negative widths are left for Open to
  // reject.
  if (w > 0 && pitch < w * 4) {
    error = path + ": rows shorter than the picture";
    return false;
  }
  return png.Open(path, w, h, error) && png.WriteRows(rgba, pitch, h, error) && png.Finish(error);
}
