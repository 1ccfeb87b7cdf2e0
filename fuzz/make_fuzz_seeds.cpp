// Writes the seed corpus of every fuzz target with the fixture writers.
#include <filesystem>
#include <fstream>
#include <string>

#include "support/dds_writer.h"
#include "support/pak_writer.h"
#include "support/sample_data.h"

namespace fs = std::filesystem;

static void Seed(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

int main(int argc, char** argv) {
  fs::path root = argc > 1 ? argv[1] : "corpus";
  Seed(root / "pak_fuzz", "empty", BuildPakArchive({}));
  Seed(root / "pak_fuzz", "two", BuildPakArchive({{"a", "frame 0 0 4 4\n", {std::string(64, 'x')}},
                                                  {"b", "desc\n", {"page one", std::string(300, 'q')}}}));
  Seed(root / "prefs_config_fuzz", "config", "\x00" + DefaultConfigText());
  Seed(root / "prefs_config_fuzz", "prefs", std::string("\x01") + std::string(216, '\x01'));
  Seed(root / "dds_fuzz", "dxt1", BuildDdsPage("DXT1", 5, 3, RepeatBlock(SolidDxt1Block(255, 0, 0), 5, 3)));
  Seed(root / "dds_fuzz", "dxt3", BuildDdsPage("DXT3", 8, 8, RepeatBlock(SolidDxt3Block(0, 255, 0, 128), 8, 8)));
  Seed(root / "dds_fuzz", "dxt5", BuildDdsPage("DXT5", 4, 4, SolidDxt5Block(0, 0, 255, 255)));
  return 0;
}
