#include "ai/aimove.h"

int32_t gAIMoving = 0;
