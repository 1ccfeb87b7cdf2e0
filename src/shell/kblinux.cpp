#include "shell/kblinux.h"

#include <SDL.h>
#include <unistd.h>
#include <filesystem>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "adventure/advmgr.h"
#include "base/files.h"
#include "base/random.h"
#include "combat/combatmgr.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/sk_linux.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/renderhooks.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "shell/autopilot.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/renderanswers.h"
#include "shell/shellhooks.h"
#include "shell/startupphases.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/townmgr.h"

namespace {

// The message box's answer for Yes.
constexpr int ANSWER_YES = 30725;

std::atomic<bool> gQuitRequest{false};
std::atomic<bool> gFullRedraw{false};
std::atomic<bool> gPaused{false};
std::atomic<bool> gAudioPause{false};
std::atomic<bool> gGameActive{true};
std::atomic<uint32_t> gPauseStart{0};
std::atomic<uint32_t> gTotalPausedTime{0};
// Taken by the pause's start and end and by readers of the clock without pauses, so that a reader never
// sees the ticks of a pause that is not yet counted in the total (the video thread reads from its own
// thread while the game thread pauses).
std::mutex gPauseLock;
// Game thread only: whether the audio is paused now.
bool gAudioPaused = false;

std::atomic<int> gEventTimer{0};
// Held for the whole of each callback; the timer's removal takes it to wait for a running one.
std::mutex gCallbackLock;
std::atomic<bool> gCallbacksStopped{false};

namespace {
// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  gRenderHooks.paused = vorlix_isPaused;
  gRenderHooks.processSystemEvents = vorlix_processSystemEvents;
  gRenderHooks.unpausedTicks = vorlix_getUnpausedTicks;
  return true;
}();
}  // namespace

// A folder counts as missing when it can't be opened for reading and writing.
void EnsureFolder(const std::string& path) {
  if (access(path.c_str(), R_OK | W_OK) != 0) MakeDirectories(path);
}

bool NetworkGame() {
  return gShellHooks.networkGame && gShellHooks.networkGame();
}

bool GameScreenOpen() {
  return (gpAdvManager && gpAdvManager->open) || (gpCombatManager && gpCombatManager->open) ||
         (gpTownManager && gpTownManager->open);
}

void PumpSdlEvents() {
  vorlix_lockRenderer();
  SDL_PumpEvents();
  vorlix_unlockRenderer();
}

void HandleKeyDown(const SDL_Event& event) {
  const SDL_Keycode key = event.key.keysym.sym;
  const uint16_t mod = event.key.keysym.mod;
  if (key == SDLK_RETURN && (mod & KMOD_ALT)) return;
  if (key == SDLK_g && (mod & KMOD_CTRL)) return;
  if (key == SDLK_z && (mod & KMOD_CTRL)) {
    if (SDL_Window* window = vorlix_getWindow()) {
      vorlix_lockRenderer();
      SDL_MinimizeWindow(window);
      vorlix_unlockRenderer();
    }
    vorlix_enterPause();
    return;
  }
  if (key == SDLK_PRINTSCREEN || key == SDLK_F13) return;
  QueueKeyboardEvent(event);
}

}  // namespace

uint32_t vorlix_eventTimerCallback(uint32_t interval, void*) noexcept {
  std::lock_guard<std::mutex> guard(gCallbackLock);
  if (gCallbacksStopped) return interval;
  // The network links, listeners and sessions first, before the event pump.
  skLinx::ProcessAll();
  PumpSdlEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    vorlix_handleTimerEvent(event);
  // The present step takes the renderer lock and asks for the GL context on this thread itself.
  vorlix_presentFrame();
  vorlix_steamUpdate();
  return interval;
}

void vorlix_handleTimerEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      gQuitRequest = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_ENTER)
        vorlix_leavePause();
      else if (event.window.event == SDL_WINDOWEVENT_LEAVE)
        vorlix_enterPause();
      else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        gFullRedraw = true;
      // The window keeps no copy of its picture (one buffer): what was uncovered, resized or shown
      // again is presented again, although the game drew nothing new.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
          event.window.event == SDL_WINDOWEVENT_RESTORED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        vorlix_markScreenChanged();
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event);
      break;
    case SDL_KEYUP:
      QueueKeyboardEvent(event);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      QueueMouseEvent(event);
      break;
    default:
      break;
  }
}

void vorlix_enterPause() {
  if (NetworkGame()) {
    gAudioPause = true;
    return;
  }
  {
    std::lock_guard<std::mutex> guard(gPauseLock);
    if (gPaused) return;
    gPauseStart = vorlix_getTicks();
    gPaused = true;
  }
  gAudioPause = true;
  gGameActive = false;
  vorlix_logMessage(3, "entering pause\n");
}

void vorlix_leavePause() {
  bool left = false;
  {
    std::lock_guard<std::mutex> guard(gPauseLock);
    if (gPaused) {
      gTotalPausedTime += vorlix_getTicks() - gPauseStart;
      gPaused = false;
      left = true;
    }
  }
  if (left) {
    gAudioPause = false;
    gGameActive = true;
    vorlix_logMessage(3, "leaving pause\n");
    vorlix_logMessage(3, "pause : %i ms\n", static_cast<int>(gTotalPausedTime.load()));
  } else if (NetworkGame()) {
    gAudioPause = false;
  }
}

void vorlix_startEventTimer() {
  {
    std::lock_guard<std::mutex> guard(gCallbackLock);
    gCallbacksStopped = false;
  }
  gEventTimer = SDL_AddTimer(EVENT_TIMER_INTERVAL_MS, vorlix_eventTimerCallback, nullptr);
  VORLIX_ASSERT(vorlix_getEventTimer() != 0);
}

int vorlix_getEventTimer() {
  return gEventTimer;
}

void vorlix_stopEventTimerCallbacks() {
  std::lock_guard<std::mutex> guard(gCallbackLock);
  gCallbacksStopped = true;
}

void vorlix_forgetEventTimer() {
  gEventTimer = 0;
}

void vorlix_processSystemEvents() {
  if (gFullRedraw && !(gShellHooks.loadingScreenUp && gShellHooks.loadingScreenUp())) {
    gFullRedraw = false;
    // The window manager's next update pushes the whole screen, whatever region it was asked for.
    gbFullRedrawPending = true;
    if (gShellHooks.fullRedraw) gShellHooks.fullRedraw();
    if (gShellHooks.restoreCursor) gShellHooks.restoreCursor();
  }

  const bool soundOn = !gSoundOff;
  if ((gPaused || gAudioPause) && !gAudioPaused) {
    gAudioPaused = true;
    if (soundOn && gShellHooks.setAudioPaused) gShellHooks.setAudioPaused(true);
  } else if (!gPaused && !gAudioPause && gAudioPaused) {
    if (soundOn && gShellHooks.setAudioPaused) gShellHooks.setAudioPaused(false);
    gAudioPaused = false;
  }

  PumpSdlEvents();

  if (gQuitRequest.exchange(false)) {
    bool quit = true;
    if (GameScreenOpen() && gShellHooks.confirmQuit) {
      PauseVideo();
      quit = gShellHooks.confirmQuit() == ANSWER_YES;
      ResumeVideo();
    }
    if (quit) ExitGame(nullptr);
  }

  if (gInputDrag.anchorX >= 0 && gShellHooks.dragScroll) gShellHooks.dragScroll();
}

int32_t vorlix_waitUntil(uint32_t deadline) {
  while (static_cast<int32_t>(vorlix_getTicks() - deadline) < 0) {
    vorlix_sleep(10);
    vorlix_processSystemEvents();
    RunIdleTick();
  }
  return static_cast<int32_t>(vorlix_getTicks() - deadline);
}

int32_t vorlix_delay(uint32_t milliseconds) {
  return vorlix_waitUntil(vorlix_getTicks() + milliseconds);
}

bool vorlix_isPaused() {
  return gPaused;
}
bool vorlix_isGameActive() {
  return gGameActive;
}
uint32_t vorlix_getTotalPausedTime() {
  return gTotalPausedTime;
}
uint32_t vorlix_getUnpausedTicks() {
  std::lock_guard<std::mutex> guard(gPauseLock);
  const uint32_t now = gPaused ? gPauseStart.load() : vorlix_getTicks();
  return now - gTotalPausedTime;
}
bool vorlix_isAudioPaused() {
  return gAudioPaused;
}
bool vorlix_isQuitRequested() {
  return gQuitRequest;
}
bool vorlix_isFullRedrawPending() {
  return gFullRedraw;
}

void vorlix_resetEventStateForTests() {
  gQuitRequest = false;
  gFullRedraw = false;
  gPaused = false;
  gAudioPause = false;
  gGameActive = true;
  gPauseStart = 0;
  gTotalPausedTime = 0;
  gAudioPaused = false;
  gInputDrag.anchorX = -1;
  gInputDrag.anchorY = -1;
  gInputDrag.startOrigin = 0;
  // The removal of a test's timer stops the callbacks for good; the next test runs the callback itself.
  std::lock_guard<std::mutex> guard(gCallbackLock);
  gCallbacksStopped = false;
}

int ProgramMain(int argc, char** argv) {
  StartupPhasesBegin();
  vorlix_startUp(argc, argv);
  printf("Starting Ardentfall (Linux based version)...\n");
  gAudioUnavailable = 0;

  std::string folder = vorlix_getUserFolder();
  EnsureFolder(JoinPath(folder, "pref/games"));
  EnsureFolder(JoinPath(folder, "pref/maps"));
  EnsureFolder(JoinPath(folder, "pref/data"));

  putenv(const_cast<char*>("SDL_VIDEO_X11_DGAMOUSE=0"));
  VORLIX_ASSERT(SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "1") == SDL_TRUE);
  VORLIX_ASSERT(SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear") == SDL_TRUE);
  VORLIX_ASSERT(SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2") == SDL_TRUE);
  // The next hints belong to the Windows back end (ANGLE over Direct3D); SDL keeps them as plain hints here.
  if (vorlix_configFlags & CONFIG_FORCE_ANGLE)
    VORLIX_ASSERT_TEXT(SDL_SetHint("SDL_HINT_FORCE_ANGLE", "1") == SDL_TRUE,
                       "SDL_SetHint(SDL_HINT_FORCE_ANGLE, \"1\") == SDL_TRUE");
  VORLIX_ASSERT_TEXT(SDL_SetHint("SDL_VIDEO_WIN_D3DCOMPILER", "d3dcompiler_46.dll") == SDL_TRUE,
                     "SDL_SetHint(SDL_HINT_VIDEO_WIN_D3DCOMPILER, \"d3dcompiler_46.dll\") == SDL_TRUE");
  VORLIX_ASSERT_TEXT(SDL_SetHint("SDL_HINT_IGNORE_TEXTURE_RECT_SUPPORT", "1") == SDL_TRUE,
                     "SDL_SetHint(SDL_HINT_IGNORE_TEXTURE_RECT_SUPPORT, \"1\") == SDL_TRUE");

  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
    vorlix_logMessage(3, "Couldn't initialize SDL: %s\n", SDL_GetError());
    exit(1);
  }
  if (!gAudioUnavailable && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    vorlix_logMessage(3, "Warning: Couldn't initialize SDL Audio: %s\n", SDL_GetError());
    gAudioUnavailable = 1;
  }
  atexit(SDL_Quit);
  SRand(static_cast<uint32_t>(time(nullptr)));

  if (!InitGame()) return 1;
  // The main menu's backdrop is the first large picture the driver shows: it is decoded while SDL opens
  // the window and loads the GL driver.
  Bitmap16Bit::PrefetchCredits();
  {
    StartupPhaseTimer graphics(STARTUP_GRAPHICS);
    InitGraphicsOnce();
  }
  StartAutopilot();
  vorlix_installDisplaySwitchHooks();
  vorlix_startEventTimer();
  GameMain();
}
