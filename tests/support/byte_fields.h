// Little-endian fields of a record's bytes, for golden-layout tests: read a field, the value a field of
// that size holds, and overwrite one in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline uint64_t FieldAt(const std::string& bytes, size_t offset, size_t size) {
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i)
    value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
  return value;
}

inline uint64_t AsField(int64_t value, size_t size) {
  return size >= 8 ? static_cast<uint64_t>(value)
                   : static_cast<uint64_t>(value) & ((uint64_t{1} << (8 * size)) - 1);
}

inline void PutField(std::string& bytes, size_t offset, size_t size, int64_t value) {
  for (size_t i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>(static_cast<uint64_t>(value) >> (8 * i));
}

// A field of a record's bytes with the value it holds (or must not hold) and what it is.
struct ByteField {
  size_t offset;
  size_t size;
  int64_t value;
  const char* what;
};
