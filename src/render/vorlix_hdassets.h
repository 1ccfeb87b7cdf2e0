// The HD layer's own assets and its drawing operations: loose PNG images (player flags, the main-menu
// borders, the sword cursor, the spell-effect strips, the shield of the HD/SD switch), the HD fonts, the
// flag positions on adventure-map sprites ("data/spriteFlagsInfo.txt"), the choice of PAK archive, the
// table of bitmap sheets (many bitmaps share one sheet through the name prefixes below), and the draws
// through which bitmaps and sprite frames put sheet frames, textures and effects onto target textures.
// The HD factor (render/sdlgraph.h) picks the "_x2" or "_x3" images. A missing image, font file or
// table is a broken install: it halts after a log line naming the path.
//
// Threads: game thread only. Loading, releasing and drawing take the renderer lock (render/sdlgraph.h)
// themselves, so their callers must not hold it; while the depth-sorted batch is open
// (render/vorlix_batch.h) a sheet frame draw is queued under the lock the batch holds instead.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

// --- Loose images ----------------------------------------------------------------------------------------

// Each global exists from its load to its release (null otherwise).
extern Vorlix__Texture* vorlix_flagGrey;
extern Vorlix__Texture* vorlix_flagRed;
extern Vorlix__Texture* vorlix_flagBlue;
extern Vorlix__Texture* vorlix_flagBrown;
extern Vorlix__Texture* vorlix_flagGreen;
extern Vorlix__Texture* vorlix_flagOrange;
extern Vorlix__Texture* vorlix_flagPurple;
extern Vorlix__Texture* vorlix_flagBlueWin;
extern Vorlix__Texture* vorlix_flagFlesh;
extern Vorlix__Texture* vorlix_leftBorder;
extern Vorlix__Texture* vorlix_rightBorder;
constexpr int VORLIX_SWORD_FRAMES = 10;
extern Vorlix__Texture* vorlix_sword[VORLIX_SWORD_FRAMES];
extern Vorlix__Texture* vorlix_whiteBeamTexture;
extern Vorlix__Texture* vorlix_greenBeamTexture;
extern Vorlix__Texture* vorlix_rainbowTexture;
extern Vorlix__Texture* vorlix_lightningTexture;
// vorlix_switchAnimTex is the shader renderer's (render/vorlix_shader.h).

// "data/bitmaps/shield.png", named "data/shield.png", blend mode blend.
void vorlix_loadSwitchAnimTexture();
void vorlix_releaseSwitchAnimTexture();
// "data/flags/<name>.png" (factor 3) or "<name>_x2.png" (factor 2) for flag_grey, flag_red, flag_blue,
// flag_brown, flag_green, flag_orange, flag_purple, flag_bluewin and flag_flesh; nearest scaling, blend.
void vorlix_loadFlagTextures();
void vorlix_releaseFlagTextures();
// "data/bitmaps/mainmenu_left_border" and "mainmenu_right_border" + "_x3.png" or "_x2.png"; nearest.
void vorlix_loadMenuBorders();
void vorlix_releaseMenuBorders();
// "data/bitmaps/sword_x3/sword_<i>.png" (factor 3, else sword_x2), i = 0 to 9, named by their paths.
void vorlix_loadSwordTextures();
void vorlix_releaseSwordTextures();
// "data/effects/" + white_beam, green_beam, rainbow, lightning + "_x2.png" or "_x3.png"; blend.
void vorlix_loadEffectTextures();
void vorlix_releaseEffectTextures();

// The flag of a player colour code 63 (grey) to 71 (flesh); any other halts.
Vorlix__Texture* vorlix_getFlagTexture(int playerColor);

// A spell effect (a beam from (x1, y1) to (x2, y2) in SD pixels between two edge offsets) onto target:
// kind 1 white beam, 2 green beam, 3 and 4 rainbow, 5 lightning; kind 6 has no strip and draws nothing;
// any other kind halts.
void vorlix_drawEffect(int x1, int y1, int x2, int y2, int edgeOffset1, int edgeOffset2, bool vertical,
                       int kind, Vorlix__Texture* target);

// --- HD fonts --------------------------------------------------------------------------------------------

struct Vorlix__GlyphInfo {
  // The first eleven numbers of the glyph's line: code; two more; vertical bearing; one more; width;
  // height; x and y on the font texture; one more; the extent across when stored turned.
  int32_t values[11] = {};
  bool rotated = false;
  bool present = false;
};

struct Vorlix__FontInfo {
  // Made from image by the first glyph drawn (vorlix_fontTexture): most runs draw a few fonts or none.
  Vorlix__Texture* texture = nullptr;
  std::string name;   // as fontList.txt writes it; the texture's name
  std::string image;  // the "<name>.png" found at load
  int32_t padding = 0;  // around each glyph, font-wide
  Vorlix__GlyphInfo glyphs[256];
};

// The fonts by the name as written in fontList.txt.
extern std::map<std::string, Vorlix__FontInfo*> vorlix_fonts;

// Reads a font's glyph lines (13 numbers each: the eleven stored, the padding, the rotated flag) into
// font. Lines of another shape and codes outside 0 to 255 are skipped, each with a line in rejected;
// the padding is the one of the last line taken.
void vorlix_parseFontGlyphs(const std::string& text, Vorlix__FontInfo& font,
                            std::vector<std::string>& rejected);
// The font names of a "fontList.txt" text (separated by white space), in their order. Each becomes part of
// three paths in the fonts folder, so a name that is not a plain file name goes to refused instead.
void vorlix_parseFontList(const std::string& text, std::vector<std::string>& names,
                          std::vector<std::string>& refused);
// From the language folder + "fonts_x2/" or "fonts_x3/": the names in "fontList.txt" (there must be at
// least one), each with its "<name>.txt" glyphs and its "<name>.png" distance-field image, which must be
// there to read; the image becomes the font's texture when first drawn.
void vorlix_loadFonts();
// The font's texture (nearest scaling, blend), made from its image the first time it is asked for; an
// image that cannot be decoded halts. rendererHeld says whether this thread holds the renderer lock (a
// glyph drawn inside a text run or a layered batch); the texture bound before is bound again after.
Vorlix__Texture* vorlix_fontTexture(Vorlix__FontInfo& font, bool rendererHeld);
void vorlix_releaseFonts();
// The font of the upper-cased name; a name not loaded halts.
Vorlix__FontInfo* vorlix_getFont(const char* name);

// --- Flags on adventure-map sprites ----------------------------------------------------------------------

constexpr int VORLIX_MAX_FLAGS_BY_BUILD = 4;
// The HD text files (the font list, a font's glyph lines, the sprite flags) are read whole and split into
// a string a line: none may be larger than this.
constexpr size_t VORLIX_HD_TEXT_FILE_LIMIT = 4u << 20;
constexpr size_t VORLIX_SPRITE_FLAGS_LINE_LIMIT = 400;

struct Vorlix__SpriteFlag {
  int32_t x = 0;
  int32_t y = 0;
  bool flag = false;
};
using VorlixSpriteFlagTable = std::map<std::string, std::vector<Vorlix__SpriteFlag>>;

// Reads "data/spriteFlagsInfo.txt": per line a frame name, a count n (0 to 4) and n triples x, y, flag
// (0 or 1); a later line of the same name replaces the list. A line longer than 400 characters is
// rejected whole, as is one too short for its count or with a field that is not a number (each with a
// line in rejected). A count outside 0 to 4 is an error that stops the reading (false, with error).
bool vorlix_parseSpriteFlags(const std::string& text, VorlixSpriteFlagTable& table,
                             std::vector<std::string>& rejected, std::string& error);
// Loads the table once at start-up; a missing file or a count outside 0 to 4 halts.
void vorlix_loadSpriteFlagsInfo();
// The flags of the frame (the table's keys are frame names; the owner sprite's name is not part of
// them): copies them into flags when given and answers their count.
int vorlix_getSpriteFlags(const char* ownerName, const char* frameName, Vorlix__SpriteFlag* flags);
