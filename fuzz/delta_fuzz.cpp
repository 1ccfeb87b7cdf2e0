// The delta codec from arbitrary bytes. The first byte picks the use: odd, the rest is a base (its length
// in the next two bytes) and a delta to decode, which either rebuilds a file of at most the limit or is
// refused; even, the rest is split into two files, whose delta must rebuild the second from the first and
// stay within the encoder's bound.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/delta.h"

namespace {
constexpr size_t kLimit = 1u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t split = std::min<size_t>(data[1] | data[2] << 8, size - 3);
  const uint8_t* first = data + 3;
  const uint8_t* second = first + split;
  const size_t secondLength = size - 3 - split;
  if (data[0] & 1) {
    std::vector<uint8_t> out;
    std::string error;
    const bool rebuilt = DeltaDecode(second, secondLength, first, split, kLimit, out, &error);
    if (rebuilt ? out.size() > kLimit || !error.empty() : error.empty() || !out.empty()) abort();
  } else {
    const std::vector<uint8_t> delta = DeltaEncode(first, split, second, secondLength);
    if (delta.size() > std::max(split, secondLength) + DELTA_SLACK) abort();
    std::vector<uint8_t> out;
    if (!DeltaDecode(delta.data(), delta.size(), first, split, kLimit, out)) abort();
    if (out != std::vector<uint8_t>(second, second + secondLength)) abort();
  }
  return 0;
}
