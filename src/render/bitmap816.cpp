/*
 * Draws pictures of one palette index a pixel by looking each index up in the 16-bit palette while
 * copying, so a changed palette shows at the next draw without touching the indexes. DrawToBitmap
 * updates both pictures of a target through DrawTo16Bit and DrawToTexture, which clip separately.
 * Silhouettes use the indexes only as a mask. SelectPlayerColour replaces the sheet and frame that
 * later HD draws read, leaving indexes and palette alone.
 */
#include "render/bitmap816.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "render/bitmap16.h"
#include "render/blitclip.h"
#include "render/lodfile.h"
#include "render/vorlix_hdassets.h"

// Only palette16 is filled here; palette24 stays as its own default leaves it until it is set from
// outside.
Bitmap816::Bitmap816(const char* bitmapName, int32_t width, int32_t height, const uint8_t* source,
                     const TPalette16& palette, int32_t length)
    : resource(bitmapName, RESOURCE_TYPE_BITMAP8), palette16(palette.colors) {
  const int64_t bytes = int64_t{width} * height;
  VORLIX_ASSERT(width > 0 && height > 0 && bytes <= INT32_MAX);
  Width = width;
  Height = height;
  pitch = width;
  area = static_cast<int32_t>(bytes);
  pixelBytes = length ? length : area;
  pixels = CopyEntryPixels(source, bytes, length);
}

Bitmap816::~Bitmap816() {
  delete[] pixels;
  ReleaseHDPicture();
}

uint8_t Bitmap816::Index(int32_t x, int32_t y) const {
  VORLIX_ASSERT(x >= 0 && x < Width && y >= 0 && y < Height);
  return pixels[static_cast<size_t>(y) * pitch + x];
}

void Bitmap816::SelectPlayerColour(int32_t index) {
  VORLIX_ASSERT(isBitmapSheet);
  if (!playerColour || index == currentPlayerColour) return;
  const size_t length = strnlen(name, RESOURCE_NAME_LENGTH);
  // The length is bounded because the name may fill its whole field. The last four characters are
  // dropped, so "flag.pcx" yields "flag" plus the suffix; a name shorter than four yields the
  // suffix alone.
  const std::string filenameStr = std::string(name, length >= 4 ? length - 4 : 0) + PlayerColourSuffix(index);
  VORLIX_ASSERT(bitmapSheetRef);
  // The old sheet's reference is given back before the pointer is overwritten, as nothing else
  // here remembers it.
  bitmapSheetRef->release();
  bitmapSheetRef = vorlix_getBitmapSheet(filenameStr.c_str(), playerColour != 0, language != 0);
  // The frame found earlier belongs to the old sheet, so it has to be looked up again in the new
  // one.
  LookUpSheetFrame(filenameStr);
  // Recorded last, once sheet and frame are in place; a repeated call with the same colour then
  // returns early.
  currentPlayerColour = index;
}

void Bitmap816::DrawTo16Bit(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* destination, int32_t dx,
                            int32_t dy, int32_t dw, int32_t dh, int32_t dpitch, bool skipZero) {
  if (!ClipCopy(sx, dx, w, Width, dw) || !ClipCopy(sy, dy, h, Height, dh)) return;
  const uint16_t* colours = palette16.colors;
  auto* to = reinterpret_cast<uint8_t*>(destination);
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* from = pixels + static_cast<size_t>(sy + row) * pitch + sx;
    auto* out = reinterpret_cast<uint16_t*>(to + static_cast<size_t>(dy + row) * dpitch) + dx;
    // The index is tested, not the colour: an index 5 whose palette colour is 0 is still written.
    if (skipZero) {
      for (int32_t i = 0; i < w; ++i)
        if (from[i]) out[i] = colours[from[i]];
    } else {
      for (int32_t i = 0; i < w; ++i) out[i] = colours[from[i]];
    }
  }
}

void Bitmap816::DrawToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target,
                              int32_t dx, int32_t dy, int32_t tw, int32_t th) {
  if (!ClipCopy(sx, dx, w, Width, tw) || !ClipCopy(sy, dy, h, Height, th)) return;
  // Comes after the clipping, so a draw with nothing left returns before reaching it.
  VORLIX_ASSERT(isBitmapSheet || texture);
  DrawHDPicture(vorlix_hdRect(sx, sy, w, h), target, vorlix_hdRect(dx, dy, w, h));
}

void Bitmap816::DrawToBitmap(int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* destination,
                             int32_t dx, int32_t dy, bool skipZero) {
  // The coordinates go by value, so the clipping inside this call does not disturb those passed to
  // the HD draw below. skipZero affects only the 16-bit pixels.
  DrawTo16Bit(sx, sy, w, h, destination->pixels, dx, dy, destination->Width, destination->Height,
              destination->pitch, skipZero);
  // A sheet bitmap's HD picture is read only.
  if (destination->texture && !destination->isBitmapSheet)
    DrawToTexture(sx, sy, w, h, destination->texture, dx, dy, destination->Width, destination->Height);
}

void Bitmap816::DrawSilhouette(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* destination,
                               int32_t dx, int32_t dy, uint16_t colour) {
  DrawSilhouetteImpl(sx, sy, w, h, destination, dx, dy, colour);
}

void Bitmap816::DrawSilhouetteImpl(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* destination,
                                   int32_t dx, int32_t dy, uint16_t colour) {
  // No buffer size is passed, so the destination must really be 800 x 600 with packed rows: row 2,
  // column 10 is pixel 2 x 800 + 10 = 1610.
  if (!ClipCopy(sx, dx, w, Width, SILHOUETTE_WIDTH) || !ClipCopy(sy, dy, h, Height, SILHOUETTE_HEIGHT))
    return;
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* from = pixels + static_cast<size_t>(sy + row) * pitch + sx;
    uint16_t* out = destination + static_cast<size_t>(dy + row) * SILHOUETTE_WIDTH + dx;
    for (int32_t i = 0; i < w; ++i)
      if (from[i]) out[i] = colour;
  }
}

bool Bitmap816::ReadEntry(LODFile& lod, Bitmap8Entry& out, std::string& error) {
  if (!ReadBitmapEntryHead(lod, 1, sizeof out.palette, out.width, out.height, error)) return false;
  out.indexes.resize(size_t{out.width} * out.height);
  // The order follows the entry, indexes before palette, and the palette is read only if the
  // indexes were.
  if (lod.Read(out.indexes.data(), static_cast<int32_t>(out.indexes.size())) != 0 ||
      lod.Read(out.palette, sizeof out.palette) != 0) {
    error = lod.Error();
    return false;
  }
  return true;
}
