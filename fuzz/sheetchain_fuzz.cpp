// HD sheets from arbitrary bytes, through the whole chain the sheet loader runs: the PAK archive's table,
// each entry's description found by its name, its pages inflated, each page's DDS header, and the
// frames checked against the pages' sizes. A frame that passes has every DXT block under its rectangle
// (and its shadow's) inside its page's data: each such block is read here, so ASan sees any that is not.
//
// Input: the first byte chooses. Even: the rest is a whole archive. Odd: the rest is one sheet that the
// fixture writer puts into an archive (so the description and the pages are not hidden by deflate):
// the description's length (16 bits), the description, then up to 8 pages, each a 16-bit length and
// its bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pak_input.h"
#include "render/PakManager.h"
#include "render/vorlix_spritesheet.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"
#include "support/pak_writer.h"

namespace {

struct Page {
  uint8_t* bytes = nullptr;
  VorlixDDSInfo info;
};

uint16_t U16(const uint8_t*& p, const uint8_t* end) {
  if (end - p < 2) {
    p = end;
    return 0;
  }
  const uint16_t v = static_cast<uint16_t>(p[0] | p[1] << 8);
  p += 2;
  return v;
}

std::string Take(const uint8_t*& p, const uint8_t* end, size_t n) {
  if (static_cast<size_t>(end - p) < n) n = static_cast<size_t>(end - p);
  std::string out(reinterpret_cast<const char*>(p), n);
  p += n;
  return out;
}

// Reads every byte of the blocks that cover the rectangle on the page.
unsigned ReadBlocks(const VorlixDDSInfo& page, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return 0;
  const uint64_t blockSize = page.glFormat == GL_COMPRESSED_RGBA_S3TC_DXT1 ? 8 : 16;
  const uint64_t across = (uint64_t{page.width} + 3) / 4;
  unsigned sum = 0;
  for (uint64_t by = static_cast<uint64_t>(y) / 4; by <= (static_cast<uint64_t>(y) + h - 1) / 4; ++by)
    for (uint64_t bx = static_cast<uint64_t>(x) / 4; bx <= (static_cast<uint64_t>(x) + w - 1) / 4; ++bx) {
      const uint64_t at = (by * across + bx) * blockSize;
      if (at + blockSize > page.dataSize) abort();
      for (uint64_t i = 0; i < blockSize; ++i) sum += page.data[at + i];
    }
  return sum;
}

void LoadSheet(PakManager& pak, const PakEntryInfo& listed) {
  PakEntryInfo entry;
  uint8_t* description = nullptr;
  if (!pak.readEntryInfo(listed.name, &entry, &description)) abort();  // every listed name is found
  std::string error;
  VorlixSheetFrameMap frames;
  bool hasShadow = false;
  const bool described = entry.nbSheets > 0 && vorlix_parseSheetDescription(description, entry.descSize, entry.name,
                                                                             entry.nbSheets, frames, hasShadow, error);
  vorlix_free(description);
  if (!described) return;
  std::vector<Page> pages;
  std::vector<int32_t> widths, heights;
  for (uint32_t i = 0; i < entry.nbSheets; ++i) {
    Page page;
    page.bytes =
        pak.tryReadSheet(entry.sheetOffset(i), entry.ddsSizeCompressed[i], entry.ddsSizeUncompressed[i], error);
    if (!page.bytes) {
      if (error.empty()) abort();
      break;
    }
    pages.push_back(page);
    auto info = vorlix_ddsFourCCToGL(page.bytes, entry.ddsSizeUncompressed[i], &error);
    if (!info) {
      if (error.empty()) abort();
      break;
    }
    if (info->data < page.bytes || info->data + info->dataSize > page.bytes + entry.ddsSizeUncompressed[i]) abort();
    pages.back().info = *info;
    // The sizes the loader takes from the texture it made of the page.
    widths.push_back(static_cast<int32_t>(info->width));
    heights.push_back(static_cast<int32_t>(info->height));
  }
  if (widths.size() == entry.nbSheets && vorlix_checkSheetFrames(frames, widths, heights, entry.name, error)) {
    unsigned sum = 0;
    for (const auto& [name, f] : frames) {
      sum += ReadBlocks(pages[static_cast<size_t>(f.sheetId)].info, f.x, f.y, f.width, f.height);
      if (f.hasShadow)
        sum += ReadBlocks(pages[static_cast<size_t>(f.shadowSheetId)].info, f.shadowX, f.shadowY, f.shadowWidth,
                          f.shadowHeight);
    }
    volatile unsigned sink = sum;
    (void)sink;
  }
  for (Page& page : pages) vorlix_free(page.bytes);
}

}  // namespace

// The readers log every step on the console; keep the fuzzer's own output readable.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* p = data + 1;
  const uint8_t* end = data + size;
  std::string bytes;
  if (data[0] % 2 == 0) {
    bytes.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));
  } else {
    PakFixtureEntry sheet;
    sheet.name = "FUZZ";
    sheet.description = Take(p, end, U16(p, end));
    while (p < end && sheet.pages.size() < 8) sheet.pages.push_back(Take(p, end, U16(p, end)));
    // The archive's table refuses a sheet without a description or pages before the chain starts.
    bytes = BuildPakArchive({sheet});
  }
  WithPakArchive(bytes, [](PakManager& pak) {
    for (const PakEntryInfo& entry : pak.entryList()) LoadSheet(pak, entry);
  });
  return 0;
}
