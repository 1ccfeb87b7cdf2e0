// Text tables from arbitrary bytes, as lines and as cells: every string must lie inside the copy and be
// terminated there.
#include <cstdint>
#include <cstring>

#include "render/textresource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  int32_t length = static_cast<int32_t>(size > (1u << 20) ? (1u << 20) : size);
  size_t sum = 0;
  TTextResource lines("fuzz.txt", length, text);
  for (const char* line : lines.lines) sum += strlen(line);
  TSpreadsheetResource cells("fuzz.txt", length, text);
  for (const auto& row : cells.rows)
    for (const char* cell : row) sum += strlen(cell);
  return sum == static_cast<size_t>(-1);
}
