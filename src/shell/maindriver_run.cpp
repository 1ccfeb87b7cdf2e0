// The game run of the main driver: the adventure manager in the manager chain until the game is left, and
// the game's outcome (the defeat, the win, the campaign's next scenario, the high scores); and the set-up
// of a prepared new game (choice 107).
#include <cstring>
#include <string>

#include "adventure/advmgr.h"
#include "adventure/advnet.h"
#include "base/format.h"
#include "frontend/frontendhooks.h"
#include "frontend/frontmenus.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "game/victory.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamAchievements.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/netwaitdlg.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "render/bitmap16.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "render/vorlix_hdassets.h"
#include "shell/autopilot.h"
#include "shell/kb.h"
#include "shell/loadingbar.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/sideareas.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

constexpr int kAdventureManagerFailedText = 1;
constexpr int kDaysPlayedText = 116;
constexpr int kCampaignEndVideo = 18;
constexpr int32_t kNewDaySampleGroup = 2;

bool SoundOn() {
  return !gNoSound && !gSoundOff;
}

void SilenceSound() {
  if (!SoundOn()) return;
  gSoundMixer.haltChannel(-1);
  StopMusic();
}

// The start of a game run: the backdrop and its border textures go, and any video closes.
void LeaveTheMenu() {
  VORLIX_ASSERT(mainBack);
  delete mainBack;
  mainBack = nullptr;
  vorlix_releaseMenuBorders();
  CloseVideo();
}

// The first day of a new game: the new-day sample (when sound can play and its volume is up) and the day's
// timed events and town events.
void StartNewGameDay() {
  if (!gNoSound && gpSoundManager && (gpSoundManager->active || gSeatHandBack) && gPrefs.soundVolume != 0) {
    if (sample* newDay = ResourceManager::GetSample("newday.wav")) {
      newDay->group = kNewDaySampleGroup;
      PlaySample(newDay, -1);
      ResourceManager::Release(newDay);
    }
  }
  gpGame->TriggerTimedEvents();
  gpGame->TriggerTownEvents();
}

// Days played: (month x 4 + week - 5) x 7 + day.
int32_t DaysPlayed() {
  return (gpGame->month * 4 + gpGame->week - 5) * 7 + gpGame->day;
}

bool CampaignComplete(const type_campaign_progress& campaign) {
  const int c = campaign.currentCampaign;
  if (c < 0 || c >= CAMPAIGN_COUNT) return false;
  for (int i = 0; i < campaign.scenarioCount && i < CAMPAIGN_SCENARIOS; ++i)
    if (!campaign.completed[c][i]) return false;
  return true;
}

// The completeness test that also marks a complete campaign finished.
bool TestCampaignComplete(type_campaign_progress& campaign) {
  const bool complete = CampaignComplete(campaign);
  if (complete) campaign.cleared1390[campaign.currentCampaign] = 1;
  return complete;
}

bool CurrentScenarioDone() {
  const type_campaign_progress& campaign = gpGame->campaign;
  const int c = campaign.currentCampaign, s = campaign.currentScenario;
  return gInCampaign && c >= 0 && c < CAMPAIGN_COUNT && s >= 0 && s < CAMPAIGN_SCENARIOS && campaign.completed[c][s];
}

void RunHighScoresIfQualified() {
  if (!gHighScoreEntered) return;
  gHighScoreEntered = 0;
  gFrontEndScreens.runHighScores();
}

enum class Outcome { kMainMenu, kNextScenario, kCampaignOver };

// The end of a won or skipped campaign scenario.
Outcome EndCampaignScenario() {
  type_campaign_progress& campaign = gpGame->campaign;
  const int c = campaign.currentCampaign, s = campaign.currentScenario;
  RecordCampaignScenarioResult();
  if (TestCampaignComplete(campaign)) {
    vorlix_logMessage(3, "vorlix_campaign_finished : campaignId=%d, cheater=%d\n", c, gpGame->cheatUsed ? 1 : 0);
    if (!gpGame->cheatUsed) vorlix_campaignFinished(c, campaign.chosenOption);
  }
  if (gGameResult != GAME_RESULT_SKIPPED) {
    if (gFrontEndScreens.offerCampaignSave) gFrontEndScreens.offerCampaignSave();
    if (c == 5 && s == 0) {
      gFrontEndScreens.playCampaignVideo(1);
    } else if (c == 2 && campaign.completed[c][0] && campaign.completed[c][1] && !TestCampaignComplete(campaign)) {
      campaign.currentScenario = 2;
      gFrontEndScreens.playCampaignVideo(0);
      campaign.currentScenario = static_cast<int8_t>(s);
    } else if (c == 3 && s == 2) {
      gFrontEndScreens.playIntroVideo(kCampaignEndVideo);
      gFrontEndScreens.showWinScenarioScreen(0);
      RunHighScoresIfQualified();
      gGameOver = 0;
      gInCampaign = 0;
      return Outcome::kCampaignOver;
    }
  }
  if (!TestCampaignComplete(campaign)) {
    if (gFrontEndScreens.runCampaignBrief() == DIALOG_RESULT_CANCEL) return Outcome::kMainMenu;
  } else if (gGameResult == GAME_RESULT_WON) {
    gFrontEndScreens.showWinScenarioScreen(0);
    RunHighScoresIfQualified();
    if (gFrontEndScreens.campaignMenu(0) == 0) return Outcome::kMainMenu;
  } else {
    gFrontEndScreens.campaignMenu(0);
    if (gpWindowManager->result == DIALOG_RESULT_CANCEL) return Outcome::kMainMenu;
  }
  gGameOver = 0;
  gNewGameFlag = 1;
  return Outcome::kNextScenario;
}

// The game-over handling; the campaign's next scenario makes the game run go on. sharedGame: the game was
// played over the network or in hot seat (its win counts for no store counter); the end of network play
// forgets both marks before this runs.
Outcome EndGame(bool sharedGame) {
  EndNetworkGame();
  gbScreenTransitions = 1;
  if (gpMouseManager) gpMouseManager->SetCursor(0, 0, false);
  std::string days;
  if (!FormatChecked(days, GeneralText(kDaysPlayedText), {DaysPlayed()})) days.clear();
  snprintf(gDaysPlayedText, sizeof gDaysPlayedText, "%s", days.c_str());
  if (gGameResult == GAME_RESULT_LOST) {
    gFrontEndScreens.playEndGameVideo();
  } else if (gInCampaign) {
    const Outcome outcome = EndCampaignScenario();
    if (outcome != Outcome::kMainMenu) return outcome;
  } else if (gGameResult == GAME_RESULT_WON) {
    if (!sharedGame)
      vorlix_scenario_finished(gpGame->setup.difficulty, gpGame->cheatUsed != 0, gpGame->header.name.c_str());
    gFrontEndScreens.showWinScenarioScreen(1);
    if (gHighScoreEntered && gpSoundManager) gpSoundManager->PlayMusic("WinScenario", 0, true);
  }
  gGameOver = 0;
  RunHighScoresIfQualified();
  return Outcome::kMainMenu;
}

// The run of one game from its step 4: the managers' run and what follows it.
Outcome PlayOnce(int32_t choice) {
  const bool sharedGame = gNetworkGame != 0 || gGameType == GAME_TYPE_HOT_SEAT;
  // An invitation that came before the game started is not taken up during it.
  vorlix_clearJoinRequest();
  // Whether the next human turn is played on this machine.
  UpdateLocalTurnFlag();
  SilenceSound();
  if (CurrentScenarioDone()) {
    // A campaign scenario already done is skipped: its game-over handling runs at once.
    gLoadingScreen.pieces = LOADING_BAR_PIECES;
    ShowLoadingScreen();
    gGameResult = GAME_RESULT_SKIPPED;
    ReleaseLoadingScreen();
    return EndGame(sharedGame);
  }
  if (gpManagerChain->Add(gpAdvManager) != 0) ExitGame(GeneralText(kAdventureManagerFailedText));
  ReleaseLoadingScreen();
  if (gNetworkGame) {
    // Without a session there is nobody to wait for, and the wait would never end.
    if (gpRemoteSession) {
      CWaitForReadyPlayersDlg ready;
      ready.Show();
    }
    ShareQuickCombatChoice(gPrefs.quickCombat);
  }
  if (choice == MENU_CHOICE_NEW_GAME || choice == MENU_CHOICE_START_PREPARED || gNewGameFlag) {
    gNewGameFlag = 0;
    StartNewGameDay();
  }
  StartTurnTimer();
  AutopilotStage("game");
  gpManagerChain->Run();
  // Invitations are taken again once the game is over.
  vorlix_armJoinListener();
  if (gpSoundManager) gpSoundManager->active = 1;
  gSeatHandBack = 0;
  SilenceSound();
  gpManagerChain->Remove(gpAdvManager);
  gpWindowManager->FadeOut(false);
  if (gPendingMenuChoice != MENU_CHOICE_START_PREPARED) EndNetworkGame();
  return gGameOver ? EndGame(sharedGame) : Outcome::kMainMenu;
}

// What the set-up of a prepared game keeps across the game state's reset (whose scenario set-up starts
// the choices afresh): the players (names and control flags), each player's town choice, starting hero
// and starting bonus, the difficulty and the set-up's kept word.
struct PreparedChoices {
  type_player players[MAX_PLAYERS];
  int32_t townChoice[MAX_PLAYERS];
  uint8_t startingHero[MAX_PLAYERS];
  int32_t startingBonus[MAX_PLAYERS];
  uint8_t difficulty;
  uint16_t keptWord;
};

PreparedChoices KeepPreparedChoices(const type_game& game) {
  PreparedChoices kept{};
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    kept.players[i] = game.players[i];
    kept.townChoice[i] = game.setup.townChoice[i];
    kept.startingHero[i] = game.setup.startingHero[i];
    kept.startingBonus[i] = gStartingBonusChoice[i];
  }
  kept.difficulty = game.setup.difficulty;
  kept.keptWord = game.setup.keptWord;
  return kept;
}

// A town choice the scenario's set-up still takes: the player is in the game and its slot allows the town.
bool TownChoiceAllowed(const type_game& game, int player, int32_t town) {
  if (town < 0 || town >= 8 || game.setup.townChoice[player] < 0) return false;
  return ((game.header.slots[player].allowedTowns >> town) & 1) != 0;
}

// The first seat the set-up gives a person (0 when none does).
int FirstHumanSeat(const type_game_setup& setup) {
  for (int i = 0; i < MAX_PLAYERS; ++i)
    if (setup.humanSeat[i] < 10) return i;
  return 0;
}

// A single scenario: each player's town choice back where the scenario still allows it, the names and
// control flags back, and the per-player tables the new game reads (starting heroes, starting bonuses).
void RestorePreparedChoices(type_game& game, const PreparedChoices& kept, int32_t (&startingHeroes)[MAX_PLAYERS]) {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const int32_t town = kept.townChoice[i];
    if (TownChoiceAllowed(game, i, town)) game.setup.townChoice[i] = town;
    type_player& player = game.players[i];
    memcpy(player.name, kept.players[i].name, sizeof player.name);
    player.humanSeat = kept.players[i].humanSeat;
    player.humanControlled = kept.players[i].humanControlled;
    const uint8_t hero = kept.startingHero[i];
    game.setup.startingHero[i] = hero;
    startingHeroes[i] = hero == 255 ? -1 : hero;
    gStartingBonusChoice[i] = kept.startingBonus[i];
  }
}

}  // namespace

void RunGame(int32_t choice) {
  LeaveTheMenu();
  if (!gDriverQuitFlag) {
    while (PlayOnce(choice) == Outcome::kNextScenario) choice = MENU_CHOICE_NONE;
  } else if (gGameOver) {
    EndGame(gNetworkGame != 0 || gGameType == GAME_TYPE_HOT_SEAT);
  }
  if (gNetworkGame) gDriverQuitFlag = 1;
}

void SetUpPreparedGame() {
  if (gpMouseManager) gpMouseManager->SetCursor(0, 1, false);
  ShowLoadingScreen();
  StartPreparedGame();
}

int StartPreparedGame() {
  StepLoadingBar();
  type_game& game = *gpGame;
  // The choices made before the reset, which the reset's scenario set-up would otherwise replace.
  const PreparedChoices kept = KeepPreparedChoices(game);
  ResetGameState();
  game.setup.difficulty = kept.difficulty;
  game.setup.keptWord = kept.keptWord;
  int32_t startingHeroes[MAX_PLAYERS];
  if (gInCampaign) {
    if (ReadCampaignFile()) game.campaign.ApplyScenarioSettings(game);
    for (int32_t& hero : startingHeroes) hero = -1;
    const int chosen = FirstHumanSeat(game.setup);
    SetCurrentPlayer(chosen);
    game.players[chosen].humanSeat = game.players[chosen].humanControlled = 1;
  } else {
    RestorePreparedChoices(game, kept, startingHeroes);
  }
  StepLoadingBar();
  SelectFirstHumanPlayer();
  const int result = StartNewGame(game.setup.mapFileName, startingHeroes);
  StepLoadingBar();
  StepLoadingBar();
  return result;
}
