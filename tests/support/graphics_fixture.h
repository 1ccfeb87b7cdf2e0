// Tests of the screen layer and the renderer under the offscreen video driver (real GL ES on Mesa):
// a temporary home, SDL's video started, and the graphics made for the window size and HD factor the
// test asks for. Colours are compared as true 0xAARRGGBB values, read back from the window or from a
// render-target texture. The helpers run on the test's thread, which made the graphics.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/shell_fixture.h"

class Vorlix__Texture;

// True colours (0xAARRGGBB) the picture tests compare with.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kClear = 0x00000000;

class GraphicsTest : public ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the graphics (InitGraphicsOnce) for a window of w x h, HD factor and, when not 0, a texture
  // limit lower than the machine's, after writing the HD images and fonts it loads (the sample data
  // set's) into the working folder. The log's console lines are kept out of the test's output.
  static void StartGraphics(int w, int h, int hdFactor = 2, int maxTexture = 0);
  // The HD images and fonts of that factor that InitGraphics loads, into the working folder (once).
  static void WriteHdAssetsHere(int hdFactor);

  // The window's picture, row by row (takes the renderer lock).
  static std::vector<uint32_t> ReadWindow();
  static uint32_t WindowPixel(int x, int y);
  // A render-target texture's pixels (takes the renderer lock).
  static std::vector<uint32_t> ReadTexture(Vorlix__Texture* texture);
  static uint32_t TexturePixel(Vorlix__Texture* texture, int x, int y);

  // A texture of w x h holding these 0xAARRGGBB colours, in the given format (takes the lock).
  static Vorlix__Texture* MakeTexture(int w, int h, const std::vector<uint32_t>& argb,
                                      uint32_t format = SDL_PIXELFORMAT_ARGB8888);
  // A render target of w x h cleared to colour (takes the lock).
  static Vorlix__Texture* MakeTarget(int w, int h, uint32_t argb, uint32_t format = SDL_PIXELFORMAT_ARGB8888);
  static void Clear(Vorlix__Texture* target, uint32_t argb);
  static void Delete(Vorlix__Texture* texture);

  // The 16-bit screen surface filled with one RGB565 colour over a game rectangle.
  static void FillScreenSurface(const SDL_Rect& rect, uint16_t rgb565);
  // backbufferTex filled with a colour over a game rectangle (times the HD factor).
  static void FillBackbuffer(const SDL_Rect& rect, uint32_t argb);
};

// A thread made by SDL, as the event timer's is, so that SDL frees what it keeps for the thread (the
// current GL context among it) when the thread ends. Joined by Join or the destructor.
class SdlThread {
 public:
  explicit SdlThread(std::function<void()> body);
  ~SdlThread();
  SdlThread(const SdlThread&) = delete;
  SdlThread& operator=(const SdlThread&) = delete;
  void Join();

 private:
  static int Run(void* self);
  std::function<void()> body_;
  SDL_Thread* thread_ = nullptr;
};

// True when every channel of a and b differs by at most tolerance.
bool ColourNear(uint32_t a, uint32_t b, int tolerance = 2);
std::string ColourText(uint32_t argb);

#define EXPECT_COLOUR(actual, expected, tolerance)                                                          \
  EXPECT_PRED_FORMAT2(                                                                                      \
      [&](const char* ae, const char* ee, uint32_t a, uint32_t e) -> testing::AssertionResult {             \
        if (ColourNear(a, e, tolerance)) return testing::AssertionSuccess();                                \
        return testing::AssertionFailure() << ae << " is " << ColourText(a) << ", expected " << ee << " = " \
                                           << ColourText(e) << " (within " << tolerance << ")";             \
      },                                                                                                    \
      actual, expected)
