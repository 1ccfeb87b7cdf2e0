// Saved games as files: their names and folders, saving through a temporary file, and loading into a
// separate game object that replaces the running game's contents only when it was read whole.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/aimapstats.h"
#include "base/file_rewrite.h"
#include "base/files.h"
#include "base/gz_stream.h"
#include "base/log.h"
#include "base/text_compare.h"
#include "game/advhooks.h"
#include "game/game.h"
#include "game/gamepaths.h"
#include "game/savegame.h"
#include "game/turn.h"
#include "shell/dialoghooks.h"

namespace {

constexpr int kCannotSaveLine = 10;
constexpr int kAutosaveNameLine = 77;
constexpr int kReservedNameLine = 109;
constexpr size_t kReservedNameCompared = 8;
constexpr char kGamesFolder[] = "games";

bool SameStart(const char* a, const char* b, size_t n) {
  std::string left(a, strnlen(a, n));
  std::string right(b, strnlen(b, n));
  return CompareNoCase(left.c_str(), right.c_str()) == 0;
}

// The player is told that the game was not saved (the data's text, with the name) and why.
void ShowCannotSave(const char* name, const std::string& reason) {
  std::string text = FormatGeneralText(kCannotSaveLine, {name});
  if (!reason.empty()) text += (text.empty() ? "" : "\n\n") + reason;
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
}

void LogLoadFailure(const std::string& what, const std::string& error) {
  vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game %s: %s\n", what.c_str(), error.c_str());
}

// The members of a game that its saved form does not hold: a load keeps the running game's, as if the
// saved ones had been read over them (the players' names and seats, the heroes' and towns' working
// fields, the map's definitions, the random draws' flags, the header's slot choices).
void CopyUnsavedMembers(const type_game& from, type_game& to) {
  memcpy(to.spellDrawn, from.spellDrawn, sizeof to.spellDrawn);
  to.dailyByte = from.dailyByte;
  to.mapTowns = from.mapTowns;
  for (int h = 0; h < HERO_COUNT; ++h) {
    to.mapHeroes[h] = from.mapHeroes[h];
    to.heroes[h] = from.heroes[h];
  }
  memcpy(to.artifactDrawn, from.artifactDrawn, sizeof to.artifactDrawn);
  memcpy(to.artifactExcluded, from.artifactExcluded, sizeof to.artifactExcluded);
  to.tutorial = from.tutorial;
  // Read over what the game holds: the header's and the conditions' fields that the saved form leaves
  // out, and the campaign record when the file is not a campaign's.
  to.header = from.header;
  to.victory = from.victory;
  to.loss = from.loss;
  to.campaign = from.campaign;
  for (int p = 0; p < MAX_PLAYERS; ++p) to.players[p] = from.players[p];
  to.towns = from.towns;
}

// The list above is kept by hand: a member added to the game object changes its size and stops the build
// here until it is either saved (savegame_write.cpp and savegame_read.cpp) or copied above, and the size
// set anew.
static_assert(sizeof(type_game) == 204480,
              "type_game has changed: save the new member, or keep it across a load in CopyUnsavedMembers");

// The running game takes the loaded game's contents and the state the file held outside it; then the
// repairs that follow every load.
void CommitLoadedGame(type_game& running, type_game& loaded, type_saved_globals& globals) {
  running.map.ClearLists();
  running = std::move(loaded);
  gSaveHeader = globals.head;
  gInCampaign = globals.inCampaign;
  memcpy(gSavedHumanSeats, globals.humanSeats, sizeof gSavedHumanSeats);
  gVisibilityMap = std::move(globals.visibility);
  gGameOver = 0;
  SetMapSize(static_cast<int32_t>(running.header.mapSize));

  if (gAdventureHooks.forgetHeldHero) gAdventureHooks.forgetHeldHero();
  SetCurrentPlayer(globals.currentPlayer);
  SetViewingPlayer(gNetworkGame ? gViewingPlayerIndex : gCurrentPlayerIndex);
  running.RebuildAfterLoad();
  gCurrentTurnIsHuman = IsHumanPlayer(gCurrentPlayerIndex) ? 1 : 0;
  AIComputeMapStatistics();
}

}  // namespace

std::string SaveFileName(const char* name, bool campaign, bool tutorial, int humanPlayers) {
  std::string base(name);
  size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  if (campaign) return base + ".cgm";
  if (tutorial) return base + ".tgm";
  return base + ".gm" + std::to_string(humanPlayers);
}

bool IsReservedSaveName(const char* name) {
  return SameStart(name, GeneralText(kAutosaveNameLine), kReservedNameCompared) ||
         SameStart(name, GeneralText(kReservedNameLine), kReservedNameCompared);
}

std::string SaveFilePath(const std::string& fileName, bool inPrefFolder) {
  if (!IsPlainFileName(fileName)) return "";
  return PrefFilePath(inPrefFolder ? fileName : JoinPath(kGamesFolder, fileName));
}

bool IsNetworkSaveName(const char* name) {
  return strlen(name) >= 3 && SameStart(name, "rmt", 3);
}

bool WriteSavedGameFile(type_game& game, const std::string& path, bool compress, std::string& error) {
  FileRewrite file(path);
  if (!file.Open()) {
    error = std::string("The file cannot be created (") + strerror(errno) + ").";
    return false;
  }
  // The reason of the first step that failed, as the system gave it (0: none given).
  int fault = 0;
  auto failed = [&fault](bool stepOk) {
    if (!stepOk && fault == 0) fault = errno;
    return stepOk;
  };
  errno = 0;
  int fd = dup(file.Descriptor());
  gzFile stream = fd < 0 ? nullptr : gzdopen(fd, compress ? "wb9" : "wb0");
  if (!stream && fd >= 0) close(fd);
  bool ok = failed(stream != nullptr);
  errno = 0;
  ok = ok && failed(game.WriteGame(stream) == 0);
  errno = 0;
  if (stream) ok = failed(gzclose(stream) == Z_OK) && ok;
  errno = 0;
  ok = ok && failed(file.Commit());
  if (!ok) {
    file.Abandon();
    error = SavedGameWriteFailure(fault);
  }
  return ok;
}

std::string SavedGameWriteFailure(int error) {
  if (error == ENOSPC || error == EDQUOT) return "The disk is full; the old file is kept.";
  if (error != 0) return std::string("The file could not be written whole (") + strerror(error) + "); the old one is kept.";
  return "The file could not be written whole; the old one is kept.";
}

bool type_game::SaveGame(const char* name, bool addExtension, bool keepHeldHero, bool compress, bool inPrefFolder) {
  VORLIX_ASSERT(gpGame == this && name);
  if (!keepHeldHero && gAdventureHooks.putSelectedHeroOnMap) gAdventureHooks.putSelectedHeroOnMap(1);
  std::string fileName = addExtension ? SaveFileName(name, gInCampaign != 0, tutorial != 0, gHumanPlayerCount) : name;
  std::string path = SaveFilePath(fileName, inPrefFolder);
  if (path.empty()) {
    const std::string reason = "\"" + fileName + "\" is not a file name of the saved-games folder.";
    vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game: %s\n", reason.c_str());
    ShowCannotSave(name, reason);
    return false;
  }
  char previousName[SAVE_NAME_SIZE];
  memcpy(previousName, saveName, sizeof saveName);
  if (!inPrefFolder && !IsReservedSaveName(name)) {
    memset(saveName, 0, sizeof saveName);
    strncpy(saveName, name, sizeof saveName - 1);
  }

  std::string error;
  if (!WriteSavedGameFile(*this, path, compress, error)) {
    vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game %s: %s\n", path.c_str(), error.c_str());
    memcpy(saveName, previousName, sizeof saveName);
    ShowCannotSave(name, error);
    return false;
  }
  vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game %s written\n", path.c_str());
  return true;
}

int type_game::ReadGame(gzFile stream, std::string* error) {
  VORLIX_ASSERT(gpGame == this);
  auto loaded = std::make_unique<type_game>();
  CopyUnsavedMembers(*this, *loaded);
  type_saved_globals globals;
  std::string why;
  if (ReadSavedGame(stream, *loaded, globals, why) < 0) {
    // The sprites of the templates read so far go back with the rest of the failed game.
    loaded->map.ClearLists();
    if (error) *error = why;
    return -1;
  }
  CommitLoadedGame(*this, *loaded, globals);
  return 0;
}

int type_game::LoadGame(const char* name, std::string* error) {
  // A load, even one that fails, leaves no game over behind: the game it ended is no longer the question.
  gGameOver = 0;
  std::string path = SaveFilePath(name ? name : "", IsNetworkSaveName(name ? name : ""));
  errno = 0;
  gzFile stream = path.empty() ? nullptr : OpenGzRead(path);
  if (!stream) {
    // The reason tells a missing file (a name without its extension, say) from one that cannot be read.
    std::string why = path.empty() ? "not a file name of the saved-games folder"
                      : errno != 0  ? std::string("cannot be opened (") + strerror(errno) + ")"
                                    : "cannot be opened";
    LogLoadFailure(name ? name : "", why);
    if (error) *error = why;
    return 0;
  }
  std::string why;
  int result = ReadGame(stream, &why);
  gzclose(stream);
  if (result < 0) {
    LogLoadFailure(path, why);
    if (error) *error = why;
    return 0;
  }
  return 1;
}

int type_game::ReadSaveHeader(gzFile stream, std::string* error) {
  VORLIX_ASSERT(gpGame == this);
  std::string path;
  gzFile own = nullptr;
  if (!stream) {
    path = SaveFilePath(setup.mapFileName, false);
    own = path.empty() ? nullptr : OpenGzRead(path);
    if (!own) {
      if (error) *error = "cannot open the saved game " + std::string(setup.mapFileName);
      return -1;
    }
    stream = own;
  }
  auto loaded = std::make_unique<type_game>();
  loaded->setup = setup;
  loaded->campaign = campaign;
  type_saved_globals globals;
  std::string why;
  int result = ReadSavedGameHead(stream, *loaded, globals, why);
  if (own) gzclose(own);
  if (result < 0) {
    if (error) *error = why;
    return -1;
  }
  char openedName[MAP_FILE_NAME_SIZE];
  memcpy(openedName, setup.mapFileName, sizeof openedName);
  header = std::move(loaded->header);
  victory = loaded->victory;
  loss = loaded->loss;
  setup = loaded->setup;
  if (own) memcpy(setup.mapFileName, openedName, sizeof openedName);
  campaign = loaded->campaign;
  memcpy(saveName, loaded->saveName, sizeof saveName);
  keptValue = loaded->keptValue;
  keptByte10 = loaded->keptByte10;
  memcpy(eliminated, loaded->eliminated, sizeof eliminated);
  gSaveHeader = globals.head;
  gInCampaign = globals.inCampaign;
  memcpy(gSavedHumanSeats, globals.humanSeats, sizeof gSavedHumanSeats);
  SetCurrentPlayer(globals.currentPlayer);
  return 0;
}
