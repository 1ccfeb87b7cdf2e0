// GameMain: the start, the logo sequence and the main-menu loop. The game run and its outcome are in
// maindriver_run.cpp.
#include "shell/maindriver.h"

#include <cstdio>
#include <cstring>

#include "adventure/advhooks.h"
#include "base/format.h"
#include "frontend/campaignfile.h"
#include "frontend/frontendhooks.h"
#include "frontend/frontmenus.h"
#include "frontend/highscore.h"
#include "frontend/mainmenu.h"
#include "game/game.h"
#include "game/victory.h"
#include "net/chatlog.h"
#include "net/netsession.h"
#include "net/turntimer.h"
#include "render/bitmap16.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "render/vorlix_hdassets.h"
#include "shell/kb.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/sideareas.h"
#include "shell/startupphases.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

int32_t gPendingMenuChoice = MENU_CHOICE_NONE;
int32_t gNewGameFlag = 0;
int32_t gHighScoreEntered = 0;
int32_t gMainMenuUp = 0;
Bitmap16Bit* mainBack = nullptr;
char gDefaultSaveName[DEFAULT_SAVE_NAME_SIZE] = "NEWGAME.gm1";
char gDaysPlayedText[DAYS_PLAYED_TEXT_SIZE] = "";

void ResetIdleTickTiming();

namespace {

constexpr int32_t kScreenHeight = 600;
constexpr int kSoundManagerFailedText = 132;
constexpr int kSaveNameText = 12;
constexpr int kLanguageRussian = 6;

// What the driver keeps for the program's life.
TPalette16* gGamePalette = nullptr;
TPalette16* gPlayersPalette = nullptr;
// Owned by the driver: ReleaseDriverFonts deletes it instead of handing it back to the resource
// manager.
TPalette24* gPlayerColours = nullptr;
// The order must match kFontNames, since each value indexes both that list and gFonts.
enum { FONT_TINY, FONT_SMALL, FONT_MEDIUM, FONT_BIG, FONT_CALLIGRAPHY, FONT_COUNT };
const char* const kFontNames[FONT_COUNT] = {"tiny.fnt", "smalfont.fnt", "medfont.fnt", "bigfont.fnt",
                                             "Calli10R.fnt"};
font* gFonts[FONT_COUNT] = {};
// The sound kind passed to PlayChatLogSound is the index into this list and into gNetworkSamples.
const char* const kNetworkSampleNames[] = {"chat.wav", "playexit.wav", "sysmsg.wav", "timeover.wav",
                                            "playcome.wav"};
sample* gNetworkSamples[5] = {};
// The channel of the last chat log sound; -1 none.
int gChatSoundChannel = -1;

// A chat log sound, unless the last one still plays; the chat sample stands in for a missing one.
void PlayChatLogSound(int kind) {
  if (kind < 0 || kind >= 5) return;
  sample* s = gNetworkSamples[kind] ? gNetworkSamples[kind] : gNetworkSamples[CHAT_SOUND_CHAT];
  if (!s) return;
  if (gChatSoundChannel >= 0 && gSoundMixer.playing && gSoundMixer.playing(gChatSoundChannel)) return;
  gChatSoundChannel = PlaySample(s, -1);
}

}  // namespace

int32_t gDriverQuitFlag = 0;

void ResetNewGameSettings() {
  if (gpGame) {
    // Clears the whole field, so nothing of a longer earlier name stays behind the new name's end.
    memset(gpGame->setup.mapFileName, 0, sizeof gpGame->setup.mapFileName);
    snprintf(gpGame->setup.mapFileName, sizeof gpGame->setup.mapFileName, "%s", "test.z8m");
  }
  for (int32_t& hero : gPresetRandomHeroes) hero = -1;
  gPendingMenuChoice = MENU_CHOICE_NONE;
  ResetIdleTickTiming();
  // The campaign screens' layout texts; without them the layouts simply have none.
  LoadCampaignTexts();
  if (gpSoundManager && (gpSoundManager->active || gSeatHandBack)) gpSoundManager->ResumeMusic();
}

// The managers come first because the later steps work through them; the window manager is even
// used without a null test. A failure of the managers, the sound manager or the high-score manager
// ends the program through ExitGame.
void StartGameMain() {
  if (StartManagers() != 0) ExitGame("Initialization failed!");
  gGamePalette = ResourceManager::GetPalette("game.pal");
  gPlayersPalette = ResourceManager::GetPalette("Players.pal");
  gPlayerColours = ResourceManager::GetPlayerPalette();
  for (int i = 0; i < FONT_COUNT; ++i) gFonts[i] = ResourceManager::GetFont(kFontNames[i]);
  if (gpMouseManager) gpMouseManager->SetCursor(0, 0, false);
  if (!gpSoundManager || gpSoundManager->Open(-1) != 0) ExitGame(GeneralText(kSoundManagerFailedText));
  gSpriteBudget = 8000;
  if (gpGame)
    for (type_player& player : gpGame->players) player.Reset();
  // A network session left over from an earlier run goes.
  EndNetworkGame();
  for (int i = 0; i < 5; ++i) gNetworkSamples[i] = ResourceManager::GetSample(kNetworkSampleNames[i]);
  gChatSoundChannel = -1;
  gChatLogSound = PlayChatLogSound;

  gpWindowManager->ClearScreen();

  {
    // The block ends the timer's life with the logo sequence, so the start-up work after it is not
    // counted under STARTUP_LOGOS.
    StartupPhaseTimer logos(STARTUP_LOGOS);
    PlayLogoSequence();
  }

  if (gPrefs.saveAtStart) {
    // Cleared before the save, so the preferences written no longer carry the request and the next
    // start does not save again.
    gPrefs.saveAtStart = 0;
    SavePreferences();
  }
  if (!gpHighScoreManager || gpHighScoreManager->Open(-1) != 0) ExitGame("Initialization failed!");
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
  const char* name = vorlix_config.language == kLanguageRussian ? "NEW GAME" : GeneralText(kSaveNameText);
  // The buffer holds 63 characters and the terminator, so a name of up to 59 keeps its ".gm1"
  // whole; a longer one loses part of the extension.
  snprintf(gDefaultSaveName, sizeof gDefaultSaveName, "%s.gm1", name);
}

void DrawMainMenuBackdrop() {
  // mainBack also stands for the border textures: both are loaded here together and released
  // together, so whoever deletes the backdrop must release the borders too.
  if (!mainBack) {
    mainBack = Bitmap16Bit::LoadCredits();
    vorlix_loadMenuBorders();
  }
  const int32_t enlarged = vorlix_getEnlargedWidth();
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  DrawMarbleSideAreas();
  DrawWideScreenBorders();
  mainBack->CopyClippedTo(0, 0, mainBack->Width, mainBack->Height, screen, (enlarged - mainBack->Width) / 2, 0, 0);
  gpWindowManager->UpdateScreenRegion(0, 0, enlarged, kScreenHeight);
}

void RunMenuPass() {
  // The flag is tested only here, so a pass that sets it still finishes its own work, including
  // the game run's clean-up.
  if (gDriverQuitFlag) ExitGame(nullptr);
  gTurnTimer.start = gTurnTimer.lastTick = gTurnTimer.warning = 0;
  DrawMainMenuBackdrop();
  if (gpMouseManager) gpMouseManager->SetCursor(0, 0, false);

  int32_t choice;
  if (gPendingMenuChoice == MENU_CHOICE_NONE || gPendingMenuChoice == MENU_CHOICE_MAIN_MENU) {
    gMainMenuUp = 1;
    {
      // The inner block destroys the menu window before the choice is acted on, so no sub-menu or
      // game run starts with it still alive.
      TMainMenu menu;
      if (gpSoundManager) gpSoundManager->PlayMusic("MainMenu", 0, true);
      gpWindowManager->RunModalDialog(&menu, MainMenuHandler, false);
    }
    gMainMenuUp = 0;
    // Read before a sub-menu can run its own dialog and leave another result there.
    choice = gpWindowManager->result;
  } else {
    choice = gPendingMenuChoice;
    // Taken once, or every later pass would repeat the choice. A pending MENU_CHOICE_MAIN_MENU
    // goes through the branch above and stays set, where it keeps meaning the same as none.
    gPendingMenuChoice = MENU_CHOICE_NONE;
  }

  // RunGame deletes the backdrop at its start, so the pass after a run loads it again. A cancelled
  // sub-menu, the high scores and the credits leave it held for the next pass.
  switch (choice) {
    case MENU_CHOICE_NEW_GAME:
      if (NewGameMenu()) RunGame(choice);
      break;
    case MENU_CHOICE_LOAD_GAME:
      if (LoadGameMenu()) {
        // Otherwise a flag left set would make PlayOnce fire the first day's events on the loaded
        // game.
        gNewGameFlag = 0;
        RunGame(choice);
      }
      break;
    case MENU_CHOICE_HIGH_SCORES: {
      PauseVideo();
      RunHighScores();
      ResumeVideo();
      break;
    }
    case MENU_CHOICE_CREDITS:
      ShowCredits();
      break;
    case MENU_CHOICE_QUIT:
      // Set before RunGame, which then skips PlayOnce: it drops the menu's art, handles a finished
      // game if there is one, and returns. The next pass exits.
      gDriverQuitFlag = 1;
      RunGame(choice);
      break;
    case MENU_CHOICE_START_PREPARED:
      // Has to come before the run: it builds the game state and puts up the loading screen, which
      // PlayOnce takes down.
      SetUpPreparedGame();
      RunGame(choice);
      break;
    default:
      // Covers MENU_CHOICE_RUN_GAME, whose game state is already in place, and any value not named
      // above.
      RunGame(choice);
      break;
  }
}

void GameMain() {
  StartGameMain();
  for (;;) RunMenuPass();
}

void ReleaseDriverResources() {
  // A game run has already deleted the backdrop and released the borders, and the null pointer
  // keeps the exit from doing either twice.
  if (mainBack) {
    delete mainBack;
    mainBack = nullptr;
    vorlix_releaseMenuBorders();
  }
}

void ReleaseDriverFonts() {
  for (int i : {FONT_CALLIGRAPHY, FONT_BIG, FONT_SMALL}) {
    ResourceManager::Release(gFonts[i]);
    gFonts[i] = nullptr;
  }
  delete gPlayerColours;
  gPlayerColours = nullptr;
}

void ReleaseNetworkSamples() {
  // Unhooked first, so a chat message that comes during the release cannot play a sample already
  // given back.
  gChatLogSound = nullptr;
  for (sample*& s : gNetworkSamples) {
    ResourceManager::Release(s);
    s = nullptr;
  }
}

void ResetMainDriverForTests() {
  gPendingMenuChoice = MENU_CHOICE_NONE;
  gNewGameFlag = 0;
  gHighScoreEntered = 0;
  gMainMenuUp = 0;
  gDriverQuitFlag = 0;
  mainBack = nullptr;
  snprintf(gDefaultSaveName, sizeof gDefaultSaveName, "%s", "NEWGAME.gm1");
  gDaysPlayedText[0] = 0;
  gPaletteCyclePace = 0;
  gPaletteCyclingOn = 1;
  ResetIdleTickTiming();
  // From here on the pointers are only forgotten. Kept, they would point into the emptied cache,
  // and a later chat sound or release would work on freed objects.
  gGamePalette = gPlayersPalette = nullptr;
  gPlayerColours = nullptr;
  for (font*& f : gFonts) f = nullptr;
  for (sample*& s : gNetworkSamples) s = nullptr;
  gChatLogSound = nullptr;
  gChatSoundChannel = -1;
}
