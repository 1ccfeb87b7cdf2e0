// Text widgets: the label's press, release and command table (a hidden label still takes its texts, one
// that is not mouse-sensitive takes nothing), its drawing (alignment, the disabled colour, the background
// colour of the game palette, values outside the palettes), and the bitmap-backed label's tiling.
#include "shell/textwidget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/bitmap16.h"
#include "render/font.h"
#include "shell/kb.h"
#include "support/test_widgets.h"
#include "support/widget_messages.h"
#include "support/widget_art.h"

namespace {

using namespace widget_flags;
// Rows here check messages and state alone, with no drawing. The shell is reset on both sides of
// each test, so nothing set in it carries over to another one.
class LabelTable : public testing::Test {
 protected:
  void SetUp() override { ResetShellForTests(); }
  void TearDown() override { ResetShellForTests(); }
};

TEST_F(LabelTable, PressesReleasesAndCommands) {
  // A text command carries its string as an address in an integer, hence the casts in the rows.
  static const char* const kNew = "new";
  // Each row also gives the text and colour after it.
  struct Case {
    // In order: name, flags before, message, expected answer, the message's text afterwards (empty
    // when none is expected), flags afterwards.
    WidgetMessageCase row;
    std::string text;
    int32_t colour;
  };
  // The label below sits at 10,20 in a window at 100,50 and is 30 x 12, so it covers x 110 to 139
  // and y 70 to 81. Hence 139,81 is the last pixel inside and 140,70 the first outside. The
  // releases at 0,0 are far off the label and are still answered: the pressed flag decides, not
  // the position.
  const Case cases[] = {
      {{"left press inside", S | D, MouseMessage(8, 110, 70, 3), 2, "512/12/9/3", S | D | P}, "old", 1},
      {{"right press inside", S | D, MouseMessage(32, 139, 81), 2, "512/14/9/512", S | D}, "old", 1},
      {{"press outside", S | D, MouseMessage(8, 140, 70), 0, "", S | D}, "old", 1},
      {{"press on a hidden label", S, MouseMessage(8, 110, 70), 0, "", S}, "old", 1},
      {{"left press while input-ignored", S | D | I, MouseMessage(8, 110, 70), 0, "", S | D | I}, "old", 1},
      {{"right press while input-ignored", S | D | I, MouseMessage(32, 110, 70), 2, "512/14/9/512", S | D | I}, "old", 1},
      {{"left release after a press", S | D | P, MouseMessage(16, 0, 0, 3), 2, "512/13/9/3", S | D}, "old", 1},
      {{"right release after a press", S | D | P, MouseMessage(64, 0, 0), 2, "512/13/9/512", S | D}, "old", 1},
      {{"right release without a press", S | D, MouseMessage(64, 110, 70), 0, "", S | D}, "old", 1},
      {{"release on a hidden pressed label", S | P, MouseMessage(16, 110, 70), 0, "", S | P}, "old", 1},
      {{"set text", S | D, CommandMessage(3, 9, reinterpret_cast<intptr_t>(kNew)), 1, "", S | D}, "new", 1},
      {{"set colour", S | D, CommandMessage(8, 9, 6), 1, "", S | D}, "old", 6},
      {{"set text on a hidden label", S, CommandMessage(3, 9, reinterpret_cast<intptr_t>(kNew)), 1, "", S}, "new", 1},
      {{"set text elsewhere", S | D, CommandMessage(3, 8, reinterpret_cast<intptr_t>(kNew)), 0, "", S | D}, "old", 1},
      {{"set text, not mouse-sensitive", D, CommandMessage(3, 9, reinterpret_cast<intptr_t>(kNew)), 0, "", D}, "old", 1},
      {{"set colour, not mouse-sensitive", D, CommandMessage(8, 9, 6), 0, "", D}, "old", 1},
      {{"press, not mouse-sensitive", D, MouseMessage(8, 110, 70), 0, "", D}, "old", 1},
      {{"mouse move inside", S | D, MouseMessage(4, 110, 70), 2, "4/110/9/0", S | D}, "old", 1},
      {{"withdrawn", S | D | W, CommandMessage(3, 9, reinterpret_cast<intptr_t>(kNew)), 0, "", S | D | W}, "old", 1},
  };
  for (const Case& c : cases) {
    // A new window and label for each row, since a row may change the text, the colour or the
    // flags.
    TestWindow window(100, 50, 200, 100, 0);
    auto* label = window.Make<textWidget>(10, 20, 30, 12, "old", nullptr, 1, 9, 0, 0, 0);
    EXPECT_EQ(label->type, WIDGET_TYPE_TEXT);
    ExpectWidgetMessage(*label, c.row);
    EXPECT_EQ(label->text, c.text) << c.row.name;
    EXPECT_EQ(label->colour, c.colour) << c.row.name;
  }
  // A null text becomes an empty string, both in the constructor and in SetText.
  textWidget empty(0, 0, 1, 1, nullptr, nullptr, 0, 1, 0, 0, 0);
  EXPECT_EQ(empty.text, "");
  empty.SetText(nullptr);
  EXPECT_EQ(empty.text, "");
}

// The base set-up comes before the fill, which then gives the whole screen one known colour, so
// any other colour found was drawn by the test.
class LabelScreen : public WidgetArtTest {
 protected:
  void SetUp() override {
    WidgetArtTest::SetUp();
    screenBitmap->FillRect(0, 0, 800, 600, kGround);
  }
  // The leftmost and rightmost columns holding that colour in a rectangle, -1 when none.
  static std::pair<int, int> InkColumns(int x, int y, int w, int h, uint16_t ink) {
    // -1 marks "none yet" for both ends.
    int left = -1, right = -1;
    for (int row = y; row < y + h; ++row)
      for (int col = x; col < x + w; ++col)
        if (Sd(col, row) == ink) {
          // The scan goes row by row, so a lower row can still hold ink further left than the
          // first hit.
          if (left < 0 || col < left) left = col;
          right = std::max(right, col);
        }
    return {left, right};
  }
  static constexpr uint16_t kGround = 0x4208;
};

TEST_F(LabelScreen, TextInTheBoxWithItsAlignmentAndColours) {
  TestWindow window(100, 100, 300, 200, 0);
  // "AB": two glyphs 3 wide with an advance of 4, so a line 8 wide.
  auto* left = window.Make<textWidget>(0, 0, 40, 10, "AB", "smalfont.fnt", 20, 1, 0, 0, 0);
  auto* right = window.Make<textWidget>(0, 20, 40, 10, "AB", "smalfont.fnt", 20, 2, FONT_RIGHT, 0, 0);
  left->Draw();
  right->Draw();
  const uint16_t ink = WidgetArtColour(29);
  EXPECT_EQ(InkColumns(100, 100, 40, 10, ink), std::make_pair(100, 106));
  // The box ends before column 140, so the line of 8 starts at 132. The last ink is at 138 because
  // the final column of the advance is blank.
  EXPECT_EQ(InkColumns(100, 120, 40, 10, ink), std::make_pair(132, 138));

  left->SetText("ABCD");
  // Four glyphs would have reached column 114.
  EXPECT_EQ(InkColumns(100, 100, 40, 10, ink), std::make_pair(100, 106)) << "nothing redrawn by SetText";

  struct Case {
    uint16_t flags;
    int entry;  // the font's colour entry the text is drawn in; -1: nothing drawn
  };
  for (const Case& c : {Case{S | D, 29}, Case{S | D | WIDGET_DISABLED, 31}, Case{S | D | I, 29}, Case{S, -1}}) {
    // Without this fill, ink from the case before would still be found.
    screenBitmap->FillRect(0, 0, 800, 600, kGround);
    left->flags = c.flags;
    left->Draw();
    // Both entries are looked for each time, so text in the wrong colour fails as well as missing
    // text.
    for (int entry : {29, 31}) {
      const bool want = entry == c.entry;
      EXPECT_EQ(InkColumns(100, 100, 40, 10, WidgetArtColour(entry)).first >= 0, want)
          << "flags " << c.flags << ", entry " << entry;
    }
  }
}

TEST_F(LabelScreen, BackgroundColoursComeFromTheGamePaletteAndOthersFillNothing) {
  textWidget label(10, 10, 20, 8, "", "smalfont.fnt", 20, 1, 0, 50, 0);
  label.Draw();
  EXPECT_EQ(Sd(10, 10), WidgetArtColour(50));
  // The label has no window, so its position is the screen's: 10 + 20 - 1 = 29 and 10 + 8 - 1 = 17
  // give its last pixel.
  EXPECT_EQ(Sd(29, 17), WidgetArtColour(50));
  EXPECT_EQ(Sd(30, 17), kGround);
  EXPECT_COLOUR(Hd(20, 14), WidgetArtArgb(50), 8);
  screenBitmap->FillRect(0, 0, 800, 600, kGround);
  // One past the last palette index, a negative value and a very large one.
  for (int32_t outside : {256, -3, 1 << 30}) {
    label.backgroundColour = outside;
    label.Draw();
    EXPECT_EQ(Sd(10, 10), kGround) << outside;
  }
  // A text colour beyond the font's entries draws in the entry it wraps to.
  label.colour = 1030;
  label.SetText("A");
  label.Draw();
  EXPECT_EQ(InkColumns(10, 10, 20, 8, WidgetArtColour(font::ColourEntry(1030))).first, 10);
}

TEST_F(LabelScreen, TheBackingIsTiledAcrossTheWidthWhetherOrNotTheLabelIsDrawn) {
  // tile.pcx is 4 x 3 of indexes 60 to 71; the widget is three and a half tiles wide and 2 rows high.
  bitmapBackedTextWidget label(40, 40, 14, 2, "", "smalfont.fnt", 20, 1, 0, 0, 0, "tile.pcx");
  // Without the D flag the label's text is not drawn, yet the tiles must still appear.
  label.flags = S;
  label.Draw();
  for (int tile = 0; tile < 4; ++tile) {
    EXPECT_EQ(Sd(40 + tile * 4, 40), WidgetArtColour(60)) << tile;
    // One row down and one column in: 60 + 4 + 1 = 65.
    EXPECT_EQ(Sd(41 + tile * 4, 41), WidgetArtColour(65)) << tile;
  }
  EXPECT_EQ(Sd(43 + 8, 40), WidgetArtColour(63)) << "the third tile whole";
  // The fourth tile starts at 52 and the widget ends before 54, so two of its four columns remain.
  EXPECT_EQ(Sd(54, 40), kGround) << "the last tile cut to half";
  EXPECT_EQ(Sd(40, 42), kGround) << "no more rows than the widget has";
  EXPECT_COLOUR(Hd(45, 41), WidgetArtArgb(65), 24);

  // With a null bitmap name there is no backing, and the ground stays untouched.
  bitmapBackedTextWidget bare(40, 60, 14, 2, "", "smalfont.fnt", 20, 2, 0, 0, 0, nullptr);
  bare.Draw();
  EXPECT_EQ(Sd(40, 60), kGround);
}

}  // namespace
