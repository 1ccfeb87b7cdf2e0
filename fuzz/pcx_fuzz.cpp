// PCX pictures from arbitrary bytes, through the stream entry points as the bitmap import uses them: a
// picture that decodes is a surface of a depth the decoder makes, with every pixel row readable; one that
// does not is an error, never a crash.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  const int isPcx = vorlix_isPCX(rw);
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  std::string error;
  SDL_Surface* surface = vorlix_loadPCX_RW(rw, &error);
  SDL_RWclose(rw);
  if (!surface) {
    if (error.empty()) abort();
    return 0;
  }
  if (!isPcx || surface->w < 1 || surface->h < 1) abort();
  const int depth = surface->format->BitsPerPixel;
  if (depth != 1 && depth != 8 && depth != 24) abort();
  unsigned sum = 0;
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y)
    sum += pixels[static_cast<size_t>(y) * surface->pitch + (surface->w * depth + 7) / 8 - 1];
  volatile unsigned sink = sum;
  (void)sink;
  SDL_FreeSurface(surface);
  return 0;
}
