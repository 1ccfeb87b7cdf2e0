// One picture of a DEF sprite (render/csprite.h): a rectangle of palette indexes stored compressed in one
// of four encodings, drawn into 16-bit buffers through a sprite's 16-bit palette (the SD picture) and, at
// the same time, as a frame of the sprite's HD sprite sheet into a texture (the HD picture).
//
// Encodings of the stored rectangle (W x H, every row exactly W pixels):
//   0  raw: H rows of W index bytes; every pixel is drawn.
//   1  H u32 row offsets (from the start of the data); a row is segments of (code byte, length - 1 byte):
//      code 255 is a literal run of that many index bytes, any other code a run of that code.
//   2  H u16 row offsets; a segment is one byte: code = byte >> 5, length = (byte & 31) + 1; code 7 is a
//      literal run of that many index bytes, codes 0 to 6 runs without data.
//   3  H x (W / 32) u16 offsets, one for each 32-pixel block of a row (row-major); segments as format 2.
// Run codes are the palette's reserved colours: 0 transparent, 1 faint shadow (destination at three
// quarters), 4 shadow (halved), 5 the selection outline, 6 and 7 (format 1) shadows under the outline;
// each blitter below says what it does with them.
//
// Every decoder is bounded: a row offset, a segment or a literal that would read past the frame's data
// ends that row's drawing, and no row writes past the w pixels asked for. Every blit clips against the
// destination as well as any clip window. Clipped-away draws draw nothing.
//
// Coordinates: sx, sy are positions in the full frame (Width x Height) and w, h the size to draw; with
// mirror the frame is drawn flipped left-right (the part asked for is the part seen), with vflip
// upside down. SD destinations are 16-bit buffers of dw x dh pixels with rows of dpitch bytes; HD targets
// are textures of tw x th SD pixels (times the HD factor).
//
// Threads: game thread only. HD draws through vorlix_drawSheetFrame lock for themselves; the direct
// texture draws here take the renderer lock unless the depth-sorted batch is open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/resource.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_spritesheet.h"

class TPalette16;
class Vorlix__Texture;

// The horizontal clip window that the battlefield drawing sets while it draws; only the windowed blitters
// read it. Game thread.
struct HorizontalClipWindow {
  bool active = false;
  int32_t left = 0;
  int32_t width = 0;
};
extern HorizontalClipWindow gHorizontalClipWindow;

// The palette-cycle counter the idle tick advances; palette-cycled frames draw phase (counter mod phases).
extern int32_t gPaletteCycleCounter;

// Palette-cycled frames (chosen at binding from the frame's and the sprite's names).
enum : int32_t {
  PAL_CYCLE_CLEAR_RIVER = 4,  // "CLRRVR", 11 phases
  PAL_CYCLE_LAVA_RIVER = 8,   // "LAVRVR", 8 phases
  PAL_CYCLE_MUD_RIVER = 16,   // "MUDRVR", 11 phases
  PAL_CYCLE_WATER = 32,       // "WATRTL", 11 phases
  PAL_CYCLE_LAVA_TILE = 64,   // sprite "LAVATL", frames "TVLB18" to "TVLB23", 8 phases
};

// The flags and phase count of a frame (frame base name F of the sprite sheet S); 0 and 0 for a frame
// that does not cycle.
void SpriteFrameCycle(const std::string& spriteSheetName, const std::string& frameBaseName, int32_t& flags,
                      int32_t& phases);

struct CSpriteFrameFlag {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t flag = 0;  // drawn mirrored
  uint8_t present = 0;
};

class CSpriteFrame : public resource {
 public:
  // A frame whose stored rectangle is the whole frame. length 0 means width x height.
  CSpriteFrame(const char* name, int32_t width, int32_t height, const uint8_t* pixels, int32_t length,
               int32_t format);
  // The DEF form: the full size and the stored (cropped) rectangle within it.
  CSpriteFrame(const char* name, int32_t fullWidth, int32_t fullHeight, const uint8_t* pixels, int32_t length,
               int32_t format, int32_t croppedWidth, int32_t croppedHeight, int32_t croppedX,
               int32_t croppedY);
  // Frees the data and releases the sheet (a bound frame's).
  ~CSpriteFrame() override;

  // Binds the HD picture: the entry frameBaseName (or, for a palette-cycled frame, its phases
  // "<name>_0" ...) of the sheet of the sprite sheet name, one reference taken; the HD rectangle is the
  // stored one widened by the entry's margins; the frame's flags come from the sprite flag table. A
  // missing sheet or entry, an empty cycle, a widened rectangle outside the frame or too many flags is a
  // broken install: it halts after a log line naming the sheet and the frame. Answers 1.
  int32_t BindSheetFrame(const char* spriteSheetName, const char* frameBaseName, Vorlix__SpriteSheet* sheet);
  // Binds the frame to another sheet of the same layout (a player colour), keeping its cycle entries.
  void RebindSheetFrame(Vorlix__SpriteSheet* sheet);

  // Make the six values describe the visible part (relative to the stored data for ClipToBuffer, to the
  // widened rectangle for ClipToTexture), clipped to [clipLeft, clipRight) x [0, clipBottom) and to the
  // rectangle; false when nothing is left.
  bool ClipToBuffer(int32_t& sx, int32_t& sy, int32_t& w, int32_t& h, int32_t& dx, int32_t& dy,
                    int32_t clipBottom, bool mirror, bool vflip, int32_t clipLeft, int32_t clipRight) const;
  bool ClipToTexture(int32_t& sx, int32_t& sy, int32_t& w, int32_t& h, int32_t& dx, int32_t& dy,
                     int32_t clipBottom, bool mirror, bool vflip, int32_t clipLeft, int32_t clipRight) const;

  // --- SD blitters -----------------------------------------------------------------------------------
  // Plain (format 1; 0 and 2 go to the rows draw, 3 to the segmented draw): literals through the palette;
  // runs filled with their code's colour, or left alone with skipRuns.
  void DrawToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst, int32_t dx, int32_t dy,
                    int32_t dw, int32_t dh, int32_t dpitch, const TPalette16* palette, bool mirror,
                    bool skipRuns);
  // Windowed (format 1; 0 and 2 rows, 3 segmented), cut at the horizontal clip window when it is active:
  // with an outline colour, code 1 three quarters, 4 halved, 5 to 7 the outline colour; without, codes 1
  // and 7 three quarters, 4 and 6 halved; other runs transparent.
  void DrawWindowedToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst, int32_t dx,
                            int32_t dy, int32_t dw, int32_t dh, int32_t dpitch, const TPalette16* palette,
                            bool mirror, uint16_t outline);
  // Segmented (format 3; 0 and 2 rows, 1 windowed): literals; code 5 the outline colour when one is
  // given; other runs transparent.
  void DrawSegmentedToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst, int32_t dx,
                             int32_t dy, int32_t dw, int32_t dh, int32_t dpitch, const TPalette16* palette,
                             bool mirror, uint16_t outline);
  // Rows (formats 0 and 2; 1 plain with skipRuns, 3 segmented): format 0 copies every pixel, format 2
  // draws literals; vflip draws upside down.
  void DrawRowsToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst, int32_t dx, int32_t dy,
                        int32_t dw, int32_t dh, int32_t dpitch, const TPalette16* palette, bool mirror,
                        bool vflip);
  // Format 3 only: literals blended 50 % over the destination.
  void DrawTranslucentToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst, int32_t dx,
                               int32_t dy, int32_t dw, int32_t dh, int32_t dpitch, const TPalette16* palette,
                               bool mirror);
  // Format 3 only: code 1 three quarters, code 4 halved; nothing else drawn.
  void DrawShadowToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst, int32_t dx, int32_t dy,
                          int32_t dw, int32_t dh, int32_t dpitch, const TPalette16* palette, bool mirror);
  // Format 2 only: codes 1 and 2 three quarters, 3 and 4 halved; nothing else drawn.
  void DrawDarkenedToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst, int32_t dx,
                            int32_t dy, int32_t dw, int32_t dh, int32_t dpitch, const TPalette16* palette,
                            bool mirror);
  // The whole frame at (dx, dy): without blend the plain draw with skipRuns; with it formats 0 and 2 the
  // rows draw, 3 the translucent draw, 1 its literals blended 50 % (runs skipped).
  void DrawBlendedToBuffer(uint16_t* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t dpitch,
                           const TPalette16* palette, bool mirror, bool blend);

  // --- HD blitters (the sheet entry; nothing for an unbound frame or a null target) ------------------
  void DrawToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target, int32_t dx,
                     int32_t dy, int32_t tw, int32_t th, bool mirror);
  // The entry's shadow first when it has one; then the frame, outlined in the colour when one is given.
  void DrawWindowedToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target,
                             int32_t dx, int32_t dy, int32_t tw, int32_t th, bool mirror, uint16_t outline);
  // The frame; then, with a player flag code (63 to 71), the frame's flags in that colour.
  void DrawSegmentedToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target,
                              int32_t dx, int32_t dy, int32_t tw, int32_t th, bool mirror,
                              int32_t playerFlag);
  // A palette-cycled frame draws the phase of gPaletteCycleCounter.
  void DrawRowsToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target, int32_t dx,
                         int32_t dy, int32_t tw, int32_t th, bool mirror, bool vflip);
  // The sheet page drawn directly at alpha 0.5.
  void DrawTranslucentToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target,
                                int32_t dx, int32_t dy, int32_t tw, int32_t th, bool mirror);
  // Both only when the entry has a shadow: the shadow.
  void DrawShadowToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target, int32_t dx,
                           int32_t dy, int32_t tw, int32_t th, bool mirror);
  void DrawDarkenedToTexture(int32_t sx, int32_t sy, int32_t w, int32_t h, Vorlix__Texture* target,
                             int32_t dx, int32_t dy, int32_t tw, int32_t th, bool mirror);
  void DrawBlendedToTexture(Vorlix__Texture* target, int32_t dx, int32_t dy, int32_t tw, int32_t th,
                            bool mirror, bool blend);

  // A rectangle of the full frame; width and height 0 when it is empty.
  struct Box {
    int32_t x = 0, y = 0, width = 0, height = 0;
  };
  // The part of the full frame, unmirrored and unflipped, that a draw of the frame can change (all but the
  // plain draw that fills runs, which paints its whole stored rectangle): the smallest rectangle holding
  // every pixel of the SD picture that is not clear (literal pixels, runs of any code but 0, every pixel of
  // format 0), widened on each side by the HD entry's margins (an HD picture reaches past what it shows as
  // far as past the stored rectangle) and cut to the HD rectangle. Found from the stored pixels at the first
  // call and kept with the frame, whose pixels never change; the margins are the bound entry's at each call.
  // A frame stored with a wide clear border (the radar's view frames) is drawn, and its place drawn again,
  // only there.
  Box DrawnBox() const;

  // The stored rectangle (the SD picture's) within the full frame.
  int32_t StoredX() const { return storedX; }
  int32_t StoredY() const { return storedY; }
  int32_t StoredWidth() const { return storedWidth; }
  int32_t StoredHeight() const { return storedHeight; }
  const uint8_t* Data() const { return data; }
  int32_t DataLength() const { return dataLength; }
  bool IsBound() const { return spriteSheetRef != nullptr; }

  Vorlix__SpriteSheet* spriteSheetRef = nullptr;
  Vorlix__SheetFrameInfo spriteSheetInfo;
  int32_t palCycleFlags = 0;
  std::vector<Vorlix__SheetFrameInfo> palAnimSheetInfo;
  int32_t nbCycle = 0;
  std::string frameName;  // the frame's base name, upper case
  CSpriteFrameFlag flags[VORLIX_MAX_FLAGS_BY_BUILD];
  int32_t format = 0;
  int32_t Width = 0;  // the full frame
  int32_t Height = 0;
  int32_t CroppedWidth = 0;  // the stored rectangle widened by the HD margins
  int32_t CroppedHeight = 0;
  int32_t CroppedX = 0;
  int32_t CroppedY = 0;

 private:
  struct Rect {
    int32_t x, y, w, h;
  };
  bool Clip(const Rect& r, int32_t& sx, int32_t& sy, int32_t& w, int32_t& h, int32_t& dx, int32_t& dy,
            int32_t clipBottom, bool mirror, bool vflip, int32_t clipLeft, int32_t clipRight) const;
  void Widen(const Vorlix__SheetFrameInfo& entry);
  // The clip edges of a windowed draw into a destination dw wide.
  static void WindowEdges(int32_t dw, int32_t& clipLeft, int32_t& clipRight);
  // Draws the entry (or its shadow) for the clipped part.
  void DrawEntry(const Vorlix__SheetFrameInfo& entry, int32_t sx, int32_t sy, int32_t w, int32_t h,
                 Vorlix__Texture* target, int32_t dx, int32_t dy, bool mirror, bool vflip, int32_t program,
                 uint32_t colour, float alpha, bool shadow);
  template <class Op>
  void Blit(int32_t decodeFormat, int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst, int32_t dx,
            int32_t dy, int32_t dh, int32_t dpitch, bool mirror, bool vflip, int32_t clipLeft,
            int32_t clipRight, Op& op) const;

  int32_t storedX = 0;
  int32_t storedY = 0;
  int32_t storedWidth = 0;
  int32_t storedHeight = 0;
  int32_t rowLength = 0;  // the stored width: the row pitch of format 0
  uint8_t* data = nullptr;
  int32_t dataLength = 0;
  // DrawnBox's box of the SD picture, once found.
  mutable Box sdDrawnBox;
  mutable bool sdDrawnBoxFound = false;
};
