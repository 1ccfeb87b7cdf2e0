// The keyed row copy of the 16-bit bitmaps: a colour key marks the pixels of a picture that are holes, and
// a keyed copy leaves the destination showing through them. CopyToBuffer copies every row of a keyed
// rectangle with it.
//
// On x86-64 the widest vector unit the processor has copies the row: with AVX-512 a masked store of 32
// pixels that never reads the destination, with AVX2 a blend of 16, else (SSE2 is always there) a blend
// of 8. Other machines take the pixel-by-pixel form, which tests hold every fast one to.
// Any thread; the rows are the caller's.
#pragma once

#include <cstdint>

// Copies count pixels from `from` to `to`, except those equal to key, under which `to` keeps its own.
// Rows that overlap are copied pixel by pixel from the left, as a plain loop would.
void CopyKeyedRow16(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key);
// The pixel-by-pixel form.
void CopyKeyedRow16Portable(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key);

// The forms a row copy can take, narrowest first; CopyKeyedRow16 takes the widest this processor runs.
enum class KeyedRowForm { PORTABLE, SSE2, AVX2, AVX512 };
bool KeyedRowFormRuns(KeyedRowForm form);
// The copy in the given form, which must run here.
void CopyKeyedRow16As(KeyedRowForm form, uint16_t* to, const uint16_t* from, int32_t count, uint16_t key);
