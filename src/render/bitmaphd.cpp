/*
 * Gives a bitmap its HD picture and draws it, the picture being either a frame of a shared sheet
 * or a texture the bitmap holds itself. Binding a sheet drops whatever was held before, takes a
 * reference to the sheet and stores the frame's data, which later draws use without another
 * lookup. isBitmapSheet decides which form is released or drawn. The free functions check the head
 * of an archive entry before its pixels are read, and copy those pixels into a fresh buffer.
 */
#include "render/bitmaphd.h"

#include <algorithm>
#include <cstring>

#include "base/byte_reader.h"
#include "base/log.h"
#include "render/PakManager.h"
#include "render/lodfile.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_namesets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"

// The position is the colour index: _BLUE sits at 1, the value UseSpriteSheet stores in
// currentPlayerColour, so the order must not change.
const char* const gPlayerColourSuffix[PLAYER_COLOUR_COUNT] = {"_RED",    "_BLUE",   "_SAND",    "_GREEN",
                                                              "_ORANGE", "_PURPLE", "_BLUEWIN", "_FLESH"};

const char* PlayerColourSuffix(int32_t index) {
  return index >= 0 && index < PLAYER_COLOUR_COUNT ? gPlayerColourSuffix[index] : "";
}

uint8_t* CopyEntryPixels(const uint8_t* source, int64_t bytes, int32_t length) {
  // The caller owns the array and frees it with delete[].
  auto* pixels = new uint8_t[static_cast<size_t>(bytes)];
  // A negative length counts as 0 here and takes all the bytes. With bytes 100 and length 60, 60
  // are copied and 40 zeroed.
  const int64_t taken = length > 0 ? std::min<int64_t>(bytes, length) : bytes;
  memcpy(pixels, source, static_cast<size_t>(taken));
  if (taken < bytes) memset(pixels + taken, 0, static_cast<size_t>(bytes - taken));
  return pixels;
}

SDL_Rect vorlix_hdRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int f = vorlix_hdFactor;
  return SDL_Rect{x * f, y * f, w * f, h * f};
}

void BitmapHDPicture::ReleaseHDPicture() {
  // Clearing the pointer and the flag makes a second call do nothing.
  if (isBitmapSheet) {
    VORLIX_ASSERT(bitmapSheetRef);
    bitmapSheetRef->release();
    bitmapSheetRef = nullptr;
    isBitmapSheet = 0;
  } else if (texture) {
    vorlix_lockRenderer();
    Vorlix__Texture::deleteTexture(texture);
    vorlix_unlockRenderer();
    texture = nullptr;
  }
}

void BitmapHDPicture::UseSpriteSheet(const char* baseName) {
  ReleaseHDPicture();
  isBitmapSheet = 1;
  currentPlayerColour = 1;
  // Both flags must be set before the sheet is fetched: they take part in choosing it, and the log
  // line for a missing frame reads them.
  language = vorlix_locBitmapNames.count(baseName) ? 1 : 0;
  playerColour = vorlix_playerColorBitmapNames.count(baseName) ? 1 : 0;
  std::string filenameStr = baseName;
  if (playerColour) filenameStr += "_BLUE";
  bitmapSheetRef = vorlix_getBitmapSheet(filenameStr.c_str(), playerColour != 0, language != 0);
  LookUpSheetFrame(filenameStr);
}

void BitmapHDPicture::LookUpSheetFrame(const std::string& filenameStr) {
  const bool found = bitmapSheetRef->getSheetData(filenameStr, &bitmapSheetInfo);
  // Every bitmap from the archives has an HD frame: a missing one is a broken install.
  if (!found)
    vorlix_logMessage(6, "UseSpriteSheet: no frame '%s' in the sheet '%s' of %s\n", filenameStr.c_str(),
                      vorlix_bitmapSheetName(filenameStr.c_str(), playerColour != 0, language != 0).c_str(),
                      vorlix_getPak("bitmap", language != 0)->path().c_str());
  VORLIX_ASSERT_TEXT(found, "bitmapSheetRef->getSheetData(filenameStr, &bitmapSheetInfo)");
}

void BitmapHDPicture::DrawHDPicture(const SDL_Rect& src, Vorlix__Texture* target, const SDL_Rect& dst,
                                    float alpha) {
  if (!target || !HasHDPicture()) return;
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  options.alpha = alpha;
  if (isBitmapSheet) {
    vorlix_drawSheetFrame(bitmapSheetInfo, bitmapSheetRef->getSheetTexture(bitmapSheetInfo.sheetId), &src,
                          target, &dst, false, false, &options, false);
    return;
  }
  vorlix_lockRenderer();
  vorlix_setRenderTarget(target);
  vorlix_drawTexture(texture, &src, &dst, &options, false, false, false);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}

bool ReadBitmapEntryHead(LODFile& lod, int bytesPerPixel, uint32_t trailing, uint32_t& width,
                         uint32_t& height, std::string& error) {
  const LODEntry* entry = lod.Current();
  uint8_t head[BITMAP_ENTRY_HEAD_SIZE];
  if (!entry || lod.Read(head, sizeof head) != 0) {
    error = entry ? lod.Error() : lod.Path() + ": no entry to read";
    return false;
  }
  ByteReader reader(head, sizeof head);
  uint32_t size = 0;
  reader.ReadU32(size);
  reader.ReadU32(width);
  reader.ReadU32(height);
  // Widened first, since 65536 x 65536 would wrap to 0 in 32 bits.
  const uint64_t pixels = uint64_t{width} * height;
  const bool fits = width > 0 && height > 0 && width <= BITMAP_MAX_SIDE && height <= BITMAP_MAX_SIDE &&
                    pixels <= BITMAP_MAX_PIXELS;
  // An 8-bit bitmap of 100x50 with 768 trailing bytes needs a size of exactly 5000 and an entry of
  // at least 5780 bytes; a longer entry is accepted.
  if (fits && size == pixels * static_cast<uint64_t>(bytesPerPixel) &&
      uint64_t{size} + sizeof head + trailing <= entry->size)
    return true;
  error = lod.Path() + ": entry '" + entry->name + "': " + std::to_string(width) + "x" +
          std::to_string(height) + " pixels in " + std::to_string(size) + " bytes of a " +
          std::to_string(entry->size) + "-byte entry";
  if (!fits) error += " (at most " + std::to_string(BITMAP_MAX_SIDE) + " on a side)";
  return false;
}
