#include "render/bitmap16_keyed.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void CopyKeyedRow16Portable(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key) {
  for (int32_t i = 0; i < count; ++i)
    if (from[i] != key) to[i] = from[i];
}

void CopyKeyedRow16(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key) {
#if defined(__SSE2__)
  const auto toAddress = reinterpret_cast<uintptr_t>(to), fromAddress = reinterpret_cast<uintptr_t>(from);
  const uintptr_t bytes = static_cast<uintptr_t>(count > 0 ? count : 0) * 2;
  // Eight at a time reads eight source pixels before writing any: only rows apart from each other may.
  if (toAddress + bytes <= fromAddress || fromAddress + bytes <= toAddress) {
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
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                       _mm_or_si128(_mm_and_si128(holeA, underA), _mm_andnot_si128(holeA, a)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8),
                       _mm_or_si128(_mm_and_si128(holeB, underB), _mm_andnot_si128(holeB, b)));
    }
    for (; i + 8 <= count; i += 8) {
      const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
      const __m128i hole = _mm_cmpeq_epi16(source, keys);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                       _mm_or_si128(_mm_and_si128(hole, destination), _mm_andnot_si128(hole, source)));
    }
    CopyKeyedRow16Portable(to + i, from + i, count - i, key);
    return;
  }
#endif
  CopyKeyedRow16Portable(to, from, count, key);
}
