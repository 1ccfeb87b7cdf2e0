// Map files: where they are found, and the whole file read into the game (header, rumours, body).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/filenames.h"
#include "base/files.h"
#include "base/gz_stream.h"
#include "game/game.h"
#include "game/scenario.h"
#include "shell/vorlix.h"

// Turns a plain map name into a path and reads the file there through a GzReader. FindMapFile
// picks the path for both loaders: the header's own loader stops after the header, while
// LoadMapFile takes the name in this buffer, which must be set first, and reads everything through
// ReadMapFile. The loaders open and close the stream themselves, log a read failure and return 0
// or -1.
char gNewGameMapName[MAP_FILE_NAME_SIZE];

namespace {

const char* const kLanguageCodes[] = {"EN", "FR", "IT", "DE", "ES", "PL", "RU"};

bool CanOpen(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  fclose(file);
  return true;
}

void LogFailure(const char* fileName, const GzReader& in) {
  vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Map file %s: %s\n", fileName, in.Error().c_str());
}

}  // namespace

// A language number outside 0..6 falls back to the first code; the 7 must stay equal to the length
// of the table.
const char* MapLanguageCode() {
  int language = vorlix_config.language;
  return language >= 0 && language < 7 ? kLanguageCodes[language] : kLanguageCodes[0];
}

// The folder of the current language comes first, then the user's maps folder, so a file in the
// former hides one of the same name in the latter. Only the first lookup ignores case. An empty
// string means not found.
std::string FindMapFile(const char* fileName) {
  // A map is named by a plain file name (from a saved game, a campaign or a peer): nothing that leads
  // into another folder.
  if (!fileName || !AcceptPlainFileName("Map file", fileName)) return "";
  std::string data = FindFileCaseInsensitive(std::string("data/maps/") + MapLanguageCode() + "/" + fileName);
  if (!data.empty() && CanOpen(data)) return data;
  std::string user = vorlix_getUserFolder() + "/pref" + "/" + "maps/" + fileName;
  return CanOpen(user) ? user : "";
}

int type_map_header::LoadFromMapFile(const char* fileName) {
  std::string path = FindMapFile(fileName);
  gzFile stream = path.empty() ? nullptr : OpenGzRead(path);
  if (!stream) return -1;
  GzReader in(stream, path);
  int result = Read(in);
  gzclose(stream);
  if (result < 0) LogFailure(fileName, in);
  return result < 0 ? -1 : 0;
}

// The reads must follow the order of the file, as each starts where the last one stopped. A
// failure midway returns -1 with the header, and perhaps some rumours, already replaced.
int type_game::ReadMapFile(GzReader& in) {
  if (header.Read(in) < 0) return -1;
  uint32_t count;
  if (!in.ReadU32(count, "rumour count") || !in.CheckRange(count, 0, MAP_MAX_EVENTS, "rumour count"))
    return -1;
  rumours.clear();
  for (uint32_t i = 0; i < count; ++i) {
    std::string name;
    type_rumour rumour;
    // The name is read only to move the stream on to the text; it is not kept.
    if (GzReadString32(in, name, GZ_STRING_LIMIT, "rumour name") < 0 ||
        GzReadString32(in, rumour.text, GZ_STRING_LIMIT, "rumour") < 0)
      return -1;
    rumours.push_back(std::move(rumour));
  }
  if (!gMapSizeSet) SetMapSize(static_cast<int32_t>(header.mapSize));
  // InitCell numbers teleporters and gates by the length of these lists, so entries left from an
  // earlier map would shift the new numbers.
  for (std::vector<uint32_t>& list : twoWayTeleporters) list.clear();
  for (std::vector<uint32_t>& list : oneWayExits) list.clear();
  seaTeleporters.clear();
  gatePositions.clear();
  gatePartners.clear();
  return map.LoadFromMapFile(in, static_cast<int32_t>(header.mapSize), header.twoLevels != 0);
}

int type_game::LoadMapFile(std::string* error) {
  std::string path = FindMapFile(gNewGameMapName);
  gzFile stream = path.empty() ? nullptr : OpenGzRead(path);
  if (!stream) {
    // A name refused by FindMapFile may leave errno at 0, which would report success as the
    // reason.
    if (errno == 0) errno = ENOENT;
    perror("gzopen");
    if (error) *error = std::string("cannot be opened (") + strerror(errno) + ")";
    return -1;
  }
  GzReader in(stream, path);
  int result = ReadMapFile(in);
  gzclose(stream);
  if (result < 0) {
    LogFailure(gNewGameMapName, in);
    if (error) *error = in.Error();
  }
  return result < 0 ? -1 : 0;
}
