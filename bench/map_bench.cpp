// Reading the largest map the reader accepts (255 x 255 on both levels, an object on every fourth cell)
// from its gzip stream into the game state, against inflating the same bytes alone: the ratio is the
// reader's own cost (field reads, checks, records, stamping).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/gz_stream.h"
#include "bench_pairs.h"
#include "game/game.h"
#include "support/map_fixture.h"
#include "support/map_writer.h"
#include "support/sample_maps.h"

namespace {

const std::string& LargestMapFile() {
  static const std::string bytes = GzipBytes(BuildMapFile(LargestMapSpec()));
  return bytes;
}

size_t RawLength() {
  static const size_t length = BuildMapFile(LargestMapSpec()).size();
  return length;
}

void BM_MapReadLargest(benchmark::State& state) {
  static const bool masks = OpenSampleMasks();
  if (!masks) {
    state.SkipWithError("no masks");
    return;
  }
  auto game = std::make_unique<type_game>();
  gpGame = game.get();
  for (auto _ : state) {
    gMapSizeSet = 0;
    std::string error;
    if (ReadBytesWith(
            LargestMapFile(), [](GzReader& in) { return gpGame->ReadMapFile(in); }, &error) != 0)
      state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(game->map.cells.data());
  }
  // The read is whole only when every object of the file is in the game.
  static const size_t written = LargestMapSpec().objects.size();
  if (game->map.objects.size() != written)
    state.SkipWithError("the game holds another number of objects than the file");
  state.counters["objects"] = static_cast<double>(game->map.objects.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(LargestMapFile().size()));
  gpGame = nullptr;
}
BENCHMARK(BM_MapReadLargest)->Unit(benchmark::kMillisecond);

void BM_MapInflateOnly(benchmark::State& state) {
  std::string out(1 << 16, '\0');
  for (auto _ : state) {
    gzFile stream = OpenBytesAsGz(LargestMapFile());
    gzbuffer(stream, 128 * 1024);
    size_t total = 0;
    int n;
    while ((n = gzread(stream, out.data(), static_cast<unsigned>(out.size()))) > 0)
      total += static_cast<size_t>(n);
    gzclose(stream);
    benchmark::DoNotOptimize(total);
    if (total != RawLength()) {
      state.SkipWithError("the file does not inflate to the map's length");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(LargestMapFile().size()));
}
BENCHMARK(BM_MapInflateOnly)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_MapReadLargest", "BM_MapInflateOnly", 2.0, "the largest map into the game state");

}  // namespace
