#include "shell/winhooks.h"

WindowHooks gWindowHooks{};
