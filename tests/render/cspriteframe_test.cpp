// The SD blitters of sprite frames: every encoding decoded from the writer's bytes and from hand-made
// bytes, drawn plain, mirrored, flipped, windowed, shadowed, darkened, translucent and blended, and clipped
// at every edge into a destination ringed with guard pixels. The expected pictures come from a model that
// reads the indexed picture itself, never the encoded bytes.
#include "render/cspriteframe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "render/palette.h"
#include "render/resourcemanager.h"
#include "support/def_writer.h"

namespace {

constexpr uint16_t kGuard = 0xBEEF;
constexpr uint16_t kGround = 0x7BCF;  // what the destination holds before a draw

// A destination of w x h pixels inside a buffer with a ring of guard pixels around it.
struct Guarded {
  static constexpr int kRing = 6;
  int w, h, stride;
  std::vector<uint16_t> buffer;

  Guarded(int width, int height)
      : w(width),
        h(height),
        stride(width + 2 * kRing),
        buffer(static_cast<size_t>(stride) * (height + 2 * kRing), kGuard) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) At(x, y) = static_cast<uint16_t>(kGround + x * 7 + y * 131);
  }
  uint16_t& At(int x, int y) { return buffer[static_cast<size_t>(y + kRing) * stride + x + kRing]; }
  uint16_t* Pixels() { return &At(0, 0); }
  int Pitch() const { return stride * 2; }
  // Where a guard pixel changed, or "".
  std::string GuardBroken() const {
    for (int y = 0; y < h + 2 * kRing; ++y)
      for (int x = 0; x < stride; ++x) {
        const bool inside = x >= kRing && x < kRing + w && y >= kRing && y < kRing + h;
        if (!inside && buffer[static_cast<size_t>(y) * stride + x] != kGuard)
          return "guard pixel (" + std::to_string(x - kRing) + ", " + std::to_string(y - kRing) + ") written";
      }
    return "";
  }
};

TPalette16 TestPalette() {
  uint16_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint16_t>(0x1000 + i * 97);
  return TPalette16(colours);
}

struct Shading {
  uint16_t half = 0x7BEF, quarter = 0x39E7;
  uint16_t Halve(uint16_t d) const { return static_cast<uint16_t>((d >> 1) & half); }
  uint16_t ThreeQuarters(uint16_t d) const {
    return static_cast<uint16_t>(((d >> 2) & quarter) + ((d >> 1) & half));
  }
  uint16_t Blend(uint16_t s, uint16_t d) const {
    return static_cast<uint16_t>(((s >> 1) & half) + ((d >> 1) & half));
  }
};

// The blitters, each with what it does to a destination pixel d for a picture index (the model).
enum class Blitter {
  Plain,
  PlainSkip,
  Windowed,
  WindowedOutline,
  Segmented,
  SegmentedOutline,
  Rows,
  RowsFlipped,
  Translucent,
  Shadow,
  Darkened
};
const char* Name(Blitter b) {
  const char* names[] = {"plain",       "plain, runs skipped",
                         "windowed",    "windowed with outline",
                         "segmented",   "segmented with outline",
                         "rows",        "rows flipped",
                         "translucent", "shadow",
                         "darkened"};
  return names[static_cast<int>(b)];
}

constexpr uint16_t kOutline = 0xF800;

// The first index an encoding writes as a literal (below it: run codes).
int FirstLiteral(int format) {
  return format == 0 ? 0 : format == 1 ? 8 : 7;
}

// The blitter's own encoding once the dispatch by format is done, and whether it draws at all.
int DecodedFormat(Blitter b, int format) {
  switch (b) {
    case Blitter::Translucent:
    case Blitter::Shadow:
      return format == 3 ? 3 : -1;
    case Blitter::Darkened:
      return format == 2 ? 2 : -1;
    default:
      return format;
  }
}

// What a pixel of index i does to d. The plain, windowed, segmented and rows draws hand frames of other
// encodings on as the dispatch table says, which this follows.
uint16_t Model(Blitter b, int format, const TPalette16& palette, uint8_t i, uint16_t d) {
  const Shading s;
  const bool literal = i >= FirstLiteral(format);
  const uint16_t colour = palette.colors[i];
  // Dispatch to the draw that really decodes the frame.
  if (b == Blitter::Plain || b == Blitter::PlainSkip) {
    if (format == 0 || format == 2) b = Blitter::Rows;
    if (format == 3) b = Blitter::Segmented;
  } else if (b == Blitter::Windowed || b == Blitter::WindowedOutline) {
    if (format == 0 || format == 2) b = Blitter::Rows;
    if (format == 3) b = b == Blitter::WindowedOutline ? Blitter::SegmentedOutline : Blitter::Segmented;
  } else if (b == Blitter::Segmented || b == Blitter::SegmentedOutline) {
    if (format == 0 || format == 2) b = Blitter::Rows;
    if (format == 1) b = b == Blitter::SegmentedOutline ? Blitter::WindowedOutline : Blitter::Windowed;
  } else if (b == Blitter::Rows || b == Blitter::RowsFlipped) {
    if (format == 1) b = Blitter::PlainSkip;
    if (format == 3) b = Blitter::Segmented;
  }
  switch (b) {
    case Blitter::Plain:
      return literal ? colour : colour;  // runs take their code's colour
    case Blitter::PlainSkip:
      return literal ? colour : d;
    case Blitter::Windowed:
      if (literal) return colour;
      if (i == 1 || i == 7) return s.ThreeQuarters(d);
      if (i == 4 || i == 6) return s.Halve(d);
      return d;
    case Blitter::WindowedOutline:
      if (literal) return colour;
      if (i == 1) return s.ThreeQuarters(d);
      if (i == 4) return s.Halve(d);
      if (i >= 5 && i <= 7) return kOutline;
      return d;
    case Blitter::Segmented:
      return literal ? colour : d;
    case Blitter::SegmentedOutline:
      return literal ? colour : i == 5 ? kOutline : d;
    case Blitter::Rows:
    case Blitter::RowsFlipped:
      return literal ? colour : d;
    case Blitter::Translucent:
      return literal ? s.Blend(colour, d) : d;
    case Blitter::Shadow:
      return literal ? d : i == 1 ? s.ThreeQuarters(d) : i == 4 ? s.Halve(d) : d;
    case Blitter::Darkened:
      return literal ? d : (i == 1 || i == 2) ? s.ThreeQuarters(d) : (i == 3 || i == 4) ? s.Halve(d) : d;
  }
  return d;
}

// A frame of fullW x fullH whose stored picture sits at (storedX, storedY).
struct FrameCase {
  IndexedPicture picture;
  int fullW, fullH, storedX, storedY;
};

// Every run code and literals, in runs that cross 32-pixel blocks and segment limits.
IndexedPicture Patterned(int w, int h) {
  IndexedPicture p{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int band = (x + y * 5) / (3 + y % 4);
      p.indexes.push_back(static_cast<uint8_t>(band % 3 == 0 ? band % 8 : 20 + (x * 13 + y * 7) % 200));
    }
  return p;
}

std::unique_ptr<CSpriteFrame> MakeFrame(const FrameCase& c, int format) {
  const std::string bytes = EncodeFrame(format, c.picture);
  return std::make_unique<CSpriteFrame>(
      "TEST.PCX", c.fullW, c.fullH, reinterpret_cast<const uint8_t*>(bytes.data()),
      static_cast<int32_t>(bytes.size()), format, c.picture.width, c.picture.height, c.storedX, c.storedY);
}

struct Draw {
  int sx, sy, w, h, dx, dy;
  bool mirror;
};

void Blit(CSpriteFrame& f, Blitter b, const Draw& d, Guarded& g, const TPalette16& palette) {
  uint16_t* p = g.Pixels();
  const int W = g.w, H = g.h, P = g.Pitch();
  switch (b) {
    case Blitter::Plain:
      return f.DrawToBuffer(d.sx, d.sy, d.w, d.h, p, d.dx, d.dy, W, H, P, &palette, d.mirror, false);
    case Blitter::PlainSkip:
      return f.DrawToBuffer(d.sx, d.sy, d.w, d.h, p, d.dx, d.dy, W, H, P, &palette, d.mirror, true);
    case Blitter::Windowed:
      return f.DrawWindowedToBuffer(d.sx, d.sy, d.w, d.h, p, d.dx, d.dy, W, H, P, &palette, d.mirror, 0);
    case Blitter::WindowedOutline:
      return f.DrawWindowedToBuffer(d.sx, d.sy, d.w, d.h, p, d.dx, d.dy, W, H, P, &palette, d.mirror,
                                    kOutline);
    case Blitter::Segmented:
      return f.DrawSegmentedToBuffer(d.sx, d.sy, d.w, d.h, p, d.dx, d.dy, W, H, P, &palette, d.mirror, 0);
    case Blitter::SegmentedOutline:
      return f.DrawSegmentedToBuffer(d.sx, d.sy, d.w, d.h, p, d.dx, d.dy, W, H, P, &palette, d.mirror,
                                     kOutline);
    case Blitter::Rows:
      return f.DrawRowsToBuffer(d.sx, d.sy, d.w, d.h, p, d.dx, d.dy, W, H, P, &palette, d.mirror, false);
    case Blitter::RowsFlipped:
      return f.DrawRowsToBuffer(d.sx, d.sy, d.w, d.h, p, d.dx, d.dy, W, H, P, &palette, d.mirror, true);
    case Blitter::Translucent:
      return f.DrawTranslucentToBuffer(d.sx, d.sy, d.w, d.h, p, d.dx, d.dy, W, H, P, &palette, d.mirror);
    case Blitter::Shadow:
      return f.DrawShadowToBuffer(d.sx, d.sy, d.w, d.h, p, d.dx, d.dy, W, H, P, &palette, d.mirror);
    case Blitter::Darkened:
      return f.DrawDarkenedToBuffer(d.sx, d.sy, d.w, d.h, p, d.dx, d.dy, W, H, P, &palette, d.mirror);
  }
}

// The model's picture: for each destination pixel of the asked rectangle, the frame pixel seen there
// (mirrored and flipped as asked), drawn when it lies in the stored picture and in [left, right) x the
// destination.
std::vector<uint16_t> Expected(const FrameCase& c, int format, Blitter b, const Draw& d, Guarded g,
                               const TPalette16& palette, int left, int right) {
  const int decoded = DecodedFormat(b, format);
  const bool vflip = b == Blitter::RowsFlipped && (format == 0 || format == 2);
  for (int y = 0; y < g.h; ++y)
    for (int x = std::max(left, 0); x < std::min(right, g.w); ++x) {
      if (decoded < 0) continue;
      const int seenX = d.sx + (x - d.dx), seenY = d.sy + (y - d.dy);
      if (x < d.dx || x >= d.dx + d.w || y < d.dy || y >= d.dy + d.h) continue;
      const int fx = d.mirror ? c.fullW - 1 - seenX : seenX;
      const int fy = vflip ? c.fullH - 1 - seenY : seenY;
      const int px = fx - c.storedX, py = fy - c.storedY;
      if (px < 0 || py < 0 || px >= c.picture.width || py >= c.picture.height) continue;
      g.At(x, y) = Model(b, format, palette, c.picture.At(px, py), g.At(x, y));
    }
  std::vector<uint16_t> out;
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) out.push_back(g.At(x, y));
  return out;
}

std::string FirstDifference(const std::vector<uint16_t>& got, const std::vector<uint16_t>& want, int w) {
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i]) {
      std::ostringstream out;
      out << "first difference at (" << i % w << ", " << i / w << "): 0x" << std::hex << got[i]
          << ", expected 0x" << want[i];
      return out.str();
    }
  return "";
}

class SpriteFrameBlit : public testing::Test {
 protected:
  void SetUp() override {
    ResourceManager::SetPixelFormat(0xF800, 0x07E0, 0x001F);
    gHorizontalClipWindow = HorizontalClipWindow();
  }
  void TearDown() override { gHorizontalClipWindow = HorizontalClipWindow(); }
};

TEST_F(SpriteFrameBlit, EveryEncodingAndBlitterMatchesThePictureAtEveryEdge) {
  const TPalette16 palette = TestPalette();
  // A stored picture narrower than a block's multiple inside a larger frame, and one wide enough that
  // format 1 splits its runs at 256 pixels.
  const std::vector<FrameCase> frames = {{Patterned(70, 9), 90, 15, 12, 4},
                                         {Patterned(300, 2), 300, 2, 0, 0}};
  const Blitter blitters[] = {
      Blitter::Plain,       Blitter::PlainSkip,        Blitter::Windowed, Blitter::WindowedOutline,
      Blitter::Segmented,   Blitter::SegmentedOutline, Blitter::Rows,     Blitter::RowsFlipped,
      Blitter::Translucent, Blitter::Shadow,           Blitter::Darkened};
  for (const FrameCase& c : frames) {
    std::vector<Draw> draws = {
        {0, 0, c.fullW, c.fullH, 3, 2, false},  // whole, inside
        {0, 0, c.fullW, c.fullH, 3, 2, true},   // whole, mirrored
        {5, 1, 30, 6, -7, -3, false},           // part, cut at the left and the top
        {5, 1, 30, 6, -7, -3, true},
        {0, 0, c.fullW, c.fullH, 40, 8, false},  // cut at the right and the bottom
        {0, 0, c.fullW, c.fullH, 40, 8, true},
        {-6, -2, c.fullW + 12, c.fullH + 4, -1, -1, true},  // more than the frame, cut everywhere
        {20, 3, 40, 30, 0, 0, false},                       // taller than the frame
        {0, 0, c.fullW, c.fullH, 60, 0, false},             // all outside on the right
        {0, 0, c.fullW, c.fullH, -c.fullW, 0, true},        // all outside on the left
        {0, 0, c.fullW, c.fullH, 0, -c.fullH, false},       // all outside above
        {33, 0, 0, 5, 1, 1, false},                         // nothing asked
    };
    // Every position across each edge, a pixel at a time, for the draws that reach each decoder (the
    // others share their clipping and their walk to the first column), with the smaller frame.
    std::vector<Draw> sweep;
    if (c.picture.width == 70)
      for (int dx = -c.fullW - 1; dx <= 66; ++dx)
        for (bool mirror : {false, true}) sweep.push_back({0, 0, c.fullW, c.fullH, dx, 1, mirror});
    if (c.picture.width == 70)
      for (int dy = -c.fullH - 1; dy <= 13; ++dy)
        sweep.push_back({0, 0, c.fullW, c.fullH, -2, dy, dy % 2 != 0});
    for (int format = 0; format < 4; ++format) {
      std::unique_ptr<CSpriteFrame> frame = MakeFrame(c, format);
      for (Blitter b : blitters) {
        std::vector<Draw> all = draws;
        if (b == Blitter::Plain || b == Blitter::WindowedOutline || b == Blitter::RowsFlipped)
          all.insert(all.end(), sweep.begin(), sweep.end());
        for (const Draw& d : all) {
          Guarded g(64, 12);
          const std::vector<uint16_t> want = Expected(c, format, b, d, g, palette, 0, g.w);
          Blit(*frame, b, d, g, palette);
          std::vector<uint16_t> got;
          for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) got.push_back(g.At(x, y));
          const auto where = [&] {
            return std::string(Name(b)) + ", format " + std::to_string(format) + ", frame " +
                   std::to_string(c.picture.width) + " wide, draw (" + std::to_string(d.sx) + ", " +
                   std::to_string(d.sy) + ", " + std::to_string(d.w) + ", " + std::to_string(d.h) + ") at (" +
                   std::to_string(d.dx) + ", " + std::to_string(d.dy) + ")" + (d.mirror ? " mirrored" : "");
          };
          ASSERT_EQ(g.GuardBroken(), "") << where();
          ASSERT_EQ(FirstDifference(got, want, g.w), "") << where();
        }
      }
    }
  }
}

// The drawn box: what any draw of a frame can change. Pictures whose drawn part does not start at the
// stored picture's corner, one drawn only by a shadow run, a clear one, in every encoding inside a larger
// frame: the box is the span of the pixels that are not clear (format 0 draws every pixel), and no
// blitter's whole draw, unmirrored and unflipped, changes a pixel outside it (but the plain draw that fills
// runs, clear ones too).
TEST_F(SpriteFrameBlit, TheDrawnBoxHoldsEveryPixelADrawChangesAndNoMore) {
  const TPalette16 palette = TestPalette();
  auto picture = [](auto index) {
    IndexedPicture p{64, 10, {}};
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) p.indexes.push_back(static_cast<uint8_t>(index(x, y)));
    return p;
  };
  struct Case {
    const char* what;
    IndexedPicture picture;
  };
  const Case cases[] = {
      {"an outline away from the corner", picture([](int x, int y) {
         const bool inside = x >= 9 && x <= 40 && y >= 3 && y <= 7;
         return inside && (x == 9 || x == 40 || y == 3 || y == 7) ? 200 : 0;
       })},
      {"a shadow run alone", picture([](int x, int y) { return x >= 50 && x < 53 && y == 8 ? 4 : 0; })},
      {"clear", picture([](int, int) { return 0; })},
      {"drawn to every edge", Patterned(64, 10)},
  };
  const Blitter blitters[] = {Blitter::PlainSkip,   Blitter::Windowed,         Blitter::WindowedOutline,
                              Blitter::Segmented,   Blitter::SegmentedOutline, Blitter::Rows,
                              Blitter::Translucent, Blitter::Shadow,           Blitter::Darkened};
  for (const Case& c : cases) {
    const FrameCase frameCase{c.picture, 80, 14, 6, 2};
    for (int format = 0; format < 4; ++format) {
      SCOPED_TRACE(std::string(c.what) + ", format " + std::to_string(format));
      int left = 80, top = 14, right = -1, bottom = -1;
      for (int y = 0; y < c.picture.height; ++y)
        for (int x = 0; x < c.picture.width; ++x)
          if (format == 0 || c.picture.At(x, y) != 0) {
            left = std::min(left, x + 6), right = std::max(right, x + 6);
            top = std::min(top, y + 2), bottom = std::max(bottom, y + 2);
          }
      std::unique_ptr<CSpriteFrame> frame = MakeFrame(frameCase, format);
      const CSpriteFrame::Box box = frame->DrawnBox();
      if (right < 0) {
        EXPECT_EQ(box.width, 0);
        EXPECT_EQ(box.height, 0);
      } else {
        EXPECT_EQ((std::vector<int>{box.x, box.y, box.width, box.height}),
                  (std::vector<int>{left, top, right - left + 1, bottom - top + 1}));
      }
      for (Blitter b : blitters) {
        Guarded g(80, 14);
        const std::vector<uint16_t> before = g.buffer;
        Blit(*frame, b, {0, 0, 80, 14, 0, 0, false}, g, palette);
        for (int y = 0; y < g.h; ++y)
          for (int x = 0; x < g.w; ++x) {
            const bool inBox = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            const size_t at = static_cast<size_t>(y + Guarded::kRing) * g.stride + x + Guarded::kRing;
            if (inBox) continue;
            ASSERT_EQ(g.buffer[at], before[at]) << Name(b) << " changed (" << x << ", " << y << ")";
          }
      }
    }
  }
  // A bound HD entry's margins widen the box by as much on each side.
  std::unique_ptr<CSpriteFrame> framed = MakeFrame({cases[0].picture, 80, 14, 6, 2}, 1);
  framed->spriteSheetInfo.marginLeft = 2;
  framed->spriteSheetInfo.marginRight = 1;
  framed->spriteSheetInfo.marginTop = 1;
  framed->spriteSheetInfo.marginBottom = 3;
  framed->CroppedX = 4, framed->CroppedY = 1, framed->CroppedWidth = 67, framed->CroppedHeight = 14;
  const CSpriteFrame::Box widened = framed->DrawnBox();
  EXPECT_EQ((std::vector<int>{widened.x, widened.y, widened.width, widened.height}),
            (std::vector<int>{6 + 9 - 2, 2 + 3 - 1, 32 + 3, 5 + 4}));
}

TEST_F(SpriteFrameBlit, TheClipWindowCutsTheWindowedDrawOnlyWithinTheDestination) {
  const TPalette16 palette = TestPalette();
  const FrameCase c = {Patterned(70, 9), 70, 9, 0, 0};
  std::unique_ptr<CSpriteFrame> frame = MakeFrame(c, 1);
  struct Case {
    int left, width;
    int expectLeft, expectRight;  // what the draw may touch
  };
  const Case cases[] = {{10, 20, 10, 30}, {-50, 500, 0, 64}, {50, 100, 50, 64}, {70, 10, 64, 64}};
  for (const Case& k : cases) {
    gHorizontalClipWindow = {true, k.left, k.width};
    for (bool mirror : {false, true}) {
      const Draw d = {0, 0, 70, 9, -3, 1, mirror};
      Guarded g(64, 12);
      const std::vector<uint16_t> want =
          Expected(c, 1, Blitter::WindowedOutline, d, g, palette, k.expectLeft, k.expectRight);
      Blit(*frame, Blitter::WindowedOutline, d, g, palette);
      std::vector<uint16_t> got;
      for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) got.push_back(g.At(x, y));
      EXPECT_EQ(g.GuardBroken(), "") << k.left << " " << k.width;
      EXPECT_EQ(FirstDifference(got, want, g.w), "")
          << "window " << k.left << "+" << k.width << (mirror ? " mirrored" : "");
      // The plain draw ignores the window.
      Guarded plain(64, 12);
      const std::vector<uint16_t> whole = Expected(c, 1, Blitter::Plain, d, plain, palette, 0, 64);
      Blit(*frame, Blitter::Plain, d, plain, palette);
      std::vector<uint16_t> drawn;
      for (int y = 0; y < plain.h; ++y)
        for (int x = 0; x < plain.w; ++x) drawn.push_back(plain.At(x, y));
      EXPECT_EQ(FirstDifference(drawn, whole, plain.w), "");
    }
  }
}

// Literals in stretches of 96 pixels between transparent pixels: longer than the blocks a blend works in.
IndexedPicture LongLiterals(int w, int h) {
  IndexedPicture p{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.indexes.push_back(static_cast<uint8_t>((x + y) % 97 == 0 ? 0 : 20 + (x * 13 + y * 7) % 200));
  return p;
}

TEST_F(SpriteFrameBlit, BlendedDrawsTheWholeFrameByEncoding) {
  const TPalette16 palette = TestPalette();
  const Shading s;
  for (const FrameCase& c :
       {FrameCase{Patterned(40, 6), 44, 8, 2, 1}, FrameCase{LongLiterals(200, 3), 204, 5, 2, 1}})
    for (int format = 0; format < 4; ++format) {
      std::unique_ptr<CSpriteFrame> frame = MakeFrame(c, format);
      for (bool blend : {false, true})
        for (bool mirror : {false, true}) {
          Guarded g(c.fullW + 6, c.fullH + 2);
          Guarded model = g;
          frame->DrawBlendedToBuffer(g.Pixels(), 1, 1, g.w, g.h, g.Pitch(), &palette, mirror, blend);
          // Without blend: the plain draw, runs skipped. With it: the rows draw (0, 2), the translucent
          // draw (3), or format 1's literals blended.
          const Blitter b = !blend                         ? Blitter::PlainSkip
                            : (format == 0 || format == 2) ? Blitter::Rows
                                                           : Blitter::Translucent;
          const Draw d = {0, 0, c.fullW, c.fullH, 1, 1, mirror};
          std::vector<uint16_t> want;
          if (blend && format == 1) {
            for (int y = 0; y < model.h; ++y)
              for (int x = 0; x < model.w; ++x) {
                const int seenX = x - 1, seenY = y - 1;
                const int fx = mirror ? c.fullW - 1 - seenX : seenX;
                const int px = fx - c.storedX, py = seenY - c.storedY;
                if (seenX >= 0 && seenX < c.fullW && px >= 0 && py >= 0 && px < c.picture.width &&
                    py < c.picture.height && c.picture.At(px, py) >= 8)
                  model.At(x, y) = s.Blend(palette.colors[c.picture.At(px, py)], model.At(x, y));
                want.push_back(model.At(x, y));
              }
          } else {
            want = Expected(c, format, b, d, model, palette, 0, model.w);
          }
          std::vector<uint16_t> got;
          for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) got.push_back(g.At(x, y));
          EXPECT_EQ(g.GuardBroken(), "");
          EXPECT_EQ(FirstDifference(got, want, g.w), "")
              << c.picture.width << " wide, format " << format << (blend ? " blended" : "")
              << (mirror ? " mirrored" : "");
        }
    }
}

// The bytes of a frame with one row per string, each encoded by hand.
std::unique_ptr<CSpriteFrame> FromBytes(int format, int w, const std::vector<std::string>& rows,
                                        const std::string& blocks = "") {
  std::string table, body;
  const int h = static_cast<int>(rows.size());
  const size_t tableSize = format == 1 ? 4u * h : format == 2 ? 2u * h : blocks.size();
  for (const std::string& row : rows) {
    const size_t offset = tableSize + body.size();
    if (format == 1)
      for (int i = 0; i < 4; ++i) table += static_cast<char>((offset >> (8 * i)) & 0xFF);
    if (format == 2) table += std::string{static_cast<char>(offset & 0xFF), static_cast<char>(offset >> 8)};
    body += row;
  }
  const std::string bytes = (format == 3 ? blocks : table) + body;
  return std::make_unique<CSpriteFrame>("BYTES.PCX", w, h, reinterpret_cast<const uint8_t*>(bytes.data()),
                                        static_cast<int32_t>(bytes.size()), format);
}

std::vector<uint16_t> Row(Guarded& g, int y) {
  std::vector<uint16_t> out;
  for (int x = 0; x < g.w; ++x) out.push_back(g.At(x, y));
  return out;
}

TEST_F(SpriteFrameBlit, TheHandMadeBytesOfEachEncodingDecode) {
  const TPalette16 palette = TestPalette();
  const uint16_t* c = palette.colors;
  const Shading s;
  {
    // Format 1: a literal of 3 (10, 11, 12), then 4 pixels of code 0: 7 pixels; skip-runs leaves the run.
    auto frame = FromBytes(1, 7, {std::string("\xFF\x02\x0A\x0B\x0C\x00\x03", 7)});
    Guarded g(9, 1);
    const uint16_t before = g.At(5, 0);
    frame->DrawToBuffer(0, 0, 7, 1, g.Pixels(), 0, 0, g.w, g.h, g.Pitch(), &palette, false, true);
    EXPECT_EQ(g.At(0, 0), c[10]);
    EXPECT_EQ(g.At(2, 0), c[12]);
    EXPECT_EQ(g.At(5, 0), before) << "a run of code 0, skipped";
    frame->DrawToBuffer(0, 0, 7, 1, g.Pixels(), 0, 0, g.w, g.h, g.Pitch(), &palette, false, false);
    EXPECT_EQ(g.At(6, 0), c[0]) << "the run filled with colour 0";
    EXPECT_NE(g.At(7, 0), c[0]) << "and no further than 7 pixels";
  }
  {
    // Format 2: 0xE3 is a literal of 4 bytes; 0x9F is 32 pixels of code 4 (halved by the darkened draw).
    auto frame = FromBytes(2, 36, {std::string("\xE3\x14\x15\x16\x17\x9F", 6)});
    Guarded g(40, 1);
    const std::vector<uint16_t> before = Row(g, 0);
    frame->DrawRowsToBuffer(0, 0, 36, 1, g.Pixels(), 0, 0, g.w, g.h, g.Pitch(), &palette, false, false);
    EXPECT_EQ(g.At(3, 0), c[0x17]);
    EXPECT_EQ(g.At(4, 0), before[4]) << "runs are transparent in the rows draw";
    frame->DrawDarkenedToBuffer(0, 0, 36, 1, g.Pixels(), 0, 0, g.w, g.h, g.Pitch(), &palette, false);
    EXPECT_EQ(g.At(4, 0), s.Halve(before[4]));
    EXPECT_EQ(g.At(35, 0), s.Halve(before[35]));
    EXPECT_EQ(g.At(36, 0), before[36]) << "32 pixels, no more";
  }
  {
    // Format 3: a row of 64 pixels in two blocks; the block table lets a draw start at the second.
    const std::string row = std::string("\x1F", 1) + std::string("\xE1\x30\x31", 3) + std::string("\x9D", 1);
    const std::string blocks = std::string("\x04\x00\x05\x00", 4);  // block 0 at 4, block 1 at 5
    auto frame = FromBytes(3, 64, {row}, blocks);
    Guarded g(40, 1);
    const std::vector<uint16_t> before = Row(g, 0);
    frame->DrawSegmentedToBuffer(30, 0, 6, 1, g.Pixels(), 0, 0, g.w, g.h, g.Pitch(), &palette, false, 0);
    EXPECT_EQ(g.At(0, 0), before[0]) << "column 30, code 0";
    EXPECT_EQ(g.At(2, 0), c[0x30]) << "column 32 starts the second block";
    EXPECT_EQ(g.At(3, 0), c[0x31]);
    EXPECT_EQ(g.At(4, 0), before[4]) << "column 34 is code 4, transparent here";
    frame->DrawShadowToBuffer(34, 0, 30, 1, g.Pixels(), 5, 0, g.w, g.h, g.Pitch(), &palette, false);
    EXPECT_EQ(g.At(5, 0), s.Halve(before[5]));
    EXPECT_EQ(g.At(34, 0), s.Halve(before[34]));
    EXPECT_EQ(g.At(35, 0), before[35]) << "the row ends at 64";
  }
  {
    // A mirrored draw of a 10-pixel-wide frame at 0 puts stored column 0 at column 9.
    IndexedPicture p{10, 1, {}};
    for (int x = 0; x < 10; ++x) p.indexes.push_back(static_cast<uint8_t>(20 + x));
    for (int format = 0; format < 4; ++format) {
      if (format == 3) continue;  // needs a whole block
      const std::string bytes = EncodeFrame(format, p);
      // Length 0 stands for width x height: the raw frame's size.
      CSpriteFrame frame("MIRROR.PCX", 10, 1, reinterpret_cast<const uint8_t*>(bytes.data()),
                         format == 0 ? 0 : static_cast<int32_t>(bytes.size()), format);
      EXPECT_EQ(frame.DataLength(), static_cast<int32_t>(bytes.size()));
      Guarded g(12, 1);
      frame.DrawToBuffer(0, 0, 10, 1, g.Pixels(), 0, 0, g.w, g.h, g.Pitch(), &palette, true, false);
      EXPECT_EQ(g.At(9, 0), c[20]) << "format " << format;
      EXPECT_EQ(g.At(0, 0), c[29]) << "format " << format;
    }
  }
}

TEST_F(SpriteFrameBlit, TheOutlineColourDecidesTheWindowedShadowCodes) {
  const TPalette16 palette = TestPalette();
  const Shading s;
  // Format 1 runs of codes 5, 6 and 7, two pixels each.
  auto frame = FromBytes(1, 6, {std::string("\x05\x01\x06\x01\x07\x01", 6)});
  Guarded red(6, 1), plain(6, 1);
  const std::vector<uint16_t> before = Row(plain, 0);
  frame->DrawWindowedToBuffer(0, 0, 6, 1, red.Pixels(), 0, 0, 6, 1, red.Pitch(), &palette, false, 0xF800);
  EXPECT_EQ(Row(red, 0), std::vector<uint16_t>(6, 0xF800)) << "pure red over codes 5, 6 and 7";
  frame->DrawWindowedToBuffer(0, 0, 6, 1, plain.Pixels(), 0, 0, 6, 1, plain.Pitch(), &palette, false, 0);
  EXPECT_EQ(plain.At(0, 0), before[0]) << "code 5 without an outline is transparent";
  EXPECT_EQ(plain.At(2, 0), s.Halve(before[2])) << "code 6 halves";
  EXPECT_EQ(plain.At(4, 0), s.ThreeQuarters(before[4])) << "code 7 darkens to three quarters";
}

TEST_F(SpriteFrameBlit, ClippingFollowsTheStoredRectangleAndTheEdges) {
  // A 20 x 12 frame storing 10 x 8 at (4, 2).
  const std::string bytes(80, '\x30');
  const CSpriteFrame frame("CLIP.PCX", 20, 12, reinterpret_cast<const uint8_t*>(bytes.data()), 80, 0, 10, 8,
                           4, 2);
  struct Case {
    const char* what;
    int sx, sy, w, h, dx, dy;
    bool mirror, vflip;
    int clipLeft, clipRight;
    bool visible;
    int outSx, outSy, outW, outH, outDx, outDy;
  };
  const Case cases[] = {
      {"whole frame inside", 0, 0, 20, 12, 5, 5, false, false, 0, 100, true, 0, 0, 10, 8, 9, 7},
      {"3 rows above the top", 0, 0, 20, 12, 0, -3, false, false, 0, 100, true, 0, 1, 10, 7, 4, 0},
      {"mirrored", 0, 0, 20, 12, 0, 0, true, false, 0, 100, true, 0, 0, 10, 8, 6, 2},
      {"flipped", 0, 0, 20, 12, 0, 0, false, true, 0, 100, true, 0, 0, 10, 8, 4, 2},
      {"mirrored, cut at the left", 0, 0, 20, 12, -8, 0, true, false, 0, 100, true, 0, 0, 8, 8, 0, 2},
      {"cut by a window", 0, 0, 20, 12, 0, 0, false, false, 6, 10, true, 2, 0, 4, 8, 6, 2},
      {"mirrored, cut by a window", 0, 0, 20, 12, 0, 0, true, false, 6, 10, true, 6, 0, 4, 8, 6, 2},
      {"beside the stored part", 0, 0, 4, 12, 0, 0, false, false, 0, 100, false, 0, 0, 0, 0, 0, 0},
      {"below the bottom", 0, 0, 20, 12, 0, 40, false, false, 0, 100, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int sx = c.sx, sy = c.sy, w = c.w, h = c.h, dx = c.dx, dy = c.dy;
    const bool visible =
        frame.ClipToBuffer(sx, sy, w, h, dx, dy, 30, c.mirror, c.vflip, c.clipLeft, c.clipRight);
    EXPECT_EQ(visible, c.visible) << c.what;
    if (!visible || !c.visible) continue;
    EXPECT_EQ((std::vector<int>{sx, sy, w, h, dx, dy}),
              (std::vector<int>{c.outSx, c.outSy, c.outW, c.outH, c.outDx, c.outDy}))
        << c.what;
  }
}

TEST_F(SpriteFrameBlit, DataThatEndsTooSoonStopsTheRowAndTouchesNothingElse) {
  const TPalette16 palette = TestPalette();
  struct Case {
    const char* what;
    int format, w, h;
    std::string bytes;
  };
  const Case cases[] = {
      {"format 0 shorter than its rows", 0, 8, 4, std::string(20, '\x30')},
      {"format 1 without its offset table", 1, 8, 4, std::string("\x10\x00", 2)},
      {"format 1 row offset past the end", 1, 8, 1, std::string("\xFF\x00\x00\x00", 4)},
      {"format 1 literal past the end", 1, 8, 1, std::string("\x04\x00\x00\x00\xFF\x07\x30", 7)},
      {"format 1 row ending early", 1, 8, 1, std::string("\x04\x00\x00\x00\xFF\x01\x30\x31", 8)},
      {"format 2 segment past the end", 2, 8, 2, std::string("\x04\x00\x05\x00\xE7\x30", 6)},
      {"format 3 narrower than a block", 3, 20, 1, std::string("\xF3\x30\x31\x32\x33", 5)},
      {"format 3 block table past the end", 3, 64, 3, std::string("\x02\x00", 2)},
  };
  for (const Case& c : cases)
    for (bool mirror : {false, true}) {
      // Copied to the heap at its exact size, so that a read past it is caught.
      CSpriteFrame frame("SHORT.PCX", c.w, c.h, reinterpret_cast<const uint8_t*>(c.bytes.data()),
                         static_cast<int32_t>(c.bytes.size()), c.format);
      Guarded g(c.w + 4, c.h + 2);
      frame.DrawToBuffer(0, 0, c.w, c.h, g.Pixels(), 1, 1, g.w, g.h, g.Pitch(), &palette, mirror, false);
      frame.DrawWindowedToBuffer(0, 0, c.w, c.h, g.Pixels(), 1, 1, g.w, g.h, g.Pitch(), &palette, mirror, 5);
      frame.DrawShadowToBuffer(0, 0, c.w, c.h, g.Pixels(), 1, 1, g.w, g.h, g.Pitch(), &palette, mirror);
      frame.DrawDarkenedToBuffer(0, 0, c.w, c.h, g.Pixels(), 1, 1, g.w, g.h, g.Pitch(), &palette, mirror);
      EXPECT_EQ(g.GuardBroken(), "") << c.what;
    }
}

TEST_F(SpriteFrameBlit, PaletteCycledFramesAreChosenByName) {
  struct Case {
    const char* sheet;
    const char* frame;
    int flags, phases;
  };
  const Case cases[] = {
      {"WATRTL", "WATRTL07", PAL_CYCLE_WATER, 11},
      {"CLRRVR", "CLRRVR12", PAL_CYCLE_CLEAR_RIVER, 11},
      {"LAVRVR", "LAVRVR01", PAL_CYCLE_LAVA_RIVER, 8},
      {"MUDRVR", "MUDRVR00", PAL_CYCLE_MUD_RIVER, 11},
      {"LAVATL", "TVLB18", PAL_CYCLE_LAVA_TILE, 8},
      {"LAVATL", "TVLB23", PAL_CYCLE_LAVA_TILE, 8},
      {"LAVATL", "TVLB17", 0, 0},
      {"LAVATL", "TVLB24", 0, 0},
      {"DIRTTL", "TVLB20", 0, 0},
      {"LAVATL", "XTVLB20", 0, 0},
      {"ANY", "WATRTLCLRRVR", PAL_CYCLE_WATER, 11},
      {"ANY", "AVWATTAK", 0, 0},
  };
  for (const Case& c : cases) {
    int32_t flags = -1, phases = -1;
    SpriteFrameCycle(c.sheet, c.frame, flags, phases);
    EXPECT_EQ(flags, c.flags) << c.sheet << " / " << c.frame;
    EXPECT_EQ(phases, c.phases) << c.sheet << " / " << c.frame;
  }
}

}  // namespace
