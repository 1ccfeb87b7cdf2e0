#include "frontend/frontmenus.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "adventure/savedialog.h"
#include "base/files.h"
#include "base/random.h"
#include "frontend/frontendhooks.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "game/savegame.h"
#include "game/turn.h"
#include "game/scenario.h"
#include "game/texttables.h"
#include "net/turntimer.h"
#include "render/bitmap16.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "render/videomgr_linux.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/loadingbar.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/maindriver.h"
#include "shell/sideareas.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kResultCancel = 30721;
constexpr int kDefeatVideo = 20;
constexpr int32_t kIntroX = 80;
constexpr int32_t kIntroY = 187;
constexpr int32_t kIntroWidth = 640;
constexpr int32_t kIntroHeight = 360;
constexpr uint32_t kScenarioFormat = 14;
constexpr int16_t kOkId = 30722;
constexpr int32_t kKeyReturn = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kTextColour = 1;
constexpr uint16_t kPlainGround = 0x0841;

// The names of the files of a folder with the extension (lower case compared), sorted.
std::vector<std::string> FilesWithExtension(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == extension) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string HighScoreText() {
  std::string text;
  for (const auto& row : gCampaignHighScoreTexts[1]) {
    if (!row[1]) continue;
    for (int cell = 1; cell < 4; ++cell) {
      if (cell > 1) text += "   ";
      text += row[cell] ? row[cell] : "";
    }
    // A blank line between rows: the font's own line height sets them glyph to glyph.
    text += "\n\n";
  }
  return text;
}

std::string CreditsText() {
  std::string text;
  for (const char* line : gCreditsTexts)
    if (line) text += std::string(line) + "\n\n";
  return text;
}

}  // namespace

FrontEndScreens gFrontEndScreens = {PlayEndGameVideo,  ShowWinScenarioScreen, PlayIntroVideo,
                                    PlayCampaignVideo, RunCampaignBrief,      CampaignMenu,
                                    RunHighScores,     OfferCampaignSave};

void OfferCampaignSave() {
  SaveGameDialog(true);
}

std::string FindFirstPlayableScenario() {
  const std::string folders[] = {JoinPath(JoinPath(GetCurrentFolder(), "data/maps"), MapLanguageCode()),
                                 JoinPath(vorlix_getUserFolder(), "pref/maps")};
  for (const std::string& folder : folders) {
    for (const std::string& name : FilesWithExtension(folder, ".z8m")) {
      type_map_header header;
      if (header.LoadFromMapFile(name.c_str()) == 0 && header.formatId == kScenarioFormat &&
          header.minHumans <= 1)
        return name;
    }
  }
  return "";
}

std::string FindNewestSavedGame() {
  const std::string folder = JoinPath(vorlix_getUserFolder(), "pref/games");
  std::string newest;
  fs::file_time_type newestTime{};
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file(ec) || ext.size() != 4 || ext.compare(0, 3, ".gm") != 0 || ext[3] < '1' ||
        ext[3] > '8')
      continue;
    const fs::file_time_type time = it->last_write_time(ec);
    if (newest.empty() || time > newestTime) {
      newest = it->path().filename().string();
      newestTime = time;
    }
  }
  return newest;
}

void PrepareScenarioSetup() {
  type_game& game = *gpGame;
  type_game_setup& setup = game.setup;
  const std::string mapName = setup.mapFileName;
  const uint8_t difficulty = setup.difficulty;
  setup.Reset();
  snprintf(setup.mapFileName, sizeof setup.mapFileName, "%s", mapName.c_str());
  setup.difficulty = difficulty;
  if (game.header.LoadFromMapFile(mapName.c_str()) != 0) return;
  int humans = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const type_map_player_slot& slot = game.header.slots[i];
    const bool present = slot.humanMayPlay || slot.computerMayPlay;
    const bool human = slot.humanMayPlay && humans < gHumanPlayerCount;
    std::vector<int> towns;
    for (int town = 0; town < 8; ++town)
      if ((slot.allowedTowns >> town) & 1) towns.push_back(town);
    setup.townChoice[i] = !present ? -1 : towns.empty() ? 0 : towns[static_cast<size_t>(Rand() % static_cast<int>(towns.size()))];
    setup.handicap[i] = present ? 0 : 255;
    setup.humanSeat[i] = static_cast<uint8_t>(human ? humans : present ? 10 : 255);
    humans += human ? 1 : 0;
    gStartingBonusChoice[i] = 3;
  }
  setup.humanPlayerCount = static_cast<uint8_t>(humans);
}

namespace {

// The start of both sub-menus: no campaign, one person at this machine and so no hot seat; with a file to
// open, the busy cursor and the loading screen with its first step. False (the reason logged) when there is
// none.
bool BeginLoading(const std::string& name, const char* noneText) {
  gInCampaign = 0;
  gHumanPlayerCount = 1;
  gGameType = 0;
  gHotSeatAnnounce = 0;
  if (name.empty()) {
    vorlix_logMessage(3, "%s\n", noneText);
    // The player clicked and must see why nothing starts, not only the console.
    ShowNormalDialog(noneText, DIALOG_MODE_OK, nullptr, 0);
    return false;
  }
  if (gpMouseManager) gpMouseManager->SetCursor(0, 1, false);
  ShowLoadingScreen();
  StepLoadingBar();
  return true;
}

// A file that did not open as a game: the loading screen goes, the menu's backdrop comes back in its place
// (what a notice of the failure is then shown over) and so does the normal cursor.
bool FailLoading() {
  ReleaseLoadingScreen();
  DrawMainMenuBackdrop();
  if (gpMouseManager) gpMouseManager->SetCursor(0, 0, false);
  return false;
}

// The seats for which human(i) holds are played on this machine, the first of them as the local player,
// each under the preferences' player name; the others are the computer's. Answers how many there are.
template <typename IsHuman>
int SeatPeopleHere(IsHuman human) {
  gLocalPlayerIndex = -1;
  int humans = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    type_player& player = gpGame->players[i];
    player.humanSeat = player.humanControlled = human(i) ? 1 : 0;
    if (!player.humanSeat) continue;
    snprintf(player.name, sizeof player.name, "%s", gPrefs.playerName);
    ++humans;
    if (gLocalPlayerIndex < 0) gLocalPlayerIndex = i;
  }
  if (gLocalPlayerIndex < 0) gLocalPlayerIndex = 0;
  return humans;
}

}  // namespace

bool NewGameMenu() {
  const std::string name = FindFirstPlayableScenario();
  if (!BeginLoading(name,
                    "There is no scenario that one person can play: put a map into the game's data/maps "
                    "folder or into the maps folder of your user folder (pref/maps).")) return false;
  snprintf(gGameName, sizeof gGameName, "%s", name.c_str());
  snprintf(gpGame->setup.mapFileName, sizeof gpGame->setup.mapFileName, "%s", name.c_str());
  ResetGameState();
  gpGame->tutorial = 0;
  StepLoadingBar();
  // The seats the set-up gave the people.
  SeatPeopleHere([](int i) { return gpGame->setup.humanSeat[i] < 10; });
  SelectFirstHumanPlayer();
  std::string error;
  if (StartNewGame(name.c_str(), nullptr, &error) != 0) {
    FailLoading();
    ShowGeneralTextNotice(name.c_str(), error);
    return false;
  }
  StepLoadingBar();
  StepLoadingBar();
  return true;
}

namespace {
// The saved game a script asked for, taken by the next Load Game.
std::string gRequestedSave;
}  // namespace

bool RequestSavedGameLoad(const std::string& name) {
  if (!gMainMenuUp) {
    vorlix_logMessage(3, "A saved game is loaded from the main menu, and it is not up.\n");
    return false;
  }
  gRequestedSave = name;
  gPendingMenuChoice = MENU_CHOICE_LOAD_GAME;
  return true;
}

bool LoadGameMenu() {
  const std::string name = gRequestedSave.empty() ? FindNewestSavedGame() : gRequestedSave;
  gRequestedSave.clear();
  if (!BeginLoading(name, "There is no saved game to load yet: save a game with S on the adventure map.")) return false;
  vorlix_logMessage(3, "Load Game: %s\n", name.c_str());
  std::string error;
  if (!gpGame->LoadGame(name.c_str(), &error)) {
    FailLoading();
    ShowGeneralTextNotice(name.c_str(), error);
    return false;
  }
  // The seats that people played when the game was saved. Several of them take their turns at this
  // machine in hot seat: each turn shows its own person's kingdom, after the announcement that hides the
  // last one's.
  gHumanPlayerCount = SeatPeopleHere([](int i) { return gSavedHumanSeats[i] != 0; });
  if (gHumanPlayerCount > 1) {
    gGameType = GAME_TYPE_HOT_SEAT;
    gHotSeatAnnounce = 1;
  }
  gCurrentTurnIsHuman = gpCurrentPlayer && gpCurrentPlayer->IsHuman() ? 1 : 0;
  StepLoadingBar();
  return true;
}

TFrontEndTextWindow::TFrontEndTextWindow(const std::string& titleText, const std::string& bodyText)
    : heroWindow((vorlix_getEnlargedWidth() - 800) / 2, 0, 800, 600, 0), title(titleText), text(bodyText) {
  titleLabel = new textWidget(100, 60, 600, 40, title.c_str(), "bigfont.fnt", kTextColour, -1, FONT_CENTRE, 0, 0);
  textLabel = new textWidget(100, 120, 600, 380, text.c_str(), "medfont.fnt", kTextColour, -1, FONT_CENTRE, 0, 0);
  okButton = new button(368, 520, 64, 30, kOkId, "iOkay.def", 0, 1, 1, kKeyReturn);
  okButton->hotKeys.push_back(kKeyEscape);
  widgets = {titleLabel, textLabel, okButton};
  LinkWidgets();
}

int TFrontEndTextWindow::DrawWidgets(bool update, int lowId, int highId) {
  // The whole window is drawn over a plain ground, so nothing of the screen under it shows through.
  if (lowId <= WIDGET_ID_LOWEST && highId >= WIDGET_ID_HIGHEST && gpWindowManager &&
      gpWindowManager->screenBitmap)
    gpWindowManager->screenBitmap->FillRect(x, y, width, height, kPlainGround);
  return heroWindow::DrawWidgets(update, lowId, highId);
}

TFrontEndTextWindow::~TFrontEndTextWindow() {
  delete okButton;
  delete textLabel;
  delete titleLabel;
}

THighScoreWindow::THighScoreWindow() : TFrontEndTextWindow("", HighScoreText()) {}

int HighScoreHandler(EventMessage& msg) {
  IdleTick();
  (void)msg;
  return 0;
}

void RunHighScores() {
  DrawLeatherSideAreas();
  // The window's own push covers the game area only: the sides go with one push of the whole screen.
  gbFullRedrawPending = true;
  THighScoreWindow window;
  gpWindowManager->RunModalDialog(&window, HighScoreHandler, false);
}

void ShowCredits() {
  DrawMarbleSideAreas();
  TFrontEndTextWindow window("", CreditsText());
  gpWindowManager->RunModalDialog(&window, HighScoreHandler, false);
}

void PlayIntroVideo(int kind) {
  const int32_t x = (vorlix_getEnlargedWidth() - 800) / 2 + kIntroX;
  PlayVideoModal(kind, x, kIntroY, kIntroWidth, kIntroHeight, false);
}

void PlayEndGameVideo() {
  PlayVideoModal(kDefeatVideo, 0, 0, vorlix_getEnlargedWidth(), 600, true);
  gpWindowManager->FadeOut(false);
}

void ShowWinScenarioScreen(int singleScenario) {
  const std::string title = singleScenario && gpGame ? gpGame->header.name : "";
  TFrontEndTextWindow window(title, gDaysPlayedText);
  gpWindowManager->RunModalDialog(&window, HighScoreHandler, false);
}

int CampaignMenu(int) {
  gpWindowManager->result = kResultCancel;
  return 0;
}

int32_t RunCampaignBrief() {
  gpWindowManager->result = kResultCancel;
  return kResultCancel;
}

void PlayCampaignVideo(int) {}

bool ReadCampaignFile() {
  return false;
}

