// Tests of whole windows on the sample data set's art: the graphics started for an 800 x 600 window at
// HD factor 2, the sample data set written into the test's folder with its archives open, and the input,
// mouse and window managers open with the mouse hooks and the idle tick installed, as the program has them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/inputmgr.h"
#include "shell/mousemgr.h"
#include "shell/winmgr.h"
#include "support/graphics_fixture.h"

class SampleScreenTest : public GraphicsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What the SD picture shows, and the HD picture at an SD pixel's centre.
  static uint16_t Shown(int x, int y);
  static uint32_t Hd(int x, int y);
  // The back buffer's 800 x 600 pixels, row by row.
  static std::vector<uint16_t> BackBuffer();
  // How many of them differ from a copy taken before.
  static int ChangedSince(const std::vector<uint16_t>& before);
  // The HD picture as an HD screen presents it, at the HD factor's size (enlarged width x 600 times the
  // factor, 0xAARRGGBB rows): the screen texture with the HD cursor over it, which the present step draws
  // on its own and the screen texture never holds.
  static std::vector<uint32_t> PresentedHdPicture();
  // That picture saved as <ARDENT_SHOT_DIR>/<name>.png, when that variable is set.
  static void SaveHdScreenShotWhenAsked(const char* name);
  // The pointer shown as a window shows it when it opens (frame 0 of the cursor set: 0 the default, 1 the
  // adventure map's) with the mouse at (x, y) of the central 800 x 600 area, as a player's mouse resting
  // there; the mouse stays there for the rest of the test, unless a script moves it.
  static void ShowPointerAt(int32_t x, int32_t y, int32_t set = 0);

  // The window the graphics start for (1280 x 720 gives the enlarged width 1066); set before SetUp.
  int windowWidth = 800;
  int windowHeight = 600;

  std::unique_ptr<inputManager> input;
  std::unique_ptr<mouseManager> mouse;
  std::unique_ptr<heroWindowManager> windows;
};

// The screen buffer's 800 x 600 SD picture saved as <ARDENT_SHOT_DIR>/<name>.png, when that variable is
// set (pictures of a test to look at); nothing otherwise.
void SaveScreenShotWhenAsked(const char* name);
// A 16-bit picture of width x height pixels, row by row, saved the same way.
void SavePictureWhenAsked(std::vector<uint16_t> pixels, int width, int height, const std::string& name);
// The game's text tables loaded with their console lines kept out of the test's output; false when they
// can't be read.
bool LoadTextTablesQuietly();
