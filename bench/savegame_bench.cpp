// Saving and loading a game on the largest map (255 x 255 on both levels, every list at its ceiling),
// each against gzip alone doing the same to the same bytes: compressing the saved stream at the save's
// level, and inflating the saved file. The ratios are the saved-game code's own cost (fields, checks,
// records, the load's separate game and its repairs). Also the stored form the hand-over sends.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <memory>
#include <string>

#include "bench_pairs.h"
#include "game/game.h"
#include "support/map_fixture.h"
#include "support/map_writer.h"
#include "support/saved_games.h"

namespace {

// The game, built once and kept as the running game for every benchmark here.
type_game& LargestGame() {
  static type_game* game = BuildLargestGame().release();
  gpGame = game;
  return *game;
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
  for (auto _ : state) benchmark::DoNotOptimize(GzipBytes(Stream(), level));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Stream().size()));
}
BENCHMARK(BM_GzipAlone)->Arg(9)->Arg(0)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_SaveLargest/9", "BM_GzipAlone/9", 0, "the largest saved game, saved at level 9");
BENCH_PAIR("BM_SaveLargest/0", "BM_GzipAlone/0", 0, "the largest saved game, saved stored");

// ReadGame of the saved file into the running game: the separate game, the checks, the commit and the
// repairs after a load.
void BM_LoadLargest(benchmark::State& state) {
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

}  // namespace
