// The HD picture that the three bitmap kinds (Bitmap16Bit, Bitmap816, Bitmap24Bit) carry beside their own
// pixels: a texture of the bitmap's size times the HD factor, or, for bitmaps loaded from the archives, a
// frame of an HD bitmap sprite sheet (render/vorlix_spritesheet.h), shared through the bitmap sheet table
// (render/vorlix_hdassets.h). At most one of the two is set.
//
// Threads: game thread only. Texture destruction and direct texture draws take the renderer lock
// (render/sdlgraph.h) themselves; sheet frame draws lock inside vorlix_drawSheetFrame. Callers must not
// hold it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "render/vorlix_spritesheet.h"

class LODFile;
class Vorlix__Texture;

// The largest bitmap an archive entry may hold; anything larger is refused before it is allocated.
constexpr uint32_t BITMAP_MAX_SIDE = 4096;
constexpr uint32_t BITMAP_MAX_PIXELS = 4u << 20;
constexpr int BITMAP_ENTRY_HEAD_SIZE = 12;

// Reads the 12-byte head (u32 pixel byte count, width, height) of the bitmap entry the archive is
// positioned at, for pixels of bytesPerPixel bytes followed by trailing bytes (the 8-bit palette). False,
// with an error naming the archive, the entry and the sizes, unless both sides lie in 1 to
// BITMAP_MAX_SIDE, the area within BITMAP_MAX_PIXELS, the byte count is exactly width x height x
// bytesPerPixel and the entry holds the head, the pixels and the trailing bytes.
bool ReadBitmapEntryHead(LODFile& lod, int bytesPerPixel, uint32_t trailing, uint32_t& width,
                         uint32_t& height, std::string& error);

// The sheet-name suffixes of the player colours 0 to 7; colours outside that range have none.
constexpr int PLAYER_COLOUR_COUNT = 8;
extern const char* const gPlayerColourSuffix[PLAYER_COLOUR_COUNT];
// The suffix of a colour index, or "" outside 0 to 7.
const char* PlayerColourSuffix(int32_t index);

struct BitmapHDPicture {
  // Binds the HD picture to the bitmap's frame in its bitmap sheet, for good: baseName is the bitmap's
  // name in upper case without its extension. The language and player-colour flags come from the name
  // lists (render/vorlix_namesets.h); a player-colour bitmap binds its blue sheet ("<name>_BLUE") and
  // its current colour becomes 1. A missing frame is a broken install: it halts after a log line naming
  // the frame, the sheet and its archive.
  void UseSpriteSheet(const char* baseName);
  // Drops the sheet reference or destroys the texture (under the renderer lock).
  void ReleaseHDPicture();
  // Draws src of the HD picture (in its own HD pixels) into dst of target: the sheet frame, or the
  // texture, with TEX_SHADER at the given alpha. Nothing without an HD picture or a target.
  void DrawHDPicture(const SDL_Rect& src, Vorlix__Texture* target, const SDL_Rect& dst, float alpha = 1.0f);
  // Whether the HD picture exists (a texture or a sheet frame).
  bool HasHDPicture() const { return texture != nullptr || isBitmapSheet; }

  uint8_t isBitmapSheet = 0;
  Vorlix__SpriteSheet* bitmapSheetRef = nullptr;
  Vorlix__SheetFrameInfo bitmapSheetInfo;
  Vorlix__Texture* texture = nullptr;
  int32_t playerColour = 0;         // the name is in the player-colour bitmap list
  int32_t currentPlayerColour = 0;  // 1 (blue) once a sheet is bound
  int32_t language = 0;             // the name is in the language bitmap list

 protected:
  // Looks the frame up in the bound sheet; a missing one logs the frame, the sheet and the archive and
  // halts with the assertion text of the bitmaps.
  void LookUpSheetFrame(const std::string& frameName);
};

// A new buffer of bytes bytes holding the first length bytes of source (all of them when length is 0,
// never more than bytes), the rest zero: a bitmap's pixels taken from an entry.
uint8_t* CopyEntryPixels(const uint8_t* source, int64_t bytes, int32_t length);

// An SD rectangle times the HD factor.
SDL_Rect vorlix_hdRect(int32_t x, int32_t y, int32_t w, int32_t h);
