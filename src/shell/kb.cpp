/*
 * Builds the singleton managers, runs the game-side start-up once and tears everything down again
 * on the way out of the process. InitGame creates the managers, fills the hooks, then loads
 * archives, tables and sounds, each step leaning on the ones before. ExitGame releases in stages,
 * because managers hold things from the resource cache and the event timer still presents frames
 * until the input manager is destroyed. Two flags keep start-up and exit from running twice.
 */
#include "shell/kb.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "adventure/advmgr.h"
#include "adventure/searcharray.h"
#include "ai/aiartifactvalue.h"
#include "combat/combatmgr.h"
#include "frontend/highscore.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/transferhooks.h"
#include "net/netsession.h"
#include "render/imageprefetch.h"
#include "render/renderhooks.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "shell/button.h"
#include "shell/herowindow.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/loadingbar.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/renderanswers.h"
#include "shell/shellhooks.h"
#include "shell/sideareas.h"
#include "shell/startupphases.h"
#include "shell/turndisplay.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"
#include "town/townmgr.h"

char gTextBuffer[TEXT_BUFFER_SIZE];
char gGameName[GAME_NAME_SIZE];
uint32_t gStartupStatus = 0;

namespace {
constexpr int kDefaultGameNameText = 101;
// Set only at the very end of InitGame; from then on a further call answers 0 and touches nothing.
int32_t gStartupDone = 0;
// Raised before the first teardown step, so an ExitGame reached from inside that teardown returns
// to its caller instead of releasing things twice.
uint8_t gExitInProgress = 0;

namespace {
// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  gRenderHooks.exitGame = ExitGame;
  return true;
}();
}  // namespace

template <typename T>
T* Make() {
  // A failed allocation gives null instead of throwing, so a manager pointer may be null after
  // CreateManagers.
  return new (std::nothrow) T();
}

template <typename T>
void Destroy(T*& pointer) {
  // Deleting null does nothing and the pointer is cleared afterwards, so a second call is
  // harmless: ExitGame destroys the play managers early and DestroyManagers passes over them
  // again.
  delete pointer;
  pointer = nullptr;
}
}  // namespace

void CreateManagers() {
  InstallGameRules();
  gpManagerChain = Make<ManagerChain>();
  gpInputManager = Make<inputManager>();
  gpMouseManager = Make<mouseManager>();
  gpWindowManager = Make<heroWindowManager>();
  gpSoundManager = Make<soundManager>();
  gpHighScoreManager = Make<highScoreManager>();
  if (gpHighScoreManager) gpHighScoreManager->shownTable = 1;
  gpGame = Make<type_game>();
  gpAdvManager = Make<advManager>();
  gpCombatManager = Make<combatManager>();
  gpTownManager = Make<townManager>();
  gpSearchArray = Make<searchArray>();
}

// The managers of play hold sprites and samples of the resource cache until they close.
static void DestroyPlayManagers() {
  Destroy(gpSearchArray);
  Destroy(gpTownManager);
  Destroy(gpCombatManager);
  Destroy(gpAdvManager);
}

// Exact reverse of the creation order in CreateManagers; keep the two in step when adding a
// manager.
void DestroyManagers() {
  DestroyPlayManagers();
  Destroy(gpGame);
  Destroy(gpHighScoreManager);
  Destroy(gpSoundManager);
  Destroy(gpWindowManager);
  Destroy(gpMouseManager);
  Destroy(gpInputManager);
  Destroy(gpManagerChain);
}

int InitGame() {
  if (gStartupDone) return 0;
  CreateManagers();
  InstallSoundHooks();
  InstallVideoHooks();
  InstallMouseHooks();
  InstallNormalDialogHooks();
  gShellHooks.idleTick = IdleTick;
  gShellHooks.loadingScreenUp = IsLoadingScreenUp;
  InstallProgramHooks();
  InstallTurnDisplay();
  LoadPreferences();
  // Comes after LoadPreferences and so overrides whatever value that left.
  gPrefs.hdDisplay = 1;
  gStartupStatus = 0;
  ResourceManager::SetLocFolder(vorlix_getLocFolder());
  {
    StartupPhaseTimer archives(STARTUP_ARCHIVES);
    if (!ResourceManager::Init()) ExitGame("Unable to initialize resources - possible disk problem.");
  }
  {
    StartupPhaseTimer tables(STARTUP_TABLES);
    if (!LoadTextTables()) ExitGame("Initialization failed!");
  }
  // Each player's number is its index in the array: 0, 1, 2 and so on up to MAX_PLAYERS - 1.
  for (int i = 0; i < MAX_PLAYERS; ++i) gpGame->players[i].number = static_cast<int8_t>(i);
  gGameTransferHooks.screenWidth = vorlix_getEnlargedWidth;
  gGameRuleHooks.mapViewHalfColumns = vorlix_getMapViewHalfColumns;
  BuildArtifactEffectTable();
  // Needs the general text table, so it can't move above LoadTextTables.
  InitDefaultGameName();
  {
    StartupPhaseTimer archives(STARTUP_ARCHIVES);
    if (!OpenSoundArchives()) ExitGame("Unable to initialize resources - possible disk problem.");
  }
  gpButtonSample = ResourceManager::GetSample("button.wav");
  ResetNewGameSettings();
  gStartupDone = 1;
  return 1;
}

void ExitGame(const char* message) {
  if (gExitInProgress) return;
  gExitInProgress = 1;
  gSoundOff = true;
  BeginAudioCloseOnItsOwnThread();
  ReleaseDriverResources();
  ReleaseSideAreaArt();
  if (message) {
    // The failures InitGame reports come before ProgramMain opens the graphics, so they reach
    // standard error without a screen refresh.
    if (gpWindowManager && vorlix_graphicsInitialized()) RefreshScreen();
    fprintf(stderr, "Message: %s\n", message);
  }
  FreeArtifactEffectTable();
  ReleaseDriverFonts();
  EndNetworkGame();
  if (gpManagerChain) StopManagers();
  // A manager the exit came from inside, still in its Open (the hot-seat turn box) or in a modal box of a
  // battle, was never in the chain to be closed: it gives back what it holds of the cache before the cache
  // goes.
  DestroyPlayManagers();
  CloseVideo();
  if (gpSoundManager) gpSoundManager->Close();
  ReleaseNetworkSamples();
  // The cache goes only after the play managers are destroyed and the sound manager is closed; the
  // click sample came from it, so its pointer is cleared next.
  ResourceManager::ReleaseAll();
  gpButtonSample = nullptr;
  ResourceManager::bitmapArchivesOpen = false;
  ResourceManager::spriteArchivesOpen = false;
  CloseSoundArchives();
  // Swapping with an empty temporary frees the storage, which clear() need not do.
  std::vector<uint16_t>().swap(gVisibilityMap);
  // Destroying the input manager removes the event timer.
  DestroyManagers();
  // From here no timer callback can present a frame, so the graphics can be shut down.
  vorlix_stopPresenting();
  if (vorlix_graphicsInitialized()) ShutdownGraphics();
  FinishAudioClose();
  vorlix_dropPrefetchedImages();
  vorlix_shutDown();
  fflush(stdout);
  exit(message ? 1 : 0);
}

void InitDefaultGameName() {
  // A longer text is cut to 350 characters plus the terminator.
  snprintf(gGameName, sizeof gGameName, "%s", GeneralText(kDefaultGameNameText));
}

void OutOfMemory() {
  fprintf(stderr, "Out of memory!\n");
  // The buffer's address is never null, so even an empty buffer takes the error path and ends with
  // code 1.
  ExitGame(gTextBuffer);
}

void ResetShellForTests() {
  vorlix_resetEventStateForTests();
  gShellHooks = ShellHooks{};
  gWindowHooks = WindowHooks{};
  gpHoverWidget = nullptr;
  gbCursorBusy = false;
  gButtonPressModifiers = 0;
  ResetWindowManagerGlobalsForTests();
  ResetDialogTextsForTests();
  ResetNormalDialogForTests();
  // InitGame's click sample goes with the resource cache a test empties.
  gpButtonSample = nullptr;
  // Lets the next InitGame run in full and reinstall the hooks cleared above.
  gStartupDone = 0;
  gExitInProgress = 0;
  gSoundOff = false;
  gAudioUnavailable = 0;
  ForgetSideAreaArtForTests();
  ResetLoadingScreenForTests();
  ResetMainDriverForTests();
  ForgetTextTablesForTests();
}
