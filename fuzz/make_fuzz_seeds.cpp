// Writes the seed corpus of every fuzz target with the fixture writers.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/army.h"
#include "support/dds_writer.h"
#include "support/game_records.h"
#include "support/hd_text_writer.h"
#include "support/lod_writer.h"
#include "support/pak_writer.h"
#include "support/palette_writer.h"
#include "support/pcx_writer.h"
#include "support/sample_data.h"
#include "support/sample_hd.h"
#include "support/sample_tables.h"
#include "support/sheet_writer.h"
#include "support/snd_writer.h"
#include "support/text_table_writer.h"

namespace fs = std::filesystem;

static void Seed(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// One seed per reader of the game tables: the selector byte, then the sample data set's table (two tables
// with a NUL between them for the readers of two); and armies in their saved form.
static void GameTableSeeds(const fs::path& dir) {
  std::map<std::string, std::string> tables;
  for (const SampleTextTable& t : SampleTextTables()) tables[t.name] = t.bytes;
  const std::vector<std::vector<std::string>> readers = {{"crtraits.txt", "crflags.txt"},
                                                         {"artraits.txt", "artslots.txt"},
                                                         {"hotraits.txt", "hofixed.txt"},
                                                         {"hctraits.txt"},
                                                         {"HeroSpec.txt", "hsfixed.txt"},
                                                         {"sstraits.txt"},
                                                         {"movement.txt"},
                                                         {"ballist.txt"},
                                                         {"crbanks.txt"},
                                                         {"regions.txt"},
                                                         {"CampHigh.txt"},
                                                         {"bldgneut.txt"},
                                                         {"bldgspec.txt"},
                                                         {"dwelling.txt"},
                                                         {"townname.txt"},
                                                         {"CampDiag.txt"},
                                                         {"Help.txt"},
                                                         {"Arraytxt.txt"}};
  for (size_t i = 0; i < readers.size(); ++i) {
    std::string bytes(1, static_cast<char>(i + 1));
    bytes += tables[readers[i][0]];
    if (readers[i].size() > 1) bytes += std::string(1, '\0') + tables[readers[i][1]];
    Seed(dir, readers[i][0], bytes);
  }
  std::string armies(1, '\0');
  for (int n = 0; n < 3; ++n) {
    type_army army;
    army.FillEvenly(10 * n + 2, 100 + n);
    army.kind[1] = 64;
    army.kind[3] = 119;
    uint8_t saved[ARMY_SAVED_SIZE];
    army.Serialize(saved);
    armies.append(reinterpret_cast<const char*>(saved), sizeof saved);
    armies += static_cast<char>(n);
    armies += static_cast<char>(3);
  }
  Seed(dir, "armies", armies);
}

int main(int argc, char** argv) {
  fs::path root = argc > 1 ? argv[1] : "corpus";
  Seed(root / "pak_fuzz", "empty", BuildPakArchive({}));
  Seed(root / "pak_fuzz", "two",
       BuildPakArchive({{"a", "frame 0 0 4 4\n", {std::string(64, 'x')}},
                        {"b", "desc\n", {"page one", std::string(300, 'q')}}}));
  Seed(root / "prefs_config_fuzz", "config", "\x00" + DefaultConfigText());
  Seed(root / "prefs_config_fuzz", "prefs", std::string("\x01") + std::string(216, '\x01'));
  Seed(root / "prefs_config_fuzz", "prefs file", std::string("\x02") + std::string(216, '\x01'));
  Seed(root / "prefs_config_fuzz", "short prefs file", std::string("\x02") + std::string(215, '\x01'));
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
  GameTableSeeds(root / "gametables_fuzz");
  Seed(root / "dds_fuzz", "dxt1", BuildDdsPage("DXT1", 5, 3, RepeatBlock(SolidDxt1Block(255, 0, 0), 5, 3)));
  Seed(root / "dds_fuzz", "dxt3",
       BuildDdsPage("DXT3", 8, 8, RepeatBlock(SolidDxt3Block(0, 255, 0, 128), 8, 8)));
  Seed(root / "dds_fuzz", "dxt5", BuildDdsPage("DXT5", 4, 4, SolidDxt5Block(0, 0, 255, 255)));
  std::string hero;
  MakeSampleHero().Serialize(hero);
  std::string image;
  MakeSampleHero().WriteImage(image);
  Seed(root / "hero_fuzz", "saved", hero);
  Seed(root / "hero_fuzz", "image", image);
  std::string town;
  MakeSampleTown().Serialize(town);
  Seed(root / "town_fuzz", "saved", town);
  Seed(root / "pcx_fuzz", "eight", BuildPcx8(5, 3, std::vector<uint8_t>(15, 200), ramp));
  Seed(root / "pcx_fuzz", "true",
       BuildPcx24(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xC0C0C0, 0x123456, 0xABCDEF}));
  Seed(root / "pcx_fuzz", "bilevel", BuildPcx1(9, 2, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0}));
  SheetImage shadowed("SHADOWED", SolidPicture(8, 8, 0xFF00FF00), true);
  shadowed.shadow = SolidPicture(4, 8, 0x80000000);
  std::string sheet(1, '\x01');
  sheet +=
      BuildSheetEntry("SHEET", {SheetImage("PLAIN", SolidPicture(8, 4, 0xFFFF0000)), shadowed}).description;
  Seed(root / "sheet_fuzz", "frames", sheet);
  Seed(root / "sheet_fuzz", "sample", std::string(1, '\x01') + SampleBitmapSheets(2)[0].description);
  HdGlyph glyph;
  glyph.code = 65;
  glyph.width = 6;
  glyph.height = 10;
  const std::string glyphs = HdGlyphLine(glyph, 2) + "300 0 0 0 0 1 1 0 0 0 1 9 0\n";
  Seed(root / "hdtext_fuzz", "glyphs", std::string(1, '\0') + glyphs);
  Seed(root / "hdtext_fuzz", "flags",
       "\x01" + SpriteFlagsLine("MINE0", {{12, 4, true}}) +
           SpriteFlagsLine("TOWN", {{1, 2, false}, {3, 4, true}}));
  return 0;
}
