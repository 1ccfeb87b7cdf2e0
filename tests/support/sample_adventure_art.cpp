#include "support/sample_adventure_art.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/sample_bitmaps.h"

namespace {

constexpr uint32_t kTypeMapObject = 67;
constexpr uint32_t kTypeTerrain = 69;
constexpr uint32_t kTypeInterface = 71;
constexpr uint32_t kTypeMapHero = 73;
constexpr int kHeroGroups = 5;  // the standing facings 0 to 4; 5 to 7 are drawn mirrored

// The ramp of each player colour among the sample art ramps.
constexpr uint8_t kOwnerRamps[8] = {ART_RED, ART_BLUE, ART_SAND, ART_GREEN, ART_GOLD, ART_PURPLE, ART_GREY, ART_BROWN};

std::string Numbered(const std::string& prefix, int n, int digits = 2) {
  char text[16];
  snprintf(text, sizeof text, "%0*d", digits, n);
  return prefix + text + ".pcx";
}

DefFrameSpec Frame(const std::string& name, int format, const Canvas8& c) {
  DefFrameSpec f;
  f.name = name;
  f.format = format;
  f.stored = c.p;
  return f;
}

SampleSprite Sprite(const std::string& name, uint32_t type, int w, int h, std::vector<DefGroupSpec> groups) {
  SampleSprite s;
  s.name = name;
  s.def.type = type;
  s.def.width = static_cast<uint32_t>(w);
  s.def.height = static_cast<uint32_t>(h);
  s.def.palette = SampleArtPalette();
  s.def.groups = std::move(groups);
  return s;
}

// The wedge in the corner (x0, y0) that shows the drawing's orientation, and the frame number's dots.
void Marks(Canvas8& c, int x0, int y0, int frame, uint8_t ink) {
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x <= 5 - y / 2 && x < 6; ++x)
      if (x <= y && x <= 5 - y) c.Set(x0 + 1 + x, y0 + 1 + y, ink);
  for (int bit = 0; bit < 6; ++bit)
    c.Fill(x0 + 2 + bit * 4, y0 + 28, 2, 2, (frame >> bit) & 1 ? ink : ArtShade(ART_GREY, 2));
}

const uint8_t kTerrainRamps[10] = {ART_BROWN, ART_SAND, ART_GREEN, ART_GREY, ART_PURPLE,
                                  ART_BROWN, ART_GREY, ART_RED,   ART_BLUE, ART_GREY};
const int kTerrainBase[10] = {10, 22, 10, 26, 8, 16, 4, 8, 12, 2};

// A shade of the terrain's ramp, moved from its base.
uint8_t TerrainShade(int terrain, int move) {
  return ArtShade(kTerrainRamps[terrain], std::clamp(kTerrainBase[terrain] + move, 0, 31));
}

Canvas8 TerrainTile(int terrain, int frame) {
  const uint8_t* kRamps = kTerrainRamps;
  const int* kBase = kTerrainBase;
  Canvas8 c(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int n = ArtNoise(x + frame * 32, y, 40 + terrain) / 48;
      const int wave = terrain == 8 ? ((x + 2 * y + frame) / 5) % 2 * 3 : 0;
      c.Set(x, y, ArtShade(kRamps[terrain], std::min(31, kBase[terrain] + n + wave)));
    }
  Marks(c, 0, 0, frame, ArtShade(ART_GOLD, 30));
  return c;
}

// A river or road piece: a band through the cell whose course depends on the frame.
Canvas8 Band(int frame, uint8_t ramp, int width, int light) {
  Canvas8 c(32, 32);
  const bool across = frame % 2 == 1;
  for (int i = 0; i < 32; ++i)
    for (int w = -width / 2; w < width / 2; ++w) {
      const int centre = 16 + (frame % 5 - 2) * i / 8;
      const uint8_t shade = ArtShade(ramp, light + (w + i) % 4);
      if (across)
        c.Set(i, centre + w, shade);
      else
        c.Set(centre + w, i, shade);
    }
  Marks(c, 0, 0, frame, ArtShade(ART_GOLD, 30));
  return c;
}

std::vector<DefFrameSpec> Frames(const std::string& prefix, int count, int format, Canvas8 (*paint)(int, int),
                                 int which) {
  std::vector<DefFrameSpec> frames;
  for (int f = 0; f < count; ++f) frames.push_back(Frame(Numbered(prefix, f), format, paint(which, f)));
  return frames;
}

// The shroud: cloud grey; an edge frame k covers the cell but for a clear notch on its lower right that
// grows with k (code k + 1 names the frame).
Canvas8 Shroud(int edge, int frame) {
  Canvas8 c(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (edge && x + y > 44 - frame % 12) continue;
      c.Set(x, y, ArtShade(ART_GREY, 4 + ArtNoise(x + frame * 7, y, 77) / 64 + (edge ? 2 : 0)));
    }
  Marks(c, 0, 0, frame, ArtShade(ART_GREY, 20));
  return c;
}

// A view corner ornament of 46 x 46 in the player colour of the frame.
Canvas8 Corner(int corner, int frame) {
  Canvas8 c(46, 46);
  const bool right = corner % 2 == 1, bottom = corner >= 2;
  for (int y = 0; y < 46; ++y)
    for (int x = 0; x < 46; ++x) {
      const int ex = right ? 45 - x : x, ey = bottom ? 45 - y : y;
      if (ex < 10 || ey < 10) c.Set(x, y, ArtShade(ART_GOLD, 14 + (ex + ey) % 8));
      if (ex >= 3 && ex < 8 && ey >= 3 && ey < 8) c.Set(x, y, ArtShade(kOwnerRamps[frame % 8], 24));
    }
  Marks(c, 12, 12, frame, ArtShade(ART_RED, 28));
  return c;
}

// A path mark: frame 0 the destination's cross, frames 1 to 24 arrows along the next step's direction
// (frame - 1 mod 8, 0 up, clockwise) with their turn's mark; frames 25 to 49 the same beyond the day's
// points, red instead of green. A dark shadow below each (the path's shadow pass draws those).
Canvas8 Arrow(int, int frame) {
  Canvas8 c(32, 32);
  const int shape = frame % 25;
  const uint8_t ink = ArtShade(frame < 25 ? ART_GREEN : ART_RED, 26);
  if (shape == 0) {
    for (int i = 0; i < 12; ++i) {
      c.Fill(10 + i, 10 + i, 2, 2, ink);
      c.Fill(21 - i, 10 + i, 2, 2, ink);
    }
  } else {
    static const int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int direction = (shape - 1) % 8;
    c.Fill(13, 13, 6, 6, ink);
    for (int i = 0; i < 9; ++i) c.Fill(15 + kDx[direction] * i, 15 + kDy[direction] * i, 2, 2, ink);
    c.Fill(4 + 4 * ((shape - 1) / 8), 26, 3, 3, ArtShade(ART_GOLD, 28));
  }
  c.Shadow(2, 2, 4);
  return c;
}

// The attack frames: a clash of swords over a red glow, side by the frame.
Canvas8 Attack(int, int frame) {
  Canvas8 c(96, 64);
  for (int i = 0; i < 24; ++i) {
    c.Fill(36 + i, 20 + i, 3, 3, ArtShade(ART_GREY, 28));
    c.Fill(60 - i, 20 + i, 3, 3, ArtShade(ART_GREY, 24));
  }
  c.Fill(frame % 2 ? 64 : 28, 40, 6, 6, ArtShade(ART_RED, 28));
  Marks(c, 32, 32, frame, ArtShade(ART_GOLD, 30));
  c.Shadow(3, 2, 4);
  return c;
}

// The arrow of a standing facing group g (0 up, 1 up right, 2 right, 3 down right, 4 down), from (cx, cy).
void FacingArrow(Canvas8& c, int cx, int cy, int g, uint8_t ink) {
  static const int kDx[5] = {0, 1, 1, 1, 0}, kDy[5] = {-1, -1, 0, 1, 1};
  for (int i = 0; i < 12; ++i) c.Fill(cx + kDx[g] * i, cy + kDy[g] * i, 2, 2, ink);
}

// A hero of a class: a figure in the bottom middle cell of the 96 x 64 sprite, on a horse in the
// class's colour, looking along its facing group.
Canvas8 Hero(int heroClass, int group) {
  Canvas8 c(96, 64);
  const uint8_t ramp = kOwnerRamps[heroClass % 8];
  c.Fill(36, 44, 24, 10, ArtShade(ART_BROWN, 12 + heroClass / 8 * 8));
  c.Fill(38, 54, 3, 8, ArtShade(ART_BROWN, 8));
  c.Fill(55, 54, 3, 8, ArtShade(ART_BROWN, 8));
  c.Fill(44, 28, 8, 16, ArtShade(ramp, 22));
  c.Fill(45, 22, 6, 6, ArtShade(ART_SAND, 26));
  FacingArrow(c, 47, 40, group, ArtShade(ART_GOLD, 30));
  Marks(c, 32, 32, group, ArtShade(ART_GOLD, 30));
  c.Ring(5);
  c.Shadow(4, 2, 4);
  return c;
}

// A hero's flag: a pennant on a pole at the left of the middle column, in the owner's colour.
Canvas8 HeroFlag(int owner, int group) {
  Canvas8 c(96, 64);
  c.Fill(36, 18, 2, 30, ArtShade(ART_GREY, 20));
  for (int y = 0; y < 8; ++y) c.Fill(38, 18 + y, 10 - std::abs(y - 4) * 2, 1, ArtShade(kOwnerRamps[owner], 22 + group));
  return c;
}

// A boat of a kind: a hull in the bottom middle cell with its facing arrow on the deck, lifted by the swell
// (under sail) with foam at its bow.
Canvas8 BoatOnSwell(int kind, int facing, int lift, int foam) {
  Canvas8 c(96, 64);
  for (int y = 0; y < 14; ++y)
    c.Fill(30 + y / 2, 44 - lift + y, 36 - y, 1, ArtShade(ART_BROWN, 10 + kind * 6 + y / 4));
  c.Fill(47, 22 - lift, 2, 22, ArtShade(ART_BROWN, 6));
  FacingArrow(c, 48, 48 - lift, facing, ArtShade(ART_GOLD, 30));
  Marks(c, 32, 32 - lift, facing, ArtShade(ART_GOLD, 30));
  if (foam >= 0) c.Fill(62 + foam * 2, 56 - lift, 6, 2, ArtShade(ART_GREY, 30));
  c.Shadow(3, 2, 4);
  return c;
}

Canvas8 Boat(int kind, int group) {
  return BoatOnSwell(kind, group, 0, -1);
}

// A boat's wake: white foam along and below the hull.
Canvas8 Wake(int kind, int group) {
  Canvas8 c(96, 64);
  for (int i = 0; i < 3; ++i) c.Fill(22 + i * 5 - kind, 58 + i * 2, 52 - i * 10 + group, 2, ArtShade(ART_GREY, 30 - i * 3));
  return c;
}

// A boat's flag: a square banner at the masthead in the owner's colour.
Canvas8 BoatFlag(int owner, int group) {
  Canvas8 c(96, 64);
  c.Fill(49, 22 + group, 10, 7, ArtShade(kOwnerRamps[owner], 24));
  return c;
}

// A frame of a 96 x 64 sprite stored as the rectangle its drawn pixels cover (the rest is clear), as the
// archives keep them: the sheets then hold only that part.
DefFrameSpec CroppedFrame(const std::string& name, int format, const Canvas8& c) {
  int left = c.p.width, top = c.p.height, right = 0, bottom = 0;
  for (int y = 0; y < c.p.height; ++y)
    for (int x = 0; x < c.p.width; ++x)
      if (c.Get(x, y)) {
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
      }
  if (right <= left) left = top = 0, right = bottom = 1;
  // Format 3 keeps its rows in blocks of 32 pixels: the stored width stays a multiple of 32.
  left = left / 32 * 32;
  right = std::min(c.p.width, (right + 31) / 32 * 32);
  Canvas8 stored(right - left, bottom - top);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) stored.Set(x - left, y - top, c.Get(x, y));
  DefFrameSpec f = Frame(name, format, stored);
  f.fullWidth = c.p.width;
  f.fullHeight = c.p.height;
  f.croppedX = left;
  f.croppedY = top;
  return f;
}

std::vector<DefGroupSpec> Facings(const std::string& prefix, Canvas8 (*paint)(int, int), int which) {
  std::vector<DefGroupSpec> groups;
  for (int g = 0; g < kHeroGroups; ++g)
    groups.push_back(
        {static_cast<uint32_t>(g), {CroppedFrame(prefix + std::to_string(g) + ".pcx", 3, paint(which, g))}});
  return groups;
}

// A boat's groups: the five standing facings, then the same facings under sail (5 to 9), four frames each
// rising and falling on the swell; the town's shipyard shows group 7, the boat sailing east. The boats are
// written as a type that keeps eighteen groups (the map's hero type keeps the five standing ones only);
// the map draws both alike.
constexpr uint32_t kTypeBoat = 68;
constexpr int kBoatSailFrames = 4;
std::vector<DefGroupSpec> BoatGroups(const std::string& prefix, int kind) {
  std::vector<DefGroupSpec> groups = Facings(prefix, Boat, kind);
  static const int kLift[kBoatSailFrames] = {0, 1, 2, 1};
  for (int g = 0; g < kHeroGroups; ++g) {
    DefGroupSpec sail{static_cast<uint32_t>(kHeroGroups + g), {}};
    for (int f = 0; f < kBoatSailFrames; ++f)
      sail.frames.push_back(
          CroppedFrame(prefix + std::to_string(kHeroGroups + g) + std::to_string(f) + ".pcx", 3,
                       BoatOnSwell(kind, g, kLift[f], f)));
    groups.push_back(std::move(sail));
  }
  return groups;
}

// A small picture button of the pinned dialog art: a framed face with its frame number (shades below the
// palette's player-colour entries, which the level button's colour sheets replace).
Canvas8 Pinned(int which, int frame) {
  Canvas8 c(32, 32);
  c.Fill(0, 0, 32, 32, ArtShade(ART_GOLD, 18));
  c.Fill(2, 2, 28, 28, ArtShade(kOwnerRamps[which % 8], 8 + frame % 4 * 3));
  Marks(c, 0, 0, frame, ArtShade(ART_GOLD, 30));
  return c;
}


// A command button: a rim in the player-colour entries (the button takes the local player's colour), a
// dark face with the button's number as dots and a wedge; pressed darker, disabled grey, highlighted
// lighter.
Canvas8 CommandButton(int n, int frame, int w, int h) {
  Canvas8 c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool rim = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      c.Set(x, y, rim ? static_cast<uint8_t>(224 + 20) : ArtShade(frame == 2 ? ART_GREY : ART_BROWN, 4 + (frame == 1 ? 0 : frame == 3 ? 8 : 4)));
    }
  const uint8_t ink = ArtShade(frame == 2 ? ART_GREY : ART_GOLD, frame == 2 ? 14 : 28);
  for (int bit = 0; bit < 4; ++bit) c.Fill(4 + bit * 4, h - 6, 2, 2, (n >> bit) & 1 ? ink : ArtShade(ART_GREY, 2));
  for (int y = 0; y < h / 3; ++y)
    for (int x = 0; x <= y; ++x) c.Set(w / 2 - h / 6 + x + (frame == 1 ? 1 : 0), 3 + y + (frame == 1 ? 1 : 0), ink);
  return c;
}

// The list bars: frame k fills k / 25 of the bar from the bottom, movement green (0), spell points blue.
Canvas8 ListBar(int which, int frame) {
  Canvas8 c(8, 32, ArtShade(ART_GREY, 3));
  const int filled = frame * 30 / 25;
  c.Fill(1, 31 - filled, 6, filled, ArtShade(which == 0 ? ART_GREEN : ART_BLUE, 16 + frame / 3));
  return c;
}

// The town slots: 0 empty, 1 the selection, from 2 a town of faction (f - 2) / 2 mod 8 in its ramp, a gold
// dot when it built today, and without a fort (from 18) a grey band along the top.
Canvas8 TownSlot(int, int frame) {
  if (frame == 1) {
    // The selection: a gold rim around a clear middle, drawn over the selected town's own frame.
    Canvas8 c(48, 32, ArtShade(ART_GOLD, 26));
    c.Fill(3, 3, 42, 26, 0);
    return c;
  }
  Canvas8 c(48, 32, ArtShade(ART_GREY, 2));
  if (frame < 2) return c;
  const int faction = (frame - 2) % 16 / 2;
  c.Fill(2, 2, 44, 28, ArtShade(kOwnerRamps[faction], 10));
  c.Fill(16, 8, 16, 18, ArtShade(kOwnerRamps[faction], 20));
  if ((frame - 2) % 2) c.Fill(40, 24, 4, 4, ArtShade(ART_GOLD, 30));
  if (frame >= 18) c.Fill(2, 2, 44, 4, ArtShade(ART_GREY, 16));
  return c;
}

}  // namespace

// The adventure window's pictures: the empty and selected hero slot, the small hero portraits of the hero
// traits table ("HPS<nnn><class code>.PCX", 48 x 32), the status line's backing and the two resource bar
// backgrounds (their rims in the player-colour entries).
std::vector<SampleIndexedBitmap> SampleAdventureWindowBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  {
    SampleIndexedBitmap empty{"hpsxxx.pcx", 48, 32, {}};
    SampleIndexedBitmap selected{"hpsyyy.pcx", 48, 32, {}};
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) {
        const bool rim = x < 2 || y < 2 || x >= 46 || y >= 30;
        empty.indexes.push_back(rim ? ArtShade(ART_GREY, 10) : ArtShade(ART_GREY, 3));
        selected.indexes.push_back(rim ? ArtShade(ART_GOLD, 30) : 0);
      }
    bitmaps.push_back(std::move(empty));
    bitmaps.push_back(std::move(selected));
  }
  // The names live as long as the program: the records keep pointers to them.
  static const std::vector<std::string> portraitNames = [] {
    std::vector<std::string> names;
    for (int hero = 0; hero < 130; ++hero) {
      const int heroClass = hero < 128 ? hero / 8 : 0;
      char name[20];
      snprintf(name, sizeof name, "HPS%03d%c%c.PCX", hero, 'A' + heroClass, 'A' + heroClass);
      names.push_back(name);
    }
    return names;
  }();
  for (int hero = 0; hero < 130; ++hero) {
    const int heroClass = hero < 128 ? hero / 8 : 0;
    SampleIndexedBitmap b{portraitNames[static_cast<size_t>(hero)].c_str(), 48, 32, {}};
    const uint8_t ramp = kOwnerRamps[heroClass / 2];
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) {
        const int dx = x - 24, dy = y - 14;
        const bool head = dx * dx + dy * dy < 64;
        const bool body = y > 22 && x > 12 && x < 36;
        const bool dot = y >= 27 && y < 29 && x >= 2 && x < 2 + 2 * 7 && ((hero >> ((x - 2) / 2)) & 1);
        b.indexes.push_back(dot ? ArtShade(ART_GOLD, 30)
                                : head ? ArtShade(ART_SAND, 20) : body ? ArtShade(ramp, 14) : ArtShade(ramp, 5));
      }
    bitmaps.push_back(std::move(b));
  }
  {
    SampleIndexedBitmap roll{"AdRollvr.pcx", 600, 18, {}};
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 600; ++x) roll.indexes.push_back(y == 0 || y == 17 ? ArtShade(ART_GOLD, 18) : ArtShade(ART_BROWN, 5));
    bitmaps.push_back(std::move(roll));
  }
  // The large hero portraits of the hero panel ("HPL<nnn><class code>.PCX", 58 x 64).
  static const std::vector<std::string> largeNames = [] {
    std::vector<std::string> names;
    for (int hero = 0; hero < 130; ++hero) {
      const int heroClass = hero < 128 ? hero / 8 : 0;
      char name[20];
      snprintf(name, sizeof name, "HPL%03d%c%c.PCX", hero, 'A' + heroClass, 'A' + heroClass);
      names.push_back(name);
    }
    return names;
  }();
  for (int hero = 0; hero < 130; ++hero) {
    const int heroClass = hero < 128 ? hero / 8 : 0;
    SampleIndexedBitmap b{largeNames[static_cast<size_t>(hero)].c_str(), 58, 64, {}};
    const uint8_t ramp = kOwnerRamps[heroClass / 2];
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 58; ++x) {
        const int dx = x - 29, dy = y - 26;
        const bool head = dx * dx + dy * dy < 196;
        const bool body = y > 44 && x > 12 && x < 46;
        b.indexes.push_back(head ? ArtShade(ART_SAND, 20) : body ? ArtShade(ramp, 14) : ArtShade(ramp, 5));
      }
    bitmaps.push_back(std::move(b));
  }
  // The adventure screen's frame (800 x 600: an 8-pixel rim around the map view, the right column of 200
  // beside it, the rims in the player-colour entries) and the strip tiled along its bottom.
  {
    SampleIndexedBitmap frame{"AdvMap.pcx", 800, 600, {}};
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const bool view = x >= 8 && x < 592 && y >= 8 && y < 552;
        const bool rim = !view && ((x >= 5 && x < 8) || (x >= 592 && x < 595) || (y >= 5 && y < 8) || (y >= 552 && y < 555));
        const bool seam = (x >= 164 && x < 166) || (x >= 598 && x < 600);
        frame.indexes.push_back(view ? 0
                                     : rim ? static_cast<uint8_t>(224 + 20)
                                           : seam ? ArtShade(ART_GOLD, 26) : ArtShade(ART_BROWN, 4 + ArtNoise(x, y, 5) / 64));
      }
    bitmaps.push_back(std::move(frame));
    SampleIndexedBitmap title{"OvTitle.pcx", 256, 44, {}};
    for (int y = 0; y < 44; ++y)
      for (int x = 0; x < 256; ++x)
        title.indexes.push_back(y < 2 ? static_cast<uint8_t>(224 + 16) : x < 2 ? ArtShade(ART_GOLD, 24) : ArtShade(ART_BROWN, 8));
    bitmaps.push_back(std::move(title));
  }
  // The shield over the map view during a computer player's turn (the 800-wide screen's view; wider
  // screens repeat it): a dark veil with a gold-rimmed shield in the middle.
  {
    SampleIndexedBitmap shield{"aishield.pcx", 592, 544, {}};
    for (int y = 0; y < 544; ++y)
      for (int x = 0; x < 592; ++x) {
        const int dx = x - 296, dy = y - 250;
        const int halfWidth = dy < 40 ? 90 : 90 - (dy - 40) * 90 / 100;
        const bool inside = dy >= -100 && dy < 140 && dx > -halfWidth && dx < halfWidth;
        const bool rim = inside && (dy < -92 || dx <= -halfWidth + 8 || dx >= halfWidth - 8 || dy >= 132);
        const bool band = inside && dx > -14 && dx < 14;
        shield.indexes.push_back(rim    ? ArtShade(ART_GOLD, 26)
                                 : band ? ArtShade(ART_GOLD, 16)
                                 : inside ? ArtShade(ART_PURPLE, 10)
                                          : ArtShade(ART_GREY, 2 + ((x + y) / 12) % 2));
      }
    bitmaps.push_back(std::move(shield));
  }
  // The adventure options' background: a rim in the player-colour entries around a brown ground, the
  // five buttons' wells and the status bar's strip.
  {
    SampleIndexedBitmap options{"AdvOpts.pcx", 289, 387, {}};
    for (int y = 0; y < 387; ++y)
      for (int x = 0; x < 289; ++x) {
        const bool rim = x < 4 || y < 4 || x >= 285 || y >= 383;
        const bool well = x >= 21 && x < 78 && y >= 20 && y < 311 && (y - 20) % 58 < 59;
        const bool strip = y >= 358 && y < 382 && x >= 4 && x < 285;
        options.indexes.push_back(rim    ? static_cast<uint8_t>(224 + 18)
                                  : strip ? ArtShade(ART_GREY, 6)
                                  : well  ? ArtShade(ART_BROWN, 2)
                                          : ArtShade(ART_BROWN, 8 + ArtNoise(x, y, 3) / 64));
      }
    bitmaps.push_back(std::move(options));
  }
  // The bottom panels' backgrounds (176 x 166) and the garrison mark of the town panel.
  {
    const char* const names[5] = {"AdStatOt.pcx", "AdStatHr.pcx", "AdStatCs.pcx", "AdStatin.pcx", "AdStatNx.pcx"};
    const uint8_t ramps[5] = {ART_BROWN, ART_GREEN, ART_SAND, ART_PURPLE, ART_GREY};
    for (int k = 0; k < 5; ++k) {
      SampleIndexedBitmap b{names[k], 176, 166, {}};
      for (int y = 0; y < 166; ++y)
        for (int x = 0; x < 176; ++x) {
          const bool rim = x < 2 || y < 2 || x >= 174 || y >= 164;
          b.indexes.push_back(rim ? ArtShade(ART_GOLD, 22) : ArtShade(ramps[k], 5 + (x / 22 + y / 20) % 2));
        }
      bitmaps.push_back(std::move(b));
    }
    SampleIndexedBitmap garrison{"townqkgh.pcx", 22, 30, {}};
    for (int i = 0; i < 22 * 30; ++i) garrison.indexes.push_back(ArtShade(ART_RED, 18));
    bitmaps.push_back(std::move(garrison));
  }
  for (const bool town : {false, true}) {
    const int w = town ? 738 : 794;
    SampleIndexedBitmap bar{town ? "kresbar.pcx" : "aresbar.pcx", w, 22, {}};
    const int first = town ? 29 : 37, step = town ? 76 : 84, area = town ? 26 : 30;
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < w; ++x) {
        const bool rim = y < 2 || y >= 20 || x < 2 || x >= w - 2;
        const int k = (x - (first - area)) / step;
        const bool icon = k >= 0 && k < 7 && (x - (first - area)) % step < area - 4 && y >= 5 && y < 17;
        bar.indexes.push_back(rim ? static_cast<uint8_t>(224 + 18)
                                  : icon ? ArtShade(kOwnerRamps[k], 22) : ArtShade(ART_BROWN, 6));
      }
    bitmaps.push_back(std::move(bar));
  }
  return bitmaps;
}

namespace {

}  // namespace

std::vector<SampleSprite> SampleAdventureSprites() {
  std::vector<SampleSprite> s;
  static const char* const kTerrain[10] = {"dirttl", "sandtl", "grastl", "snowtl", "swmptl",
                                           "rougtl", "subbtl", "lavatl", "watrtl", "rocktl"};
  static const char* const kTerrainFrames[10] = {"TDRT", "TSND", "TGRS", "TSNW", "TSWM",
                                                 "TRGH", "TSUB", "TLVA", "TWTR", "TRCK"};
  for (int t = 0; t < 10; ++t)
    s.push_back(Sprite(std::string(kTerrain[t]) + ".def", kTypeTerrain, 32, 32,
                       {{0, Frames(kTerrainFrames[t], SAMPLE_TERRAIN_FRAMES, 0, TerrainTile, t)}}));
  // The radar colours of each terrain, entries 8 (plain) and 9 (obstacle) of its tile palette, which no
  // tile draws with: the tiles' middle shade and a darker one.
  for (int t = 0; t < 10; ++t) {
    SampleSprite& tiles = s[s.size() - 10 + static_cast<size_t>(t)];
    tiles.def.palette[8] = tiles.def.palette[TerrainShade(t, 4)];
    tiles.def.palette[9] = tiles.def.palette[TerrainShade(t, -6)];
  }
  // The clear river is one of the sample sprites already (with its palette phases).
  static const char* const kRivers[3][2] = {{"icyrvr", "RICY"}, {"mudrvr", "RMUD"}, {"lavrvr", "RLVA"}};
  static const uint8_t kRiverRamps[3] = {ART_GREY, ART_BROWN, ART_RED};
  for (int r = 0; r < 3; ++r) {
    std::vector<DefFrameSpec> frames;
    for (int f = 0; f < 13; ++f) frames.push_back(Frame(Numbered(kRivers[r][1], f), 2, Band(f, kRiverRamps[r], 8, 14)));
    s.push_back(Sprite(std::string(kRivers[r][0]) + ".def", kTypeTerrain, 32, 32, {{0, frames}}));
  }
  static const char* const kRoads[3][2] = {{"dirtrd", "DRD"}, {"gravrd", "GRD"}, {"cobbrd", "CRD"}};
  static const uint8_t kRoadRamps[3] = {ART_BROWN, ART_GREY, ART_SAND};
  for (int r = 0; r < 3; ++r) {
    std::vector<DefFrameSpec> frames;
    for (int f = 0; f < 17; ++f) frames.push_back(Frame(Numbered(kRoads[r][1], f), 2, Band(f, kRoadRamps[r], 10, 16)));
    s.push_back(Sprite(std::string(kRoads[r][0]) + ".def", kTypeTerrain, 32, 32, {{0, frames}}));
  }
  s.push_back(Sprite("adag.def", kTypeMapObject, 32, 32, {{0, Frames("ADAG", 50, 3, Arrow, 0)}}));
  static const char* const kCorners[4] = {"agemul", "agemur", "agemll", "agemlr"};
  for (int k = 0; k < 4; ++k) {
    std::vector<DefFrameSpec> frames;
    for (int f = 0; f < 8; ++f)
      frames.push_back(Frame(Numbered("AGM" + std::to_string(k), f), 1, Corner(k, f)));
    s.push_back(Sprite(std::string(kCorners[k]) + ".def", kTypeInterface, 46, 46, {{0, frames}}));
  }
  s.push_back(Sprite("tshrc.def", kTypeTerrain, 32, 32, {{0, Frames("SHRC", 4, 0, Shroud, 0)}}));
  s.push_back(Sprite("tshre.def", kTypeTerrain, 32, 32, {{0, Frames("SHRE", 34, 2, Shroud, 1)}}));
  {
    // The view frames: 1 to 4 the adventure screen's for maps of 144, 108, 72 and 36 cells (19 x 17 cells
    // of the base view at 1, 4/3, 2 and 4 pixels a cell), 5 to 13 the view-world screen's.
    static const int kSizes[14][2] = {{19, 17}, {19, 17}, {25, 23}, {38, 34}, {76, 68}, {24, 20}, {30, 26},
                                      {40, 34}, {32, 28}, {40, 36}, {54, 46}, {48, 40}, {64, 54}, {72, 62}};
    std::vector<DefFrameSpec> frames;
    for (int f = 0; f < 14; ++f) {
      Canvas8 c(76, 68);
      const int w = kSizes[f][0], h = kSizes[f][1];
      for (int i = 0; i < w; ++i) c.Set(i, 0, ArtShade(ART_GOLD, 31)), c.Set(i, h - 1, ArtShade(ART_GOLD, 31));
      for (int i = 0; i < h; ++i) c.Set(0, i, ArtShade(ART_GOLD, 31)), c.Set(w - 1, i, ArtShade(ART_GOLD, 31));
      frames.push_back(Frame(Numbered("RADRF", f), 1, c));
    }
    s.push_back(Sprite("radar.def", kTypeInterface, 76, 68, {{0, frames}}));
  }
  s.push_back(Sprite("avwattak.def", kTypeMapObject, 96, 64, {{0, Frames("AVWATK", 8, 3, Attack, 0)}}));
  for (int hero = 0; hero < 16; ++hero) {
    char name[16], prefix[16];
    snprintf(name, sizeof name, "ah%02d_.def", hero);
    snprintf(prefix, sizeof prefix, "AH%02d_", hero);
    s.push_back(Sprite(name, kTypeMapHero, 96, 64, Facings(prefix, Hero, hero)));
  }
  static const char kOwnerLetters[9] = "lgrdbpwk";
  for (int kind = 0; kind < 3; ++kind) {
    const std::string n = std::to_string(kind + 1);
    s.push_back(Sprite("ab0" + n + "_.def", kTypeBoat, 96, 64, BoatGroups("AB0" + n + "_", kind)));
    s.push_back(Sprite("abm0" + n + "_.def", kTypeMapHero, 96, 64, Facings("ABM0" + n + "_", Wake, kind)));
    for (int owner = 0; owner < 8; ++owner) {
      const std::string letter(1, kOwnerLetters[owner]);
      std::string upper = letter;
      upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
      s.push_back(Sprite("abf0" + n + letter + ".def", kTypeMapHero, 96, 64,
                         Facings("ABF0" + n + upper, BoatFlag, owner)));
    }
  }
  for (int owner = 0; owner < 8; ++owner) {
    const std::string n = std::to_string(owner);
    s.push_back(Sprite("af0" + n + ".def", kTypeMapHero, 96, 64, Facings("AF0" + n + "_", HeroFlag, owner)));
  }
  // The dialog and quick-view art the manager pins (those the dialogs do not draw already) and the
  // adventure window's level button.
  // The town pictures, level icons and small portraits are the town screen's (support/sample_town_art.h),
  // the quick views' own sprites come from support/sample_quickview_art.h.
  static const char* const kPinned[] = {"imrlb.def",   "ilckb.def",
                                        "iViewCr.def", "iViewCr2.def", "iam010.def", "iam003.def"};
  int which = 0;
  for (const char* name : kPinned) {
    // The creature window's upgrade and dismiss buttons are drawn with that window's art.
    if (std::string(name).compare(0, 7, "iViewCr") == 0) {
      ++which;
      continue;
    }
    std::vector<DefFrameSpec> frames;
    for (int f = 0; f < 4; ++f) frames.push_back(Frame(Numbered("PIN" + std::to_string(which), f), 1, Pinned(which, f)));
    s.push_back(Sprite(name, kTypeInterface, 32, 32, {{0, frames}}));
    ++which;
  }
  // The adventure window's command buttons (the level button's two are above), list arrows, bars and town
  // slots.
  for (int n = 0; n <= 15; ++n) {
    if (n == 3 || n == 10) continue;
    const int w = n <= 1 ? 64 : n == 12 || n == 13 ? 64 : n >= 14 ? 48 : 32;
    const int h = n >= 12 ? 16 : 32;
    std::vector<DefFrameSpec> frames;
    for (int f = 0; f < 4; ++f) frames.push_back(Frame(Numbered("IAMB" + std::to_string(n) + "_", f), 1, CommandButton(n, f, w, h)));
    char name[16];
    snprintf(name, sizeof name, "iam%03d.def", n);
    s.push_back(Sprite(name, kTypeInterface, w, h, {{0, frames}}));
  }
  // The adventure options' five buttons (view world, puzzle, dig, scenario information, replay) and OK.
  {
    const char* const names[5] = {"AdvView.def", "AdvPuz.def", "AdvDig.def", "AdvInfo.def", "AdvTurn.def"};
    for (int n = 0; n < 5; ++n) {
      std::vector<DefFrameSpec> frames;
      for (int f = 0; f < 4; ++f)
        frames.push_back(Frame(Numbered("AOPT" + std::to_string(n) + "_", f), 1, CommandButton(n + 1, f, 49, 51)));
      s.push_back(Sprite(names[n], kTypeInterface, 49, 51, {{0, frames}}));
    }
    std::vector<DefFrameSpec> ok;
    for (int f = 0; f < 4; ++f) ok.push_back(Frame(Numbered("IOK64_", f), 1, CommandButton(15, f, 64, 32)));
    s.push_back(Sprite("iOk6432.def", kTypeInterface, 64, 32, {{0, ok}}));
  }
  // The bottom panels' sprites: the new day and the four new weeks (8 frames), hall and fort levels,
  // the silo's resources, the kingdom's flags, the hourglass's sand and glass.
  struct PanelSprite {
    const char* name;
    const char* prefix;
    int w, h, frames;
  };
  static const PanelSprite kPanelSprites[] = {
      {"NewDay.def", "NDAY", 175, 166, 8},  {"NewWeek1.def", "NWK1", 175, 166, 8}, {"NewWeek2.def", "NWK2", 175, 166, 8},
      {"NewWeek3.def", "NWK3", 175, 166, 8}, {"NewWeek4.def", "NWK4", 175, 166, 8}, {"itmtls.def", "ITMTS", 34, 34, 4},
      {"itmcls.def", "ITMCS", 34, 34, 4},  {"smalres.def", "SMLRS", 20, 18, 7},  {"itgflags.def", "ITGFL", 15, 20, 8},
      {"HourSand.def", "HSAND", 58, 64, 8}, {"HourGlas.def", "HGLAS", 58, 64, 10}};
  int panel = 0;
  for (const PanelSprite& p : kPanelSprites) {
    std::vector<DefFrameSpec> frames;
    for (int f = 0; f < p.frames; ++f) {
      Canvas8 c(p.w, p.h);
      c.Fill(0, 0, p.w, p.h, ArtShade(ART_GOLD, 14));
      c.Fill(1, 1, p.w - 2, p.h - 2, ArtShade(kOwnerRamps[(panel + f) % 8], 8 + f % 4 * 3));
      // The frame's number as a bar from the left, so that a picture shows which frame it is.
      c.Fill(1, p.h - 4, std::min(p.w - 2, 2 + f * (p.w - 4) / std::max(1, p.frames - 1)), 3, ArtShade(ART_GOLD, 30));
      frames.push_back(Frame(Numbered(p.prefix, f), 1, c));
    }
    s.push_back(Sprite(p.name, kTypeInterface, p.w, p.h, {{0, frames}}));
    ++panel;
  }
  s.push_back(Sprite("imobil.def", kTypeInterface, 8, 32, {{0, Frames("IMOBIL", 26, 1, ListBar, 0)}}));
  s.push_back(Sprite("imana.def", kTypeInterface, 8, 32, {{0, Frames("IMANA", 26, 1, ListBar, 1)}}));
  s.push_back(Sprite("itpa.def", kTypeInterface, 48, 32, {{0, Frames("ITPA", 36, 1, TownSlot, 0)}}));
  return s;
}

std::vector<SampleIndexedBitmap> SampleAdventureBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  for (SampleIndexedBitmap& b : SampleAdventureWindowBitmaps()) bitmaps.push_back(std::move(b));
  return bitmaps;
}
