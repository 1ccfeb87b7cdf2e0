// A sound effect: a copy of a wave file's bytes with the play settings the sound manager uses.
// Built by ResourceManager::GetSample. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "render/resource.h"

class sample : public resource {
 public:
  sample(const char* name, const uint8_t* bytes, int32_t length);

  int32_t channel = -1;  // the mixer channel playing it, set by the sound manager; none at first
  std::vector<uint8_t> data;
  int32_t length = 0;
  int32_t group = 0;      // mixer channel group 0, 1 or 2
  int32_t volume = 127;   // 1 to 127; 0 is silent
  int32_t playCount = 1;  // plays; 0 or less repeats until stopped
  // Unique for the program's run: the sound manager keys its decoded chunks by it, so that a sample
  // made where a freed one lay is never taken for it.
  const uint64_t serial;
};
