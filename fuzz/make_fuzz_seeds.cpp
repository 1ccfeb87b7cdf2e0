// Writes the seed corpus of every fuzz target with the fixture writers.
#include <filesystem>
#include <fstream>
#include <string>

#include "support/lod_writer.h"
#include "support/pak_writer.h"
#include "support/palette_writer.h"
#include "support/sample_data.h"
#include "support/snd_writer.h"
#include "support/text_table_writer.h"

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
  PaletteColours ramp{};
  for (int i = 0; i < 256; ++i) ramp[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7};
  Seed(root / "lod_fuzz", "one", BuildLodArchive({{"game.pal", BuildPalEntry(ramp), 1, false}}));
  Seed(root / "lod_fuzz", "mixed",
       BuildLodArchive(
           {{"a.txt", BuildTextTable({"one", "\"two\""}), 2, false},
            {"B.PCX", std::string(12, '\x02') + std::string(300, 'p') + std::string(768, 'q'), 16, true},
            {"c.pal", BuildPalEntry(ramp), 1, true},
            {"d.def", "", 71, false}}));
  Seed(root / "texttable_fuzz", "lines", BuildTextTable({"plain", "\"quoted\"", "ends\t", "say \"hi\""}));
  Seed(root / "texttable_fuzz", "cells", BuildSpreadsheet({{"name", "\"q\"", ""}, {"x"}}) + "a\tb\r");
  Seed(root / "sndarchive_fuzz", "two", BuildSoundArchive({{"button", "RIFF wave"}, {"default", "RIFF"}}));
  return 0;
}
