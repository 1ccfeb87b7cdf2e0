// The SD blitters of CSpriteFrame: each decodes straight into the destination, skipping to the first
// visible column by walking segment headers (format 3 jumps to the right 32-pixel block first), with one
// loop per encoding and direction so that the inner loops carry no format tests. Every read of the
// frame's data is checked against its end: a row whose offset, segment or literal would pass it stops
// there.
#include <algorithm>
#include <cstring>
#include <vector>

#include "render/cspriteframe.h"
#include "render/palette.h"

namespace {

uint32_t U32At(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t U16At(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

struct Shades {
  uint16_t half = gPixelFormat.halfMask;
  uint16_t quarter = gPixelFormat.quarterMask;
  uint16_t Halve(uint16_t d) const { return static_cast<uint16_t>((d >> 1) & half); }
  uint16_t ThreeQuarters(uint16_t d) const {
    return static_cast<uint16_t>(((d >> 2) & quarter) + ((d >> 1) & half));
  }
  uint16_t Blend(uint16_t s, uint16_t d) const {
    return static_cast<uint16_t>(((s >> 1) & half) + ((d >> 1) & half));
  }
};

template <int Step, class F>
inline void Each(uint16_t* d, int32_t n, F f) {
  for (int32_t k = 0; k < n; ++k) f(d[k * Step]);
}

// What each blitter does with literal pixels and with runs. Literal<Step>(d, indexes, n) and
// Run<Step>(d, code, n) handle n pixels going from d in direction Step.
// Literal pixels written through the palette, as most draws do.
struct PaletteLiterals {
  const uint16_t* colours;
  template <int Step>
  void Literal(uint16_t* d, const uint8_t* s, int32_t n) const {
    for (int32_t k = 0; k < n; ++k) d[k * Step] = colours[s[k]];
  }
};

struct PlainOp : PaletteLiterals {
  bool skipRuns;
  template <int Step>
  void Run(uint16_t* d, uint8_t code, int32_t n) const {
    if (skipRuns) return;
    const uint16_t c = colours[code];
    Each<Step>(d, n, [c](uint16_t& p) { p = c; });
  }
};

struct WindowedOp : PaletteLiterals {
  uint16_t outline;
  Shades shades;
  template <int Step>
  void Run(uint16_t* d, uint8_t code, int32_t n) const {
    const Shades sh = shades;
    if (code == 1 || (code == 7 && !outline)) {
      Each<Step>(d, n, [sh](uint16_t& p) { p = sh.ThreeQuarters(p); });
    } else if (code == 4 || (code == 6 && !outline)) {
      Each<Step>(d, n, [sh](uint16_t& p) { p = sh.Halve(p); });
    } else if (outline && code >= 5 && code <= 7) {
      const uint16_t c = outline;
      Each<Step>(d, n, [c](uint16_t& p) { p = c; });
    }
  }
};

struct SegmentedOp : PaletteLiterals {
  uint16_t outline;
  template <int Step>
  void Run(uint16_t* d, uint8_t code, int32_t n) const {
    if (code != 5 || !outline) return;
    const uint16_t c = outline;
    Each<Step>(d, n, [c](uint16_t& p) { p = c; });
  }
};

struct RowsOp {
  const uint16_t* colours;
  template <int Step>
  void Literal(uint16_t* d, const uint8_t* s, int32_t n) const {
    // Unrolled by four, mirrored or not: the raw tiles are the widest draws.
    const uint16_t* const c = colours;
    int32_t k = 0;
    for (; k + 4 <= n; k += 4) {
      d[k * Step] = c[s[k]];
      d[(k + 1) * Step] = c[s[k + 1]];
      d[(k + 2) * Step] = c[s[k + 2]];
      d[(k + 3) * Step] = c[s[k + 3]];
    }
    for (; k < n; ++k) d[k * Step] = c[s[k]];
  }
  template <int Step>
  void Run(uint16_t*, uint8_t, int32_t) const {}
};

// Literals blended half over the destination; runs left alone (the blended and translucent draws).
struct BlendOp {
  const uint16_t* colours;
  Shades shades;
  template <int Step>
  void Literal(uint16_t* d, const uint8_t* s, int32_t n) const {
    // The mask is a 16-bit value like the pixels written: read through this it would be read again after
    // every store, so it is held in a local.
    const uint16_t half = shades.half;
    const uint16_t* const c = colours;
    // The colours are looked up a block at a time first: apart from the lookups, the blend over the
    // destination runs as one vector loop.
    constexpr int32_t kBlock = 64;
    uint16_t looked[kBlock];
    for (int32_t at = 0; at < n; at += kBlock) {
      const int32_t m = n - at < kBlock ? n - at : kBlock;
      const uint8_t* const from = s + at;
      uint16_t* const onto = d + at * Step;
      for (int32_t k = 0; k < m; ++k) looked[k] = c[from[k]];
      for (int32_t k = 0; k < m; ++k)
        onto[k * Step] = static_cast<uint16_t>(((looked[k] >> 1) & half) + ((onto[k * Step] >> 1) & half));
    }
  }
  template <int Step>
  void Run(uint16_t*, uint8_t, int32_t) const {}
};

// Shading runs only: (faint, dark) codes darken to three quarters, (shadow, shadow2) codes halve.
struct ShadeOp {
  uint8_t faint1, faint2, dark1, dark2;
  Shades shades;
  template <int Step>
  void Literal(uint16_t*, const uint8_t*, int32_t) const {}
  template <int Step>
  void Run(uint16_t* d, uint8_t code, int32_t n) const {
    const Shades sh = shades;
    if (code == faint1 || code == faint2)
      Each<Step>(d, n, [sh](uint16_t& p) { p = sh.ThreeQuarters(p); });
    else if (code == dark1 || code == dark2)
      Each<Step>(d, n, [sh](uint16_t& p) { p = sh.Halve(p); });
  }
};

// Marks each pixel a draw of some kind writes: literals and runs of every code but the clear one.
struct DrawnPixelsOp {
  template <int Step>
  void Literal(uint16_t* d, const uint8_t*, int32_t n) const {
    Each<Step>(d, n, [](uint16_t& p) { p = 1; });
  }
  template <int Step>
  void Run(uint16_t* d, uint8_t code, int32_t n) const {
    if (code != 0) Each<Step>(d, n, [](uint16_t& p) { p = 1; });
  }
};

// The segments of one row from byte o of the data, whose first pixel is column startColumn: skips to
// column sx, then produces w pixels from out in direction Step. Wide: format 1's two-byte segments
// (literal code 255), else one-byte segments (literal code 7).
template <bool Wide, int Step, class Op>
void DecodeRow(const uint8_t* data, size_t length, size_t o, int32_t startColumn, int32_t sx, int32_t w,
               uint16_t* out, const Op& op) {
  constexpr uint8_t kLiteral = Wide ? 255 : 7;
  constexpr ptrdiff_t kHead = Wide ? 2 : 1;
  const uint8_t* p = data + o;
  const uint8_t* const end = data + length;
  uint8_t code = 0;
  int32_t n = 0;
  const auto next = [&]() -> bool {
    if (end - p < kHead) return false;
    if constexpr (Wide) {
      code = p[0];
      n = p[1] + 1;
    } else {
      code = static_cast<uint8_t>(p[0] >> 5);
      n = (p[0] & 31) + 1;
    }
    p += kHead;
    return true;
  };
  int32_t column = startColumn;
  for (;;) {
    if (!next()) return;
    if (column + n > sx) break;
    column += n;
    if (code == kLiteral) {
      if (end - p < n) return;
      p += n;
    }
  }
  int32_t skip = sx - column;
  for (;;) {
    const int32_t take = std::min(n - skip, w);
    if (code == kLiteral) {
      if (end - p < n) return;
      op.template Literal<Step>(out, p + skip, take);
      p += n;
    } else {
      op.template Run<Step>(out, code, take);
    }
    w -= take;
    if (w == 0) return;
    out += take * Step;
    skip = 0;
    if (!next()) return;
  }
}

// Rows 0 .. h - 1 of the clipped part (relative to the stored data) of data in the given format.
struct Part {
  int32_t sx, sy, w, h, dx, dy;
};

template <int Format, int Step, class Op>
void DecodeRows(const uint8_t* data, size_t length, int32_t storedWidth, int32_t storedHeight,
                const Part& part, uint16_t* dst, int32_t dpitch, bool vflip, const Op& op) {
  const int32_t blocks = storedWidth / 32;
  // The offset tables must lie inside the data before any of them is read.
  const uint64_t table = Format == 1   ? uint64_t{4} * storedHeight
                         : Format == 2 ? uint64_t{2} * storedHeight
                         : Format == 3 ? uint64_t{2} * storedHeight * blocks
                                       : 0;
  if (table > length || (Format == 3 && blocks == 0)) return;
  auto* base = reinterpret_cast<uint8_t*>(dst);
  for (int32_t r = 0; r < part.h; ++r) {
    const int32_t row = part.sy + r;
    const int32_t destinationRow = vflip ? part.dy + part.h - 1 - r : part.dy + r;
    uint16_t* out = reinterpret_cast<uint16_t*>(base + static_cast<ptrdiff_t>(destinationRow) * dpitch) +
                    (Step == 1 ? part.dx : part.dx + part.w - 1);
    if constexpr (Format == 0) {
      const uint64_t from = uint64_t{static_cast<uint32_t>(row)} * storedWidth + part.sx;
      if (from + part.w > length) continue;
      op.template Literal<Step>(out, data + from, part.w);
    } else if constexpr (Format == 1) {
      const uint32_t o = U32At(data + 4 * static_cast<size_t>(row));
      if (o < length) DecodeRow<true, Step>(data, length, o, 0, part.sx, part.w, out, op);
    } else if constexpr (Format == 2) {
      const uint16_t o = U16At(data + 2 * static_cast<size_t>(row));
      if (o < length) DecodeRow<false, Step>(data, length, o, 0, part.sx, part.w, out, op);
    } else {
      const int32_t block = std::min(part.sx / 32, blocks - 1);
      const uint16_t o = U16At(data + 2 * (static_cast<size_t>(row) * blocks + block));
      if (o < length) DecodeRow<false, Step>(data, length, o, block * 32, part.sx, part.w, out, op);
    }
  }
}

template <int Format, class Op>
void DecodeFormat(const uint8_t* data, size_t length, int32_t storedWidth, int32_t storedHeight,
                  const Part& part, uint16_t* dst, int32_t dpitch, bool mirror, bool vflip, const Op& op) {
  if (mirror)
    DecodeRows<Format, -1>(data, length, storedWidth, storedHeight, part, dst, dpitch, vflip, op);
  else
    DecodeRows<Format, 1>(data, length, storedWidth, storedHeight, part, dst, dpitch, vflip, op);
}

}  // namespace

template <class Op>
void CSpriteFrame::Blit(int32_t decodeFormat, int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst,
                        int32_t dx, int32_t dy, int32_t dh, int32_t dpitch, bool mirror, bool vflip,
                        int32_t clipLeft, int32_t clipRight, Op& op) const {
  if (!dst || !ClipToBuffer(sx, sy, w, h, dx, dy, dh, mirror, vflip, clipLeft, clipRight)) return;
  const Part part = {sx, sy, w, h, dx, dy};
  const size_t length = static_cast<size_t>(dataLength);
  switch (decodeFormat) {
    case 0:
      return DecodeFormat<0>(data, length, rowLength, storedHeight, part, dst, dpitch, mirror, vflip, op);
    case 1:
      return DecodeFormat<1>(data, length, rowLength, storedHeight, part, dst, dpitch, mirror, vflip, op);
    case 2:
      return DecodeFormat<2>(data, length, rowLength, storedHeight, part, dst, dpitch, mirror, vflip, op);
    case 3:
      return DecodeFormat<3>(data, length, rowLength, storedHeight, part, dst, dpitch, mirror, vflip, op);
    default:
      return;
  }
}

void CSpriteFrame::DrawToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst, int32_t dx,
                                int32_t dy, int32_t dw, int32_t dh, int32_t dpitch, const TPalette16* palette,
                                bool mirror, bool skipRuns) {
  if (format == 0 || format == 2)
    return DrawRowsToBuffer(sx, sy, w, h, dst, dx, dy, dw, dh, dpitch, palette, mirror, false);
  if (format == 3)
    return DrawSegmentedToBuffer(sx, sy, w, h, dst, dx, dy, dw, dh, dpitch, palette, mirror, 0);
  PlainOp op{{palette->colors}, skipRuns};
  Blit(1, sx, sy, w, h, dst, dx, dy, dh, dpitch, mirror, false, 0, dw, op);
}

void CSpriteFrame::DrawWindowedToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst,
                                        int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t dpitch,
                                        const TPalette16* palette, bool mirror, uint16_t outline) {
  if (format == 0 || format == 2)
    return DrawRowsToBuffer(sx, sy, w, h, dst, dx, dy, dw, dh, dpitch, palette, mirror, false);
  if (format == 3)
    return DrawSegmentedToBuffer(sx, sy, w, h, dst, dx, dy, dw, dh, dpitch, palette, mirror, outline);
  int32_t clipLeft = 0, clipRight = dw;
  WindowEdges(dw, clipLeft, clipRight);
  WindowedOp op{{palette->colors}, outline, Shades()};
  Blit(1, sx, sy, w, h, dst, dx, dy, dh, dpitch, mirror, false, clipLeft, clipRight, op);
}

void CSpriteFrame::DrawSegmentedToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst,
                                         int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t dpitch,
                                         const TPalette16* palette, bool mirror, uint16_t outline) {
  if (format == 0 || format == 2)
    return DrawRowsToBuffer(sx, sy, w, h, dst, dx, dy, dw, dh, dpitch, palette, mirror, false);
  if (format == 1)
    return DrawWindowedToBuffer(sx, sy, w, h, dst, dx, dy, dw, dh, dpitch, palette, mirror, outline);
  SegmentedOp op{{palette->colors}, outline};
  Blit(3, sx, sy, w, h, dst, dx, dy, dh, dpitch, mirror, false, 0, dw, op);
}

void CSpriteFrame::DrawRowsToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst, int32_t dx,
                                    int32_t dy, int32_t dw, int32_t dh, int32_t dpitch,
                                    const TPalette16* palette, bool mirror, bool vflip) {
  if (format == 1) return DrawToBuffer(sx, sy, w, h, dst, dx, dy, dw, dh, dpitch, palette, mirror, true);
  if (format == 3)
    return DrawSegmentedToBuffer(sx, sy, w, h, dst, dx, dy, dw, dh, dpitch, palette, mirror, 0);
  RowsOp op{palette->colors};
  Blit(format, sx, sy, w, h, dst, dx, dy, dh, dpitch, mirror, vflip, 0, dw, op);
}

void CSpriteFrame::DrawTranslucentToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst,
                                           int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t dpitch,
                                           const TPalette16* palette, bool mirror) {
  if (format != 3) return;
  BlendOp op{palette->colors, Shades()};
  Blit(3, sx, sy, w, h, dst, dx, dy, dh, dpitch, mirror, false, 0, dw, op);
}

void CSpriteFrame::DrawShadowToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst, int32_t dx,
                                      int32_t dy, int32_t dw, int32_t dh, int32_t dpitch, const TPalette16*,
                                      bool mirror) {
  if (format != 3) return;
  ShadeOp op{1, 1, 4, 4, Shades()};
  Blit(3, sx, sy, w, h, dst, dx, dy, dh, dpitch, mirror, false, 0, dw, op);
}

void CSpriteFrame::DrawDarkenedToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t* dst,
                                        int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t dpitch,
                                        const TPalette16*, bool mirror) {
  if (format != 2) return;
  ShadeOp op{1, 2, 3, 4, Shades()};
  Blit(2, sx, sy, w, h, dst, dx, dy, dh, dpitch, mirror, false, 0, dw, op);
}

void CSpriteFrame::DrawBlendedToBuffer(uint16_t* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                                       int32_t dpitch, const TPalette16* palette, bool mirror, bool blend) {
  if (!blend) return DrawToBuffer(0, 0, Width, Height, dst, dx, dy, dw, dh, dpitch, palette, mirror, true);
  if (format == 0 || format == 2)
    return DrawRowsToBuffer(0, 0, Width, Height, dst, dx, dy, dw, dh, dpitch, palette, mirror, false);
  if (format == 3)
    return DrawTranslucentToBuffer(0, 0, Width, Height, dst, dx, dy, dw, dh, dpitch, palette, mirror);
  BlendOp op{palette->colors, Shades()};
  Blit(1, 0, 0, Width, Height, dst, dx, dy, dh, dpitch, mirror, false, 0, dw, op);
}

CSpriteFrame::Box CSpriteFrame::DrawnBox() const {
  if (!sdDrawnBoxFound) {
    // The stored pixels decoded once into marks, one to a pixel; the box is what the marks span.
    std::vector<uint16_t> marks(static_cast<size_t>(storedWidth) * static_cast<size_t>(storedHeight));
    DrawnPixelsOp op;
    Blit(format, storedX, storedY, storedWidth, storedHeight, marks.empty() ? nullptr : marks.data(), 0, 0,
         storedHeight, storedWidth * 2, false, false, 0, storedWidth, op);
    int32_t left = storedWidth, top = storedHeight, right = -1, bottom = -1;
    for (int32_t y = 0; y < storedHeight; ++y) {
      const uint16_t* row = marks.data() + static_cast<size_t>(y) * static_cast<size_t>(storedWidth);
      for (int32_t x = 0; x < storedWidth; ++x) {
        if (!row[x]) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y;
      }
    }
    if (right >= 0) sdDrawnBox = {storedX + left, storedY + top, right - left + 1, bottom - top + 1};
    sdDrawnBoxFound = true;
  }
  if (sdDrawnBox.width <= 0) return {};
  const Vorlix__SheetFrameInfo& hd = spriteSheetInfo;
  const int32_t left = std::max(sdDrawnBox.x - hd.marginLeft, CroppedX);
  const int32_t top = std::max(sdDrawnBox.y - hd.marginTop, CroppedY);
  const int32_t right = std::min(sdDrawnBox.x + sdDrawnBox.width + hd.marginRight, CroppedX + CroppedWidth);
  const int32_t bottom =
      std::min(sdDrawnBox.y + sdDrawnBox.height + hd.marginBottom, CroppedY + CroppedHeight);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}
