#include "render/vorlix_hdassets.h"

#include <cstring>
#include <map>

#include "base/text_compare.h"
#include "render/PakManager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"

const char* const vorlix_sheetPrefixes[VORLIX_SHEET_PREFIX_COUNT] = {
    "AD",     "CAMP",   "CBO",    "CCELL",  "CRBK",   "E1",     "E2",     "G1",  "G2",   "G3",
    "GARRI",  "HPL",    "HPS",    "N1",     "OBBHL",  "OBDT",   "OBRGL",  "OBL", "OBSN", "PUZCAS",
    "PUZDUN", "PUZFOR", "PUZINF", "PUZNEC", "PUZRAM", "PUZSTR", "PUZTOW", "S1",  "SGCS", "SGDN",
    "SGFR",   "SGIN",   "SGNC",   "SGRM",   "SGST",   "SGTW",   "TOCS",   "TOD", "TOF",  "TOI",
    "TON",    "TOR",    "TOS",    "TOT",    "TPMAGE", "TPMRK",
};

namespace {

std::map<std::string, Vorlix__SpriteSheet*> gBitmapSheets;

}  // namespace

PakManager* vorlix_getPak(const char* kind, bool isLocalized) {
  PakManager* pakMgr;
  if (strcmp(kind, "sprite") == 0) {
    pakMgr = isLocalized ? spritePAK_loc : spritePAK_com;
  } else {
    pakMgr = isLocalized ? bitmapPAK_loc : bitmapPAK_com;
  }
  VORLIX_ASSERT(pakMgr);
  return pakMgr;
}

std::string vorlix_bitmapSheetName(const char* name, bool isPlayerColoured, bool isLocalized) {
  std::string sheetName = ToUpperAscii(name);
  if (!isPlayerColoured && !isLocalized) {
    for (const char* prefix : vorlix_sheetPrefixes) {
      if (sheetName.rfind(prefix, 0) == 0) return prefix;
    }
  }
  return sheetName;
}

Vorlix__SpriteSheet* vorlix_getBitmapSheet(const char* name, bool isPlayerColoured, bool isLocalized) {
  const std::string sheetName = vorlix_bitmapSheetName(name, isPlayerColoured, isLocalized);
  auto it = gBitmapSheets.find(sheetName);
  if (it != gBitmapSheets.end()) {
    ++it->second->refCount;
    return it->second;
  }
  Vorlix__SpriteSheet* sheet = vorlix_newBitmapSheet(sheetName.c_str(), isLocalized);
  gBitmapSheets[sheetName] = sheet;
  return sheet;
}

void vorlix_forgetBitmapSheet(const Vorlix__SpriteSheet* sheet) {
  for (auto it = gBitmapSheets.begin(); it != gBitmapSheets.end(); ++it) {
    if (it->second == sheet) {
      gBitmapSheets.erase(it);
      return;
    }
  }
}

size_t vorlix_bitmapSheetCount() {
  return gBitmapSheets.size();
}

void vorlix_drawSheetFrame(const Vorlix__SheetFrameInfo& spriteSheetInfo, Vorlix__Texture* pageTexture,
                           const SDL_Rect* srcRect, Vorlix__Texture* target, const SDL_Rect* dstRect,
                           bool mirrorX, bool mirrorY, const Vorlix__DrawOptions* options, bool shadow) {
  if (shadow) VORLIX_ASSERT(spriteSheetInfo.hasShadow);
  const int32_t partX = shadow ? spriteSheetInfo.shadowX : spriteSheetInfo.x;
  const int32_t partY = shadow ? spriteSheetInfo.shadowY : spriteSheetInfo.y;
  const int32_t partHeight = shadow ? spriteSheetInfo.shadowHeight : spriteSheetInfo.height;
  const bool rotated = shadow ? spriteSheetInfo.shadowRotated : spriteSheetInfo.rotated;
  SDL_Rect source = *srcRect;
  if (!rotated) {
    source.x += partX;
    source.y += partY;
  } else {
    // Stored turned a quarter against the clock: the frame's columns are the page rectangle's rows.
    source =
        SDL_Rect{partX + srcRect->y, partY + partHeight - srcRect->x - srcRect->w, srcRect->h, srcRect->w};
  }
  if (vorlix_batch.layered) {
    // Queued onto the batch's target, under the lock the batch holds.
    vorlix_drawTexture(pageTexture, &source, dstRect, options, mirrorX, mirrorY, rotated);
    return;
  }
  vorlix_lockRenderer();
  vorlix_setRenderTarget(target);
  vorlix_drawTexture(pageTexture, &source, dstRect, options, mirrorX, mirrorY, rotated);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}

void vorlix_drawTextureTo(Vorlix__Texture* source, const SDL_Rect* srcRect, Vorlix__Texture* target,
                          const SDL_Rect* dstRect, const Vorlix__DrawOptions* options) {
  vorlix_lockRenderer();
  vorlix_setRenderTarget(target);
  vorlix_drawTexture(source, srcRect, dstRect, options, false, false, false);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}
