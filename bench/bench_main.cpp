// The benchmarks' main: runs them as Google Benchmark's own main does, in a temporary user folder of their
// own (crash reports, preferences and the GL driver's cache never reach the real one), then prints each
// registered pair (bench_pairs.h) with both times and their ratio, and every failed run, and removes the
// folders the benchmarks wrote.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"
#include "support/process_home.h"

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

std::string NameOf(const benchmark::BenchmarkReporter::Run& run) {
  std::string name = run.run_name.function_name;
  if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
  return name;
}

// The console report, and for each benchmark its real time per iteration: the median of the repetitions
// when they are aggregated, else the mean of the runs seen. It is given every run, also when only the
// aggregates are to be shown (aggregatesOnly; the library would not pass on the single runs then), so that
// a failed run is always shown and counted.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  explicit CollectingReporter(bool aggregatesOnly) : aggregatesOnly_(aggregatesOnly) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    // The library aggregates the repetitions when at least two of them ran without error.
    const bool aggregated = std::count_if(runs.begin(), runs.end(), [](const Run& r) {
                              return r.run_type == Run::RT_Iteration && !r.error_occurred;
                            }) >= 2;
    std::vector<Run> shown;
    for (const Run& run : runs)
      if (!aggregatesOnly_ || run.run_type == Run::RT_Aggregate || run.error_occurred || !aggregated)
        shown.push_back(run);
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    for (const Run& run : runs) {
      const std::string name = NameOf(run);
      if (run.error_occurred) {
        // The first failure's own message; the runs after it only say that they did not run.
        failed.emplace(name, run.error_message);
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

 private:
  bool aggregatesOnly_;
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
    // A side that failed in any run has no figure to read, whatever its other runs measured.
    const bool failed = reporter.failed.count(pair.name) || reporter.failed.count(pair.partner);
    if (!have && !failed) continue;  // filtered out
    if (!header) {
      printf("\nRatios (real time per iteration; the median when repeated):\n");
      printf("%-34s %-26s %10s %10s %7s %7s  %s\n", "benchmark", "partner", "time", "partner", "ratio",
             "target", "");
      header = true;
    }
    if (failed) {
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

void PrintFailures(const CollectingReporter& reporter) {
  if (reporter.failed.empty()) return;
  printf("\nFailed (the first error of each):\n");
  for (const auto& [name, why] : reporter.failed) printf("%-34s %s\n", name.c_str(), why.c_str());
}

// Takes the library's flag that shows only the aggregates of repeated runs out of the arguments: the
// reporter does that itself (CollectingReporter). True when it was given and set.
bool TakeAggregatesOnlyFlag(int& argc, char** argv) {
  bool set = false;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    for (const char* flag : {"--benchmark_report_aggregates_only", "--benchmark_display_aggregates_only"}) {
      const size_t n = strlen(flag);
      if (i > 0 && strncmp(a, flag, n) == 0 && (a[n] == '\0' || a[n] == '=')) {
        const char* value = a[n] == '=' ? a + n + 1 : "true";
        set = strcmp(value, "true") == 0 || strcmp(value, "1") == 0 || strcmp(value, "yes") == 0;
        a = nullptr;
        break;
      }
    }
    if (a) argv[kept++] = argv[i];
  }
  argv[kept] = nullptr;
  argc = kept;
  return set;
}

}  // namespace

int RegisterBenchPair(const BenchPair& pair) {
  Pairs().push_back(pair);
  return static_cast<int>(Pairs().size());
}

int main(int argc, char** argv) {
  ProcessHome home;
  const bool aggregatesOnly = TakeAggregatesOnlyFlag(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter(aggregatesOnly);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintRatios(reporter);
  PrintFailures(reporter);
  RemoveBenchFolders();
  return reporter.failed.empty() ? 0 : 1;
}
