#include "bench_checks.h"

#include <set>
#include <string>

namespace {

// The benchmarks (by function) that failed a run in this pass so far.
std::set<std::string>& Failed() {
  static std::set<std::string> failed;
  return failed;
}

const char* gRunning = "";

}  // namespace

void RunCheckedBenchmark(benchmark::State& state, void (*run)(benchmark::State&), const char* name) {
  gRunning = name;
  if (Failed().count(name)) {
    state.SkipWithError("not run: it failed in an earlier run, see that run's error");
  } else {
    run(state);
    if (state.error_occurred()) Failed().insert(name);
  }
  gRunning = "";
  // A run that never started its loop counts no iterations; the failed one runs it empty. (A run that did
  // start it counts them already.)
  if (state.error_occurred() && state.iterations() == 0) {
    for (auto _ : state) {
    }
  }
}

const char* RunningBenchmark() {
  return gRunning;
}

void ForgetBenchmarkFailures() {
  Failed().clear();
}
