/*
 * Checks values for the readers of saved records and moves whole byte blocks through a zlib
 * stream. A failed check leaves its text in the reader, so callers can chain checks and report
 * once at the end.
 */
#include "game/record_io.h"

#include <cstdio>

bool CheckRange(ByteReader& reader, const char* record, const char* what, int64_t value, int64_t low,
                int64_t high) {
  // A reader that failed earlier keeps its first error text; later checks just return false.
  if (reader.Failed()) return false;
  if (value >= low && value <= high) return true;
  char text[160];
  snprintf(text, sizeof text, "%s: %s %lld is out of range", record, what, static_cast<long long>(value));
  return reader.Fail(text);
}

bool CheckTerminated(ByteReader& reader, const char* record, const char* what, const char* text, size_t n) {
  if (reader.Failed()) return false;
  if (memchr(text, 0, n)) return true;
  char message[160];
  snprintf(message, sizeof message, "%s: %s has no terminator", record, what);
  return reader.Fail(message);
}

bool GzWriteAll(gzFile stream, const std::string& bytes) {
  if (bytes.empty()) return true;
  return gzwrite(stream, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
}

bool GzReadAll(gzFile stream, void* out, size_t n) {
  if (n == 0) return true;
  return gzread(stream, out, static_cast<unsigned>(n)) == static_cast<int>(n);
}
