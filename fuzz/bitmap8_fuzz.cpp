// 8-bit bitmap entries from arbitrary bytes, read as GetBitmap8 reads them: the entry is put into a LOD
// archive (stored plain or deflated), found and read by Bitmap816::ReadEntry; an entry that reads has
// sides within the bitmap limits, exactly its indexes and its palette. The bitmap made from it then draws
// any rectangle asked through its palette into a small destination ringed with guard pixels, at any place,
// which must stay untouched, and as a silhouette into the 800 x 600 silhouette buffer (the sanitizer
// watches its ends).
//
// Input: flags (1 deflated, 2 skip index 0), source x, y, width and height (signed), destination x and y
// (signed), destination width and height (1 to 64), silhouette x and y (signed 16 bits, big end first),
// then the entry.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "guarded_buffer.h"
#include "lod_input.h"
#include "render/bitmap816.h"
#include "render/bitmaphd.h"
#include "render/lodfile.h"
#include "render/palette.h"

namespace {

constexpr size_t kParameters = 13;

int32_t Signed16(const uint8_t* at) {
  return static_cast<int16_t>(static_cast<uint16_t>(at[0] << 8 | at[1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kParameters) return 0;
  const bool deflated = data[0] & 1, skipZero = data[0] & 2;
  const int32_t sx = static_cast<int8_t>(data[1]), sy = static_cast<int8_t>(data[2]);
  const int32_t sw = static_cast<int8_t>(data[3]), sh = static_cast<int8_t>(data[4]);
  const int32_t dx = static_cast<int8_t>(data[5]), dy = static_cast<int8_t>(data[6]);
  const int32_t dw = 1 + data[7] % 64, dh = 1 + data[8] % 64;
  const int32_t silhouetteX = Signed16(data + 9), silhouetteY = Signed16(data + 11);
  const std::string entry(reinterpret_cast<const char*>(data + kParameters), size - kParameters);
  std::string archive;
  LODFile lod;
  OpenAsOneEntry(lod, archive, "FUZZ8.PCX", entry, 1, deflated);
  Bitmap8Entry read;
  std::string error;
  if (!Bitmap816::ReadEntry(lod, read, error)) {
    if (error.empty()) abort();
    return 0;
  }
  const uint64_t pixels = uint64_t{read.width} * read.height;
  if (read.width == 0 || read.height == 0 || read.width > BITMAP_MAX_SIDE || read.height > BITMAP_MAX_SIDE ||
      pixels > BITMAP_MAX_PIXELS || read.indexes.size() != pixels ||
      entry.size() < BITMAP_ENTRY_HEAD_SIZE + pixels + sizeof read.palette)
    abort();
  // The entry's last pixel and the palette's last colour are where the layout puts them.
  const size_t lastIndex = BITMAP_ENTRY_HEAD_SIZE + pixels - 1;
  if (read.indexes.back() != static_cast<uint8_t>(entry[lastIndex]) ||
      read.palette[PALETTE_COLOURS - 1][2] != static_cast<uint8_t>(entry[lastIndex + sizeof read.palette]))
    abort();

  TPalette24 palette;
  for (int c = 0; c < PALETTE_COLOURS; ++c)
    for (int k = 0; k < 3; ++k) palette.colors[c][k] = read.palette[c][k];
  const TPalette16 converted(palette);
  const auto w = static_cast<int32_t>(read.width), h = static_cast<int32_t>(read.height);
  Bitmap816 bitmap("FUZZ8.PCX", w, h, read.indexes.data(), converted,
                   static_cast<int32_t>(read.indexes.size()));
  if (bitmap.Index(w - 1, h - 1) != read.indexes.back()) abort();

  GuardedBuffer destination(dw, dh);
  bitmap.DrawTo16Bit(sx, sy, sw, sh, destination.Pixels(), dx, dy, dw, dh, destination.Pitch(), skipZero);
  destination.CheckRing();

  // One buffer for every input: zeroing 940 KiB afresh for each cost more than the drawing. Its contents
  // are never checked, only that nothing is written past its ends, which the sanitizer's guards around it
  // still watch.
  static std::vector<uint16_t> silhouette(static_cast<size_t>(SILHOUETTE_WIDTH) * SILHOUETTE_HEIGHT);
  bitmap.DrawSilhouette(sx, sy, sw, sh, silhouette.data(), silhouetteX, silhouetteY, GuardedBuffer::kGuard);
  return 0;
}
