// Bitmap fonts: 256 glyphs of one height, each with its own width and bearings, drawn in a colour of a
// text palette with a built-in shadow. A font draws into both pictures of a Bitmap16Bit
// (render/bitmap16.h): the glyph's pixels into the 16-bit buffer and the same glyph of the HD font of the
// same name (a distance-field texture, render/vorlix_hdassets.h) into the HD texture. On top of single
// glyphs it measures text, counts the lines that word wrap gives in a box, and draws text in a box with
// wrapping, alignment, a highlight switched by braces and a text-entry caret.
//
// The font entry of the language bitmap archive, little-endian:
//   0     5      not read
//   5     1      glyph height in pixels (unsigned)
//   6     1      vertical offset added to the y of every line drawn (signed)
//   7     25     not read
//   32    3072   256 x (s32 left bearing, s32 width, s32 right bearing), by character code
//   3104  1024   256 x u32 offset of the glyph's pixels within the glyph data
//   4128  ...    glyph data: per glyph, height rows of width bytes: 0 clear, 255 ink, others shadow
// A character's advance is left bearing + width + right bearing; any of the three may be negative.
// font::ParseEntry refuses an entry too short for its head, metrics beyond +-FONT_MAX_METRIC, or a glyph
// whose pixels lie outside the glyph data.
//
// Markup: "{" switches the highlight on and "}" off (both take no width); "\n" ends a line. A colour
// argument c selects palette entry c & 0xFF when bit 0x100 is set, else c + 9; the highlight uses the
// next entry; shadow pixels always use entry 32. Characters index the tables as unsigned bytes.
//
// Threads: game thread only. The HD glyph draw takes the renderer lock itself unless the depth-sorted
// batch is open (render/vorlix_batch.h), whose lock it then relies on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/palette.h"
#include "render/resource.h"

class Bitmap16Bit;
struct Vorlix__FontInfo;

constexpr int FONT_HEAD_SIZE = 4128;
constexpr int FONT_GLYPHS = 256;
// Bearings and widths beyond this are refused: no font of the game comes near, and it keeps every sum of
// advances far inside 64 bits.
constexpr int32_t FONT_MAX_METRIC = 4096;
// The largest font entry read.
constexpr uint32_t FONT_MAX_ENTRY_SIZE = 8u << 20;
// The glyph of the text-entry caret ("_").
constexpr uint8_t FONT_CARET_GLYPH = 95;
constexpr int FONT_SHADOW_ENTRY = 32;

// DrawText's flags: centre each line, right-align each line, centre the block vertically, put the block
// at the bottom.
enum : int32_t { FONT_CENTRE = 1, FONT_RIGHT = 2, FONT_MIDDLE = 4, FONT_BOTTOM = 8 };

struct FontGlyphMetrics {
  int32_t leftBearing = 0;
  int32_t width = 0;
  int32_t rightBearing = 0;
};

// The head of a font entry, as read.
struct FontHead {
  uint8_t height = 0;
  int8_t verticalOffset = 0;
  FontGlyphMetrics metrics[FONT_GLYPHS];
  uint32_t offsets[FONT_GLYPHS] = {};
};

// Where DrawText puts a line: the characters [start, start + length) of the text at (x + shift, y + top).
struct TextLine {
  size_t start;
  int32_t length;
  int32_t shift;
  int32_t top;
};

// The measuring and wrapping of a font, over its head alone: how DrawText lays text out in a box and what
// the width queries answer. Braces measure nothing; every line takes at least one character, so every
// text ends whatever the box. Any thread.
class TextLayout {
 public:
  explicit TextLayout(const FontHead& head) : head_(head) {}
  // left bearing + width + right bearing.
  int32_t Advance(uint8_t ch) const;
  // The lines DrawText draws for a box of bw x bh and its flags (FONT_...).
  std::vector<TextLine> Lines(const char* text, int32_t bw, int32_t bh, int32_t flags) const;
  int32_t CountLines(const char* text, int32_t bw) const;
  int32_t LineWidth(const char* text) const;
  int32_t MaxLineWidth(const char* text) const;
  int32_t MaxWordWidth(const char* text) const;
  int32_t MaxWrappedWidth(const char* text, int32_t bw) const;

 private:
  struct Wrap {
    size_t next;    // where the next line starts
    int32_t width;  // of what is drawn
  };
  // The wrap of CountLines and MaxWrappedWidth: the line that starts at pos.
  Wrap WrapLine(const char* text, size_t pos, int32_t bw) const;
  // The widest run of characters between line breaks (and spaces too when spaceEndsRun).
  int32_t WidestRun(const char* text, bool spaceEndsRun) const;
  int64_t Width(char c) const;

  const FontHead& head_;
};

// Called with every text font::DrawText draws, when set: an autopilot run logs the texts its screens
// showed, so that a run can say what a player read. Game thread only.
extern void (*gTextDrawnObserver)(const char* text);

class font : public resource {
 public:
  // Takes the head and glyphDataLength bytes of glyph data (ParseEntry has checked them) and binds the HD
  // font of the same name, which must be loaded: a missing one is a broken install and halts after a log
  // line naming it. The text palette starts black; the resource manager copies "game.pal" into it.
  font(const char* name, const FontHead& head, int32_t glyphDataLength, const uint8_t* glyphData);
  ~font() override;

  // Reads an entry's bytes into a head and the glyph data; false with the reason otherwise.
  static bool ParseEntry(const uint8_t* bytes, size_t size, FontHead& head, std::vector<uint8_t>& glyphData,
                         std::string& error);

  // The SD pixels of a glyph (its top-left at (x + left bearing, y), ink in colours[entry & 0xFF], shadow
  // in colours[32]) into a buffer of dw x dh pixels with rows of dpitch bytes, cut to it.
  static void BlitGlyph(const FontHead& head, const uint8_t* glyphData, const uint16_t* colours, uint8_t ch,
                        uint16_t* pixels, int32_t dw, int32_t dh, int32_t dpitch, int32_t x, int32_t y,
                        int32_t entry);
  // The glyph of ch with its top-left at (x + left bearing, y) in palette entry `entry`, cut to the
  // destination; then its HD glyph.
  void DrawGlyph(uint8_t ch, Bitmap16Bit* destination, int32_t x, int32_t y, int32_t entry);
  // The HD glyph alone, onto the destination's texture; nothing when the HD font has no such glyph or
  // the destination has no texture of its own.
  void DrawGlyphHD(uint8_t ch, Bitmap16Bit* destination, int32_t x, int32_t y, int32_t entry);
  // length characters of text on one line from (x, y), inside the box (bx, by, bw, bh): a line that
  // does not fit the box vertically is not drawn, characters left of the box are skipped and the line
  // ends at the first that would pass its right edge. caret: the index at which the caret is drawn, -1
  // for none.
  void DrawRun(const char* text, int32_t length, Bitmap16Bit* destination, int32_t x, int32_t y,
               int32_t colour, int32_t bx, int32_t by, int32_t bw, int32_t bh, int32_t caret);
  // The text wrapped into the box at (x, y) of bw x bh, with DrawText's flags (FONT_...) and a caret
  // index (-1 for none). Every line consumes at least one character, so every text ends.
  void DrawText(const char* text, Bitmap16Bit* destination, int32_t x, int32_t y, int32_t bw, int32_t bh,
                int32_t colour, int32_t flags, int32_t caret);
  // The number of lines the text wraps to in a box bw wide (0 for an empty text).
  int32_t CountLines(const char* text, int32_t bw);
  // The width of the text up to its first line break.
  int32_t GetLineWidth(const char* text);
  // The width of its widest line.
  int32_t GetMaxLineWidth(const char* text);
  // The width of its widest word.
  int32_t GetMaxWordWidth(const char* text);
  // The width of its widest line once wrapped in a box bw wide.
  int32_t GetMaxWrappedWidth(const char* text, int32_t bw);

  // A character's advance; braces measure 0 wherever widths are summed.
  int32_t Advance(uint8_t ch) const { return TextLayout(head).Advance(ch); }
  int32_t Height() const { return head.height; }
  // The palette entry of a colour argument (see above), in 0 to 255.
  static int32_t ColourEntry(int32_t colour);

  FontHead head;
  TPalette16 palette;  // the text colours
  uint8_t* glyphData = nullptr;
  int32_t glyphDataLength = 0;
  Vorlix__FontInfo* hdFont = nullptr;
  uint8_t outline = 0;  // "Verd10B.fnt": the HD glyphs are outlined
};
