#include "render/sdlgraph.h"

int vorlix_hdFactor = 3;
