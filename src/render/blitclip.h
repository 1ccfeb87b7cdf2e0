// Clipping shared by the bitmap copies and draws: a copy of n pixels along one axis, from position s of a
// source of sourceSize pixels to position d of a destination of destinationSize pixels, cut so that it
// reads nothing outside the source and writes nothing outside the destination. A negative destination
// position moves the source start on by as much (and a negative source position the destination start),
// so what is drawn stays where it would have been. The arithmetic is 64-bit: no caller's extreme values
// can wrap. Any thread.
#pragma once

#include <algorithm>
#include <cstdint>

// False when nothing is left; otherwise s, d and n describe the visible part.
inline bool ClipCopy(int32_t& s, int32_t& d, int32_t& n, int32_t sourceSize, int32_t destinationSize) {
  int64_t from = s, to = d, count = n;
  if (from < 0) {
    to -= from;
    count += from;
    from = 0;
  }
  if (to < 0) {
    from -= to;
    count += to;
    to = 0;
  }
  count = std::min({count, int64_t{sourceSize} - from, int64_t{destinationSize} - to});
  if (count <= 0) return false;
  s = static_cast<int32_t>(from);
  d = static_cast<int32_t>(to);
  n = static_cast<int32_t>(count);
  return true;
}

// A rectangle cut to [0, width) x [0, height); false when nothing is left.
inline bool ClipToArea(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t width, int32_t height) {
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + w, width);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + h, height);
  if (right <= left || bottom <= top) return false;
  x = static_cast<int32_t>(left);
  y = static_cast<int32_t>(top);
  w = static_cast<int32_t>(right - left);
  h = static_cast<int32_t>(bottom - top);
  return true;
}
