/*
 * Builds one sprite picture from its encoded pixels, ties it to an entry of an HD sprite sheet and
 * draws that entry into textures. A frame is constructed with its own copy of the data and then
 * bound, which sets the sheet entry and the widened rectangle that HD clipping relies on; an
 * unbound frame draws nothing in the HD blitters. An HD draw first passes to the handler for the
 * frame's format, then clips, then draws through the sheet or straight from its page. The clip
 * window and the palette-cycle counter are globals that the drawing code here only reads.
 */
#include "render/cspriteframe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/log.h"
#include "render/bitmap16.h"
#include "render/bitmaphd.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"

HorizontalClipWindow gHorizontalClipWindow;
int32_t gPaletteCycleCounter = 0;

// Tries the river and water parts anywhere in the frame's name, whatever the sheet, and only then
// the lava tiles, which need both names to fit. The comparisons are case-sensitive, so names must
// come in upper case. Both outputs are set on every path, so a caller need not clear them.
void SpriteFrameCycle(const std::string& spriteSheetName, const std::string& frameBaseName, int32_t& flags,
                      int32_t& phases) {
  struct Cycle {
    const char* part;
    int32_t flags;
    int32_t phases;
  };
  static const Cycle kCycles[] = {{"WATRTL", PAL_CYCLE_WATER, 11},
                                  {"CLRRVR", PAL_CYCLE_CLEAR_RIVER, 11},
                                  {"LAVRVR", PAL_CYCLE_LAVA_RIVER, 8},
                                  {"MUDRVR", PAL_CYCLE_MUD_RIVER, 11}};
  for (const Cycle& c : kCycles) {
    if (frameBaseName.find(c.part) != std::string::npos) {
      flags = c.flags;
      phases = c.phases;
      return;
    }
  }
  flags = phases = 0;
  // rfind from position 0 can match only at the start, so this is a prefix test. The number is
  // read from the fifth character on: "TVLB20" gives 20 and cycles, "TVLB17" does not.
  if (spriteSheetName.find("LAVATL") == std::string::npos || frameBaseName.rfind("TVLB", 0) != 0) return;
  const long number = strtol(frameBaseName.c_str() + 4, nullptr, 10);
  if (number >= 18 && number <= 23) {
    flags = PAL_CYCLE_LAVA_TILE;
    phases = 8;
  }
}

CSpriteFrame::CSpriteFrame(const char* frameName, int32_t width, int32_t height, const uint8_t* pixels,
                           int32_t length, int32_t frameFormat)
    : CSpriteFrame(frameName, width, height, pixels, length, frameFormat, width, height, 0, 0) {}

// Until the frame is bound, the widened rectangle equals the stored one. Negative cropped sizes
// count as 0, so the sizes kept are never negative.
CSpriteFrame::CSpriteFrame(const char* name, int32_t fullWidth, int32_t fullHeight, const uint8_t* pixels,
                           int32_t length, int32_t frameFormat, int32_t croppedWidth, int32_t croppedHeight,
                           int32_t croppedX, int32_t croppedY)
    : resource(name, RESOURCE_TYPE_SPRITE) {
  format = frameFormat;
  Width = fullWidth;
  Height = fullHeight;
  storedWidth = std::max(croppedWidth, 0);
  storedHeight = std::max(croppedHeight, 0);
  storedX = croppedX;
  storedY = croppedY;
  rowLength = storedWidth;
  CroppedWidth = storedWidth;
  CroppedHeight = storedHeight;
  CroppedX = storedX;
  CroppedY = storedY;
  // A positive length is taken as it is, 0 means one byte per stored pixel, and a negative length
  // gives an empty frame. The product is made in 64 bits so that the check below sees the true
  // size before it is narrowed.
  const int64_t bytes = length > 0 ? length : (length == 0 ? int64_t{storedWidth} * storedHeight : 0);
  VORLIX_ASSERT(bytes <= INT32_MAX);
  dataLength = static_cast<int32_t>(bytes);
  data = new uint8_t[static_cast<size_t>(bytes)];
  // The pixels are copied, so the caller may free its buffer afterwards. With no bytes to copy,
  // pixels may be null.
  if (bytes) memcpy(data, pixels, static_cast<size_t>(bytes));
}

CSpriteFrame::~CSpriteFrame() {
  delete[] data;
  // A frame made outside a sprite (tests, tools) was never bound.
  if (spriteSheetRef) spriteSheetRef->release();
}

// Starts from the stored values, not from the last widened ones, so a second binding does not add
// its margins to the first. A stored x of 20 and width of 40 with margins 2 left and 3 right give
// CroppedX 18 and CroppedWidth 45.
void CSpriteFrame::Widen(const Vorlix__SheetFrameInfo& entry) {
  CroppedWidth = storedWidth + entry.marginLeft + entry.marginRight;
  CroppedHeight = storedHeight + entry.marginTop + entry.marginBottom;
  CroppedX = storedX - entry.marginLeft;
  CroppedY = storedY - entry.marginTop;
  const bool inside = CroppedX >= 0 && CroppedY >= 0 && CroppedWidth <= Width && CroppedHeight <= Height;
  // Logged before the checks below, which halt, so that the log holds the frame's name and
  // numbers.
  if (!inside)
    vorlix_logMessage(
        6,
        "CSpriteFrame: the HD entry of '%s' (%d, %d, %d x %d with its margins) lies outside the "
        "%d x %d frame\n",
        frameName.c_str(), CroppedX, CroppedY, CroppedWidth, CroppedHeight, Width, Height);
  VORLIX_ASSERT(CroppedX >= 0);
  VORLIX_ASSERT(CroppedY >= 0);
  VORLIX_ASSERT(CroppedWidth <= Width);
  VORLIX_ASSERT(CroppedHeight <= Height);
}

namespace {

void LogMissingEntry(const std::string& entry, const char* sheetName) {
  vorlix_logMessage(6, "CSpriteFrame: no entry '%s' in the sprite sheet '%s'\n", entry.c_str(), sheetName);
}

}  // namespace

// Meant for a frame not yet bound: it takes a reference without releasing an earlier one, and
// RebindSheetFrame is the way to change sheets. The name is stored first because the lookups,
// Widen's log line and the flag table all use it.
int32_t CSpriteFrame::BindSheetFrame(const char* spriteSheetName, const char* frameBaseName,
                                     Vorlix__SpriteSheet* sprSheetRef) {
  frameName = frameBaseName;
  if (!sprSheetRef)
    vorlix_logMessage(6, "CSpriteFrame: no sprite sheet '%s' for '%s'\n", spriteSheetName, frameBaseName);
  VORLIX_ASSERT(sprSheetRef);
  ++sprSheetRef->refCount;
  spriteSheetRef = sprSheetRef;
  SpriteFrameCycle(spriteSheetName, frameName, palCycleFlags, nbCycle);
  if (!palCycleFlags) {
    const std::string name = frameName;
    const bool found = spriteSheetRef->getSheetData(std::string(name), &spriteSheetInfo);
    if (!found) LogMissingEntry(name, spriteSheetName);
    VORLIX_ASSERT_TEXT(found, "spriteSheetRef->getSheetData(std::string(name), &spriteSheetInfo)");
  } else {
    VORLIX_ASSERT(nbCycle > 0);
    palAnimSheetInfo.assign(static_cast<size_t>(nbCycle), Vorlix__SheetFrameInfo());
    for (int32_t i = 0; i < nbCycle; ++i) {
      const std::string frameNameTmp = frameName + "_" + std::to_string(i);
      const bool found =
          spriteSheetRef->getSheetData(frameNameTmp, &palAnimSheetInfo[static_cast<size_t>(i)]);
      if (!found) LogMissingEntry(frameNameTmp, spriteSheetName);
      VORLIX_ASSERT_TEXT(found, "spriteSheetRef->getSheetData(frameNameTmp, &palAnimSheetInfo[i])");
      // Phase 0 also becomes the plain entry. Its margins set the one widened rectangle that
      // serves every phase, and draws that do not choose a phase show it.
      if (i == 0)
        VORLIX_ASSERT_TEXT(spriteSheetRef->getSheetData(frameNameTmp, &spriteSheetInfo),
                           "spriteSheetRef->getSheetData(frameNameTmp, &spriteSheetInfo)");
    }
  }
  Widen(spriteSheetInfo);
  for (CSpriteFrameFlag& flag : flags) flag = CSpriteFrameFlag();
  // The first call, without a buffer, only asks for the count; the count is checked before the
  // second call fills the fixed array.
  const int nbFlags = vorlix_getSpriteFlags(spriteSheetName, frameName.c_str(), nullptr);
  VORLIX_ASSERT(nbFlags >= 0 && nbFlags <= VORLIX_MAX_FLAGS_BY_BUILD);
  Vorlix__SpriteFlag read[VORLIX_MAX_FLAGS_BY_BUILD];
  vorlix_getSpriteFlags(spriteSheetName, frameName.c_str(), read);
  // Flags are packed from index 0, so the drawing code can test flags[0] for "none" and stop at
  // the first one not present.
  for (int i = 0; i < nbFlags; ++i) {
    flags[i].x = read[i].x;
    flags[i].y = read[i].y;
    flags[i].flag = read[i].flag ? 1 : 0;
    flags[i].present = 1;
  }
  return 1;
}

// Needs a frame that is already bound and a sheet that is not null. Only the plain entry and the
// widened rectangle are read anew; the flags, the cycle and its phase entries stay as
// BindSheetFrame left them.
void CSpriteFrame::RebindSheetFrame(Vorlix__SpriteSheet* sheet) {
  VORLIX_ASSERT(spriteSheetRef);
  spriteSheetRef->release();
  ++sheet->refCount;
  spriteSheetRef = sheet;
  const bool found = spriteSheetRef->getSheetData(std::string(frameName), &spriteSheetInfo);
  if (!found) LogMissingEntry(frameName, "(player colour)");
  VORLIX_ASSERT_TEXT(found, "spriteSheetRef->getSheetData(std::string(frameName), &spriteSheetInfo)");
  Widen(spriteSheetInfo);
}

// --- Clipping ------------------------------------------------------------------------------------------

bool CSpriteFrame::Clip(const Rect& r, int32_t& sx32, int32_t& sy32, int32_t& w32, int32_t& h32,
                        int32_t& dx32, int32_t& dy32, int32_t clipBottom, bool mirror, bool vflip,
                        int32_t clipLeft, int32_t clipRight) const {
  // Works in 64 bits, since sums of 32-bit positions and sizes could overflow. The caller's values
  // are written only on success.
  int64_t sx = sx32, sy = sy32, w = w32, h = h32, dx = dx32, dy = dy32;
  // Turns the part seen into the columns it comes from. With Width 100, sx 10 and w 30, the
  // mirrored picture's columns 10 to 39 are the frame's columns 60 to 89, so sx becomes 60.
  if (mirror) sx = int64_t{Width} - sx - w;
  if (vflip) sy = int64_t{Height} - sy - h;
  // Cuts at the destination first. Unmirrored, columns lost on the left are the first source
  // columns, so sx moves on; mirrored, they are the last ones, so only w shrinks. The right edge
  // is the opposite case, and vflip does the same for rows.
  if (dx < clipLeft) {
    w -= clipLeft - dx;
    if (!mirror) sx += clipLeft - dx;
    dx = clipLeft;
  }
  if (dy < 0) {
    h += dy;
    if (!vflip) sy -= dy;
    dy = 0;
  }
  if (dx + w > clipRight) {
    if (mirror) sx += dx + w - clipRight;
    w = clipRight - dx;
  }
  if (dy + h > clipBottom) {
    if (vflip) sy += dy + h - clipBottom;
    h = clipBottom - dy;
  }
  // Then cuts at the rectangle, moving the destination instead. For a rectangle at x 10, 20 wide,
  // in a frame 64 wide drawn whole at dx 0, the result is dx 10 and w 20; mirrored, dx stays 0
  // here and the right-hand cut below makes it 34, where columns 10 to 29 appear when flipped.
  if (sx < r.x) {
    w -= r.x - sx;
    if (!mirror) dx += r.x - sx;
    sx = r.x;
  }
  if (sy < r.y) {
    h -= r.y - sy;
    if (!vflip) dy += r.y - sy;
    sy = r.y;
  }
  if (sx + w > int64_t{r.x} + r.w) {
    if (mirror) dx += sx + w - (int64_t{r.x} + r.w);
    w = int64_t{r.x} + r.w - sx;
  }
  if (sy + h > int64_t{r.y} + r.h) {
    if (vflip) dy += sy + h - (int64_t{r.y} + r.h);
    h = int64_t{r.y} + r.h - sy;
  }
  // A size driven to zero or below is not made positive again by a later step, so one test at the
  // end is enough.
  if (w <= 0 || h <= 0) return false;
  // Everything left lies inside the rectangle and the clip edges, so it fits 32 bits.
  sx32 = static_cast<int32_t>(sx - r.x);
  sy32 = static_cast<int32_t>(sy - r.y);
  w32 = static_cast<int32_t>(w);
  h32 = static_cast<int32_t>(h);
  dx32 = static_cast<int32_t>(dx);
  dy32 = static_cast<int32_t>(dy);
  return true;
}

bool CSpriteFrame::ClipToBuffer(int32_t& sx, int32_t& sy, int32_t& w, int32_t& h, int32_t& dx, int32_t& dy,
                                int32_t clipBottom, bool mirror, bool vflip, int32_t clipLeft,
                                int32_t clipRight) const {
  return Clip({storedX, storedY, storedWidth, storedHeight}, sx, sy, w, h, dx, dy, clipBottom, mirror, vflip,
              clipLeft, clipRight);
}

// The margins make this rectangle larger than the one ClipToBuffer uses, so the same draw can
// start earlier in HD: with stored x 20 and a left margin of 2, a whole frame at dx 0 starts at 20
// in SD and at 18 in HD.
bool CSpriteFrame::ClipToTexture(int32_t& sx, int32_t& sy, int32_t& w, int32_t& h, int32_t& dx, int32_t& dy,
                                 int32_t clipBottom, bool mirror, bool vflip, int32_t clipLeft,
                                 int32_t clipRight) const {
  return Clip({CroppedX, CroppedY, CroppedWidth, CroppedHeight}, sx, sy, w, h, dx, dy, clipBottom, mirror,
              vflip, clipLeft, clipRight);
}

// A window at -20, 100 wide, gives the edges 0 and 80. One wholly off the destination gives two
// equal edges, and Clip then finds nothing left. dw must not be negative, as std::clamp needs its
// bounds in order.
void CSpriteFrame::WindowEdges(int32_t dw, int32_t& clipLeft, int32_t& clipRight) {
  clipLeft = 0;
  clipRight = dw;
  const HorizontalClipWindow& window = gHorizontalClipWindow;
  if (!window.active) return;
  // A window wider than the destination is cut to it.
  clipLeft = static_cast<int32_t>(std::clamp<int64_t>(window.left, 0, dw));
  clipRight = static_cast<int32_t>(std::clamp<int64_t>(int64_t{window.left} + window.width, 0, dw));
}

// --- HD blitters ---------------------------------------------------------------------------------------

namespace {

// Runs work under the renderer lock. An open batch holds it from its begin to its end
// (render/vorlix_batch.h), so inside one the work runs as it is: taking the lock again would halt.
template <class Work>
void UnderLock(Work work) {
  if (vorlix_batch.layered) {
    work();
    return;
  }
  vorlix_lockRenderer();
  work();
  vorlix_unlockRenderer();
}

// Runs draw between the renderer lock and a series on target, unless the batch holds the lock.
template <class Draw>
void InSeries(Vorlix__Texture* target, Draw draw) {
  if (vorlix_batch.layered) {
    draw();
    return;
  }
  vorlix_lockRenderer();
  vorlix_setRenderTarget(target);
  draw();
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}

}  // namespace

// Expects sx and sy already clipped, relative to the widened rectangle. vorlix_drawSheetFrame
// takes the lock itself, so this is not wrapped in InSeries. A shadow has its own page number and
// may lie on another page than the frame.
void CSpriteFrame::DrawEntry(const Vorlix__SheetFrameInfo& entry, int32_t sx, int32_t sy, int32_t w,
                             int32_t h, Vorlix__Texture* target, int32_t dx, int32_t dy, bool mirror,
                             bool vflip, int32_t program, uint32_t colour, float alpha, bool shadow) {
  const SDL_Rect src = vorlix_hdRect(sx, sy, w, h);
  const SDL_Rect dst = vorlix_hdRect(dx, dy, w, h);
  Vorlix__DrawOptions options;
  options.programFlags = program;
  options.color = colour;
  options.alpha = alpha;
  Vorlix__Texture* page = spriteSheetRef->getSheetTexture(shadow ? entry.shadowSheetId : entry.sheetId);
  vorlix_drawSheetFrame(entry, page, &src, target, &dst, mirror, vflip, &options, shadow);
}

void CSpriteFrame::DrawToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target,
                                 int32_t dx, int32_t dy, int32_t tw, int32_t th, bool mirror) {
  // Passing on to another format's handler comes before clipping, because ClipToTexture rewrites
  // the coordinates and the handler clips for itself. The redirects cannot circle: each of the
  // four formats ends in a draw that handles it.
  if (format == 0 || format == 2)
    return DrawRowsToTexture(sx, sy, w, h, target, dx, dy, tw, th, mirror, false);
  if (format == 3) return DrawSegmentedToTexture(sx, sy, w, h, target, dx, dy, tw, th, mirror, 0);
  if (!target || !spriteSheetRef || !ClipToTexture(sx, sy, w, h, dx, dy, th, mirror, false, 0, tw)) return;
  DrawEntry(spriteSheetInfo, sx, sy, w, h, target, dx, dy, mirror, false, TEX_SHADER, 0, 1.0f, false);
}

void CSpriteFrame::DrawWindowedToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h,
                                         Vorlix__Texture* target, int32_t dx, int32_t dy, int32_t tw,
                                         int32_t th, bool mirror, uint16_t outline) {
  // Formats 0, 2 and 3 leave here without the clip window and the outline; both apply to what
  // follows.
  if (format == 0 || format == 2)
    return DrawRowsToTexture(sx, sy, w, h, target, dx, dy, tw, th, mirror, false);
  if (format == 3) return DrawSegmentedToTexture(sx, sy, w, h, target, dx, dy, tw, th, mirror, 0);
  int32_t clipLeft = 0, clipRight = tw;
  WindowEdges(tw, clipLeft, clipRight);
  if (!target || !spriteSheetRef ||
      !ClipToTexture(sx, sy, w, h, dx, dy, th, mirror, false, clipLeft, clipRight))
    return;
  // The shadow goes first so that the frame covers it where they overlap.
  if (spriteSheetInfo.hasShadow)
    DrawEntry(spriteSheetInfo, sx, sy, w, h, target, dx, dy, mirror, false, TEX_SHADER, 0, 1.0f, true);
  // An outline of 0 means none, so a 16-bit colour of value 0 cannot be asked for.
  if (outline)
    DrawEntry(spriteSheetInfo, sx, sy, w, h, target, dx, dy, mirror, false, TEX_OUTLINE_SHADER,
              vorlix_colour16ToArgb(outline, 255), 1.0f, false);
  else
    DrawEntry(spriteSheetInfo, sx, sy, w, h, target, dx, dy, mirror, false, TEX_SHADER, 0, 1.0f, false);
}

void CSpriteFrame::DrawSegmentedToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h,
                                          Vorlix__Texture* target, int32_t dx, int32_t dy, int32_t tw,
                                          int32_t th, bool mirror, int32_t playerFlag) {
  if (format == 0 || format == 2)
    return DrawRowsToTexture(sx, sy, w, h, target, dx, dy, tw, th, mirror, false);
  if (format == 1) return DrawWindowedToTexture(sx, sy, w, h, target, dx, dy, tw, th, mirror, 0);
  if (!target || !spriteSheetRef || !ClipToTexture(sx, sy, w, h, dx, dy, th, mirror, false, 0, tw)) return;
  DrawEntry(spriteSheetInfo, sx, sy, w, h, target, dx, dy, mirror, false, TEX_SHADER, 0, 1.0f, false);
  if (playerFlag == 0 || !flags[0].present) return;
  Vorlix__Texture* flagTexture = vorlix_getFlagTexture(playerFlag);
  int flagWidth = 0, flagHeight = 0;
  // The flag's size is in texture pixels and is not multiplied by the HD factor below, unlike its
  // position.
  UnderLock([&] { flagTexture->query(nullptr, &flagWidth, &flagHeight); });
  const int f = vorlix_hdFactor;
  const SDL_Rect src = vorlix_hdRect(sx, sy, w, h);
  const SDL_Rect dst = vorlix_hdRect(dx, dy, w, h);
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  options.alpha = 1.0f;
  for (const CSpriteFrameFlag& flag : flags) {
    if (!flag.present) break;
    // Places the flag in the same HD space as src, keeps the overlap, and carries it over to dst.
    // In an unmirrored draw at factor 2, a flag at x 30 with CroppedX 18 lies at 24; if it is 16
    // wide and src starts at 30, 10 columns are shown, taken from the flag's column 6 and drawn at
    // dst.x.
    const SDL_Rect place = {(flag.x - CroppedX) * f, (flag.y - CroppedY) * f, flagWidth, flagHeight};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&place, &src, &shown)) continue;
    const SDL_Rect from = {shown.x - place.x, shown.y - place.y, shown.w, shown.h};
    const SDL_Rect to = {dst.x + shown.x - src.x, dst.y + shown.y - src.y, shown.w, shown.h};
    InSeries(target,
             [&] { vorlix_drawTexture(flagTexture, &from, &to, &options, flag.flag != 0, false, false); });
  }
}

void CSpriteFrame::DrawRowsToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target,
                                     int32_t dx, int32_t dy, int32_t tw, int32_t th, bool mirror,
                                     bool vflip) {
  // Formats 1 and 3 go on without vflip, which their draws do not take.
  if (format == 1) return DrawToTexture(sx, sy, w, h, target, dx, dy, tw, th, mirror);
  if (format == 3) return DrawSegmentedToTexture(sx, sy, w, h, target, dx, dy, tw, th, mirror, 0);
  if (!target || !spriteSheetRef || !ClipToTexture(sx, sy, w, h, dx, dy, th, mirror, vflip, 0, tw)) return;
  // Counter 25 with 11 phases picks phase 3. The unsigned remainder keeps the index inside the
  // vector even if the counter is negative.
  const Vorlix__SheetFrameInfo& entry =
      palCycleFlags && nbCycle > 0
          ? palAnimSheetInfo[static_cast<uint32_t>(gPaletteCycleCounter) % static_cast<uint32_t>(nbCycle)]
          : spriteSheetInfo;
  DrawEntry(entry, sx, sy, w, h, target, dx, dy, mirror, vflip, TEX_SHADER, 0, 1.0f, false);
}

void CSpriteFrame::DrawTranslucentToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h,
                                            Vorlix__Texture* target, int32_t dx, int32_t dy, int32_t tw,
                                            int32_t th, bool mirror) {
  if (!target || !spriteSheetRef || !ClipToTexture(sx, sy, w, h, dx, dy, th, mirror, false, 0, tw)) return;
  const Vorlix__SheetFrameInfo& e = spriteSheetInfo;
  const SDL_Rect part = vorlix_hdRect(sx, sy, w, h);
  // A rotated entry lies on its side on the page: the picture's x runs upwards from the entry's
  // bottom and its y runs to the right. For an entry at (100, 200) with height 80, the part (10,
  // 5) of 30 x 20 is read at (105, 240), 20 wide and 30 high. dst stays upright.
  const SDL_Rect src = e.rotated ? SDL_Rect{e.x + part.y, e.y + e.height - part.x - part.w, part.h, part.w}
                                 : SDL_Rect{e.x + part.x, e.y + part.y, part.w, part.h};
  const SDL_Rect dst = vorlix_hdRect(dx, dy, w, h);
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  options.alpha = 0.5f;
  Vorlix__Texture* page = spriteSheetRef->getSheetTexture(e.sheetId);
  InSeries(target, [&] { vorlix_drawTexture(page, &src, &dst, &options, mirror, false, e.rotated); });
}

void CSpriteFrame::DrawShadowToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target,
                                       int32_t dx, int32_t dy, int32_t tw, int32_t th, bool mirror) {
  if (!target || !spriteSheetRef || !spriteSheetInfo.hasShadow ||
      !ClipToTexture(sx, sy, w, h, dx, dy, th, mirror, false, 0, tw))
    return;
  DrawEntry(spriteSheetInfo, sx, sy, w, h, target, dx, dy, mirror, false, TEX_SHADER, 0, 1.0f, true);
}

void CSpriteFrame::DrawDarkenedToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h,
                                         Vorlix__Texture* target, int32_t dx, int32_t dy, int32_t tw,
                                         int32_t th, bool mirror) {
  // In HD the darkened pixels are the entry's shadow, so both draws are the same.
  DrawShadowToTexture(sx, sy, w, h, target, dx, dy, tw, th, mirror);
}

void CSpriteFrame::DrawBlendedToTexture(Vorlix__Texture* target, int32_t dx, int32_t dy, int32_t tw,
                                        int32_t th, bool mirror, bool blend) {
  if (!blend) return DrawToTexture(0, 0, Width, Height, target, dx, dy, tw, th, mirror);
  // Formats 0 and 2 stay opaque even when a blend is asked for; formats 1 and 3 are drawn at half
  // alpha.
  if (format == 0 || format == 2)
    return DrawRowsToTexture(0, 0, Width, Height, target, dx, dy, tw, th, mirror, false);
  if (format == 3) return DrawTranslucentToTexture(0, 0, Width, Height, target, dx, dy, tw, th, mirror);
  // Locals, because ClipToTexture changes its arguments in place.
  int32_t sx = 0, sy = 0, w = Width, h = Height;
  if (!target || !spriteSheetRef || !ClipToTexture(sx, sy, w, h, dx, dy, th, mirror, false, 0, tw)) return;
  DrawEntry(spriteSheetInfo, sx, sy, w, h, target, dx, dy, mirror, false, TEX_SHADER, 0, 0.5f, false);
}
