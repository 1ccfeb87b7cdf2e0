// Pairs of benchmarks whose ratio is the figure to watch: a function of the program against a partner that
// does the same work the plain way over the same bytes (memcpy, zlib alone, one texture copy, a bare GL
// program). The run's main prints them as a table at its end, from the median of the repetitions.
#pragma once

#include "bench_checks.h"

struct BenchPair {
  const char* name;     // the benchmark, as reported ("BM_Copy16/1")
  const char* partner;  // its partner
  double target;        // the ratio it should stay within (0: none set)
  const char* what;
};

int RegisterBenchPair(const BenchPair& pair);

#define BENCH_PAIR_NAME2(line) benchPair##line
#define BENCH_PAIR_NAME(line) BENCH_PAIR_NAME2(line)
#define BENCH_PAIR(name, partner, target, what) \
  static const int BENCH_PAIR_NAME(__LINE__) = RegisterBenchPair({name, partner, target, what})
