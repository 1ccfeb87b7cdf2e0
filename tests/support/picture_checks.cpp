/*
 * Judges screenshots by their pixels: whether a pointer, something in a box, a legible text or a
 * wide layout is there. ParsePictureSpec reads a list of such checks, and RunPictureChecks hands
 * its items to the Check functions and gathers the failures as lines. Pointer places are given on
 * the 800 x 600 central area and carried to window pixels by GeometryOf; boxes and texts are in
 * window pixels already. CompareWithReference works apart from these, on block means against a
 * reduced reference, and FindStandIns and ScreenTextsOfLog work on text alone. The geometries kept
 * by window size are shared between calls, under a lock.
 */
#include "support/picture_checks.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "render/sdlgraph.h"
#include "shell/mousemgr.h"
#include "support/def_writer.h"
#include "support/sample_sprites.h"

namespace {

int Red(uint32_t c) {
  return static_cast<int>((c >> 16) & 0xff);
}
int Green(uint32_t c) {
  return static_cast<int>((c >> 8) & 0xff);
}
int Blue(uint32_t c) {
  return static_cast<int>(c & 0xff);
}
// Makes an opaque colour. Each channel is cut to 0 to 255 first, since a larger value would spill
// into the bits of the next channel.
uint32_t Argb(int r, int g, int b) {
  return 0xff000000u | static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16 |
         static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8 | static_cast<uint32_t>(std::clamp(b, 0, 255));
}
// The largest difference of one channel.
int Distance(uint32_t a, uint32_t b) {
  // Alpha takes no part: two colours that differ only in it are at distance 0.
  return std::max({std::abs(Red(a) - Red(b)), std::abs(Green(a) - Green(b)), std::abs(Blue(a) - Blue(b))});
}

// The mask drops alpha, so 0xff0080ff is written as #0080ff.
std::string Hex(uint32_t c) {
  char text[16];
  snprintf(text, sizeof text, "#%06x", c & 0xffffffu);
  return text;
}

std::string Fixed(double v, int digits) {
  char text[32];
  snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// The rectangle cut to the picture; empty when it lies outside.
PictureRect Clip(const PictureRect& r, const Picture& p) {
  // Right and bottom are clamped from left and top upwards, so the size never goes below 0. In a
  // picture 10 wide, x = -5 with w = 20 gives 0 to 10, and x = 12 with w = 5 gives left 10 and
  // width 0.
  const int left = std::clamp(r.x, 0, p.width), top = std::clamp(r.y, 0, p.height);
  const int right = std::clamp(r.x + r.w, left, p.width), bottom = std::clamp(r.y + r.h, top, p.height);
  return {left, top, right - left, bottom - top};
}

// The mean colour of a rectangle (already inside the picture and not empty).
uint32_t Mean(const Picture& p, const PictureRect& r) {
  long r0 = 0, g0 = 0, b0 = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const uint32_t c = p.At(x, y);
      r0 += Red(c);
      g0 += Green(c);
      b0 += Blue(c);
    }
  // Half of n is added before each division to round to the nearest level: a sum of 7 over 4
  // pixels gives (7 + 2) / 4 = 2, where plain division would give 1.
  const long n = static_cast<long>(r.w) * r.h;
  return Argb(static_cast<int>((r0 + n / 2) / n), static_cast<int>((g0 + n / 2) / n),
              static_cast<int>((b0 + n / 2) / n));
}

// Colours grouped by their five high bits a channel, so that the few shades scaling and compression make of
// one colour count as one; each group answers the mean of its pixels.
class ColourCounts {
 public:
  void Add(uint32_t c) {
    // The shift brings each channel's five high bits to the bottom of its byte, and the mask
    // clears what came in from the channel above. Levels 200 and 207 both give 25 and share a
    // group; 208 gives 26 and starts another.
    Group& g = groups_[(c >> 3) & 0x1f1f1fu];
    ++g.count;
    g.r += Red(c);
    g.g += Green(c);
    g.b += Blue(c);
  }
  bool Empty() const { return groups_.empty(); }
  // The most common group's mean colour and its share of the pixels.
  uint32_t Commonest(long* count = nullptr) const {
    const Group* best = nullptr;
    // Only a larger count replaces the best one, so among equal groups the lowest key wins and the
    // order in which pixels were added does not matter.
    for (const auto& [key, g] : groups_)
      if (!best || g.count > best->count) best = &g;
    // With no pixels the answer is 0, and count is left as the caller set it.
    if (!best) return 0;
    if (count) *count = best->count;
    return Argb(static_cast<int>(best->r / best->count), static_cast<int>(best->g / best->count),
                static_cast<int>(best->b / best->count));
  }

 private:
  struct Group {
    long count = 0;
    long r = 0, g = 0, b = 0;
  };
  std::map<uint32_t, Group> groups_;
};

// A colour's relative luminance, 0 (black) to 1 (white).
double Luminance(uint32_t c) {
  // The channels are stored on the sRGB curve, so each is turned back to linear light before the
  // weighted sum. The weights add up to 1: white gives 1, and pure blue only 0.0722.
  auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(Red(c)) + 0.7152 * linear(Green(c)) + 0.0722 * linear(Blue(c));
}

// A pixel stands out from a colour when a channel differs by more than this: above what scaling and
// compression make of one colour, below any colour a text is meant to be seen in.
constexpr int kStandsOut = 24;

// What stands out in a rectangle: the rectangle's most common colour (its background), how many pixels
// stand out from it, and the most common of those (the ink of a text).
struct Ink {
  uint32_t ground = 0;
  long count = 0;
  uint32_t commonest = 0;
};
// False when nothing of the rectangle lies in the picture.
bool InkOf(const Picture& shot, const PictureRect& rect, Ink& ink) {
  const PictureRect r = Clip(rect, shot);
  if (r.w == 0 || r.h == 0) return false;
  // Two passes are needed: the background is known only once all pixels are counted, and only then
  // can a pixel be said to stand out from it.
  ColourCounts all, standing;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) all.Add(shot.At(x, y));
  ink.ground = all.Commonest();
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (Distance(shot.At(x, y), ink.ground) > kStandsOut) {
        standing.Add(shot.At(x, y));
        ++ink.count;
      }
  // This is 0 when nothing stood out, which looks like black, so callers must look at count before
  // they use it.
  ink.commonest = standing.Commonest();
  return true;
}

// A letter is more than a few pixels; a speck of noise is not a text.
constexpr long kLeastInk = 6;

}  // namespace

void Picture::Fill(int x, int y, int w, int h, uint32_t argb) {
  // Cutting first keeps every Set inside the picture; a rectangle wholly outside paints nothing.
  const PictureRect r = Clip({x, y, w, h}, *this);
  for (int row = r.y; row < r.y + r.h; ++row)
    for (int col = r.x; col < r.x + r.w; ++col) Set(col, row, argb);
}

bool LoadPicture(const std::string& path, Picture& picture, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = "cannot read " + path + ": " + IMG_GetError();
    return false;
  }
  // Whatever the file holds, the pixels become 32-bit words with alpha on top, the layout that
  // Red, Green and Blue take apart.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) {
    error = "cannot convert " + path + ": " + SDL_GetError();
    return false;
  }
  picture = Picture(argb->w, argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    // Rows of a surface lie pitch bytes apart, which can be more than four bytes a pixel, so each
    // row is found by the pitch and copied on its own into the picture's unpadded rows.
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                          static_cast<size_t>(y) * static_cast<size_t>(argb->pitch));
    std::copy(row, row + argb->w, picture.pixels.begin() + static_cast<ptrdiff_t>(y) * argb->w);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return true;
}

bool SavePicture(const std::string& path, const Picture& picture, std::string& error) {
  // SDL takes a pointer to writable pixels and uses that memory without copying it, so this copy
  // has to live until the surface is freed.
  std::vector<uint32_t> pixels = picture.pixels;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), picture.width, picture.height, 32,
                                                            picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = std::string("cannot make a surface: ") + SDL_GetError();
    return false;
  }
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!saved) error = "cannot write " + path + ": " + IMG_GetError();
  SDL_FreeSurface(surface);
  return saved;
}

std::string Describe(const PictureRect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.w) + " x " +
         std::to_string(r.h);
}

// --- Geometry -------------------------------------------------------------------------------------

double ShotGeometry::WindowX(double centralX) const {
  // Central coordinates start centreLeft pixels into the enlarged picture, which is then scaled to
  // the screen's width. With centreLeft 100, an enlarged width of 1000 and a screen 2000 wide at x
  // = 0, central x 50 falls at (100 + 50) * 2000 / 1000 = 300.
  return screen.x + (centreLeft + centralX) * screen.w / enlargedWidth;
}

double ShotGeometry::WindowY(double centralY) const {
  // The picture counts as 600 high at any width, so no offset such as centreLeft is needed here.
  return screen.y + centralY * screen.h / 600.0;
}

ShotGeometry GeometryOf(int windowWidth, int windowHeight) {
  // The screen layer logs each step of its working to the console: once a size is enough.
  static std::mutex lock;
  static std::map<std::pair<int, int>, ShotGeometry> known;
  // Held while the geometry is worked out too, so two threads asking for one new size do not both
  // compute it.
  std::lock_guard<std::mutex> hold(lock);
  const auto found = known.find({windowWidth, windowHeight});
  if (found != known.end()) return found->second;
  // The texture limit only cuts windows far wider than any picture here.
  const VorlixScreenGeometry g = vorlix_computeScreenGeometry(
      static_cast<uint32_t>(windowWidth), static_cast<uint32_t>(windowHeight), 2, 1 << 15);
  const SDL_Rect r = vorlix_pictureRect(g);
  ShotGeometry s;
  s.enlargedWidth = g.enlargedWidth;
  s.screen = {r.x, r.y, r.w, r.h};
  // What is wider than 800 is shared between the two sides: 1066 leaves 133 on the left.
  s.centreLeft = (g.enlargedWidth - 800) / 2;
  known[{windowWidth, windowHeight}] = s;
  return s;
}

// --- The pointer ----------------------------------------------------------------------------------

std::vector<PointerFrame> SampleCursorFrames(int set) {
  std::vector<PointerFrame> frames;
  // The -1 that CursorSetNamed gives for an unknown word ends here too, with an empty list.
  if (set < 0 || set >= CURSOR_SET_COUNT) return frames;
  std::string name = kCursorSetNames[set];
  // Both names are put in lower case, so the comparison below does not depend on how either is
  // written.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const SampleSprite& sprite : SampleSprites()) {
    std::string spriteName = sprite.name;
    std::transform(spriteName.begin(), spriteName.end(), spriteName.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (spriteName != name) continue;
    for (const DefGroupSpec& group : sprite.def.groups) {
      // Only group 0 is taken. The place of a frame in it is also the number its hot spot is asked
      // for by.
      if (group.index != 0) continue;
      for (size_t f = 0; f < group.frames.size(); ++f) {
        const DefFrameSpec& frame = group.frames[f];
        // A full size of 0 means that the frame is no larger than its stored part.
        const int w = frame.fullWidth ? frame.fullWidth : frame.stored.width;
        const int h = frame.fullHeight ? frame.fullHeight : frame.stored.height;
        PointerFrame pointer;
        pointer.name = frame.name;
        pointer.image = Picture(w, h, 0);
        for (int y = 0; y < frame.stored.height; ++y)
          for (int x = 0; x < frame.stored.width; ++x) {
            // The stored part sits at its cropped offset within the full frame; pixels that would
            // land right of or below the full size are dropped.
            const int px = frame.croppedX + x, py = frame.croppedY + y;
            if (px < w && py < h)
              pointer.image.Set(px, py, DefIndexArgb(sprite.def.palette, frame.stored.At(x, y)));
          }
        const CursorHotSpot hot = CursorHotSpotOf(set, static_cast<int32_t>(f));
        pointer.hotX = hot.x;
        pointer.hotY = hot.y;
        frames.push_back(std::move(pointer));
      }
    }
  }
  return frames;
}

int CursorSetNamed(const std::string& word) {
  // The position in this list is the set's number, so the order must follow the numbering of the
  // sets: "combat" gives 2. Case counts here: "Combat" gives -1.
  static const char* const kNames[CURSOR_SET_COUNT] = {"default", "adventure", "combat", "spell", "artifact"};
  for (int set = 0; set < CURSOR_SET_COUNT; ++set)
    if (word == kNames[set]) return set;
  return -1;
}

// Lays each frame over the shot with its hot spot on (x, y), tries the nine offsets within kReach,
// and keeps the largest share of the frame's pixels found in the shot. A share of 0.8 passes.
CheckResult CheckPointerAt(const Picture& shot, double x, double y, const std::vector<PointerFrame>& frames) {
  const ShotGeometry g = GeometryOf(shot.width, shot.height);
  // Channel tolerance: the SD screen keeps 16 bits of a colour, the HD cursor is a compressed sheet scaled
  // to the window. Twenty levels keep the cursor's own pixels and leave out ground of a near colour (the
  // green visit cursor found a tenth of its pixels in the map's grass).
  constexpr int kTolerance = 20;
  // A pixel either way is still the mouse's place to a player: the hot spots of a set's frames differ by
  // that much, and so do the window's rounding and the cursor's own scaled draw.
  constexpr int kReach = 1;
  // Stays at -1 when there was no frame with enough pixels to compare, which tells that case from
  // a frame of which nothing matched.
  double best = -1;
  std::string bestName;
  int bestDx = 0, bestDy = 0;
  for (const PointerFrame& frame : frames) {
    const Picture& image = frame.image;
    // Places outside the image are not solid, so pixels on its border never pass the neighbour
    // test below.
    auto solid = [&image](int fx, int fy) {
      return fx >= 0 && fy >= 0 && fx < image.width && fy < image.height && (image.At(fx, fy) >> 24) == 0xff;
    };
    // Only pixels with eight solid neighbours are compared, because scaling blends the outline of
    // a cursor with the ground behind it. A solid 5 x 5 square keeps 9 such pixels, a 4 x 4 one
    // only 4.
    std::vector<std::pair<int, int>> inside;
    for (int fy = 0; fy < image.height; ++fy)
      for (int fx = 0; fx < image.width; ++fx) {
        bool all = true;
        for (int dy = -1; dy <= 1 && all; ++dy)
          for (int dx = -1; dx <= 1 && all; ++dx) all = solid(fx + dx, fy + dy);
        if (all) inside.emplace_back(fx, fy);
      }
    // With so few pixels, a chance match or two would already make a large share.
    if (inside.size() < 8) continue;
    for (int oy = -kReach; oy <= kReach; ++oy)
      for (int ox = -kReach; ox <= kReach; ++ox) {
        size_t matched = 0;
        for (const auto& [fx, fy] : inside) {
          // The added half aims at the middle of a cursor pixel. At a scale of 2 with no offsets,
          // x = 100, hotX = 3 and fx = 5 give 102.5, so window pixel 205. Rounding down, unlike a
          // plain cast, keeps -0.4 outside the window as -1 instead of moving it to 0.
          const int wx = static_cast<int>(std::floor(g.WindowX(x + ox - frame.hotX + fx + 0.5)));
          const int wy = static_cast<int>(std::floor(g.WindowY(y + oy - frame.hotY + fy + 0.5)));
          if (wx >= 0 && wy >= 0 && wx < shot.width && wy < shot.height &&
              Distance(shot.At(wx, wy), image.At(fx, fy)) <= kTolerance)
            ++matched;
        }
        // Pixels that fall outside the window stay in the divisor, so a cursor half cut off by the
        // window's edge reaches 0.5 at most.
        const double share = static_cast<double>(matched) / static_cast<double>(inside.size());
        // The first of equal shares is kept, and the offsets are tried from (-1, -1) on.
        if (share > best) {
          best = share;
          bestName = frame.name;
          bestDx = ox;
          bestDy = oy;
        }
      }
  }
  const std::string place = "(" + Fixed(x, 0) + ", " + Fixed(y, 0) + ")";
  if (best < 0) return {false, "no cursor frame to look for at " + place};
  std::string finding = "the best frame, " + bestName + ", shows " + Fixed(100 * best, 0) +
                        " in a hundred of its pixels at " + place;
  if (bestDx || bestDy)
    finding += " moved by (" + std::to_string(bestDx) + ", " + std::to_string(bestDy) + ")";
  if (best >= 0.8) return {true, finding};
  return {false, "no pointer at the mouse's place: " + finding + ", 80 wanted"};
}

// --- Boxes, strips and texts ----------------------------------------------------------------------

CheckResult CheckNotEmpty(const Picture& shot, const PictureRect& box) {
  Ink ink;
  if (!InkOf(shot, box, ink)) return {false, "the box " + Describe(box) + " lies outside the picture"};
  // The background is whatever colour is commonest in the box, so a box filled with one flat
  // colour counts as empty, whatever that colour is.
  const std::string finding = std::to_string(ink.count) + " pixels stand out from its " + Hex(ink.ground);
  if (ink.count >= kLeastInk) return {true, finding};
  return {false, "the box " + Describe(box) + " is empty: " + finding};
}

// Compares the two strips block by block, each block with the one at the same distance from the
// left edge of the other strip. Strips tiled alike come out nearly equal and fail; a scene that
// runs across the whole width differs and passes.
CheckResult CheckNoSideAreas(const Picture& shot) {
  const ShotGeometry g = GeometryOf(shot.width, shot.height);
  const int side = g.centreLeft;
  // The side areas end in an edge piece against the central area (a marble column, a leather strip, up to
  // 32 pixels) that differs between the two: the left strip's at its right end, the right strip's at its
  // left. The tiles between are the same on both sides, each strip tiled from its own left edge.
  constexpr int kEdge = 36, kBlock = 8;
  // The bounds come to 2 * 36 + 2 * 8 = 88, so a side below 88 passes unmeasured. From 88 on, each
  // row has at least two blocks, which also keeps the division by blocks below from being one by
  // zero.
  if (side - 2 * kEdge < 2 * kBlock)
    return {true, "the window is not wide: no strips beside the central area"};
  const double scaleX = static_cast<double>(g.screen.w) / g.enlargedWidth;
  const double scaleY = g.screen.h / 600.0;
  const int rightStart = g.enlargedWidth - side;
  long total = 0, blocks = 0;
  for (int gy = 0; gy + kBlock <= 600; gy += kBlock)
    for (int gx = kEdge; gx + kBlock <= side - kEdge; gx += kBlock) {
      auto block = [&](int left) {
        // Near edges are rounded up and far ones down, so only window pixels wholly inside the
        // block are averaged. At a scale of 1.2 the block at 44 spans 52.8 to 62.4, and pixels 53
        // to 61 are used.
        const int x0 = g.screen.x + static_cast<int>(std::ceil(left * scaleX));
        const int x1 = g.screen.x + static_cast<int>(std::floor((left + kBlock) * scaleX));
        const int y0 = g.screen.y + static_cast<int>(std::ceil(gy * scaleY));
        const int y1 = g.screen.y + static_cast<int>(std::floor((gy + kBlock) * scaleY));
        return Mean(shot, Clip({x0, y0, x1 - x0, y1 - y0}, shot));
      };
      const uint32_t a = block(gx), b = block(rightStart + gx);
      total += std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b));
      ++blocks;
    }
  // The same tiles resampled at another phase differ by a few levels; different pictures by tens.
  const double mean = static_cast<double>(total) / (3.0 * blocks);
  const std::string finding =
      "the strips beside the central area differ by " + Fixed(mean, 1) + " levels a channel on average";
  // Here the larger difference is the good result: it means that the two strips are not the same
  // tiles.
  if (mean > 6) return {true, finding};
  return {false, "the wide window shows side areas: " + finding + " (the same tiles on both sides)"};
}

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The lighter colour always goes on top, so the order of the arguments does not matter. The 0.05
  // keeps black from giving a division by zero: white on black is 1.05 / 0.05 = 21, and equal
  // colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

CheckResult CheckTextContrast(const Picture& shot, const PictureRect& text, double minimum) {
  Ink ink;
  if (!InkOf(shot, text, ink)) return {false, "the text " + Describe(text) + " lies outside the picture"};
  // This has to come before the ratio: with no ink, commonest is 0, and the contrast of black
  // would be reported for a text that is not there.
  if (ink.count < kLeastInk)
    return {false, "no text stands out in " + Describe(text) + ": all of it is about its background " +
                       Hex(ink.ground)};
  const uint32_t ground = ink.ground;
  // The commonest ink stands for the letters rather than the mean of all ink, which the
  // half-blended pixels at their edges would pull towards the background.
  const uint32_t letters = ink.commonest;
  const double ratio = ContrastRatio(ground, letters);
  const std::string finding =
      "the text " + Hex(letters) + " on " + Hex(ground) + " has a contrast of " + Fixed(ratio, 2) + ":1";
  if (ratio >= minimum) return {true, finding};
  return {false, "the text in " + Describe(text) + " is hard to read: " + finding + ", at least " +
                     Fixed(minimum, 1) + ":1 wanted"};
}

// --- Stand-ins ------------------------------------------------------------------------------------

std::vector<std::string> FindStandIns(const std::string& text) {
  // The words a game numbers in its own texts.
  static const std::set<std::string> kNumbered = {"day",   "week", "month", "year",
                                                  "round", "turn", "level", "player"};
  auto numbered = [](std::string word) {
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    return kNumbered.count(word) > 0;
  };
  // A text's sentences and parts, with the line breaks a log writes as "\n".
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash before any other character, or at the very end, is kept as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      plain += '\n';
      ++i;
    } else {
      plain += text[i];
    }
  }
  // A segment's words: letters (a name, an apostrophe allowed) and whole numbers (a comma after one is
  // the sentence's); anything else ("50%", "2x") is neither.
  auto isWord = [](const std::string& t) {
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isalpha(c) || c == '\''; });
  };
  // The token comes by value, so the comma is taken off a copy. A comma alone becomes empty and is
  // no number.
  auto isNumber = [](std::string t) {
    if (!t.empty() && t.back() == ',') t.pop_back();
    return !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  std::vector<std::string> found;
  std::string part;
  auto look = [&](const std::string& segment) {
    std::istringstream words(segment);
    std::vector<std::string> tokens;
    for (std::string t; words >> t;) tokens.push_back(t);
    // A whole sentence of a few words and a number: a table's row named by its number (but "Saved as
    // Day 1": a name a game numbers may end a sentence).
    const size_t n = tokens.size();
    // "Town guard 12" is reported whole, and no capital letter is asked for here. "Saved as Day 1"
    // is let by because of the word before its number, and the loop below passes over it for the
    // same reason.
    if (n >= 2 && n <= 5 && isNumber(tokens[n - 1]) && !numbered(tokens[n - 2]) &&
        std::all_of(tokens.begin(), tokens.end() - 1, isWord)) {
      // At least two tokens were read, so the segment has a character that is not a space and the
      // position given to substr is valid.
      found.push_back(segment.substr(segment.find_first_not_of(' ')));
      return;
    }
    // A name and its number inside a sentence.
    for (size_t i = 0; i + 1 < n; ++i)
      if (isWord(tokens[i]) && std::isupper(static_cast<unsigned char>(tokens[i][0])) &&
          isNumber(tokens[i + 1]) && !numbered(tokens[i]))
        found.push_back(tokens[i] + " " + tokens[i + 1]);
  };
  for (char c : plain) {
    // strchr also finds the zero that ends its list, so a zero byte in the text closes a segment
    // as well.
    if (std::strchr(".!?:;\"()\n", c)) {
      look(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // The last segment may have no mark after it, so it is looked at here.
  look(part);
  return found;
}

std::vector<std::string> ScreenTextsOfLog(const std::string& log) {
  std::vector<std::string> texts;
  std::istringstream in(log);
  std::string line;
  static const std::string kAnswered = "autopilot: answered \"";
  static const char* const kPrefixes[] = {"popup: ", "battle: ", "box: ", "text: "};
  while (std::getline(in, line)) {
    // rfind from position 0 can match only at the start of the line, so the words further along in
    // a line do not count.
    if (line.rfind(kAnswered, 0) == 0) {
      // The text runs to the last quote of the line, so quotes inside the answer are kept. When
      // the closing one is missing, the last quote is the opening one at the end of kAnswered, the
      // test below fails and the line gives nothing.
      const size_t end = line.rfind('"');
      if (end >= kAnswered.size()) texts.push_back(line.substr(kAnswered.size(), end - kAnswered.size()));
      continue;
    }
    // None of the prefixes begins another, so a line gives at most one text.
    for (const char* prefix : kPrefixes)
      if (line.rfind(prefix, 0) == 0) texts.push_back(line.substr(std::strlen(prefix)));
  }
  return texts;
}

// --- Reference pictures ---------------------------------------------------------------------------

Picture ReducePicture(const Picture& picture, int factor) {
  // Pixels beyond the last whole block are dropped: a width of 805 at a factor of 4 gives 201
  // blocks and leaves one column out.
  Picture reduced(picture.width / factor, picture.height / factor);
  for (int y = 0; y < reduced.height; ++y)
    for (int x = 0; x < reduced.width; ++x)
      reduced.Set(x, y, Mean(picture, {x * factor, y * factor, factor, factor}));
  return reduced;
}

Picture ReferenceOf(const Picture& picture) {
  Picture reference = ReducePicture(picture, kReferenceReduction);
  // Rounds to the nearest multiple of 8, with 256 cut to 255: 99 becomes 96, 100 becomes 104 and
  // 252 becomes 255. A channel moves by up to 4 levels, which the tolerance of a comparison has to
  // cover.
  auto round = [](int v) { return std::min(255, (v + 4) / 8 * 8); };
  for (uint32_t& p : reference.pixels) p = Argb(round(Red(p)), round(Green(p)), round(Blue(p)));
  return reference;
}

Picture EnlargeReference(const Picture& reference, int factor) {
  Picture large(reference.width * factor, reference.height * factor);
  for (int y = 0; y < large.height; ++y)
    for (int x = 0; x < large.width; ++x) large.Set(x, y, reference.At(x / factor, y / factor));
  return large;
}

// Reduces the shot as the reference was reduced, marks the unmasked blocks that differ by more
// than the tolerance, joins them into rectangles and paints a picture of the result. The factor
// must be the one the reference was made with.
Comparison CompareWithReference(const Picture& shot, const Picture& reference,
                                const std::vector<PictureRect>& masks, int factor, int tolerance) {
  Comparison c;
  // The sizes are compared in blocks, so at a factor of 4 any width from 800 to 803 fits a
  // reference 200 wide. On a mismatch no difference picture is made.
  if (shot.width / factor != reference.width || shot.height / factor != reference.height) {
    c.same = false;
    c.message = "the picture is " + std::to_string(shot.width) + " x " + std::to_string(shot.height) +
                ", the reference was made of one of " + std::to_string(reference.width * factor) + " x " +
                std::to_string(reference.height * factor);
    return c;
  }
  const Picture reduced = ReducePicture(shot, factor);
  // One pixel of overlap masks the whole block, since its mean mixes in the covered pixels. At a
  // factor of 4, a mask at x = 7 with w = 2 covers blocks 1 and 2; a mask that only touches a
  // block's edge leaves it compared.
  auto masked = [&](int bx, int by) {
    for (const PictureRect& m : masks)
      if (bx * factor < m.x + m.w && (bx + 1) * factor > m.x && by * factor < m.y + m.h &&
          (by + 1) * factor > m.y)
        return true;
    return false;
  };
  std::vector<uint8_t> differs(reduced.pixels.size(), 0);
  for (int y = 0; y < reduced.height; ++y)
    for (int x = 0; x < reduced.width; ++x)
      if (!masked(x, y) && Distance(reduced.At(x, y), reference.At(x, y)) > tolerance)
        differs[static_cast<size_t>(y) * reduced.width + x] = 1;
  // Neighbouring differing blocks (a gap of one block joins them) make one rectangle.
  std::vector<int> group(differs.size(), -1);
  for (int y = 0; y < reduced.height; ++y)
    for (int x = 0; x < reduced.width; ++x) {
      const size_t start = static_cast<size_t>(y) * reduced.width + x;
      if (!differs[start] || group[start] >= 0) continue;
      // The number is also the index its rectangle will have in differing, since that is added
      // once the walk ends.
      const int id = static_cast<int>(c.differing.size());
      int left = x, top = y, right = x, bottom = y;
      // An explicit stack keeps a large differing area from recursing deeply. Blocks get their
      // group when they are pushed, not when they are taken off, so none is pushed twice.
      std::vector<size_t> todo = {start};
      group[start] = id;
      while (!todo.empty()) {
        const size_t at = todo.back();
        todo.pop_back();
        const int ax = static_cast<int>(at % reduced.width), ay = static_cast<int>(at / reduced.width);
        left = std::min(left, ax);
        right = std::max(right, ax);
        top = std::min(top, ay);
        bottom = std::max(bottom, ay);
        // Reaches two blocks each way, diagonals included: blocks at x = 3 and x = 5 of a row
        // join, while 3 and 6 do so only through others between or near them.
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            const int nx = ax + dx, ny = ay + dy;
            if (nx < 0 || ny < 0 || nx >= reduced.width || ny >= reduced.height) continue;
            const size_t n = static_cast<size_t>(ny) * reduced.width + nx;
            if (differs[n] && group[n] < 0) {
              group[n] = id;
              todo.push_back(n);
            }
          }
      }
      // Back to pixels of the shot: blocks 2 to 4 at a factor of 4 give x = 8 and w = 12. These
      // are bounding boxes, so those of two separate groups may overlap.
      c.differing.push_back(
          {left * factor, top * factor, (right - left + 1) * factor, (bottom - top + 1) * factor});
    }
  c.difference = Picture(shot.width, shot.height);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t p = shot.At(x, y);
      // Pixels beyond the last whole block were not compared; they are painted like the block next
      // to them.
      const int bx = std::min(x / factor, reduced.width - 1), by = std::min(y / factor, reduced.height - 1);
      const bool d = differs[static_cast<size_t>(by) * reduced.width + bx] != 0;
      // Differing blocks get full red over a faint image, and the rest is darkened to a third so
      // that the red shows.
      c.difference.Set(
          x, y, d ? Argb(255, Green(p) / 4, Blue(p) / 4) : Argb(Red(p) / 3, Green(p) / 3, Blue(p) / 3));
    }
  // Drawn after the pixels, which would otherwise cover the outlines. A mask that reaches past the
  // shot is outlined along the shot's edge.
  for (const PictureRect& m : masks) {
    const PictureRect r = Clip(m, shot);
    for (int x = r.x; x < r.x + r.w; ++x) {
      c.difference.Set(x, r.y, 0xff4080ffu);
      if (r.h > 0) c.difference.Set(x, r.y + r.h - 1, 0xff4080ffu);
    }
    for (int y = r.y; y < r.y + r.h; ++y) {
      c.difference.Set(r.x, y, 0xff4080ffu);
      if (r.w > 0) c.difference.Set(r.x + r.w - 1, y, 0xff4080ffu);
    }
  }
  // Masked blocks were never marked, so this means alike outside the masks.
  c.same = c.differing.empty();
  if (!c.same) {
    c.message = std::to_string(c.differing.size()) +
                (c.differing.size() == 1 ? " rectangle differs" : " rectangles differ") + ":";
    for (size_t i = 0; i < c.differing.size() && i < 8; ++i) c.message += " " + Describe(c.differing[i]);
    if (c.differing.size() > 8) c.message += " ...";
  }
  return c;
}

// --- The list beside a reference ------------------------------------------------------------------

bool ParsePictureSpec(const std::string& text, PictureSpec& spec, std::string& error) {
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string kind;
    // Blank lines and comments still raise number, so an error names the line as an editor counts
    // it.
    if (!(words >> kind) || kind[0] == '#') continue;
    bool ok = true;
    std::string what;
    // Reads the label after the numbers without its leading blanks; a missing label gives an empty
    // string and is no error.
    auto rest = [&words] {
      std::string r;
      std::getline(words >> std::ws, r);
      return r;
    };
    if (kind == "mask" || kind == "box" || kind == "text") {
      PictureRect r;
      ok = static_cast<bool>(words >> r.x >> r.y >> r.w >> r.h) && r.w > 0 && r.h > 0;
      what = rest();
      // Items are added before the line is judged, so spec is to be used only when the function
      // returns true.
      if (kind == "mask") spec.masks.push_back(r);
      if (kind == "box") spec.boxes.emplace_back(r, what);
      if (kind == "text") spec.texts.emplace_back(r, what);
    } else if (kind == "pointer") {
      PictureSpec::Pointer p;
      std::string set;
      ok = static_cast<bool>(words >> p.x >> p.y >> set);
      const size_t colon = set.find(':');
      // "combat:2-5" asks for frames 2 to 5, both included. Without a colon, first and last keep
      // the values a Pointer starts with.
      if (ok && colon != std::string::npos) {
        char tail = 0;
        // The %c is there to catch anything after the second number: "2-5x" makes three
        // conversions instead of two and is refused.
        ok = sscanf(set.c_str() + colon + 1, "%d-%d%c", &p.first, &p.last, &tail) == 2 && p.first >= 0 &&
             p.first <= p.last;
        // Leaves the bare name of the set for CursorSetNamed.
        set.resize(colon);
      }
      p.set = CursorSetNamed(set);
      ok = ok && p.set >= 0;
      p.what = rest();
      spec.pointers.push_back(p);
    } else if (kind == "wide") {
      spec.wide = true;
    } else {
      ok = false;
    }
    if (!ok) {
      error = "line " + std::to_string(number) + ": \"" + line + "\" is not a check";
      return false;
    }
  }
  return true;
}

// Runs the checks in a fixed order, pointers, boxes, texts, then the wide one, and goes on after a
// failure, so the result lists them all. An empty result means that none failed. The masks play no
// part here.
std::vector<std::string> RunPictureChecks(const Picture& shot, const PictureSpec& spec,
                                          std::vector<std::string>* passed) {
  std::vector<std::string> failures;
  auto note = [&failures, passed](const CheckResult& r, const std::string& check, const std::string& what) {
    const std::string line = check + (what.empty() ? "" : " (" + what + ")") + ": " + r.message;
    if (!r.ok) failures.push_back(line);
    if (r.ok && passed) passed->push_back(line);
  };
  for (const PictureSpec::Pointer& p : spec.pointers) {
    std::vector<PointerFrame> frames = SampleCursorFrames(p.set);
    // The end is cut before the front, while positions are still frame numbers: with 10 frames and
    // a range of 2 to 5, six are kept and then the first two removed.
    if (static_cast<int>(frames.size()) > p.last + 1) frames.resize(static_cast<size_t>(p.last) + 1);
    // When first lies beyond the last frame, the minimum keeps the erase in range and the list
    // ends up empty, which CheckPointerAt reports as a failure.
    frames.erase(frames.begin(), frames.begin() + std::min(static_cast<size_t>(p.first), frames.size()));
    note(CheckPointerAt(shot, p.x, p.y, frames), "pointer", p.what);
  }
  for (const auto& [rect, what] : spec.boxes) note(CheckNotEmpty(shot, rect), "box", what);
  for (const auto& [rect, what] : spec.texts) note(CheckTextContrast(shot, rect), "text", what);
  if (spec.wide) note(CheckNoSideAreas(shot), "wide", "");
  return failures;
}
