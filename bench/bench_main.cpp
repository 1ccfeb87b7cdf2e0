// The benchmarks' main: runs them as Google Benchmark's own main does, in a temporary user folder of their
// own (crash reports, preferences and the GL driver's cache never reach the real one), once at the
// program's default screen size and then, for those that started the graphics, at the larger one
// (bench_data.h); then prints each registered pair (bench_pairs.h) with both times and their ratio, each
// budget with its time, and every failed run, and removes the folders the benchmarks wrote.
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

std::vector<BenchBudget>& Budgets() {
  static std::vector<BenchBudget> budgets;
  return budgets;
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

// The function of a reported name ("BM_Copy16/1" -> "BM_Copy16").
std::string FunctionOf(const std::string& name) {
  return name.substr(0, name.find('/'));
}

// What one pass (one screen size) measured: for each benchmark its real and CPU time per iteration, the
// median of the repetitions when they are aggregated, else the mean of the runs seen; the first failure of
// each; every benchmark that reported at all.
struct PassFigures {
  std::map<std::string, double> median, cpuMedian, sum, cpuSum;
  std::map<std::string, int> count;
  // The counters the same way, by benchmark and counter.
  std::map<std::string, std::map<std::string, double>> counterMedian, counterSum;
  std::map<std::string, std::string> failed;
  std::vector<std::string> ran;  // in the order first reported

  bool Time(const std::string& name, BenchClock clock, double& ns) const {
    const auto& medians = clock == BenchClock::kReal ? median : cpuMedian;
    if (auto m = medians.find(name); m != medians.end()) {
      ns = m->second;
      return true;
    }
    const auto& sums = clock == BenchClock::kReal ? sum : cpuSum;
    auto s = sums.find(name);
    if (s == sums.end()) return false;
    ns = s->second / count.at(name);
    return true;
  }
  bool Counter(const std::string& name, const std::string& counter, double& value) const {
    if (auto m = counterMedian.find(name); m != counterMedian.end() && m->second.count(counter)) {
      value = m->second.at(counter);
      return true;
    }
    auto s = counterSum.find(name);
    if (s == counterSum.end() || !s->second.count(counter)) return false;
    value = s->second.at(counter) / count.at(name);
    return true;
  }
  bool Ran(const std::string& name) const { return std::find(ran.begin(), ran.end(), name) != ran.end(); }
};

// The console report, and the figures of each pass. It is given every run, also when only the aggregates
// are to be shown (aggregatesOnly; the library would not pass on the single runs then), so that a failed
// run is always shown and counted.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  explicit CollectingReporter(bool aggregatesOnly) : aggregatesOnly_(aggregatesOnly) {}

  void StartPass() { passes.emplace_back(); }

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
    PassFigures& figures = passes.back();
    for (const Run& run : runs) {
      const std::string name = NameOf(run);
      if (!figures.Ran(name)) figures.ran.push_back(name);
      if (run.error_occurred) {
        // The first failure's own message; the runs after it only say that they did not run.
        figures.failed.emplace(name, run.error_message);
        continue;
      }
      const double ns = run.GetAdjustedRealTime() * Nanoseconds(run.time_unit);
      const double cpu = run.GetAdjustedCPUTime() * Nanoseconds(run.time_unit);
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") {
          figures.median[name] = ns;
          figures.cpuMedian[name] = cpu;
          for (const auto& [counter, value] : run.counters) figures.counterMedian[name][counter] = value;
        }
      } else {
        figures.sum[name] += ns;
        figures.cpuSum[name] += cpu;
        for (const auto& [counter, value] : run.counters) figures.counterSum[name][counter] += value;
        ++figures.count[name];
      }
    }
  }

  std::vector<PassFigures> passes;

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

std::string Megabytes(double mb) {
  char text[32];
  snprintf(text, sizeof text, "%.0f MiB", mb);
  return text;
}

// The screen size a benchmark of the pass ran at: none for one that never started the graphics.
const char* SizeOf(const std::string& name, int pass) {
  return BenchmarksOnGraphics().count(FunctionOf(name)) ? BenchScreenSizeAt(pass).label : "-";
}

// A verdict where the pass holds the targets (the default size) and a target is set.
const char* Verdict(int pass, bool set, bool within) {
  if (pass != 0 || !set) return "";
  return within ? "  MET" : "  MISSED";
}

void PrintRatios(const CollectingReporter& reporter) {
  bool header = false;
  for (size_t pass = 0; pass < reporter.passes.size(); ++pass) {
    const PassFigures& figures = reporter.passes[pass];
    const int p = static_cast<int>(pass);
    for (const BenchPair& pair : Pairs()) {
      if (!figures.Ran(pair.name)) continue;  // filtered out, or not on the graphics in a later pass
      if (!header) {
        printf(
            "\nRatios (real time per iteration, or the peak memory where it says MiB; the median when "
            "repeated; targets at %s):\n",
            BenchScreenSizeAt(0).label);
        printf("%-36s %-12s %-28s %10s %10s %7s %7s  %s\n", "benchmark", "size", "partner", "time", "partner",
               "ratio", "target", "");
        header = true;
      }
      const char* size = SizeOf(pair.name, p);
      char target[16] = "-";
      if (pair.target > 0 && pass == 0) snprintf(target, sizeof target, "%.2gx", pair.target);
      // A side that failed in any run has no figure to read, whatever its other runs measured.
      if (figures.failed.count(pair.name) || figures.failed.count(pair.partner)) {
        printf("%-36s %-12s %-28s %10s %10s %7s %7s  %s: FAILED\n", pair.name, size, pair.partner, "-", "-",
               "-", target, pair.what);
        continue;
      }
      // Times, or the counter both report in MiB.
      auto figure = [&](const char* name, double& value) {
        return pair.counter ? figures.Counter(name, pair.counter, value)
                            : figures.Time(name, BenchClock::kReal, value);
      };
      auto shown = [&](double value) { return pair.counter ? Megabytes(value) : Duration(value); };
      double time = 0, partner = 0;
      const bool haveTime = figure(pair.name, time);
      if (!figure(pair.partner, partner) || !haveTime) {
        printf("%-36s %-12s %-28s %10s %10s %7s %7s  %s: %s%s\n", pair.name, size, pair.partner,
               haveTime ? shown(time).c_str() : "-", "-", "-", target, pair.what,
               haveTime ? "its partner did not run" : "no figure",
               pass == 0 && pair.target > 0 ? "  (no verdict)" : "");
        continue;
      }
      const double ratio = time / partner;
      printf("%-36s %-12s %-28s %10s %10s %6.2fx %7s  %s%s\n", pair.name, size, pair.partner,
             shown(time).c_str(), shown(partner).c_str(), ratio, target, pair.what,
             Verdict(p, pair.target > 0, ratio <= pair.target));
    }
  }
}

void PrintBudgets(const CollectingReporter& reporter) {
  bool header = false;
  for (size_t pass = 0; pass < reporter.passes.size(); ++pass) {
    const PassFigures& figures = reporter.passes[pass];
    const int p = static_cast<int>(pass);
    for (const BenchBudget& budget : Budgets()) {
      if (!figures.Ran(budget.name)) continue;
      if (!header) {
        printf("\nBudgets (time per iteration, the median when repeated; budgets at %s):\n",
               BenchScreenSizeAt(0).label);
        printf("%-36s %-12s %-6s %10s %10s  %s\n", "benchmark", "size", "clock", "time", "budget", "");
        header = true;
      }
      const char* clock = budget.clock == BenchClock::kReal ? "real" : "cpu";
      char limit[16] = "-";
      if (pass == 0) snprintf(limit, sizeof limit, "%.3g ms", budget.milliseconds);
      double ns = 0;
      if (figures.failed.count(budget.name) || !figures.Time(budget.name, budget.clock, ns)) {
        printf("%-36s %-12s %-6s %10s %10s  %s: FAILED\n", budget.name, SizeOf(budget.name, p), clock, "-",
               limit, budget.what);
        continue;
      }
      printf("%-36s %-12s %-6s %10s %10s  %s%s\n", budget.name, SizeOf(budget.name, p), clock,
             Duration(ns).c_str(), limit, budget.what, Verdict(p, true, ns <= budget.milliseconds * 1e6));
    }
  }
}

void PrintFailures(const CollectingReporter& reporter) {
  bool header = false;
  for (size_t pass = 0; pass < reporter.passes.size(); ++pass)
    for (const auto& [name, why] : reporter.passes[pass].failed) {
      if (!header) printf("\nFailed (the first error of each):\n");
      header = true;
      printf("%-36s %-12s %s\n", name.c_str(), SizeOf(name, static_cast<int>(pass)), why.c_str());
    }
}

bool AnyFailed(const CollectingReporter& reporter) {
  return std::any_of(reporter.passes.begin(), reporter.passes.end(),
                     [](const PassFigures& figures) { return !figures.failed.empty(); });
}

// The filter of the second pass: exactly the benchmarks of the first that started the graphics.
std::string GraphicsFilter(const PassFigures& first) {
  std::string filter;
  for (const std::string& name : first.ran) {
    if (!BenchmarksOnGraphics().count(FunctionOf(name))) continue;
    std::string escaped;
    for (char c : name) {
      if (strchr("\\^$.|?*+()[]{}", c)) escaped += '\\';
      escaped += c;
    }
    filter += (filter.empty() ? "^(" : "|") + escaped;
  }
  // A name may go on with the library's own parts ("/iterations:40", "/real_time").
  return filter.empty() ? filter : filter + ")(/.*)?$";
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

int RegisterBenchBudget(const BenchBudget& budget) {
  Budgets().push_back(budget);
  return static_cast<int>(Budgets().size());
}

int main(int argc, char** argv) {
  ProcessHome home;
  const bool aggregatesOnly = TakeAggregatesOnlyFlag(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter(aggregatesOnly);
  UseBenchScreenSize(0);
  reporter.StartPass();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string again = GraphicsFilter(reporter.passes[0]);
  for (int size = 1; size < kBenchScreenSizes && !again.empty(); ++size) {
    printf("\nThe benchmarks that draw, again at %s:\n", BenchScreenSizeAt(size).label);
    fflush(stdout);
    UseBenchScreenSize(size);
    ForgetBenchmarkFailures();
    reporter.StartPass();
    benchmark::RunSpecifiedBenchmarks(&reporter, again);
  }
  benchmark::Shutdown();
  PrintRatios(reporter);
  PrintBudgets(reporter);
  PrintFailures(reporter);
  RemoveBenchFolders();
  return AnyFailed(reporter) ? 1 : 0;
}
