// Draws a test picture through the real screen layer and shader renderer, presents it in HD and in SD
// and saves each presented frame as PNG, so that what the screen shows can be looked at:
//
//   ardent_screenshot <folder> [window width] [window height] [HD factor]
//
// Writes <folder>/screen_hd.png and <folder>/screen_sd.png. Runs under the offscreen video driver
// unless SDL_VIDEODRIVER names another.
#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/sdlgraph.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"
#include "tool_graphics.h"

namespace {

int PresentUntilDone(void* done) {
  while (!static_cast<std::atomic<bool>*>(done)->load()) vorlix_presentFrame();
  return 0;
}

// A 32 x 32 sprite: a red and yellow quartered disc on transparency, with an arrow to show turns.
Vorlix__Texture* MakeSprite() {
  std::vector<uint32_t> pixels(32 * 32, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int dx = x - 16, dy = y - 16;
      if (dx * dx + dy * dy < 14 * 14) pixels[y * 32 + x] = (x < 16) == (y < 16) ? 0xFFD02020 : 0xFFF0D030;
      if (y >= 4 && y < 8 && x >= 8 && x < 26) pixels[y * 32 + x] = 0xFF2040E0;    // arrow shaft, top
      if (x >= 22 && x < 28 && y >= 2 && y < 10) pixels[y * 32 + x] = 0xFF2040E0;  // arrow head, right
    }
  }
  Vorlix__Texture* t =
      vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 32, 32, "sprite");
  t->update(nullptr, pixels.data(), 32 * 4);
  return t;
}

Vorlix__Texture* MakeBeamStrip() {
  std::vector<uint32_t> pixels(4 * 32);
  for (int y = 0; y < 32; ++y) {
    const int d = y < 16 ? y : 31 - y;
    for (int x = 0; x < 4; ++x) pixels[y * 4 + x] = static_cast<uint32_t>(d * 16) << 24 | 0x00A0E0FF;
  }
  Vorlix__Texture* t =
      vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 32, "beam");
  t->update(nullptr, pixels.data(), 4 * 4);
  return t;
}

void DrawScene() {
  const int f = vorlix_hdFactor, width = vorlix_getEnlargedWidth();
  // The SD picture: bands of 16-bit colour with the same layout as the HD one.
  for (int i = 0; i < 8; ++i) {
    SDL_Rect band = {0, i * 75, width, 75};
    SDL_FillRect(vorlix_screenSurface, &band,
                 static_cast<uint16_t>((i * 4) << 11 | (20 + i * 4) << 5 | (31 - i * 3)));
  }
  SDL_Rect frame = {40, 40, width - 80, 520};
  SDL_FillRect(vorlix_screenSurface, &frame, 0x8410);

  vorlix_lockRenderer();
  Vorlix__Texture* sprite = MakeSprite();
  Vorlix__Texture* beam = MakeBeamStrip();
  vorlix_setRenderTarget(backbufferTex);
  Vorlix__DrawOptions fill;
  for (int i = 0; i < 8; ++i) {
    fill.color = 0xFF000000u | static_cast<uint32_t>(i * 32) << 16 | static_cast<uint32_t>(80 + i * 20) << 8 |
                 static_cast<uint32_t>(250 - i * 24);
    fill.noBlend = 1;
    SDL_Rect band = {0, i * 75 * f, width * f, 75 * f};
    vorlix_drawTexture(nullptr, nullptr, &band, &fill, false, false, false);
  }
  fill.color = 0xC0303030;
  fill.noBlend = 0;
  SDL_Rect panel = {40 * f, 40 * f, (width - 80) * f, 520 * f};
  vorlix_drawTexture(nullptr, nullptr, &panel, &fill, false, false, false);
  fill.color = 0xFFFFFFFF;
  fill.outlineRectangle = 1;
  vorlix_drawTexture(nullptr, nullptr, &panel, &fill, false, false, false);

  struct Cell {
    int32_t flags;
    bool mirrorX, mirrorY, turn;
    int colorMode;
  };
  const Cell cells[] = {
      {PROGRAM_TEX, false, false, false, 0},
      {PROGRAM_TEX, true, false, false, 0},
      {PROGRAM_TEX, false, true, false, 0},
      {PROGRAM_TEX, false, false, true, 0},
      {PROGRAM_TEX | PROGRAM_OUTLINE, false, false, false, 0},
      {PROGRAM_TEX, false, false, false, 1},
      {PROGRAM_TEX, false, false, false, 2},
      {PROGRAM_TEX, false, false, false, 3},
      {PROGRAM_TEX | PROGRAM_COLORIZE, false, false, false, 0},
  };
  int x = 70;
  for (const Cell& c : cells) {
    Vorlix__DrawOptions options;
    options.programFlags = c.flags;
    options.color = 0xFF00FF80;
    options.value1 = 0.55f;
    options.value2 = 0.9f;
    vorlix_colorMode = c.colorMode;
    vorlix_hue = c.colorMode == 2 ? 0.2f : 0.33f;
    vorlix_hueAdjust = 1.0f;
    vorlix_saturationAdjust = -1;
    vorlix_valueAdjust = -1;
    SDL_Rect dst = {x * f, 80 * f, 64 * f, 64 * f};
    vorlix_drawTexture(sprite, nullptr, &dst, &options, c.mirrorX, c.mirrorY, c.turn);
    x += 80;
  }
  vorlix_colorMode = 0;
  vorlix_drawBeam(120 * f, 200 * f, 120 * f, 520 * f, -12 * f, 12 * f, false, beam);
  vorlix_drawBeam(200 * f, 360 * f, (width - 80) * f, 360 * f, -12 * f, 12 * f, true, beam);
  vorlix_endShaderRendering();
  Vorlix__Texture::deleteTexture(sprite);
  Vorlix__Texture::deleteTexture(beam);
  vorlix_unlockRenderer();
  UpdateScreenRect({0, 0, width, 600});
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  if (!StartToolGraphics(argc, argv, "ardent_screenshot", folder)) return 2;
  InitGraphicsOnce();
  DrawScene();
  vorlix_requestScreenshot(folder + "/screen_hd.png");
  vorlix_presentFrame();
  std::atomic<bool> done{false};
  SDL_Thread* presenter = SDL_CreateThread(PresentUntilDone, "presenter", &done);
  vorlix_switchHDSD(false, true);
  done = true;
  SDL_WaitThread(presenter, nullptr);
  vorlix_requestScreenshot(folder + "/screen_sd.png");
  vorlix_presentFrame();
  vorlix_stopPresenting();
  ShutdownGraphics();
  SDL_Quit();
  return 0;
}
