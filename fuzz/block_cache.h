// Large blocks kept for the next input of a target. The address sanitizer maps every block of 128 KiB or
// more afresh and unmaps it when it is freed; a target that loads a whole game per input (a game record of
// 200 KiB, a map's cells, a saved game's bytes) then spends most of its time in the kernel, faulting those
// pages in again and flushing them out. Here operator new takes a block of the same size back from a small
// cache instead, and operator delete keeps such a block there. A kept block stays poisoned until it is
// handed out again, so a use after free is still reported; a block of another size goes back to the
// sanitizer as before. Include this from exactly one source file of a target.
//
// Arrays (new[], the engine's own copy of every input among them) are kept in slots of their own, so that
// a block is never handed out in the other form. An array block starts with a header, poisoned while the
// block lives, that marks it as made by new[]: a block freed in the wrong form is still reported. delete[]
// of a block that new[] did not make is reported here with the block's history; delete or free() of an
// array is a free of an address inside a block, which the sanitizer reports. A kept array block may be up
// to an eighth larger than asked for: the rest stays poisoned, so a read past the array is still reported
// (as a use of poisoned memory, as a read before the array or of a kept block is).
#pragma once

#include <malloc.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace fuzzsupport::blocks {

constexpr size_t kLargeBlock = 64u << 10;
constexpr int kSlots = 48;

struct Slot {
  void* block;
  size_t size;
};
struct Cache {
  Slot slots[kSlots];
  int kept = 0;
};
inline Cache gBlocks;
inline Cache gArrays;

// The newest kept block of a size from least to most, taken out of the cache; still poisoned.
inline void* Take(Cache& cache, size_t least, size_t most, size_t& size) {
  for (int i = cache.kept - 1; i >= 0; --i) {
    if (cache.slots[i].size < least || cache.slots[i].size > most) continue;
    void* block = cache.slots[i].block;
    size = cache.slots[i].size;
    for (int j = i + 1; j < cache.kept; ++j) cache.slots[j - 1] = cache.slots[j];
    --cache.kept;
    return block;
  }
  return nullptr;
}

// A free the sanitizer cannot see for what it is (the block is in a cache here, or a form the sanitizer
// does not know of), reported with the block's history and where it was freed.
[[noreturn]] inline void ReportBadFree(const char* how, void* block, const char* what) {
  fprintf(stderr, "==ERROR: block cache: %s of %p, %s\n", how, block, what);
  __asan_describe_address(block);
  __sanitizer_print_stack_trace();
  abort();
}

inline bool IsKept(const Cache& cache, const void* block) {
  for (int i = 0; i < cache.kept; ++i) {
    if (cache.slots[i].block == block) return true;
  }
  return false;
}

// A full cache lets its oldest block go: sizes that came once do not crowd out those of every input.
inline bool Keep(Cache& cache, void* block) {
  const size_t size = malloc_usable_size(block);
  if (size < kLargeBlock) return false;
  if (IsKept(cache, block)) ReportBadFree("operator delete", block, "a block already freed (double free)");
  if (cache.kept == kSlots) {
    ASAN_UNPOISON_MEMORY_REGION(cache.slots[0].block, cache.slots[0].size);
    free(cache.slots[0].block);
    for (int i = 1; i < kSlots; ++i) cache.slots[i - 1] = cache.slots[i];
    --cache.kept;
  }
  ASAN_POISON_MEMORY_REGION(block, size);
  cache.slots[cache.kept++] = {block, size};
  return true;
}

inline void* Allocate(size_t size) {
  if (size >= kLargeBlock) {
    size_t kept = 0;
    if (void* block = Take(gBlocks, size, size, kept)) {
      ASAN_UNPOISON_MEMORY_REGION(block, size);
      return block;
    }
  }
  if (void* block = malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}

inline void Release(void* block) {
  if (block && !Keep(gBlocks, block)) free(block);
}

// The header before an array: new's alignment is kept, and the mark holds the block's own address, so
// that bytes a program wrote (or a block's old contents) do not pass for it.
constexpr size_t kArrayHeader = 16;
constexpr uintptr_t kArrayMark = 0x6e65775b5d626c6bull;

// Read through the poison that keeps the program's own reads and writes off the header.
__attribute__((no_sanitize("address"))) inline uintptr_t ArrayMark(const char* base) {
  return *reinterpret_cast<const volatile uintptr_t*>(base);
}
__attribute__((no_sanitize("address"))) inline void SetArrayMark(char* base, uintptr_t mark) {
  *reinterpret_cast<volatile uintptr_t*>(base) = mark;
}

inline void* AllocateArray(size_t size) {
  if (size > SIZE_MAX / 2) throw std::bad_alloc();
  const size_t total = size + kArrayHeader;
  size_t kept = 0;
  char* base =
      total >= kLargeBlock ? static_cast<char*>(Take(gArrays, total, total + total / 8, kept)) : nullptr;
  if (!base) {
    base = static_cast<char*>(malloc(total));
    if (!base) throw std::bad_alloc();
    ASAN_POISON_MEMORY_REGION(base, kArrayHeader);
  }
  SetArrayMark(base, kArrayMark ^ reinterpret_cast<uintptr_t>(base));
  ASAN_UNPOISON_MEMORY_REGION(base + kArrayHeader, size);
  return base + kArrayHeader;
}

inline void ReleaseArray(void* array) {
  if (!array) return;
  char* base = static_cast<char*>(array) - kArrayHeader;
  if (IsKept(gArrays, base)) {
    ReportBadFree("operator delete[]", array, "an array already freed (double free)");
  }
  const bool owned = __sanitizer_get_ownership(base) != 0;
  if (owned && __asan_address_is_poisoned(base) &&
      ArrayMark(base) == (kArrayMark ^ reinterpret_cast<uintptr_t>(base))) {
    SetArrayMark(base, 0);
    if (!Keep(gArrays, base)) {
      ASAN_UNPOISON_MEMORY_REGION(base, kArrayHeader);
      free(base);
    }
    return;
  }
  if (owned) ReportBadFree("operator delete[]", array, "an address inside a block that new[] did not make");
  if (__sanitizer_get_ownership(array)) {
    ReportBadFree("operator delete[]", array,
                  "a block made by operator new or malloc (alloc-dealloc-mismatch)");
  }
  // Not a live block at all: the sanitizer tells a double free of an array it was given back from a free
  // of an address it never made.
  free(base);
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
void* operator new[](size_t size) {
  return fuzzsupport::blocks::AllocateArray(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return fuzzsupport::blocks::AllocateArray(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete[](void* array) noexcept {
  fuzzsupport::blocks::ReleaseArray(array);
}
void operator delete[](void* array, size_t) noexcept {
  fuzzsupport::blocks::ReleaseArray(array);
}
void operator delete[](void* array, const std::nothrow_t&) noexcept {
  fuzzsupport::blocks::ReleaseArray(array);
}
