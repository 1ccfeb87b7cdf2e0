// The 16-bit bitmap: the game's drawing surface. Every screen, window background, save-under buffer and
// the screen buffer itself is one. It holds two pictures of the same thing: 16-bit pixels in the current
// pixel format (render/palette.h), which the game's software drawing writes, and an HD picture, which the
// renderer shows: either a render-target texture of the bitmap's size times the HD factor, or, for
// bitmaps loaded from the archives, a frame of an HD bitmap sprite sheet (render/vorlix_spritesheet.h).
// Every drawing operation works on both pictures so that they stay alike. A sheet bitmap's HD picture is
// read only: drawing into it changes its pixels alone, and HD operations that write it halt.
//
// Coordinates are SD (game) pixels; HD coordinates are SD coordinates times the HD factor. Every drawing
// operation clips its rectangle on all four sides, negative coordinates included, and reads no source
// beyond its real size. Misuse (an HD operation on a sheet bitmap or one without a texture, a source
// rectangle outside the bitmap in CopyToBuffer, attaching a sheet bitmap) halts.
//
// Threads: game thread only. The operations take the renderer lock (render/sdlgraph.h) themselves around
// each texture creation, destruction and texture draw, so callers must not hold it.
#pragma once

#include <cstdint>
#include <string>

#include "render/bitmaphd.h"
#include "render/resource.h"

struct SDL_Surface;
class Bitmap816;
class Vorlix__Texture;

enum : int32_t { PCX_IMPORT_OK = 0, PCX_IMPORT_NOT_PCX = 1, PCX_IMPORT_FAILED = 2 };

class Bitmap16Bit : public resource, public BitmapHDPicture {
 public:
  // A named bitmap (type 18, count 0; a null name gives an unnamed one). With both sizes above 0 it gets
  // width x height pixels (not cleared) and an ARGB8888 render-target texture of the HD size named after
  // the bitmap; otherwise neither.
  Bitmap16Bit(const char* name, int32_t width, int32_t height);
  // An unnamed bitmap (count -1). With non-zero sizes: pixels and a render-target texture named
  // textureName (or "Bitmap16Bit/noname") with blend mode blend.
  Bitmap16Bit(int32_t width, int32_t height, const char* textureName);
  // Frees owned pixels and the HD picture; an attached or empty bitmap frees nothing.
  ~Bitmap16Bit() override;

  // Drops the present contents, then takes width x height pixels copied from rows of sourcePitch bytes
  // (0: packed rows of width x 2 bytes). Leaves the bitmap without an HD picture.
  void SetPixels(int32_t width, int32_t height, const uint16_t* source, int32_t sourcePitch = 0);
  // Makes the bitmap a view of a caller's buffer (rows of pitch bytes) and texture, which are never
  // freed here.
  void AttachBuffer(int32_t width, int32_t height, int32_t pitch, uint16_t* buffer, Vorlix__Texture* texture);
  // Frees owned pixels (an attached buffer is only forgotten), releases the HD picture and sets the sizes
  // to 0.
  void FreeContents();

  // UseSpriteSheet (render/bitmaphd.h) binds the HD picture to the bitmap's sheet frame, for good.
  // Loads the PCX picture "data/<relativePath>" as the pixels and its HD image ("<path less its
  // extension>_HD_x2.png" or "_HD_x3.png" by the HD factor) as the HD picture kept in its file: the bitmap
  // gets no texture. The image decoded here is held until the first copy onto another bitmap
  // (CopyClippedTo), and read from the file again by every later one: a full-screen backdrop drawn at a
  // few moments of a session is not worth a texture of its size held all along. PCX_IMPORT_NOT_PCX when
  // the file is missing or not a PCX picture, PCX_IMPORT_FAILED (after a log line saying why) when it
  // cannot be decoded or converted; a missing HD image halts, naming its path.
  int32_t importPCXFile(const char* relativePath);
  // The main menu's backdrop: "credits.pcx" imported from "data/bitmaps/" (a bitmap without pixels when
  // that fails, after the log line).
  static Bitmap16Bit* LoadCredits();
  // Starts decoding the backdrop's HD image on a thread of its own (render/imageprefetch.h), for
  // LoadCredits to take. Game thread, the HD factor known.
  static void PrefetchCredits();

  // --- Drawing (SD rectangles) -------------------------------------------------------------------------

  // Draws a rectangle of the HD picture onto target (of tw x th SD pixels) at (dx, dy).
  void DrawToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target, int32_t dx,
                     int32_t dy, int32_t tw, int32_t th);
  // Copies 16-bit pixels into a buffer of dw x dh pixels with rows of dpitch bytes. The source rectangle
  // must lie inside the bitmap. With a non-zero key, source pixels equal to it are skipped.
  void CopyToBuffer(int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint16_t* destination, int32_t dx,
                    int32_t dy, int32_t dw, int32_t dh, int32_t dpitch, uint8_t key);
  // Both pictures onto another bitmap (the HD one when both have one). An HD picture kept in its file
  // goes into the other's texture as it is when it is opaque and holds the whole HD rectangle (no
  // texture of its own is made, nothing is blended); otherwise it is drawn as a texture made of it would
  // be (blended), that texture deleted after the copy. Either way the HD rectangle is the SD one times
  // the HD factor, read from the image's top left. An HD image that cannot be read any more leaves the
  // other's HD picture as it was, after a log line.
  void CopyClippedTo(int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* destination, int32_t dx,
                     int32_t dy, uint8_t key);
  // Fills the pixels from the window at (x, y) of a buffer of sw x sh pixels with rows of pitch bytes.
  void CopyFromBuffer(const uint16_t* source, int32_t x, int32_t y, int32_t sw, int32_t sh, int32_t pitch);
  // Draws a whole texture of w x h SD pixels (HD-sized) onto the HD picture with its top-left at (x, y).
  void CopyFromTexture(Vorlix__Texture* source, int32_t x, int32_t y, int32_t w, int32_t h);
  // Fills both pictures with a 16-bit colour (the HD one replaced, not blended).
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour);
  // Fills only the HD picture with the colour and that alpha, replacing what is there.
  void FillTextureRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour, uint8_t alpha);
  // A one-pixel outline of the clipped rectangle (in HD as thick as one SD pixel).
  void DrawFrameRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour);
  // Halves every channel; the HD picture is covered with black at alpha 128.
  void DarkenRect(int32_t x, int32_t y, int32_t w, int32_t h);
  // Halves the pixels under the non-zero indexes of mask (a combat hex of 45 x 52, or less when the mask
  // is smaller) placed at (x, y); the mask's HD picture is drawn over the HD rectangle at alpha 0.5. A
  // bitmap without a texture (every sheet bitmap among them) only has its pixels changed.
  void DarkenMasked(int32_t x, int32_t y, Bitmap816* mask);
  // Gives every pixel the hue and saturation of colour, keeping its value.
  void ColorizeRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour);
  // The same with hue in [0, 1) and saturation in [0, 1].
  void ColorizeRectHS(int32_t x, int32_t y, int32_t w, int32_t h, float hue, float saturation);
  // Scaled HD draw of this bitmap (the view-world scratch bitmap) from (sx, sy, sw, sh) onto target at
  // (dx, dy, dw, dh).
  void DrawViewWorldBufferScaled(int32_t sx, int32_t sy, int32_t sw, int32_t sh, Vorlix__Texture* target,
                                 int32_t dx, int32_t dy, int32_t dw, int32_t dh);

  // The pixel at (x, y), which must lie inside.
  uint16_t Pixel(int32_t x, int32_t y) const;
  int32_t pixelBytes = 0;  // width x height x 2
  int32_t pixelBytes2 = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t pitch = 0;  // bytes per row
  uint16_t* pixels = nullptr;
  uint8_t attached = 0;

 private:
  void Allocate(int32_t width, int32_t height);
  void CreateTexture(const char* textureName);
  // The HD picture kept in its file (importPCXFile) onto target, as CopyClippedTo says.
  void CopyHDImageTo(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target, int32_t dx,
                     int32_t dy, int32_t tw, int32_t th);
  // Forgets the HD picture kept in its file, freeing the image held for the first copy.
  void ReleaseHDImage();

  uint16_t* Row(int32_t y) const;

  std::string hdImagePath_;         // empty: no HD picture kept in a file
  SDL_Surface* hdImage_ = nullptr;  // decoded by the import, until the first copy takes it
};

// The 16-bit colour as a true 0xAARRGGBB colour of that alpha, each channel moved to the top of its byte.
uint32_t vorlix_colour16ToArgb(uint16_t colour, uint8_t alpha);
// The colour with every channel halved, as the darkening drawings leave a pixel.
uint16_t HalvedColour16(uint16_t colour);

// The screen buffer: enlarged width x 600, attached to the screen surface's pixels and to backbufferTex.
// Made and attached by InitGraphics, deleted by ShutdownGraphics (render/sdlgraph.h); the window manager
// and everything that draws on the screen draw into it.
extern Bitmap16Bit* screenBitmap;
