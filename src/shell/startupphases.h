// Moved a floor down, beside the log (base/startupphases.h), so that the renderer reaches it without the shell.
#pragma once

#include "base/startupphases.h"
