// Ends a test process that hangs: a thread that waits for the test to finish and, past its limit,
// prints which test hung and exits. The video tests keep one for their whole life, so that a decoder
// or hand-over that never returns fails its test instead of stalling the run.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TestWatchdog {
 public:
  explicit TestWatchdog(int seconds);
  ~TestWatchdog();
  TestWatchdog(const TestWatchdog&) = delete;
  TestWatchdog& operator=(const TestWatchdog&) = delete;

 private:
  std::mutex lock_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// Waits (real time, polling every millisecond) until another thread's work makes the condition true;
// false once the limit has passed.
bool WaitForCondition(const std::function<bool()>& condition, int limitMs = 10000);
