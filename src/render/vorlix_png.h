// The screenshots' PNG writer: 8-bit RGBA pictures written straight with zlib at its fastest level, rows
// unfiltered, a band of rows at a time, so that a window's picture needs no copy of its own in memory. A
// start-up screenshot is a frame of mostly flat colour, which compresses well at any level; the
// general-purpose writer's adaptive filters and default level cost several times the read-back.
// Any thread.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class PngWriter {
 public:
  PngWriter() = default;
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // Opens path for a w x h picture. False with a reason naming the file.
  bool Open(const std::string& path, int w, int h, std::string& error);
  // The next rows, top first (count rows of pitch bytes, each pixel the bytes R, G, B, A).
  bool WriteRows(const uint8_t* rgba, int pitch, int count, std::string& error);
  // Ends the picture once every row is written and closes the file.
  bool Finish(std::string& error);

 private:
  bool Fail(const std::string& what, std::string& error);
  bool Deflate(int flush);
  bool Put(const std::string& bytes);
  bool Chunk(const char* type, const std::string& data);

  std::string path_;
  FILE* file_ = nullptr;
  z_stream zlib_ = {};
  bool zlibOpen_ = false;
  int width_ = 0, height_ = 0, rowsWritten_ = 0;
  std::vector<uint8_t> row_, out_;
  std::string idat_;  // the compressed rows not yet written as a chunk
  uLong idatCrc_ = 0;
};

// Writes w x h pixels (rows of pitch bytes, each pixel the bytes R, G, B, A) to path as a PNG file.
// False with a reason (naming the file) when it cannot be written.
bool vorlix_writePng(const std::string& path, int w, int h, const uint8_t* rgba, int pitch,
                     std::string& error);
