// HD sprite sheets: the HD images of one DEF sprite or of one family of bitmaps, kept as a few
// DXT-compressed pages (textures) and a table of named frames, each a rectangle on one page with the
// margins by which the HD frame extends the SD frame's cropped box, and optionally a shadow image.
// Sheets come from the "sprite" or "bitmap" PAK archives (render/PakManager.h), common or localized, and
// are shared by reference count.
//
// A sheet's description is text, one frame per line (fewer than 100 characters, ending in a line feed;
// a carriage return before it is dropped; a last line without a line feed is not read), fields
// separated by white space:
//   name sheetId left right top bottom x y width height rotated hasShadow
//   [shadowSheetId shadowX shadowY shadowWidth shadowHeight shadowRotated
//    shadowLeft shadowRight shadowTop shadowBottom]        (only when hasShadow is 1)
// Rectangles are in HD pixels of their page, margins in SD pixels. A rotated frame is stored on its page
// turned a quarter: its rectangle there is the page rectangle as stored (width and height as on the page).
//
// Threads: game thread only. Page textures are created and destroyed under the renderer lock
// (render/sdlgraph.h), which the loading and the destruction take themselves: callers must not hold it.
// The description parser touches no GL and may run anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Vorlix__Texture;

struct Vorlix__SheetFrameInfo {
  int32_t sheetId = 0;
  int32_t marginLeft = 0;
  int32_t marginRight = 0;
  int32_t marginTop = 0;
  int32_t marginBottom = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool rotated = false;
  bool hasShadow = false;
  int32_t shadowSheetId = 0;
  int32_t shadowX = 0;
  int32_t shadowY = 0;
  int32_t shadowWidth = 0;
  int32_t shadowHeight = 0;
  bool shadowRotated = false;
  int32_t shadowMarginLeft = 0;
  int32_t shadowMarginRight = 0;
  int32_t shadowMarginTop = 0;
  int32_t shadowMarginBottom = 0;
};

// Frame names as written in the description; lookups upper-case the query only.
using VorlixSheetFrameMap = std::map<std::string, Vorlix__SheetFrameInfo>;

// Lines of 100 characters or more are refused.
constexpr size_t VORLIX_SHEET_LINE_LIMIT = 100;

// Parses the description of the sheet sheetName with nbSheets pages into frames. False, with an error
// naming the sheet, the line and what was wrong, for: a line of 100 characters or more, a line with
// fewer fields than it needs, a field that is not a decimal number of 32 bits, a flag other than 0 or 1,
// a page (or shadow page) outside 0 .. nbSheets - 1, a negative width or height, or a name given twice.
// Lines holding only white space are skipped. hasShadow is set when any frame has a shadow.
bool vorlix_parseSheetDescription(const uint8_t* text, size_t size, const std::string& sheetName,
                                  uint32_t nbSheets, VorlixSheetFrameMap& frames, bool& hasShadow,
                                  std::string& error);
// Checks that each frame's rectangle (and shadow rectangle) lies inside its page of the given sizes.
// False with an error naming the sheet and the frame otherwise.
bool vorlix_checkSheetFrames(const VorlixSheetFrameMap& frames, const std::vector<int32_t>& pageWidths,
                             const std::vector<int32_t>& pageHeights, const std::string& sheetName,
                             std::string& error);

class Vorlix__SpriteSheet {
 public:
  Vorlix__SpriteSheet() = default;
  // Destroys every page texture under the renderer lock; a sheet without pages halts.
  ~Vorlix__SpriteSheet();
  Vorlix__SpriteSheet(const Vorlix__SpriteSheet&) = delete;
  Vorlix__SpriteSheet& operator=(const Vorlix__SpriteSheet&) = delete;

  // Reads the entry name of the kind's ("sprite" or "bitmap") archive of that locality: its description
  // and every page, each uploaded as a compressed texture named "<name>_<page>" with blend mode blend.
  // A missing entry halts; a broken description or a frame outside its page logs its error (naming
  // the sheet and line or frame) and answers false; a page that is not a whole DXT image halts.
  bool loadSheetDataFromPAK(const char* kind, const char* name, bool isLocalized);
  // The frame of the upper-cased name into out; false when the sheet has none.
  bool getSheetData(const std::string& frameName, Vorlix__SheetFrameInfo* out) const;
  // The page texture; a page outside the sheet halts.
  Vorlix__Texture* getSheetTexture(int32_t sheetId) const;
  // Drops one reference; the last one destroys the sheet (and removes it from the bitmap sheet table of
  // render/vorlix_hdassets.h when it is there).
  void release();

  bool hasShadow = false;
  VorlixSheetFrameMap spriteSheetMap;
  std::vector<Vorlix__Texture*> sheetTextures;
  int32_t refCount = 1;
};

// A new sheet (count 1) read from the bitmap or sprite archive of that locality; a failed load halts.
Vorlix__SpriteSheet* vorlix_newBitmapSheet(const char* name, bool isLocalized);
Vorlix__SpriteSheet* vorlix_newSpriteSheet(const char* name, bool isLocalized);
