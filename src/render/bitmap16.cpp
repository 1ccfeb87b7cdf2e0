/*
 * Keeps a picture as 16-bit pixels in memory at SD size and as an ARGB8888 texture larger by
 * vorlix_hdFactor. FillRect, DrawFrameRect and the darkening and colorizing calls clip in SD
 * coordinates, change the pixels on the CPU and then repeat the change on the texture. A picture
 * imported from PCX gets no texture; it holds a decoded HD image or just that image's path, which
 * CopyClippedTo puts into the destination's texture. Pixels and texture are either owned or
 * borrowed, and the attached flag decides what is released.
 */
#include "render/bitmap16.h"

#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/log.h"
#include "render/bitmap16_keyed.h"
#include "render/bitmap816.h"
#include "render/blitclip.h"
#include "render/imageprefetch.h"
#include "render/palette.h"
#include "render/pcx.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"

Bitmap16Bit* screenBitmap = nullptr;

namespace {

// "data/<relativePath>" under the current folder, its letter case as found on disk when it differs.
std::string DataFilePath(const char* relativePath) {
  char cwd[4096];
  // When getcwd fails, for instance because the path does not fit the buffer, "." keeps the result
  // relative to the current folder.
  std::string fullPath = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/data/" + relativePath;
  // Data folders made elsewhere may differ in letter case.
  const std::string found = FindFileCaseInsensitive(fullPath);
  return found.empty() ? fullPath : found;
}

// The HD image of a PCX picture's path by the HD factor.
std::string HdPicturePath(const std::string& fullPath) {
  // Drops the last four characters, taken to be the extension: at factor 2, credits.pcx gives
  // credits_HD_x2.png. Any other factor picks the x3 image, and a path shorter than four
  // characters leaves just the suffix.
  return fullPath.substr(0, fullPath.size() >= 4 ? fullPath.size() - 4 : 0) +
         (vorlix_hdFactor == 2 ? "_HD_x2.png" : "_HD_x3.png");
}

constexpr const char* kCreditsPicture = "bitmaps/credits.pcx";

// Whether a decoded image covers what it is copied onto whatever was there: packed pixels without a
// colour key whose alpha, when they have one, is full everywhere.
bool IsOpaqueImage(SDL_Surface* image) {
  const SDL_PixelFormat* format = image->format;
  // An indexed image keeps its alpha in the palette and a FourCC one has no channel masks to test,
  // so neither counts as opaque; nor does an image with a colour key, whose key pixels would be
  // skipped.
  if (SDL_ISPIXELFORMAT_INDEXED(format->format) || SDL_ISPIXELFORMAT_FOURCC(format->format) ||
      SDL_HasColorKey(image))
    return false;
  if (format->Amask == 0) return true;
  // The scan below reads whole 32-bit pixels, so an alpha format of another depth, such as
  // ARGB4444, counts as not opaque and is blended instead.
  if (format->BytesPerPixel != 4) return false;
  const auto* bytes = static_cast<const uint8_t*>(image->pixels);
  for (int y = 0; y < image->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(bytes + static_cast<size_t>(y) * image->pitch);
    for (int x = 0; x < image->w; ++x)
      if ((row[x] & format->Amask) != format->Amask) return false;
  }
  return true;
}

// Rows of a rectangle converted into a bitmap texture's format (every bitmap's texture is ARGB8888) about
// this many bytes at a time: no converted copy of a whole full-screen image is made.
constexpr int kImageStripBytes = 256 * 1024;

// The rectangle from of an image into the rectangle to (of the same size) of target, replacing what is
// there, converted a strip of rows at a time.
void CopyImageRect(const SDL_Surface* image, const SDL_Rect& from, Vorlix__Texture* target,
                   const SDL_Rect& to) {
  const int row = to.w * 4;
  // At a width of 1600 a row takes 6400 bytes, and 262144 / 6400 gives 40 rows a strip. A row
  // longer than the strip size still gets a strip of one row.
  const int rows = std::max(1, kImageStripBytes / row);
  std::vector<uint8_t> strip(static_cast<size_t>(row) * std::min(rows, to.h));
  const int bytesPerPixel = image->format->BytesPerPixel;
  const auto* pixels = static_cast<const uint8_t*>(image->pixels);
  // One lock spans all the strips, so no other holder of the renderer lock can come in between and
  // find the target half updated.
  vorlix_lockRenderer();
  for (int y = 0; y < to.h; y += rows) {
    const int n = std::min(rows, to.h - y);
    const uint8_t* first =
        pixels + static_cast<size_t>(from.y + y) * image->pitch + static_cast<size_t>(from.x) * bytesPerPixel;
    VORLIX_ASSERT(SDL_ConvertPixels(to.w, n, image->format->format, first, image->pitch,
                                    SDL_PIXELFORMAT_ARGB8888, strip.data(), row) == 0);
    const SDL_Rect band = {to.x, to.y + y, to.w, n};
    target->update(&band, strip.data(), row);
  }
  vorlix_unlockRenderer();
}

// One untextured draw (fill or outline) into target, bracketed under the renderer lock.
void DrawUntextured(Vorlix__Texture* target, const SDL_Rect& rect, uint32_t argb, bool noBlend,
                    bool outline) {
  Vorlix__DrawOptions options;
  options.programFlags = NOTEX_SHADER;
  options.color = argb;
  options.noBlend = noBlend ? 1 : 0;
  options.outlineRectangle = outline ? 1 : 0;
  vorlix_lockRenderer();
  // The render target is state shared by everything that uses the renderer, so setting it, drawing
  // and ending the shader must stay under one lock.
  vorlix_setRenderTarget(target);
  vorlix_drawTexture(nullptr, nullptr, &rect, &options, false, false, false);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}

// Every channel's top bit cleared after a shift down: (pixel >> 1) & DarkenMask() halves a pixel.
uint16_t DarkenMask() {
  // Shifting a pixel right moves each channel's lowest bit into the top of its lower neighbour,
  // and this mask drops those strays. With 5-6-5 masks it is 0x7800 | 0x03E0 | 0x000F = 0x7BEF.
  const PixelFormat& f = gPixelFormat;
  return static_cast<uint16_t>(((f.redMask >> 1) & f.redMask) | ((f.greenMask >> 1) & f.greenMask) |
                               ((f.blueMask >> 1) & f.blueMask));
}

// A channel of a 16-bit pixel scaled to 0 .. 2^31 - 1 and back.
uint32_t MaskScale(uint32_t mask) {
  // For a mask of 0x1F the scale is 69273666, which takes a full channel to 2147483646. Channels
  // in different bit positions thus reach nearly the same top, so ColorizeRectHS can compare them
  // directly. An empty mask gives 0 instead of a division by zero.
  return mask ? 0x7FFFFFFFu / mask : 0;
}

}  // namespace

uint16_t HalvedColour16(uint16_t colour) {
  // White 0xFFFF in 5-6-5 shifts to 0x7FFF and is masked to 0x7BEF, which is 15, 31, 15.
  return static_cast<uint16_t>((colour >> 1) & DarkenMask());
}

uint32_t vorlix_colour16ToArgb(uint16_t colour, uint8_t alpha) {
  const PixelFormat& f = gPixelFormat;
  // A channel of fewer than eight bits is shifted up with zeros below it, so 5-6-5 white at alpha
  // 255 becomes 0xFFF8FCF8. A wider channel loses its low bits.
  auto channel = [colour](uint32_t mask, int shift, int bits) {
    uint32_t c = (colour & mask) >> shift;
    return bits <= 8 ? c << (8 - bits) : c >> (bits - 8);
  };
  return static_cast<uint32_t>(alpha) << 24 | channel(f.redMask, f.redShift, f.redBits) << 16 |
         channel(f.greenMask, f.greenShift, f.greenBits) << 8 | channel(f.blueMask, f.blueShift, f.blueBits);
}

Bitmap16Bit::Bitmap16Bit(const char* bitmapName, int32_t width, int32_t height)
    : resource(bitmapName, RESOURCE_TYPE_BITMAP16) {
  // A size of zero leaves the bitmap without pixels or texture, to be filled later; LoadCredits
  // creates its bitmap this way and then imports into it.
  if (width > 0 && height > 0) {
    Allocate(width, height);
    CreateTexture(name);
  }
}

Bitmap16Bit::Bitmap16Bit(int32_t width, int32_t height, const char* textureName) : resource(nullptr, 0) {
  if (width > 0 && height > 0) {
    Allocate(width, height);
    CreateTexture(textureName ? textureName : "Bitmap16Bit/noname");
    vorlix_lockRenderer();
    texture->setBlendMode(SDL_BLENDMODE_BLEND);
    vorlix_unlockRenderer();
  }
}

Bitmap16Bit::~Bitmap16Bit() {
  // AttachBuffer has already released what the bitmap owned before borrowing, so an attached
  // bitmap has nothing of its own left to free.
  if (attached) return;
  delete[] pixels;
  pixels = nullptr;
  ReleaseHDPicture();
  ReleaseHDImage();
}

void Bitmap16Bit::Allocate(int32_t width, int32_t height) {
  // Loaders check sizes read from files before they get here: anything larger is a caller's bug.
  const int64_t bytes = int64_t{width} * height * 2;
  // The product is taken in 64 bits because 40000 x 40000 x 2 = 3200000000 would overflow 32 bits
  // before this check could see it.
  VORLIX_ASSERT(width > 0 && height > 0 && bytes <= INT32_MAX);
  // The new pixels are uninitialized and must be written before they are read. An earlier buffer
  // is not freed here, which is why SetPixels calls FreeContents first.
  pixels = new uint16_t[static_cast<size_t>(bytes / 2)];
  Width = width;
  Height = height;
  pitch = width * 2;
  pixelBytes = pixelBytes2 = static_cast<int32_t>(bytes);
  attached = 0;
}

void Bitmap16Bit::CreateTexture(const char* textureName) {
  const int f = vorlix_hdFactor;
  vorlix_lockRenderer();
  // The texture is a render target because fills, outlines and copies are later drawn into it. An
  // 800 x 600 bitmap at factor 2 gets 1600 x 1200.
  texture = vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, Width * f, Height * f,
                                 textureName);
  VORLIX_ASSERT(texture != NULL);
  vorlix_unlockRenderer();
}

// Returns the bitmap to its empty state, whether it owned or borrowed its contents, so that
// SetPixels and AttachBuffer can start afresh.
void Bitmap16Bit::FreeContents() {
  if (attached) {
    // The buffer and the texture belong to whoever attached them.
    texture = nullptr;
  } else {
    delete[] pixels;
    ReleaseHDPicture();
    ReleaseHDImage();
  }
  pixels = nullptr;
  attached = 0;
  Width = Height = pitch = 0;
  pixelBytes = pixelBytes2 = 0;
}

void Bitmap16Bit::SetPixels(int32_t width, int32_t height, const uint16_t* source, int32_t sourcePitch) {
  // This also clears the HD image, so importPCXFile must set its image and path after calling
  // SetPixels. The source must not lie in pixels this bitmap owns, since they are gone before the
  // copy.
  FreeContents();
  Allocate(width, height);
  const int32_t rowBytes = width * 2;
  // A pitch of zero means rows without padding. A larger pitch is stepped over row by row, and the
  // padding is not copied.
  if (sourcePitch == 0) sourcePitch = rowBytes;
  VORLIX_ASSERT(sourcePitch >= rowBytes);
  const auto* from = reinterpret_cast<const uint8_t*>(source);
  for (int32_t y = 0; y < height; ++y)
    memcpy(Row(y), from + static_cast<size_t>(y) * static_cast<size_t>(sourcePitch), rowBytes);
}

void Bitmap16Bit::AttachBuffer(int32_t width, int32_t height, int32_t rowPitch, uint16_t* buffer,
                               Vorlix__Texture* bufferTexture) {
  VORLIX_ASSERT(!isBitmapSheet);
  FreeContents();
  Width = width;
  Height = height;
  pitch = rowPitch;
  pixels = buffer;
  texture = bufferTexture;
  // Counts the visible pixels only; padding from a rowPitch above width * 2 is not included.
  pixelBytes = pixelBytes2 = width * height * 2;
  attached = 1;
}

uint16_t* Bitmap16Bit::Row(int32_t y) const {
  // pitch counts bytes, not pixels, hence the step through uint8_t. y is not checked here, so
  // callers clip first.
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
}

uint16_t Bitmap16Bit::Pixel(int32_t x, int32_t y) const {
  VORLIX_ASSERT(x >= 0 && x < Width && y >= 0 && y < Height);
  return Row(y)[x];
}

void Bitmap16Bit::DrawToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target,
                                int32_t dx, int32_t dy, int32_t tw, int32_t th) {
  // Neither picture is read beyond the bitmap nor drawn beyond the target.
  if (!ClipCopy(sx, dx, w, Width, tw) || !ClipCopy(sy, dy, h, Height, th)) return;
  // Clipping happens in SD pixels before the scaling, so both rectangles lose the same part and
  // the picture is not stretched.
  DrawHDPicture(vorlix_hdRect(sx, sy, w, h), target, vorlix_hdRect(dx, dy, w, h));
}

void Bitmap16Bit::CopyToBuffer(int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint16_t* destination,
                               int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t dpitch, uint8_t key) {
  // The source rectangle must already lie inside the bitmap; only the destination side may stick
  // out and be trimmed. CopyClippedTo clips the source beforehand to meet this.
  VORLIX_ASSERT_TEXT((sx >= 0) && (sx < Width), "( sx >= 0 ) && ( sx < Width )");
  VORLIX_ASSERT_TEXT((sy >= 0) && (sy < Height), "( sy >= 0 ) && ( sy < Height )");
  VORLIX_ASSERT(sx + sw <= Width);
  VORLIX_ASSERT(sy + sh <= Height);
  if (!ClipCopy(sx, dx, sw, Width, dw) || !ClipCopy(sy, dy, sh, Height, dh)) return;
  auto* to = reinterpret_cast<uint8_t*>(destination);
  for (int32_t row = 0; row < sh; ++row) {
    const uint16_t* from = Row(sy + row) + sx;
    // dpitch counts bytes while dx counts pixels, so the row is found in bytes and dx is added
    // after the cast.
    auto* out = reinterpret_cast<uint16_t*>(to + static_cast<size_t>(dy + row) * dpitch) + dx;
    // Key 0 means a plain copy of the whole row. memmove keeps that row right even when source and
    // destination overlap within it.
    if (key == 0) {
      memmove(out, from, static_cast<size_t>(sw) * 2);
    } else {
      CopyKeyedRow16(out, from, sw, key);
    }
  }
}

void Bitmap16Bit::CopyClippedTo(int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* destination,
                                int32_t dx, int32_t dy, uint8_t key) {
  // A rectangle starting left of or above the bitmap moves its destination with it.
  if (!ClipCopy(sx, dx, w, Width, INT32_MAX) || !ClipCopy(sy, dy, h, Height, INT32_MAX)) return;
  // The clip above set no upper limit on the destination; CopyToBuffer trims to its real size. It
  // trims its own copies of the numbers, so the texture calls below clip again for themselves.
  CopyToBuffer(sx, sy, w, h, destination->pixels, dx, dy, destination->Width, destination->Height,
               destination->pitch, key);
  if (!destination->texture || destination->isBitmapSheet) return;
  if (HasHDPicture()) {
    DrawToTexture(sx, sy, w, h, destination->texture, dx, dy, destination->Width, destination->Height);
  } else if (!hdImagePath_.empty()) {
    CopyHDImageTo(sx, sy, w, h, destination->texture, dx, dy, destination->Width, destination->Height);
  }
}

void Bitmap16Bit::CopyHDImageTo(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target,
                                int32_t dx, int32_t dy, int32_t tw, int32_t th) {
  if (!ClipCopy(sx, dx, w, Width, tw) || !ClipCopy(sy, dy, h, Height, th)) return;
  // The first copy uses up the surface decoded at import and frees it at the end; later copies
  // read the file again through hdImagePath_.
  SDL_Surface* image = std::exchange(hdImage_, nullptr);
  if (!image) image = IMG_Load(hdImagePath_.c_str());
  if (!image) {
    // CopyClippedTo has copied the 16-bit pixels by now, so a failure here leaves only the
    // target's texture with its old content.
    vorlix_logMessage(3, "Bitmap16Bit: the HD image '%s' could not be read again: %s\n", hdImagePath_.c_str(),
                      IMG_GetError());
    return;
  }
  const SDL_Rect from = vorlix_hdRect(sx, sy, w, h);
  // The direct copy reads the surface memory itself, so the rectangle must fit inside the image,
  // and it replaces the target, which equals blending only for an opaque image. Anything else goes
  // through a texture.
  if (from.x + from.w <= image->w && from.y + from.h <= image->h && IsOpaqueImage(image)) {
    CopyImageRect(image, from, target, vorlix_hdRect(dx, dy, w, h));
  } else {
    // Drawn as a texture made of it would be: blended over what is there.
    vorlix_lockRenderer();
    // SDL reads this hint when a texture is created, so nearest applies to this one, and linear is
    // put back for those created later.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // DrawToTexture draws from the bitmap's own texture member, so the image is placed there for
    // one draw. ReleaseHDPicture then removes it, and the bitmap goes back to holding just the
    // path.
    texture = vorlix_createTextureFromSurface(image, "Bitmap16Bit/HD image");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    VORLIX_ASSERT(texture != NULL);
    texture->setBlendMode(SDL_BLENDMODE_BLEND);
    vorlix_unlockRenderer();
    DrawToTexture(sx, sy, w, h, target, dx, dy, tw, th);
    ReleaseHDPicture();
  }
  SDL_FreeSurface(image);
}

void Bitmap16Bit::ReleaseHDImage() {
  // The pointer is cleared in the same step and SDL_FreeSurface accepts null, so a second call
  // does no harm.
  SDL_FreeSurface(std::exchange(hdImage_, nullptr));
  hdImagePath_.clear();
}

void Bitmap16Bit::CopyFromBuffer(const uint16_t* source, int32_t x, int32_t y, int32_t sw, int32_t sh,
                                 int32_t sourcePitch) {
  // x and y name the source position that lands on the bitmap's top left corner. With x = -5,
  // source column 0 goes to bitmap column 5 and columns 0 to 4 keep their content. The texture is
  // not touched.
  int32_t fromX = x, fromY = y, toX = 0, toY = 0, w = Width, h = Height;
  if (!ClipCopy(fromX, toX, w, sw, Width) || !ClipCopy(fromY, toY, h, sh, Height)) return;
  const auto* from = reinterpret_cast<const uint8_t*>(source);
  for (int32_t row = 0; row < h; ++row) {
    const auto* line =
        reinterpret_cast<const uint16_t*>(from + static_cast<size_t>(fromY + row) * sourcePitch);
    memmove(Row(toY + row) + toX, line + fromX, static_cast<size_t>(w) * 2);
  }
}

void Bitmap16Bit::CopyFromTexture(Vorlix__Texture* source, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Only the texture is drawn to; the 16-bit pixels keep their old content.
  VORLIX_ASSERT(texture);
  VORLIX_ASSERT(!isBitmapSheet);
  const int f = vorlix_hdFactor;
  vorlix_lockRenderer();
  int textureWidth = 0, textureHeight = 0;
  source->query(nullptr, &textureWidth, &textureHeight);
  vorlix_unlockRenderer();
  // The texture is never read beyond its own size.
  w = std::min(w, textureWidth / f);
  // w and h are SD sizes, so the texture's size is divided by the factor and rounded down: 1201 HD
  // rows at factor 2 allow 600.
  h = std::min(h, textureHeight / f);
  int32_t sx = 0, sy = 0;
  if (!ClipCopy(sx, x, w, w, Width) || !ClipCopy(sy, y, h, h, Height)) return;
  const SDL_Rect from = vorlix_hdRect(sx, sy, w, h);
  const SDL_Rect to = vorlix_hdRect(x, y, w, h);
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  options.alpha = 1.0f;
  vorlix_drawTextureTo(source, &from, texture, &to, &options);
}

void Bitmap16Bit::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
  if (!ClipToArea(x, y, w, h, Width, Height)) return;
  for (int32_t row = 0; row < h; ++row) std::fill_n(Row(y + row) + x, w, colour);
  VORLIX_ASSERT(texture);
  VORLIX_ASSERT(!isBitmapSheet);
  // Alpha 255 written without blending makes the area fully opaque, whatever alpha the texture had
  // there.
  DrawUntextured(texture, vorlix_hdRect(x, y, w, h), vorlix_colour16ToArgb(colour, 255), true, false);
}

void Bitmap16Bit::FillTextureRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour,
                                  uint8_t alpha) {
  if (!ClipToArea(x, y, w, h, Width, Height)) return;
  VORLIX_ASSERT(texture);
  VORLIX_ASSERT(!isBitmapSheet);
  // The 16-bit pixels stay as they are. The alpha is written into the texture rather than mixed
  // with it, so alpha 0 leaves the area transparent.
  DrawUntextured(texture, vorlix_hdRect(x, y, w, h), vorlix_colour16ToArgb(colour, alpha), true, false);
}

void Bitmap16Bit::DrawFrameRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
  // The outline follows the rectangle left after clipping, so a frame reaching past the bitmap is
  // closed along the bitmap's edge.
  if (!ClipToArea(x, y, w, h, Width, Height)) return;
  std::fill_n(Row(y) + x, w, colour);
  std::fill_n(Row(y + h - 1) + x, w, colour);
  // The top and bottom rows are already complete, corners included, so a frame one or two rows
  // high needs no sides.
  for (int32_t row = 1; row < h - 1; ++row) {
    Row(y + row)[x] = colour;
    Row(y + row)[x + w - 1] = colour;
  }
  VORLIX_ASSERT(texture);
  VORLIX_ASSERT(!isBitmapSheet);
  // Nested one-HD-pixel outlines, as many as the HD factor, make the outline one SD pixel thick.
  const uint32_t argb = vorlix_colour16ToArgb(colour, 255);
  SDL_Rect r = vorlix_hdRect(x, y, w, h);
  for (int i = 0; i < vorlix_hdFactor && r.w > 0 && r.h > 0; ++i) {
    DrawUntextured(texture, r, argb, false, true);
    // A 10 x 10 frame at factor 2 gets outlines of 20 x 20 and 18 x 18 HD pixels. A thin frame
    // ends the loop early once nothing is left inside.
    r = SDL_Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
  }
}

void Bitmap16Bit::DarkenRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!ClipToArea(x, y, w, h, Width, Height)) return;
  const uint16_t mask = DarkenMask();
  for (int32_t row = 0; row < h; ++row) {
    uint16_t* p = Row(y + row) + x;
    for (int32_t i = 0; i < w; ++i) p[i] = static_cast<uint16_t>((p[i] >> 1) & mask);
  }
  // Black at alpha 0x80, blended in, leaves about 127/255 of each channel, which matches the
  // halved pixels. A bitmap without a texture is darkened in memory only.
  if (texture) DrawUntextured(texture, vorlix_hdRect(x, y, w, h), 0x80000000u, false, false);
}

void Bitmap16Bit::DarkenMasked(int32_t x, int32_t y, Bitmap816* mask) {
  // The hex is 45 x 52; a smaller mask is never read beyond its own pixels.
  int32_t mx = 0, my = 0, w = std::min(45, mask->Width), h = std::min(52, mask->Height);
  if (!ClipCopy(mx, x, w, mask->Width, Width) || !ClipCopy(my, y, h, mask->Height, Height)) return;
  const uint16_t halve = DarkenMask();
  for (int32_t row = 0; row < h; ++row) {
    uint16_t* p = Row(y + row) + x;
    const uint8_t* m = mask->pixels + static_cast<size_t>(my + row) * mask->pitch + mx;
    // Any nonzero mask index darkens the pixel under it; index 0 leaves it alone.
    for (int32_t i = 0; i < w; ++i)
      if (m[i]) p[i] = static_cast<uint16_t>((p[i] >> 1) & halve);
  }
  if (!texture) return;
  VORLIX_ASSERT(!isBitmapSheet);
  mask->DrawHDPicture(vorlix_hdRect(mx, my, w, h), texture, vorlix_hdRect(x, y, w, h), 0.5f);
}

void Bitmap16Bit::ColorizeRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
  const PixelFormat& f = gPixelFormat;
  // Dividing the masked bits by the mask gives a fraction from 0 to 1 without shifting the channel
  // down first.
  const float r = f.redMask ? static_cast<float>(colour & f.redMask) / static_cast<float>(f.redMask) : 0.0f;
  const float g =
      f.greenMask ? static_cast<float>(colour & f.greenMask) / static_cast<float>(f.greenMask) : 0.0f;
  const float b =
      f.blueMask ? static_cast<float>(colour & f.blueMask) / static_cast<float>(f.blueMask) : 0.0f;
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  // Black, having no largest channel to divide by, gets saturation 0, and so does any grey. Hue
  // then stays 0, and the rectangle turns grey.
  const float saturation = max == 0 ? 0.0f : (max - min) / max;
  float hue = 0;
  if (saturation != 0) {
    if (r == max) {
      hue = (g - b) / (max - min);
    } else if (g == max) {
      hue = (b - r) / (max - min) + 2;
    } else {
      hue = (r - g) / (max - min) + 4;
    }
    hue = hue * 60;
    // When red is the largest channel and blue exceeds green, the hue comes out negative. Full red
    // and blue without green give -60, which becomes 300 and then 0.833.
    if (hue < 0) hue = hue + 360;
    hue = hue / 360;
  }
  ColorizeRectHS(x, y, w, h, hue, saturation);
}

void Bitmap16Bit::ColorizeRectHS(int32_t x, int32_t y, int32_t w, int32_t h, float hue, float saturation) {
  if (!ClipToArea(x, y, w, h, Width, Height)) return;
  const PixelFormat& pf = gPixelFormat;
  const uint32_t kr = MaskScale(pf.redMask), kg = MaskScale(pf.greenMask), kb = MaskScale(pf.blueMask);
  const float six = hue * 6;
  int sector = static_cast<int>(six);
  // A hue of exactly 1 gives sector 6 with a fraction of 0, which is the same red as sector 0.
  if (sector < 0 || sector > 5) sector = 0;
  const float frac = six - std::floor(six);
  // The division returns a value to its channel's bit position, and the mask drops the remainder
  // below it. Rounding to float can lift the top value to 2^31, which still fits uint32_t.
  auto back = [](float channel, uint32_t scale, uint32_t mask) -> uint32_t {
    return scale ? (static_cast<uint32_t>(channel) / scale) & mask : 0;
  };
  for (int32_t row = 0; row < h; ++row) {
    uint16_t* p = Row(y + row) + x;
    for (int32_t i = 0; i < w; ++i) {
      const uint32_t r = (p[i] & pf.redMask) * kr, g = (p[i] & pf.greenMask) * kg,
                     b = (p[i] & pf.blueMask) * kb;
      // The largest channel is the pixel's brightness and all that is kept of its old colour; hue
      // and saturation come from the arguments.
      const float v = static_cast<float>(std::max({r, g, b}));
      const float pv = (1 - saturation) * v;
      const float qv = (1 - frac * saturation) * v;
      const float tv = (1 - (1 - frac) * saturation) * v;
      // Each row is the red, green and blue of one sixth of the colour circle. Hue 2/3 with
      // saturation 1 picks row 4 with a fraction near 0, so tv and pv are near 0 and only blue
      // carries the brightness.
      const float rgb[6][3] = {{v, tv, pv}, {qv, v, pv}, {pv, v, tv}, {pv, qv, v}, {tv, pv, v}, {v, pv, qv}};
      p[i] = static_cast<uint16_t>(back(rgb[sector][0], kr, pf.redMask) |
                                   back(rgb[sector][1], kg, pf.greenMask) |
                                   back(rgb[sector][2], kb, pf.blueMask));
    }
  }
  // The HD picture: the rectangle through the colorize program into a scratch target, then back.
  VORLIX_ASSERT(texture && !isBitmapSheet);
  const SDL_Rect area = vorlix_hdRect(x, y, w, h);
  const SDL_Rect scratchArea = {0, 0, area.w, area.h};
  vorlix_lockRenderer();
  // A texture cannot be read and drawn to in the same draw, so the colorized area goes through a
  // scratch texture of its own size.
  Vorlix__Texture* textureTmp = vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                     area.w, area.h, "Bitmap16Bit/Colorize_HD");
  VORLIX_ASSERT(textureTmp != NULL);
  Vorlix__DrawOptions options;
  options.programFlags = TEX_COLORIZE_SHADER;
  options.value1 = hue;
  options.value2 = saturation;
  options.alpha = 1.0f;
  vorlix_setRenderTarget(textureTmp);
  // A new target's content is undefined, so it is cleared to transparent before anything is drawn
  // over it.
  vorlix_renderer->setDrawColor(0, 0, 0, 0);
  vorlix_renderer->clear();
  vorlix_drawTexture(texture, &area, &scratchArea, &options, false, false, false);
  vorlix_endShaderRendering();
  options.reset();
  options.programFlags = TEX_SHADER;
  vorlix_setRenderTarget(texture);
  vorlix_drawTexture(textureTmp, &scratchArea, &area, &options, false, false, false);
  vorlix_endShaderRendering();
  // The scratch texture goes only after the draw that reads it has ended, and still under the
  // lock.
  Vorlix__Texture::deleteTexture(textureTmp);
  vorlix_unlockRenderer();
}

void Bitmap16Bit::DrawViewWorldBufferScaled(int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                            Vorlix__Texture* target, int32_t dx, int32_t dy, int32_t dw,
                                            int32_t dh) {
  // Keeps the divisions by dw and dh below from dividing by zero.
  if (dw < 1 || dh < 1) return;
  if (dx < 0) {
    const int32_t move = static_cast<int32_t>(static_cast<float>(sw / dw + 0.5) * static_cast<float>(dx));
    // move is zero or negative here, so the source starts further right and narrows, while the
    // target gives up the columns left of its edge.
    sx -= move;
    sw += move;
    dw += dx;
    dx = 0;
  }
  if (dy < 0) {
    const int32_t move = static_cast<int32_t>(static_cast<float>(sh / dh + 0.5) * static_cast<float>(dy));
    sy -= move;
    sh += move;
    dh += dy;
    dy = 0;
  }
  // Trimming the left and top may have used up either rectangle, so the sizes are tested again.
  if (sw < 1 || sh < 1 || dw < 1 || dh < 1) return;
  DrawHDPicture(vorlix_hdRect(sx, sy, sw, sh), target, vorlix_hdRect(dx, dy, dw, dh));
}

int32_t Bitmap16Bit::importPCXFile(const char* relativePath) {
  const std::string fullPath = DataFilePath(relativePath);
  SDL_RWops* src = SDL_RWFromFile(fullPath.c_str(), "rb");
  if (!vorlix_isPCX(src)) {
    if (src) SDL_RWclose(src);
    return PCX_IMPORT_NOT_PCX;
  }
  // The format check may have moved the read position, so loading starts again from the first
  // byte.
  SDL_RWseek(src, 0, RW_SEEK_SET);
  std::string error;
  SDL_Surface* picture = vorlix_loadPCX_RW(src, &error);
  SDL_RWclose(src);
  if (!picture) {
    vorlix_logMessage(3, "Bitmap16Bit::importPCXFile: '%s': %s\n", fullPath.c_str(), error.c_str());
    return PCX_IMPORT_FAILED;
  }
  const PixelFormat& f = gPixelFormat;
  // The pixels must have the channel layout of gPixelFormat, whose masks the darkening and
  // colorizing code applies to them. Masks that match no SDL format make the conversion fail.
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(
      picture, SDL_MasksToPixelFormatEnum(16, f.redMask, f.greenMask, f.blueMask, 0), 0);
  SDL_FreeSurface(picture);
  if (!converted) {
    vorlix_logMessage(3, "Bitmap16Bit::importPCXFile: '%s': %s\n", fullPath.c_str(), SDL_GetError());
    return PCX_IMPORT_FAILED;
  }
  // SDL may pad rows, for example from 6 to 8 bytes at a width of 3, so the surface's own pitch is
  // passed along.
  SetPixels(converted->w, converted->h, static_cast<const uint16_t*>(converted->pixels), converted->pitch);
  SDL_FreeSurface(converted);

  const std::string hdPath = HdPicturePath(fullPath);
  SDL_Surface* hd = vorlix_takeImage(hdPath);
  // A PCX that cannot be decoded is reported to the caller by a code, but a missing HD image
  // halts.
  if (!hd) {
    vorlix_logMessage(2, "Bitmap16Bit::importPCXFile: IMG_Load error, file '%s', with error: %s\n",
                      hdPath.c_str(), IMG_GetError());
    vorlix_logMessage(4, "Cannot load file '%s', error: %s\n", hdPath.c_str(), IMG_GetError());
    VORLIX_HALT();
  }
  // No texture is created here: the surface waits for the first CopyHDImageTo, and the path serves
  // the later ones.
  hdImagePath_ = hdPath;
  hdImage_ = hd;
  return PCX_IMPORT_OK;
}

void Bitmap16Bit::PrefetchCredits() {
  // The path is built by the same two helpers as in importPCXFile, so the image asked for ahead is
  // the one vorlix_takeImage later requests.
  vorlix_prefetchImages({HdPicturePath(DataFilePath(kCreditsPicture))});
}

Bitmap16Bit* Bitmap16Bit::LoadCredits() {
  auto* credits = new Bitmap16Bit("credits.pcx", 0, 0);
  const int32_t result = credits->importPCXFile(kCreditsPicture);
  if (result != PCX_IMPORT_OK) vorlix_logMessage(3, "credits.pcx: not loaded (%d)\n", result);
  // The caller gets a bitmap even when the import failed, so it must allow for one without pixels.
  return credits;
}
