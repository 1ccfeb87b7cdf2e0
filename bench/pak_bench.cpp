// Reading the pages of a PAK archive against inflating the same bytes with zlib directly: the ratio is
// the reader's own cost (seek, read, pool buffers).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>

#include "render/PakManager.h"
#include "shell/vorlix.h"
#include "support/pak_writer.h"

namespace {

std::vector<PakFixtureEntry> Entries() {
  std::vector<PakFixtureEntry> entries;
  for (int i = 0; i < 16; ++i) {
    std::string page(256 * 1024, '\0');
    for (size_t k = 0; k < page.size(); ++k) page[k] = static_cast<char>((k * 7 + i) % 251);
    entries.push_back({"sheet" + std::to_string(i), "desc\n", {page}});
  }
  return entries;
}

void BM_PakReadSheets(benchmark::State& state) {
  std::string bytes = BuildPakArchive(Entries());
  FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
  std::string error;
  PakManager* pak = PakManager::tryOpen(file, "bench.pak", error);
  for (auto _ : state) {
    for (const PakEntryInfo& e : pak->entryList()) {
      uint8_t* page = pak->tryReadSheet(e.sheetOffset(0), e.ddsSizeCompressed[0], e.ddsSizeUncompressed[0], error);
      benchmark::DoNotOptimize(page);
      vorlix_free(page);
    }
  }
  state.SetBytesProcessed(state.iterations() * 16 * 256 * 1024);
  delete pak;
}
BENCHMARK(BM_PakReadSheets);

void BM_ZlibInflateOnly(benchmark::State& state) {
  std::vector<std::string> pages;
  for (const PakFixtureEntry& e : Entries()) pages.push_back(ZlibCompress(e.pages[0]));
  std::string out(256 * 1024, '\0');
  for (auto _ : state) {
    for (const std::string& p : pages) {
      uLongf length = out.size();
      uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(p.data()), p.size());
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * 16 * 256 * 1024);
}
BENCHMARK(BM_ZlibInflateOnly);

}  // namespace
