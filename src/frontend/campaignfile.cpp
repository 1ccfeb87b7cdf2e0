/*
 * Fetches a campaign file from the bitmap archives, splits it into header, scenario records and
 * map bytes, and keeps the result in globals. ReadCampaignFile takes the file name from the game's
 * progress record, so a game must be open and that name set first. It passes the bytes through
 * ParseCampaignFile, which is bounded by CampaignReader, and replaces the shared header and
 * records only once parsing has succeeded. On request it then writes the current map, or all
 * non-empty maps, to the maps folder. The constant layout tables tie it together: a layout's
 * region count decides how many scenario records the file is read as having and how many text
 * lines LoadCampaignTexts takes.
 */
#include "frontend/campaignfile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/files.h"
#include "frontend/selectionwindow.h"
#include "game/game.h"
#include "render/lodfile.h"
#include "render/resourcemanager.h"
#include "render/textresource.h"
#include "shell/vorlix.h"

namespace fs = std::filesystem;

const type_campaign_catalogue_entry gCampaignCatalogue[CAMPAIGN_CATALOGUE_COUNT] = {
    {"Good1.z8c", "g1", "GoodTheme", 24, 0, 0},        {"Good2.z8c", "g2", "GoodTheme", 34, 3, 9},
    {"Neutral1.z8c", "n1", "NeutralTheme", 27, 7, 50}, {"Good3.z8c", "g3", "GoodTheme", 38, 10, 21},
    {"Evil1.z8c", "e1", "EvilTheme", 31, 13, 30},      {"Evil2.z8c", "e2", "EvilTheme", 41, 16, 38},
    {"Secret1.z8c", "s1", "SecretTheme", 45, 20, 58},
};

namespace {

// A row's place is its region number and also its scenario number. ParseCampaignFile reads one
// scenario record per row, so adding, removing or reordering rows in any of these tables changes
// how campaign files are understood.
constexpr type_campaign_region kLayout0[] = {
    {"FMAA", 195, 28},  {"FMAB", 162, 46},  {"FMAC", 207, 155}, {"FMAD", 314, 259}, {"FMAE", 177, 192},
    {"FMAF", 205, 213}, {"FMAG", 191, 232}, {"FMAH", 226, 245}, {"FMAI", 238, 278}, {"FMAJ", 256, 250},
    {"FMAK", 264, 275}, {"FMAL", 266, 283}, {"FMAM", 299, 294}, {"FMAN", 285, 294}, {"FMAO", 198, 279},
    {"FMAP", 240, 295}, {"FMAQ", 284, 302}, {"FMAR", 294, 376}, {"FMAS", 211, 371}, {"FMAT", 239, 366},
    {"FMAU", 204, 313}, {"FMAV", 117, 184}, {"FMAW", 129, 322}, {"FMAX", 52, 263},  {"FMAY", 92, 295},
    {"FMAZ", 42, 213},  {"FMBA", 104, 311}, {"FMBB", 117, 362}, {"FMBC", 257, 457}, {"FMBD", 349, 307},
    {"FMBE", 441, 275},
};
constexpr type_campaign_region kLayout1[] = {{"G1A", 59, 310}, {"G1B", 139, 306}, {"G1C", 46, 159}};
constexpr type_campaign_region kLayout2[] = {
    {"G2A", 57, 90}, {"G2B", 317, 49}, {"G2C", 55, 378}, {"G2D", 152, 126}};
constexpr type_campaign_region kLayout3[] = {{"G3A", 290, 376}, {"G3B", 61, 147}, {"G3C", 132, 202}};
constexpr type_campaign_region kLayout4[] = {
    {"E1A", 271, 332}, {"E1B", 139, 113},  {"E1C", 27, 70},   {"E1P1", 257, 127},
    {"E1P2", 58, 314}, {"E1P3", 138, 310}, {"E1P4", 45, 163},
};
// Not in alphabetical order: the table order is the scenario order.
constexpr type_campaign_region kLayout5[] = {
    {"E2A", 132, 202}, {"E2B", 61, 145}, {"E2D", 219, 307}, {"E2C", 93, 261}};
constexpr type_campaign_region kLayout6[] = {{"N1A", 43, 94}, {"N1B", 310, 290}, {"N1CD", 189, 202}};
constexpr type_campaign_region kLayout7[] = {{"S1A", 264, 199}, {"S1C", 83, 152}, {"S1B", 183, 210}};

// N is deduced from the array, so regionCount cannot drift from the table it describes.
template <size_t N>
constexpr type_campaign_layout Layout(const char* background, const type_campaign_region (&regions)[N]) {
  return {background, static_cast<int32_t>(N), regions};
}

}  // namespace

// Indexed by the layout byte of a campaign file, and LoadCampaignTexts expects its text blocks in
// this same order.
const type_campaign_layout gCampaignLayouts[CAMPAIGN_LAYOUT_COUNT] = {
    Layout("FM_bg.pcx", kLayout0), Layout("G1_bg.pcx", kLayout1), Layout("G2_bg.pcx", kLayout2),
    Layout("G3_bg.pcx", kLayout3), Layout("E1_bg.pcx", kLayout4), Layout("E2_bg.pcx", kLayout5),
    Layout("N1_bg.pcx", kLayout6), Layout("S1_bg.pcx", kLayout7),
};

type_campaign_layout_texts gCampaignLayoutTexts[CAMPAIGN_LAYOUT_COUNT];
type_campaign_header gCampaignHeader;
type_campaign_scenario_record gCampaignScenarios[CAMPAIGN_SCENARIOS];
type_map_header gCampaignScenarioHeaders[CAMPAIGN_SCENARIOS];
type_game_setup gCampaignScenarioSetups[CAMPAIGN_SCENARIOS];
// Set by Refuse with the full sentence and cleared once a file has parsed and its records are in
// place.
std::string gCampaignFileError;

// Joins the region's code to the suffix for the kind, so layout 1, region 2, kind 2 gives
// "G1C_co.pcx". Any argument out of range gives an empty string instead of indexing past a table.
std::string CampaignRegionPicture(int layout, int region, int kind) {
  static const char* const kSuffix[3] = {"_en.pcx", "_se.pcx", "_co.pcx"};
  if (layout < 0 || layout >= CAMPAIGN_LAYOUT_COUNT || region < 0 ||
      region >= gCampaignLayouts[layout].regionCount || kind < 0 || kind > 2)
    return "";
  return std::string(gCampaignLayouts[layout].regions[region].code) + kSuffix[kind];
}

namespace {

// A cursor over the file's bytes that refuses to read past the end and names what it was reading.
class CampaignReader {
 public:
  // Keeps only the pointer and a reference to the error string, so both must outlive the reader.
  CampaignReader(const uint8_t* data, size_t size, std::string& error)
      : data_(data), size_(size), error_(error) {}

  size_t Remaining() const { return size_ - pos_; }
  size_t Position() const { return pos_; }
  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }
  bool U32(uint32_t& v, const char* what) {
    if (Remaining() < 4) return Fail(std::string("the file ends in the ") + what);
    // Little-endian whatever the machine: bytes 01 02 00 00 give 513. Each byte is widened to
    // unsigned before the shift, so a high top byte never lands in a sign bit.
    v = static_cast<uint32_t>(data_[pos_]) | static_cast<uint32_t>(data_[pos_ + 1]) << 8 |
        static_cast<uint32_t>(data_[pos_ + 2]) << 16 | static_cast<uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool I8(int8_t& v, const char* what) {
    if (Remaining() < 1) return Fail(std::string("the file ends before the ") + what);
    v = static_cast<int8_t>(data_[pos_++]);
    return true;
  }
  bool String(std::string& s, const char* what) {
    uint32_t length;
    if (!U32(length, what)) return false;
    // Compares with what remains instead of adding the length to the position, so a huge length
    // cannot wrap round and pass. The check also comes before the string allocates anything.
    if (length > Remaining())
      return Fail(std::string("the ") + what + " of " + std::to_string(length) + " bytes runs past the end");
    s.assign(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return true;
  }
  bool Bytes(std::vector<uint8_t>& out, size_t n, const char* what) {
    if (n > Remaining()) return Fail(std::string("the file ends in the ") + what);
    out.assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return true;
  }
  bool Skip(size_t n, const std::string& what) {
    if (n > Remaining()) return Fail(what + " runs past the end");
    pos_ += n;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  std::string& error_;
};

std::string ScenarioWhat(int i, const char* field) {
  return std::string("scenario ") + std::to_string(i) + "'s " + field;
}

}  // namespace

// Fills a local result and moves it to out only at the end, so on failure out is untouched and
// error says what was being read. With maps false the map bytes are not checked, and every offset
// stays 0.
bool ParseCampaignFile(const uint8_t* data, size_t size, bool maps, CampaignFileContents& out,
                       std::string& error) {
  CampaignReader in(data, size, error);
  CampaignFileContents read;
  if (!in.U32(read.header.number, "campaign number") || !in.I8(read.header.layout, "layout")) return false;
  // The byte is signed, so 0xFF arrives as -1 and needs the lower bound. This must come before the
  // layout is used as an index below.
  if (read.header.layout < 0 || read.header.layout >= CAMPAIGN_LAYOUT_COUNT)
    return in.Fail("the layout " + std::to_string(read.header.layout) + " is not one of 0 to 7");
  if (!in.String(read.header.name, "name") || !in.String(read.header.description, "description"))
    return false;
  // The file carries no scenario count of its own; the layout's region count stands in for it.
  const int32_t n = gCampaignLayouts[read.header.layout].regionCount;
  read.header.scenarioCount = n;
  read.maskBytes = CampaignMaskBytes(n);
  read.records.resize(static_cast<size_t>(n));
  read.mapOffsets.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    type_campaign_scenario_record& r = read.records[static_cast<size_t>(i)];
    // The temporary strings behind c_str() live until the whole condition has been evaluated, and
    // Fail copies their text, so no pointer is left dangling.
    if (!in.String(r.name, ScenarioWhat(i, "name").c_str()) ||
        !in.U32(r.mapSize, ScenarioWhat(i, "map size").c_str()) ||
        !in.Bytes(r.mask, static_cast<size_t>(read.maskBytes), ScenarioWhat(i, "mask").c_str()))
      return false;
  }
  if (maps) {
    // Maps follow all the records back to back in scenario order. A size of 0 takes no bytes and
    // leaves the offset at 0, so callers must test the size and not the offset.
    for (int i = 0; i < n; ++i) {
      const uint32_t mapSize = read.records[static_cast<size_t>(i)].mapSize;
      if (mapSize == 0) continue;
      read.mapOffsets[static_cast<size_t>(i)] = in.Position();
      if (!in.Skip(mapSize,
                   "the map of scenario " + std::to_string(i) + " (" + std::to_string(mapSize) + " bytes)"))
        return false;
    }
  }
  out = std::move(read);
  return true;
}

// Bit j of byte k stands for scenario 8 * k + j. A mask of {0x05} asks for scenarios 0 and 2, so
// with only 0 completed the result is true. An empty mask asks for nothing, and bits beyond
// CAMPAIGN_SCENARIOS are ignored, which keeps the index inside completed.
bool CampaignPrerequisitesMissing(const std::vector<uint8_t>& mask, const uint8_t* completed) {
  for (size_t k = 0; k < mask.size(); ++k)
    for (int j = 0; j < 8; ++j) {
      const size_t scenario = 8 * k + static_cast<size_t>(j);
      if (scenario < CAMPAIGN_SCENARIOS && ((mask[k] >> j) & 1) && !completed[scenario]) return true;
    }
  return false;
}

std::string CampaignMapsPath(const std::string& name) {
  return JoinPath(JoinPath(GetPrefFolderPath(), "maps"), name);
}

std::string CampaignScenarioFile(int scenario) {
  char name[16];
  snprintf(name, sizeof name, CAMPAIGN_SCENARIO_FILE_FORMAT, scenario);
  return name;
}

namespace {

// The stream is closed when this returns, so the caller can reopen or remove the file straight
// away.
bool WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// Always returns false so that callers can record, log and leave in one statement. The text goes
// through "%s" because a file name may contain percent signs.
bool Refuse(const std::string& file, const std::string& reason) {
  gCampaignFileError = "The campaign file " + file + " cannot be read: " + reason + ".";
  vorlix_logMessage(3, "%s\n", gCampaignFileError.c_str());
  return false;
}

// A file name from the progress record that stays inside the maps folder.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

}  // namespace

bool ReadCampaignFile(int32_t& maskBytes, bool onlyCurrent, bool writeMaps) {
  if (!gpGame) return Refuse("(none)", "no game is open");
  type_campaign_progress& progress = gpGame->campaign;
  char* field = CampaignFileName(progress);
  // strnlen stops at the field's size, since a name that fills the field has no terminator.
  const std::string file(field, strnlen(field, CAMPAIGN_FILE_NAME_SIZE));
  if (!PlainFileName(file)) return Refuse("\"" + file + "\"", "the name is not a plain file name");
  bool language = false;
  const int32_t size = ResourceManager::GetEntrySize(file.c_str(), language);
  // The seek positions the archive for the Read below, and language selects which of the two
  // archives that is, so no other archive access may come between them.
  if (size <= 0 || !ResourceManager::SeekBitmapEntry(file.c_str(), language))
    return Refuse(file, "it is not in the archives");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  LODFile& lod = language ? gLocBitmapLod : gDataBitmapLod;
  if (lod.Read(bytes.data(), size) != 0) return Refuse(file, "the archive entry does not read");

  // The copy in the maps folder is what is read, and it goes again at the end whatever happens.
  std::error_code ec;
  // The error_code forms do not throw on file system errors. A folder that could not be made shows
  // up as a failed write below.
  fs::create_directories(CampaignMapsPath(""), ec);
  const std::string copy = CampaignMapsPath(file);
  std::string copied;
  const bool wrote = WriteBytes(copy, bytes.data(), bytes.size());
  bytes.clear();
  const bool reread = wrote && ReadWholeFile(copy, copied);
  fs::remove(copy, ec);
  if (!reread) return Refuse(file, "its copy in the maps folder does not open");

  CampaignFileContents contents;
  std::string error;
  // Points into copied, which must stay unchanged until the maps have been written from it.
  const auto* data = reinterpret_cast<const uint8_t*>(copied.data());
  if (!ParseCampaignFile(data, copied.size(), writeMaps, contents, error)) return Refuse(file, error);

  gCampaignHeader = contents.header;
  // Slots past the new count are emptied. After a 31-region campaign, one with 3 regions would
  // otherwise leave old records in slots 3 to 30.
  for (int i = 0; i < CAMPAIGN_SCENARIOS; ++i)
    gCampaignScenarios[i] = i < contents.header.scenarioCount ? contents.records[static_cast<size_t>(i)]
                                                              : type_campaign_scenario_record{};
  maskBytes = contents.maskBytes;
  gCampaignFileError.clear();
  if (!writeMaps) return true;
  for (int i = 0; i < contents.header.scenarioCount; ++i) {
    const type_campaign_scenario_record& r = contents.records[static_cast<size_t>(i)];
    if (r.mapSize == 0) continue;
    if (onlyCurrent && i != progress.currentScenario) continue;
    // The current map goes to one fixed name, while a full extraction gives each scenario its own
    // numbered file.
    const std::string target =
        CampaignMapsPath(onlyCurrent ? CAMPAIGN_CURRENT_FILE : CampaignScenarioFile(i));
    // A target that cannot be written is skipped: the loader names the missing map when it is started.
    if (!WriteBytes(target, data + contents.mapOffsets[static_cast<size_t>(i)], r.mapSize))
      vorlix_logMessage(3, "The campaign map %s cannot be written.\n", target.c_str());
  }
  return true;
}

bool ReadCampaignFile() {
  int32_t maskBytes = 0;
  return ReadCampaignFile(maskBytes, true, true);
}

// Reads the whole file again, so the shared header and records are replaced as a side effect. No
// maps are written, and a refused file gives an empty name.
std::string GetCampaignName() {
  int32_t maskBytes = 0;
  if (!ReadCampaignFile(maskBytes, true, false)) return "";
  return gCampaignHeader.name;
}

bool LoadCampaignTexts() {
  TTextResource* table = ResourceManager::GetResource(CAMPAIGN_TEXTS_NAME);
  if (!table) return false;
  const std::vector<char*>& lines = table->lines;
  // Missing or null lines become empty strings, so a short table leaves texts blank rather than
  // failing.
  auto line = [&](size_t i) { return i < lines.size() && lines[i] ? std::string(lines[i]) : std::string(); };
  type_campaign_layout_texts texts[CAMPAIGN_LAYOUT_COUNT];
  for (int l = 0; l < CAMPAIGN_LAYOUT_COUNT; ++l) texts[l].title = line(static_cast<size_t>(l) + 1);
  size_t next = CAMPAIGN_LAYOUT_COUNT + 1;
  for (auto& layout : texts) {
    // Any number of empty lines, then a heading that is not shown, then a line per region.
    while (next < lines.size() && line(next).empty()) ++next;
    ++next;
    const int32_t regions = gCampaignLayouts[&layout - texts].regionCount;
    // Inside a block an empty line counts as that region's text; only empty lines ahead of a
    // heading are skipped.
    for (int32_t r = 0; r < regions; ++r) layout.regions.push_back(line(next++));
  }
  // The globals are replaced whole, not appended to, so loading twice does not double the region
  // lists.
  for (int l = 0; l < CAMPAIGN_LAYOUT_COUNT; ++l) gCampaignLayoutTexts[l] = std::move(texts[l]);
  ResourceManager::Release(table);
  return true;
}

// The reserved bytes of the record: the file name and the selectable and available flags in the block
// at byte 10, the custom-file flag and the secret campaign's byte at bytes 2 and 3; a finished campaign
// is marked in the block at byte 1390, as the main driver marks it.
char* CampaignFileName(type_campaign_progress& progress) {
  return reinterpret_cast<char*>(progress.cleared10);
}
// The block holds the file name, then one selectable byte per scenario, then the available bytes,
// so changing either size constant moves the areas behind it.
uint8_t* CampaignSelectable(type_campaign_progress& progress) {
  return progress.cleared10 + CAMPAIGN_FILE_NAME_SIZE;
}
uint8_t* CampaignAvailable(type_campaign_progress& progress) {
  return progress.cleared10 + CAMPAIGN_FILE_NAME_SIZE + CAMPAIGN_SCENARIOS;
}
uint8_t* CampaignFinished(type_campaign_progress& progress) {
  return progress.cleared1390;
}
uint8_t& CampaignCustomFile(type_campaign_progress& progress) {
  return progress.cleared2[0];
}
uint8_t& CampaignSecretAvailable(type_campaign_progress& progress) {
  return progress.cleared2[1];
}
// Stops the build if the name and both flag areas outgrow the reserved block, since the accessors
// above do no bounds checks.
static_assert(CAMPAIGN_FILE_NAME_SIZE + CAMPAIGN_SCENARIOS + CAMPAIGN_CATALOGUE_COUNT <=
              sizeof(type_campaign_progress::cleared10));
