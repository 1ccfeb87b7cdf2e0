/*
 * Packs sprite pictures in shelves onto pages of a fixed size and turns them into a sheet entry.
 * LayOutSheet takes each image through an optional turn, Place and a description line. The pages
 * it returns point at pixels without owning them, so the images and the deque of turned pictures
 * must outlive the encoding. BuildSheetEntryOnPages then keeps each page as DDS bytes, while
 * StoreSheetEntryOnPages compresses it as it is streamed; sharing the layout puts their frames at
 * the same positions.
 */
#include "support/sheet_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "support/dds_writer.h"

namespace {

// Rounds up to a multiple of 4, the side of a DXT block: 5 gives 8, and 8 stays 8.
int32_t RoundUp4(int32_t v) {
  return (v + 3) / 4 * 4;
}

// A page is the pictures placed on it: only their blocks are encoded, so that a page of megabytes, mostly
// clear margin, is never drawn whole.
struct Page {
  std::vector<DdsPlacedPicture> placed;
  // The next free position on the current shelf, and the height of the tallest picture on that
  // shelf so far, rounded up to 4. Both coordinates stay multiples of 4, so no two pictures share
  // a block.
  int32_t x = 0, y = 0, shelf = 0;
};

// Places a picture (already turned when it is stored turned; it must outlive the page) and answers its
// page and position.
void Place(std::vector<Page>& pages, int32_t pageWidth, int32_t pageHeight, const SheetPicture& picture,
           int32_t& pageIndex, int32_t& x, int32_t& y) {
  // A picture that passes this check fits an empty page, so the step to a new page below needs no
  // check of its own.
  if (picture.width > pageWidth || picture.height > pageHeight) {
    fprintf(stderr, "sheet_writer: a %dx%d picture does not fit a page of %dx%d\n", picture.width,
            picture.height, pageWidth, pageHeight);
    abort();
  }
  if (pages.empty()) pages.emplace_back();
  Page* page = &pages.back();
  // Starts a new shelf when the row is full. On a page 16 wide, a first 10 x 6 picture goes to (0,
  // 0) and leaves x at 12 and shelf at 8; a second one would end at 22, so it goes to (0, 8).
  if (page->x + picture.width > pageWidth) {
    page->x = 0;
    page->y += page->shelf;
    page->shelf = 0;
  }
  // Also reached without a new shelf, when a picture is taller than the room left below the
  // current one. Only the last page is ever tried: gaps on earlier pages stay empty.
  if (page->y + picture.height > pageHeight) {
    pages.emplace_back();
    page = &pages.back();
  }
  pageIndex = static_cast<int32_t>(pages.size() - 1);
  x = page->x;
  y = page->y;
  page->placed.push_back({picture.argb.data(), static_cast<uint32_t>(picture.width),
                          static_cast<uint32_t>(picture.height), static_cast<uint32_t>(x),
                          static_cast<uint32_t>(y), static_cast<uint32_t>(picture.scale)});
  page->x += RoundUp4(picture.width);
  page->shelf = std::max(page->shelf, RoundUp4(picture.height));
}

}  // namespace

int32_t SheetPageSize(const std::vector<SheetImage>& images) {
  int64_t area = 0;
  int32_t side = 4;
  for (const SheetImage& image : images) {
    // Each image is placed at a multiple of 4 and may be turned.
    const int32_t w = RoundUp4(image.picture.width), h = RoundUp4(image.picture.height);
    area += int64_t{w} * h;
    // Both sides count, so the largest image fits whether it is stored turned or not.
    side = std::max({side, w, h});
    if (!image.shadow.argb.empty()) {
      area += int64_t{RoundUp4(image.shadow.width)} * RoundUp4(image.shadow.height);
      side = std::max({side, RoundUp4(image.shadow.width), RoundUp4(image.shadow.height)});
    }
  }
  // The 15 percent is room for the gaps that shelves leave. Four 32 x 32 images have an area of
  // 4096 and a root of 64, which becomes 74 and then 76: two shelves of two. It is an estimate,
  // and the layout opens another page if the images do not fit. With no images the result is 4.
  const auto root = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.15));
  return RoundUp4(std::max(side, root));
}

SheetPicture TurnForPage(const SheetPicture& picture) {
  // Turning the drawn pixels and showing them at the same scale is turning the picture shown.
  SheetPicture turned;
  turned.width = picture.height;
  turned.height = picture.width;
  turned.scale = picture.scale;
  // The drawn size, as argb holds each drawn pixel once whatever the scale.
  const int32_t width = picture.width / picture.scale, height = picture.height / picture.scale;
  turned.argb.resize(picture.argb.size());
  // Rows of the result are height pixels long. In a 3 x 2 picture the top right pixel (2, 0) goes
  // to index 0, the top left, and (0, 0) goes to index 4, the start of the last row.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      turned.argb[static_cast<size_t>(width - 1 - x) * height + y] =
          picture.argb[static_cast<size_t>(y) * width + x];
  return turned;
}

std::string SheetDescriptionLine(const std::string& name, const Vorlix__SheetFrameInfo& f) {
  char line[256];
  int n = snprintf(line, sizeof line, "%s %d %d %d %d %d %d %d %d %d %d %d", name.c_str(), f.sheetId,
                   f.marginLeft, f.marginRight, f.marginTop, f.marginBottom, f.x, f.y, f.width, f.height,
                   f.rotated ? 1 : 0, f.hasShadow ? 1 : 0);
  // The flag just written tells how many numbers the line has: 11 without a shadow, 21 with one.
  // The shadow's margins come last, while the frame's own stand before its position.
  if (f.hasShadow)
    snprintf(line + n, sizeof line - static_cast<size_t>(n), " %d %d %d %d %d %d %d %d %d %d",
             f.shadowSheetId, f.shadowX, f.shadowY, f.shadowWidth, f.shadowHeight, f.shadowRotated ? 1 : 0,
             f.shadowMarginLeft, f.shadowMarginRight, f.shadowMarginTop, f.shadowMarginBottom);
  return std::string(line) + "\n";
}

PakFixtureEntry BuildSheetEntry(const std::string& entryName, const std::vector<SheetImage>& images,
                                const char* fourCC, int32_t pageSize,
                                std::vector<Vorlix__SheetFrameInfo>* frames) {
  return BuildSheetEntryOnPages(entryName, images, fourCC, pageSize, pageSize, frames);
}

namespace {

// The images laid out on pages: the pages' pictures (the turned ones kept in turned, which must outlive
// the pages), and the entry's description.
std::vector<Page> LayOutSheet(const std::vector<SheetImage>& images, int32_t pageWidth, int32_t pageHeight,
                              std::deque<SheetPicture>& turned, std::string& description,
                              std::vector<Vorlix__SheetFrameInfo>* frames) {
  std::vector<Page> pages;
  for (const SheetImage& image : images) {
    Vorlix__SheetFrameInfo f;
    // Both branches are lvalues, so this binds without a copy and the pixel pointer Place keeps
    // stays valid. A deque leaves its elements where they are as it grows at the end, so later
    // turns do not disturb it.
    const SheetPicture& stored =
        image.rotate ? turned.emplace_back(TurnForPage(image.picture)) : image.picture;
    Place(pages, pageWidth, pageHeight, stored, f.sheetId, f.x, f.y);
    // The size as stored on the page: a 10 x 20 image that is turned is recorded as 20 x 10.
    f.width = stored.width;
    f.height = stored.height;
    f.rotated = image.rotate;
    // Margins are passed on as given, even for a turned frame.
    f.marginLeft = image.margins[0];
    f.marginRight = image.margins[1];
    f.marginTop = image.margins[2];
    f.marginBottom = image.margins[3];
    if (!image.shadow.argb.empty()) {
      const SheetPicture& shadow =
          image.shadowRotate ? turned.emplace_back(TurnForPage(image.shadow)) : image.shadow;
      f.hasShadow = true;
      // Placed as a picture of its own, so a shadow can land on a different page from its frame.
      Place(pages, pageWidth, pageHeight, shadow, f.shadowSheetId, f.shadowX, f.shadowY);
      f.shadowWidth = shadow.width;
      f.shadowHeight = shadow.height;
      f.shadowRotated = image.shadowRotate;
      f.shadowMarginLeft = image.shadowMargins[0];
      f.shadowMarginRight = image.shadowMargins[1];
      f.shadowMarginTop = image.shadowMargins[2];
      f.shadowMarginBottom = image.shadowMargins[3];
    }
    description += SheetDescriptionLine(image.name, f);
    if (frames) frames->push_back(f);
  }
  return pages;
}

}  // namespace

PakFixtureEntry BuildSheetEntryOnPages(const std::string& entryName, const std::vector<SheetImage>& images,
                                       const char* fourCC, int32_t pageWidth, int32_t pageHeight,
                                       std::vector<Vorlix__SheetFrameInfo>* frames) {
  std::deque<SheetPicture> turned;  // the turned pictures the pages show
  PakFixtureEntry entry;
  entry.name = entryName;
  // The layout runs once, before the first page is encoded, and fills entry.description on the
  // way.
  for (const Page& page : LayOutSheet(images, pageWidth, pageHeight, turned, entry.description, frames))
    entry.pages.push_back(BuildDdsImageOfPictures(fourCC, static_cast<uint32_t>(pageWidth),
                                                  static_cast<uint32_t>(pageHeight), page.placed));
  return entry;
}

PakStoredEntry StoreSheetEntryOnPages(const std::string& entryName, const std::vector<SheetImage>& images,
                                      const char* fourCC, int32_t pageWidth, int32_t pageHeight) {
  std::deque<SheetPicture> turned;
  PakStoredEntry stored{entryName, {}, {}, {}};
  // Each page is compressed as its rows of blocks are made: the sample set's pages are megabytes each,
  // mostly clear margin, and a page held whole was filled, copied and faulted in for nothing.
  for (const Page& page : LayOutSheet(images, pageWidth, pageHeight, turned, stored.description, nullptr)) {
    ZlibStream compressed;
    size_t size = 0;
    StreamDdsImageOfPictures(fourCC, static_cast<uint32_t>(pageWidth), static_cast<uint32_t>(pageHeight),
                             page.placed, [&](const char* bytes, size_t n) {
                               compressed.Add(bytes, n);
                               // Sums the uncompressed length as the pieces pass, since the page
                               // is never held whole to be measured.
                               size += n;
                             });
    stored.compressedPages.push_back(compressed.Finish());
    stored.pageSizes.push_back(static_cast<uint32_t>(size));
  }
  return stored;
}

PakStoredEntry StoreSheetEntry(const std::string& entryName, const std::vector<SheetImage>& images,
                               const char* fourCC, int32_t pageSize) {
  return StoreSheetEntryOnPages(entryName, images, fourCC, pageSize, pageSize);
}

SheetPicture SolidPicture(int32_t width, int32_t height, uint32_t argb) {
  return SheetPicture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb), 1};
}

SheetPicture QuarteredPicture(int32_t width, int32_t height, uint32_t topLeft, uint32_t topRight,
                              uint32_t bottomLeft, uint32_t bottomRight) {
  SheetPicture p = SolidPicture(width, height, 0);
  // Odd sizes give the extra column or row to the right and bottom: a width of 5 splits into 2 and
  // 3.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      p.argb[static_cast<size_t>(y) * width + x] =
          y < height / 2 ? (x < width / 2 ? topLeft : topRight) : (x < width / 2 ? bottomLeft : bottomRight);
  return p;
}
