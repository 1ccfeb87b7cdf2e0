/*
 * Pins down the random, string and formatting helpers by exact results. Several random tests seed
 * the shared generator with SRand, which makes their draws repeatable and lets them notice a
 * change in its sequence. A pool hands out each value of its range once, in whatever order, and
 * after that answers one less than its first value.
 */
#include "shell/utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "base/random.h"

TEST(RandomInRange, EdgesAndRange) {
  SRand(3);
  EXPECT_EQ(RandomInRange(5, 5), 5);
  EXPECT_EQ(RandomInRange(7, 3), 7);
  std::set<int> seen;
  for (int i = 0; i < 500; ++i) {
    int v = RandomInRange(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  SRand(1);
  EXPECT_EQ(RandomInRange(10, 19), 10 + 41 % 10) << "a + rand() % (b - a + 1)";
}

TEST(RandomPool, AnswersEveryValueOnceThenExhaustion) {
  for (uint32_t seed : {1u, 2u, 99u}) {
    SRand(seed);
    RandomPool pool(1, 3);
    std::set<int> drawn;
    for (int i = 0; i < 3; ++i) drawn.insert(pool.Draw());
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(pool.Draw(), 0);
    EXPECT_EQ(pool.Draw(), 0);
  }
  RandomPool wide(100, 100 + 69);  // more than two words of bits
  std::set<int> all;
  for (int i = 0; i < 70; ++i) all.insert(wide.Draw());
  EXPECT_EQ(all.size(), 70u);
  EXPECT_EQ(*all.begin(), 100);
  EXPECT_EQ(*all.rbegin(), 169);
  EXPECT_EQ(wide.Draw(), 99);
}

TEST(RandomPool, RangesAtTheEndsOfIntAreWhole) {
  struct Case {
    int first, last;
    int64_t size;
    // One below first in wrapping 32-bit arithmetic: INT_MIN - 1 comes round to INT_MAX.
    int none;  // what an exhausted pool answers
  };
  const Case cases[] = {
      {INT_MAX - 2, INT_MAX, 3, INT_MAX - 3},
      {INT_MIN, INT_MIN + 2, 3, INT_MAX},
      {INT_MAX, INT_MIN, 0, INT_MAX - 1},  // last before first: empty, never a negative wrap
  };
  for (const Case& c : cases) {
    SRand(3);
    RandomPool pool(c.first, c.last);
    EXPECT_EQ(pool.Remaining(), c.size) << c.first;
    std::set<int64_t> drawn;
    for (int64_t i = 0; i < c.size; ++i) drawn.insert(pool.Draw());
    EXPECT_EQ(drawn.size(), static_cast<size_t>(c.size)) << c.first;
    // An empty pool draws nothing, and an empty set has no begin() to read.
    if (c.size) {
      EXPECT_EQ(*drawn.begin(), c.first);
      EXPECT_EQ(*drawn.rbegin(), c.last);
    }
    EXPECT_EQ(pool.Draw(), c.none) << c.first;
  }
  EXPECT_GE(RandomInRange(INT_MIN, INT_MAX), INT_MIN);
}

TEST(RandomPool, SingleValueTakesNoDraw) {
  SRand(5);
  // A separate source with the same seed foretells the first number, so a draw inside the pool
  // would leave Rand() one number ahead.
  int expected = RandomSource(5).Next();
  RandomPool pool(4, 4);
  EXPECT_EQ(pool.Draw(), 4);
  EXPECT_EQ(Rand(), expected) << "the last value is answered without a draw";
}

TEST(Strrev, ReversesInPlace) {
  const char* cases[][2] = {{"", ""}, {"a", "a"}, {"ab", "ba"}, {"abc", "cba"}, {"abcd", "dcba"}};
  for (auto& c : cases) {
    std::string text = c[0];
    EXPECT_STREQ(strrev(text.data()), c[1]);
  }
}

TEST(WideText, HighBytesSurviveTheRoundTrip) {
  std::u16string wide = vorlix_toWide("caf\xE9");
  ASSERT_EQ(wide.size(), 4u);
  // As a signed char 0xE9 is -23, which widens to 0xFFE9; narrowing keeps the low byte, 0xE9
  // again.
  EXPECT_EQ(wide[3], 0xFFE9);
  EXPECT_EQ(vorlix_toNarrow(wide), "caf\xE9");
  EXPECT_EQ(vorlix_toNarrow(u"A\u0141"), "A\x41");  // low 8 bits of each wide character
}

TEST(FormatString, FormatsIntoTheOutputAndCutsOverlongResults) {
  char out[FORMAT_BUFFER_SIZE];
  EXPECT_STREQ(FormatString(out, "%s %d", "day", 3), "day 3");
  std::string big(600, 'x');
  FormatString(out, "%s", big.c_str());
  // The 600 characters are cut so that the terminator still fits in the buffer.
  EXPECT_EQ(strlen(out), FORMAT_BUFFER_SIZE - 1);
}
