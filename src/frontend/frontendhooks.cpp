#include "frontend/frontendhooks.h"

FrontEndHooks gFrontEndHooks{};
