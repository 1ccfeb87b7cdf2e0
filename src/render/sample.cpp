#include "render/sample.h"

sample::sample(const char* name, const uint8_t* bytes, int32_t size) : resource(name, RESOURCE_TYPE_SAMPLE) {
  if (bytes && size > 0) {
    data.assign(bytes, bytes + size);
    length = size;
  }
}
