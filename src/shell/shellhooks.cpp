#include "shell/shellhooks.h"

ShellHooks gShellHooks{};

namespace {

bool gIdleTickWaitsForInput = true;

// Runs the tick with the flag set for its length; a tick inside another restores the outer one's.
void RunIdleTickAs(bool waitsForInput) {
  if (!gShellHooks.idleTick) return;
  const bool outer = gIdleTickWaitsForInput;
  gIdleTickWaitsForInput = waitsForInput;
  gShellHooks.idleTick();
  gIdleTickWaitsForInput = outer;
}

}  // namespace

void RunIdleTick() {
  RunIdleTickAs(false);
}

void RunInputIdleTick() {
  RunIdleTickAs(true);
}

bool IdleTickWaitsForInput() {
  return gIdleTickWaitsForInput;
}
