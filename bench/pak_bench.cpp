// Reading the pages of a PAK archive against inflating the same bytes with zlib directly: the ratio is
// the reader's own cost (seek, read, pool buffers). The archive is opened as the start-up opens it, with
// its buffer pool primed, and a page that fails to read fails the benchmark.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench_pairs.h"
#include "render/PakManager.h"
#include "shell/vorlix.h"
#include "support/pak_writer.h"

namespace {

constexpr int kSheets = 16;
constexpr size_t kPageSize = 256 * 1024;

// Built on the first call and shared by both benchmarks, so that they work on the same bytes. Byte
// k of sheet i is (k * 7 + i) % 251: sheet 0 starts 0, 7, 14 and sheet 1 starts 1, 8, 15. With
// fewer than 251 sheets two pages differ at every byte, so a page returned for the wrong sheet
// cannot pass the comparison.
const std::vector<PakFixtureEntry>& Entries() {
  static const std::vector<PakFixtureEntry> entries = [] {
    std::vector<PakFixtureEntry> out;
    for (int i = 0; i < kSheets; ++i) {
      std::string page(kPageSize, '\0');
      for (size_t k = 0; k < page.size(); ++k) page[k] = static_cast<char>((k * 7 + i) % 251);
      out.push_back({"sheet" + std::to_string(i), "desc\n", {page}});
    }
    return out;
  }();
  return entries;
}

void BM_PakReadSheets(benchmark::State& state) {
  // fmemopen reads from this buffer in place, so bytes must outlive the reader; each way out of
  // the function deletes pak first.
  std::string bytes = BuildPakArchive(Entries());
  PakManager* pak = PakManager::open(fmemopen(bytes.data(), bytes.size(), "rb"), "bench.pak");
  std::string error;
  // Once, outside the figure: every sheet's page read is the page written for that sheet.
  size_t pages = 0;
  for (const PakEntryInfo& e : pak->entryList()) {
    uint8_t* page = pak->tryReadSheet(e.sheetOffset(0), e.ddsSizeCompressed[0], e.ddsSizeUncompressed[0], error);
    // The entry is found by name, so the order in which the archive lists its sheets does not
    // matter. The size is compared before memcmp, which then stays within both pages.
    const auto written = std::find_if(Entries().begin(), Entries().end(),
                                      [&](const PakFixtureEntry& w) { return w.name == e.name; });
    const bool same = page && written != Entries().end() && e.ddsSizeUncompressed[0] == kPageSize &&
                      memcmp(page, written->pages[0].data(), kPageSize) == 0;
    if (page) vorlix_free(page);
    if (!same) {
      state.SkipWithError("a sheet's page read is not the page written");
      delete pak;
      return;
    }
    ++pages;
  }
  // The loop above would also pass on an empty or shortened list, so the pages are counted too.
  if (pages != kSheets) {
    state.SkipWithError("the archive does not list every sheet");
    delete pak;
    return;
  }
  for (auto _ : state) {
    for (const PakEntryInfo& e : pak->entryList()) {
      uint8_t* page =
          pak->tryReadSheet(e.sheetOffset(0), e.ddsSizeCompressed[0], e.ddsSizeUncompressed[0], error);
      if (!page) {
        state.SkipWithError(error.c_str());
        break;
      }
      benchmark::DoNotOptimize(page);
      vorlix_free(page);
    }
  }
  // Counted in uncompressed bytes, 16 x 256 KB = 4 MB an iteration, as in BM_ZlibInflateOnly, so
  // that the two throughputs compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSheets *
                          static_cast<int64_t>(kPageSize));
  delete pak;
}
BENCHMARK(BM_PakReadSheets);

void BM_ZlibInflateOnly(benchmark::State& state) {
  std::vector<std::string> pages;
  for (const PakFixtureEntry& e : Entries()) pages.push_back(ZlibCompress(e.pages[0]));
  std::string out(kPageSize, '\0');
  for (size_t i = 0; i < pages.size(); ++i) {
    // uncompress takes the buffer's capacity in length and leaves the inflated size there, so it
    // is set afresh for every page.
    uLongf length = out.size();
    // From the second page on, out still holds the page before, so a result cut short fails the
    // comparison as well.
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(pages[i].data()),
                   pages[i].size()) != Z_OK || out != Entries()[i].pages[0]) {
      state.SkipWithError("a page does not inflate to its bytes");
      return;
    }
  }
  for (auto _ : state) {
    for (const std::string& p : pages) {
      uLongf length = out.size();
      if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(p.data()),
                     p.size()) != Z_OK) {
        state.SkipWithError("zlib could not inflate a page");
        break;
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSheets *
                          static_cast<int64_t>(kPageSize));
}
BENCHMARK(BM_ZlibInflateOnly);
BENCH_PAIR("BM_PakReadSheets", "BM_ZlibInflateOnly", 0, "16 sheet pages of 256 KB");

}  // namespace
