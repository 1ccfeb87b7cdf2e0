// Little-endian field writers and checked field readers shared by the saved forms of the game-state
// records. Writers append to a byte string; readers go through the bounded reader, and a value that
// fails its check fails the reader with a text naming the field. Any thread.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/byte_reader.h"

inline void PutI8(std::string& out, int32_t v) {
  PutU8(out, static_cast<uint8_t>(v));
}
inline void PutI16(std::string& out, int32_t v) {
  PutU16(out, static_cast<uint16_t>(v));
}
inline void PutI32(std::string& out, int32_t v) {
  PutU32(out, static_cast<uint32_t>(v));
}
inline void PutF32(std::string& out, float v) {
  uint32_t bits;
  memcpy(&bits, &v, sizeof bits);
  PutU32(out, bits);
}
inline void PutBytes(std::string& out, const void* data, size_t n) {
  out.append(static_cast<const char*>(data), n);
}

inline bool ReadI8(ByteReader& reader, int8_t& v, const char* what) {
  uint8_t u;
  if (!reader.ReadU8(u, what)) return false;
  v = static_cast<int8_t>(u);
  return true;
}
// A signed byte widened to 32 bits.
inline bool ReadI8As32(ByteReader& reader, int32_t& v, const char* what) {
  int8_t b;
  if (!ReadI8(reader, b, what)) return false;
  v = b;
  return true;
}
inline bool ReadF32(ByteReader& reader, float& v, const char* what) {
  uint32_t bits;
  if (!reader.ReadU32(bits, what)) return false;
  memcpy(&v, &bits, sizeof v);
  return true;
}

// Fails the reader with "<record>: <what> <value> is out of range" unless the value lies in low..high.
bool CheckRange(ByteReader& reader, const char* record, const char* what, int64_t value, int64_t low,
                int64_t high);
// Fails the reader unless the n-byte field holds a NUL.
bool CheckTerminated(ByteReader& reader, const char* record, const char* what, const char* text, size_t n);

// The saved-game stream: the whole byte range written or read, false when it comes up short.
bool GzWriteAll(gzFile stream, const std::string& bytes);
bool GzReadAll(gzFile stream, void* out, size_t n);
