// Resources embedded in the program by the build, in place of the platform's executable resources:
// each has a numeric type and id and holds bytes (the shader sources are type 256, ids 104 to 157,
// each a zero-terminated GLSL ES 1.00 text). The table is generated from the files listed in
// data/shaders/shaders.cmake. Any thread; read-only.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int RESOURCE_TYPE_SHADER = 256;

struct VorlixResource {
  int type;
  int id;
  const unsigned char* data;  // size bytes, followed by a zero byte
  size_t size;
};

// The resource of this type and id, or null.
const VorlixResource* vorlix_findResource(int type, int id);
// Every embedded resource, in id order.
const VorlixResource* vorlix_resources(size_t* count);
