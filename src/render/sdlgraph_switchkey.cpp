// The screen layer's answers to the shell's display-switch hooks: what the F2 key of the input manager
// reaches. Game thread.
#include "render/sdlgraph.h"
#include "shell/shellhooks.h"

namespace {

bool SwitchAvailable() {
  return !vorlix_switchHDSDLocked && !vorlix_switchHDSDRunning();
}

void SwitchFromKey(bool hd) {
  vorlix_switchHDSD(hd, false);
}

}  // namespace

void vorlix_installDisplaySwitchHooks() {
  gShellHooks.displaySwitchAvailable = SwitchAvailable;
  gShellHooks.switchDisplay = SwitchFromKey;
}
