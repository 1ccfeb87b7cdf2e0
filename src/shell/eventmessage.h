// The input message moved beside the renderer's video, which reads it (render/eventmessage.h).
#pragma once

#include "render/eventmessage.h"
