// A real value as a 32-bit integer, the way the rules truncate: toward zero, a value beyond the range held
// at its nearest limit and NaN taken as 0. A plain conversion of a value outside the range is undefined,
// and tables, weights and products of large counts all reach it. Any thread.
#pragma once

#include <cstdint>
#include <limits>

constexpr int32_t TruncToInt32(double v) {
  if (!(v == v)) return 0;
  // The limits are exact doubles; every double strictly between them truncates into the range.
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// A 64-bit sum or product back in 32 bits, held at the nearest limit: counts times values and sums of
// many such pass the range, and a plain narrowing would wrap them to the other sign. Any thread.
constexpr int32_t SaturateToInt32(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}
