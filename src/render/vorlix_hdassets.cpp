/*
 * Turns the HD artwork on disk into textures, fonts and lookup tables, and draws them onto target
 * textures. Loose images go from a PNG through LoadImageTexture into the globals below, and the
 * release functions destroy them and put the globals back to null. Fonts and sprite flags come
 * from text files that are split into lines and words by shared helpers; a malformed line is
 * logged and passed over, while a missing file halts. Bitmap sheets are shared through a table
 * keyed by sheet name. Texture work happens under the renderer lock, and the current HD factor
 * decides which images a load picks, so the loads must follow the choice of factor.
 */
#include "render/vorlix_hdassets.h"

#include <SDL_image.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "base/filenames.h"
#include "base/files.h"
#include "base/log.h"
#include "base/port_config.h"
#include "base/text_compare.h"
#include "render/PakManager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_gl.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"

// Entries must be in capitals, since they are compared with an upper-cased name. At present no
// entry is the beginning of another, so their order does not change the result; a new entry that
// begins another one would make it matter. The array size is fixed by the constant: an entry
// removed without lowering it would leave a null pointer for the search to trip over.
const char* const vorlix_sheetPrefixes[VORLIX_SHEET_PREFIX_COUNT] = {
    "AD",     "CAMP",   "CBO",    "CCELL",  "CRBK",   "E1",     "E2",     "G1",  "G2",   "G3",
    "GARRI",  "HPL",    "HPS",    "N1",     "OBBHL",  "OBDT",   "OBRGL",  "OBL", "OBSN", "PUZCAS",
    "PUZDUN", "PUZFOR", "PUZINF", "PUZNEC", "PUZRAM", "PUZSTR", "PUZTOW", "S1",  "SGCS", "SGDN",
    "SGFR",   "SGIN",   "SGNC",   "SGRM",   "SGST",   "SGTW",   "TOCS",   "TOD", "TOF",  "TOI",
    "TON",    "TOR",    "TOS",    "TOT",    "TPMAGE", "TPMRK",
};

Vorlix__Texture* vorlix_flagGrey = nullptr;
Vorlix__Texture* vorlix_flagRed = nullptr;
Vorlix__Texture* vorlix_flagBlue = nullptr;
Vorlix__Texture* vorlix_flagBrown = nullptr;
Vorlix__Texture* vorlix_flagGreen = nullptr;
Vorlix__Texture* vorlix_flagOrange = nullptr;
Vorlix__Texture* vorlix_flagPurple = nullptr;
Vorlix__Texture* vorlix_flagBlueWin = nullptr;
Vorlix__Texture* vorlix_flagFlesh = nullptr;
Vorlix__Texture* vorlix_leftBorder = nullptr;
Vorlix__Texture* vorlix_rightBorder = nullptr;
Vorlix__Texture* vorlix_sword[VORLIX_SWORD_FRAMES] = {};
Vorlix__Texture* vorlix_whiteBeamTexture = nullptr;
Vorlix__Texture* vorlix_greenBeamTexture = nullptr;
Vorlix__Texture* vorlix_rainbowTexture = nullptr;
Vorlix__Texture* vorlix_lightningTexture = nullptr;
std::map<std::string, Vorlix__FontInfo*> vorlix_fonts;

namespace {

// Keyed by what vorlix_bitmapSheetName answers. The table holds plain pointers, so a sheet must be
// taken out with vorlix_forgetBitmapSheet when it goes; otherwise the next request for its name
// would get a dangling pointer.
std::map<std::string, Vorlix__SpriteSheet*> gBitmapSheets;
VorlixSpriteFlagTable gSpriteFlags;

// Holds the address of the global, not its value, so that one table serves both the load, which
// writes through it, and the release, which resets it to null.
struct FlagImage {
  Vorlix__Texture** texture;
  const char* name;
  const char* assertion;
};
// The order is part of the contract: vorlix_getFlagTexture uses the colour code minus 63 as the
// index, so grey must stay at 0 and flesh at 8.
const FlagImage kFlags[] = {
    {&vorlix_flagGrey, "flag_grey", "vorlix_flagGrey != NULL"},
    {&vorlix_flagRed, "flag_red", "vorlix_flagRed != NULL"},
    {&vorlix_flagBlue, "flag_blue", "vorlix_flagBlue != NULL"},
    {&vorlix_flagBrown, "flag_brown", "vorlix_flagBrown != NULL"},
    {&vorlix_flagGreen, "flag_green", "vorlix_flagGreen != NULL"},
    {&vorlix_flagOrange, "flag_orange", "vorlix_flagOrange != NULL"},
    {&vorlix_flagPurple, "flag_purple", "vorlix_flagPurple != NULL"},
    {&vorlix_flagBlueWin, "flag_bluewin", "vorlix_flagBlueWin != NULL"},
    {&vorlix_flagFlesh, "flag_flesh", "vorlix_flagFlesh != NULL"},
};

struct EffectImage {
  Vorlix__Texture** texture;
  const char* name;
  const char* assertion;
};
// Unlike the flags, these are never looked up by position, so their order is free;
// vorlix_drawEffect names the globals directly.
const EffectImage kEffects[] = {
    {&vorlix_whiteBeamTexture, "white_beam", "vorlix_whiteBeamTexture != NULL"},
    {&vorlix_greenBeamTexture, "green_beam", "vorlix_greenBeamTexture != NULL"},
    {&vorlix_rainbowTexture, "rainbow", "vorlix_rainbowTexture != NULL"},
    {&vorlix_lightningTexture, "lightning", "vorlix_lightningTexture != NULL"},
};

// A PNG of the data folder as a texture (renderer lock held); a missing or unreadable image halts after
// naming its path. blend: the blend mode to set (the image's own when null).
Vorlix__Texture* LoadImageTexture(const std::string& path, const std::string& textureName,
                                  const SDL_BlendMode* blend, const char* assertion) {
  const std::string found = FindFileCaseInsensitive(path);
  // When the search finds nothing, the path as given is still tried, so that IMG_GetError has a
  // reason to report for the log line before the halt.
  SDL_Surface* image = IMG_Load(found.empty() ? path.c_str() : found.c_str());
  if (!image) vorlix_logMessage(7, "HD image '%s' can't be loaded: %s\n", path.c_str(), IMG_GetError());
  VORLIX_ASSERT_TEXT(image, assertion);
  Vorlix__Texture* texture = vorlix_createTextureFromSurface(image, textureName.c_str());
  SDL_FreeSurface(image);
  VORLIX_ASSERT_TEXT(texture != NULL, assertion);
  if (blend) texture->setBlendMode(*blend);
  return texture;
}

// Takes the pointer by reference so that the global itself becomes null and no later draw can pick
// up a deleted texture. The caller holds the renderer lock.
void Destroy(Vorlix__Texture*& texture) {
  Vorlix__Texture::deleteTexture(texture);
  texture = nullptr;
}

// A named constant because LoadImageTexture takes the blend mode by pointer, with null meaning
// that the mode is left alone.
const SDL_BlendMode kBlend = SDL_BLENDMODE_BLEND;

// Splits at any run of white space, so words are never empty and a blank line gives an empty list,
// which the parsers use to skip it.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Accepts a whole decimal number only, and leaves out untouched on failure. Parsing into 64 bits
// lets the range test see values just past the limit: 2147483648 is read correctly and then
// refused instead of wrapping.
bool ToInt32(const std::string& text, int32_t& out) {
  errno = 0;
  char* end = nullptr;
  const long long value = strtoll(text.c_str(), &end, 10);
  // The empty text needs its own test, because strtoll answers 0 for it with end on the
  // terminator, which looks like success. The test on end refuses trailing characters, as in
  // "12a"; errno catches numbers too large even for 64 bits.
  if (text.empty() || errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

// The lines of a text, without their line feeds and carriage returns; a last line without a line feed
// counts.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Without a further line feed the rest of the text is the last line; start then moves past the
    // size and ends the loop. "a\r\nb" gives "a" and "b", and "a\n" gives just "a". Blank lines
    // are kept, so an index plus one is the line number in the file, as the parsers' messages
    // need.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// A data file read whole, its name matched without regard to letter case when the exact one is missing;
// one larger than any HD text file is not read.
bool ReadDataFile(const std::string& path, std::string& text) {
  const std::string found = FindFileCaseInsensitive(path);
  bool tooLarge = false;
  if (ReadFileBounded(found.empty() ? path : found, VORLIX_HD_TEXT_FILE_LIMIT, text, &tooLarge)) return true;
  if (tooLarge)
    vorlix_logMessage(3, "%s is larger than any HD text file (%zu bytes)\n", path.c_str(), VORLIX_HD_TEXT_FILE_LIMIT);
  return false;
}

// Any factor other than 2 gets the "_x3" images. The flags and the sword test for 3 instead and
// fall back to "x2", so a new factor would need a look at each of these places.
const char* FactorSuffix() {
  return vorlix_hdFactor == 2 ? "_x2.png" : "_x3.png";
}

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
    // rfind with position 0 can match only at the start, so this is a plain "starts with" test. A
    // common bitmap "tocs01" becomes "TOCS01" and answers "TOCS"; were it localized or
    // player-coloured, it would keep "TOCS01" and have a sheet of its own.
    for (const char* prefix : vorlix_sheetPrefixes) {
      if (sheetName.rfind(prefix, 0) == 0) return prefix;
    }
  }
  return sheetName;
}

Vorlix__SpriteSheet* vorlix_getBitmapSheet(const char* name, bool isPlayerColoured, bool isLocalized) {
  const std::string sheetName = vorlix_bitmapSheetName(name, isPlayerColoured, isLocalized);
  auto it = gBitmapSheets.find(sheetName);
  // Only a sheet already in the table has its count raised here; a new one is stored as
  // vorlix_newBitmapSheet returns it.
  if (it != gBitmapSheets.end()) {
    ++it->second->refCount;
    return it->second;
  }
  Vorlix__SpriteSheet* sheet = vorlix_newBitmapSheet(sheetName.c_str(), isLocalized);
  gBitmapSheets[sheetName] = sheet;
  return sheet;
}

// Searches by pointer because the caller has the sheet, not its key. It only drops the entry and
// does not delete the sheet; a sheet that is not in the table changes nothing. The return straight
// after erase matters, as the iterator is no longer valid.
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

// Moves srcRect from frame coordinates to page coordinates, for the frame or its shadow, then
// either queues the draw or performs it at once under the lock.
void vorlix_drawSheetFrame(const Vorlix__SheetFrameInfo& spriteSheetInfo, Vorlix__Texture* pageTexture,
                           const SDL_Rect* srcRect, Vorlix__Texture* target, const SDL_Rect* dstRect,
                           bool mirrorX, bool mirrorY, const Vorlix__DrawOptions* options, bool shadow) {
  if (shadow) VORLIX_ASSERT(spriteSheetInfo.hasShadow);
  const int32_t partX = shadow ? spriteSheetInfo.shadowX : spriteSheetInfo.x;
  const int32_t partY = shadow ? spriteSheetInfo.shadowY : spriteSheetInfo.y;
  const int32_t partHeight = shadow ? spriteSheetInfo.shadowHeight : spriteSheetInfo.height;
  const bool rotated = shadow ? spriteSheetInfo.shadowRotated : spriteSheetInfo.rotated;
  // Works on a copy, so the caller's rectangle stays as it was.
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
  // Must come before the unlock: unlocking may hand the GL context to another thread, after which
  // this thread can no longer issue GL work.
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

// --- Loose images ----------------------------------------------------------------------------------------

void vorlix_loadSwitchAnimTexture() {
  vorlix_lockRenderer();
  vorlix_switchAnimTex =
      LoadImageTexture("data/bitmaps/shield.png", "data/shield.png", &kBlend, "vorlix_switchAnimTex != NULL");
  vorlix_unlockRenderer();
}

void vorlix_releaseSwitchAnimTexture() {
  vorlix_lockRenderer();
  Destroy(vorlix_switchAnimTex);
  vorlix_unlockRenderer();
}

void vorlix_loadFlagTextures() {
  // The hint is global to SDL, so it is set just around these loads and put back to "linear"
  // afterwards; left at "nearest", it would stay in force for textures made later.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  vorlix_lockRenderer();
  for (const FlagImage& flag : kFlags) {
    const std::string file =
        std::string("data/flags/") + flag.name + (vorlix_hdFactor == 3 ? ".png" : "_x2.png");
    *flag.texture = LoadImageTexture(file, flag.name, &kBlend, flag.assertion);
  }
  vorlix_unlockRenderer();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

void vorlix_releaseFlagTextures() {
  vorlix_lockRenderer();
  for (const FlagImage& flag : kFlags) Destroy(*flag.texture);
  vorlix_unlockRenderer();
}

void vorlix_loadMenuBorders() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  vorlix_lockRenderer();
  vorlix_leftBorder = LoadImageTexture(std::string("data/bitmaps/mainmenu_left_border") + FactorSuffix(),
                                       "mainmenu_left_border", nullptr, "vorlix_leftBorder != NULL");
  vorlix_rightBorder = LoadImageTexture(std::string("data/bitmaps/mainmenu_right_border") + FactorSuffix(),
                                        "mainmenu_right_border", nullptr, "vorlix_rightBorder != NULL");
  vorlix_unlockRenderer();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

void vorlix_releaseMenuBorders() {
  vorlix_lockRenderer();
  Destroy(vorlix_leftBorder);
  Destroy(vorlix_rightBorder);
  vorlix_unlockRenderer();
}

void vorlix_loadSwordTextures() {
  const std::string folder = std::string("data/bitmaps/sword_") + (vorlix_hdFactor == 3 ? "x3" : "x2");
  vorlix_lockRenderer();
  // The path serves as the texture's name too, so frames of the two factors have different names.
  // Passing null for the blend mode keeps the one the texture was created with.
  for (int i = 0; i < VORLIX_SWORD_FRAMES; ++i) {
    const std::string file = folder + "/sword_" + std::to_string(i) + ".png";
    vorlix_sword[i] = LoadImageTexture(file, file, nullptr, "vorlix_sword[i] != NULL");
  }
  vorlix_unlockRenderer();
}

void vorlix_releaseSwordTextures() {
  vorlix_lockRenderer();
  for (Vorlix__Texture*& sword : vorlix_sword) Destroy(sword);
  vorlix_unlockRenderer();
}

void vorlix_loadEffectTextures() {
  vorlix_lockRenderer();
  for (const EffectImage& effect : kEffects)
    *effect.texture = LoadImageTexture(std::string("data/effects/") + effect.name + FactorSuffix(),
                                       effect.name, &kBlend, effect.assertion);
  vorlix_unlockRenderer();
}

void vorlix_releaseEffectTextures() {
  vorlix_lockRenderer();
  for (const EffectImage& effect : kEffects) Destroy(*effect.texture);
  vorlix_unlockRenderer();
}

// Code 65, for example, is index 2, the blue flag. The answer is null before
// vorlix_loadFlagTextures and after the release, and that is not checked here.
Vorlix__Texture* vorlix_getFlagTexture(int playerColor) {
  VORLIX_ASSERT(playerColor >= 63 && playerColor <= 71);
  return *kFlags[playerColor - 63].texture;
}

// Picks the strip before taking the lock, so the kind without one can return with nothing to undo.
void vorlix_drawEffect(int x1, int y1, int x2, int y2, int edgeOffset1, int edgeOffset2, bool vertical,
                       int kind, Vorlix__Texture* target) {
  Vorlix__Texture* strip = nullptr;
  switch (kind) {
    case 1:
      strip = vorlix_whiteBeamTexture;
      break;
    case 2:
      strip = vorlix_greenBeamTexture;
      break;
    case 3:
    case 4:
      strip = vorlix_rainbowTexture;
      break;
    case 5:
      strip = vorlix_lightningTexture;
      break;
    case 6:
      // The effect without a strip: a beam needs one to draw.
      return;
    default:
      vorlix_logMessage(3, "vorlix_drawEffect: no effect of kind %d\n", kind);
      VORLIX_HALT();
  }
  const int f = vorlix_hdFactor;
  vorlix_lockRenderer();
  vorlix_setRenderTarget(target);
  // Positions are scaled by the factor, the edge offsets by twice the factor: at factor 3 an x of
  // 10 becomes 30 and an edge offset of 4 becomes 24.
  vorlix_drawBeam(x1 * f, y1 * f, x2 * f, y2 * f, edgeOffset1 * 2 * f, edgeOffset2 * 2 * f, vertical, strip);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}

// --- HD fonts --------------------------------------------------------------------------------------------

void vorlix_parseFontGlyphs(const std::string& text, Vorlix__FontInfo& font,
                            std::vector<std::string>& rejected) {
  const std::vector<std::string> lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> words = Words(lines[i]);
    if (words.empty()) continue;
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    int32_t n[13] = {};
    // The count is tested first and the loop stops at the first word that is not a number, so
    // words is never read past its end and a bad line never reaches the font.
    bool numbers = words.size() == 13;
    for (size_t k = 0; numbers && k < 13; ++k) numbers = ToInt32(words[k], n[k]);
    if (!numbers) {
      rejected.push_back(where + "not 13 numbers");
      continue;
    }
    // The code becomes the index into the 256 glyph slots below, so this test must come before
    // that use.
    if (n[0] < 0 || n[0] > 255) {
      rejected.push_back(where + "glyph code " + std::to_string(n[0]) + " is outside 0 to 255");
      continue;
    }
    if (n[12] != 0 && n[12] != 1) {
      rejected.push_back(where + "the rotated flag must be 0 or 1");
      continue;
    }
    // A code given twice keeps its later line, and a code never given keeps present at false.
    // Numbers 0 to 10 go into values, number 11 is the padding and number 12 the rotated flag: a
    // line that starts with 65 and ends in "4 1" fills slot 65, sets the font's padding to 4 and
    // marks the glyph as turned.
    Vorlix__GlyphInfo& glyph = font.glyphs[n[0]];
    for (int k = 0; k < 11; ++k) glyph.values[k] = n[k];
    glyph.rotated = n[12] == 1;
    glyph.present = true;
    font.padding = n[11];
  }
}

void vorlix_parseFontList(const std::string& text, std::vector<std::string>& names,
                          std::vector<std::string>& refused) {
  for (std::string& name : Words(text)) (IsPlainFileName(name) ? names : refused).push_back(std::move(name));
}

// Reads text and checks that each image is readable, but decodes none, so the renderer lock is
// needed only when an old font is replaced. The names are filtered first, as they are joined into
// paths.
void vorlix_loadFonts() {
  const std::string folder =
      std::string(vorlix_getLocFolder()) + (vorlix_hdFactor == 2 ? "fonts_x2/" : "fonts_x3/");
  std::string listText;
  const bool listOpen = ReadDataFile(folder + "fontList.txt", listText);
  if (!listOpen) vorlix_logMessage(7, "HD fonts: can't open %sfontList.txt\n", folder.c_str());
  VORLIX_ASSERT_TEXT(listOpen, "fontListFile.is_open()");
  std::vector<std::string> fontList, refused;
  vorlix_parseFontList(listText, fontList, refused);
  for (const std::string& name : refused) LogRefusedFileName("HD fonts: " + folder + "fontList.txt", name);
  if (fontList.empty()) vorlix_logMessage(7, "HD fonts: %sfontList.txt names no font\n", folder.c_str());
  VORLIX_ASSERT(fontList.size() > 0);
  for (const std::string& name : fontList) {
    // Owned by vorlix_fonts once stored there; vorlix_releaseFonts deletes it, or a later load of
    // the same name does.
    auto* font = new Vorlix__FontInfo();
    std::string glyphs;
    const bool infoOpen = ReadDataFile(folder + name + ".txt", glyphs);
    if (!infoOpen) vorlix_logMessage(7, "HD fonts: can't open %s%s.txt\n", folder.c_str(), name.c_str());
    VORLIX_ASSERT_TEXT(infoOpen, "fontListInfo.is_open()");
    std::vector<std::string> rejected;
    vorlix_parseFontGlyphs(glyphs, *font, rejected);
    for (const std::string& why : rejected)
      vorlix_logMessage(3, "HD font %s%s.txt: %s, ignored\n", folder.c_str(), name.c_str(), why.c_str());
    const std::string image = folder + name + ".png";
    const std::string found = FindFileCaseInsensitive(image);
    font->name = name;
    font->image = found.empty() ? image : found;
    // A missing image is a broken install, found at the start as when every image was decoded here.
    const bool readable = access(font->image.c_str(), R_OK) == 0;
    if (!readable)
      vorlix_logMessage(7, "HD font image '%s' can't be loaded: %s\n", image.c_str(), strerror(errno));
    VORLIX_ASSERT(readable);
    // A name listed twice keeps the later load.
    auto [it, added] = vorlix_fonts.emplace(name, font);
    // emplace leaves an existing entry alone, so the old font is freed by hand and the pointer
    // swapped. Pointers to the old font held elsewhere are dangling from here on. The same path
    // runs if the fonts are loaded again without a release.
    if (!added) {
      vorlix_lockRenderer();
      Vorlix__Texture::deleteTexture(it->second->texture);
      vorlix_unlockRenderer();
      delete it->second;
      it->second = font;
    }
  }
}

// The first call for a font decodes its image and keeps the texture in the font; later calls
// return it at once, without the lock.
Vorlix__Texture* vorlix_fontTexture(Vorlix__FontInfo& font, bool rendererHeld) {
  if (font.texture) return font.texture;
  if (!rendererHeld) vorlix_lockRenderer();
  GLint bound = 0;
  // Making the texture can change what is bound, so the binding is noted first. This has to follow
  // the lock, since it is taking the lock that makes the GL context current on this thread.
  glFunctions.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_Surface* tmp = IMG_Load(font.image.c_str());
  if (!tmp) vorlix_logMessage(7, "HD font image '%s' can't be loaded: %s\n", font.image.c_str(), IMG_GetError());
  VORLIX_ASSERT(tmp);
  Vorlix__Texture* fontTex = vorlix_createTextureFromSurface(tmp, font.name.c_str());
  SDL_FreeSurface(tmp);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  VORLIX_ASSERT(fontTex != NULL);
  fontTex->setBlendMode(SDL_BLENDMODE_BLEND);
  font.texture = fontTex;
  // A glyph drawn inside a run or a batch finds the binding the run left.
  glFunctions.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  if (!rendererHeld) vorlix_unlockRenderer();
  return fontTex;
}

// Deletes the font records as well as their textures, so pointers obtained from vorlix_getFont
// must not be used after this.
void vorlix_releaseFonts() {
  vorlix_lockRenderer();
  for (auto& [name, font] : vorlix_fonts) {
    Vorlix__Texture::deleteTexture(font->texture);
    delete font;
  }
  vorlix_fonts.clear();
  vorlix_unlockRenderer();
}

Vorlix__FontInfo* vorlix_getFont(const char* name) {
  // Only the name asked for is put in capitals; the keys stay as fontList.txt writes them. A font
  // is therefore found only if the list has its name in capitals.
  auto it = vorlix_fonts.find(ToUpperAscii(name));
  VORLIX_ASSERT(it != vorlix_fonts.end());
  return it->second;
}

// --- Flags on adventure-map sprites ----------------------------------------------------------------------

bool vorlix_parseSpriteFlags(const std::string& text, VorlixSpriteFlagTable& table,
                             std::vector<std::string>& rejected, std::string& error) {
  const std::vector<std::string> lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    // Tested before the line is split, so an overlong line costs no word list. A line of exactly
    // 400 characters still passes.
    if (lines[i].size() > VORLIX_SPRITE_FLAGS_LINE_LIMIT) {
      rejected.push_back(where + std::to_string(lines[i].size()) + " characters, the limit is " +
                         std::to_string(VORLIX_SPRITE_FLAGS_LINE_LIMIT));
      continue;
    }
    const std::vector<std::string> words = Words(lines[i]);
    if (words.empty()) continue;
    int32_t nbFlags = 0;
    if (words.size() < 2 || !ToInt32(words[1], nbFlags)) {
      rejected.push_back(where + "no flag count");
      continue;
    }
    // Checked before the count is used for the field test and the size of the list, so neither
    // sees a negative or huge number. Stopping here leaves the lines already read in the table.
    if (nbFlags < 0 || nbFlags > VORLIX_MAX_FLAGS_BY_BUILD) {
      error = where + "'" + words[0] + "' has " + std::to_string(nbFlags) + " flags, at most " +
              std::to_string(VORLIX_MAX_FLAGS_BY_BUILD);
      return false;
    }
    // Name and count take two words and each flag three, so 4 flags need 14 words. Words beyond
    // that are ignored.
    if (words.size() < 2 + 3 * static_cast<size_t>(nbFlags)) {
      rejected.push_back(where + "fewer fields than " + std::to_string(nbFlags) + " flags need");
      continue;
    }
    // Filled apart from the table and moved in only when every field was good, so a bad line
    // leaves an earlier entry of the same name as it was.
    std::vector<Vorlix__SpriteFlag> flags(static_cast<size_t>(nbFlags));
    bool ok = true;
    for (int32_t k = 0; ok && k < nbFlags; ++k) {
      int32_t flag = 0;
      // Flag k starts at word 2 + 3 * k: for k = 1 these are words 5, 6 and 7.
      ok = ToInt32(words[2 + 3 * k], flags[k].x) && ToInt32(words[3 + 3 * k], flags[k].y) &&
           ToInt32(words[4 + 3 * k], flag) && (flag == 0 || flag == 1);
      flags[k].flag = flag == 1;
    }
    if (!ok) {
      rejected.push_back(where + "a flag's x, y or 0/1 is not a number");
      continue;
    }
    table[words[0]] = std::move(flags);
  }
  return true;
}

// Adds to gSpriteFlags without clearing it, so a second call would merge into what is there.
void vorlix_loadSpriteFlagsInfo() {
  const char* path = "data/spriteFlagsInfo.txt";
  std::string text;
  if (!ReadDataFile(path, text)) {
    vorlix_logMessage(3, "can't find the file %s\n", path);
    VORLIX_HALT();
  }
  std::vector<std::string> rejected;
  std::string error;
  const bool ok = vorlix_parseSpriteFlags(text, gSpriteFlags, rejected, error);
  // Logged before the check that may halt, so the skipped lines are on record in either case.
  for (const std::string& why : rejected) vorlix_logMessage(3, "%s: %s, ignored\n", path, why.c_str());
  if (!ok) vorlix_logMessage(7, "%s: %s\n", path, error.c_str());
  VORLIX_ASSERT_TEXT(ok, "nbFlags >= 0 && nbFlags <= VORLIX_MAX_FLAGS_BY_BUILD");
}

// With flags null it only counts. Otherwise the caller's array needs room for the whole list, at
// most VORLIX_MAX_FLAGS_BY_BUILD entries because the parser refuses larger counts. An unknown
// frame and one listed with 0 flags both answer 0; the frame name must match in letter case.
int vorlix_getSpriteFlags(const char* /*ownerName*/, const char* frameName, Vorlix__SpriteFlag* flags) {
  auto it = gSpriteFlags.find(frameName);
  if (it == gSpriteFlags.end()) return 0;
  const int count = static_cast<int>(it->second.size());
  if (flags)
    for (int i = 0; i < count; ++i) flags[i] = it->second[static_cast<size_t>(i)];
  return count;
}
