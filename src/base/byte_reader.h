// Bounded little-endian reader over a byte range: the one path by which outside bytes are parsed.
// A read past the end never happens: it fails, the reader stays failed, and the error says at which
// offset and what was being read. A caller's bug (a null range with a size) is a programming error.
// Any thread may use its own reader; a reader is not shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteReader {
 public:
  ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

  bool ReadU8(uint8_t& v, const char* what = "byte");
  bool ReadU16(uint16_t& v, const char* what = "16-bit value");
  bool ReadI16(int16_t& v, const char* what = "16-bit value");
  bool ReadU32(uint32_t& v, const char* what = "32-bit value");
  bool ReadI32(int32_t& v, const char* what = "32-bit value");
  bool ReadBytes(void* out, size_t n, const char* what = "bytes");
  // Points at n bytes inside the range without copying; null on failure.
  const uint8_t* Take(size_t n, const char* what = "bytes");
  bool Skip(size_t n, const char* what = "bytes");
  bool Seek(size_t pos, const char* what = "offset");

  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - pos_; }
  bool Failed() const { return failed_; }
  // "short read of <what> at offset N (M bytes left)" or the caller's own text given to Fail.
  const std::string& Error() const { return error_; }
  // Marks the reader failed with a text of the caller's (a count or value checked after it was read).
  bool Fail(const std::string& why);

 private:
  bool Need(size_t n, const char* what);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
  std::string error_;
};

// Little-endian appends for writers of the same formats.
void PutU8(std::string& out, uint8_t v);
void PutU16(std::string& out, uint16_t v);
void PutU32(std::string& out, uint32_t v);
// Overwrites four bytes of out at offset (which the caller has made room for).
void PutU32At(std::vector<uint8_t>& out, size_t offset, uint32_t v);
