/*
 * Formats, converts and reverses text and draws random integers; what outlives a call is the
 * shared format buffer, each pool's bitmap and the Rand stream that both random services advance.
 */
#include "shell/utils.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/random.h"

namespace {
char gFormatBuffer[FORMAT_BUFFER_SIZE];
}

char* FormatString(char* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(gFormatBuffer, sizeof gFormatBuffer, format, args);
  va_end(args);
  // Copied only after formatting is done, so out may itself be one of the arguments.
  memcpy(out, gFormatBuffer, strlen(gFormatBuffer) + 1);
  return out;
}

int RandomInRange(int a, int b) {
  if (b <= a) return a;
  // The span is computed wide: b - a + 1 overflows int for the widest ranges.
  int64_t span = static_cast<int64_t>(b) - a + 1;
  return static_cast<int>(a + Rand() % span);
}

RandomPool::RandomPool(int first_, int last) : first(first_), count(static_cast<int64_t>(last) - first_ + 1) {
  if (count < 0) count = 0;
  bits.assign((static_cast<size_t>(count) + 31) / 32, 0xFFFFFFFFu);
  // Keeps set bits equal to count: 40 values take two words, the second masked to 0xFF. An empty
  // range has no words and skips this.
  if (count % 32) bits.back() = (1u << (count % 32)) - 1;
}

int RandomPool::Draw() {
  // Wrapped into int on purpose: the value below first, which for INT_MIN is INT_MAX.
  const int none = static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(first) - 1));
  if (count <= 0) return none;
  // Picks the n-th value still in the pool; a last value costs no random number.
  int64_t n = count == 1 ? 0 : Rand() % count;
  for (size_t word = 0; word < bits.size(); ++word) {
    for (int bit = 0; bit < 32; ++bit) {
      if (!(bits[word] & (1u << bit))) continue;
      // With first 10, bits 1011 and n 2, bits 0 and 1 are passed over and bit 3 gives 13.
      if (n-- == 0) {
        bits[word] &= ~(1u << bit);
        --count;
        return static_cast<int>(static_cast<int64_t>(first) + static_cast<int64_t>(word * 32 + bit));
      }
    }
  }
  return none;
}

std::string vorlix_toNarrow(const std::u16string& wide) {
  std::string narrow;
  narrow.reserve(wide.size());
  for (char16_t c : wide) narrow.push_back(static_cast<char>(c & 0xFF));
  return narrow;
}

std::u16string vorlix_toWide(const std::string& narrow) {
  std::u16string wide;
  wide.reserve(narrow.size());
  for (char c : narrow) wide.push_back(static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c))));
  return wide;
}

extern "C" char* strrev(char* text) {
  size_t length = strlen(text);
  // The length test keeps length - 1 from wrapping on an empty text.
  for (size_t i = 0; length > 0 && i < length - 1 - i; ++i) {
    char c = text[i];
    text[i] = text[length - 1 - i];
    text[length - 1 - i] = c;
  }
  return text;
}
