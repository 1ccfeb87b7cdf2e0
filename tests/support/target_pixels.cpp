/*
 * Reads pixels by switching the renderer to the wanted target and back under its lock, so that
 * drawing code finds its own target still set.
 */
#include "support/target_pixels.h"

#include <SDL.h>

#include "render/sdlgraph.h"
#include "render/vorlix_texture.h"

std::vector<uint32_t> ReadTargetPixels(Vorlix__Texture* texture, uint32_t format) {
  int w = 0, h = 0;
  vorlix_lockRenderer();
  texture->query(nullptr, &w, &h);
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  Vorlix__RenderTexture* old = vorlix_renderer->getRenderTarget();
  vorlix_renderer->setRenderTarget(texture->getSDLTexture());
  // The pitch is in bytes, four to a pixel, so the buffer fits only 32-bit formats.
  if (vorlix_renderer->readPixels(nullptr, format, pixels.data(), w * 4) != 0) pixels.clear();
  vorlix_renderer->setRenderTarget(old);
  vorlix_unlockRenderer();
  return pixels;
}

std::vector<uint32_t> ReadWindowPixels(int* width, int* height) {
  // Finishes a present still waiting, or the read would return an older picture.
  vorlix_drawPendingPresent();
  // The size in real pixels, which on high-density displays exceeds the window's nominal size.
  SDL_GL_GetDrawableSize(vorlix_getWindow(), width, height);
  std::vector<uint32_t> pixels(static_cast<size_t>(*width) * *height);
  vorlix_lockRenderer();
  Vorlix__RenderTexture* old = vorlix_renderer->getRenderTarget();
  // A null target selects the window itself.
  vorlix_renderer->setRenderTarget(nullptr);
  if (vorlix_renderer->readPixels(nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), *width * 4) != 0)
    pixels.clear();
  vorlix_renderer->setRenderTarget(old);
  vorlix_unlockRenderer();
  return pixels;
}
