#include "support/shell_fixture.h"

#include <vector>

#include "render/cspriteframe.h"
#include "render/resourcemanager.h"
#include "shell/kb.h"
#include "shell/vorlix.h"
#include "support/sample_data_copy.h"

ScopedSdlSubsystems::~ScopedSdlSubsystems() {
  // Events last: the others start it as their own dependency, and quitting them lets it go too.
  for (Uint32 subsystem : {SDL_INIT_AUDIO, SDL_INIT_VIDEO, SDL_INIT_GAMECONTROLLER, SDL_INIT_JOYSTICK,
                           SDL_INIT_HAPTIC, SDL_INIT_SENSOR, SDL_INIT_TIMER, SDL_INIT_EVENTS}) {
    // SDL counts the starts of each subsystem; the bound only stops a count that never falls.
    for (int i = 0; i < 16 && !(running_ & subsystem) && SDL_WasInit(subsystem); ++i) SDL_QuitSubSystem(subsystem);
  }
  // A quit of a dependant may have ended one that ran before.
  const Uint32 ended = running_ & ~SDL_WasInit(0);
  if (ended) SDL_InitSubSystem(ended);
}

void ShellTest::SetUp() {
  savedPrefs_ = gPrefs;
  vorlix_resetForTests();
  ResetShellForTests();
  // Idle ticks of the test turned the palette cycle on; the next test's river and lava start at phase 0.
  gPaletteCycleCounter = 0;
}

void ShellTest::TearDown() {
  // A start-up keeps its text tables in the resource cache; each test leaves an empty one.
  ResourceManager::ResetForTests();
  vorlix_resetForTests();
  ResetShellForTests();
  // Idle ticks of the test turned the palette cycle on; the next test's river and lava start at phase 0.
  gPaletteCycleCounter = 0;
  gPrefs = savedPrefs_;
}

void ShellTest::WriteConfig(const std::string& text) {
  home.WriteFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/temra.ini", text);
}

void ShellTest::WriteSampleDataHere() {
  std::string error;
  ASSERT_TRUE(CopySampleData(home.root(), error)) << error;
}

void ShellTest::StartPortLayer() {
  std::vector<std::string> args = {"ardentfall", "--forceANGLE"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  vorlix_startUp(static_cast<int>(args.size()), argv.data());
}
