// ForEachAtOnce, which the sample data set's writers run their pieces on: every index once, whatever the
// number of threads, and a throw reported as one after another would report it.
#include "support/at_once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(AtOnce, EveryIndexRunsOnceOnAnyNumberOfThreads) {
  struct Case {
    size_t count, threads;
  };
  for (const Case c :
       {Case{0, 3}, Case{1, 1}, Case{1, 4}, Case{7, 1}, Case{7, 3}, Case{7, 7}, Case{5, 9}, Case{200, 4}}) {
    std::vector<std::atomic<int>> runs(c.count);
    ForEachAtOnce(c.count, c.threads, [&](size_t i) { ++runs[i]; });
    for (size_t i = 0; i < c.count; ++i)
      EXPECT_EQ(runs[i].load(), 1) << "index " << i << " of " << c.count << " on " << c.threads << " threads";
  }
}

TEST(AtOnce, TheLowestIndexThatThrewIsThrownAfterEveryIndexRan) {
  for (const size_t threads : {size_t{1}, size_t{3}, size_t{8}}) {
    std::vector<std::atomic<int>> runs(8);
    try {
      ForEachAtOnce(8, threads, [&](size_t i) {
        ++runs[i];
        if (i == 2 || i == 5) throw std::runtime_error("piece " + std::to_string(i));
      });
      ADD_FAILURE() << "nothing thrown on " << threads << " threads";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "piece 2") << threads << " threads";
    }
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "index " << i;
  }
}

}  // namespace
