/*
 * Runs a timed wait on a second thread, which the destructor ends by setting a flag under the
 * lock, waking the thread and joining it.
 */
#include "support/test_watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

TestWatchdog::TestWatchdog(int seconds) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "a test";
  thread_ = std::thread([this, seconds, name] {
    std::unique_lock<std::mutex> guard(lock_);
    // The predicate covers spurious wake-ups and a test that finishes before the wait begins.
    if (!done_.wait_for(guard, std::chrono::seconds(seconds), [this] { return finished_; })) {
      fprintf(stderr, "%s hung for more than %d seconds\n", name.c_str(), seconds);
      fflush(stderr);
      // Skips exit handlers and static destructors, which could block on the very thing that
      // hangs.
      std::_Exit(3);
    }
  });
}

TestWatchdog::~TestWatchdog() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    finished_ = true;
  }
  done_.notify_all();
  thread_.join();
}

bool WaitForCondition(const std::function<bool()>& condition, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // The condition is tried before the clock, so one already true succeeds even with a limit of 0.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
