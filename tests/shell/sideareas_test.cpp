// The side areas of the widened screen: marble tiles, the leather strips over the box pattern, the main
// menu's HD borders and its sword.
#include <gtest/gtest.h>

#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_texture.h"
#include "shell/maindriver.h"
#include "shell/sideareas.h"
#include "support/shell_art.h"

namespace {

constexpr uint16_t kUntouched = 0x1234;

// 960 pixels wide: strips of 80 pixels.
class SideAreas : public ShellArtTest {
 protected:
  void SetUp() override {
    ShellArtTest::SetUp();
    OpenManagers(false);
    // Whatever still holds this colour after a draw was not drawn on, which is how the cases find
    // the edges of the strips.
    screenBitmap->FillRect(0, 0, screenBitmap->Width, 600, kUntouched);
  }
  void TearDown() override {
    // The side art goes back first, while what the base fixture opened still stands.
    ReleaseSideAreaArt();
    ShellArtTest::TearDown();
  }
  static uint16_t Marble(int frame) { return WidgetArtColour(MarbleIndex(frame)); }
};

class NarrowScreen : public SideAreas {
 protected:
  // Set in the constructor because googletest calls SetUp after it, and SetUp opens the managers
  // at this width.
  NarrowScreen() { windowWidth = 800; }
};

class SlimSides : public SideAreas {
 protected:
  SlimSides() { windowWidth = 840; }
};

// A tile's frame is 4 * (row counter % 4) + column. Column 1 starts at counter 19, so its top
// frame is 4 * 3 + 1 = 13, and one row down 20 % 4 = 0 gives frame 1. The innermost 32 pixels
// belong to the edge, whose frames count from 24 on the left and 32 on the right and whose rows
// start again at 0.
TEST_F(SideAreas, MarbleTilesRunTheirRowCounterOnFromColumnToColumn) {
  ASSERT_EQ(SideAreaWidth(), 80);
  DrawMarbleSideAreas();
  struct Case {
    int x, y, frame;
  };
  // Column 0 takes 19 rows (the last 24 high), so column 1 starts at row counter 19 % 4 = 3.
  const Case cases[] = {
      {0, 0, 0},   {31, 31, 0},  {0, 32, 4},   {0, 96, 12},  {0, 128, 0},   {0, 599, 8},
      {32, 0, 13}, {32, 32, 1},  {47, 0, 13},  {48, 0, 24},  {79, 0, 24},   {48, 32, 25},
      {48, 96, 27}, {79, 599, 26}, {880, 0, 32}, {911, 64, 34}, {912, 0, 13}, {944, 0, 10}, {959, 599, 2},
  };
  // On the right the columns count from x = 880, where the edge covers column 0. So x = 944 is
  // column 2, with its counter starting at 38: 38 % 4 = 2 gives frame 4 * 2 + 2 = 10.
  for (const Case& c : cases) EXPECT_EQ(Sd(c.x, c.y), Marble(c.frame)) << c.x << "," << c.y;
  EXPECT_EQ(Sd(80, 0), kUntouched) << "the game area is left alone";
  EXPECT_EQ(Sd(879, 599), kUntouched);
  EXPECT_COLOUR(Hd(0, 32), WidgetArtArgb(MarbleIndex(4)), 8);
  EXPECT_COLOUR(Hd(880, 0), WidgetArtArgb(MarbleIndex(32)), 8);
}

// Here (840 - 800) / 2 = 20 pixels are narrower than the 32-pixel edge, so only edge frames show.
// At y = 599 the row is 599 / 32 = 18, and 18 % 4 = 2 gives frame 32 + 2 = 34.
TEST_F(SlimSides, ATwentyPixelStripIsOneColumnUnderTwentyPixelEdges) {
  ASSERT_EQ(SideAreaWidth(), 20);
  DrawMarbleSideAreas();
  EXPECT_EQ(Sd(0, 0), Marble(24));
  EXPECT_EQ(Sd(19, 32), Marble(25));
  EXPECT_EQ(Sd(20, 0), kUntouched);
  EXPECT_EQ(Sd(819, 0), kUntouched);
  EXPECT_EQ(Sd(820, 0), Marble(32));
  EXPECT_EQ(Sd(839, 599), Marble(34)) << "row 18 of the right edge";
}

// With a width of 0 both draw calls must return without touching a pixel, the outermost columns
// included.
TEST_F(NarrowScreen, AnEightHundredPixelScreenHasNoSides) {
  ASSERT_EQ(SideAreaWidth(), 0);
  DrawMarbleSideAreas();
  DrawLeatherSideAreas();
  for (int x : {0, 399, 799})
    for (int y : {0, 599}) EXPECT_EQ(Sd(x, y), kUntouched) << x << "," << y;
}

TEST_F(SideAreas, LeatherStripsEdgeTheBoxPattern) {
  DrawLeatherSideAreas();
  const uint16_t edge = WidgetArtColour(201), box = WidgetArtColour(200);
  struct Case {
    int x, y;
    uint16_t colour;
  };
  // The edge colour comes back at x = 40 and at x = 920 = 880 + 40, so the right side's pattern
  // starts at its own left end and does not run on from the left side.
  const Case cases[] = {
      {0, 0, edge}, {1, 0, box}, {40, 0, edge}, {0, 24, edge}, {65, 599, box},
      {894, 0, box}, {920, 0, edge}, {959, 599, box},
  };
  for (const Case& c : cases) EXPECT_EQ(Sd(c.x, c.y), c.colour) << c.x << "," << c.y;
  // The inner strips: 14 columns of the leather's left part on the left, of its part from column 14 on the
  // right, in steps of 64 rows from a picture 70 rows high.
  for (int y : {0, 63, 64, 599}) {
    // The 14 columns end at the game area: 80 - 14 = 66 on the left, 880 + 13 = 893 on the right.
    // Rows 63 and 64 lie on both sides of the first step.
    EXPECT_EQ(Sd(66, y), 0xF800) << y;
    EXPECT_EQ(Sd(79, y), 0xF800) << y;
    EXPECT_EQ(Sd(880 + 0, y), 0x07E0) << y;
    EXPECT_EQ(Sd(893, y), 0x07E0) << y;
  }
  EXPECT_EQ(Sd(80, 0), kUntouched);
  EXPECT_EQ(Sd(879, 0), kUntouched);
  EXPECT_COLOUR(Hd(70, 300), kRed, 24);
}

// HD columns (factor 2): the game area runs from 160 to 1759.
class MenuBorders : public SideAreas {
 protected:
  void SetUp() override {
    SideAreas::SetUp();
    // White marks the HD pixels that no border or sword has covered.
    FillBackbuffer({0, 0, 960, 600}, kWhite);
  }
  void TearDown() override {
    // The borders are globals, so a texture left in them would reach the next test. A case that
    // sets none leaves null, which is skipped.
    for (Vorlix__Texture** border : {&vorlix_leftBorder, &vorlix_rightBorder}) {
      if (*border) Delete(*border);
      *border = nullptr;
    }
    SideAreas::TearDown();
  }
  // A border of w x 1200 HD pixels: red with its last column blue (left) or its first column green (right).
  static Vorlix__Texture* Border(int w, bool left) {
    std::vector<uint32_t> argb(static_cast<size_t>(w) * 1200, kRed);
    for (int y = 0; y < 1200; ++y) argb[static_cast<size_t>(y) * w + (left ? w - 1 : 0)] = left ? kBlue : kGreen;
    return MakeTexture(w, 1200, argb);
  }
};

// Each border overlaps the game area by one HD column. 100 columns ending on 160 begin at 160 - 99
// = 61, so 60 stays white; the right border begins on 1759, the game area's last column.
TEST_F(MenuBorders, TheBordersMeetTheGameAreasOuterColumns) {
  vorlix_leftBorder = Border(100, true);
  vorlix_rightBorder = Border(100, false);
  DrawWideScreenBorders();
  EXPECT_COLOUR(TexturePixel(backbufferTex, 160, 600), kBlue, 2) << "the left border's last column";
  EXPECT_COLOUR(TexturePixel(backbufferTex, 159, 600), kRed, 2);
  EXPECT_COLOUR(TexturePixel(backbufferTex, 61, 0), kRed, 2);
  EXPECT_COLOUR(TexturePixel(backbufferTex, 60, 0), kWhite, 2) << "a side wider than the border keeps its edge";
  EXPECT_COLOUR(TexturePixel(backbufferTex, 161, 600), kWhite, 2);
  EXPECT_COLOUR(TexturePixel(backbufferTex, 1759, 1199), kGreen, 2) << "the right border's first column";
  EXPECT_COLOUR(TexturePixel(backbufferTex, 1758, 0), kWhite, 2);
  EXPECT_COLOUR(TexturePixel(backbufferTex, 1760, 0), kRed, 2);
}

// The 200 columns are cut to the side's 160. On the left the inner ones remain, on columns 1 to
// 160; on the right the first ones remain, on 1439 to 1598.
TEST_F(MenuBorders, ABorderWiderThanTheSideShowsItsInnerPart) {
  vorlix_leftBorder = Border(200, true);
  vorlix_rightBorder = Border(200, false);
  Bitmap16Bit backdrop(nullptr, 640, 600);
  mainBack = &backdrop;
  DrawWideScreenBorders();
  // The backdrop is a local, so the global must let go of it before the test returns.
  mainBack = nullptr;
  EXPECT_COLOUR(TexturePixel(backbufferTex, 0, 0), kWhite, 2) << "drawn from column 1";
  EXPECT_COLOUR(TexturePixel(backbufferTex, 1, 0), kRed, 2);
  EXPECT_COLOUR(TexturePixel(backbufferTex, 160, 0), kBlue, 2);
  // Beside a backdrop 640 wide, the right border starts on its last HD column.
  EXPECT_COLOUR(TexturePixel(backbufferTex, 160 + 1280 - 1, 0), kGreen, 2);
  EXPECT_COLOUR(TexturePixel(backbufferTex, 160 + 1280 - 2, 0), kWhite, 2);
  EXPECT_COLOUR(TexturePixel(backbufferTex, 160 + 1280 - 1 + 159, 0), kRed, 2) << "as wide as the side";
}

TEST_F(MenuBorders, TheSwordLandsBesideTheGameAreasLeftEdge) {
  Vorlix__Texture* sword = MakeTexture(10, 10, std::vector<uint32_t>(100, kGreen));
  sword->drawMenuSword();
  // The sword's pixels are already in the back buffer, so the texture can go before they are read.
  Delete(sword);
  EXPECT_COLOUR(TexturePixel(backbufferTex, 160, 270), kGreen, 2);
  EXPECT_COLOUR(TexturePixel(backbufferTex, 169, 279), kGreen, 2);
  EXPECT_COLOUR(TexturePixel(backbufferTex, 159, 270), kWhite, 2);
  EXPECT_COLOUR(TexturePixel(backbufferTex, 160, 269), kWhite, 2);
}

}  // namespace
