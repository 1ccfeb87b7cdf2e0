// DDS page headers from arbitrary bytes: a page that parses must have all its level-0 blocks inside
// the buffer (each is read here, so ASan sees any that is not).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/vorlix_texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto info = vorlix_ddsFourCCToGL(data, size, &error);
  if (!info) return 0;
  if (info->data < data || info->data + info->dataSize > data + size) abort();
  unsigned sum = 0;
  for (uint32_t i = 0; i < info->dataSize; ++i) sum += info->data[i];
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
