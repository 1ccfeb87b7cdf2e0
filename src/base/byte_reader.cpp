/*
 * Decodes little-endian integers and raw bytes from a memory range through one cursor, and writes
 * the same byte order to strings and buffers. The reads, Take and Skip go through Need, which
 * compares the request with what is left, so the cursor stays put when a request is too long. The
 * first failure latches, and each later read returns false, so a caller can run a chain of reads
 * and test once at the end.
 */
#include "base/byte_reader.h"

#include <cstdio>
#include <cstring>

bool ByteReader::Fail(const std::string& why) {
  // The first error is kept, since it names the place where parsing went wrong.
  if (!failed_) {
    failed_ = true;
    error_ = why;
  }
  return false;
}

bool ByteReader::Need(size_t n, const char* what) {
  if (failed_) return false;
  // Subtracting avoids the wrap that pos_ + n could suffer with a huge n. It cannot go below zero
  // because pos_ never exceeds size_: with size 10 and position 8, n = 3 fails as 3 > 2.
  if (n > size_ - pos_) {
    char text[160];
    snprintf(text, sizeof text, "short read of %s at offset %zu (%zu bytes wanted, %zu left)", what, pos_, n,
             size_ - pos_);
    return Fail(text);
  }
  return true;
}

bool ByteReader::ReadU8(uint8_t& v, const char* what) {
  if (!Need(1, what)) return false;
  v = data_[pos_++];
  return true;
}

bool ByteReader::ReadU16(uint16_t& v, const char* what) {
  if (!Need(2, what)) return false;
  v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return true;
}

bool ByteReader::ReadI16(int16_t& v, const char* what) {
  uint16_t u;
  if (!ReadU16(u, what)) return false;
  v = static_cast<int16_t>(u);
  return true;
}

bool ByteReader::ReadU32(uint32_t& v, const char* what) {
  if (!Need(4, what)) return false;
  // Each byte is widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
  // would shift into the sign bit.
  v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
      (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
  pos_ += 4;
  return true;
}

bool ByteReader::ReadI32(int32_t& v, const char* what) {
  uint32_t u;
  if (!ReadU32(u, what)) return false;
  v = static_cast<int32_t>(u);
  return true;
}

bool ByteReader::ReadBytes(void* out, size_t n, const char* what) {
  if (!Need(n, what)) return false;
  if (n) memcpy(out, data_ + pos_, n);
  pos_ += n;
  return true;
}

const uint8_t* ByteReader::Take(size_t n, const char* what) {
  if (!Need(n, what)) return nullptr;
  const uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

bool ByteReader::Skip(size_t n, const char* what) {
  if (!Need(n, what)) return false;
  pos_ += n;
  return true;
}

bool ByteReader::Seek(size_t pos, const char* what) {
  if (failed_) return false;
  // A position equal to size_ is allowed and leaves nothing to read.
  if (pos > size_) {
    char text[160];
    snprintf(text, sizeof text, "%s %zu lies beyond the end (%zu bytes)", what, pos, size_);
    return Fail(text);
  }
  pos_ = pos;
  return true;
}

void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
// Whole fields appended at once: the saved game's writer puts tens of thousands of them.
void PutU16(std::string& out, uint16_t v) {
  const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  out.append(bytes, sizeof bytes);
}
void PutU32(std::string& out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                         static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  out.append(bytes, sizeof bytes);
}

void PutU32At(std::vector<uint8_t>& out, size_t offset, uint32_t v) {
  // 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}
