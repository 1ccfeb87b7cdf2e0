// A virtual clock for the tick source: time moves only when the test moves it, or when a wait loop
// sleeps (a virtual sleep advances the clock by the time asked). Installed for the object's life; the real
// clock and sleep come back when it goes. One at a time.
#pragma once

#include <cstdint>

class VirtualClock {
 public:
  explicit VirtualClock(uint32_t start = 1000);
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  void Set(uint32_t now);
  void Advance(uint32_t milliseconds);
  uint32_t Now() const;
  // How many sleeps the wait loops asked for, and their total.
  uint32_t SleepCount() const;
  uint32_t SleptMilliseconds() const;
};
