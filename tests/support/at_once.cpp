#include "support/at_once.h"

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

void ForEachAtOnce(size_t count, size_t threads, const std::function<void(size_t index)>& body) {
  std::vector<std::exception_ptr> thrown(count);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < count; i = next++) {
      try {
        body(i);
      } catch (...) {
        thrown[i] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> workers;
  // This thread is one of them.
  for (size_t t = 1; t < threads && t < count; ++t) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those started and this one share the work
    }
  }
  work();
  for (std::thread& worker : workers) worker.join();
  for (const std::exception_ptr& e : thrown)
    if (e) std::rethrow_exception(e);
}
