// Small shared services: formatting into a text, random integers in a range, draws without repetition,
// narrow/wide conversion of path texts, and the exported in-place reversal.
// Game thread only (FormatString shares one buffer; the random draws use the rule stream).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t FORMAT_BUFFER_SIZE = 512;

// Formats into the shared 512-character buffer, then copies it into out (which must hold 512
// characters). A longer result is cut at 511 characters rather than overrunning.
char* FormatString(char* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// a when b <= a, else a + rand() % (b - a + 1).
int RandomInRange(int a, int b);

// Draws every value of [first, last] once, in random order; then answers first - 1 (INT_MAX for a pool
// that starts at INT_MIN). The range arithmetic is wide, so ranges at the ends of int are whole.
class RandomPool {
 public:
  RandomPool(int first, int last);
  int Draw();
  int64_t Remaining() const { return count; }

 private:
  int first;
  int64_t count;
  std::vector<uint32_t> bits;
};

// Low 8 bits of each wide character / each narrow character sign-extended to 16 bits, so that a name
// with bytes 0x80..0xFF survives the round trip.
std::string vorlix_toNarrow(const std::u16string& wide);
std::u16string vorlix_toWide(const std::string& narrow);

extern "C" char* strrev(char* text);
