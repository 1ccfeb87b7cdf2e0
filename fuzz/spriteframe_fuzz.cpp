// Sprite frames of arbitrary encoded pixels, drawn by every SD blitter with arbitrary source rectangles,
// positions, mirrors and clip windows into a destination ringed with guard pixels: no read passes the
// frame's data (the sanitizer watches) and no write leaves the destination (the guard is checked).
//
// Input: 20 bytes of parameters, then the encoded pixels.
//   0 format (low 2 bits)   1 stored width - 1   2 stored height - 1   3, 4 full size beyond the stored
//   part (and its x, y)    5..12 sx, sy, w, h, dx, dy, window left, window width (signed bytes)
//   13 flags: mirror, vflip, window active, skip-runs; 14 blitter; 15, 16 outline colour; 17..19 unused
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render/cspriteframe.h"
#include "render/palette.h"

#include "guarded_buffer.h"

namespace {

constexpr int kW = 40, kH = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Length 0 would stand for width x height bytes that the input does not have.
  if (size <= 20) return 0;
  const int format = data[0] & 3;
  const int storedW = data[1] + 1, storedH = (data[2] & 63) + 1;
  const int extraX = data[3] & 15, extraY = data[4] & 15;
  const auto s = [&](int i) { return static_cast<int>(static_cast<int8_t>(data[i])); };
  const uint8_t flags = data[13];
  gHorizontalClipWindow = {(flags & 4) != 0, s(11), s(12) * 2};
  const uint16_t outline = static_cast<uint16_t>(data[15] | data[16] << 8);
  CSpriteFrame frame("FUZZ.PCX", storedW + extraX * 2, storedH + extraY * 2, data + 20,
                     static_cast<int32_t>(size - 20), format, storedW, storedH, extraX, extraY);
  static const TPalette16 palette(TPalette24{});
  GuardedBuffer buffer(kW, kH);
  uint16_t* pixels = buffer.Pixels();
  const int sx = s(5), sy = s(6), w = s(7) * 2, h = s(8), dx = s(9), dy = s(10);
  const bool mirror = flags & 1, vflip = flags & 2, skip = flags & 8;
  const int P = buffer.Pitch();
  switch (data[14] % 8) {
    case 0:
      frame.DrawToBuffer(sx, sy, w, h, pixels, dx, dy, kW, kH, P, &palette, mirror, skip);
      break;
    case 1:
      frame.DrawWindowedToBuffer(sx, sy, w, h, pixels, dx, dy, kW, kH, P, &palette, mirror, outline);
      break;
    case 2:
      frame.DrawSegmentedToBuffer(sx, sy, w, h, pixels, dx, dy, kW, kH, P, &palette, mirror, outline);
      break;
    case 3:
      frame.DrawRowsToBuffer(sx, sy, w, h, pixels, dx, dy, kW, kH, P, &palette, mirror, vflip);
      break;
    case 4:
      frame.DrawTranslucentToBuffer(sx, sy, w, h, pixels, dx, dy, kW, kH, P, &palette, mirror);
      break;
    case 5:
      frame.DrawShadowToBuffer(sx, sy, w, h, pixels, dx, dy, kW, kH, P, &palette, mirror);
      break;
    case 6:
      frame.DrawDarkenedToBuffer(sx, sy, w, h, pixels, dx, dy, kW, kH, P, &palette, mirror);
      break;
    default:
      frame.DrawBlendedToBuffer(pixels, dx, dy, kW, kH, P, &palette, mirror, skip);
      break;
  }
  buffer.CheckRing();
  // The HD clip of the same draw stays inside the target and the widened rectangle.
  int32_t hsx = sx, hsy = sy, hw = w, hh = h, hdx = dx, hdy = dy;
  if (frame.ClipToTexture(hsx, hsy, hw, hh, hdx, hdy, kH, mirror, vflip, 0, kW) &&
      (hdx < 0 || hdy < 0 || hdx + hw > kW || hdy + hh > kH || hsx < 0 || hsy < 0 ||
       hsx + hw > frame.CroppedWidth || hsy + hh > frame.CroppedHeight))
    abort();
  return 0;
}
