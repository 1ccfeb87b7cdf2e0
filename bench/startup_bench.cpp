// The program's start-up to its orderly exit against a bare program that opens SDL with a GL ES 2 context
// on the same driver, clears and exits (bench/bare_gl.cpp): each run is a process of its own, started as
// `make run` starts the program without a display (offscreen video, dummy audio, headless, so the start-up
// screenshot is written), in a folder holding the sample data set and with a home of its own.
//
// BM_StartupToMainMenu runs it the same way with the logos skipped (ARDENT_SKIP_LOGOS), timed by the same
// clock as the bare program; the phases its log gives (archives, tables, window, shaders and logos) are its
// counters in milliseconds, so that the slowest phase is known. Each run's peak resident memory is a
// counter too (peak_rss_mb), for the main menu's memory against the bare program's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"
#include "support/sample_data.h"

extern char** environ;

namespace {

struct StartupFolder {
  std::string data;  // the sample data set; the working folder of the runs
  std::string home;  // HOME, with the configuration an installer writes
};

const StartupFolder& Folder() {
  static const StartupFolder folder = [] {
    StartupFolder f{MakeBenchFolder("startup-data"), MakeBenchFolder("startup-home")};
    std::string error;
    const std::string config = f.home + "/Documents/Tavrune/Ardentfall - ZE Zaziziz/temra.ini";
    if (!WriteSampleData(f.data, error) || !WriteSampleFile(config, DefaultConfigText(), error)) {
      fprintf(stderr, "benchmarks: %s\n", error.c_str());
      exit(1);
    }
    return f;
  }();
  return folder;
}

std::string UserFolder() {
  return Folder().home + "/Documents/Tavrune/Ardentfall - ZE Zaziziz";
}

// A running process's peak resident memory (VmHWM) in KiB; 0 once it has ended.
long HighWaterKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// Runs the program to its end with its output thrown away, with the extra environment entries given;
// false when it does not end with code 0. With peakKb given, the process's peak resident memory in KiB.
bool RunToExit(const std::vector<std::string>& args, const std::vector<std::string>& extra = {},
               long* peakKb = nullptr) {
  const StartupFolder& folder = Folder();
  std::vector<std::string> env = {"HOME=" + folder.home, "XDG_DOCUMENTS_DIR=" + folder.home + "/Documents",
                                  "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ARDENT_HEADLESS=1"};
  env.insert(env.end(), extra.begin(), extra.end());
  // The user folders the benchmarks' own temporary home names (configuration, cache, data) are left out
  // too: the program's follow its HOME, so that the GL driver's shader cache is the runs' own and not
  // one the benchmarks in this process filled.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("HOME=", 0) && entry.rfind("XDG_DOCUMENTS_DIR=", 0) &&
        entry.rfind("XDG_CONFIG_HOME=", 0) && entry.rfind("XDG_CACHE_HOME=", 0) &&
        entry.rfind("XDG_DATA_HOME=", 0) && entry.rfind("SDL_", 0) && entry.rfind("ARDENT_", 0))
      env.push_back(entry);
  }
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The child starts in the data folder.
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(folder.data);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  std::filesystem::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (!peakKb) {
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The child's own high-water mark, read while it runs: the rusage of a spawned child counts this
  // process's memory too (the child shares it until its exec). Read every 2 ms; the peak is reached
  // before the orderly exit, which only frees.
  *peakKb = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0) return false;
    *peakKb = std::max(*peakKb, HighWaterKb(child));
    usleep(2000);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The largest peak resident memory of the runs, in MiB: the figure the memory target at the main menu is
// read from (the program runs only to its main menu and out, so its peak is its peak up to the menu).
void CountPeak(benchmark::State& state, long peakKb) {
  const double mb = static_cast<double>(peakKb) / 1024.0;
  if (mb > state.counters["peak_rss_mb"]) state.counters["peak_rss_mb"] = mb;
}

void Runs(benchmark::State& state, const std::vector<std::string>& args) {
  Folder();
  for (auto _ : state) {
    long peak = 0;
    if (!RunToExit(args, {}, &peak)) {
      state.SkipWithError((args[0] + " did not end with code 0").c_str());
      break;
    }
    CountPeak(state, peak);
  }
}

void BM_StartupToExit(benchmark::State& state) {
  Runs(state, {ARDENT_PROGRAM_PATH, "--forceANGLE"});
}
BENCHMARK(BM_StartupToExit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The start-up line of the port log: the whole start-up to the main menu and its five phases, in ms.
bool ReadStartupLine(double (&figures)[6]) {
  std::ifstream log(UserFolder() + "/vorlix_log.txt");
  const std::string mark = "**** start-up to the main menu: ";
  for (std::string line; std::getline(log, line);) {
    if (line.rfind(mark, 0) != 0) continue;
    unsigned v[6];
    if (sscanf(line.c_str() + mark.size(), "%u ms (archives %u, tables %u, window %u, shaders %u, logos %u)",
               &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
      return false;
    for (int i = 0; i < 6; ++i) figures[i] = v[i];
    return true;
  }
  return false;
}

// The program started headless to its main menu with the logos skipped (ARDENT_SKIP_LOGOS), which then
// saves its picture and leaves through the orderly exit: timed from the start of the process to its end,
// by the same clock as the bare program, which also starts, shows a picture and exits. The phases of the
// start-up, as the program's log gives them, are its counters.
void BM_StartupToMainMenu(benchmark::State& state) {
  static const char* const kPhases[] = {"archives_ms", "tables_ms", "window_ms", "shaders_ms", "logos_ms"};
  double sums[5] = {};
  int runs = 0;
  Folder();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(UserFolder() + "/vorlix_log.txt");
    state.ResumeTiming();
    long peak = 0;
    const bool ended =
        RunToExit({ARDENT_PROGRAM_PATH, "--forceANGLE", "--VORLIXreport"}, {"ARDENT_SKIP_LOGOS=1"}, &peak);
    state.PauseTiming();
    CountPeak(state, peak);
    double figures[6];
    if (!ended || !ReadStartupLine(figures)) {
      state.SkipWithError("the program did not end with code 0 after logging its start-up to the main menu");
      break;
    }
    for (int i = 0; i < 5; ++i) sums[i] += figures[i + 1];
    ++runs;
    state.ResumeTiming();
  }
  for (int i = 0; runs > 0 && i < 5; ++i) state.counters[kPhases[i]] = sums[i] / runs;
}
BENCHMARK(BM_StartupToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BareGLStartup(benchmark::State& state) {
  Runs(state, {ARDENT_BARE_GL_PATH});
}
BENCHMARK(BM_BareGLStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The floor of the start-up (bench/startup_floor.cpp): the parts of the start-up to the main menu that are
// the platform's and the driver's, whatever the program does, run in the same folder and timed the same
// way. Its ratio to the bare program is what any start-up to the main menu pays at least.
void BM_StartupFloor(benchmark::State& state) {
  Runs(state, {ARDENT_STARTUP_FLOOR_PATH});
}
BENCHMARK(BM_StartupFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCH_PAIR(
    "BM_StartupFloor", "BM_BareGLStartup", 0,
    "what no start-up to the main menu leaves out: audio open and closed, two HD targets, the backdrop, "
    "the first shaded draw");
BENCH_PAIR("BM_StartupToExit", "BM_BareGLStartup", 0,
           "start-up to the orderly exit, the logos, notice and intro held as they are by design");
BENCH_PAIR("BM_StartupToMainMenu", "BM_BareGLStartup", 2.0,
           "start-up to the main menu and exit, logos skipped (its phases are its counters)");

}  // namespace
