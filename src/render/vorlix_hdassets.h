// The HD layer's own assets and its two drawing operations: the choice of PAK archive, the table of
// bitmap sheets (many bitmaps share one sheet through the name prefixes below), and the draws through
// which bitmaps and sprite frames put sheet frames and textures onto target textures.
//
// Threads: game thread only. vorlix_drawSheetFrame and vorlix_drawTextureTo take the renderer lock
// (render/sdlgraph.h) themselves, so their callers must not hold it; while the depth-sorted batch is open
// (render/vorlix_batch.h) a sheet frame draw is queued under the lock the batch holds instead.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

#include "render/vorlix_spritesheet.h"

class PakManager;
class Vorlix__Texture;
struct Vorlix__DrawOptions;

// --- Archives and bitmap sheets ---------------------------------------------------------------------------

// "sprite": spritePAK_loc or spritePAK_com; any other kind: bitmapPAK_loc or bitmapPAK_com. Halts when
// that archive is not open.
PakManager* vorlix_getPak(const char* kind, bool isLocalized);

// The 46 prefixes by which common bitmaps share a sheet, in the order they are tried.
constexpr int VORLIX_SHEET_PREFIX_COUNT = 46;
extern const char* const vorlix_sheetPrefixes[VORLIX_SHEET_PREFIX_COUNT];
// The sheet a bitmap of that name draws from: its upper-cased name, or, for a bitmap neither
// player-coloured nor localized, the first prefix it starts with.
std::string vorlix_bitmapSheetName(const char* name, bool isPlayerColoured, bool isLocalized);
// The shared bitmap sheet of the bitmap, with one more reference; loaded from the bitmap archive of that
// locality on first use (a missing or broken sheet halts).
Vorlix__SpriteSheet* vorlix_getBitmapSheet(const char* name, bool isPlayerColoured, bool isLocalized);
// Removes the sheet from the table when it is there (its last reference went).
void vorlix_forgetBitmapSheet(const Vorlix__SpriteSheet* sheet);
// Sheets in the table now (tests).
size_t vorlix_bitmapSheetCount();

// --- Drawing ---------------------------------------------------------------------------------------------

// Draws srcRect, in the frame's own HD pixels (or of its shadow with shadow set, which the frame must
// have), of the frame on pageTexture into dstRect of target. A frame stored turned on its page is turned
// back by the draw; mirrors apply to the frame as seen.
void vorlix_drawSheetFrame(const Vorlix__SheetFrameInfo& spriteSheetInfo, Vorlix__Texture* pageTexture,
                           const SDL_Rect* srcRect, Vorlix__Texture* target, const SDL_Rect* dstRect,
                           bool mirrorX, bool mirrorY, const Vorlix__DrawOptions* options, bool shadow);
// Draws srcRect of source into dstRect of target, without mirrors or turn.
void vorlix_drawTextureTo(Vorlix__Texture* source, const SDL_Rect* srcRect, Vorlix__Texture* target,
                          const SDL_Rect* dstRect, const Vorlix__DrawOptions* options);
