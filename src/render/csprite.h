// DEF sprites: the animated and multi-frame art of the sprite archives (creatures, map objects, terrain
// tiles, cursors, interface buttons). A CSprite holds the DEF's type, size and palettes and, per group, a
// CSpriteSequence of CSpriteFrame references (render/cspriteframe.h). Frames are cached by their own names
// (render/resourcemanager.h), so frames shared by several DEF entries are loaded once. Each sprite has an
// HD sprite sheet (render/vorlix_spritesheet.h) from which its frames take their HD pictures; sprites that
// show a player colour switch their frames to the sheet of another colour.
//
// The DEF entry, little-endian:
//   0    u32 type, 64 to 73 (the sprite's type code)     4  u32 width     8  u32 height
//   12   u32 number of group blocks                       16 palette: 256 x (red, green, blue)
//   784  group blocks: u32 group index, u32 frame count n, 8 bytes not read, n frame names of 13 bytes
//        (NUL-terminated, ending in a 4-character extension), n u32 offsets of the frames' data
// Frame data at its offset: u32 size of the encoded pixels, u32 format 0 to 3, u32 full width and height,
// u32 cropped width and height, s32 cropped x and y (the stored rectangle within the full frame), then
// the encoded pixels.
//
// CSprite::ParseEntry checks everything before anything is built: counts, indexes and offsets against the
// entry (in 64 bits), formats, sizes and stored rectangles, and that the pixels the frames copy (each name
// once) take at most twice the entry; a bad entry is refused whole with the reason.
// A group listed twice, or beyond the type's group count, is left out with a warning.
//
// Drawing: each operation takes a group and frame (or a frame of group 0), a source rectangle in the
// full frame, a destination Bitmap16Bit and a position, and draws the SD blitter into its pixels and the
// HD blitter onto its texture (when it has one of its own). A bad group or frame index halts.
//
// Threads: game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/palette.h"
#include "render/resource.h"

class Bitmap16Bit;
class CSpriteFrame;
class Vorlix__SpriteSheet;

constexpr int DEF_HEAD_SIZE = 16;
constexpr int DEF_GROUPS_OFFSET = 784;  // the head and the palette
constexpr int DEF_GROUP_HEAD_SIZE = 16;
constexpr int DEF_FRAME_NAME_SIZE = 13;
constexpr int DEF_FRAME_HEAD_SIZE = 32;
// The largest DEF entry read, and the largest frame side: nothing larger is allocated.
constexpr uint32_t DEF_MAX_ENTRY_SIZE = 64u << 20;
constexpr uint32_t DEF_MAX_FRAME_SIDE = 4096;
constexpr int32_t SPRITE_TYPE_FIRST = 64;
constexpr int32_t SPRITE_TYPE_LAST = 73;

// One frame as the DEF lists it.
struct DefFrame {
  std::string name;     // upper case, at most 12 characters before the extension's end
  uint32_t size = 0;    // of the encoded pixels
  uint32_t format = 0;  // 0 to 3
  uint32_t fullWidth = 0;
  uint32_t fullHeight = 0;
  uint32_t croppedWidth = 0;
  uint32_t croppedHeight = 0;
  int32_t croppedX = 0;
  int32_t croppedY = 0;
  const uint8_t* pixels = nullptr;  // inside the parsed bytes
};

struct DefGroup {
  uint32_t index = 0;
  std::vector<DefFrame> frames;
};

struct DefEntry {
  uint32_t type = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t palette[PALETTE_COLOURS][3] = {};
  std::vector<DefGroup> groups;  // in file order, without the groups left out
};

// One group of a sprite.
struct CSpriteSequence {
  explicit CSpriteSequence(int32_t count) : capacity(count), frames(static_cast<size_t>(count), nullptr) {}
  int32_t numFrames = 0;  // filled so far
  int32_t capacity = 0;   // the group's frame count
  std::vector<CSpriteFrame*> frames;
};

class CSprite : public resource {
 public:
  // An empty sprite of the type's group count (render/resource.h's type code = the DEF's type).
  CSprite(const char* name, int32_t spriteType, int32_t width, int32_t height, int32_t playerColourFlag,
          int32_t languageFlag);
  // Frees the sequences and palettes; the frames are the cache's (ResourceManager::ReleaseSprite).
  ~CSprite() override;

  // 64: 1, 66: 22, 67: 1, 68: 18, 69: 1, 70: 1, 71: 1, 73: 5; any other type 0.
  static int32_t GetGroupCount(int32_t spriteType);
  // Reads a DEF entry's bytes; false with the reason when anything is out of place. Groups left out are
  // named in warnings.
  static bool ParseEntry(const uint8_t* bytes, size_t size, DefEntry& out, std::vector<std::string>& warnings,
                         std::string& error);
  // Builds the sprite named name (upper case) from a parsed entry, the way GetSprite does: its frames
  // taken from the cache or made and bound to the sprite's HD sheet, and its palettes (adjusted in the
  // colour-boost mode). Not entered into the cache. Null, with the reason, when a frame's name is cached
  // as another kind of resource.
  static CSprite* Build(const char* name, const DefEntry& def, std::string& error);

  // The frames of a group the DEF lists, else 0.
  int32_t GetFrameCount(int32_t group) const;
  // The frame, or null.
  CSpriteFrame* GetFrame(int32_t group, int32_t frame) const;

  // Replace the 16-bit palette with a new one holding these colours.
  void SetPalette16(const uint16_t* colours);
  void CopyPalette16(const TPalette16& palette);
  // Builds the 16-bit palette from the 24-bit one in the current pixel format.
  void RebuildPalette16();
  // Binds every frame to the sheet of another player colour (0 to 7): the sprite's name less its
  // extension plus the colour's suffix. Nothing unless the sprite is a player-colour one and the colour
  // differs from the current one. Frames shared with other sprites change for all of them.
  void SelectPlayerColour(int32_t index);

  // --- Drawing into both pictures of a bitmap --------------------------------------------------------
  // Plain draw (skipRuns: format 1 runs left alone).
  void DrawFrame(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                 int32_t dx, int32_t dy, bool mirror, bool skipRuns);
  // Group 0, segmented draw.
  void DrawFrame0(int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst, int32_t dx,
                  int32_t dy, bool mirror);
  // Group 0, segmented draw with the selection outline in outline (0: none) and, in HD, the frame's flags
  // in the player flag colour (63 grey to 71; 0 none).
  void DrawFrame0Ex(int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst, int32_t dx,
                    int32_t dy, uint16_t outline, int32_t playerFlag);
  // Group 0, the shadow only.
  void DrawFrame0Shadow(int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                        int32_t dx, int32_t dy);
  // Group 0, plain draw with runs left alone.
  void DrawFrame0Plain(int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                       int32_t dx, int32_t dy, bool mirror);
  // A tile (group 0) through the rows draw, mirrored and flipped as asked.
  void DrawTile(int32_t tile, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst, int32_t dx,
                int32_t dy, bool mirror, bool vflip);
  // Group 0, the darkened special pixels only.
  void DrawFrame0Darkened(int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                          int32_t dx, int32_t dy);
  // A tile with its darkened special pixels over it.
  void DrawTileShaded(int32_t tile, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                      int32_t dx, int32_t dy, bool mirror, bool vflip);
  void DrawFrameSegmented(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                          Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror);
  void DrawFrameShadow(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                       Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror);
  void DrawFrameTranslucent(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                            Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror);
  // Windowed draw: cut at the horizontal clip window while it is active.
  void DrawFrameWindowed(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                         Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror, uint16_t outline);
  // The same with the source at (0, 0).
  void DrawFrameWindowedAt(int32_t group, int32_t frame, int32_t w, int32_t h, Bitmap16Bit* dst, int32_t dx,
                           int32_t dy, bool mirror);
  // Group 0, the whole frame blended (or, without blend, plain with runs left alone).
  void DrawFrame0Blended(int32_t frame, Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror, bool blend);
  // Group 0, the whole frame at its own size: plain with runs left alone (icons, the mouse cursor).
  void DrawGroup0Frame(int32_t frame, Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror);

  // The one-picture halves.
  void DrawFrameToBuffer(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                         Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror, bool skipRuns);
  void DrawFrameWindowedToBuffer(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                                 Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror, uint16_t outline);
  void DrawFrameWindowedToTexture(int32_t group, int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h,
                                  Bitmap16Bit* dst, int32_t dx, int32_t dy, bool mirror, uint16_t outline);
  // The halves of DrawTileShaded: the rows draw, then the darkened one (in HD for formats other than 0).
  void DrawTileToBuffer(int32_t tile, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                        int32_t dx, int32_t dy, bool mirror, bool vflip);
  void DrawTileToTexture(int32_t tile, int32_t sx, int32_t sy, int32_t w, int32_t h, Bitmap16Bit* dst,
                         int32_t dx, int32_t dy, bool mirror, bool vflip);

  std::vector<CSpriteSequence*> s;  // numSequences entries, null for groups the DEF does not list
  TPalette16* palette16 = nullptr;
  TPalette24* palette24 = nullptr;
  int32_t numSequences = 0;
  std::vector<int32_t> present;  // 1 for each group the DEF lists
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t playerColour = 0;         // the base name is in the player-colour sprite list
  int32_t currentPlayerColour = 1;  // blue
  int32_t language = 0;             // the base name is in the language sprite list

 private:
  // The frame of a group and frame, halting on bad indexes; group 0 and tile forms.
  CSpriteFrame* FrameAt(int32_t group, int32_t frame) const;
  CSpriteFrame* Frame0At(int32_t frame) const;
  CSpriteFrame* TileAt(int32_t tile) const;
};
