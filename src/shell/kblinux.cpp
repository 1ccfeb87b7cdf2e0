#include "shell/kblinux.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "base/files.h"
#include "base/random.h"
#include "render/sdlgraph.h"
#include "shell/kb.h"
#include "shell/vorlix.h"

namespace {

// A folder counts as missing when it can't be opened for reading and writing.
void EnsureFolder(const std::string& path) {
  if (access(path.c_str(), R_OK | W_OK) != 0) MakeDirectories(path);
}

// ARDENT_SCREENSHOT names a PNG file for the first presented frame; a headless run with no name saves it
// as "screenshot.png" in the working folder, so that what the screen shows can be looked at.
void RequestStartupScreenshot() {
  const char* path = getenv("ARDENT_SCREENSHOT");
  if (path && *path) {
    vorlix_requestScreenshot(path);
  } else if (getenv("ARDENT_HEADLESS")) {
    vorlix_requestScreenshot(JoinPath(std::filesystem::current_path().string(), "screenshot.png"));
  }
}

}  // namespace

int ProgramMain(int argc, char** argv) {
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
  RequestStartupScreenshot();
  InitGraphicsOnce();
  // Insertion points, in start-up order: the combat screen's backing bitmaps; the 30-millisecond event
  // timer; GameMain, the main driver, which never returns (a return halts).
  // Until the event timer presents, the start-up screen is shown (and saved, when asked) once here.
  vorlix_presentFrame();
  vorlix_logMessage(3, "Start-up complete; the main driver is not built yet.\n");
  ExitGame(nullptr);
  VORLIX_HALT();
}
