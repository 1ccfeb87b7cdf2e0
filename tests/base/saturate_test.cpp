#include "base/saturate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(TruncToInt32, TruncatesTowardZeroAndHoldsAtTheLimits) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    double value;
    int32_t expected;
  };
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {2.9, 2},
      {-2.9, -2},
      {0.999999, 0},
      {-0.999999, 0},
      {2147483646.75, kMax - 1},
      {2147483647.0, kMax},
      {2147483647.5, kMax},
      {2147483648.0, kMax},
      {-2147483647.75, kMin + 1},
      {-2147483648.0, kMin},
      {-2147483648.5, kMin},
      {-2147483649.0, kMin},
      {1e300, kMax},
      {-1e300, kMin},
      {kInf, kMax},
      {-kInf, kMin},
      {kNaN, 0},
      {-kNaN, 0},
      {std::numeric_limits<double>::denorm_min(), 0},
      // A table's cell read in single precision: 3.4e38 times a timing factor is infinity.
      {static_cast<double>(std::numeric_limits<float>::max()) * 9000.0, kMax},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncToInt32(c.value), c.expected) << c.value;
}

TEST(SaturateToInt32, KeepsWhatFitsAndHoldsTheRestAtTheNearestLimit) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int64_t value;
    int32_t expected;
  };
  const Case cases[] = {
      {0, 0},
      {-1, -1},
      {1, 1},
      {kMax - 1, kMax - 1},
      {kMax, kMax},
      {kMax + 1, kMax},
      {kMin + 1, kMin + 1},
      {kMin, kMin},
      {kMin - 1, kMin},
      // A count times a value past the range: a narrowing would give 1 and -1, the wrong sign and size.
      {(int64_t{1} << 32) + 1, kMax},
      {-(int64_t{1} << 32) - 1, kMin},
      {std::numeric_limits<int64_t>::max(), kMax},
      {std::numeric_limits<int64_t>::min(), kMin},
  };
  for (const Case& c : cases) EXPECT_EQ(SaturateToInt32(c.value), c.expected) << c.value;
}

// The limits are reached in a constant expression too: the conversion is never the undefined one.
static_assert(TruncToInt32(1e10) == std::numeric_limits<int32_t>::max());
static_assert(TruncToInt32(-1e10) == std::numeric_limits<int32_t>::min());
static_assert(SaturateToInt32(int64_t{1} << 40) == std::numeric_limits<int32_t>::max());
