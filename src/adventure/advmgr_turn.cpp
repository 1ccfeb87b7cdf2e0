// The start of a turn played at this machine: the solo question, the turn message to the peers, the
// turn timer, the prompt with the player's name, the network game's music; which machine plays the next
// turn; and the resumption of the game after a game state came from a peer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventuremapwindow.h"
#include "adventure/advchat.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/resourcedisplay.h"
#include "base/byte_reader.h"
#include "base/random.h"
#include "combat/combatmgr.h"
#include "game/game.h"
#include "game/gamepaths.h"
#include "game/turn.h"
#include "game/turnpresenter.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/busycursor.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/dialoghooks.h"
#include "shell/inputmgr.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

uint8_t gLocalTurnStarted = 0;

namespace {

constexpr int kTurnPromptText = 14;
constexpr int kSoloQuestionText = 663;
constexpr int32_t kSoloQuestionMs = 2000;
constexpr int32_t kTurnPromptMs = 15000;
constexpr int32_t kAdventureCursorSet = 1;
constexpr int kNetworkThemes = 3;
constexpr char kTurnPromptSound[] = "SysMsg.wav";

int32_t DialogResult() {
  return gpWindowManager ? gpWindowManager->result : 0;
}

bool LocalHumanTurn() {
  return gpCurrentPlayer && gpCurrentPlayer->IsHuman();
}

// The solo question: No ends solo play and gives the seat back to its person, anything else (the time-out
// too) leaves the computer playing it.
void AskSoloQuestion() {
  gSoloPlay = 0;
  ShowNormalDialog(GeneralText(kSoloQuestionText), DIALOG_MODE_YES_NO, nullptr, 0, kSoloQuestionMs);
  if (!GiveSeatBackOnNo(*gpGame, gSoloPlayer, DialogResult())) gSoloPlay = 1;
}

// The network game's theme for a turn that is not the first day of a week (other than the game's first
// week): the output flag is raised for the call alone.
void PlayNetworkTurnMusic(advManager& manager) {
  if (!gpSoundManager || !gpGame) return;
  const bool firstWeek = gpGame->week == 1 && gpGame->month == 1;
  if (gpGame->day == 1 && !firstWeek) return;
  char track[16];
  snprintf(track, sizeof track, "AITheme%d", gCosmeticRandom.Next() % kNetworkThemes);
  const int32_t active = gpSoundManager->active;
  gpSoundManager->active = 1;
  gpSoundManager->PlayMusic(track, 0, false);
  gpSoundManager->active = active;
  manager.terrainMusicHeldSince = vorlix_getTicks();
}

}  // namespace

bool TurnIsPlayedHere(const type_game& game, int32_t current) {
  if (!IsPlayerIndex(current)) return false;
  const auto inGame = [&game](int player) {
    return !game.eliminated[player] && game.players[player].humanSeat;
  };
  if (game.eliminated[current]) {
    // The turn of a player who is out passes on to the next person still in the game.
    for (int step = 1; step < MAX_PLAYERS; ++step) {
      const int player = (current + step) % MAX_PLAYERS;
      if (inGame(player)) return game.players[player].IsHuman();
    }
    return false;
  }
  // A person's turn is played on that person's own machine, and on no other.
  if (game.players[current].humanSeat) return game.players[current].humanControlled != 0;
  // The people play first each day: the computers' turns go on on the machine of the last person in turn.
  for (int player = MAX_PLAYERS - 1; player >= 0; --player)
    if (inGame(player)) return game.players[player].humanControlled != 0;
  return false;
}

void UpdateLocalTurnFlag() {
  if (!gNetworkGame || !gpGame || !IsPlayerIndex(gCurrentPlayerIndex)) {
    gLocalTurn = 1;
    return;
  }
  gLocalTurn = TurnIsPlayedHere(*gpGame, gCurrentPlayerIndex) ? 1 : 0;
}

void advManager::StartLocalPlayerTurn() {
  if (!gpGame || !IsPlayerIndex(gCurrentPlayerIndex)) return;
  if (gpGame->eliminated[gCurrentPlayerIndex]) UpdateLocalTurnFlag();
  const int viewer = gpGame->GetLocalPlayer();
  const bool localHuman = LocalHumanTurn();
  // A person's turn at this machine only: the turn of a player who is out, or one another machine plays,
  // keeps the local-turn flag as UpdateLocalTurnFlag left it, and tells, prompts and times nothing.
  if (localHuman) {
    if (gSoloPlay) AskSoloQuestion();
    gShowThisStep = 1;
    GetTurnPresenter().RefreshRadarAndPanels();
    gLocalTurn = 1;
    // The turn came back here (a game state received, or the turn passed on this machine): this machine
    // holds it now, so a peer that leaves later is no turn owner's drop that asks for a roll-back.
    gTurnOwnerIndex = gCurrentPlayerIndex;
    if (gpSoundManager) gpSoundManager->active = 0;
    TellTurnStarted(viewer);
    StartTurnTimer();
    ShowTurnPrompt();
    lastLocalPlayer = viewer;
    gLocalTurnStarted = 1;
    if (gNetworkGame) PlayNetworkTurnMusic(*this);
  }

  gpGame->StartHumanTurn();
  ShowSelectionInLists();
  if (localHuman && gpInputManager) gpInputManager->PostMouseMoveMessage();
  if (gpSoundManager) gpSoundManager->active = 1;
  // Insertion point: the one-time warning of general text 332, once the game state keeps the flag that
  // asks for it.
}

void advManager::ShowTurnPrompt() {
  if (gpMouseManager) gpMouseManager->SetCursor(0, kAdventureCursorSet, true);
  if (gpCurrentPlayer && !gpCurrentPlayer->IsHuman()) bottomPanelRequested = 0;
  if (gpSoundManager) gpSoundManager->active = 1;
  int channel = -1;
  sample* sound = PlaySampleNamed(kTurnPromptSound, &channel);
  if (gSoloPlay) {
    ResourceManager::Release(sound);
    return;
  }
  const int viewer = gpGame ? gpGame->GetLocalPlayer() : 0;
  const std::string text = gpGame ? FormatGeneralText(kTurnPromptText, {gpGame->GetPlayerName(viewer)}) : "";
  const DialogPicture flag{PICTURE_CREST, viewer};
  for (;;) {
    ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, &flag, 1, kTurnPromptMs);
    if (DialogResult() != DIALOG_RESULT_TIMED_OUT) break;
    if (LocalHumanTurn() && TurnTimeExpired()) break;
  }
  if (sound) {
    StopSample(sound, channel);
  }
}

bool advManager::ResumeAfterGameTransfer(bool save) {
  if (!gpGame) return false;
  ResetTurnTimer();
  // The load and the base copy take a while: the wait cursor shows for them (a failure ends it on the way out).
  BusyCursor busy;
  busy.Begin();
  const std::string name(gPrefs.receiveCompleteName,
                         strnlen(gPrefs.receiveCompleteName, sizeof gPrefs.receiveCompleteName));
  // The week's and month's events belong to the session: a loaded game state does not carry this
  // machine's.
  const int32_t weekKind = gWeekEventKind, weekIndex = gWeekEventIndex;
  const int32_t monthKind = gMonthEventKind, monthIndex = gMonthEventIndex;
  std::string error = "not a plain file name";
  // The load is staged: the received state replaces the running game only when it was read whole, so a
  // bad file leaves the game as it was and no turn starts on half of it.
  if (!IsSafeNetworkFileName(gPrefs.receiveCompleteName, sizeof gPrefs.receiveCompleteName) ||
      !gpGame->LoadGame(name.c_str(), &error)) {
    vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "The game state received from a peer could not be loaded (%s): %s\n",
                      name.c_str(), error.c_str());
    EndNetworkGame();
    return false;
  }
  if (save) gpGame->SaveGame(BASE_COPY_NAME, false, false, false, true);
  gWeekEventKind = weekKind;
  gWeekEventIndex = weekIndex;
  gMonthEventKind = monthKind;
  gMonthEventIndex = monthIndex;
  busy.End();
  StartLocalPlayerTurn();
  return true;
}

// --- The turn sequence on this screen ---------------------------------------------------------------------

namespace {

constexpr char kComputerTurnShield[] = "aishield.pcx";
constexpr int32_t kMapViewRows = 17;

}  // namespace

void advManager::PlaceMapView() {
  mapViewLeft = 8;
  mapViewTop = 8;
  mapViewRight = vorlix_getMapViewColumns() * 32 + 7;
  mapViewBottom = 8 + kMapViewRows * 32 - 1;
}

void advManager::SetTurnState(int32_t state, uint32_t forMs) {
  bottomPanelRequested = state;
  requestExpiry = forMs ? vorlix_getTicks() + forMs : 0;
}

void advManager::RefreshAdventurePanels(int force) {
  if (!window) return;
  window->ColourButtonsForPlayer(true);
  UpdateHeroList(-1, 1, 1);
  UpdateTownList(-1, 1, 1);
  window->UpdateQuestLogButton(true);
  UpdateBottomView(force != 0, true, true);
}

void advManager::PrepareTurnDisplay() {
  RefreshAdventurePanels(0);
  if (!window || !gpCurrentPlayer) return;
  const bool humanSeat = gpCurrentPlayer->humanSeat != 0;
  const uint32_t origin = viewOrigin.load();
  const auto listsAndPanels = [this, origin] {
    UpdateHeroList(-1, 1, 0);
    UpdateTownList(-1, 1, 0);
    window->UpdateQuestLogButton(false);
    UpdateBottomView(true, true, true);
    if (window->resourceBar) window->resourceBar->Update(true, false);
    DrawRadar(origin, false, false, false, false);
  };
  if (!gPrefs.hideOtherMoves || humanSeat) {
    listsAndPanels();
    const int32_t width = vorlix_getEnlargedWidth();
    if (gpWindowManager) gpWindowManager->UpdateScreenRegion((width - 800) / 2, 0, 800, 600);
  } else {
    // With the computer's moves hidden the map is drawn once as its owner sees it, then covered.
    uint8_t& controlled = gpCurrentPlayer->humanControlled;
    const uint8_t was = controlled;
    controlled = 1;
    DrawMap(PositionX(origin), PositionY(origin), PositionLevel(origin), false, true);
    listsAndPanels();
    UpdateMapArea();
    controlled = was;
  }
  if (!humanSeat) DrawAiShield();
}

void advManager::DrawAiShield() {
  // Insertion point: the network session's display lock keeps the shield off while it is on.
  if (shieldDrawn) return;
  shieldDrawn = 1;
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  if (!screen) return;
  Bitmap816* shield = ResourceManager::GetBitmap8(kComputerTurnShield);
  if (!shield) {
    vorlix_logMessage(LOG_PORT, "advManager: no %s; the computer's turn leaves the map in view\n",
                      kComputerTurnShield);
    return;
  }
  // The rectangle's last columns reach under the right-hand panel; the shield stops where the map does.
  const int32_t width = std::min(mapViewRight - mapViewLeft + 1, vorlix_getMapViewWidth());
  const int32_t height = mapViewBottom - mapViewTop + 1;
  // A picture narrower than a wide screen's view is repeated across it.
  const int32_t pieceWidth = static_cast<int32_t>(shield->Width);
  const int32_t pieceHeight = std::min(height, static_cast<int32_t>(shield->Height));
  for (int32_t dx = 0; pieceWidth > 0 && dx < width; dx += pieceWidth)
    shield->DrawToBitmap(0, 0, std::min(pieceWidth, width - dx), pieceHeight, screen, mapViewLeft + dx, mapViewTop,
                         false);
  gpWindowManager->UpdateScreenRegion(mapViewLeft, mapViewTop, width, height);
  ResourceManager::Release(shield);
}
