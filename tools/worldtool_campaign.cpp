/*
 * Prints what a campaign file holds and, when asked, writes its scenario maps out as separate
 * files. The file's bytes are read whole, from disk or else from a bitmap archive, and parsed
 * once. The printed lines come from the parsed contents, while the maps are cut straight out of
 * the same bytes by offset and size. Errors go to stderr with a result of 1.
 */
#include "worldtool_campaign.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "frontend/campaignfile.h"
#include "render/lodfile.h"

namespace fs = std::filesystem;

namespace {

bool ReadFromDisk(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The entry of that name in the first bitmap archive of the data set that holds it.
bool ReadFromArchives(const std::string& name, const std::string& dataFolder, std::string& bytes) {
  std::vector<fs::path> archives = {fs::path(dataFolder) / "data" / "z8bitmap.lod"};
  // With an error code the iterator does not throw when the LOC folder can't be opened; the loop
  // then runs zero times and only the first archive is searched.
  std::error_code ec;
  for (const auto& language : fs::directory_iterator(fs::path(dataFolder) / "data" / "LOC", ec))
    archives.push_back(language.path() / "z8bitmap.lod");
  for (const fs::path& path : archives) {
    LODFile lod;
    if (lod.Open(path.string().c_str()) != 0 || !lod.SeekEntry(name.c_str()) || !lod.Current()) continue;
    bytes.resize(lod.Current()->size);
    // A failed read leaves bytes resized, which does no harm: the next archive holding the entry
    // resizes it again, and on false the caller doesn't use it.
    if (lod.Read(bytes.data(), static_cast<int32_t>(bytes.size())) != 0) continue;
    return true;
  }
  return false;
}

}  // namespace

int CommandCampaignFile(const std::vector<std::string>& args, const std::string& dataFolder) {
  std::string extract;
  if (args.size() == 3 && args[1] == "--extract") {
    extract = args[2];
  } else if (args.size() != 1) {
    fprintf(stderr, "worldtool: campaign takes a file and, after --extract, a folder\n");
    return 1;
  }
  const std::string& file = args[0];
  std::string bytes;
  if (!ReadFromDisk(file, bytes) && !ReadFromArchives(file, dataFolder, bytes)) {
    fprintf(stderr, "worldtool: %s: no such file, nor an entry of the data set's archives\n", file.c_str());
    return 1;
  }
  CampaignFileContents contents;
  std::string error;
  if (!ParseCampaignFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true, contents,
                         error)) {
    fprintf(stderr, "worldtool: %s: %s\n", file.c_str(), error.c_str());
    return 1;
  }
  const type_campaign_header& h = contents.header;
  printf("number=%u layout=%d scenarios=%d mask-bytes=%d name=%s\n", h.number, h.layout, h.scenarioCount,
         contents.maskBytes, h.name.c_str());
  for (size_t i = 0; i < contents.records.size(); ++i) {
    const type_campaign_scenario_record& r = contents.records[i];
    std::string needs;
    // Bit b of mask byte k stands for number 8 * k + b, lowest bit first: mask bytes 05 01 give
    // "0,2,8".
    for (size_t k = 0; k < r.mask.size(); ++k)
      for (int bit = 0; bit < 8; ++bit)
        if (r.mask[k] >> bit & 1) needs += (needs.empty() ? "" : ",") + std::to_string(8 * k + bit);
    printf("name=%s size=%u requires=%s\n", r.name.c_str(), r.mapSize, needs.empty() ? "-" : needs.c_str());
  }
  if (extract.empty()) return 0;
  std::error_code ec;
  fs::create_directories(extract, ec);
  for (size_t i = 0; i < contents.records.size(); ++i) {
    // A record without a map is skipped but keeps its number: sizes 10, 0, 20 give camp00.map and
    // camp02.map.
    if (contents.records[i].mapSize == 0) continue;
    char name[32];
    snprintf(name, sizeof name, "camp%02zu.map", i);
    std::ofstream out(fs::path(extract) / name, std::ios::binary);
    out.write(bytes.data() + contents.mapOffsets[i],
              static_cast<std::streamsize>(contents.records[i].mapSize));
    // A folder that could not be made also ends up here, since ec is not looked at: the open fails
    // and the stream tests false.
    if (!out) {
      fprintf(stderr, "worldtool: cannot write %s in %s\n", name, extract.c_str());
      return 1;
    }
    printf("extracted=%s\n", name);
  }
  return 0;
}
