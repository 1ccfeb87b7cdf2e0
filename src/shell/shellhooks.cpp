#include "shell/shellhooks.h"

ShellHooks gShellHooks{};

void RunIdleTick() {
  if (gShellHooks.idleTick) gShellHooks.idleTick();
}
