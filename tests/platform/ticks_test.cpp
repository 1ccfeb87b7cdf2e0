#include "platform/ticks.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using SteadyClock = std::chrono::steady_clock;

int64_t SteadyMicroseconds(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
}

class FastClock : public testing::Test {
 protected:
  void TearDown() override { vorlix_setClockSpeed(1); }
};

TEST_F(FastClock, IsOffUntilAskedForAndOffAgainAtSpeedOne) {
  EXPECT_EQ(vorlix_getClockSpeed(), 1u);
  vorlix_setClockSpeed(4);
  EXPECT_EQ(vorlix_getClockSpeed(), 4u);
  vorlix_setClockSpeed(1);
  EXPECT_EQ(vorlix_getClockSpeed(), 1u);
  // The real clock is back: SDL's count, not the fast one's.
  vorlix_sleep(5);
  EXPECT_EQ(vorlix_getClockSpeed(), 1u);
}

TEST_F(FastClock, TakesASpeedOutOfRangeAsTheNearestItKnows) {
  vorlix_setClockSpeed(1000);
  EXPECT_EQ(vorlix_getClockSpeed(), kMaxClockSpeed);
  vorlix_setClockSpeed(0);
  EXPECT_EQ(vorlix_getClockSpeed(), 1u);
}

// The ticks go on from where they stood when the clock changed, and never step back while they run fast,
// a speed changed on the way included.
TEST_F(FastClock, TicksNeverStepBack) {
  uint32_t last = vorlix_getTicks();
  for (uint32_t speed : {8u, 16u, 3u}) {
    vorlix_setClockSpeed(speed);
    for (int i = 0; i < 2000; ++i) {
      const uint32_t now = vorlix_getTicks();
      ASSERT_GE(static_cast<int32_t>(now - last), 0) << "at speed " << speed << ", reading " << i;
      last = now;
      if (i % 500 == 0) vorlix_sleep(3);
    }
  }
}

// A sleep ends only once the ticks have counted its milliseconds, and the ticks count speed of theirs
// for each real one: so the real time a sleep took, times the speed, bounds the ticks it counted.
TEST_F(FastClock, SleepsAndTicksAgree) {
  for (uint32_t speed : {2u, 7u, 16u}) {
    vorlix_setClockSpeed(speed);
    for (uint32_t milliseconds : {1u, 10u, 33u, 160u}) {
      const SteadyClock::time_point realBefore = SteadyClock::now();
      const uint32_t before = vorlix_getTicks();
      vorlix_sleep(milliseconds);
      const uint32_t after = vorlix_getTicks();
      const int64_t real = SteadyMicroseconds(realBefore, SteadyClock::now());
      const uint32_t counted = after - before;
      EXPECT_GE(counted, milliseconds) << "a sleep of " << milliseconds << " ms at speed " << speed;
      // The sleep waited its share of real time, no less.
      EXPECT_GE(real * speed, static_cast<int64_t>(milliseconds) * 1000)
          << "a sleep of " << milliseconds << " ms at speed " << speed;
      // The ticks counted were read within the real interval: at most its length times the speed, and
      // one tick for the truncation of each reading.
      EXPECT_LE(static_cast<int64_t>(counted) * 1000, real * speed + 2000)
          << "a sleep of " << milliseconds << " ms at speed " << speed << " took " << real << " us";
    }
  }
}

// A test's own tick source replaces the fast clock, which then no longer counts as the clock in use.
TEST_F(FastClock, ATestsTickSourceReplacesIt) {
  vorlix_setClockSpeed(8);
  vorlix_setTickSource([]() -> uint32_t { return 42; });
  EXPECT_EQ(vorlix_getTicks(), 42u);
  EXPECT_EQ(vorlix_getClockSpeed(), 1u);
  vorlix_setTickSource(nullptr);
  vorlix_setSleepFunction(nullptr);
}

}  // namespace
