#include "base/random.h"

#include <gtest/gtest.h>

// The runtime generator's sequence for seed 1: peers on every machine must draw the same numbers.
TEST(RandomSource, MatchesTheRuntimeGeneratorSequence) {
  RandomSource r(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int value : expected) EXPECT_EQ(r.Next(), value);
}

TEST(RandomSource, SeedRestartsTheSequenceAndStreamsAreIndependent) {
  SRand(12345);
  int first = Rand();
  int second = Rand();
  gCosmeticRandom.Seed(1);
  gCosmeticRandom.Next();  // a cosmetic draw must not move the rule stream
  SRand(12345);
  EXPECT_EQ(Rand(), first);
  EXPECT_EQ(Rand(), second);
  for (int i = 0; i < 1000; ++i) {
    int v = Rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, RANDOM_MAX);
  }
}
