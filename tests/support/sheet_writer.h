// Writes HD sprite sheets for fixtures and the sample data set: frames laid out on DXT pages, their
// description lines, and the PAK entry that holds both.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/vorlix_spritesheet.h"
#include "support/pak_writer.h"

// One picture of w x h 0xAARRGGBB pixels, rows top to bottom. A picture drawn at a scale (an HD factor)
// holds each drawn pixel once: argb has (width / scale) x (height / scale) pixels, each shown as a
// square of scale x scale, and width and height are multiples of scale.
struct SheetPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> argb;
  int32_t scale = 1;
};

struct SheetImage {
  SheetImage() = default;
  SheetImage(std::string frameName, SheetPicture image, bool turned = false)
      : name(std::move(frameName)), picture(std::move(image)), rotate(turned) {}

  std::string name;
  SheetPicture picture;
  bool rotate = false;                // stored on its page turned a quarter against the clock
  int32_t margins[4] = {0, 0, 0, 0};  // left, right, top, bottom
  SheetPicture shadow;                // none when empty
  bool shadowRotate = false;
  int32_t shadowMargins[4] = {0, 0, 0, 0};
};

// The picture as a rotated frame is stored on its page: frame pixel (x, y) at page pixel
// (y, width - 1 - x).
SheetPicture TurnForPage(const SheetPicture& picture);

// A description line of the frame (with its shadow's fields when it has one), ending in a line feed.
std::string SheetDescriptionLine(const std::string& name, const Vorlix__SheetFrameInfo& info);

// Lays the images out on pages of pageSize x pageSize (each at a position that is a multiple of 4, a new
// page when one is full; an image larger than a page is a caller's bug), compresses the pages as fourCC
// ("DXT1" or "DXT5") and describes every frame: the PAK entry of the sheet. frames, when given, receives
// the records written.
PakFixtureEntry BuildSheetEntry(const std::string& entryName, const std::vector<SheetImage>& images,
                                const char* fourCC = "DXT5", int32_t pageSize = 256,
                                std::vector<Vorlix__SheetFrameInfo>* frames = nullptr);

// The same on pages of pageWidth x pageHeight (multiples of 4): a wide strip needs no square page.
PakFixtureEntry BuildSheetEntryOnPages(const std::string& entryName, const std::vector<SheetImage>& images,
                                       const char* fourCC, int32_t pageWidth, int32_t pageHeight,
                                       std::vector<Vorlix__SheetFrameInfo>* frames = nullptr);

// The entry BuildSheetEntryOnPages makes, stored (its pages compressed) as StorePakEntry stores it, with
// no page of it kept whole beside the others.
PakStoredEntry StoreSheetEntryOnPages(const std::string& entryName, const std::vector<SheetImage>& images,
                                      const char* fourCC, int32_t pageWidth, int32_t pageHeight);
PakStoredEntry StoreSheetEntry(const std::string& entryName, const std::vector<SheetImage>& images,
                               const char* fourCC, int32_t pageSize);

// A page side that holds the images with little room to spare: at least the largest image's side, and
// about the square root of their total area, a multiple of 4.
int32_t SheetPageSize(const std::vector<SheetImage>& images);

// A picture of one colour.
SheetPicture SolidPicture(int32_t width, int32_t height, uint32_t argb);
// A picture of four quarters: top-left, top-right, bottom-left and bottom-right colours.
SheetPicture QuarteredPicture(int32_t width, int32_t height, uint32_t topLeft, uint32_t topRight,
                              uint32_t bottomLeft, uint32_t bottomRight);
