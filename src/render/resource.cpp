/*
 * Sets up an asset's header; zeroing all 16 bytes first keeps the 12-character copy terminated.
 */
#include "render/resource.h"

#include <cstring>

resource::resource(const char* text, int32_t code) {
  memset(name, 0, sizeof name);
  if (text) {
    strncpy(name, text, RESOURCE_NAME_LENGTH);
    type = code;
    refCount = 0;
  } else {
    type = RESOURCE_TYPE_NONE;
    refCount = -1;
  }
}

resource::~resource() = default;
