// Reading every entry of a large LOD archive (each found by name, inflated and copied out) against
// inflating the same zlib streams directly: the ratio is the reader's own cost (lookup, file reads,
// buffers).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>

#include "bench_pairs.h"
#include "render/lodfile.h"
#include "support/lod_writer.h"
#include "support/pak_writer.h"

namespace {

constexpr int kEntries = 512;
constexpr size_t kEntrySize = 32 * 1024;

// Bitmap-like entries: runs of a few colours with some noise, which deflate about as well as real art.
const std::vector<LodFixtureEntry>& Entries() {
  static const std::vector<LodFixtureEntry> entries = [] {
    std::vector<LodFixtureEntry> out;
    uint32_t noise = 12345;
    for (int i = 0; i < kEntries; ++i) {
      std::string bytes(kEntrySize, '\0');
      for (size_t k = 0; k < bytes.size(); ++k) {
        noise = noise * 1103515245u + 12345u;
        bytes[k] = static_cast<char>(((k / 64 + static_cast<size_t>(i)) % 16) + ((noise >> 28) == 0 ? 1 : 0));
      }
      char name[16];
      snprintf(name, sizeof name, "ENTRY%04d.PCX", i);
      out.push_back({name, bytes, 16, true});
    }
    return out;
  }();
  return entries;
}

// The bytes of the fixture's entry of that name (empty for none).
std::string EntryBytes(const std::string& name) {
  for (const LodFixtureEntry& e : Entries())
    if (e.name == name) return e.bytes;
  return {};
}

void BM_LodReadEveryEntry(benchmark::State& state) {
  std::string bytes = BuildLodArchive(Entries());
  LODFile lod;
  lod.OpenStream(fmemopen(bytes.data(), bytes.size(), "rb"), "bench.lod");
  std::vector<std::string> names;
  for (const LODEntry& e : lod.Entries()) names.push_back(e.name);
  std::string out(kEntrySize, '\0');
  // Once, outside the figure: every entry read by name is the bytes written under that name.
  for (const std::string& name : names) {
    lod.SeekEntry(name.c_str());
    lod.ResetRead();
    if (names.size() != static_cast<size_t>(kEntries) || lod.Read(out.data(), static_cast<int32_t>(kEntrySize)) != 0 ||
        out != EntryBytes(name)) {
      state.SkipWithError("an entry read is not the bytes written under its name");
      return;
    }
  }
  for (auto _ : state) {
    for (const std::string& name : names) {
      lod.SeekEntry(name.c_str());
      lod.ResetRead();
      if (lod.Read(out.data(), static_cast<int32_t>(kEntrySize)) != 0) state.SkipWithError("read failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntries *
                          static_cast<int64_t>(kEntrySize));
}
BENCHMARK(BM_LodReadEveryEntry);

void BM_LodZlibInflateOnly(benchmark::State& state) {
  std::vector<std::string> streams;
  for (const LodFixtureEntry& e : Entries()) streams.push_back(ZlibCompress(e.bytes));
  std::string out(kEntrySize, '\0');
  for (size_t i = 0; i < streams.size(); ++i) {
    uLongf length = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(streams[i].data()),
                   streams[i].size()) != Z_OK || out != Entries()[i].bytes) {
      state.SkipWithError("an entry does not inflate to its bytes");
      return;
    }
  }
  for (auto _ : state) {
    for (const std::string& s : streams) {
      uLongf length = out.size();
      if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(s.data()),
                     s.size()) != Z_OK) {
        state.SkipWithError("zlib could not inflate an entry");
        break;
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntries *
                          static_cast<int64_t>(kEntrySize));
}
BENCHMARK(BM_LodZlibInflateOnly);
BENCH_PAIR("BM_LodReadEveryEntry", "BM_LodZlibInflateOnly", 0, "512 entries of 32 KB by name");

}  // namespace
