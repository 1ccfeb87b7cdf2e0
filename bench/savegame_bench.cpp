// Saving and loading a game on the largest map (255 x 255 on both levels, every list at its ceiling),
// each against gzip alone doing the same to the same bytes: compressing the saved stream at the save's
// level, and inflating the saved file. The ratios are the saved-game code's own cost (fields, checks,
// records, the load's separate game and its repairs). Also the stored form the hand-over sends.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"
#include "game/game.h"
#include "game/savegame.h"
#include "support/map_fixture.h"
#include "support/map_writer.h"
#include "support/saved_games.h"

namespace {

// The game, built once and kept as the running game for every benchmark here.
type_game& LargestGame() {
  static KeptBenchGame kept = [] {
    // A game loaded with the sprite archives open holds its objects' sprites.
    OnBenchGraphicsRestart([] { LargestGame().map.ReleaseTemplateSprites(); });
    KeptBenchGame k;
    k.Keep(BuildLargestGame().release());
    return k;
  }();
  return kept.Enter();
}

const std::string& Stream() {
  static const std::string bytes = [] {
    std::string out;
    SaveGameBytes(LargestGame(), out);
    return out;
  }();
  return bytes;
}

const std::string& File(int level) {
  if (level == 9) {
    static const std::string compressed = GzipBytes(Stream(), 9);
    return compressed;
  }
  static const std::string stored = GzipBytes(Stream(), 0);
  return stored;
}

// The bytes a gzip file inflates to, read through zlib's file reader in large blocks.
std::string Inflated(const std::string& file) {
  gzFile stream = OpenBytesAsGz(file);
  std::string out, block(1 << 16, '\0');
  int n;
  while ((n = gzread(stream, block.data(), static_cast<unsigned>(block.size()))) > 0)
    out.append(block.data(), static_cast<size_t>(n));
  gzclose(stream);
  return out;
}

// WriteGame into an in-memory file, as SaveGame writes it at the level.
void BM_SaveLargest(benchmark::State& state) {
  type_game& game = LargestGame();
  const int level = static_cast<int>(state.range(0));
  const char* mode = level == 9 ? "wb9" : "wb0";
  size_t written = 0;
  bool checked = false;
  for (auto _ : state) {
    int fd = memfd_create("save", 0);
    // The first save is read back (outside the figure): it must inflate to the game's stream.
    const int kept = checked ? -1 : dup(fd);
    gzFile stream = gzdopen(fd, mode);
    if (!stream || game.WriteGame(stream) != 0) {
      state.SkipWithError("the save failed");
      if (kept >= 0) close(kept);
      break;
    }
    written = static_cast<size_t>(gztell(stream));
    gzclose(stream);
    if (kept >= 0) {
      state.PauseTiming();
      checked = true;
      lseek(kept, 0, SEEK_SET);
      gzFile back = gzdopen(kept, "rb");
      std::string bytes(Stream().size() + 1, '\0');
      const int got = back ? gzread(back, bytes.data(), static_cast<unsigned>(bytes.size())) : -1;
      if (back) gzclose(back);
      if (got < 0 || bytes.substr(0, static_cast<size_t>(got)) != Stream()) {
        state.SkipWithError("the saved file does not inflate to the game's stream");
        break;
      }
      state.ResumeTiming();
    }
  }
  state.counters["stream_bytes"] = static_cast<double>(written);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(written));
}
BENCHMARK(BM_SaveLargest)->Arg(9)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_GzipAlone(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  if (Inflated(GzipBytes(Stream(), level)) != Stream()) {
    state.SkipWithError("the compressed stream does not inflate to the stream");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(GzipBytes(Stream(), level));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Stream().size()));
}
BENCHMARK(BM_GzipAlone)->Arg(9)->Arg(0)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_SaveLargest/9", "BM_GzipAlone/9", 0, "the largest saved game, saved at level 9");
BENCH_PAIR("BM_SaveLargest/0", "BM_GzipAlone/0", 0, "the largest saved game, saved stored");

// ReadGame of the saved file into the running game: the separate game, the checks, the commit and the
// repairs after a load.
void BM_LoadLargest(benchmark::State& state) {
  const NoSpritesScope rules;
  type_game& game = LargestGame();
  const std::string& file = File(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    gzFile stream = OpenBytesAsGz(file);
    std::string error;
    const int failed = game.ReadGame(stream, &error);
    gzclose(stream);
    if (failed != 0) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  // The game loaded saves again as the stream it was loaded from.
  std::string again;
  if (!SaveGameBytes(game, again) || again != Stream()) {
    state.SkipWithError("the game loaded does not save as the stream it was loaded from");
    return;
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Stream().size()));
}
BENCHMARK(BM_LoadLargest)->Arg(9)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_InflateAlone(benchmark::State& state) {
  const std::string& file = File(static_cast<int>(state.range(0)));
  if (Inflated(file) != Stream()) {
    state.SkipWithError("the file does not inflate to the stream");
    return;
  }
  std::string out(1 << 16, '\0');
  for (auto _ : state) {
    gzFile stream = OpenBytesAsGz(file);
    size_t total = 0;
    int n;
    while ((n = gzread(stream, out.data(), static_cast<unsigned>(out.size()))) > 0)
      total += static_cast<size_t>(n);
    gzclose(stream);
    benchmark::DoNotOptimize(total);
    if (total != Stream().size()) {
      state.SkipWithError("the file does not inflate to the stream's length");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Stream().size()));
}
BENCHMARK(BM_InflateAlone)->Arg(9)->Arg(0)->Unit(benchmark::kMillisecond);
// Loading against inflating the same file alone: what the saved-game code adds to zlib's work.
BENCH_PAIR("BM_LoadLargest/9", "BM_InflateAlone/9", 2.0, "the largest saved game, loaded");
BENCH_PAIR("BM_LoadLargest/0", "BM_InflateAlone/0", 2.0, "the largest saved game, loaded from a stored file");

// --- files made to make the reader hold as much as it can ---

// The bar for outside input: any saved game of up to 32 MB loads or is refused within 1 s and 256 MB.
// Two files of the kinds that once took minutes and most of a gigabyte: every cell of the map with
// 1,000 covering entries, and 8,000 rumours of 32,767 characters. The counters give the compressed
// file's size, whether it loaded, and how far the process's peak memory grew while it was read.

void PutU16(std::string& bytes, size_t at, uint32_t v) {
  bytes[at] = static_cast<char>(v);
  bytes[at + 1] = static_cast<char>(v >> 8);
}

void PutU32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

type_save_section SectionOf(const std::string& stream, const char* name) {
  gzFile in = OpenBytesAsGz(stream);
  auto read = std::make_unique<type_game>();
  type_saved_globals globals;
  std::vector<type_save_section> sections;
  std::string why;
  ReadSavedGame(in, *read, globals, why, &sections);
  gzclose(in);
  for (const type_save_section& section : sections) {
    if (section.name == name) return section;
  }
  return type_save_section{};
}

// The stream of a full game built apart from the running one: the running game and its fog come back
// after it, so that the running game still saves (the fog is the running game's, not a member of it).
std::string StreamApart(const std::function<void(type_game&)>& change) {
  type_game* running = gpGame;
  std::vector<uint16_t> fog;
  std::swap(fog, gVisibilityMap);
  type_game& game = *new type_game;
  gpGame = &game;
  BuildFullGame(game);
  change(game);
  std::string stream;
  SaveGameBytes(game, stream);
  std::swap(fog, gVisibilityMap);
  gpGame = running;
  return stream;
}

// The full game's stream with every cell of its map covered 1,000 times.
std::string CoveredStream() {
  size_t count = 0;
  const std::string stream = StreamApart([&](type_game& game) { count = game.map.cells.size(); });
  const type_save_section map = SectionOf(stream, "map");
  std::string cells;
  size_t at = map.offset;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t covering = static_cast<uint8_t>(stream[at + 18]) | static_cast<uint8_t>(stream[at + 19]) << 8;
    std::string head = stream.substr(at, 22);
    PutU32(head, 18, 1000);
    cells += head + std::string(4 * 1000, '\0');
    at += 22 + 4 * covering;
  }
  return stream.substr(0, map.offset) + cells + stream.substr(at);
}

// The full game's stream with 8,000 rumours of 32,767 characters.
std::string RumourStream() {
  const std::string stream = StreamApart([](type_game& game) { game.rumours.clear(); });
  const type_save_section rumours = SectionOf(stream, "rumours");
  const size_t countAt = rumours.offset + rumours.length - 4;
  std::string one(2, '\0');
  PutU16(one, 0, 32767);
  one += std::string(32767, 'r') + '\1';
  std::string many;
  many.reserve(8000 * one.size());
  for (int i = 0; i < 8000; ++i) many += one;
  std::string out = stream.substr(0, countAt + 4) + many + stream.substr(countAt + 4);
  PutU32(out, countAt, 8000);
  return out;
}

// The resident memory of this process now, in kilobytes.
long ResidentKilobytes() {
  long pages = 0;
  long resident = 0;
  FILE* statm = fopen("/proc/self/statm", "r");
  if (statm) {
    if (fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// How far a load of the file takes the memory above what the process holds: the load runs in a child,
// whose peak is read when it ends.
double LoadGrowthMegabytes(type_game& game, const std::string& file) {
  const long resident = ResidentKilobytes();
  const pid_t child = fork();
  if (child == 0) {
    gzFile stream = OpenBytesAsGz(file);
    std::string error;
    const int result = game.ReadGame(stream, &error);
    gzclose(stream);
    _exit(result == 0 ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  return static_cast<double>(usage.ru_maxrss - resident) / 1024.0;
}

void LoadHostile(benchmark::State& state, const std::string& file) {
  const NoSpritesScope rules;
  type_game& game = LargestGame();
  std::string before;
  if (!SaveGameBytes(game, before)) {
    state.SkipWithError("the running game does not save");
    return;
  }
  bool loaded = false;
  for (auto _ : state) {
    gzFile stream = OpenBytesAsGz(file);
    std::string error;
    loaded = game.ReadGame(stream, &error) == 0;
    gzclose(stream);
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.counters["loaded"] = loaded ? 1 : 0;
  // Outside the figure: a load that was refused left the running game as it was; one that succeeded
  // holds what the file holds, so that it saves as the file's stream.
  std::string after;
  if (!SaveGameBytes(game, after) || after != (loaded ? Inflated(file) : before)) {
    state.SkipWithError(loaded ? "the game loaded does not save as the file's stream"
                               : "a refused load changed the running game");
  }
  state.counters["peak_growth_mb"] = LoadGrowthMegabytes(game, file);
}

void BM_LoadManyCoveringEntries(benchmark::State& state) {
  static const std::string file = GzipBytes(CoveredStream(), 9);
  LoadHostile(state, file);
}
BENCHMARK(BM_LoadManyCoveringEntries)->Unit(benchmark::kMillisecond);

void BM_LoadManyLongRumours(benchmark::State& state) {
  static const std::string file = GzipBytes(RumourStream(), 9);
  LoadHostile(state, file);
}
BENCHMARK(BM_LoadManyLongRumours)->Unit(benchmark::kMillisecond);

}  // namespace
