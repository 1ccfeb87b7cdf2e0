// Art and screens for the tests of the toolkit's widgets and the software cursor: palettes, 8-bit and
// 24-bit bitmaps, DEF sprites (cursors, buttons, creatures, icons) and a font in the archives with their
// HD sheets, and the window, input and mouse managers opened on the screen when a test asks.
//
// Every picture is drawn from the art palette (WidgetArtColour): ink indexes are 10 and above, index 0 is
// clear. The HD sheets show the same indexes through the same palette, so a pixel's HD colour is near
// its SD colour.
//
// The sprites:
//   crdeflt.def  (type 70) the pointer: three 16 x 16 frames, a right triangle of index 40, 60 and 80
//   crspell.def  (type 70) the spell cursor: three 8 x 8 squares of index 100, 110 and 120
//   artifact.def (type 70) the artifact cursor: one frame of 80 x 70 of index 90, larger than the cursor
//   ibtn.def     (type 71) a 20 x 10 button: frames of index 130 (up), 140 (pressed), 150 (disabled),
//                160 (lit), each with a 1-pixel rim of index 30
//   ibtn2.def    (type 71) a button with two frames only: index 170 and 180
//   ccrtr.def    (type 66) a creature: groups 0 (2 frames), 1, 2, 20 and 21 (one frame each), 12 x 10
//   ccalm.def    (type 66) a creature without transition groups: groups 0 and 2
//   cstill.def   (type 66) a creature whose only group is 5
//   ctall.def    (type 66) a portrait 40 x 300 whose 10 x 20 content lies at (12, 270), index 200
//   icorner.def  (type 71) an icon: frame 0 is 6 x 4 of index 210, frame 1 of index 220
//   default.def  the default sprite, 4 x 4 of index 250
// The bitmaps: "panel.pcx" 6 x 4 (index 0 in its first column's odd rows), "tile.pcx" 4 x 3, ADVMAP.pcx 2 x 2
// (a player-colour bitmap of indexes 224 to 227), default.pcx, and the 24-bit TPMage.pcx (8 x 6, red above
// blue). The palettes game.pal (the art palette), default.pal (greys) and Players.pal.
// The font smalfont.fnt: every character from '!' to '~' a 3 x 5 block of ink, advance 4; a space
// advances 2. medfont.fnt measures the same, but its '*' is the block's middle column and its '_' its
// bottom row.
//
// The dialogs' art: "dialgbox.def" (eight 64 x 64 pieces of index 32 + n, a sheet for each player
// colour), "iOkay.def" (64 x 30, index 130 + frame), "iCancel.def" (170 + frame), the pictures
// "resour82.def" (20 x 16, 8 frames), "resource.def" (30 x 24), "pskill.def" (24 x 20), "spellScr.def"
// (30 x 40), "secsk82.def" (22 x 18), "twcrport.def" (28 x 32), "crest58.def" (26 x 26), "ilck82.def" and
// "imrl82.def" (20 x 18), "HALLCSTL.def" (40 x 20), each frame f of a solid index; the slider's
// "islider.def" (16 x 16: arrows 180 to 183, the thumb 184 rimmed); the bitmaps "diboxbck.pcx" (16 x 16),
// "Box64x30.pcx" (66 x 32 of index 90), "slider.pcx" (200 x 16, indexes 190 to 193 in turn), "sliderV.pcx"
// (16 x 200, 194 to 197) and "entry.pcx" (8 x 12 of index 230).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/inputmgr.h"
#include "shell/mousemgr.h"
#include "shell/winmgr.h"
#include "support/archive_fixture.h"
#include "support/palette_writer.h"

// The art palette: reserved indexes 0 to 9 black, index i (10 and above) red i, green (i x 3) mod 256,
// blue 255 - i.
PaletteColours WidgetArtPalette();
// Players.pal: player colour p's entry 32p + k is red 30p, green 8k, blue 100.
PaletteColours WidgetPlayersPalette();
// An index's colour in RGB565 and as 0xAARRGGBB.
uint16_t WidgetArtColour(int index);
uint32_t WidgetArtArgb(int index);
uint16_t WidgetPlayerColour(int player, int k);

// The art font: every character from '!' to '~' a 3 x 5 block of ink, advance 4; a space advances 2.
struct FontSpec;
FontSpec WidgetArtFont();
constexpr int kArtFontHeight = 5;
constexpr int kArtFontAdvance = 4;

class WidgetArtTest : public ArchiveTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the window manager on the screen (black), then the input manager and, when asked, the mouse
  // manager, with the cursor hooks and the idle tick installed as the program has them.
  void OpenManagers(bool withMouse = true);

  // The back buffer, what the SD picture shows, and the HD back buffer at an SD pixel's centre.
  static uint16_t Sd(int x, int y);
  static uint16_t Shown(int x, int y);
  static uint32_t Hd(int x, int y);
  // The back buffer filled with a busy pattern (both pictures) and pushed: every pixel differs from its
  // neighbours.
  static void PaintPattern();
  static uint16_t PatternAt(int x, int y);

  // More art for a fixture that needs it, added to what SetUp puts into the archives.
  struct ExtraArt {
    std::vector<LodFixtureEntry> dataBitmaps;
    std::vector<LodFixtureEntry> locBitmaps;
    std::vector<LodFixtureEntry> dataSprites;
    std::vector<PakFixtureEntry> bitmapSheets;
    std::vector<PakFixtureEntry> spriteSheets;
    // The sprites the program looks up in the language folder (buttons with words), with their sheets.
    std::vector<LodFixtureEntry> locSprites;
    std::vector<PakFixtureEntry> locSpriteSheets;
  };
  virtual void AddArt(ExtraArt&) {}

  std::unique_ptr<heroWindowManager> windows;
  std::unique_ptr<inputManager> input;
  std::unique_ptr<mouseManager> mouse;
};
