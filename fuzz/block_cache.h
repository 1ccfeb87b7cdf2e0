// Large blocks kept for the next input of a target. The address sanitizer maps every block of 128 KiB or
// more afresh and unmaps it when it is freed; a target that loads a whole game per input (a game record of
// 200 KiB, a map's cells, a saved game's bytes) then spends most of its time in the kernel, faulting those
// pages in again and flushing them out. Here operator new takes a block of the same size back from a small
// cache instead, and operator delete keeps such a block there. A kept block stays poisoned until it is
// handed out again, so a use after free is still reported; a block of another size goes back to the
// sanitizer as before. The arrays' forms stay the sanitizer's, so that a block freed with the other form is
// still reported. Include this from exactly one source file of a target.
#pragma once

#include <malloc.h>
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace fuzzsupport::blocks {

constexpr size_t kLargeBlock = 64u << 10;
constexpr int kSlots = 48;

struct Slot {
  void* block;
  size_t size;
};
inline Slot gSlots[kSlots];
inline int gKept = 0;

inline void* Take(size_t size) {
  for (int i = gKept - 1; i >= 0; --i) {
    if (gSlots[i].size != size) continue;
    void* block = gSlots[i].block;
    for (int j = i + 1; j < gKept; ++j) gSlots[j - 1] = gSlots[j];
    --gKept;
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    return block;
  }
  return nullptr;
}

// A full cache lets its oldest block go: sizes that came once do not crowd out those of every input.
inline bool Keep(void* block) {
  const size_t size = malloc_usable_size(block);
  if (size < kLargeBlock) return false;
  if (gKept == kSlots) {
    ASAN_UNPOISON_MEMORY_REGION(gSlots[0].block, gSlots[0].size);
    free(gSlots[0].block);
    for (int i = 1; i < kSlots; ++i) gSlots[i - 1] = gSlots[i];
    --gKept;
  }
  ASAN_POISON_MEMORY_REGION(block, size);
  gSlots[gKept++] = {block, size};
  return true;
}

inline void* Allocate(size_t size) {
  if (size >= kLargeBlock) {
    if (void* block = Take(size)) return block;
  }
  if (void* block = malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}

inline void Release(void* block) {
  if (block && !Keep(block)) free(block);
}

}  // namespace fuzzsupport::blocks

void* operator new(size_t size) {
  return fuzzsupport::blocks::Allocate(size);
}
void operator delete(void* block) noexcept {
  fuzzsupport::blocks::Release(block);
}
void operator delete(void* block, size_t) noexcept {
  fuzzsupport::blocks::Release(block);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return fuzzsupport::blocks::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  fuzzsupport::blocks::Release(block);
}
