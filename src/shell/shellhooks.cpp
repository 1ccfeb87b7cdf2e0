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
}  // namespace

void RunIdleTick() {
  if (gShellHooks.idleTick) gShellHooks.idleTick();
}
