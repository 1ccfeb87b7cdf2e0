#include "support/sample_data.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/pak_writer.h"

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& path, const std::string& bytes, std::string& error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// The window icon: a gold shield on a dark blue ground, 32 x 32.
bool WriteIcon(const fs::path& path, std::string& error) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!icon) {
    error = std::string("cannot make the icon: ") + SDL_GetError();
    return false;
  }
  SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 20, 30, 90, 255));
  for (int y = 4; y < 28; ++y) {
    // Straight sides down to row 16, then narrowing to a point.
    const int inset = y < 16 ? 6 : 6 + (y - 16) * 10 / 12;
    SDL_Rect row = {inset, y, 32 - 2 * inset, 1};
    SDL_FillRect(icon, &row, SDL_MapRGBA(icon->format, 220, 170, 40, 255));
  }
  const bool ok = IMG_SavePNG(icon, path.string().c_str()) == 0;
  SDL_FreeSurface(icon);
  if (!ok) error = "cannot write " + path.string();
  return ok;
}

const char* const kLanguages[] = {"EN", "FR", "IT", "DE", "ES", "PL", "RU"};

}  // namespace

bool WriteSampleData(const std::string& root, std::string& error) {
  fs::path data = fs::path(root) / "data";
  // The HD archives: empty until the HD sheets are drawn; start-up only needs them to open.
  std::string emptyPak = BuildPakArchive({});
  for (const char* factor : {"x2", "x3"}) {
    for (const char* kind : {"sprite", "bitmap"}) {
      if (!Write(data / (std::string(kind) + "_DXT_com_" + factor + ".pak"), emptyPak, error)) return false;
      for (const char* language : kLanguages) {
        fs::path loc = data / "LOC" / language / (std::string(kind) + "_DXT_loc_" + factor + ".pak");
        if (!Write(loc, emptyPak, error)) return false;
      }
    }
  }
  return WriteIcon(fs::path(root) / "icon.png", error);
}

std::string DefaultConfigText() {
  return "RESOLUTION=1280x720\nFULLSCREEN=0\nENABLETAVLOG=1\nENABLEVORLIXLOG=1\nLANGUAGE=0\nUSEX2=1\n"
         "1STLAUNCH=1\n";
}
