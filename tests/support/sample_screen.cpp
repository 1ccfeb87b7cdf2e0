#include "support/sample_screen.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/shellhooks.h"
#include "support/sample_data_copy.h"
#include "support/shell_managers.h"
#include "support/widget_demo.h"

void SampleScreenTest::SetUp() {
  GraphicsTest::SetUp();
  vorlix_hdFactor = 2;
  std::string error;
  // The set written once for the run's tests, copied here.
  ASSERT_TRUE(CopySampleData(".", error)) << error;
  ASSERT_TRUE(OpenSampleArchives(".", error)) << error;
  StartGraphics(windowWidth, windowHeight, 2);
  ASSERT_TRUE(OpenShellManagers({input, mouse, windows}));
  gShellHooks.idleTick = IdleTick;
}

void SampleScreenTest::TearDown() {
  CloseShellManagers({input, mouse, windows});
  CloseSampleArt();
  GraphicsTest::TearDown();
}

uint16_t SampleScreenTest::Shown(int x, int y) {
  return static_cast<const uint16_t*>(vorlix_displaySurface->pixels)[y * vorlix_displaySurface->pitch / 2 + x];
}

uint32_t SampleScreenTest::Hd(int x, int y) {
  const int f = vorlix_hdFactor;
  return TexturePixel(vorlix_screenTextureHD, x * f + f / 2, y * f + f / 2);
}

std::vector<uint16_t> SampleScreenTest::BackBuffer() {
  std::vector<uint16_t> pixels;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) pixels.push_back(screenBitmap->Pixel(x, y));
  return pixels;
}

int SampleScreenTest::ChangedSince(const std::vector<uint16_t>& before) {
  const std::vector<uint16_t> now = BackBuffer();
  int changed = 0;
  for (size_t i = 0; i < now.size() && i < before.size(); ++i)
    if (now[i] != before[i]) ++changed;
  return changed;
}

void SaveScreenShotWhenAsked(const char* name) {
  if (!getenv("ARDENT_SHOT_DIR") || !gpWindowManager || !gpWindowManager->screenBitmap) return;
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  std::vector<uint16_t> pixels;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) pixels.push_back(screen->Pixel(x, y));
  SavePictureWhenAsked(pixels, 800, 600, name);
}

void SavePictureWhenAsked(std::vector<uint16_t> pixels, int width, int height, const std::string& name) {
  const char* folder = getenv("ARDENT_SHOT_DIR");
  if (!folder || width <= 0 || height <= 0 ||
      pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 16, width * 2, SDL_PIXELFORMAT_RGB565);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(IMG_SavePNG(surface, (std::string(folder) + "/" + name + ".png").c_str()), 0);
  SDL_FreeSurface(surface);
}

void SampleScreenTest::SaveHdScreenShotWhenAsked(const char* name) {
  const char* folder = getenv("ARDENT_SHOT_DIR");
  if (!folder || !vorlix_screenTextureHD) return;
  const int w = vorlix_getEnlargedWidth() * vorlix_hdFactor, h = 600 * vorlix_hdFactor;
  std::vector<uint32_t> pixels = ReadTexture(vorlix_screenTextureHD);
  if (pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(IMG_SavePNG(surface, (std::string(folder) + "/" + name + ".png").c_str()), 0);
  SDL_FreeSurface(surface);
}
