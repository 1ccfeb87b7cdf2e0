// Pairs of benchmarks whose ratio is the figure to watch: a function of the program against a partner that
// does the same work the plain way over the same bytes (memcpy, zlib alone, one texture copy, a bare GL
// program). And budgets: a benchmark's time against an absolute figure (a share of the 30 ms tick, the
// flood's 2 ms). The run's main prints both as tables at its end, from the median of the repetitions, each
// row with a target saying MET or MISSED; the targets hold at the default screen size (bench_data.h).
#pragma once

#include "bench_checks.h"

struct BenchPair {
  const char* name;     // the benchmark, as reported ("BM_Copy16/1")
  const char* partner;  // its partner
  double target;        // the ratio it should stay within (0: none set)
  const char* what;
  const char* counter = nullptr;  // the counter compared (in MiB), else the real time per iteration
};

int RegisterBenchPair(const BenchPair& pair);

// Which of a benchmark's times a budget reads: the wall clock (GL work runs on the driver's threads too,
// waited for inside the figure), or the game thread's CPU time.
enum class BenchClock { kReal, kCpu };

struct BenchBudget {
  const char* name;     // the benchmark, as reported
  double milliseconds;  // the most it may take
  BenchClock clock;
  const char* what;
};

int RegisterBenchBudget(const BenchBudget& budget);

#define BENCH_PAIR_NAME2(line) benchPair##line
#define BENCH_PAIR_NAME(line) BENCH_PAIR_NAME2(line)
#define BENCH_PAIR(name, partner, target, what) \
  static const int BENCH_PAIR_NAME(__LINE__) = RegisterBenchPair({name, partner, target, what})
// A pair compared by the counter both report in MiB (peak_rss_mb) instead of their times.
#define BENCH_MEMORY_PAIR(name, partner, target, what) \
  static const int BENCH_PAIR_NAME(__LINE__) = RegisterBenchPair({name, partner, target, what, "peak_rss_mb"})
#define BENCH_BUDGET(name, milliseconds, clock, what) \
  static const int BENCH_PAIR_NAME(__LINE__) = RegisterBenchBudget({name, milliseconds, clock, what})
