// Reading the largest map the reader accepts (255 x 255 on both levels, an object on every fourth cell)
// from its gzip stream into the game state, against inflating the same bytes alone: the ratio is the
// reader's own cost (field reads, checks, records, stamping).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/gz_stream.h"
#include "bench_data.h"
#include "bench_pairs.h"
#include "game/game.h"
#include "render/resourcemanager.h"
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
  const NoSpritesScope rules;
  // The sample data set's sprite archive, when a screen benchmark opened it, holds the masks too: it stays.
  static const bool masks = gDataSpriteLod.IsOpen() || OpenSampleMasks();
  if (!masks) {
    state.SkipWithError("no masks");
    return;
  }
  auto game = std::make_unique<type_game>();
  gpGame = game.get();
  uint64_t taken = 0;
  // The file is made before the clock runs.
  benchmark::DoNotOptimize(LargestMapFile().size() + RawLength());
  for (auto _ : state) {
    gMapSizeSet = 0;
    // Opened as the program opens a map file (OpenGzRead's buffer), and as the partner opens it.
    gzFile stream = OpenBytesAsGz(LargestMapFile());
    gzbuffer(stream, 128 * 1024);
    GzReader in(stream, "largest map");
    const int result = gpGame->ReadMapFile(in);
    taken = in.Offset();
    gzclose(stream);
    if (result != 0) {
      state.SkipWithError(in.Error().c_str());
      break;
    }
    benchmark::DoNotOptimize(game->map.cells.data());
  }
  // The read is whole only when every object of the file is in the game, and it took every byte the
  // partner inflates.
  static const size_t written = LargestMapSpec().objects.size();
  if (game->map.objects.size() != written)
    state.SkipWithError("the game holds another number of objects than the file");
  if (taken != RawLength()) state.SkipWithError("the read took another number of bytes than the file holds");
  state.counters["objects"] = static_cast<double>(game->map.objects.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(LargestMapFile().size()));
  gpGame = nullptr;
}
BENCHMARK(BM_MapReadLargest)->Unit(benchmark::kMillisecond);

void BM_MapInflateOnly(benchmark::State& state) {
  std::string out(1 << 16, '\0');
  benchmark::DoNotOptimize(LargestMapFile().size() + RawLength());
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

// The field reader alone over the same file: the whole stream taken as the map's fields are, a byte, a
// word and a double word at a time, with no checks or records. Against inflating alone it is the cost of
// a field read; the sum of the fields is checked against the same sum over the raw bytes.
uint64_t FieldSum(const std::string& raw) {
  uint64_t sum = 0;
  size_t at = 0;
  auto little = [&](size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(raw[at + i])) << (8 * i);
    at += n;
    return v;
  };
  while (raw.size() - at >= 7) sum += little(1) + little(2) + little(4);
  while (at < raw.size()) sum += little(1);
  return sum;
}

void BM_MapFieldReads(benchmark::State& state) {
  static const uint64_t expected = FieldSum(BuildMapFile(LargestMapSpec()));
  const size_t length = RawLength();
  for (auto _ : state) {
    gzFile stream = OpenBytesAsGz(LargestMapFile());
    gzbuffer(stream, 128 * 1024);
    uint64_t sum = 0;
    bool read = false;
    {
      GzReader in(stream, "map");
      size_t at = 0;
      uint8_t a;
      uint16_t b;
      uint32_t c;
      // A failed read fails every later one; the sum is then checked as failed below.
      for (; length - at >= 7; at += 7) {
        a = 0;
        b = 0;
        c = 0;
        if (in.ReadU8(a, "a") && in.ReadU16(b, "b")) in.ReadU32(c, "c");
        sum += a + b + c;
      }
      for (; at < length; ++at) {
        a = 0;
        in.ReadU8(a, "a");
        sum += a;
      }
      read = !in.Failed();
    }
    gzclose(stream);
    benchmark::DoNotOptimize(sum);
    if (!read || sum != expected) {
      state.SkipWithError("the fields read do not add up to the file's");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(LargestMapFile().size()));
}
BENCHMARK(BM_MapFieldReads)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_MapFieldReads", "BM_MapInflateOnly", 1.5, "the largest map's bytes as fields of 1, 2 and 4 bytes");

}  // namespace
