#include "render/imageprefetch.h"

#include <SDL_image.h>

#include <cstdlib>
#include <thread>
#include <utility>

namespace {

struct Prefetched {
  std::string path;
  SDL_Surface* picture = nullptr;
};

std::vector<Prefetched> gPictures;
std::thread gDecoder;

void WaitForDecoder() {
  if (gDecoder.joinable()) gDecoder.join();
}

}  // namespace

void vorlix_prefetchImages(const std::vector<std::string>& paths) {
  vorlix_dropPrefetchedImages();
  gPictures.clear();
  for (const std::string& path : paths) gPictures.push_back({path, nullptr});
  // SDL_image's first PNG load sets its decoder up in globals: done here, before two threads decode.
  IMG_Init(IMG_INIT_PNG);
  // A process that ends by exit() while the thread runs must not destroy a joinable thread (that ends
  // it by std::terminate), nor leave it decoding while SDL shuts down (its handler came before this one).
  static const bool joinAtExit = atexit(vorlix_dropPrefetchedImages) == 0;
  (void)joinAtExit;
  gDecoder = std::thread([pictures = &gPictures] {
    for (Prefetched& p : *pictures) p.picture = IMG_Load(p.path.c_str());
  });
}

SDL_Surface* vorlix_takeImage(const std::string& path) {
  WaitForDecoder();
  for (auto it = gPictures.begin(); it != gPictures.end(); ++it) {
    if (it->path != path) continue;
    SDL_Surface* picture = std::exchange(it->picture, nullptr);
    gPictures.erase(it);
    if (picture) return picture;
    break;
  }
  return IMG_Load(path.c_str());
}

void vorlix_dropPrefetchedImages() {
  WaitForDecoder();
  for (Prefetched& p : gPictures) SDL_FreeSurface(p.picture);
  gPictures.clear();
}
