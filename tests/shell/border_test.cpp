// The border family: the press and release table every member shares (with OnClick consuming them), each
// member's commands (taken only while mouse-sensitive), and their pictures: the outline and the tint, the
// 8-bit bitmap with index 0 transparent and cut to the smaller of bitmap and widget, its palette, bitmap
// and player-colour commands, its silhouette, and the 16-bit and 24-bit pictures.
#include "shell/border.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/resourcemanager.h"
#include "shell/kb.h"
#include "support/test_widgets.h"
#include "support/widget_messages.h"
#include "support/widget_art.h"

namespace {

using namespace widget_flags;
using testing::ElementsAre;
using testing::HasSubstr;

// A frame that records what OnClick is told, and consumes what it is asked to.
class RecordingFrame : public coloredBorderFrame {
 public:
  using coloredBorderFrame::coloredBorderFrame;
  // Notes which kind of click arrived, then answers with the flag for that half of the click.
  // Returning false lets HandleMessage go on to turn the event into a 512 command and answer 2;
  // returning true makes it answer 1 and leave the event as it came.
  bool OnClick(bool pressed, bool right) override {
    calls.push_back(std::string(pressed ? "press" : "release") + (right ? " right" : " left"));
    return pressed ? consumePress : consumeRelease;
  }
  std::vector<std::string> calls;
  bool consumePress = false;
  bool consumeRelease = false;
};

class BorderTable : public testing::Test {
 protected:
  void SetUp() override { ResetShellForTests(); }
  void TearDown() override { ResetShellForTests(); }
};

// Each row: the flags, a message, the answer, the message after it and the flags after; run for every
// member of the family. The widget (id 3, at (10, 20), 30 x 12) sits in a window at (100, 50).
TEST_F(BorderTable, PressesAndReleases) {
  // On the screen the widget covers 110 to 139 across and 70 to 81 down, so (139, 81) still hits
  // and (140, 81) misses. A left press keeps the modifiers it came with (3 stays 3), while a right
  // press reports 512 in that place whatever it was given. A mouse move keeps its type and x and
  // gets the widget's id where y was. An empty text stands for a message left alone.
  const std::vector<WidgetMessageCase> cases = {
      {"left press inside", S | D, MouseMessage(8, 110, 70, 3), 2, "512/12/3/3", S | D | P},
      {"left press on the last pixel", S | D, MouseMessage(8, 139, 81), 2, "512/12/3/0", S | D | P},
      {"left press outside", S | D, MouseMessage(8, 140, 81), 0, "", S | D},
      {"left press while input-ignored", S | D | I, MouseMessage(8, 110, 70), 0, "", S | D | I},
      {"right press inside", S | D, MouseMessage(32, 110, 70, 3), 2, "512/14/3/512", S | D},
      {"right press while input-ignored", S | D | I, MouseMessage(32, 110, 70), 2, "512/14/3/512", S | D | I},
      {"left release anywhere after a left press", S | D | P, MouseMessage(16, 0, 0), 2, "512/13/3/0", S | D},
      {"right release after a left press", S | D | P, MouseMessage(64, 0, 0), 2, "512/13/3/0", S | D},
      {"right release without a press", S | D, MouseMessage(64, 110, 70), 0, "", S | D},
      {"left release while input-ignored", S | D | P | I, MouseMessage(16, 110, 70), 0, "", S | D | P | I},
      {"mouse move inside", S | D, MouseMessage(4, 110, 70), 2, "4/110/3/0", S | D},
      {"not mouse-sensitive", D, MouseMessage(8, 110, 70), 0, "", D},
      {"withdrawn", S | D | W, MouseMessage(32, 110, 70), 0, "", S | D | W},
  };
  // Each maker hides its class's own constructor arguments, so one loop can run them all. The
  // bitmap members get a null name: the table needs no art to hold.
  const std::vector<std::pair<const char*, std::function<widget*(TestWindow&)>>> members = {
      {"coloredBorderFrame", [](TestWindow& w) { return w.Make<coloredBorderFrame>(10, 20, 30, 12, 3, 0xFFFF); }},
      {"bitmapBorder", [](TestWindow& w) { return w.Make<bitmapBorder>(10, 20, 30, 12, 3, nullptr); }},
      {"bitmapBorder16", [](TestWindow& w) { return w.Make<bitmapBorder16>(10, 20, 30, 12, 3, nullptr); }},
  };
  for (const auto& [member, make] : members) {
    for (const WidgetMessageCase& c : cases) {
      // A new window and widget for each row, because a press or release changes the flags and
      // would leak into the next row.
      TestWindow window(100, 50, 200, 100, 0);
      widget* b = make(window);
      // The comparison goes through std::string so that it compares the text of the name and not
      // two pointers.
      EXPECT_EQ(b->type, member == std::string("coloredBorderFrame") ? 1024 : 2048);
      ExpectWidgetMessage(*b, c, member);
    }
  }
}

TEST_F(BorderTable, OnClickIsToldAndMayConsume) {
  RecordingFrame f(0, 0, 10, 10, 4, 0);
  // HandleMessage rewrites the event it is given, so each step has its own message and none is
  // sent twice. The frame has no parent here, so (5, 5) is measured from its own corner and lies
  // inside its 10 x 10.
  EventMessage press = MouseMessage(8, 5, 5), release = MouseMessage(16, 5, 5), right = MouseMessage(32, 5, 5);
  EXPECT_EQ(f.HandleMessage(press), 2);
  EXPECT_EQ(f.HandleMessage(release), 2);
  EXPECT_EQ(f.HandleMessage(right), 2);
  EXPECT_THAT(f.calls, ElementsAre("press left", "release left", "press right"));

  // A new press is needed, since the first one has already become a command. Consuming it changes
  // the answer and spares the message, but WIDGET_PRESSED is set all the same; without that flag
  // the release below would not be taken as the end of a press.
  f.consumePress = true;
  EventMessage consumed = MouseMessage(8, 5, 5);
  EXPECT_EQ(f.HandleMessage(consumed), 1);
  EXPECT_EQ(MessageText(consumed), "8/5/5/0") << "a consumed press stays the message it was";
  EXPECT_TRUE(f.flags & WIDGET_PRESSED);
  f.consumeRelease = true;
  EventMessage up = MouseMessage(16, 5, 5);
  EXPECT_EQ(f.HandleMessage(up), 1);
  EXPECT_EQ(MessageText(up), "16/5/5/0");
  EXPECT_FALSE(f.flags & WIDGET_PRESSED);
}

TEST_F(BorderTable, CommandsOfEachMember) {
  coloredBorderFrame frame(0, 0, 10, 10, 5, 0x1111);
  struct Case {
    int32_t subtype;
    intptr_t value;
    int answer;
    uint16_t colour;
    int32_t tinted;
  };
  // The rows run in order on one frame, so each expects what the earlier ones left. Subtype 8
  // keeps the low 16 bits of its value (0x12345 gives 0x2345), 63 turns any nonzero value into 1
  // (7 gives 1), and 10 is not a command of this member, so it answers 0 and changes nothing.
  const Case cases[] = {{8, 0x12345, 1, 0x2345, 0}, {63, 7, 1, 0x2345, 1}, {63, 0, 1, 0x2345, 0}, {10, 0, 0, 0x2345, 0}};
  for (const Case& c : cases) {
    EventMessage msg = CommandMessage(c.subtype, 5, c.value);
    EXPECT_EQ(frame.HandleMessage(msg), c.answer) << c.subtype;
    EXPECT_EQ(frame.colour, c.colour) << c.subtype;
    EXPECT_EQ(frame.tinted, c.tinted) << c.subtype;
  }
  EventMessage elsewhere = CommandMessage(8, 6, 0x7777);
  EXPECT_EQ(frame.HandleMessage(elsewhere), 0);
  // Only the drawn flag stays. The value 1 sent below differs from the colour and the tint in
  // force, so a command taken by mistake would show in the two checks after the loop.
  frame.flags = D;
  for (int32_t subtype : {8, 10, 11, 13, 63}) {
    EventMessage msg = CommandMessage(subtype, 5, 1);
    EXPECT_EQ(frame.HandleMessage(msg), 0) << "a frame that is not mouse-sensitive ignores " << subtype;
  }
  EXPECT_EQ(frame.colour, 0x2345);
  EXPECT_EQ(frame.tinted, 0);

  // Without a bitmap the palette and bitmap commands are still answered with 1, though nothing can
  // be recoloured, and the size is 0 x 0: it is the picture's size, not the widget's 10 x 10.
  bitmapBorder empty(0, 0, 10, 10, 5, nullptr);
  for (int32_t subtype : {10, 13}) {
    EventMessage msg = CommandMessage(subtype, 5, reinterpret_cast<intptr_t>("game.pal"));
    EXPECT_EQ(empty.HandleMessage(msg), 1) << subtype;
  }
  EXPECT_EQ(empty.GetWidth(), 0);
  EXPECT_EQ(empty.GetHeight(), 0);
  bitmapBorder16 sixteen(0, 0, 10, 10, 5, nullptr);
  EventMessage palette = CommandMessage(10, 5, reinterpret_cast<intptr_t>("x.pal"));
  EXPECT_EQ(sixteen.HandleMessage(palette), 1);
}

class BorderScreen : public WidgetArtTest {
 protected:
  // The base set-up comes first, since the fill needs the screen it prepares. With a known ground
  // everywhere, a pixel that still has that colour was not drawn on.
  void SetUp() override {
    WidgetArtTest::SetUp();
    screenBitmap->FillRect(0, 0, 800, 600, kGround);
  }
  static constexpr uint16_t kGround = 0x4208;
};

TEST_F(BorderScreen, OutlineAndTint) {
  coloredBorderFrame frame(10, 10, 8, 6, 1, 0xF800);
  frame.Draw();
  EXPECT_EQ(Sd(10, 10), 0xF800);
  EXPECT_EQ(Sd(17, 15), 0xF800);
  EXPECT_EQ(Sd(12, 12), kGround) << "inside the outline";
  EXPECT_EQ(Sd(18, 12), kGround) << "beyond it";
  EXPECT_COLOUR(Hd(17, 12), vorlix_colour16ToArgb(0xF800, 255), 8);
  // The ground becomes a grey, which has no hue of its own, so any red found afterwards comes from
  // the tint. In the 16-bit pixel red is the top five bits and green the six below them; a fully
  // saturated red must leave green at 0.
  screenBitmap->FillRect(10, 10, 8, 6, 0x8410);
  frame.tinted = 1;
  frame.Draw();
  const uint16_t tinted = Sd(12, 12);
  EXPECT_GT(tinted >> 11, (tinted >> 5) & 0x1F) << "red hue";
  EXPECT_EQ((tinted >> 5) & 0x3F, 0) << "full saturation";
  EXPECT_EQ(Sd(18, 12), kGround);
}

TEST_F(BorderScreen, TheBitmapIsDrawnWithItsIndexZeroClearAndCutToTheWidget) {
  TestWindow window(100, 50, 200, 100, 0);
  // The widget is larger than its bitmap, so the bitmap sets the limits: 6 x 4 from (110, 70) ends
  // at (115, 73), which is pixel 23 and so index 43.
  auto* wide = window.Make<bitmapBorder>(10, 20, 30, 30, 1, "panel.pcx");
  EXPECT_EQ(wide->GetWidth(), 6);
  EXPECT_EQ(wide->GetHeight(), 4);
  wide->Draw();
  // panel.pcx: index 20 + i for pixel i of its 6 x 4, index 0 at pixels 6 and 18 (rows 1 and 3, column 0).
  EXPECT_EQ(Sd(110, 70), WidgetArtColour(20));
  EXPECT_EQ(Sd(115, 73), WidgetArtColour(43));
  EXPECT_EQ(Sd(110, 71), kGround) << "index 0 is clear";
  EXPECT_EQ(Sd(116, 70), kGround) << "nothing beyond the bitmap";
  EXPECT_EQ(Sd(110, 74), kGround);
  EXPECT_COLOUR(Hd(111, 70), WidgetArtArgb(21), 24);

  // Here the widget is the smaller one: 3 x 2 from (150, 70) ends at (152, 71). That is row 1,
  // column 2 of the bitmap, pixel 6 + 2 = 8, hence index 28.
  auto* narrow = window.Make<bitmapBorder>(50, 20, 3, 2, 2, "panel.pcx");
  narrow->Draw();
  EXPECT_EQ(Sd(152, 71), WidgetArtColour(28));
  EXPECT_EQ(Sd(153, 70), kGround) << "cut to the widget's width";
  EXPECT_EQ(Sd(150, 72), kGround) << "and height";

  // The buffer has the screen's layout, 800 pixels to a row, so the pixel at (x, y) is element y *
  // 800 + x. It starts at 0 to show which elements the silhouette leaves alone.
  std::vector<uint16_t> silhouette(800 * 600, 0);
  wide->DrawToBuffer(silhouette.data(), 0x1234);
  EXPECT_EQ(silhouette[70 * 800 + 110], 0x1234);
  EXPECT_EQ(silhouette[71 * 800 + 110], 0) << "index 0 leaves the buffer";
  EXPECT_EQ(silhouette[73 * 800 + 115], 0x1234);
  EXPECT_EQ(silhouette[70 * 800 + 116], 0);

  bitmapBorder none(0, 0, 10, 10, 3, nullptr);
  none.Draw();
  none.DrawToBuffer(silhouette.data(), 1);
  EXPECT_EQ(Sd(0, 0), kGround);
}

TEST_F(BorderScreen, PaletteBitmapAndPlayerColourCommands) {
  bitmapBorder b(0, 0, 10, 10, 7, "panel.pcx");
  // Players.pal holds 32 shades for each player colour, so entry 40 is shade 8 of colour 1 (32 +
  // 8).
  EventMessage palette = CommandMessage(WIDGET_CMD_SET_PALETTE, 7, reinterpret_cast<intptr_t>("Players.pal"));
  EXPECT_EQ(b.HandleMessage(palette), 1);
  EXPECT_EQ(b.bitmap->palette16.colors[40], WidgetPlayerColour(1, 8));

  testing::internal::CaptureStderr();
  // A palette that cannot be found is reported on the error stream and replaced by the default
  // one. Entry 40 held a player colour until now, so its change proves that the old palette was
  // not simply kept.
  b.SetPalette("missing.pal");
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("ResourceManager::GetPalette could not find the 'palette' resource 'missing.pal'"));
  EXPECT_EQ(b.bitmap->palette16.colors[40], WidgetArtColour(40)) << "default.pal (the art palette here)";

  EventMessage bitmap = CommandMessage(WIDGET_CMD_SET_BITMAP, 7, reinterpret_cast<intptr_t>("tile.pcx"));
  EXPECT_EQ(b.HandleMessage(bitmap), 1);
  EXPECT_EQ(b.GetWidth(), 4);
  EXPECT_EQ(b.GetHeight(), 3);

  bitmapBorder flag(0, 0, 2, 2, 8, "ADVMAP.pcx");
  // The command overwrites the entries from 224 on with the shades of the chosen colour: 227 gets
  // shade 3 and 255 gets shade 31, whose green in the 24-bit palette is 31 * 8 = 248.
  EventMessage colour = CommandMessage(WIDGET_CMD_PLAYER_COLOUR, 8, 0);
  EXPECT_EQ(flag.HandleMessage(colour), 1);
  EXPECT_EQ(flag.bitmap->palette16.colors[224], WidgetPlayerColour(0, 0));
  EXPECT_EQ(flag.bitmap->palette16.colors[227], WidgetPlayerColour(0, 3));
  EXPECT_EQ(flag.bitmap->palette24.colors[255][1], 31 * 8);
  flag.Draw();
  EXPECT_EQ(Sd(1, 1), WidgetPlayerColour(0, 3));
  EXPECT_COLOUR(Hd(1, 1), kGreen, 24) << "the red colour's sheet";
  // Numbers outside the player colours leave the palette as the last good command set it.
  for (int bad : {8, -1}) {
    flag.SetPlayerColour(bad);
    EXPECT_EQ(flag.bitmap->palette16.colors[224], WidgetPlayerColour(0, 0)) << bad;
  }
}

TEST_F(BorderScreen, SixteenAndTwentyFourBitPictures) {
  auto* own = new Bitmap16Bit("B16.PCX", 4, 4);
  own->FillRect(0, 0, 4, 4, 0x07E0);
  // Registered under its name, the picture is found by the widget's constructor below. The inner
  // block ends the widget's life before the test releases the picture.
  ResourceManager::Add(own);
  {
    bitmapBorder16 b(20, 20, 3, 3, 1, "B16.PCX");
    EXPECT_EQ(b.GetWidth(), 4);
    b.Draw();
    EXPECT_EQ(Sd(22, 22), 0x07E0);
    EXPECT_EQ(Sd(23, 22), kGround) << "the widget's width";
    b.width = 0;
    // The ground is restored before the second draw; otherwise the pixels of the first one would
    // still be there and hide whether anything was drawn.
    screenBitmap->FillRect(20, 20, 4, 4, kGround);
    b.Draw();
    EXPECT_EQ(Sd(20, 20), kGround) << "a widget without width draws nothing";
  }
  ResourceManager::Release(own);

  // Built without arguments, this widget spans the whole 800 x 600 screen, but its picture is only
  // 8 wide, so column 8 keeps the ground.
  bitmapBorder24 mage;
  EXPECT_EQ(mage.x, 0);
  EXPECT_EQ(mage.width, 800);
  EXPECT_EQ(mage.height, 600);
  EXPECT_EQ(mage.id, 0);
  EXPECT_EQ(mage.GetWidth(), 8);
  mage.Draw();
  EXPECT_EQ(Sd(1, 1), 0xF800);
  EXPECT_EQ(Sd(1, 4), 0x001F);
  EXPECT_EQ(Sd(8, 1), kGround);
  EXPECT_COLOUR(Hd(1, 1), kRed, 24);
  EventMessage palette = CommandMessage(WIDGET_CMD_SET_PALETTE, 0, 0);
  EXPECT_EQ(mage.HandleMessage(palette), 1);
}

}  // namespace
