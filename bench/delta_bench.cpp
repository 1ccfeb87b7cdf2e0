// The hand-over's delta codec on a 1 MiB saved-game-like file with scattered small changes and one
// insertion, against gzip level 6 of the same file (what a transfer without a base pays anyway, and the
// layer the delta itself goes through); and the encoder's worst case, two unrelated files, where the
// block search walks the whole diagonal before giving up.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "bench_pairs.h"
#include "game/delta.h"

namespace {

// Times DeltaEncode, DeltaDecode and zlib over the same in-memory bytes. SaveLike makes repeatable
// content from a seed, Pair derives an edited copy of it, and Files hands that one pair to the
// three benchmarks that are compared. The delta benchmarks put a result through Restores before
// their loops and the zlib one inflates its last stream after its loop, so checking stays out of
// the timing and a wrong result ends as an error.
constexpr size_t kSize = 1u << 20;

std::vector<uint8_t> SaveLike(uint32_t seed) {
  std::mt19937 engine(seed);
  std::vector<uint8_t> bytes(kSize);
  // Every fifth 64-byte block is random and the rest repeat 0 to 6 by position: bytes 0-63 are
  // random, 64-319 patterned, 320-383 random again. The patterned bytes don't depend on the seed.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i / 64) % 5 == 0 ? engine() : i % 7);
  return bytes;
}

struct Pair {
  std::vector<uint8_t> base = SaveLike(1);
  std::vector<uint8_t> next;
  Pair() {
    next = base;
    // An XOR with a non-zero value changes every byte it touches: 53 of them, at 1000, 21000 and
    // so on.
    for (size_t k = 1000; k < next.size(); k += 20000) next[k] ^= 0x5A;
    // Inserted after the edits, so later ones move by 40 (501000 lands at 501040) and next is
    // 1048616 bytes long.
    next.insert(next.begin() + 500000, 40, 0xEE);
  }
};

// Built on the first call and then shared, read-only.
const Pair& Files() {
  static const Pair pair;
  return pair;
}

// True when the delta, applied to base, gives next: what an encoding must do.
bool Restores(const std::vector<uint8_t>& delta, const std::vector<uint8_t>& base,
              const std::vector<uint8_t>& next) {
  std::vector<uint8_t> out;
  // The comparison runs only if the decode succeeded, and also catches a wrong length.
  return DeltaDecode(delta.data(), delta.size(), base.data(), base.size(), kSize * 2, out) && out == next;
}

void BM_DeltaEncodeScatteredChanges(benchmark::State& state) {
  const Pair& f = Files();
  size_t deltaSize = 0;
  if (!Restores(DeltaEncode(f.base.data(), f.base.size(), f.next.data(), f.next.size()), f.base, f.next)) {
    state.SkipWithError("the delta does not turn the base into the new file");
    return;
  }
  for (auto _ : state) {
    std::vector<uint8_t> delta = DeltaEncode(f.base.data(), f.base.size(), f.next.data(), f.next.size());
    deltaSize = delta.size();
    benchmark::DoNotOptimize(delta.data());
  }
  state.counters["delta_bytes"] = static_cast<double>(deltaSize);
  // Counted in bytes of the new file, as in the decode and zlib runs, so the rates compare
  // directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.next.size()));
}
BENCHMARK(BM_DeltaEncodeScatteredChanges)->Unit(benchmark::kMillisecond);

void BM_DeltaDecodeScatteredChanges(benchmark::State& state) {
  const Pair& f = Files();
  const std::vector<uint8_t> delta = DeltaEncode(f.base.data(), f.base.size(), f.next.data(), f.next.size());
  std::vector<uint8_t> out;
  if (!Restores(delta, f.base, f.next)) {
    state.SkipWithError("the delta decoded is not the new file");
    return;
  }
  for (auto _ : state) {
    if (!DeltaDecode(delta.data(), delta.size(), f.base.data(), f.base.size(), kSize * 2, out))
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.next.size()));
}
BENCHMARK(BM_DeltaDecodeScatteredChanges)->Unit(benchmark::kMillisecond);

void BM_GzipLevel6OfTheSave(benchmark::State& state) {
  const Pair& f = Files();
  // compressBound gives the worst-case size, so compress2 can't run out of room.
  std::vector<uint8_t> out(compressBound(f.next.size()));
  uLongf length = 0;
  for (auto _ : state) {
    // compress2 takes the capacity in length and overwrites it with the compressed size, so it is
    // set again on each pass.
    length = out.size();
    compress2(out.data(), &length, f.next.data(), f.next.size(), 6);
    benchmark::DoNotOptimize(out.data());
  }
  // Outside the figure: the last stream inflates to the file.
  std::vector<uint8_t> back(f.next.size());
  uLongf backLength = back.size();
  if (uncompress(back.data(), &backLength, out.data(), length) != Z_OK || back != f.next)
    state.SkipWithError("the compressed save does not inflate to the save");
  state.counters["gzip_bytes"] = static_cast<double>(length);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.next.size()));
}
BENCHMARK(BM_GzipLevel6OfTheSave)->Unit(benchmark::kMillisecond);
BENCH_PAIR("BM_DeltaEncodeScatteredChanges", "BM_GzipLevel6OfTheSave", 0, "delta of a 1 MiB save");
BENCH_PAIR("BM_DeltaDecodeScatteredChanges", "BM_GzipLevel6OfTheSave", 0, "the delta applied");

void BM_DeltaEncodeUnrelatedFiles(benchmark::State& state) {
  const std::vector<uint8_t> base = SaveLike(2);
  std::vector<uint8_t> next = SaveLike(3);
  // Without this the patterned blocks, four fifths of the file, would be equal in both files;
  // flipping the top bit turns 0-6 into 0x80-0x86.
  for (size_t i = 0; i < next.size(); ++i) next[i] ^= 0x80;
  if (!Restores(DeltaEncode(base.data(), base.size(), next.data(), next.size()), base, next)) {
    state.SkipWithError("the delta does not turn the base into the other file");
    return;
  }
  for (auto _ : state) {
    std::vector<uint8_t> delta = DeltaEncode(base.data(), base.size(), next.data(), next.size());
    benchmark::DoNotOptimize(delta.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(next.size()));
}
BENCHMARK(BM_DeltaEncodeUnrelatedFiles)->Unit(benchmark::kMillisecond);

}  // namespace
