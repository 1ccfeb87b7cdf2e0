// A small dialog of a few widgets run end to end on the offscreen screen with scripted input: faded in,
// rollover texts, right-click help, a click that closes it; the pictures checked while it is up (the
// 16-bit back buffer, the HD back buffer read back, the presented screen and a screenshot PNG) and after
// it has gone.
#include "support/window_demo.h"

#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "shell/inputmgr.h"
#include "shell/winmgr.h"
#include "support/graphics_fixture.h"
#include "support/virtual_clock.h"

namespace {

using testing::ElementsAre;

uint16_t Sd(int x, int y) {
  return screenBitmap->Pixel(x, y);
}

// The pitch counts bytes and may include padding after a row, so it is halved to step through
// 16-bit pixels instead of using the surface's width.
uint16_t Shown(int x, int y) {
  return static_cast<const uint16_t*>(
      vorlix_displaySurface->pixels)[y * vorlix_displaySurface->pitch / 2 + x];
}

// One shift halves the red, green and blue of a 5-6-5 pixel together. The mask clears the top bit
// of each field, where the lowest bit of its neighbour would otherwise land: 0xFFFF becomes
// 0x7BEF, and a second pass gives 0x39E7.
uint16_t Darker(uint16_t p) {
  return static_cast<uint16_t>((p >> 1) & 0x7BEF);
}

// A pixel of a PNG file as 0xAARRGGBB.
uint32_t PngPixel(const std::string& path, int x, int y) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    ADD_FAILURE() << "cannot read " << path << ": " << SDL_GetError();
    return 0;
  }
  // Converting first gives four bytes per pixel whatever format the file was loaded in, which the
  // division of the pitch by 4 relies on.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  const uint32_t pixel = static_cast<const uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x];
  SDL_FreeSurface(argb);
  return pixel;
}

// The window manager exists before the graphics start but is opened only after them, and the input
// manager follows. TearDown goes the other way round and clears each global pointer before its
// object is freed.
class WindowDemoTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    manager = std::make_unique<heroWindowManager>();
    gpWindowManager = manager.get();
    StartGraphics(800, 600, 2);
    ASSERT_EQ(manager->Open(1), 0);
    input = std::make_unique<inputManager>();
    gpInputManager = input.get();
    ASSERT_EQ(input->Open(-1), 0);
  }
  void TearDown() override {
    input->Close();
    gpInputManager = nullptr;
    input.reset();
    manager->Close();
    gpWindowManager = nullptr;
    manager.reset();
    GraphicsTest::TearDown();
  }
  // Samples the middle of the block of HD pixels that stands for one 16-bit pixel, away from its
  // edges: with a factor of 2, (250, 300) reads (501, 601).
  static uint32_t Hd(int x, int y) {
    const int f = vorlix_hdFactor;
    return TexturePixel(backbufferTex, x * f + f / 2, y * f + f / 2);
  }
  std::unique_ptr<heroWindowManager> manager;
  std::unique_ptr<inputManager> input;
};

TEST_F(WindowDemoTest, ADialogRunsEndToEndAndLeavesTheScreenAsItWas) {
  VirtualClock clock;
  DrawWindowDemoBackdrop();
  // A full copy, since the dialog draws into this same bitmap; pixel (x, y) is at y * 800 + x.
  std::vector<uint16_t> backdrop(screenBitmap->pixels, screenBitmap->pixels + 800 * 600);
  const uint32_t hdBackdrop = Hd(250, 300);
  const WindowDemoLayout l;
  const std::string shot = home.root() + "/dialog.png";

  // The callback runs while the dialog is up, and the report is complete only after it has closed.
  const WindowDemoReport report = RunWindowDemo([&] {
    struct Part {
      const char* name;
      int x, y;
      uint16_t colour;
    };
    const Part parts[] = {
        {"OK", l.okX, l.okY, DEMO_OK},
        {"Cancel", l.cancelX, l.cancelY, DEMO_CANCEL},
        {"icon", l.x + 200, l.y + 100, DEMO_ICON},
        {"title", l.x + 20, l.y + 20, DEMO_TITLE},
        {"panel", l.x + 20, l.y + 60, DEMO_PANEL},
        {"status text", l.statusX, l.statusY, DEMO_TEXT},
        {"status bar", l.statusX + 300, l.statusY, DEMO_STATUS},
    };
    for (const Part& p : parts) {
      EXPECT_EQ(Sd(p.x, p.y), p.colour) << p.name;
      EXPECT_COLOUR(Hd(p.x, p.y), vorlix_colour16ToArgb(p.colour, 255), 2);
      EXPECT_EQ(Shown(p.x, p.y), p.colour) << p.name << " on the presented screen";
    }
    // The drop shadow darkens the backdrop twice inside and once at its outer edge.
    const int sx = l.x + l.width, sy = l.y + 100;
    // sx is the first column to the right of the dialog, sx + 7 the last one shaded and sx + 8
    // plain backdrop.
    EXPECT_EQ(Sd(sx, sy), Darker(Darker(backdrop[sy * 800 + sx])));
    EXPECT_EQ(Sd(sx + 7, sy), Darker(backdrop[sy * 800 + sx + 7]));
    EXPECT_EQ(Sd(sx + 8, sy), backdrop[sy * 800 + sx + 8]);

    // The request precedes the present so that this frame, with the dialog on it, is the one
    // saved; the file is read after the run.
    vorlix_requestScreenshot(shot);
    vorlix_presentFrame();
  });

  EXPECT_TRUE(report.shownCalled);
  EXPECT_EQ(report.result, 30722);
  EXPECT_THAT(report.statuses, ElementsAre("Accept", "Leave without changes", "Accept"));
  EXPECT_THAT(report.help, ElementsAre("Closes the dialog and keeps everything as it was."));
  EXPECT_COLOUR(PngPixel(shot, l.okX, l.okY), vorlix_colour16ToArgb(DEMO_OK, 255), 3);
  EXPECT_COLOUR(PngPixel(shot, l.cancelX, l.cancelY), vorlix_colour16ToArgb(DEMO_CANCEL, 255), 3);

  EXPECT_EQ(std::vector<uint16_t>(screenBitmap->pixels, screenBitmap->pixels + 800 * 600), backdrop);
  EXPECT_COLOUR(Hd(250, 300), hdBackdrop, 0);
  // OK's position was covered by the dialog, so the presented screen must have been updated too,
  // not only the back buffers.
  EXPECT_EQ(Shown(l.okX, l.okY), backdrop[l.okY * 800 + l.okX]);
  EXPECT_EQ(manager->topWindow, nullptr);
  EXPECT_EQ(gModalDepth, 0);
}

}  // namespace
