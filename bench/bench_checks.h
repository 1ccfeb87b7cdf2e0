// How a benchmark whose result check failed ends its runs. A benchmark checks its result once, outside
// the figure, and on a failure calls SkipWithError and returns; repeated and interleaved, one of its
// runs may fail while others pass (a fault that depends on what ran before). The library's statistics
// over the repetitions cannot take that: a failed run that never entered its timed loop counts no
// iterations, and a failed first run has no statistics to copy, and either ends the process in the
// middle of the run. So every benchmark runs through RunCheckedBenchmark, which BENCHMARK registers
// here instead of the function itself:
// - a failed run always completes its (empty) timed loop, so that it counts the iterations of the others;
// - once a benchmark failed, each later run of it (any of its arguments) in the same pass fails at once
//   without running, saying so: its figures are not to be read, and the first failure's own message is in
//   the report.
// The run's main prints every failed run, also when only the aggregates are shown, marks each pair
// with a failed side as FAILED, and ends with a non-zero code.
#pragma once

#include <benchmark/benchmark.h>

void RunCheckedBenchmark(benchmark::State& state, void (*run)(benchmark::State&), const char* name);
// The function name of the benchmark running now (empty between runs).
const char* RunningBenchmark();
// Starts a new pass of the benchmarks (another screen size): failures of the pass before no longer skip.
void ForgetBenchmarkFailures();

#undef BENCHMARK
#define BENCHMARK(function)                                             \
  BENCHMARK_PRIVATE_DECLARE(function) = ::benchmark::RegisterBenchmark( \
      #function, [](::benchmark::State& state) { RunCheckedBenchmark(state, function, #function); })
