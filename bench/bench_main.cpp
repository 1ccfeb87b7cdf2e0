// The benchmarks' main: runs them as Google Benchmark's own main does, then prints each registered pair
// (bench_pairs.h) with both times and their ratio, and removes the folders the benchmarks wrote.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"

namespace {

std::vector<BenchPair>& Pairs() {
  static std::vector<BenchPair> pairs;
  return pairs;
}

double Nanoseconds(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return 1;
    case benchmark::kMicrosecond:
      return 1e3;
    case benchmark::kMillisecond:
      return 1e6;
    case benchmark::kSecond:
      return 1e9;
  }
  return 1;
}

// The console report, and for each benchmark its real time per iteration: the median of the repetitions
// when they are aggregated, else the mean of the runs seen.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      if (run.error_occurred) {
        failed[name] = run.error_message;
        continue;
      }
      const double ns = run.GetAdjustedRealTime() * Nanoseconds(run.time_unit);
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") median[name] = ns;
      } else {
        sum[name] += ns;
        ++count[name];
      }
    }
  }
  bool Time(const std::string& name, double& ns) const {
    if (auto m = median.find(name); m != median.end()) {
      ns = m->second;
      return true;
    }
    auto s = sum.find(name);
    if (s == sum.end()) return false;
    ns = s->second / count.at(name);
    return true;
  }
  std::map<std::string, double> median, sum;
  std::map<std::string, int> count;
  std::map<std::string, std::string> failed;
};

std::string Duration(double ns) {
  char text[32];
  if (ns >= 1e8) {
    snprintf(text, sizeof text, "%.0f ms", ns / 1e6);
  } else if (ns >= 1e6) {
    snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
  } else if (ns >= 1e3) {
    snprintf(text, sizeof text, "%.1f us", ns / 1e3);
  } else {
    snprintf(text, sizeof text, "%.0f ns", ns);
  }
  return text;
}

void PrintRatios(const CollectingReporter& reporter) {
  bool header = false;
  for (const BenchPair& pair : Pairs()) {
    double time = 0, partner = 0;
    const bool have = reporter.Time(pair.name, time) && reporter.Time(pair.partner, partner);
    const bool failed = reporter.failed.count(pair.name) || reporter.failed.count(pair.partner);
    if (!have && !failed) continue;  // filtered out
    if (!header) {
      printf("\nRatios (real time per iteration; the median when repeated):\n");
      printf("%-34s %-26s %10s %10s %7s %7s  %s\n", "benchmark", "partner", "time", "partner", "ratio",
             "target", "");
      header = true;
    }
    if (!have) {
      printf("%-34s %-26s %10s %10s %7s %7s  %s: FAILED\n", pair.name, pair.partner, "-", "-", "-", "-",
             pair.what);
      continue;
    }
    const double ratio = time / partner;
    char target[16] = "-";
    if (pair.target > 0) snprintf(target, sizeof target, "%.1fx", pair.target);
    const char* verdict = pair.target <= 0 ? "" : (ratio <= pair.target ? "  met" : "  MISSED");
    printf("%-34s %-26s %10s %10s %6.2fx %7s  %s%s\n", pair.name, pair.partner, Duration(time).c_str(),
           Duration(partner).c_str(), ratio, target, pair.what, verdict);
  }
}

}  // namespace

int RegisterBenchPair(const BenchPair& pair) {
  Pairs().push_back(pair);
  return static_cast<int>(Pairs().size());
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintRatios(reporter);
  RemoveBenchFolders();
  return reporter.failed.empty() ? 0 : 1;
}
