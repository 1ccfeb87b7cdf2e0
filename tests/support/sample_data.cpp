#include "support/sample_data.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "render/vorlix_namesets.h"
#include "support/at_once.h"
#include "support/lod_writer.h"
#include "support/pak_writer.h"
#include "support/palette_writer.h"
#include "support/sample_bitmaps.h"
#include "support/sample_campaigns.h"
#include "support/sample_fonts.h"
#include "support/sample_hd.h"
#include "support/sample_maps.h"
#include "support/sample_media.h"
#include "support/sample_shell_art.h"
#include "support/sample_sprites.h"
#include "support/sample_tables.h"
#include "support/text_table_writer.h"

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& path, const std::string& bytes, std::string& error) {
  return WriteSampleFile(path.string(), bytes, error);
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

using Rgb = std::array<uint8_t, 3>;

// Colours 0 to 9 are reserved: the transparent key, four shadow steps and the outline colours.
void ReservedColours(PaletteColours& p) {
  p[0] = {0, 255, 255};
  for (int i = 1; i <= 4; ++i) p[i] = {0, 0, static_cast<uint8_t>(i * 16)};
  for (int i = 5; i <= 9; ++i) p[i] = {255, static_cast<uint8_t>(175 + i * 8), 0};
}

// The game palette: a 6 x 6 x 6 colour cube, then a ramp of greys; the fonts' colours (entries 10 to 18:
// text, highlight, disabled, then the colours the windows choose for their sentences and headings, each
// light enough to read on the dark grounds of the game's windows) and their shadow (32) in place of the
// cube's first.
PaletteColours GamePalette() {
  PaletteColours p{};
  ReservedColours(p);
  int i = 10;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        p[i++] = {static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51), static_cast<uint8_t>(b * 51)};
  for (int k = 0; i < 256; ++i, ++k) {
    uint8_t v = static_cast<uint8_t>(8 + k * 8);
    p[i] = {v, v, v};
  }
  p[10] = {236, 226, 190};
  p[11] = {255, 214, 80};
  p[12] = {150, 150, 150};
  p[13] = {255, 244, 214};
  p[14] = {255, 226, 140};
  p[15] = {206, 226, 255};
  p[16] = {206, 255, 206};
  p[17] = {255, 200, 90};
  p[18] = {230, 230, 230};
  p[32] = {20, 14, 8};
  // The chat's lines (entry 22), over the dark chat panels and the battlefield: a light green.
  p[22] = {170, 255, 170};
  // The score screen's captions and values (entry 25), written straight over the win video.
  p[25] = {150, 210, 255};
  // The selection frame of a chosen creature: it must stand out from the plain frames (entry 31).
  p[36] = {255, 224, 64};
  return p;
}

// The default palette, shown for a missing one: greys only, so that a missing palette is easy to see.
PaletteColours DefaultPalette() {
  PaletteColours p{};
  ReservedColours(p);
  for (int i = 10; i < 256; ++i) {
    uint8_t v = static_cast<uint8_t>(i);
    p[i] = {v, v, v};
  }
  p[10] = {236, 226, 190};
  p[11] = {255, 214, 80};
  p[12] = {150, 150, 150};
  p[32] = {20, 14, 8};
  return p;
}


// Each archive names the data set it belongs to, so that a sample archive is never taken for game data.
LodFixtureEntry SampleSetEntry(const std::string& where) {
  return {"sampleset.txt", BuildTextTable({"Ardentfall sample data set", where}), 2, false};
}

// The game's text tables, each where the resource manager looks for it: the language tables in every
// language folder's bitmap archive, the others in the data folder's. The larger ones are compressed.
void AddTextTables(std::vector<LodFixtureEntry>& data, std::vector<LodFixtureEntry>& language) {
  for (SampleTextTable& table : SampleTextTables()) {
    std::string upper = table.name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    bool compressed = table.bytes.size() > 4096;
    LodFixtureEntry entry{table.name, std::move(table.bytes), 2, compressed};
    (vorlix_locTextNames.count(upper) ? language : data).push_back(std::move(entry));
  }
}

// The four LOD archives: the bitmap and sprite archives of the data folder and of every language folder.
bool WriteLodArchives(const fs::path& data, std::string& error) {
  std::vector<LodFixtureEntry> bitmaps = {
      SampleSetEntry("data bitmaps"),
      {"dfault24.pcx", SampleDefaultBitmap24(), 1, true},
      {"default.pal", BuildPalEntry(DefaultPalette()), 1, false},
      {"game.pal", BuildPalEntry(GamePalette()), 1, true},
      {"Players.pal", BuildPalEntry(SamplePlayersPalette()), 1, true},
  };
  std::vector<LodFixtureEntry> languageTables;
  AddTextTables(bitmaps, languageTables);
  AddSampleBitmaps(bitmaps, languageTables);
  AddSampleCampaignFiles(languageTables);
  AddShellSampleBitmaps(bitmaps);
  AddMenuTitleBitmaps(languageTables);
  AddSampleFonts(languageTables);
  std::vector<LodFixtureEntry> sprites = SampleMaskEntries(), languageSprites;
  sprites.push_back(SampleSetEntry("data sprites"));
  AddSampleSprites(sprites, languageSprites);
  if (!Write(data / "credits.txt", SampleCreditsFile(), error)) return false;
  if (!Write(data / "z8bitmap.lod", BuildLodArchive(bitmaps), error)) return false;
  if (!Write(data / "z8sprite.lod", BuildLodArchive(sprites), error)) return false;
  for (const char* language : kLanguages) {
    fs::path loc = data / "LOC" / language;
    std::string name = language;
    std::vector<LodFixtureEntry> languageBitmaps = languageTables;
    languageBitmaps.push_back(SampleSetEntry(name + " bitmaps"));
    languageBitmaps.push_back({"dfault24.pcx", SampleDefaultBitmap24(), 1, true});
    if (!Write(loc / "z8bitmap.lod", BuildLodArchive(languageBitmaps), error)) return false;
    std::vector<LodFixtureEntry> languageSpriteEntries = languageSprites;
    languageSpriteEntries.push_back(SampleSetEntry(name + " sprites"));
    if (!Write(loc / "z8sprite.lod", BuildLodArchive(languageSpriteEntries), error)) return false;
  }
  return true;
}

// A file of the same name in every language folder.
bool WriteInEveryLanguage(const fs::path& data, const std::string& name, const std::string& bytes,
                          std::string& error) {
  for (const char* language : kLanguages)
    if (!Write(data / "LOC" / language / name, bytes, error)) return false;
  return true;
}

// The HD archives of a factor: the common bitmap archive holds the sheets of the sample bitmaps, each
// language folder's the sheets of its own bitmaps; likewise the sprite archives.
bool WriteBitmapSheets(const fs::path& data, int f, std::string& error) {
  const std::string factor = "x" + std::to_string(f);
  std::vector<PakStoredEntry> sheets, languageSheets;
  for (const PakFixtureEntry& entry : SampleBitmapSheets(f)) sheets.push_back(StorePakEntry(entry));
  AddSampleBitmapSheets(sheets, f, &languageSheets);
  AddShellSampleBitmapSheets(sheets, f);
  AddMenuTitleSheets(languageSheets, f);
  return Write(data / ("bitmap_DXT_com_" + factor + ".pak"), BuildStoredPakArchive(sheets), error) &&
         WriteInEveryLanguage(data, "bitmap_DXT_loc_" + factor + ".pak",
                              BuildStoredPakArchive(languageSheets), error);
}

bool WriteSpriteSheets(const fs::path& data, int f, std::string& error) {
  const std::string factor = "x" + std::to_string(f);
  std::vector<PakStoredEntry> sheets, languageSheets;
  AddSampleSpriteSheets(sheets, languageSheets, f);
  return Write(data / ("sprite_DXT_com_" + factor + ".pak"), BuildStoredPakArchive(sheets), error) &&
         WriteInEveryLanguage(data, "sprite_DXT_loc_" + factor + ".pak",
                              BuildStoredPakArchive(languageSheets), error);
}

// Runs the pieces at once, a thread each, and waits for all. The error (or what was thrown) is that of
// the first piece in their order that failed, as when they ran one after another.
bool RunAtOnce(const std::vector<std::function<bool(std::string&)>>& pieces, std::string& error) {
  struct Outcome {
    bool ok = false;
    std::string error;
    std::exception_ptr thrown;
  };
  std::vector<Outcome> outcomes(pieces.size());
  ForEachAtOnce(pieces.size(), pieces.size(), [&](size_t i) {
    try {
      outcomes[i].ok = pieces[i](outcomes[i].error);
    } catch (...) {
      outcomes[i].thrown = std::current_exception();
    }
  });
  for (Outcome& outcome : outcomes) {
    if (outcome.thrown) std::rethrow_exception(outcome.thrown);
    if (!outcome.ok) {
      error = outcome.error;
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteSampleData(const std::string& root, std::string& error) {
  fs::path data = fs::path(root) / "data";
  if (!Write(data / SAMPLE_DATA_MARKER,
             "Written by the Ardentfall sample-data maker; rewritten by each install.\n", error))
    return false;
  const std::vector<std::string> languages(std::begin(kLanguages), std::end(kLanguages));
  // The pieces write files no other piece writes, so they run at once; the tables they share are
  // filled first (the name sets) or filled under a lock (the media cache), and the PNG library is loaded
  // once here, as SDL_image loads it on first use without a lock.
  vorlix_initLocalizedNameSets();
  IMG_Init(IMG_INIT_PNG);
  std::vector<std::function<bool(std::string&)>> pieces;
  for (int f : {2, 3}) {
    pieces.push_back([&data, f](std::string& e) { return WriteBitmapSheets(data, f, e); });
    pieces.push_back([&data, f](std::string& e) { return WriteSpriteSheets(data, f, e); });
  }
  pieces.push_back([&](std::string& e) { return WriteStartupHdAssets(root, languages, {2, 3}, e); });
  pieces.push_back([&](std::string& e) { return WriteMenuHdAssets(root, e); });
  pieces.push_back([&](std::string& e) { return WriteSampleMedia(root, languages, e); });
  pieces.push_back([&](std::string& e) { return WriteLodArchives(data, e); });
  pieces.push_back([&](std::string& e) { return WriteSampleMaps(data.string(), languages, e); });
  pieces.push_back([&](std::string& e) { return WriteIcon(fs::path(root) / "icon.png", e); });
  return RunAtOnce(pieces, error);
}

bool WriteSampleFile(const std::string& path, const std::string& bytes, std::string& error) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

std::string DefaultConfigText() {
  return "RESOLUTION=1280x720\nFULLSCREEN=0\nENABLETAVLOG=1\nENABLEVORLIXLOG=1\nLANGUAGE=0\nUSEX2=1\n"
         "1STLAUNCH=1\n";
}
