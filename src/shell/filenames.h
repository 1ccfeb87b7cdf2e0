// Moved a floor down, beside the log (base/filenames.h), so that the renderer reaches it without the shell.
#pragma once

#include "base/filenames.h"
