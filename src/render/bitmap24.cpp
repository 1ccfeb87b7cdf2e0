/*
 * Holds 24-bit pixels and converts them to 16-bit ones each time they are drawn. The drawing and
 * adjusting methods hand the object's own pixels and sizes to the static ConvertTo16 and
 * AdjustPixels, which work just as well on the rows ReadEntry delivers, with no object made. The
 * HD picture is drawn separately, and AdjustHSV does not change it.
 */
#include "render/bitmap24.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "render/blitclip.h"
#include "render/lodfile.h"
#include "render/palette.h"
#include "render/sdlgraph.h"
#include "render/vorlix_texture.h"

Bitmap24Bit::Bitmap24Bit(const char* bitmapName, int32_t width, int32_t height, const uint8_t* source,
                         int32_t length)
    : resource(bitmapName, RESOURCE_TYPE_BITMAP24) {
  // Worked out in 64 bits so that the check sees the real size: 30000 x 30000 pixels need
  // 2,700,000,000 bytes, which is above INT32_MAX.
  const int64_t bytes = int64_t{width} * height * 3;
  VORLIX_ASSERT(width > 0 && height > 0 && bytes <= INT32_MAX);
  Width = width;
  Height = height;
  pixelBytes2 = static_cast<int32_t>(bytes);
  pixelBytes = length ? length : pixelBytes2;
  pixels = CopyEntryPixels(source, bytes, length);
  const int f = vorlix_hdFactor;
  vorlix_lockRenderer();
  texture = vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width * f, height * f,
                                 name);
  VORLIX_ASSERT(texture != NULL);
  vorlix_unlockRenderer();
}

Bitmap24Bit::~Bitmap24Bit() {
  delete[] pixels;
  ReleaseHDPicture();
}

void Bitmap24Bit::ConvertTo16(const uint8_t* bgr, int32_t rowWidth, int32_t sourceHeight, int32_t w,
                              int32_t h, uint16_t* destination, int32_t dx, int32_t dy, int32_t dw,
                              int32_t dh, int32_t dpitch) {
  int32_t sx = 0, sy = 0;
  // Each axis is clipped on its own, and the draw ends as soon as one has nothing left.
  if (!ClipCopy(sx, dx, w, rowWidth, dw) || !ClipCopy(sy, dy, h, sourceHeight, dh)) return;
  auto* to = reinterpret_cast<uint8_t*>(destination);
  for (int32_t row = 0; row < h; ++row) {
    // Source rows are packed, without padding: with rows of 10 pixels, row 1 from column 2 starts
    // at byte (10 + 2) x 3 = 36. Destination rows step by dpitch in bytes, while dx counts pixels
    // and is added after the cast.
    const uint8_t* from = bgr + (static_cast<size_t>(sy + row) * rowWidth + sx) * 3;
    auto* out = reinterpret_cast<uint16_t*>(to + static_cast<size_t>(dy + row) * dpitch) + dx;
    for (int32_t i = 0; i < w; ++i, from += 3) out[i] = ConvertRgb24To16(from[2], from[1], from[0]);
  }
}

void Bitmap24Bit::AdjustPixels(uint8_t* bgr, int32_t rowWidth, int32_t sourceHeight, int32_t w, int32_t h,
                               float hueTarget, float hueAmount, float saturation, float value) {
  // Only the upper bounds need clipping, since the rectangle starts at the top-left corner; a size
  // of 0 or less runs no loop.
  w = std::min(w, rowWidth);
  h = std::min(h, sourceHeight);
  for (int32_t row = 0; row < h; ++row) {
    uint8_t* p = bgr + static_cast<size_t>(row) * rowWidth * 3;
    for (int32_t i = 0; i < w; ++i, p += 3)
      AdjustRgb24(p[2], p[1], p[0], hueTarget, hueAmount, saturation, value);
  }
}

void Bitmap24Bit::DrawTo16Bit(int32_t w, int32_t h, uint16_t* destination, int32_t dx, int32_t dy, int32_t dw,
                              int32_t dh, int32_t dpitch) {
  ConvertTo16(pixels, Width, Height, w, h, destination, dx, dy, dw, dh, dpitch);
}

void Bitmap24Bit::DrawToTexture(int32_t w, int32_t h, Vorlix__Texture* target, int32_t dx, int32_t dy,
                                int32_t tw, int32_t th) {
  int32_t sx = 0, sy = 0;
  if (!ClipCopy(sx, dx, w, Width, tw) || !ClipCopy(sy, dy, h, Height, th)) return;
  // Clipping is done in SD pixels before scaling, so both HD rectangles come from the same clipped
  // w and h.
  DrawHDPicture(vorlix_hdRect(sx, sy, w, h), target, vorlix_hdRect(dx, dy, w, h));
}

void Bitmap24Bit::AdjustHSV(int32_t w, int32_t h, float hueTarget, float hueAmount, float saturation,
                            float value) {
  AdjustPixels(pixels, Width, Height, w, h, hueTarget, hueAmount, saturation, value);
}

bool Bitmap24Bit::ReadEntry(LODFile& lod, Bitmap24Entry& out, std::string& error) {
  // The 3 is the bytes per pixel, and the 0 stands for no palette. The head comes first because it
  // gives the size of the buffer and leaves the archive at the pixels.
  if (!ReadBitmapEntryHead(lod, 3, 0, out.width, out.height, error)) return false;
  out.bgr.resize(size_t{out.width} * out.height * 3);
  // On failure out already has its sizes and a full-sized buffer, so its contents count only when
  // this method returns true.
  if (lod.Read(out.bgr.data(), static_cast<int32_t>(out.bgr.size())) != 0) {
    error = lod.Error();
    return false;
  }
  return true;
}
