// The 24-bit bitmap of the archives: pixels of three bytes (blue, green, red), converted on the fly when
// drawn into 16-bit buffers, with the HSV adjustment of the colour-boost mode, and an HD picture as the
// other bitmaps have one (render/bitmaphd.h): its sheet frame once bound, otherwise a texture.
//
// The 24-bit entry of the bitmap archives: a 12-byte head (u32 pixel byte count = width x height x 3,
// width, height), then the pixels, rows top to bottom. Bitmap24Bit::ReadEntry reads and checks it; the
// resource manager's GetBitmap24 and GetBitmap16 both use it.
//
// Threads: game thread only; the texture is created and destroyed, and drawn from, under the renderer
// lock, which the operations take themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/bitmaphd.h"
#include "render/resource.h"

class LODFile;
class Vorlix__Texture;

// What a 24-bit entry holds.
struct Bitmap24Entry {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bgr;  // width x height x 3
};

class Bitmap24Bit : public resource, public BitmapHDPicture {
 public:
  // Copies length bytes of pixels (0: width x height x 3) and creates a streaming ARGB8888 texture of the
  // HD size named after the bitmap (a null one halts).
  Bitmap24Bit(const char* name, int32_t width, int32_t height, const uint8_t* source, int32_t length);
  // Frees the pixels and the HD picture.
  ~Bitmap24Bit() override;

  // The w x h pixels from the top-left corner, converted into the current pixel format, into a buffer of
  // dw x dh pixels with rows of dpitch bytes at (dx, dy); clipped to the bitmap and the buffer.
  void DrawTo16Bit(int32_t w, int32_t h, uint16_t* destination, int32_t dx, int32_t dy, int32_t dw,
                   int32_t dh, int32_t dpitch);
  // The same rectangle of the HD picture onto target (of tw x th SD pixels); nothing without an HD
  // picture.
  void DrawToTexture(int32_t w, int32_t h, Vorlix__Texture* target, int32_t dx, int32_t dy, int32_t tw,
                     int32_t th);
  // Adjusts the w x h pixels from the top-left corner as TPalette24::AdjustHSV adjusts a palette's
  // colours (render/palette.h).
  void AdjustHSV(int32_t w, int32_t h, float hueTarget, float hueAmount, float saturation, float value);

  // The pixel work on any 24-bit rows (of rowWidth pixels), for readers that keep no object.
  static void ConvertTo16(const uint8_t* bgr, int32_t rowWidth, int32_t sourceHeight, int32_t w, int32_t h,
                          uint16_t* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                          int32_t dpitch);
  static void AdjustPixels(uint8_t* bgr, int32_t rowWidth, int32_t sourceHeight, int32_t w, int32_t h,
                           float hueTarget, float hueAmount, float saturation, float value);
  // Reads the entry the archive is positioned at (ReadBitmapEntryHead's checks, then the pixels).
  static bool ReadEntry(LODFile& lod, Bitmap24Entry& out, std::string& error);

  int32_t pixelBytes = 0;   // the entry's byte count, or width x height x 3
  int32_t pixelBytes2 = 0;  // width x height x 3
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t* pixels = nullptr;
};
