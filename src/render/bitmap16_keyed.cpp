/*
 * Copies a row of 16-bit pixels, leaving the destination as it was wherever the source pixel
 * equals the key. CopyKeyedRow16 finds the widest form the processor runs and passes it to
 * CopyKeyedRow16As, which sends overlapping rows to the plain loop and the others to a vector
 * form. The vector forms work through whole groups of pixels and then finish the remainder without
 * touching anything past the row. The only state kept between calls is the detected form, held in
 * function-local statics.
 */
#include "render/bitmap16_keyed.h"

#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
#define ARDENT_KEYED_X86 1
#include <immintrin.h>
#endif

// One pixel is read and written at a time, so with overlapping rows a pixel just written can be
// read again: copying 2 pixels of 5 6 7 to one place further right gives 5 5 5. A count of 0 or
// less copies nothing.
void CopyKeyedRow16Portable(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key) {
  for (int32_t i = 0; i < count; ++i)
    if (from[i] != key) to[i] = from[i];
}

namespace {

// Vector forms read many source pixels before writing any: only rows apart from each other may take them.
bool Apart(const uint16_t* to, const uint16_t* from, int32_t count) {
  // Compared as integers, because ordering pointers into different arrays has no specified result
  // in C++.
  const auto toAddress = reinterpret_cast<uintptr_t>(to), fromAddress = reinterpret_cast<uintptr_t>(from);
  // A negative count becomes 0 here; converted directly to an unsigned type it would turn into a
  // huge length.
  const uintptr_t bytes = static_cast<uintptr_t>(count > 0 ? count : 0) * 2;
  // The ranges exclude their ends, so rows that merely touch are apart: 16 pixels at address 1000
  // end at 1032, and a row starting at 1032 passes while one at 1030 does not.
  return toAddress + bytes <= fromAddress || fromAddress + bytes <= toAddress;
}

#if defined(ARDENT_KEYED_X86)

void CopySse2(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key) {
  const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 8));
    const __m128i holeA = _mm_cmpeq_epi16(a, keys), holeB = _mm_cmpeq_epi16(b, keys);
    // Most groups of a picture hold no hole: they are stored without reading the destination.
    if (_mm_movemask_epi8(_mm_or_si128(holeA, holeB)) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), b);
      continue;
    }
    const __m128i underA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const __m128i underB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i + 8));
    // The comparison gives 0xFFFF in a hole's lane and 0 elsewhere, so the first half keeps the
    // destination under the holes, the second keeps the source everywhere else, and the OR joins
    // them.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_or_si128(_mm_and_si128(holeA, underA), _mm_andnot_si128(holeA, a)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8),
                     _mm_or_si128(_mm_and_si128(holeB, underB), _mm_andnot_si128(holeB, b)));
  }
  // At most 15 pixels are left, so this runs once at most and leaves up to 7 for the plain loop: a
  // count of 29 is copied as 16, 8 and 5.
  for (; i + 8 <= count; i += 8) {
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const __m128i hole = _mm_cmpeq_epi16(source, keys);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_or_si128(_mm_and_si128(hole, destination), _mm_andnot_si128(hole, source)));
  }
  CopyKeyedRow16Portable(to + i, from + i, count - i, key);
}

// Without a test per group: pictures with scattered holes make that branch a coin toss, and a blend of
// the destination costs less than a mispredicted branch.
__attribute__((target("avx2"))) void CopyAvx2(uint16_t* to, const uint16_t* from, int32_t count,
                                              uint16_t key) {
  const __m256i keys = _mm256_set1_epi16(static_cast<short>(key));
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i destination = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
    const __m256i hole = _mm256_cmpeq_epi16(source, keys);
    // The blend chooses byte by byte, but the 16-bit comparison sets both bytes of a lane alike,
    // so a pixel is never split between source and destination.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_blendv_epi8(source, destination, hole));
  }
  CopyKeyedRow16Portable(to + i, from + i, count - i, key);
}

// The store itself leaves the holes alone: the destination is never read.
__attribute__((target("avx512f,avx512bw"))) void CopyAvx512(uint16_t* to, const uint16_t* from,
                                                            int32_t count, uint16_t key) {
  const __m512i keys = _mm512_set1_epi16(static_cast<short>(key));
  int32_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m512i source = _mm512_loadu_si512(from + i);
    _mm512_mask_storeu_epi16(to + i, _mm512_cmpneq_epi16_mask(source, keys), source);
  }
  if (i < count) {
    // The tail as one masked load and store: lanes past the row are neither read nor written.
    const __mmask32 inRow = static_cast<__mmask32>((uint64_t{1} << (count - i)) - 1);
    const __m512i source = _mm512_maskz_loadu_epi16(inRow, from + i);
    _mm512_mask_storeu_epi16(to + i, inRow & _mm512_cmpneq_epi16_mask(source, keys), source);
  }
}

#endif

// The AVX functions are compiled for their own instruction sets whatever the build targets, so
// these tests must come before any call to them. AVX-512 needs both features: the 16-bit lane
// operations belong to BW, not to F.
KeyedRowForm WidestForm() {
#if defined(ARDENT_KEYED_X86)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return KeyedRowForm::AVX512;
  if (__builtin_cpu_supports("avx2")) return KeyedRowForm::AVX2;
  return KeyedRowForm::SSE2;
#else
  return KeyedRowForm::PORTABLE;
#endif
}

}  // namespace

// Relies on KeyedRowForm being declared from narrowest to widest: where AVX2 is the widest,
// PORTABLE and SSE2 run too and AVX512 does not. A new form must be placed in that order.
bool KeyedRowFormRuns(KeyedRowForm form) {
  static const KeyedRowForm widest = WidestForm();
  return static_cast<int>(form) <= static_cast<int>(widest);
}

// The form is not checked against the processor here; one it lacks would stop on an illegal
// instruction, so callers ask KeyedRowFormRuns first or pass the detected form.
void CopyKeyedRow16As(KeyedRowForm form, uint16_t* to, const uint16_t* from, int32_t count, uint16_t key) {
  if (form == KeyedRowForm::PORTABLE || !Apart(to, from, count)) {
    CopyKeyedRow16Portable(to, from, count, key);
    return;
  }
#if defined(ARDENT_KEYED_X86)
  switch (form) {
    case KeyedRowForm::AVX512:
      CopyAvx512(to, from, count, key);
      return;
    case KeyedRowForm::AVX2:
      CopyAvx2(to, from, count, key);
      return;
    // PORTABLE has already returned above, which leaves SSE2 for this case.
    default:
      CopySse2(to, from, count, key);
      return;
  }
#else
  CopyKeyedRow16Portable(to, from, count, key);
#endif
}

void CopyKeyedRow16(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key) {
  static const KeyedRowForm widest = WidestForm();
  CopyKeyedRow16As(widest, to, from, count, key);
}
