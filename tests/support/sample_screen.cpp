/*
 * Brings up graphics, sample archives and the three managers for a test of whole windows, and lets
 * the test read back or save what was drawn. SetUp builds these in order and TearDown takes them
 * down, managers first and the base fixture last. Pictures can be read from the display surface,
 * the back buffer or the HD texture, and the saving functions do nothing unless ARDENT_SHOT_DIR is
 * set.
 */
#include "support/sample_screen.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "render/vorlix_texture.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/shellhooks.h"
#include "support/sample_data_copy.h"
#include "support/shell_managers.h"
#include "support/widget_demo.h"

// A failed ASSERT leaves SetUp at once; the test body is then skipped, but TearDown still runs on
// the half-built state.
void SampleScreenTest::SetUp() {
  GraphicsTest::SetUp();
  // Must equal the factor given to StartGraphics below, since the HD readers scale their
  // coordinates by this global.
  vorlix_hdFactor = 2;
  std::string error;
  // The set written once for the run's tests, copied here.
  ASSERT_TRUE(CopySampleData(".", error)) << error;
  ASSERT_TRUE(OpenSampleArchives(".", error)) << error;
  StartGraphics(windowWidth, windowHeight, 2);
  ASSERT_TRUE(OpenShellManagers({input, mouse, windows}));
  gShellHooks.idleTick = IdleTick;
}

namespace {
// The hook is a plain function pointer with no room for a context, so the position it reports has
// to live at file scope.
int32_t gRestingMouseX = 0, gRestingMouseY = 0;
void RestingMouse(int32_t* x, int32_t* y) {
  *x = gRestingMouseX;
  *y = gRestingMouseY;
}
}  // namespace

void SampleScreenTest::TearDown() {
  // Removes the hook only if it is still the resting mouse, so one installed by something else is
  // left in place.
  if (gShellHooks.mousePosition == RestingMouse) gShellHooks.mousePosition = nullptr;
  CloseShellManagers({input, mouse, windows});
  CloseSampleArt();
  GraphicsTest::TearDown();
}

// The pitch counts bytes and a pixel takes two, hence the halving; a row may be longer than its
// visible pixels. The coordinates are not checked.
uint16_t SampleScreenTest::Shown(int x, int y) {
  return static_cast<const uint16_t*>(
      vorlix_displaySurface->pixels)[y * vorlix_displaySurface->pitch / 2 + x];
}

uint32_t SampleScreenTest::Hd(int x, int y) {
  const int f = vorlix_hdFactor;
  // At factor 2 the SD pixel (10, 5) is read at (21, 11), inside its own 2 x 2 block.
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
  // Stops at the shorter picture, so an empty copy gives 0 changes rather than an error.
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

// Takes the pixels by value because SDL wants a writable pointer and the surface only borrows the
// buffer, which must outlive it.
void SavePictureWhenAsked(std::vector<uint16_t> pixels, int width, int height, const std::string& name) {
  const char* folder = getenv("ARDENT_SHOT_DIR");
  if (!folder || width <= 0 || height <= 0 ||
      pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 16, width * 2, SDL_PIXELFORMAT_RGB565);
  ASSERT_NE(surface, nullptr);
  // EXPECT rather than ASSERT, so that the surface is still freed when saving fails.
  EXPECT_EQ(IMG_SavePNG(surface, (std::string(folder) + "/" + name + ".png").c_str()), 0);
  SDL_FreeSurface(surface);
}

// Gives an empty list when there is no HD texture or it reads back too small, and the picture
// without a pointer when the cursor is hidden or can't be read.
std::vector<uint32_t> SampleScreenTest::PresentedHdPicture() {
  if (!vorlix_screenTextureHD) return {};
  const int f = vorlix_hdFactor, w = vorlix_getEnlargedWidth() * f, h = 600 * f;
  std::vector<uint32_t> pixels = ReadTexture(vorlix_screenTextureHD);
  if (pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return {};
  SDL_Rect source{}, destination{};
  vorlix_getMouseCursor(&source, &destination);
  if (!gbMouseCursorVisible || !vorlix_mouseTexture || source.w <= 0 || source.h <= 0) return pixels;
  int cw = 0, ch = 0;
  vorlix_lockRenderer();
  vorlix_mouseTexture->query(nullptr, &cw, &ch);
  vorlix_unlockRenderer();
  const std::vector<uint32_t> cursor = ReadTexture(vorlix_mouseTexture);
  if (cursor.size() < static_cast<size_t>(cw) * static_cast<size_t>(ch)) return pixels;
  // The present step's copy: the source rectangle at the factor onto the destination at the factor,
  // blended by the cursor's alpha.
  for (int y = 0; y < source.h * f; ++y)
    for (int x = 0; x < source.w * f; ++x) {
      const int sx = source.x * f + x, sy = source.y * f + y;
      const int dx = destination.x * f + x, dy = destination.y * f + y;
      // Clips both sides, as a pointer near an edge reaches past the picture.
      if (sx < 0 || sy < 0 || sx >= cw || sy >= ch || dx < 0 || dy < 0 || dx >= w || dy >= h) continue;
      const uint32_t c = cursor[static_cast<size_t>(sy) * cw + sx];
      uint32_t& p = pixels[static_cast<size_t>(dy) * w + dx];
      const uint32_t a = c >> 24;
      uint32_t out = 0xff000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t top = (c >> shift) & 0xff, under = (p >> shift) & 0xff;
        // Adding 127 rounds to the nearest value: top 200 over 100 at alpha 129 is 150.59 and
        // gives 151, where plain division would give 150.
        out |= ((top * a + under * (255 - a) + 127) / 255) << shift;
      }
      p = out;
    }
  return pixels;
}

void SampleScreenTest::ShowPointerAt(int32_t x, int32_t y, int32_t set) {
  // Shifts x from the central area to the enlarged screen: at width 1066 the margin is 133, so x
  // 10 becomes 143.
  gRestingMouseX = x + (vorlix_getEnlargedWidth() - 800) / 2;
  gRestingMouseY = y;
  gShellHooks.mousePosition = RestingMouse;
  if (!gpMouseManager) return;
  gpMouseManager->SetCursor(0, set, false);
  gpMouseManager->ShowMouseCursor(true);
}

void SampleScreenTest::SaveHdScreenShotWhenAsked(const char* name) {
  const char* folder = getenv("ARDENT_SHOT_DIR");
  if (!folder) return;
  const int w = vorlix_getEnlargedWidth() * vorlix_hdFactor, h = 600 * vorlix_hdFactor;
  std::vector<uint32_t> pixels = PresentedHdPicture();
  // An empty picture ends here quietly, without failing the test.
  if (pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(IMG_SavePNG(surface, (std::string(folder) + "/" + name + ".png").c_str()), 0);
  SDL_FreeSurface(surface);
}

// GoogleTest allows one capture of each stream at a time, so a caller must not be capturing
// already. Both captures are ended whether or not loading succeeded, and their text is dropped.
bool LoadTextTablesQuietly() {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const bool loaded = LoadTextTables();
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return loaded;
}
