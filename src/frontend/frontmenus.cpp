#include "frontend/frontmenus.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "adventure/savedialog.h"
#include "base/files.h"
#include "base/random.h"
#include "frontend/frontendhooks.h"
#include "frontend/optionspage.h"
#include "frontend/gametype.h"
#include "frontend/selectionwindow.h"
#include "game/game.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "game/gamestart.h"
#include "game/savegame.h"
#include "game/scenario.h"
#include "game/texttables.h"
#include "game/turn.h"
#include "net/mpwindow.h"
#include "net/netgame.h"
#include "net/turntimer.h"
#include "render/bitmap16.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/loadingbar.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/sideareas.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace fs = std::filesystem;

uint8_t gSessionIsNewGame = 1;
uint8_t gCampaignMode = 0;

namespace {

constexpr int32_t kResultCancel = 30721;

}  // namespace

FrontEndScreens gFrontEndScreens = {PlayLoseGameVideo,  ShowWinScenarioScreen, PlayIntroVideo,
                                    PlayCampaignVideo, RunCampaignBrief,      CampaignMenu,
                                    RunHighScores,     OfferCampaignSave};

void OfferCampaignSave() {
  SaveGameDialog(true);
}

namespace {

// One person at this machine, no hot seat and no network game: what a menu starts from, and what a
// multiplayer window left without a game goes back to.
void ResetSessionKind() {
  gHumanPlayerCount = 1;
  gGameType = 0;
  gHotSeatAnnounce = 0;
  gHotSeatNames.clear();
}

// The start of both sub-menus: no campaign, and one person at this machine unless the multiplayer window
// chose hot seat or a network game; with a file to open, the busy cursor and the loading screen with its first step. False (the reason logged) when there is
// none.
bool BeginLoading(const std::string& name, const char* noneText) {
  gInCampaign = 0;
  // The people the multiplayer window chose stay; any other start is one person's at this machine.
  if (gGameType != GAME_TYPE_HOT_SEAT && gGameType != GAME_MODE_NETWORK) ResetSessionKind();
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
// each under the preferences' player name (with names, a new hot-seat game's: the k-th seat a person
// takes gets the k-th name); the others are the computer's. Answers how many there are.
template <typename IsHuman>
int SeatPeopleHere(IsHuman human, const std::vector<std::string>* names = nullptr) {
  gLocalPlayerIndex = -1;
  int humans = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    type_player& player = gpGame->players[i];
    player.humanSeat = player.humanControlled = human(i) ? 1 : 0;
    if (!player.humanSeat) continue;
    const bool named = names && static_cast<size_t>(humans) < names->size();
    snprintf(player.name, sizeof player.name, "%s",
             named ? (*names)[static_cast<size_t>(humans)].c_str() : gPrefs.playerName);
    ++humans;
    if (gLocalPlayerIndex < 0) gLocalPlayerIndex = i;
  }
  if (gLocalPlayerIndex < 0) gLocalPlayerIndex = 0;
  return humans;
}

}  // namespace

// Starts the scenario the set-up names (the selection's choice): the game state reset from its header,
// the people seated, the map read. False, with the map's name and the reason, when it does not start.
bool StartChosenScenario() {
  const std::string name = gpGame->setup.mapFileName;
  if (!BeginLoading(name, "There is no scenario to start.")) return false;
  const uint8_t difficulty = static_cast<uint8_t>(gChosenDifficulty);
  snprintf(gNewGameMapName, sizeof gNewGameMapName, "%s", name.c_str());
  ResetGameState();
  gpGame->setup.difficulty = difficulty;
  StepLoadingBar();
  const bool hotSeat = gGameType == GAME_TYPE_HOT_SEAT;
  // The selection's rows seat the people and give each colour its choices; their random towns are drawn
  // here, from the rule generator, so that a seeded start repeats.
  type_lobby_roster rows;
  const bool fromRows = TakeChosenPlayers(rows);
  int32_t heroes[MAX_PLAYERS];
  std::fill(std::begin(heroes), std::end(heroes), -1);
  if (fromRows) {
    PlayersToGame how;
    how.hotSeat = hotSeat;
    ApplyPlayersToGame(*gpGame, rows, how, gRandom);
    for (const type_lobby_player& p : rows.players)
      if (p.networkId != 0 && p.slot >= 0) heroes[p.slot] = p.ChosenHero();
  } else {
    SeatPeopleHere([](int i) { return gpGame->setup.humanSeat[i] < 10; }, hotSeat ? &gHotSeatNames : nullptr);
  }
  SelectFirstHumanPlayer();
  std::string error;
  if (StartNewGame(name.c_str(), fromRows ? heroes : nullptr, &error) != 0) {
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

bool LoadChosenSave(const std::string& name) {
  if (!BeginLoading(name, "There is no saved game to load yet: save a game with S on the adventure map."))
    return false;
  vorlix_logMessage(3, "Load Game: %s\n", name.c_str());
  std::string error;
  if (!gpGame->LoadGame(name.c_str(), &error)) {
    FailLoading();
    ShowGeneralTextNotice(name.c_str(), error);
    return false;
  }
  type_lobby_roster rows;
  if (TakeChosenPlayers(rows)) {
    // The selection's rows seat the people: in hot seat each on the colour the page gave, alone on the
    // colour whose turn the game was saved at (the seats of other people go to the computer).
    PlayersToGame how;
    how.hotSeat = gGameType == GAME_TYPE_HOT_SEAT;
    how.loadMode = true;
    if (!how.hotSeat)
      if (type_lobby_player* own = rows.FindPlayer(LOBBY_LOCAL_PLAYER_ID)) own->slot = gCurrentPlayerIndex;
    gHumanPlayerCount = ApplyPlayersToGame(*gpGame, rows, how, gRandom);
    if (how.hotSeat) gHotSeatAnnounce = 1;
  } else {
    // A save a script named, without the selection: the seats that people played when it was saved.
    // Several of them take their turns at this machine in hot seat: each turn shows its own person's
    // kingdom, after the announcement that hides the last one's.
    gHumanPlayerCount = SeatPeopleHere([](int i) { return gSavedHumanSeats[i] != 0; });
    if (gHumanPlayerCount > 1) {
      gGameType = GAME_TYPE_HOT_SEAT;
      gHotSeatAnnounce = 1;
    }
  }
  gCurrentTurnIsHuman = gpCurrentPlayer && gpCurrentPlayer->IsHuman() ? 1 : 0;
  StepLoadingBar();
  return true;
}

namespace {

// Nested pauses of a playing video while a sub-screen of a menu is up.
void PauseForSubScreen(int32_t result) {
  if (result != GAME_TYPE_BACK) PauseVideo();
}

// The menus' ground: the borders of the widened screen and the main menu's backdrop, pushed whole.
void DrawMenuGround() {
  DrawWideScreenBorders();
  gbFullRedrawPending = true;
  DrawMainMenuBackdrop();
}

int32_t RunGameTypeWindow(int32_t mode) {
  TGameTypeWindow window(mode);
  if (gpSoundManager) gpSoundManager->PlayMusic("MainMenu", 0, true);
  gpWindowManager->RunModalDialog(&window, GameTypeHandler, false);
  return gpWindowManager->result;
}

// What both menus set before their window: the kind of session, no campaign, one person, no tutorial.
void BeginMenu(bool newGame) {
  gSessionIsNewGame = newGame ? 1 : 0;
  gCampaignMode = 0;
  ResetSessionKind();
  gpGame->tutorial = 0;
  DrawMenuGround();
}

// The tutorial prepares and starts its own map, with the battle display's shadows on.
bool StartTutorial() {
  gpGame->tutorial = 1;
  if (gpMouseManager) gpMouseManager->SetCursor(0, 1, false);
  ShowLoadingScreen();
  StepLoadingBar();
  snprintf(gpGame->setup.mapFileName, sizeof gpGame->setup.mapFileName, "%s", TUTORIAL_MAP_NAME);
  snprintf(gNewGameMapName, sizeof gNewGameMapName, "%s", TUTORIAL_MAP_NAME);
  gPrefs.battleDisplay[1] = 1;
  gPrefs.battleDisplay[2] = 1;
  ResetGameState();
  StepLoadingBar();
  type_player& first = gpGame->players[0];
  first.humanControlled = 1;
  first.humanSeat = 1;
  snprintf(first.name, sizeof first.name, "%s", gPrefs.playerName);
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    gpGame->setup.startingHero[i] = 255;
    gpGame->setup.startingBonus[i] = 3;
    gStartingBonusChoice[i] = 3;
  }
  gpGame->setup.turnDuration = TURN_DURATION_NO_LIMIT;
  gLocalPlayerIndex = 0;
  SelectFirstHumanPlayer();
  std::string error;
  if (StartNewGame(TUTORIAL_MAP_NAME, nullptr, &error) != 0) {
    // Starting nothing would run a game that is not there: back to the menu with the reason.
    FailLoading();
    ShowGeneralTextNotice(TUTORIAL_MAP_NAME, error);
    return false;
  }
  StepLoadingBar();
  StepLoadingBar();
  return true;
}

}  // namespace

bool SelectScenarioToStart() {
  gpGame->tutorial = 0;
  DrawMarbleSideAreas();
  gbFullRedrawPending = true;
  bool startedByLobby = false;
  {
    TSingleSelectionWindow window(SELECTION_MODE_NEW);
    RunSelectionWindowModal(window);
    startedByLobby = window.lobby.gameStarted;
  }
  if (gpWindowManager->result == DIALOG_RESULT_CANCEL) return false;
  // A network game's lobby built (or received) the game itself.
  if (startedByLobby) return true;
  if (gpGame->header.LoadFromMapFile(gpGame->setup.mapFileName) == 0 &&
      gpGame->header.minHumans <= gHumanPlayerCount)
    snprintf(gGameName, sizeof gGameName, "%s", gpGame->setup.mapFileName);
  return StartChosenScenario();
}

bool SelectSavedGameToLoad() {
  DrawMarbleSideAreas();
  gbFullRedrawPending = true;
  bool startedByLobby = false;
  {
    TSingleSelectionWindow window(SELECTION_MODE_LOAD);
    RunSelectionWindowModal(window);
    startedByLobby = window.lobby.gameStarted;
  }
  if (gpWindowManager->result == DIALOG_RESULT_CANCEL) return false;
  if (startedByLobby) return true;
  return LoadChosenSave(gpGame->setup.mapFileName);
}

bool OpenMultiplayerWindow(bool newGame) {
  if (RunMultiPlayerWindow(newGame) != DIALOG_RESULT_OK) {
    ResetSessionKind();
    // An invitation that was not taken up is forgotten, or the menus would press this window again.
    vorlix_clearJoinRequest();
    return false;
  }
  if (gGameType == GAME_TYPE_HOT_SEAT) {
    // Each person at this machine takes a seat; turns are handed over with the announcement between.
    gHumanPlayerCount = static_cast<int32_t>(gHotSeatNames.size());
    gHotSeatAnnounce = 1;
  }
  return true;
}

bool NewGameMenu() {
  BeginMenu(true);
  for (;;) {
    const int32_t result = RunGameTypeWindow(GAME_TYPE_MODE_NEW);
    PauseForSubScreen(result);
    switch (result) {
      case GAME_TYPE_SINGLE:
        if (SelectScenarioToStart()) return true;
        break;
      case GAME_TYPE_CAMPAIGN:
        if (gFrontEndScreens.campaignMenu(1)) return true;
        gCampaignMode = 0;
        break;
      case GAME_TYPE_MULTIPLAYER:
        if (OpenMultiplayerWindow(true) && SelectScenarioToStart()) return true;
        break;
      case GAME_TYPE_TUTORIAL:
        if (StartTutorial()) return true;
        break;
      case GAME_TYPE_BACK:
        return false;
      default:
        break;
    }
    DrawMenuGround();
    ResumeVideo();
  }
}

bool LoadGameMenu() {
  // A saved game a script named is loaded at once, without the menu's windows.
  if (!gRequestedSave.empty()) {
    const std::string name = gRequestedSave;
    gRequestedSave.clear();
    gSessionIsNewGame = 0;
    gCampaignMode = 0;
    ResetSessionKind();
    return LoadChosenSave(name);
  }
  BeginMenu(false);
  for (;;) {
    const int32_t result = RunGameTypeWindow(GAME_TYPE_MODE_LOAD);
    PauseForSubScreen(result);
    switch (result) {
      case GAME_TYPE_SINGLE:
        if (SelectSavedGameToLoad()) return true;
        break;
      case GAME_TYPE_CAMPAIGN:
        // The selection lists campaign saves: the window manager's result is still this button's.
        if (SelectSavedGameToLoad()) {
          gCampaignMode = 1;
          return true;
        }
        break;
      case GAME_TYPE_MULTIPLAYER:
        if (OpenMultiplayerWindow(false) && SelectSavedGameToLoad()) return true;
        break;
      case GAME_TYPE_TUTORIAL:
        gpGame->tutorial = 1;
        if (SelectSavedGameToLoad()) return true;
        break;
      case GAME_TYPE_BACK:
      case DIALOG_RESULT_CANCEL:
        return false;
      default:
        break;
    }
    DrawMenuGround();
    ResumeVideo();
  }
}

