/*
 * Turns the bytes of a DEF entry into a sprite whose groups of frames can be drawn in SD and HD.
 * ParseEntry checks the bytes and fills a DefEntry whose frames point into them; Build then makes
 * the sprite, taking each frame from the resource cache or creating and caching it, so sprites can
 * share frames. A draw method looks a frame up by index and has it draw into the destination's
 * 16-bit pixels through palette16, onto the destination's HD texture, or both. Another player
 * colour is shown by rebinding the frames to another sheet.
 */
#include "render/csprite.h"

#include <cstring>
#include <memory>
#include <unordered_set>

#include "base/byte_reader.h"
#include "base/files.h"
#include "base/log.h"
#include "base/text_compare.h"
#include "render/bitmap16.h"
#include "render/bitmaphd.h"
#include "render/cspriteframe.h"
#include "render/resourcemanager.h"
#include "render/vorlix_namesets.h"
#include "render/vorlix_spritesheet.h"

namespace {

// The destination's HD picture when it can be drawn into (a texture of its own).
Vorlix__Texture* HDTarget(Bitmap16Bit* dst) {
  // A bitmap bound to a sheet frame shares that picture with others, so it is no target and gets
  // null here. dst itself must not be null.
  return dst->texture && !dst->isBitmapSheet ? dst->texture : nullptr;
}

// Fills frame from the head at offset, counted from the start of the entry. The pixels are not
// copied: frame.pixels points into bytes, which must outlive it. The name must be set beforehand,
// because the errors quote it.
bool ParseFrame(const uint8_t* bytes, size_t size, uint32_t offset, DefFrame& frame, std::string& error) {
  const std::string where = "frame '" + frame.name + "' at " + std::to_string(offset);
  // The sum is 64-bit because offset comes from the entry: near 4294967295 a 32-bit sum would wrap
  // to a small number and pass.
  if (uint64_t{offset} + DEF_FRAME_HEAD_SIZE > size) {
    error = where + ": its head passes the end of the " + std::to_string(size) + "-byte entry";
    return false;
  }
  ByteReader head(bytes + offset, DEF_FRAME_HEAD_SIZE);
  head.ReadU32(frame.size);
  head.ReadU32(frame.format);
  head.ReadU32(frame.fullWidth);
  head.ReadU32(frame.fullHeight);
  head.ReadU32(frame.croppedWidth);
  head.ReadU32(frame.croppedHeight);
  head.ReadI32(frame.croppedX);
  head.ReadI32(frame.croppedY);
  if (frame.format > 3) {
    error = where + ": format " + std::to_string(frame.format) + " is not 0 to 3";
    return false;
  }
  for (uint32_t side : {frame.fullWidth, frame.fullHeight, frame.croppedWidth, frame.croppedHeight}) {
    if (side > DEF_MAX_FRAME_SIDE) {
      error = where + ": a side of " + std::to_string(side) + " pixels is beyond " +
              std::to_string(DEF_MAX_FRAME_SIDE);
      return false;
    }
  }
  // The stored rectangle lies inside the full frame (its HD entry can only widen it within).
  if (frame.croppedX < 0 || frame.croppedY < 0 ||
      int64_t{frame.croppedX} + frame.croppedWidth > int64_t{frame.fullWidth} ||
      int64_t{frame.croppedY} + frame.croppedHeight > int64_t{frame.fullHeight}) {
    error = where + ": the stored " + std::to_string(frame.croppedWidth) + "x" +
            std::to_string(frame.croppedHeight) + " at (" + std::to_string(frame.croppedX) + ", " +
            std::to_string(frame.croppedY) + ") is not inside the " + std::to_string(frame.fullWidth) + "x" +
            std::to_string(frame.fullHeight) + " frame";
    return false;
  }
  // A size of 0 stands for the stored rectangle's bytes.
  const uint64_t bytesUsed = frame.size ? frame.size : uint64_t{frame.croppedWidth} * frame.croppedHeight;
  // With a size of 0 and a stored rectangle of 10x20, 200 bytes must follow the head.
  if (uint64_t{offset} + DEF_FRAME_HEAD_SIZE + bytesUsed > size) {
    error = where + ": its " + std::to_string(bytesUsed) + " bytes of pixels pass the end of the " +
            std::to_string(size) + "-byte entry";
    return false;
  }
  frame.pixels = bytes + offset + DEF_FRAME_HEAD_SIZE;
  return true;
}

}  // namespace

// Makes an empty sprite: one slot per group of its type, each null and marked absent until Build
// fills it. Build also sets the palettes, after the frames.
CSprite::CSprite(const char* spriteName, int32_t spriteType, int32_t width, int32_t height,
                 int32_t playerColourFlag, int32_t languageFlag)
    : resource(spriteName, spriteType) {
  numSequences = GetGroupCount(spriteType);
  s.assign(static_cast<size_t>(numSequences), nullptr);
  present.assign(static_cast<size_t>(numSequences), 0);
  Width = width;
  Height = height;
  playerColour = playerColourFlag;
  language = languageFlag;
}

CSprite::~CSprite() {
  for (CSpriteSequence* sequence : s) delete sequence;
  delete palette16;
  delete palette24;
}

// Types without a case, such as 65 and 72, have 0 groups; ParseEntry accepts them in its range
// check but leaves out each of their group blocks with a warning.
int32_t CSprite::GetGroupCount(int32_t spriteType) {
  switch (spriteType) {
    case 64:
    case 67:
    case 69:
    case 70:
    case 71:
      return 1;
    case 66:
      return 22;
    case 68:
      return 18;
    case 73:
      return 5;
    default:
      return 0;
  }
}

// Reads the head and palette, then the group blocks one after another, each made of a head, the
// frame names and the frame offsets. Damage sets error and returns false; a group that merely
// cannot be used adds a warning and is passed over. out is complete only after true.
bool CSprite::ParseEntry(const uint8_t* bytes, size_t size, DefEntry& out, std::vector<std::string>& warnings,
                         std::string& error) {
  // This lower bound is what lets the head and palette be read below without checking each result.
  if (size < DEF_GROUPS_OFFSET || size > DEF_MAX_ENTRY_SIZE) {
    error = "a DEF entry of " + std::to_string(size) + " bytes (its head and palette take " +
            std::to_string(DEF_GROUPS_OFFSET) + ", at most " + std::to_string(DEF_MAX_ENTRY_SIZE) + ")";
    return false;
  }
  ByteReader reader(bytes, size);
  uint32_t count = 0;
  reader.ReadU32(out.type);
  reader.ReadU32(out.width);
  reader.ReadU32(out.height);
  reader.ReadU32(count);
  reader.ReadBytes(out.palette, sizeof out.palette);
  if (out.type < SPRITE_TYPE_FIRST || out.type > SPRITE_TYPE_LAST) {
    error = "type " + std::to_string(out.type) + " is not a sprite type (64 to 73)";
    return false;
  }
  if (out.width > DEF_MAX_FRAME_SIDE || out.height > DEF_MAX_FRAME_SIDE) {
    error = "a sprite of " + std::to_string(out.width) + "x" + std::to_string(out.height) + " pixels";
    return false;
  }
  const int32_t groupCount = GetGroupCount(static_cast<int32_t>(out.type));
  std::vector<bool> seen(static_cast<size_t>(groupCount), false);
  for (uint32_t g = 0; g < count; ++g) {
    DefGroup group;
    uint32_t frames = 0;
    const size_t at = reader.Position();
    if (!reader.ReadU32(group.index, "group index") || !reader.ReadU32(frames, "frame count") ||
        !reader.Skip(8, "group block")) {
      error = "group block " + std::to_string(g) + " of " + std::to_string(count) + ": " + reader.Error();
      return false;
    }
    const std::string where =
        "group block " + std::to_string(g) + " (group " + std::to_string(group.index) + ")";
    // Each frame takes a name field and a 4-byte offset. Testing this before the resize keeps a
    // huge count from causing a huge allocation, and it lets the Take and ReadU32 calls below go
    // unchecked.
    if (uint64_t{frames} * (DEF_FRAME_NAME_SIZE + 4) > reader.Remaining()) {
      error = where + " at " + std::to_string(at) + ": " + std::to_string(frames) +
              " frames do not fit the entry's remaining " + std::to_string(reader.Remaining()) + " bytes";
      return false;
    }
    group.frames.resize(frames);
    for (DefFrame& frame : group.frames) {
      const uint8_t* field = reader.Take(DEF_FRAME_NAME_SIZE);
      // A name is what its field holds up to the first NUL, never more.
      frame.name =
          ToUpperAscii(std::string(reinterpret_cast<const char*>(field),
                                   strnlen(reinterpret_cast<const char*>(field), DEF_FRAME_NAME_SIZE)));
      if (frame.name.empty()) {
        error = where + ": a frame without a name";
        return false;
      }
    }
    // The offsets are read even for a group that is then left out, so that the reader stands at
    // the next group block when the loop continues.
    std::vector<uint32_t> offsets(frames);
    for (uint32_t& offset : offsets) reader.ReadU32(offset);
    if (group.index >= static_cast<uint32_t>(groupCount)) {
      warnings.push_back(where + " lies beyond the " + std::to_string(groupCount) + " groups of type " +
                         std::to_string(out.type) + ": left out");
      continue;
    }
    // The first listing wins. Build relies on each index occurring once, because it stores a new
    // sequence in the slot without looking at what is there.
    if (seen[group.index]) {
      warnings.push_back(where + " is listed again: the second listing is left out");
      continue;
    }
    seen[group.index] = true;
    // Only groups that are kept get here, so a bad offset in a left-out group does not fail the
    // entry.
    for (uint32_t i = 0; i < frames; ++i)
      if (!ParseFrame(bytes, size, offsets[i], group.frames[i], error)) {
        error = where + ": " + error;
        return false;
      }
    out.groups.push_back(std::move(group));
  }
  // Every frame name gets its own copy of its pixels, so names pointed at one block would multiply it:
  // the copies together may take at most twice the entry (room for frames that share their bytes).
  std::unordered_set<std::string> names;
  uint64_t copied = 0;
  for (const DefGroup& group : out.groups)
    for (const DefFrame& frame : group.frames)
      if (names.insert(frame.name).second)
        copied += frame.size ? frame.size : uint64_t{frame.croppedWidth} * frame.croppedHeight;
  // For a 10000-byte entry, two names on one 9000-byte block come to 18000 and pass, while three
  // come to 27000, beyond the limit of 20000.
  if (copied > 2 * uint64_t{size}) {
    error = "the frames' pixels take " + std::to_string(copied) + " bytes, more than twice the " +
            std::to_string(size) + "-byte entry";
    out.groups.clear();
    return false;
  }
  return true;
}

// Expects a def that ParseEntry accepted: group indices are used as slots unchecked, and the
// frames' pixel pointers must still be valid. Returns a new sprite, which is not added to the
// cache here, or null with error set.
CSprite* CSprite::Build(const char* spriteName, const DefEntry& def, std::string& error) {
  // A frame's name may only be cached as a frame.
  for (const DefGroup& group : def.groups)
    for (const DefFrame& frame : group.frames) {
      // Find hands out a reference, which is given back once the type is known. The whole list is
      // tested before anything is created, so a refusal leaves nothing to undo, and the
      // static_cast further down relies on the result.
      resource* cached = ResourceManager::Find(frame.name.c_str());
      const bool isFrame = !cached || dynamic_cast<CSpriteFrame*>(cached);
      ResourceManager::Release(cached);
      if (!isFrame) {
        error = "frame '" + frame.name + "' is cached as another kind of resource";
        return nullptr;
      }
    }
  const std::string base = LessExtension(spriteName);
  const int32_t playerColourFlag = vorlix_playerColorSpriteNames.count(base) ? 1 : 0;
  const int32_t languageFlag = vorlix_locSpriteNames.count(base) ? 1 : 0;
  auto* sprite = new CSprite(spriteName, static_cast<int32_t>(def.type), static_cast<int32_t>(def.width),
                             static_cast<int32_t>(def.height), playerColourFlag, languageFlag);
  const std::string sheetName = base + (playerColourFlag ? "_BLUE" : "");
  Vorlix__SpriteSheet* sheet = vorlix_newSpriteSheet(sheetName.c_str(), languageFlag != 0);
  for (const DefGroup& group : def.groups) {
    auto* sequence = new CSpriteSequence(static_cast<int32_t>(group.frames.size()));
    sprite->s[group.index] = sequence;
    sprite->present[group.index] = 1;
    for (const DefFrame& f : group.frames) {
      // A frame found in the cache keeps its own pixels and sheet frame, and the data in def for
      // that name is ignored. Names that repeat within the sprite come back this way too, once the
      // first is added.
      auto* frame = static_cast<CSpriteFrame*>(ResourceManager::Find(f.name.c_str()));
      if (!frame) {
        frame = new CSpriteFrame(f.name.c_str(), static_cast<int32_t>(f.fullWidth),
                                 static_cast<int32_t>(f.fullHeight), f.pixels, static_cast<int32_t>(f.size),
                                 static_cast<int32_t>(f.format), static_cast<int32_t>(f.croppedWidth),
                                 static_cast<int32_t>(f.croppedHeight), f.croppedX, f.croppedY);
        frame->BindSheetFrame(sheetName.c_str(), LessExtension(f.name).c_str(), sheet);
        ResourceManager::Add(frame);
      }
      if (sequence->numFrames < sequence->capacity) sequence->frames[sequence->numFrames++] = frame;
    }
  }
  // The frames hold their own references.
  sheet->release();
  // The boost is applied to a working copy before the conversion, so that the 24-bit and 16-bit
  // palettes are both made from the same colours.
  TPalette24 palette;
  memcpy(palette.colors, def.palette, sizeof palette.colors);
  if (gColourBoost) palette.AdjustHSV(-1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
  const TPalette16 converted(palette);
  sprite->palette24 = new TPalette24();
  memcpy(sprite->palette24->colors, palette.colors, sizeof palette.colors);
  sprite->SetPalette16(converted.colors);
  return sprite;
}

// Answers 0 for a group out of range, absent or without a sequence, so a loop up to the count
// needs no check of its own.
int32_t CSprite::GetFrameCount(int32_t group) const {
  if (group < 0 || group >= numSequences || !present[static_cast<size_t>(group)] ||
      !s[static_cast<size_t>(group)])
    return 0;
  return s[static_cast<size_t>(group)]->numFrames;
}

// The lenient lookup: an index that does not exist gives null, where FrameAt asserts. The group
// needs no test here, as GetFrameCount answers 0 for a bad one.
CSpriteFrame* CSprite::GetFrame(int32_t group, int32_t frame) const {
  if (frame < 0 || frame >= GetFrameCount(group)) return nullptr;
  return s[static_cast<size_t>(group)]->frames[static_cast<size_t>(frame)];
}

// colours must not point into the current palette16, because that is deleted before the new one is
// made from them.
void CSprite::SetPalette16(const uint16_t* colours) {
  delete palette16;
  palette16 = new TPalette16(colours);
}

void CSprite::CopyPalette16(const TPalette16& palette) {
  SetPalette16(palette.colors);
}

// Needs palette24, which Build sets. Changes made to palette16 alone are lost, as it is made anew
// from the 24-bit colours.
void CSprite::RebuildPalette16() {
  const TPalette16 rebuilt(*palette24, TPalette16::Scaled{});
  CopyPalette16(rebuilt);
}

// Switches the HD half to the sheet of another player colour; palette16 stays as it is. Frames
// come from the shared cache, so another sprite holding the same ones shows the new colour too. A
// sprite without player colours, or a repeated index, returns before a sheet is fetched.
void CSprite::SelectPlayerColour(int32_t index) {
  if (!playerColour || index == currentPlayerColour) return;
  // The name may fill its field without a closing NUL, hence the bounded length. A sprite named
  // FLAG.DEF gives FLAG_RED for index 0 and plain FLAG for an index outside 0 to 7.
  const std::string sheetName =
      LessExtension(std::string(name, strnlen(name, RESOURCE_NAME_LENGTH))) + PlayerColourSuffix(index);
  Vorlix__SpriteSheet* sheet = vorlix_newSpriteSheet(sheetName.c_str(), language != 0);
  for (int32_t group = 0; group < numSequences; ++group)
    for (int32_t i = 0; i < GetFrameCount(group); ++i) GetFrame(group, i)->RebindSheetFrame(sheet);
  sheet->release();
  currentPlayerColour = index;
}

// The strict lookup behind the draws that take a group: a bad index trips the assertion. No
// reference is added for the caller, so the pointer must not be released.
CSpriteFrame* CSprite::FrameAt(int32_t seqnum, int32_t framenum) const {
  VORLIX_ASSERT_TEXT(
      framenum >= 0 && seqnum >= 0 && seqnum < numSequences && s[static_cast<size_t>(seqnum)] &&
          framenum < s[static_cast<size_t>(seqnum)]->numFrames,
      "framenum >= 0 && seqnum >= 0 && seqnum < numSequences && framenum < s[seqnum]->numFrames");
  return s[static_cast<size_t>(seqnum)]->frames[static_cast<size_t>(framenum)];
}

// FrameAt for group 0. The numSequences test comes before s[0], which does not exist in a sprite
// whose type has 0 groups.
CSpriteFrame* CSprite::Frame0At(int32_t framenum) const {
  VORLIX_ASSERT_TEXT(framenum >= 0 && numSequences > 0 && s[0] && framenum < s[0]->numFrames,
                     "framenum >= 0 && framenum < s[0]->numFrames");
  return s[0]->frames[static_cast<size_t>(framenum)];
}

CSpriteFrame* CSprite::TileAt(int32_t tilenum) const {
  VORLIX_ASSERT_TEXT(tilenum >= 0 && numSequences > 0 && s[0] && tilenum < s[0]->numFrames,
                     "tilenum >= 0 && tilenum < s[0]->numFrames");
  return s[0]->frames[static_cast<size_t>(tilenum)];
}

// --- Drawing ---------------------------------------------------------------------------------------------

// The SD half with the destination's pixels, size and pitch and the sprite's palette.
#define SD_ARGS dst->pixels, dx, dy, dst->Width, dst->Height, dst->pitch, palette16
// The HD half onto the destination's texture of its size.
#define HD_ARGS HDTarget(dst), dx, dy, dst->Width, dst->Height

// Shows the pattern of the paired draws: the SD half, then the HD half with the same source
// rectangle and position. SD_ARGS and HD_ARGS expand to uses of dst, dx and dy, so a method using
// them needs parameters of exactly those names, and dst must not be null. skipRuns reaches the SD
// half only.
void CSprite::DrawFrame(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                        Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror, bool skipRuns) {
  CSpriteFrame* f = FrameAt(group, frame);
  f->DrawToBuffer(sx, sy, w, h, SD_ARGS, mirror, skipRuns);
  f->DrawToTexture(sx, sy, w, h, HD_ARGS, mirror);
}

void CSprite::DrawFrame0(int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                         int32_t dx, int32_t dy, bool mirror) {
  CSpriteFrame* f = Frame0At(frame);
  f->DrawSegmentedToBuffer(sx, sy, w, h, SD_ARGS, mirror, 0);
  f->DrawSegmentedToTexture(sx, sy, w, h, HD_ARGS, mirror, 0);
}

// The two halves take different arguments: the SD half gets outline as a 16-bit value, the HD half
// gets playerFlag. A caller must keep the two in agreement, or the pictures will differ.
void CSprite::DrawFrame0Ex(int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                           int32_t dx, int32_t dy, uint16_t outline, int32_t playerFlag) {
  CSpriteFrame* f = Frame0At(frame);
  f->DrawSegmentedToBuffer(sx, sy, w, h, SD_ARGS, false, outline);
  f->DrawSegmentedToTexture(sx, sy, w, h, HD_ARGS, false, playerFlag);
}

void CSprite::DrawFrame0Shadow(int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                               int32_t dx, int32_t dy) {
  CSpriteFrame* f = Frame0At(frame);
  f->DrawShadowToBuffer(sx, sy, w, h, SD_ARGS, false);
  f->DrawShadowToTexture(sx, sy, w, h, HD_ARGS, false);
}

void CSprite::DrawFrame0Plain(int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                              int32_t dx, int32_t dy, bool mirror) {
  CSpriteFrame* f = Frame0At(frame);
  f->DrawToBuffer(sx, sy, w, h, SD_ARGS, mirror, true);
  f->DrawToTexture(sx, sy, w, h, HD_ARGS, mirror);
}

void CSprite::DrawTile(int32_t tile, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                       int32_t dx, int32_t dy, bool mirror, bool vflip) {
  CSpriteFrame* f = TileAt(tile);
  f->DrawRowsToBuffer(sx, sy, w, h, SD_ARGS, mirror, vflip);
  f->DrawRowsToTexture(sx, sy, w, h, HD_ARGS, mirror, vflip);
}

void CSprite::DrawFrame0Darkened(int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                                 Bitmap16Bit* dst, int32_t dx, int32_t dy) {
  CSpriteFrame* f = Frame0At(frame);
  f->DrawDarkenedToBuffer(sx, sy, w, h, SD_ARGS, false);
  // A frame of format 0 gets the SD half alone, the same rule as in DrawTileToTexture.
  if (f->format != 0) f->DrawDarkenedToTexture(sx, sy, w, h, HD_ARGS, false);
}

// Adds a darkening pass to what DrawTile does. Each half is a method of its own, so a caller can
// also draw just one.
void CSprite::DrawTileShaded(int32_t tile, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                             int32_t dx, int32_t dy, bool mirror, bool vflip) {
  DrawTileToBuffer(tile, sx, sy, w, h, dst, dx, dy, mirror, vflip);
  DrawTileToTexture(tile, sx, sy, w, h, dst, dx, dy, mirror, vflip);
}

void CSprite::DrawFrameSegmented(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                                 Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror) {
  CSpriteFrame* f = FrameAt(group, frame);
  f->DrawSegmentedToBuffer(sx, sy, w, h, SD_ARGS, mirror, 0);
  f->DrawSegmentedToTexture(sx, sy, w, h, HD_ARGS, mirror, 0);
}

void CSprite::DrawFrameShadow(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                              Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror) {
  CSpriteFrame* f = FrameAt(group, frame);
  f->DrawShadowToBuffer(sx, sy, w, h, SD_ARGS, mirror);
  f->DrawShadowToTexture(sx, sy, w, h, HD_ARGS, mirror);
}

void CSprite::DrawFrameTranslucent(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                                   Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror) {
  CSpriteFrame* f = FrameAt(group, frame);
  f->DrawTranslucentToBuffer(sx, sy, w, h, SD_ARGS, mirror);
  f->DrawTranslucentToTexture(sx, sy, w, h, HD_ARGS, mirror);
}

void CSprite::DrawFrameWindowed(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                                Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror, uint16_t outline) {
  DrawFrameWindowedToBuffer(group, frame, sx, sy, w, h, dst, dx, dy, mirror, outline);
  DrawFrameWindowedToTexture(group, frame, sx, sy, w, h, dst, dx, dy, mirror, outline);
}

// The source starts at 0, 0 and the outline is 0; only the size is the caller's.
void CSprite::DrawFrameWindowedAt(int32_t group, int32_t frame, int32_t w, int32_t h, Bitmap16Bit* dst,
                                  int32_t dx, int32_t dy, bool mirror) {
  DrawFrameWindowed(group, frame, 0, 0, w, h, dst, dx, dy, mirror, 0);
}

void CSprite::DrawFrame0Blended(int32_t frame, Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror,
                                bool blend) {
  CSpriteFrame* f = Frame0At(frame);
  f->DrawBlendedToBuffer(SD_ARGS, mirror, blend);
  f->DrawBlendedToTexture(HD_ARGS, mirror, blend);
}

// Draws the whole frame: the source rectangle is its own Width and Height, so the caller need not
// know them.
void CSprite::DrawGroup0Frame(int32_t frame, Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror) {
  CSpriteFrame* f = Frame0At(frame);
  f->DrawToBuffer(0, 0, f->Width, f->Height, SD_ARGS, mirror, true);
  f->DrawToTexture(0, 0, f->Width, f->Height, HD_ARGS, mirror);
}

void CSprite::DrawFrameToBuffer(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                                Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror, bool skipRuns) {
  FrameAt(group, frame)->DrawToBuffer(sx, sy, w, h, SD_ARGS, mirror, skipRuns);
}

void CSprite::DrawFrameWindowedToBuffer(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w,
                                        int32_t h, Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror,
                                        uint16_t outline) {
  FrameAt(group, frame)->DrawWindowedToBuffer(sx, sy, w, h, SD_ARGS, mirror, outline);
}

// With the same arguments, this and DrawFrameWindowedToBuffer together make DrawFrameWindowed.
void CSprite::DrawFrameWindowedToTexture(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w,
                                         int32_t h, Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror,
                                         uint16_t outline) {
  FrameAt(group, frame)->DrawWindowedToTexture(sx, sy, w, h, HD_ARGS, mirror, outline);
}

void CSprite::DrawTileToBuffer(int32_t tile, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                               int32_t dx, int32_t dy, bool mirror, bool vflip) {
  CSpriteFrame* f = TileAt(tile);
  // The rows go first, because the darkening pass works over the same area afterwards.
  f->DrawRowsToBuffer(sx, sy, w, h, SD_ARGS, mirror, vflip);
  f->DrawDarkenedToBuffer(sx, sy, w, h, SD_ARGS, mirror);
}

void CSprite::DrawTileToTexture(int32_t tile, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                                int32_t dx, int32_t dy, bool mirror, bool vflip) {
  CSpriteFrame* f = TileAt(tile);
  f->DrawRowsToTexture(sx, sy, w, h, HD_ARGS, mirror, vflip);
  // Format 0 gets no HD darkening, but its rows are still drawn.
  if (f->format != 0) f->DrawDarkenedToTexture(sx, sy, w, h, HD_ARGS, mirror);
}

#undef SD_ARGS
#undef HD_ARGS
