// 24-bit bitmap entries from arbitrary bytes, read as GetBitmap16 reads them: the entry is put into a LOD
// archive (stored plain or deflated), found and read by Bitmap24Bit::ReadEntry; an entry that reads has
// sides within the bitmap limits and exactly its pixels. They are then adjusted for the colour boost when
// asked and converted into the 16-bit pixels of a bitmap of their size, and once more into a small
// destination ringed with guard pixels, at any place and of any size asked, which must stay untouched.
//
// Input: flags (1 deflated, 2 colour boost), destination x and y (signed), destination width and height
// (1 to 64), the size asked (two bytes, 0 for the bitmap's own), then the entry.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/bitmap24.h"
#include "render/bitmaphd.h"
#include "render/lodfile.h"
#include "render/palette.h"

#include "guarded_buffer.h"
#include "lod_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  const bool deflated = data[0] & 1, boost = data[0] & 2;
  const int32_t dx = static_cast<int8_t>(data[1]), dy = static_cast<int8_t>(data[2]);
  const int32_t dw = 1 + data[3] % 64, dh = 1 + data[4] % 64;
  const int32_t askW = data[5], askH = data[6];
  const std::string entry(reinterpret_cast<const char*>(data + 7), size - 7);
  std::string archive;
  LODFile lod;
  OpenAsOneEntry(lod, archive, "FUZZ24.PCX", entry, 17, deflated);
  Bitmap24Entry bitmap;
  std::string error;
  if (!Bitmap24Bit::ReadEntry(lod, bitmap, error)) {
    if (error.empty()) abort();
    return 0;
  }
  const uint64_t pixels = uint64_t{bitmap.width} * bitmap.height;
  if (bitmap.width == 0 || bitmap.height == 0 || bitmap.width > BITMAP_MAX_SIDE || bitmap.height > BITMAP_MAX_SIDE ||
      pixels > BITMAP_MAX_PIXELS || bitmap.bgr.size() != pixels * 3 || entry.size() < BITMAP_ENTRY_HEAD_SIZE + pixels * 3)
    abort();
  const auto w = static_cast<int32_t>(bitmap.width), h = static_cast<int32_t>(bitmap.height);
  if (boost) Bitmap24Bit::AdjustPixels(bitmap.bgr.data(), w, h, w, h, -1, -1, 1.5f, 1.2f);
  std::vector<uint16_t> whole(static_cast<size_t>(pixels));
  Bitmap24Bit::ConvertTo16(bitmap.bgr.data(), w, h, w, h, whole.data(), 0, 0, w, h, w * 2);
  // The last pixel is the entry's last three bytes (adjusted or not).
  const uint8_t* last = &bitmap.bgr[bitmap.bgr.size() - 3];
  if (whole.back() != ConvertRgb24To16(last[2], last[1], last[0])) abort();

  GuardedBuffer destination(dw, dh);
  Bitmap24Bit::ConvertTo16(bitmap.bgr.data(), w, h, askW ? askW : w, askH ? askH : h, destination.Pixels(), dx, dy,
                           dw, dh, destination.Pitch());
  destination.CheckRing();
  return 0;
}
