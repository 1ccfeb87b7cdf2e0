// The F2 key's way to the screen layer: the input manager asks the shell's hooks, which the program
// wires to the screen layer's switch.
#include <gtest/gtest.h>

#include "render/sdlgraph.h"
#include "shell/renderanswers.h"
#include "shell/shellhooks.h"

namespace {

TEST(DisplaySwitchKey, TheHooksFollowTheSwitchLock) {
  const ShellHooks saved = gShellHooks;
  gShellHooks.displaySwitchAvailable = nullptr;
  gShellHooks.switchDisplay = nullptr;
  vorlix_installDisplaySwitchHooks();
  ASSERT_NE(gShellHooks.displaySwitchAvailable, nullptr);
  ASSERT_NE(gShellHooks.switchDisplay, nullptr);
  for (bool locked : {false, true}) {
    vorlix_switchHDSDLocked = locked;
    EXPECT_EQ(gShellHooks.displaySwitchAvailable(), !locked) << "locked " << locked;
  }
  vorlix_switchHDSDLocked = false;
  gShellHooks = saved;
}

}  // namespace
