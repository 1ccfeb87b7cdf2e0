// Art for the tests of the main driver's screens, over the widget art (support/widget_art.h) and its
// palette: the screen is widened (a window of windowWidth x 600 gives an enlarged width of windowWidth).
//
//   edg.def       36 frames of 32 x 32, frame i all index MarbleIndex(i)
//   loadprog.def  20 frames of 16 x 16, piece i all index PieceIndex(i)
//   DiBoxBck.pcx  an 8-bit tile of 40 x 24: index 200 with its first column 201
//   leather.pcx   24-bit, 30 x 70: columns 0 to 13 red, 14 to 29 green (the HD sheet alike)
//   loadbar.pcx   24-bit, 800 x 560, blue (the HD sheet alike)
//   iOkay.def     the OK button: 4 frames of 64 x 30, frame i all index PieceIndex(i)
//   cradvntr.def  the busy cursor: one frame of 16 x 16, all index PieceIndex(0)
//   genrltxt.txt  line n is "Line n", but for line 116: "Days %d"
//   advevent.txt  two lines
//   medfont.fnt, bigfont.fnt  the art font
#pragma once

#include <cstdint>

#include "support/widget_art.h"

constexpr int kShellArtGeneralLines = 800;

class ShellArtTest : public WidgetArtTest {
 protected:
  explicit ShellArtTest(int width = 960) {
    windowWidth = width;
    windowHeight = 600;
  }
  void AddArt(ExtraArt& art) override;

  static uint8_t MarbleIndex(int frame) { return static_cast<uint8_t>(20 + frame); }
  static uint8_t PieceIndex(int piece) { return static_cast<uint8_t>(100 + piece); }
};
