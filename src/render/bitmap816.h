// The 8-bit bitmap of the archives: one palette index a pixel, with its own palette (as read, and in the
// current 16-bit pixel format), converted on the fly when drawn into 16-bit buffers. It also draws
// one-colour silhouettes and, for the bitmaps that show a player colour, swaps its HD picture to the sheet
// of another colour. Its HD picture (render/bitmaphd.h) is only ever a sheet frame, bound by
// UseSpriteSheet.
//
// The 8-bit entry of the bitmap archives: a 12-byte head (u32 pixel byte count = width x height, width,
// height), the pixel indexes (rows top to bottom), then the palette: 256 x (red, green, blue).
// Bitmap816::ReadEntry reads and checks it for the resource manager's GetBitmap8.
//
// Threads: game thread only; HD draws take the renderer lock themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/bitmaphd.h"
#include "render/palette.h"
#include "render/resource.h"

class Bitmap16Bit;
class LODFile;
class Vorlix__Texture;

// The buffer the silhouettes are drawn into: 800 x 600 pixels, rows of 800.
constexpr int32_t SILHOUETTE_WIDTH = 800;
constexpr int32_t SILHOUETTE_HEIGHT = 600;

// What an 8-bit entry holds.
struct Bitmap8Entry {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> indexes;  // width x height
  uint8_t palette[PALETTE_COLOURS][3] = {};
};

class Bitmap816 : public resource, public BitmapHDPicture {
 public:
  // Copies the palette's 256 colours and length bytes of indexes (0: width x height). No HD picture.
  Bitmap816(const char* name, int32_t width, int32_t height, const uint8_t* source, const TPalette16& palette,
            int32_t length);
  // Frees the indexes and the HD picture.
  ~Bitmap816() override;

  // Binds the HD picture of another player colour (0 to 7): the sheet of the name less its extension plus
  // the colour's suffix. Only for sheet bitmaps (otherwise it halts); nothing happens unless the bitmap
  // is a player-colour one and the colour differs from the current one. A missing frame halts.
  void SelectPlayerColour(int32_t index);

  // The rectangle (sx, sy, w, h) through the 16-bit palette into a buffer of dw x dh pixels with rows of
  // dpitch bytes at (dx, dy); with skipZero, index 0 leaves the buffer unchanged. Clipped to the bitmap
  // and the buffer.
  void DrawTo16Bit(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* destination, int32_t dx,
                   int32_t dy, int32_t dw, int32_t dh, int32_t dpitch, bool skipZero);
  // The same rectangle of the HD picture onto target (of tw x th SD pixels). A bitmap without an HD
  // picture halts.
  void DrawToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target, int32_t dx,
                     int32_t dy, int32_t tw, int32_t th);
  // Both pictures of a 16-bit bitmap (the HD one when it has a texture of its own).
  void DrawToBitmap(int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* destination, int32_t dx,
                    int32_t dy, bool skipZero);
  // A one-colour silhouette into an 800 x 600 buffer: every non-zero index writes colour.
  virtual void DrawSilhouette(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* destination, int32_t dx,
                              int32_t dy, uint16_t colour);
  void DrawSilhouetteImpl(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* destination, int32_t dx,
                          int32_t dy, uint16_t colour);

  // The index at (x, y), which must lie inside.
  uint8_t Index(int32_t x, int32_t y) const;
  // Reads the entry the archive is positioned at (ReadBitmapEntryHead's checks, the indexes, the palette).
  static bool ReadEntry(LODFile& lod, Bitmap8Entry& out, std::string& error);

  int32_t pixelBytes = 0;  // the entry's byte count, or width x height
  int32_t area = 0;        // width x height
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t pitch = 0;  // = Width
  uint8_t* pixels = nullptr;
  TPalette16 palette16;
  TPalette24 palette24;  // as read (after the colour-boost adjustment); the rebuilds start from it
};
