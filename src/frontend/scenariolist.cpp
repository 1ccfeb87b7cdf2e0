// The selection window's list: the folder scan, the headers read through the game state into entries,
// the sort orders, the size filter and the copy of the selected entry back into the game state.
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "base/files.h"
#include "base/gz_stream.h"
#include "base/random.h"
#include "frontend/scenariosetup.h"
#include "frontend/selectionwindow.h"
#include "game/savegame.h"
#include "net/netmsg.h"
#include "net/remotesession.h"
#include "shell/dialoghooks.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace fs = std::filesystem;

const char* const gScanExtensions[SCAN_EXTENSION_COUNT] = {".z8m", ".gm", ".cgm", ".tut", ".tgm"};
int32_t gScanExtensionIndex = SCAN_MAPS;
TSingleSelectionWindow* gSelectionWindow = nullptr;
int32_t gListRowCount = SELECTION_LIST_ROWS;
int32_t gCampaignListFlag = 0;
int32_t gChosenDifficulty = 1;
int32_t gNoSavedGamesNotice = 0;
char gCurrentMapName[SELECTION_FILE_NAME_SIZE] = "Daybreak.z8m";
char gCurrentSaveName[SELECTION_FILE_NAME_SIZE] = "NEWGAME.gm1";

namespace {

constexpr int kAutosaveNameText = 77;
constexpr int kUnreadableNameText = 431;
constexpr int kUnreadableDescriptionText = 506;
constexpr int kNoPlayersDescriptionText = 507;
constexpr int kOutsideViewText = 508;
constexpr int kEmptyNameText = 509;
constexpr int kDeleteQuestionText = 688;
constexpr const char kAutosavePrefix[] = "AUTOSAVE.";
constexpr uint8_t kFreshConditionMarks = 0xFF;

template <size_t N>
void CopyText(char (&to)[N], const std::string& from) {
  snprintf(to, N, "%s", from.c_str());
}

int64_t FileTime(const std::string& path) {
  std::error_code ec;
  const fs::file_time_type time = path.empty() ? fs::file_time_type{} : fs::last_write_time(path, ec);
  if (ec || path.empty()) return 0;
  const auto system = std::chrono::file_clock::to_sys(time);
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// A save's name as the name order sees it: an autosave's with a space before it, so autosaves lead.
std::string SaveSortName(const char* name) {
  return strncasecmp(name, kAutosavePrefix, sizeof kAutosavePrefix - 1) == 0 ? std::string(" ") + name : name;
}

int CompareKeys(const type_scenario_entry& a, const type_scenario_entry& b, int32_t kind, bool byFileName) {
  switch (kind) {
    case SORT_BY_SIZE:
      return Sign(static_cast<int32_t>(a.header.mapSize) - static_cast<int32_t>(b.header.mapSize));
    case SORT_BY_PLAYERS:
      return Sign((a.header.playerCount * 10 + a.header.maxHumans) -
                  (b.header.playerCount * 10 + b.header.maxHumans));
    case SORT_BY_VICTORY:
      return Sign(static_cast<int8_t>(a.victory.kind) - static_cast<int8_t>(b.victory.kind));
    case SORT_BY_LOSS:
      return Sign(static_cast<int8_t>(a.loss.kind) - static_cast<int8_t>(b.loss.kind));
    default:
      if (byFileName)
        return Sign(
            strcasecmp(SaveSortName(a.setup.mapFileName).c_str(), SaveSortName(b.setup.mapFileName).c_str()));
      return Sign(strcasecmp(a.name, b.name));
  }
}

}  // namespace

// The comparators of the sort kinds, in the open window's direction. Equal keys fall back on the file
// name, so that every machine lists the same order (the network lobby's host and guests agree on it).
int CompareEntries(const type_scenario_entry& a, const type_scenario_entry& b, int32_t kind) {
  const TSingleSelectionWindow* window = gSelectionWindow;
  const bool swap = window && window->descending;
  const type_scenario_entry& x = swap ? b : a;
  const type_scenario_entry& y = swap ? a : b;
  const bool byFileName = window && window->mode != SELECTION_MODE_NEW;
  if (const int order = CompareKeys(x, y, kind, byFileName)) return order;
  return Sign(strcmp(x.setup.mapFileName, y.setup.mapFileName));
}

type_scenario_entry::type_scenario_entry() {
  victory.kind = loss.kind = CONDITION_NONE;
  victory.satisfied = loss.satisfied = 0;
  victory.winner = loss.loser = kFreshConditionMarks;
  header.ResetPlayerSlots();
  setup.Reset();
  setup.difficulty = 1;
}

std::string GetDataFolderPath(const std::string& name) {
  return JoinPath(JoinPath(GetCurrentFolder(), "data"), name);
}

std::string GetPrefFolderPath() {
  return JoinPath(vorlix_getUserFolder(), "pref");
}

int ListDirectory(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return -1;
  const char* extension = gScanExtensions[std::clamp(gScanExtensionIndex, 0, SCAN_EXTENSION_COUNT - 1)];
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (name.find(extension) != std::string::npos) names.push_back(name);
  }
  return static_cast<int>(names.size());
}

// Fills the entry from the game that read a header, and names what cannot be played.
void FillEntry(const type_game& game, int32_t mode, const std::string& path, type_scenario_entry& entry) {
  entry.loss = game.loss;
  entry.victory = game.victory;
  entry.header = game.header;
  entry.setup = game.setup;
  std::copy(std::begin(game.heroOwners), std::end(game.heroOwners), entry.heroOwners);
  CopyText(entry.name, game.header.name);
  CopyText(entry.description, game.header.description);
  entry.fileTime = FileTime(path);
  const char* autosave = GeneralText(kAutosaveNameText);
  if (mode != SELECTION_MODE_NEW && autosave && *autosave &&
      strncasecmp(entry.setup.mapFileName, autosave, strlen(autosave)) == 0)
    CopyText(entry.name, autosave);
  if (entry.header.formatId != MAP_FORMAT_ID) {
    entry.victory.kind = entry.loss.kind = CONDITION_NONE;
    entry.header.difficulty = 0;
    CopyText(entry.name, GeneralText(kUnreadableNameText));
    CopyText(entry.description, GeneralText(kUnreadableDescriptionText));
  } else if (!entry.header.headerFlag) {
    CopyText(entry.description, GeneralText(kNoPlayersDescriptionText));
  }
}

// Save mode: the save's head into a scratch game of its own and the globals it carries into a record of
// their own, so that the running game (and its current player, seats and campaign flag) stays as it is.
int TSingleSelectionWindow::ReadSaveEntry(const std::string& fileName, type_scenario_entry& entry) {
  const std::string path = SaveFilePath(fileName, false);
  gzFile stream = path.empty() ? nullptr : OpenGzRead(path);
  if (!stream) return 1;
  scratchGame = std::make_unique<type_game>();
  type_saved_globals globals;
  std::string why;
  const int read = ReadSavedGameHead(stream, *scratchGame, globals, why);
  gzclose(stream);
  if (read < 0) {
    vorlix_logMessage(3, "%s is not listed: %s\n", fileName.c_str(), why.c_str());
    return 1;
  }
  CopyText(scratchGame->setup.mapFileName, fileName);
  FillEntry(*scratchGame, mode, path, entry);
  std::copy(std::begin(scratchGame->eliminated), std::end(scratchGame->eliminated), entry.eliminated);
  std::copy(std::begin(globals.humanSeats), std::end(globals.humanSeats), entry.seats);
  return 0;
}

int TSingleSelectionWindow::ReadEntry(const std::string& fileName, type_scenario_entry& entry) {
  if (saveMode) return ReadSaveEntry(fileName, entry);
  type_game& game = *gpGame;
  CopyText(game.setup.mapFileName, fileName);
  SetSetupHeaderLoaded(game.setup, false);
  gMapSizeSet = 0;
  if (!saveMode) game.ResetForNewGame();
  bool read;
  if (mode == SELECTION_MODE_NEW) {
    // A list entry's town is only a preview: a throwaway generator draws it, so that scanning never
    // moves the rules' stream.
    RandomSource preview(static_cast<uint32_t>(gCosmeticRandom.Next()));
    PrepareScenarioSetup(game, preview);
    read = SetupHeaderLoaded(game.setup);
  } else {
    // A saved game's own set-up comes with it; whether it was prepared from a header does not decide
    // whether the save can be loaded.
    read = game.ReadSaveHeader(nullptr) == 0;
  }
  if (!read) return 1;
  FillEntry(game, mode,
            mode == SELECTION_MODE_NEW ? FindMapFile(fileName.c_str()) : SaveFilePath(fileName, false),
            entry);
  if (loadMode) {
    std::copy(std::begin(game.eliminated), std::end(game.eliminated), entry.eliminated);
    std::copy(std::begin(gSavedHumanSeats), std::end(gSavedHumanSeats), entry.seats);
  }
  return 0;
}

void TSingleSelectionWindow::BuildList() {
  // The header readers may change the campaign flag; browsing must not.
  const int32_t inCampaign = gInCampaign;
  const std::string folder = mode == SELECTION_MODE_NEW
                                 ? JoinPath(GetDataFolderPath("maps"), MapLanguageCode())
                                 : JoinPath(GetPrefFolderPath(), "games");
  if (gpGame->tutorial)
    gScanExtensionIndex = mode == SELECTION_MODE_NEW ? SCAN_TUTORIAL_MAPS : SCAN_TUTORIAL_SAVES;
  else
    gScanExtensionIndex = (mode != SELECTION_MODE_NEW ? SCAN_SAVES : SCAN_MAPS) + (gCampaignListFlag ? 1 : 0);
  std::vector<std::string> names;
  if (ListDirectory(folder, names) < 0) {
    vorlix_logMessage(3, "scandir: %s cannot be read\n", folder.c_str());
    names.clear();
  }
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& n) { return n.size() > SCAN_NAME_LIMIT; }),
              names.end());
  if (names.size() > SCAN_MAX_NAMES) names.resize(SCAN_MAX_NAMES);
  entries.clear();
  // Reading a header resets the game state, which draws from the rule generator: browsing the list must
  // leave the rules' stream where it was (a seeded game starts the same whatever was looked at first).
  const uint32_t rules = gRandom.State();
  const bool severalPeople = gNetworkGame || gGameType == GAME_TYPE_HOT_SEAT;
  for (const std::string& name : names) {
    type_scenario_entry entry;
    if (ReadEntry(name, entry) != 0) continue;
    if (severalPeople && entry.header.maxHumans < 2) continue;
    entries.push_back(std::move(entry));
  }
  gRandom.Seed(rules);
  visibleRows = std::min(static_cast<int32_t>(entries.size()), gListRowCount);
  if (names.empty() && loadMode) gNoSavedGamesNotice = 1;
  descending = 0;
  topRow = 0;
  selectedRow = 0;
  SortList(SORT_BY_NAME);
  const char* current = mode == SELECTION_MODE_NEW ? gCurrentMapName : gCurrentSaveName;
  int32_t found = -1;
  for (int32_t row = 0; row < static_cast<int32_t>(rowIndex.size()) && found < 0; ++row)
    if (strncasecmp(RowEntry(row)->setup.mapFileName, current, strlen(current)) == 0) found = row;
  if (found >= 0) selectedRow = found;
  // Save mode proposes the name last used; with no save of that name no row is chosen.
  if (saveMode && found < 0) selectedRow = -1;
  if (!(saveMode && found < 0) && !rowIndex.empty()) {
    SelectRow(selectedRow);
    gChosenDifficulty = RowEntry(selectedRow)->setup.difficulty;
    ApplySelectedEntry();
  }
  listReady = true;
  gInCampaign = inCampaign;
}

void TSingleSelectionWindow::DeleteSelectedSavedGame() {
  const type_scenario_entry* chosen = RowEntry(selectedRow);
  if (!chosen || mode == SELECTION_MODE_NEW || (gNetworkGame && !saveMode)) return;
  // The name came from the folder's scan; still, nothing but a file of the games folder is removed.
  const std::string file = chosen->setup.mapFileName;
  if (file.empty() || file == "." || file == ".." || file.find_first_of("/\\") != std::string::npos) return;
  if (gpWindowManager) gpWindowManager->result = -1;
  const char* question = GeneralText(kDeleteQuestionText);
  ShowNormalDialog(question ? question : "", DIALOG_MODE_YES_NO, nullptr, 0);
  if (!gpWindowManager || gpWindowManager->result != DIALOG_RESULT_YES) return;
  std::error_code ec;
  if (!fs::remove(JoinPath(JoinPath(GetPrefFolderPath(), "games"), file), ec) || ec) {
    vorlix_logMessage(3, "%s could not be deleted: %s\n", file.c_str(), ec.message().c_str());
    return;
  }
  entries.erase(entries.begin() + rowIndex[static_cast<size_t>(selectedRow)]);
  visibleRows = std::min(static_cast<int32_t>(entries.size()), gListRowCount);
  if (entries.empty()) {
    rowIndex.clear();
    topRow = 0;
    SelectRow(-1);
    return;
  }
  SortList(SORT_BY_NAME);
  SelectRow(rowIndex.empty() ? -1 : 0);
}

void TSingleSelectionWindow::RebuildRowIndex() {
  rowIndex.clear();
  for (size_t i = 0; i < entries.size(); ++i)
    if (sizeFilter == 0 || entries[i].header.mapSize == static_cast<uint32_t>(sizeFilter))
      rowIndex.push_back(static_cast<int32_t>(i));
  topRow = 0;
  selectedRow = rowIndex.empty() ? -1 : 0;
}

void TSingleSelectionWindow::SortList(int32_t kind) {
  sortKind = kind;
  std::sort(entries.begin(), entries.end(),
            [kind](const type_scenario_entry& a, const type_scenario_entry& b) {
              return CompareEntries(a, b, kind) < 0;
            });
  RebuildRowIndex();
  if (LobbyActive() && IsLobbyHost() && lobby.listReady) {
    std::vector<uint8_t> order = BuildLobbyIntMsg(LOBBY_MSG_SORT, {kind, descending});
    SendNetMsgToNetId(order, -1);
  }
  if (!rowIndex.empty()) ApplySelectedEntry();
}

void TSingleSelectionWindow::SortByColumn(int32_t kind) {
  // The order stays while the network host is sending the list to a guest.
  for (const auto& sender : lobby.senders)
    if (sender) return;
  descending = kind == sortKind ? !descending : 0;
  SortList(kind);
  SelectRow(rowIndex.empty() ? -1 : 0);
}

void TSingleSelectionWindow::SetSizeFilter(int32_t size) {
  sizeFilter = size;
  RebuildRowIndex();
  if (!rowIndex.empty()) ApplySelectedEntry();
  if (LobbyActive() && IsLobbyHost() && lobby.listReady) {
    std::vector<uint8_t> filter = BuildLobbyIntMsg(LOBBY_MSG_SIZE_FILTER, {size});
    SendNetMsgToNetId(filter, -1);
  }
  SelectRow(rowIndex.empty() ? -1 : 0);
}

void TSingleSelectionWindow::SelectRow(int32_t row) {
  const int32_t count = static_cast<int32_t>(rowIndex.size());
  const int32_t before = selectedRow;
  selectedRow = row >= 0 && row < count ? row : -1;
  if (selectedRow >= 0 && selectedRow < topRow) topRow = selectedRow;
  if (selectedRow >= topRow + gListRowCount) topRow = selectedRow - gListRowCount + 1;
  if (saveMode) {
    // The running game is not touched: the chosen save's name is proposed in the entry.
    if (const type_scenario_entry* e = RowEntry(selectedRow)) {
      CopyText(gCurrentSaveName, e->setup.mapFileName);
      if (char* dot = std::strchr(gCurrentSaveName, '.')) *dot = '\0';
      gChosenDifficulty = e->setup.difficulty;
      if (nameEntry) nameEntry->Propose(gCurrentSaveName);
    }
  } else if (const type_scenario_entry* e = RowEntry(selectedRow)) {
    // The window opens on this name next time; a saved game brings its own difficulty and time limit.
    char* remembered = loadMode ? gCurrentSaveName : gCurrentMapName;
    std::memset(remembered, 0, SELECTION_FILE_NAME_SIZE);
    std::memcpy(
        remembered, e->setup.mapFileName,
        std::min(strnlen(e->setup.mapFileName, sizeof e->setup.mapFileName), SELECTION_FILE_NAME_SIZE - 1));
    if (loadMode) {
      gChosenDifficulty = e->setup.difficulty;
      turnDuration = e->setup.turnDuration;
    }
    ApplySelectedEntry();
  }
  SetupRowsSelected(selectedRow != before || saveMode);
  LobbyRowSelected();
  MarkDifficulty();
  ShowRows();
}

const type_scenario_entry* TSingleSelectionWindow::RowEntry(int32_t row) const {
  if (row < 0 || row >= static_cast<int32_t>(rowIndex.size())) return nullptr;
  const int32_t index = rowIndex[static_cast<size_t>(row)];
  return index >= 0 && index < static_cast<int32_t>(entries.size()) ? &entries[static_cast<size_t>(index)]
                                                                    : nullptr;
}

void TSingleSelectionWindow::ApplySelectedEntry() {
  // Save mode browses the saves without ever changing the running game.
  if (saveMode) return;
  type_game& game = *gpGame;
  const type_scenario_entry* entry = RowEntry(selectedRow);
  if (!entry) return;
  game.loss = entry->loss;
  game.victory = entry->victory;
  game.setup = entry->setup;
  std::copy(std::begin(entry->heroOwners), std::end(entry->heroOwners), game.heroOwners);
  game.header = entry->header;
  game.setup.turnDuration = static_cast<uint8_t>(gCampaignListFlag ? TURN_DURATION_NO_LIMIT : turnDuration);
  game.setup.difficulty = static_cast<uint8_t>(gChosenDifficulty);
  if (loadMode) {
    std::copy(std::begin(entry->eliminated), std::end(entry->eliminated), game.eliminated);
    std::copy(std::begin(entry->seats), std::end(entry->seats), gSavedHumanSeats);
  }
}

std::string TSingleSelectionWindow::GetRowText(int32_t row) const {
  if (row == -1) return gpGame->setup.mapFileName;
  const type_scenario_entry* entry = RowEntry(row);
  if (mode != SELECTION_MODE_NEW) return entry ? entry->setup.mapFileName : "";
  if (!entry) return GeneralText(kOutsideViewText);
  return entry->name[0] ? entry->name : GeneralText(kEmptyNameText);
}

std::string TSingleSelectionWindow::GetPanelTitle(int32_t row) const {
  if (row == -1) return gpGame->header.name;
  const type_scenario_entry* entry = RowEntry(row);
  if (mode == SELECTION_MODE_NEW) return entry ? entry->setup.mapFileName : "";
  if (!entry) return GeneralText(kOutsideViewText);
  return entry->name[0] ? entry->name : GeneralText(kEmptyNameText);
}
