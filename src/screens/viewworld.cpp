#include "screens/viewworld.h"

int32_t gViewWorldOpen = 0;
float gViewWorldZoom = VIEW_WORLD_ZOOM_LARGE;
