#include "shell/shellhooks.h"

#include "render/renderhooks.h"

ShellHooks gShellHooks{};

namespace {
// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  gRenderHooks.idleTick = RunIdleTick;
  gRenderHooks.generalText = [](int entry) -> const char* {
    return gShellHooks.generalText ? gShellHooks.generalText(entry) : nullptr;
  };
  return true;
}();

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
