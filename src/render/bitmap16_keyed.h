// The keyed row copy of the 16-bit bitmaps: a colour key marks the pixels of a picture that are holes, and
// a keyed copy leaves the destination showing through them. CopyToBuffer copies every row of a keyed
// rectangle with it.
//
// On x86-64 (which always has SSE2) eight pixels go at a time: one compare against the key and a blend of
// source and destination; other machines take the pixel-by-pixel form, which tests hold the fast one to.
// Any thread; the rows are the caller's.
#pragma once

#include <cstdint>

// Copies count pixels from `from` to `to`, except those equal to key, under which `to` keeps its own.
// Rows that overlap are copied pixel by pixel from the left, as a plain loop would.
void CopyKeyedRow16(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key);
// The pixel-by-pixel form.
void CopyKeyedRow16Portable(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key);
