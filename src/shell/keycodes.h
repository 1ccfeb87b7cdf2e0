// The key codes of key messages (SDL's, which the input ring passes on as they are) that every window
// answers alike: Return (the main keyboard's Enter) confirms, Escape cancels. A window's own keys stay
// with the window.
#pragma once

#include <cstdint>

constexpr int32_t kKeyReturn = 13;
constexpr int32_t kKeyEscape = 27;
