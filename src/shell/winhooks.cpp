#include "shell/winhooks.h"

#include "render/renderhooks.h"

WindowHooks gWindowHooks{};

namespace {
// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  gRenderHooks.hideMouseCursor = [] {
    if (gWindowHooks.hideMouseCursor) gWindowHooks.hideMouseCursor();
  };
  gRenderHooks.showMouseCursor = [] {
    if (gWindowHooks.showMouseCursor) gWindowHooks.showMouseCursor();
  };
  return true;
}();
}  // namespace
