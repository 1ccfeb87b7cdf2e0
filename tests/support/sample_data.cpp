#include "support/sample_data.h"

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
  return true;
}

std::string DefaultConfigText() {
  return "RESOLUTION=1280x720\nFULLSCREEN=0\nENABLETAVLOG=1\nENABLEVORLIXLOG=1\nLANGUAGE=0\nUSEX2=1\n"
         "1STLAUNCH=1\n";
}
