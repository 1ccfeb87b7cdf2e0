// The batch's sort order, kept apart from GL so that its tests also run in the standard library's debug
// mode, which checks the order that std::sort is given.
#include <cstdint>

#include "render/vorlix_batch.h"

bool vorlix_compareBatchElements(const VorlixBatchElement* a, const VorlixBatchElement* b) {
  const bool hintA = a->layerHint != 0, hintB = b->layerHint != 0;
  if (hintA != hintB) return !hintA;
  // Pointers of different objects are ordered as integers.
  const auto textureA = reinterpret_cast<uintptr_t>(a->texture),
             textureB = reinterpret_cast<uintptr_t>(b->texture);
  if (textureA != textureB) return textureA < textureB;
  return a->idx < b->idx;
}
