/*
 * Loads a sheet's description and page images from a PAK archive, then answers lookups of a frame
 * by name and of a page texture by number. Loading has a fixed order: the text is parsed into
 * spriteSheetMap with its page numbers checked against the page count, each page becomes a texture
 * under the renderer lock, and last the frame rectangles are checked against the sizes of those
 * textures. A texture's position in sheetTextures is the page number the frames carry. Sheets are
 * reference counted, and the last release deletes the textures with the sheet.
 */
#include "render/vorlix_spritesheet.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/log.h"
#include "base/text_compare.h"
#include "base/tracked_buffers.h"
#include "render/PakManager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_texture.h"

namespace {

// The line feed is absent because the parser has already cut the text at line feeds.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits at runs of blanks, so no field is ever empty: "  A  12 " gives "A" and "12". The length
// bounds the scan because a line inside the description has no terminator of its own.
std::vector<std::string> Fields(const char* text, size_t length) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < length) {
    while (i < length && IsSpace(text[i])) ++i;
    const size_t start = i;
    while (i < length && !IsSpace(text[i])) ++i;
    if (i > start) fields.emplace_back(text + start, i - start);
  }
  return fields;
}

// A whole field as a decimal number of 32 bits.
bool ToInt32(const std::string& field, int32_t& out) {
  // strtoll would read an empty field as 0 and would stop at an embedded NUL as if the field ended
  // there, so both are refused first.
  if (field.empty() || field.find('\0') != std::string::npos) return false;
  // strtoll leaves errno alone on success, so an old error would otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const long long value = strtoll(field.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

std::string Where(const std::string& sheetName, int line) {
  return "sheet '" + sheetName + "' line " + std::to_string(line) + ": ";
}

}  // namespace

// One line is one frame: "HERO 0 1 2 3 4 10 20 30 40 0 0" is page 0, margins 1 2 3 4 (left, right,
// top, bottom), position 10,20, size 30x40, not rotated, no shadow. On failure, frames keeps the
// lines read so far, and hasShadow is only ever raised, so the caller must set both up beforehand.
bool vorlix_parseSheetDescription(const uint8_t* text, size_t size, const std::string& sheetName,
                                  uint32_t nbSheets, VorlixSheetFrameMap& frames, bool& hasShadow,
                                  std::string& error) {
  const char* chars = reinterpret_cast<const char*>(text);
  size_t pos = 0;
  for (int lineNumber = 1; pos < size; ++lineNumber) {
    const void* found = memchr(chars + pos, '\n', size - pos);
    // A last line without its line feed is not read.
    if (!found) break;
    const size_t end = static_cast<size_t>(static_cast<const char*>(found) - chars);
    size_t nbChar = end - pos;
    // The carriage return goes before the limit is tested, so it does not count towards the
    // length. The test for zero keeps a blank line from looking at the byte before it.
    if (nbChar > 0 && chars[pos + nbChar - 1] == '\r') --nbChar;
    const char* line = chars + pos;
    // Moved on before any check, so that skipping a blank line still advances; the blank line
    // keeps its number in the error messages.
    pos = end + 1;
    if (nbChar >= VORLIX_SHEET_LINE_LIMIT) {
      error = Where(sheetName, lineNumber) + std::to_string(nbChar) + " characters, the limit is " +
              std::to_string(VORLIX_SHEET_LINE_LIMIT - 1);
      return false;
    }
    const std::vector<std::string> f = Fields(line, nbChar);
    if (f.empty()) continue;
    if (f.size() < 12) {
      error = Where(sheetName, lineNumber) + std::to_string(f.size()) + " fields, a frame needs 12";
      return false;
    }
    int32_t n[21] = {};
    // Eleven numbers follow the name; the loop raises this to 21 when the last of them announces a
    // shadow. Extra fields at the end of a line are ignored.
    size_t numbers = 11;
    for (size_t i = 0; i < numbers; ++i) {
      if (!ToInt32(f[i + 1], n[i])) {
        error = Where(sheetName, lineNumber) + "field " + std::to_string(i + 2) + " ('" + f[i + 1] +
                "') is not a number";
        return false;
      }
      // Indexes 9, 10 and 16 are the rotated, shadow and shadow-rotated flags. Messages count
      // fields from 1 with the name as the first, so index 9 is reported as field 11.
      if ((i == 9 || i == 10 || i == 16) && n[i] != 0 && n[i] != 1) {
        error = Where(sheetName, lineNumber) + "field " + std::to_string(i + 2) + " must be 0 or 1";
        return false;
      }
      if (i == 10 && n[i] == 1) {
        numbers = 21;
        // Checked at once, because the next turn of the loop already reads the thirteenth field.
        if (f.size() < 22) {
          error = Where(sheetName, lineNumber) + std::to_string(f.size()) +
                  " fields, a frame with a shadow needs 22";
          return false;
        }
      }
    }
    Vorlix__SheetFrameInfo info;
    info.sheetId = n[0];
    info.marginLeft = n[1];
    info.marginRight = n[2];
    info.marginTop = n[3];
    info.marginBottom = n[4];
    info.x = n[5];
    info.y = n[6];
    info.width = n[7];
    info.height = n[8];
    info.rotated = n[9] == 1;
    info.hasShadow = n[10] == 1;
    // The shadow's numbers come in another order than the frame's: its margins stand last, after
    // the rotated flag.
    if (info.hasShadow) {
      info.shadowSheetId = n[11];
      info.shadowX = n[12];
      info.shadowY = n[13];
      info.shadowWidth = n[14];
      info.shadowHeight = n[15];
      info.shadowRotated = n[16] == 1;
      info.shadowMarginLeft = n[17];
      info.shadowMarginRight = n[18];
      info.shadowMarginTop = n[19];
      info.shadowMarginBottom = n[20];
    }
    if (info.sheetId < 0 || static_cast<uint32_t>(info.sheetId) >= nbSheets ||
        (info.hasShadow &&
         (info.shadowSheetId < 0 || static_cast<uint32_t>(info.shadowSheetId) >= nbSheets))) {
      error = Where(sheetName, lineNumber) + "frame '" + f[0] + "' is on a page outside the sheet's " +
              std::to_string(nbSheets);
      return false;
    }
    if (info.width < 0 || info.height < 0 || info.shadowWidth < 0 || info.shadowHeight < 0) {
      error = Where(sheetName, lineNumber) + "frame '" + f[0] + "' has a negative size";
      return false;
    }
    // emplace leaves an existing entry untouched and reports it, so a repeated name is an error
    // and never replaces the first frame.
    if (!frames.emplace(f[0], info).second) {
      error = Where(sheetName, lineNumber) + "frame '" + f[0] + "' is given twice";
      return false;
    }
    if (info.hasShadow) hasShadow = true;
  }
  return true;
}

// A rectangle may touch the page's edge: x 100 with width 28 fits a page 128 wide, width 29 does
// not. Negative sizes are not tested here; the parser has to have refused them.
bool vorlix_checkSheetFrames(const VorlixSheetFrameMap& frames, const std::vector<int32_t>& pageWidths,
                             const std::vector<int32_t>& pageHeights, const std::string& sheetName,
                             std::string& error) {
  auto inside = [&](int32_t page, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (page < 0 || static_cast<size_t>(page) >= pageWidths.size()) return false;
    // The sums are made in 64 bits, since x 2147483647 plus width 1 would overflow 32 bits and
    // could slip past the comparison.
    return x >= 0 && y >= 0 && int64_t{x} + w <= pageWidths[page] && int64_t{y} + h <= pageHeights[page];
  };
  for (const auto& [name, f] : frames) {
    const bool frameInside = inside(f.sheetId, f.x, f.y, f.width, f.height);
    if (!frameInside ||
        (f.hasShadow && !inside(f.shadowSheetId, f.shadowX, f.shadowY, f.shadowWidth, f.shadowHeight))) {
      error = "sheet '" + sheetName + "': the " + (frameInside ? "shadow of frame '" : "frame '") + name +
              "' lies outside its page";
      return false;
    }
  }
  return true;
}

bool Vorlix__SpriteSheet::loadSheetDataFromPAK(const char* kind, const char* sprName, bool isLocalized) {
  PakManager* pakMgr = vorlix_getPak(kind, isLocalized);
  PakEntryInfo entry;
  uint8_t* bufferDesc = nullptr;
  const bool found = pakMgr->readEntryInfo(sprName, &entry, &bufferDesc);
  // A missing sheet is a broken install: the halt names the archive and the sheet, in the log and to the
  // user.
  if (!found) {
    const std::string missing = "no sheet '" + std::string(sprName) + "' in " + pakMgr->path();
    vorlix_logMessage(6, "Vorlix__SpriteSheet: %s\n", missing.c_str());
    vorlix_assertFailedTelling("pakMgr->readEntryInfo(sprName, &entry, &bufferDesc)", missing.c_str(), __FILE__,
                               __LINE__);
  }
  std::string error;
  bool ok = entry.nbSheets > 0;
  if (!ok) error = std::string("sheet '") + sprName + "' has no pages";
  if (ok)
    ok = vorlix_parseSheetDescription(bufferDesc, entry.descSize, sprName, entry.nbSheets, spriteSheetMap,
                                      hasShadow, error);
  // Freed before the result is looked at, so the failing path releases it too.
  vorlix_free(bufferDesc);
  if (!ok) {
    vorlix_logMessage(6, "Vorlix__SpriteSheet: %s: %s\n", pakMgr->path().c_str(), error.c_str());
    return false;
  }
  std::vector<int32_t> widths, heights;
  for (uint32_t i = 0; i < entry.nbSheets; ++i) {
    uint8_t* page =
        pakMgr->readSheet(entry.sheetOffset(i), entry.ddsSizeCompressed[i], entry.ddsSizeUncompressed[i]);
    char textureName[64];
    snprintf(textureName, sizeof textureName, "%s_%u", entry.name, i);
    // The lock covers only the creation and set-up of the texture; reading the page from the
    // archive happens outside it.
    vorlix_lockRenderer();
    // The page is checked against the size it inflated to before anything is uploaded.
    Vorlix__Texture* tex = vorlix_createTextureFromDDS(page, entry.ddsSizeUncompressed[i], textureName);
    VORLIX_ASSERT(tex != NULL);
    tex->setBlendMode(SDL_BLENDMODE_BLEND);
    vorlix_unlockRenderer();
    // Pushed in page order, which is what lets getSheetTexture use a frame's sheetId as an index.
    sheetTextures.push_back(tex);
    widths.push_back(tex->width);
    heights.push_back(tex->height);
    vorlix_free(page);
  }
  if (!vorlix_checkSheetFrames(spriteSheetMap, widths, heights, sprName, error)) {
    vorlix_logMessage(6, "Vorlix__SpriteSheet: %s: %s\n", pakMgr->path().c_str(), error.c_str());
    return false;
  }
  return true;
}

// The requested name is put in capitals, while the map's keys are spelled as in the description. A
// miss leaves out unchanged.
bool Vorlix__SpriteSheet::getSheetData(const std::string& frameName, Vorlix__SheetFrameInfo* out) const {
  auto it = spriteSheetMap.find(ToUpperAscii(frameName));
  if (it == spriteSheetMap.end()) return false;
  *out = it->second;
  return true;
}

// The sheet keeps ownership, so the pointer is good only until the last release. A sheetId from a
// loaded frame is always in range, as the parser held it below the page count.
Vorlix__Texture* Vorlix__SpriteSheet::getSheetTexture(int32_t sheetId) const {
  VORLIX_ASSERT(sheetTextures.size() > 0 && sheetId >= 0 &&
                static_cast<size_t>(sheetId) < sheetTextures.size());
  return sheetTextures[static_cast<size_t>(sheetId)];
}

void Vorlix__SpriteSheet::release() {
  VORLIX_ASSERT(refCount > 0);
  if (--refCount > 0) return;
  // Must come before the delete, while the pointer still refers to a live sheet.
  vorlix_forgetBitmapSheet(this);
  delete this;
}

// At least one page is required, so a sheet whose load failed before its first texture cannot be
// deleted.
Vorlix__SpriteSheet::~Vorlix__SpriteSheet() {
  VORLIX_ASSERT(sheetTextures.size() > 0);
  vorlix_lockRenderer();
  for (Vorlix__Texture* texture : sheetTextures) Vorlix__Texture::deleteTexture(texture);
  vorlix_unlockRenderer();
}

Vorlix__SpriteSheet* vorlix_newBitmapSheet(const char* name, bool isLocalized) {
  auto* s = new Vorlix__SpriteSheet();
  // The load itself is the asserted expression, so VORLIX_ASSERT has to evaluate its argument in
  // every build.
  VORLIX_ASSERT(s->loadSheetDataFromPAK("bitmap", name, isLocalized));
  return s;
}

// Differs from the bitmap form only in the kind, which selects the archive.
Vorlix__SpriteSheet* vorlix_newSpriteSheet(const char* name, bool isLocalized) {
  auto* s = new Vorlix__SpriteSheet();
  VORLIX_ASSERT(s->loadSheetDataFromPAK("sprite", name, isLocalized));
  return s;
}
