// The program's start-up to its orderly exit against a bare program that opens SDL with a GL ES 2 context
// on the same driver, clears and exits (bench/bare_gl.cpp): each run is a process of its own, started as
// `make run` starts the program without a display (offscreen video, dummy audio, headless, so the start-up
// screenshot is written), in a folder holding the sample data set and with a home of its own.
//
// BM_StartupToMainMenu runs it the same way with the logos skipped (ARDENT_SKIP_LOGOS), timed by the same
// clock as the bare program; the phases its log gives (archives, tables, window, shaders and logos) are its
// counters in milliseconds, so that the slowest phase is known. Each run's peak resident memory is a
// counter too (peak_rss_mb), for the main menu's memory against the bare program's, with what held the
// memory when it was largest (anonymous, libraries, other). The same for scripted runs to a new game's
// map and on into a battle.
//
// The software GL driver keeps the machine code it compiles for each draw state in a shader cache on disk
// and takes it from there at the next start. Every run here is given its cache folder
// (MESA_SHADER_CACHE_DIR), never the user's (the driver finds that one by the account, not by HOME): the
// usual start finds the cache an earlier start of the same program left (one untimed run fills it), the
// first start (BM_StartupToMainMenuFirst against BM_BareGLStartupFirst) an empty one of its own, as a
// player's very first start does.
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
#include <sstream>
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

// A running process's peak resident memory (VmHWM) and its resident memory now (VmRSS), in KiB; 0 once it
// has ended.
void ResidentKb(pid_t pid, long& peak, long& now) {
  peak = now = 0;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) peak = strtol(line.c_str() + 6, nullptr, 10);
    if (line.rfind("VmRSS:", 0) == 0) now = strtol(line.c_str() + 6, nullptr, 10);
  }
}

// A process's resident memory by what holds it, in KiB, from its /proc/PID/smaps: anonymous memory (the
// heap with the game's pictures, sprites and tables, and the GL driver's textures and buffers, which the
// software driver keeps in ordinary memory; thread stacks), the libraries' code and data, and the rest
// (files and devices mapped).
struct ResidentParts {
  long anonymous = 0, libraries = 0, other = 0;
};

bool ReadResidentParts(pid_t pid, ResidentParts& parts) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  if (!smaps) return false;
  parts = ResidentParts{};
  long* part = &parts.other;
  for (std::string line; std::getline(smaps, line);) {
    if (line.rfind("Rss:", 0) == 0) {
      *part += strtol(line.c_str() + 4, nullptr, 10);
      continue;
    }
    // A mapping's header: "start-end perms offset dev inode [path]"; its fields follow it.
    const size_t dash = line.find('-');
    if (dash == std::string::npos || dash == 0 || line.find(':') < dash) continue;
    std::string path;
    {
      std::istringstream fields(line);
      std::string skip;
      for (int i = 0; i < 5; ++i) fields >> skip;
      std::getline(fields >> std::ws, path);
    }
    if (path.empty() || path == "[heap]" || path.rfind("[anon", 0) == 0 || path == "[stack]")
      part = &parts.anonymous;
    else if (path.find(".so") != std::string::npos)
      part = &parts.libraries;
    else
      part = &parts.other;
  }
  return true;
}

// What the memory figures of a run are: its peak resident memory, and what held its memory when it was
// largest (read again each time it grew by a megabyte, so at about the peak).
struct PeakMemory {
  long peakKb = 0;
  long largestKb = 0;
  ResidentParts parts;
};

// The GL driver's shader cache folder of the usual starts: one for the whole run of the benchmarks, each
// program's shaders put there by an untimed start of its own (WarmShaderCache).
const std::string& UsualShaderCache() {
  static const std::string folder = MakeBenchFolder("shader-cache");
  return folder;
}

// Runs the program to its end with its output thrown away, with the extra environment entries given and
// the driver's shader cache in shaderCache; false when it does not end with code 0. With peak given, its
// memory figures.
bool RunToExit(const std::vector<std::string>& args, const std::vector<std::string>& extra,
               const std::string& shaderCache, PeakMemory* peak = nullptr) {
  const StartupFolder& folder = Folder();
  std::vector<std::string> env = {
      "HOME=" + folder.home,       "XDG_DOCUMENTS_DIR=" + folder.home + "/Documents",
      "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
      "ARDENT_HEADLESS=1",         "MESA_SHADER_CACHE_DIR=" + shaderCache};
  env.insert(env.end(), extra.begin(), extra.end());
  // The user folders the benchmarks' own temporary home names (configuration, cache, data) are left out
  // too, and any shader cache setting of the caller's: the runs' cache is the one given.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("HOME=", 0) && entry.rfind("XDG_DOCUMENTS_DIR=", 0) &&
        entry.rfind("XDG_CONFIG_HOME=", 0) && entry.rfind("XDG_CACHE_HOME=", 0) &&
        entry.rfind("XDG_DATA_HOME=", 0) && entry.rfind("SDL_", 0) && entry.rfind("ARDENT_", 0) &&
        entry.rfind("MESA_SHADER_CACHE", 0) && entry.rfind("MESA_GLSL_CACHE", 0))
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
  if (!peak) {
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The child's own high-water mark, read while it runs: the rusage of a spawned child counts this
  // process's memory too (the child shares it until its exec). Read every 2 ms; the peak is reached
  // before the orderly exit, which only frees.
  *peak = PeakMemory{};
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0) return false;
    long hwm = 0, now = 0;
    ResidentKb(child, hwm, now);
    peak->peakKb = std::max(peak->peakKb, hwm);
    // Read again when it grew by a megabyte: each read takes a millisecond or two.
    ResidentParts parts;
    if (now > peak->largestKb + 1024 && ReadResidentParts(child, parts)) {
      peak->largestKb = now;
      peak->parts = parts;
    }
    usleep(2000);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The largest peak resident memory of the runs, in MiB: the figure the memory targets are read from (the
// program runs only to where it is measured and out, so its peak is its peak up to there); and, from the
// run with the largest peak, what held its memory when it was largest.
void CountPeak(benchmark::State& state, const PeakMemory& peak) {
  const double mb = static_cast<double>(peak.peakKb) / 1024.0;
  if (mb <= state.counters["peak_rss_mb"]) return;
  state.counters["peak_rss_mb"] = mb;
  if (peak.largestKb <= 0) return;
  state.counters["anon_mb"] = static_cast<double>(peak.parts.anonymous) / 1024.0;
  state.counters["libs_mb"] = static_cast<double>(peak.parts.libraries) / 1024.0;
  state.counters["other_mb"] = static_cast<double>(peak.parts.other) / 1024.0;
}

// Which shader cache a benchmark's runs find: the one earlier starts filled, or an empty one each.
enum class ShaderCache { kUsual, kFirst };

// Before a benchmark's first usual start: one untimed start of the same program with the same settings,
// which leaves its compiled shaders in the usual cache. False when that start failed.
bool WarmShaderCache(const std::vector<std::string>& args, const std::vector<std::string>& extra) {
  static std::vector<std::string> warmed;
  std::string key;
  for (const std::string& part : args) key += part + '\n';
  for (const std::string& part : extra) key += part + '\n';
  if (std::find(warmed.begin(), warmed.end(), key) != warmed.end()) return true;
  if (!RunToExit(args, extra, UsualShaderCache())) return false;
  warmed.push_back(key);
  return true;
}

// Runs the program once for each iteration, timed from its start to its end, with the shader cache the
// benchmark reads; counts the peak memory and gives each ended or failed run to afterEach.
void Runs(benchmark::State& state, const std::vector<std::string>& args,
          const std::vector<std::string>& extra, ShaderCache cache,
          void (*afterEach)(benchmark::State&, bool ended) = nullptr) {
  Folder();
  if (cache == ShaderCache::kUsual && !WarmShaderCache(args, extra)) {
    state.SkipWithError((args[0] + " did not end with code 0 when filling the shader cache").c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const std::string shaderCache =
        cache == ShaderCache::kUsual ? UsualShaderCache() : MakeBenchFolder("empty-cache");
    state.ResumeTiming();
    PeakMemory peak;
    const bool ended = RunToExit(args, extra, shaderCache, &peak);
    state.PauseTiming();
    if (cache == ShaderCache::kFirst) RemoveBenchFolder(shaderCache);
    CountPeak(state, peak);
    if (afterEach) afterEach(state, ended);
    state.ResumeTiming();
    if (!ended) {
      state.SkipWithError((args[0] + " did not end with code 0").c_str());
      break;
    }
  }
}

void BM_StartupToExit(benchmark::State& state) {
  Runs(state, {ARDENT_PROGRAM_PATH, "--forceANGLE"}, {}, ShaderCache::kUsual);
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

// The phases of the start-up as each run's log gave them, summed over the runs of one benchmark.
struct StartupPhases {
  double sums[5] = {};
  int runs = 0;
};
StartupPhases gPhases;

// After each run of the program to its main menu: its phases added from its log, which goes for the next.
void TakeStartupLine(benchmark::State& state, bool ended) {
  double figures[6];
  const bool logged = ended && ReadStartupLine(figures);
  std::filesystem::remove(UserFolder() + "/vorlix_log.txt");
  if (!ended) return;
  if (!logged) {
    state.SkipWithError("the program ended without logging its start-up to the main menu");
    return;
  }
  for (int i = 0; i < 5; ++i) gPhases.sums[i] += figures[i + 1];
  ++gPhases.runs;
}

// The program started headless to its main menu with the logos skipped (ARDENT_SKIP_LOGOS), which then
// saves its picture and leaves through the orderly exit: timed from the start of the process to its end,
// by the same clock as the bare program, which also starts, shows a picture and exits. The phases of the
// start-up, as the program's log gives them, are its counters.
void StartupToMainMenu(benchmark::State& state, ShaderCache cache) {
  static const char* const kPhases[] = {"archives_ms", "tables_ms", "window_ms", "shaders_ms", "logos_ms"};
  gPhases = StartupPhases{};
  std::filesystem::remove(UserFolder() + "/vorlix_log.txt");
  Runs(state, {ARDENT_PROGRAM_PATH, "--forceANGLE", "--VORLIXreport"}, {"ARDENT_SKIP_LOGOS=1"}, cache,
       TakeStartupLine);
  for (int i = 0; gPhases.runs > 0 && i < 5; ++i) state.counters[kPhases[i]] = gPhases.sums[i] / gPhases.runs;
}

// Every start but the first: the driver finds the shaders an earlier start compiled in its cache.
void BM_StartupToMainMenu(benchmark::State& state) {
  StartupToMainMenu(state, ShaderCache::kUsual);
}
BENCHMARK(BM_StartupToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A player's very first start: the driver compiles every shader of the start-up.
void BM_StartupToMainMenuFirst(benchmark::State& state) {
  StartupToMainMenu(state, ShaderCache::kFirst);
}
BENCHMARK(BM_StartupToMainMenuFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BareGLStartup(benchmark::State& state) {
  Runs(state, {ARDENT_BARE_GL_PATH}, {}, ShaderCache::kUsual);
}
BENCHMARK(BM_BareGLStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BareGLStartupFirst(benchmark::State& state) {
  Runs(state, {ARDENT_BARE_GL_PATH}, {}, ShaderCache::kFirst);
}
BENCHMARK(BM_BareGLStartupFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor of the start-up (bench/startup_floor.cpp): the parts of the start-up to the main menu that are
// the platform's and the driver's, whatever the program does, run in the same folder and timed the same
// way. Its ratio to the bare program is what any start-up to the main menu pays at least.
void BM_StartupFloor(benchmark::State& state) {
  Runs(state, {ARDENT_STARTUP_FLOOR_PATH}, {}, ShaderCache::kUsual);
}
BENCHMARK(BM_StartupFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCH_PAIR(
    "BM_StartupFloor", "BM_BareGLStartup", 0,
    "what no start-up to the main menu leaves out: audio open and closed, two HD targets, the backdrop, "
    "the first shaded draw");
BENCH_PAIR("BM_StartupToExit", "BM_BareGLStartup", 0,
           "start-up to the orderly exit, the logos, notice and intro held as they are by design");
// The target reads the usual start, the one a player sees every time; the first start is its own row.
BENCH_PAIR("BM_StartupToMainMenu", "BM_BareGLStartup", 2.0,
           "start-up to the main menu and exit, logos skipped, the shader cache an earlier start left (its "
           "phases are its counters)");
BENCH_PAIR("BM_StartupToMainMenuFirst", "BM_BareGLStartupFirst", 0,
           "the same, a player's very first start: both with an empty shader cache");
BENCH_MEMORY_PAIR("BM_StartupToMainMenu", "BM_BareGLStartup", 1.5, "peak memory to the main menu");
BENCH_MEMORY_PAIR("BM_StartupToMainMenuFirst", "BM_BareGLStartupFirst", 0,
                  "peak memory to the main menu at the very first start");
BENCH_MEMORY_PAIR("BM_StartupFloor", "BM_BareGLStartup", 0,
                  "the peak memory no start-up to the main menu leaves out");

// The program driven by a script (ARDENT_SCRIPT) from its main menu, logos skipped, to a place of the game
// and out through the orderly exit: its peak memory there, and what held it (counters).
void RunScripted(benchmark::State& state, const char* name, const std::string& steps) {
  const std::string script = Folder().home + "/" + name + ".txt";
  std::string error;
  if (!WriteSampleFile(script, steps, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Runs(state, {ARDENT_PROGRAM_PATH, "--forceANGLE"}, {"ARDENT_SKIP_LOGOS=1", "ARDENT_SCRIPT=" + script},
       ShaderCache::kUsual);
}

// New Game and Single Scenario from the main menu, the first map of the list begun (the sample data set's
// Amberfield), to its first day on the map.
constexpr char kToTheMap[] =
    "stage mainmenu\nclick 645 74\nsettle\nclick 645 74\nsettle\nkey b\nstage map 1\n";

void BM_MemoryOnTheMap(benchmark::State& state) {
  RunScripted(state, "to-the-map", std::string(kToTheMap) + "quit\n");
}
BENCHMARK(BM_MemoryOnTheMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCH_MEMORY_PAIR("BM_MemoryOnTheMap", "BM_BareGLStartup", 0,
                  "peak memory to a new game's first day on the map");

// The same, and on: the hero walks into the monsters four cells south of it (a click on them shows the
// path, a second walks it), to the battle's first round. The clicks are the map cell's middle in the
// 1280 x 720 window's central area, as the end-to-end run gives them.
void BM_MemoryInABattle(benchmark::State& state) {
  RunScripted(state, "to-a-battle",
              std::string(kToTheMap) + "click 339 408\nstage map 1\nclick 339 408\nstage battle 0\nquit\n");
}
BENCHMARK(BM_MemoryInABattle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCH_MEMORY_PAIR("BM_MemoryInABattle", "BM_BareGLStartup", 0, "peak memory to a battle's first round");

}  // namespace
