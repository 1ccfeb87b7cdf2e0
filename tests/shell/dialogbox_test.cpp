// Dialog boxes: the frame's tiles and border pieces (ids, places, sizes and the drawing order) for sizes
// with and without rest, small and large; what a dialog box and a sub-window delete; the sub-window's
// saved screen; the text dialog's measure and label; the close command.
#include "shell/dialogbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/bitmap16.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "support/test_widgets.h"
#include "support/widget_art.h"
#include "support/widget_messages.h"

namespace {

// The shell is reset once the base fixture is up and again before the base is taken down, so a
// test neither inherits shell state from an earlier one nor leaves its own behind.
class DialogBoxTest : public WidgetArtTest {
 protected:
  void SetUp() override {
    WidgetArtTest::SetUp();
    ResetShellForTests();
  }
  void TearDown() override {
    ResetShellForTests();
    WidgetArtTest::TearDown();
  }
};

// A widget as "kind x,y wxh" (kind: tile or the border frame's number).
std::string Describe(widget* w) {
  // The kind stays "?" for a widget that is neither an icon nor a tile, so an unexpected widget
  // shows up in the compared text. The tile check comes last and would win if both casts matched.
  std::string kind = "?";
  if (auto* icon = dynamic_cast<iconWidget*>(w)) kind = "piece" + std::to_string(icon->frame);
  if (dynamic_cast<bitmapBorder*>(w)) kind = "tile";
  return kind + " " + std::to_string(w->x) + "," + std::to_string(w->y) + " " + std::to_string(w->width) + "x" +
         std::to_string(w->height);
}

TEST_F(DialogBoxTest, TheFrameOfA300By200Box) {
  TDialogBox box;
  // Before any layout the box is 800 by 600 and centred across the enlarged screen width.
  EXPECT_EQ(box.x, (vorlix_getEnlargedWidth() - 800) / 2);
  EXPECT_EQ(box.width, 800);
  EXPECT_EQ(box.height, 600);
  EXPECT_EQ(box.flags, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW);
  // The requested size grows to whole 64-pixel steps: 300 becomes 320 and 200 becomes 256, while
  // the position is taken as given.
  EXPECT_TRUE(box.LayoutFrame(30, 40, 300, 200));
  EXPECT_EQ(box.x, 30);
  EXPECT_EQ(box.y, 40);
  EXPECT_EQ(box.width, 320);
  EXPECT_EQ(box.height, 256);
  // Background tiles come first, 256 and then the remaining 64 wide. The four corners follow, then
  // top and bottom pieces in pairs for x 64, 128 and 192, then left and right pieces in pairs for
  // y 64 and 128. That makes 2 + 4 + 6 + 4 = 16 widgets.
  const std::vector<std::string> expected = {
      "tile 0,0 256x256",    "tile 256,0 64x256",   "piece0 0,0 64x64",    "piece1 256,0 64x64",
      "piece2 0,192 64x64",  "piece3 256,192 64x64", "piece6 64,0 64x64",  "piece7 64,192 64x64",
      "piece6 128,0 64x64",  "piece7 128,192 64x64", "piece6 192,0 64x64", "piece7 192,192 64x64",
      "piece4 0,64 64x64",   "piece5 256,64 64x64", "piece4 0,128 64x64", "piece5 256,128 64x64"};
  std::vector<std::string> made;
  for (widget* w : box.widgets) made.push_back(Describe(w));
  EXPECT_EQ(made, expected);
  // Ids run on from 200 in the vector's order, so the two tiles take 200 and 201, the border
  // starts at 202 and the last of the 16 widgets has 215.
  for (size_t i = 0; i < box.widgets.size(); ++i) EXPECT_EQ(box.widgets[i]->id, 200 + static_cast<int>(i));
  EXPECT_EQ(box.firstFrameId, 202);
  EXPECT_EQ(box.lastId, 215);
  // Linked in the vector's order: the tiles at the bottom, the pieces above them.
  std::vector<widget*> linked;
  for (widget* w = box.bottomWidget; w; w = w->nextAbove) linked.push_back(w);
  EXPECT_EQ(linked, box.widgets);
  for (widget* w : box.widgets) {
    EXPECT_EQ(w->parent, &box);
    // The mask limits the check to these two flags; others may be set without failing it.
    EXPECT_EQ(w->flags & (WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN), WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
  }
}

TEST_F(DialogBoxTest, FramesOfOtherSizes) {
  // Piece counts are four corners, plus two for each 64-pixel column and two for each row between
  // the corners. For 600 by 300 the box is 640 by 320, or 10 columns by 5 rows: 4 + 2 * 8 + 2 * 3
  // = 26 pieces over 3 by 2 tiles.
  struct Case {
    int w, h;
    int boxW, boxH;
    int tiles, pieces;
    std::vector<std::string> tileList;
  } cases[] = {
      // Corners that overlap, no edges; the rest of a box smaller than a tile is one piece.
      {64, 64, 64, 64, 1, 4, {"tile 0,0 64x64"}},
      {40, 10, 64, 64, 1, 4, {"tile 0,0 64x64"}},
      {512, 512, 512, 512, 4, 4 + 2 * 6 + 2 * 6,
       {"tile 0,0 256x256", "tile 256,0 256x256", "tile 0,256 256x256", "tile 256,256 256x256"}},
      {600, 300, 640, 320, 6, 4 + 2 * 8 + 2 * 3,
       {"tile 0,0 256x256", "tile 256,0 256x256", "tile 512,0 128x256", "tile 0,256 256x64", "tile 256,256 256x64",
        "tile 512,256 128x64"}},
      {256, 257, 256, 320, 2, 4 + 2 * 2 + 2 * 3, {"tile 0,0 256x256", "tile 0,256 256x64"}},
  };
  for (const Case& c : cases) {
    TDialogBox box;
    box.LayoutFrame(0, 0, c.w, c.h);
    const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(box.width, c.boxW) << name;
    EXPECT_EQ(box.height, c.boxH) << name;
    // This must stop the test on a mismatch, because the checks below index into the vector by
    // these counts.
    ASSERT_EQ(box.widgets.size(), static_cast<size_t>(c.tiles + c.pieces)) << name;
    std::vector<std::string> tiles;
    for (int i = 0; i < c.tiles; ++i) tiles.push_back(Describe(box.widgets[static_cast<size_t>(i)]));
    EXPECT_EQ(tiles, c.tileList) << name;
    EXPECT_EQ(box.firstFrameId, 200 + c.tiles) << name;
    EXPECT_EQ(box.lastId, 199 + c.tiles + c.pieces) << name;
    // The corners always stand at the box's corners.
    EXPECT_EQ(Describe(box.widgets[static_cast<size_t>(c.tiles) + 3]),
              "piece3 " + std::to_string(c.boxW - 64) + "," + std::to_string(c.boxH - 64) + " 64x64")
        << name;
  }
}

// Counts the widgets deleted.
int gDeleted = 0;
class CountedWidget : public BoxWidget {
 public:
  using BoxWidget::BoxWidget;
  // Counts deletions made through a base pointer too, since the destructor is virtual.
  ~CountedWidget() override { ++gDeleted; }
};

TEST_F(DialogBoxTest, ADialogBoxDeletesItsWidgetsASubWindowDoesNot) {
  // The counter is global, so it has to start from zero here.
  gDeleted = 0;
  // The box lives on the heap so that its destructor runs at a chosen point, before the count is
  // read.
  auto* box = new TDialogBox();
  box->LayoutFrame(0, 0, 128, 128);
  box->Own(new CountedWidget(10, 10, 5, 5, 1));
  box->Own(new CountedWidget(20, 10, 5, 5, 2));
  EXPECT_EQ(box->topWidget, box->widgets.back()) << "an owned widget goes on top";
  delete box;
  EXPECT_EQ(gDeleted, 2);

  TestWindow window(0, 0, 100, 100, 0);
  auto* panel = new TSubWindow(&window, 10, 10, 50, 20);
  // The low end starts above the high end, so the id range of a new sub-window is empty.
  EXPECT_EQ(panel->lowId, 65535);
  EXPECT_EQ(panel->highId, -65535);
  CountedWidget* kept = window.Make<CountedWidget>(12, 12, 5, 5, 3);
  panel->widgets.push_back(kept);
  delete panel;
  // Still the two from the dialog box: the counter was not reset, and deleting the panel added
  // nothing although the widget was in its list.
  EXPECT_EQ(gDeleted, 2);
  EXPECT_EQ(window.GetWidget(3), kept);
}

TEST_F(DialogBoxTest, ASubWindowSavesTheScreenUnderIt) {
  OpenManagers(false);
  PaintPattern();
  TestWindow window(100, 50, 300, 200, 0);
  // The panel's place is relative to its window: 100 + 10 and 50 + 20 put its first pixel at
  // 110,70 on the screen.
  TSubWindow panel(&window, 10, 20, 30, 15);
  panel.SaveBackground();
  ASSERT_NE(panel.background, nullptr);
  EXPECT_STREQ(panel.background->name, "TSubWindow/B") << "the name cut to 12 characters";
  EXPECT_EQ(panel.background->Width, 30);
  EXPECT_EQ(panel.background->Height, 15);
  // The first pixel, the last one and one inside catch a wrong origin, size or row stride.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{29, 14}, std::pair{7, 3}})
    EXPECT_EQ(panel.background->Pixel(x, y), PatternAt(110 + x, 70 + y));
  // A second save replaces the first.
  screenBitmap->FillRect(0, 0, 800, 600, 0x1234);
  panel.SaveBackground();
  EXPECT_EQ(panel.background->Pixel(5, 5), 0x1234);
}

TEST_F(DialogBoxTest, TheTextDialogIsSizedToItsText) {
  // The font obtained here is given back by the Release at the end of the test.
  font* f = ResourceManager::GetFont("smalfont.fnt");
  ASSERT_NE(f, nullptr);
  CTextDialog dialog;
  const int screenWidth = vorlix_getEnlargedWidth();
  struct Case {
    std::string text;
    int width, height;
  };
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "word ";
  // The expected size of the long text comes from the font's own wrapping, so the case does not
  // depend on exact glyph widths.
  const int longWidth = f->GetMaxWrappedWidth(longText.c_str(), TEXT_DIALOG_WRAP_WIDTH);
  const int longLines = f->CountLines(longText.c_str(), TEXT_DIALOG_WRAP_WIDTH);
  ASSERT_LE(longWidth, TEXT_DIALOG_WRAP_WIDTH);
  ASSERT_GT(longLines, 1);
  // The text width is rounded up to a multiple of 64 and ORed with 40. Multiples of 64 leave the
  // bits of 40 clear, so this equals adding 40: 64 becomes 104. The height is 5 per line plus 40,
  // so three lines give 55 and an empty text, with no lines, gives 40.
  const Case cases[] = {
      // "abc" is 11 or 12 pixels wide: one step of 64, ORed with 40.
      {"abc", 64 | 40, 5 + 40},
      {"", 0 | 40, 40},
      {"ab\ncd\nef", 64 | 40, 15 + 40},
      {longText, ((longWidth + 63) & ~63) | 40, longLines * 5 + 40},
  };
  for (const Case& c : cases) {
    int x = 0, y = 0, w = 0, h = 0;
    dialog.MeasureText(c.text.c_str(), f, x, y, w, h);
    EXPECT_EQ(w, c.width) << c.text;
    EXPECT_EQ(h, c.height) << c.text;
    EXPECT_EQ(x, (screenWidth - c.width) / 2) << c.text;
    EXPECT_EQ(y, (600 - c.height) / 2) << c.text;
  }

  // Without a label yet the call has nothing to change and must not create one.
  dialog.SetLabelText("nothing yet");
  EXPECT_EQ(dialog.label, nullptr);
  // The text measures 104 by 55, and the frame then raises that to 128 by 64. The x position still
  // comes from the measured 104, so the box is not centred again after growing.
  dialog.SetText("ab\ncd\nef", f);
  EXPECT_EQ(dialog.width, 128) << "raised again by the frame";
  EXPECT_EQ(dialog.height, 64);
  EXPECT_EQ(dialog.x, (screenWidth - 104) / 2);
  ASSERT_NE(dialog.label, nullptr);
  EXPECT_EQ(dialog.topWidget, dialog.label);
  EXPECT_EQ(dialog.widgets.back(), dialog.label);
  EXPECT_EQ(dialog.label->x, 20);
  EXPECT_EQ(dialog.label->y, 40);
  // The margin of 40 comes off the measured size, not the frame's: 104 - 40 = 64 wide and 55 - 40
  // = 15 high.
  EXPECT_EQ(dialog.label->width, 104 - 40) << "from the measured size";
  EXPECT_EQ(dialog.label->height, 15);
  EXPECT_EQ(dialog.label->font, f);
  EXPECT_EQ(dialog.label->alignment, FONT_CENTRE);
  dialog.SetLabelText("new");
  EXPECT_EQ(dialog.label->text, "new");
  ResourceManager::Release(f);
}

TEST(MakeCloseCommand, StoresTheResultAndClosesTheLoop) {
  heroWindowManager manager;
  // The global has to point at this manager before the call, as the result is expected there, and
  // is cleared at the end because the manager is a local.
  gpWindowManager = &manager;
  EventMessage msg = CommandMessage(WIDGET_NOTE_CLICKED, 30725);
  msg.flags = 3;
  EXPECT_EQ(MakeCloseCommand(msg), MSG_HANDLED_WITH_RESULT);
  EXPECT_EQ(manager.result, 30725);
  EXPECT_EQ(MessageText(msg), "512/10/10/3");
  gpWindowManager = nullptr;
}

}  // namespace
