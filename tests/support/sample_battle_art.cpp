#include "support/sample_battle_art.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "combat/combathex.h"
#include "combat/obstacles.h"
#include "combat/siegehexes.h"
#include "combat/siegewalls.h"
#include "combat/spell.h"
#include "combat/spellcast.h"
#include "game/creature.h"
#include "support/sample_bitmaps.h"
#include "support/sample_hd.h"

namespace {

constexpr int kFieldWidth = 800;
constexpr int kFieldHeight = 556;
// A creature frame is drawn 196 pixels left of and 267 above its hex's point.
constexpr int kCreatureFullWidth = 450;
constexpr int kCreatureFullHeight = 400;
constexpr int kAnchorX = 196;
constexpr int kAnchorY = 267;
constexpr uint8_t kPlayerFirst = 224;

// A word in the sample fonts' face, dot pixels a dot, its top-left corner at (x, y).
void Word(Canvas8& c, const std::string& word, int x, int y, int dot, uint8_t index) {
  for (size_t i = 0; i < word.size(); ++i)
    for (int gy = 0; gy < 5; ++gy)
      for (int gx = 0; gx < 3; ++gx)
        if (SampleFaceDot(word[i], gx, gy)) c.Fill(x + static_cast<int>(i) * 4 * dot + gx * dot, y + gy * dot, dot, dot, index);
}

DefFrameSpec Frame(const std::string& name, const Canvas8& c, int fullW = 0, int fullH = 0, int x = 0, int y = 0) {
  DefFrameSpec f;
  f.name = name;
  f.format = 1;
  f.stored = c.p;
  f.fullWidth = fullW;
  f.fullHeight = fullH;
  f.croppedX = x;
  f.croppedY = y;
  return f;
}

SampleSprite Sprite(const char* name, uint32_t type, int w, int h, std::vector<DefGroupSpec> groups) {
  DefSpec d;
  d.type = type;
  d.width = static_cast<uint32_t>(w);
  d.height = static_cast<uint32_t>(h);
  d.palette = SampleArtPalette();
  d.groups = std::move(groups);
  return {name, d};
}

// The field: a sky band over ground of a ramp, with tufts of noise; the deck: planks between rails.
// A pond in the cycled ranges: bands of the deep range across it, which the cycling sends over the
// water, and a rim of the shore's range.
void Pond(Canvas8& c, int cx, int cy, int rx, int ry) {
  for (int y = cy - ry; y <= cy + ry; ++y)
    for (int x = cx - rx; x <= cx + rx; ++x) {
      const double dx = static_cast<double>(x - cx) / rx, dy = static_cast<double>(y - cy) / ry;
      const double d = dx * dx + dy * dy;
      if (d >= 1.0) continue;
      const int shore = 126 + ((x + 2 * y) / 5) % 8, deep = 110 + ((x / 2 + y) / 3) % 8;
      c.Set(x, y, static_cast<uint8_t>(d > 0.8 ? shore : deep));
    }
}

SampleIndexedBitmap Backdrop(const char* name, uint8_t ground, bool deck, bool pond = false) {
  Canvas8 c(kFieldWidth, kFieldHeight);
  for (int y = 0; y < kFieldHeight; ++y)
    for (int x = 0; x < kFieldWidth; ++x) {
      uint8_t index;
      if (y < 80) {
        index = ArtShade(ART_BLUE, 24 - y / 8 + ArtNoise(x / 16, y / 8, 3) / 128);
      } else if (deck) {
        const bool seam = (y - 80) % 28 == 0 || (x + ((y - 80) / 28) * 97) % 160 == 0;
        index = ArtShade(ART_BROWN, seam ? 6 : 14 + ArtNoise(x / 3, y / 7, 5) / 40);
        if (y > 530) index = ArtShade(ART_BROWN, 4);
      } else {
        index = ArtShade(ground, 10 + (y - 80) / 40 + ArtNoise(x / 2, y / 2, 7) / 48);
      }
      c.Set(x, y, index);
    }
  // Mid-field, below the rows where the armies start.
  if (pond) Pond(c, 400, 360, 100, 38);
  return {name, kFieldWidth, kFieldHeight, std::move(c.p.indexes)};
}

// Two ships side by side: the deck with the sea between them over the hexes the field blocks there.
SampleIndexedBitmap ShipToShip(const char* name) {
  SampleIndexedBitmap b = Backdrop(name, ART_BROWN, true);
  constexpr int kWater[] = {6,   7,   8,   9,   24,  25,  26,  58,  59,  60,  75,  76,  77,  92,  93,  94,
                            109, 110, 111, 126, 127, 128, 159, 160, 161, 162, 163, 176, 177, 178, 179, 180};
  for (int hex : kWater) {
    type_combat_hex cell;
    cell.SetGeometry(hex);
    for (int y = std::max(0, static_cast<int>(cell.top) + 4); y < std::min(kFieldHeight, cell.bottom + 4); ++y)
      for (int x = std::max(0, static_cast<int>(cell.left)); x < std::min(kFieldWidth, cell.left + 45); ++x)
        b.indexes[static_cast<size_t>(y * kFieldWidth + x)] = ArtShade(ART_BLUE, 10 + ArtNoise(x / 5, y / 3, 9) / 40);
  }
  return b;
}

// A command bar: a dark strip with a rim in the player-colour entries, slots for the buttons.
SampleIndexedBitmap Bar(const char* name) {
  Canvas8 c(800, 44, ArtShade(ART_GREY, 5));
  c.Fill(0, 0, 800, 3, kPlayerFirst + 20);
  c.Fill(0, 41, 800, 3, kPlayerFirst + 12);
  for (int x = 0; x < 800; x += 51) c.Fill(x, 3, 2, 38, kPlayerFirst + 16);
  return {name, 800, 44, std::move(c.p.indexes)};
}

// A button face: a bevelled plate with a letter, pressed darker and moved by a pixel.
Canvas8 ButtonFace(int w, int h, const std::string& label, int state, uint8_t ramp) {
  Canvas8 c(w, h);
  const int shift = state == 1 ? 1 : 0;
  const int base = state == 2 ? 8 : state == 1 ? 14 : 20;
  c.Fill(0, 0, w, h, ArtShade(ramp, base - 8));
  c.Fill(1, 1, w - 2, h - 2, ArtShade(ramp, base));
  c.Fill(2 + shift, 2 + shift, w - 4, h - 4, ArtShade(ramp, base + 4));
  const int dot = h >= 30 ? 3 : 2;
  const int width = static_cast<int>(label.size()) * 4 * dot - dot;
  Word(c, label, (w - width) / 2 + shift, (h - 5 * dot) / 2 + shift, dot, ArtShade(ART_GREY, state == 2 ? 12 : 30));
  return c;
}

SampleSprite Button(const char* name, const char* prefix, int w, int h, const std::string& label, int frames,
                    uint8_t ramp) {
  DefGroupSpec group{0, {}};
  for (int i = 0; i < frames; ++i)
    group.frames.push_back(Frame(std::string(prefix) + std::to_string(i) + ".pcx", ButtonFace(w, h, label, i, ramp)));
  return Sprite(name, 71, w, h, {group});
}

// A creature of a kind: a body in its faction's colour with eyes, a belt and a badge; a pose moves it
// (walking bobs and strides, striking leans forward, turning narrows it, it crouches leaning forward
// as a move starts and rises leaning back as it ends). Facing right. Every pose a move shows (start,
// walking, end, standing) differs from the others, so that a picture tells which one is on screen.
Canvas8 CreaturePose(int kind, int group, int frame) {
  static const uint8_t kRamps[9] = {ART_BLUE, ART_GREEN, ART_RED, ART_PURPLE, ART_GREY, ART_BROWN, ART_GOLD, ART_SAND, ART_GREY};
  const uint8_t ramp = kRamps[(kind / 14) % 9];
  const bool big = kind % 2 == 0 && kind % 14 >= 10;
  const int w = big ? 60 : 44, h = 72;
  Canvas8 c(w + 24, h + 8);
  int lean = 0, lift = 0, narrow = 0, stride = 0;
  if (group == 0) {
    lift = frame % 2 == 0 ? 0 : 3;
    stride = frame % 2 == 0 ? 3 : -3;
  }
  if (group >= 11 && group <= 19) lean = 4 + 4 * frame;
  if (group >= 7 && group <= 10) narrow = 8 + 6 * frame;
  if (group == 20) {
    lean = 3;
    lift = -3;
  }
  if (group == 21) {
    lean = -3;
    lift = 2;
  }
  const int left = 4 + narrow / 2 + lean, width = w - narrow;
  c.Fill(left, 14 - lift, width, h - 20, ArtShade(ramp, 20));
  c.Fill(left + 2, 16 - lift, width - 4, h - 26, ArtShade(ramp, 26));
  c.Fill(left + width / 2 - 8, 2 - lift, 16, 14, ArtShade(ART_SAND, 22));  // the head
  c.Fill(left + 4 - stride, h - 8, 8, 8, ArtShade(ramp, 8));               // the legs
  c.Fill(left + width - 12 + stride, h - 8, 8, 8, ArtShade(ramp, 8));
  if (group == 1) c.Fill(left + width - 6, 20, 6, 20, ArtShade(ART_GOLD, 28));
  // Eyes looking the way it faces, a belt, and a badge on the chest whose shape and colour tell the kinds
  // of one faction apart: a player sees creatures, not labels.
  const int headLeft = left + width / 2 - 8;
  c.Fill(headLeft + 8, 6 - lift, 3, 3, ArtShade(ART_GREY, 2));
  c.Fill(headLeft + 13, 6 - lift, 2, 3, ArtShade(ART_GREY, 2));
  c.Fill(left + 2, 40 - lift, width - 4, 3, ArtShade(ART_BROWN, 8));
  static const uint8_t kBadgeRamps[7] = {ART_GOLD, ART_GREY, ART_RED,   ART_GREEN,
                                         ART_BLUE, ART_SAND, ART_PURPLE};
  const int pick = kind % 14 / 2;
  const uint8_t badge = kBadgeRamps[pick] != ramp ? kBadgeRamps[pick] : kBadgeRamps[(pick + 1) % 7];
  const int bx = left + width / 2, by = 28 - lift;
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = -6; dx <= 6; ++dx) {
      // Even kinds of a pair wear a diamond, odd ones a round badge.
      const bool inside = kind % 2 == 0 ? std::abs(dx) + std::abs(dy) <= 6 : dx * dx + dy * dy <= 30;
      if (inside) c.Set(bx + dx, by + dy, ArtShade(badge, std::abs(dx) + std::abs(dy) <= 2 ? 30 : 22));
    }
  return c;
}

SampleSprite Creature(int kind) {
  const std::string base = CreatureSpriteName(kind);
  std::vector<DefGroupSpec> groups;
  // Few frames a group keep the data set small: four walking frames, one or two for the rest.
  const std::vector<int>& siege = SampleSiegeCreatureKinds();
  const bool shooter = kind == 2 || kind == 8 || kind == 18 || std::find(siege.begin(), siege.end(), kind) != siege.end();
  // Some creatures have no start and end groups of a move: here kind 63.
  const int moveEnds = kind == 63 ? 0 : 1;
  const int counts[22] = {4, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, shooter ? 2 : 0, shooter ? 2 : 0,
                          shooter ? 2 : 0, 0, 0, 0, moveEnds, moveEnds};
  std::string prefix = base.substr(0, base.size() - 4);
  for (char& ch : prefix) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
  prefix = prefix.substr(0, 6);
  for (uint32_t g = 0; g < 22; ++g) {
    if (counts[g] == 0) continue;
    DefGroupSpec group{g, {}};
    for (int f = 0; f < counts[g]; ++f) {
      const Canvas8 pose = CreaturePose(kind, static_cast<int>(g), f);
      char name[16];
      snprintf(name, sizeof name, "%s%c%c.pcx", prefix.c_str(), static_cast<char>('A' + g), static_cast<char>('a' + f));
      group.frames.push_back(
          Frame(name, pose, kCreatureFullWidth, kCreatureFullHeight, kAnchorX + 22 - pose.p.width / 2, kAnchorY - pose.p.height + 4));
    }
    groups.push_back(group);
  }
  return Sprite(base.c_str(), 66, kCreatureFullWidth, kCreatureFullHeight, groups);
}

// An obstacle: rocks or a stump over its hexes, tall ones reaching into the rows above.
SampleSprite Obstacle(const type_obstacle_kind& k, int kind) {
  const int columns = std::max<int>(1, k.width), rows = std::max<int>(1, k.rowsUp);
  const int w = 44 * columns + 8, h = 52 + 42 * (rows - 1);
  Canvas8 c(w, h);
  const uint8_t ramp = kind % 3 == 0 ? ART_GREY : kind % 3 == 1 ? ART_BROWN : ART_GREEN;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int dx = x - w / 2, dy = y - h + 20;
      const int rx = w / 2 - 4, ry = h - 24;
      if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry && y > 4)
        c.Set(x, y, ArtShade(ramp, 8 + (w - x + h - y) * 16 / (w + h) + ArtNoise(x / 3, y / 3, kind) / 64));
    }
  std::string prefix = std::string(k.sprite).substr(0, std::string(k.sprite).size() - 4);
  for (char& ch : prefix) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
  // One group of one frame: a sprite type that holds a group (65 holds none, so its frames were never read).
  return Sprite(k.sprite, 64, w, h, {{0, {Frame(prefix.substr(0, 8) + "0.pcx", c)}}});
}

// A window's picture: a dark plate with a player-coloured border and a title band.
SampleIndexedBitmap WindowPlate(const char* name, int w, int h, uint8_t ramp) {
  Canvas8 c(w, h, ArtShade(ramp, 6));
  c.Fill(0, 0, w, 4, kPlayerFirst + 20);
  c.Fill(0, h - 4, w, 4, kPlayerFirst + 12);
  c.Fill(0, 0, 4, h, kPlayerFirst + 16);
  c.Fill(w - 4, 0, 4, h, kPlayerFirst + 16);
  for (int y = 12; y + 2 < h - 8; y += 24) c.Fill(8, y, w - 16, 1, ArtShade(ramp, 10));
  return {name, w, h, std::move(c.p.indexes)};
}

// A sprite of n small frames, frame i marked by i + 1 bars (check boxes, levels, icons by number).
SampleSprite Marks(const char* name, const char* prefix, int w, int h, int n, uint8_t ramp) {
  DefGroupSpec group{0, {}};
  for (int i = 0; i < n; ++i) {
    Canvas8 c(w, h, ArtShade(ART_GREY, 6));
    c.Fill(1, 1, w - 2, h - 2, ArtShade(ramp, 10 + (i % 4) * 4));
    for (int b = 0; b <= i % 8 && 2 + 3 * b < w - 2; ++b) c.Fill(2 + 3 * b, h / 4, 2, h / 2, ArtShade(ART_GOLD, 28));
    group.frames.push_back(Frame(std::string(prefix) + std::to_string(i) + ".pcx", c));
  }
  return Sprite(name, 71, w, h, {group});
}

// Half the width of a battlefield hex at row y of its 45 x 52 cell: a point at the top and bottom.
int HexHalfWidth(int y) {
  if (y < 13) return 22 * y / 13;
  if (y > 38) return 22 * (51 - y) / 13;
  return 22;
}

// The grid cell (the hex's outline, the rest clear) or the shade cell (the whole hex).
SampleIndexedBitmap HexCell(const char* name, bool outline) {
  Canvas8 c(45, 52);
  for (int y = 0; y < 52; ++y) {
    const int half = HexHalfWidth(y);
    if (!outline) {
      c.Fill(22 - half, y, 2 * half + 1, 1, ArtShade(ART_GREY, 4));
      continue;
    }
    const int previous = y > 0 ? HexHalfWidth(y - 1) : -1;
    const bool edge = y == 0 || y == 51 || half != previous;
    if (edge) {
      c.Fill(22 - half, y, std::max(1, half - std::max(previous, 0) + 1), 1, ArtShade(ART_GREY, 3));
      c.Fill(22 + std::max(previous, 0), y, std::max(1, half - std::max(previous, 0) + 1), 1, ArtShade(ART_GREY, 3));
    } else {
      c.Set(22 - half, y, ArtShade(ART_GREY, 3));
      c.Set(22 + half, y, ArtShade(ART_GREY, 3));
    }
  }
  return {name, 45, 52, std::move(c.p.indexes)};
}

// A spell effect: a ring of sparks in one ramp growing over three frames.
SampleSprite Effect(const char* name, uint8_t ramp) {
  std::string prefix = std::string(name).substr(0, std::string(name).size() - 4);
  for (char& ch : prefix) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
  DefGroupSpec group{0, {}};
  for (int f = 0; f < 3; ++f) {
    Canvas8 c(64, 64);
    const int r = 10 + 9 * f;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const int d2 = (x - 32) * (x - 32) + (y - 32) * (y - 32);
        if (d2 <= r * r && d2 >= (r - 5) * (r - 5)) c.Set(x, y, ArtShade(ramp, 18 + ArtNoise(x, y, f) / 24));
      }
    group.frames.push_back(Frame(prefix + std::to_string(f) + ".pcx", c));
  }
  return Sprite(name, 64, 64, 64, {group});
}

// A hero's battle figure of a class and sex, facing right in its full frame (drawn at the field's top
// corner): a robed figure with a staff. It stands (group 0), gestures (1), plays the two event poses (2,
// 3) and casts (4): the staff rises over the first four frames, which the cast shows before the spell,
// and a spark flares at its tip over the last two.
// The blast on a struck wall piece: a fire ball that swells over the first frames (the wall takes its
// damage at the sixth) and falls to smoke.
SampleSprite WallBlast() {
  DefGroupSpec group{0, {}};
  constexpr int kSize = 96, kFrames = 8;
  for (int f = 0; f < kFrames; ++f) {
    Canvas8 c(kSize, kSize);
    const int r = f < 5 ? 12 + 8 * f : 44 - 4 * (f - 5);
    const uint8_t ramp = f < 6 ? uint8_t{ART_RED} : uint8_t{ART_GREY};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const int d2 = (x - kSize / 2) * (x - kSize / 2) + (y - kSize / 2) * (y - kSize / 2);
        if (d2 > r * r) continue;
        const bool core = f < 6 && d2 * 4 < r * r;
        c.Set(x, y, ArtShade(core ? uint8_t{ART_GOLD} : ramp, 14 + ArtNoise(x, y, f) / 20));
      }
    group.frames.push_back(Frame("SGEXPL" + std::to_string(f) + ".pcx", c));
  }
  return Sprite("SGEXPL.DEF", 64, kSize, kSize, {group});
}

SampleSprite HeroFigure(int heroClass, int sex) {
  const std::string prefix = std::string("CH") + static_cast<char>('0' + heroClass / 10) +
                             static_cast<char>('0' + heroClass % 10) + (sex ? 'F' : 'M');
  const std::string name = prefix + ".def";
  const uint8_t robe = heroClass % 2 == 0 ? ART_BLUE : ART_PURPLE;
  constexpr int kFullW = 150, kFullH = 175, kW = 44, kH = 104;
  auto pose = [&](int raise, bool spark) {
    Canvas8 c(kW, kH);
    c.Fill(6, 30, 26, 70, ArtShade(robe, 12));
    c.Fill(8, 32, 22, 66, ArtShade(robe, sex ? 20 : 16));
    c.Fill(12, 14, 14, 16, ArtShade(ART_SAND, 22));  // the head
    const int top = 24 - raise;
    c.Fill(34, top, 3, 70 - top, ArtShade(ART_BROWN, 18));  // the staff
    c.Fill(28, top + 16, 8, 4, ArtShade(ART_SAND, 20));     // the hand
    if (spark) c.Fill(31, std::max(0, top - 8), 9, 9, ArtShade(ART_GOLD, 30));
    return c;
  };
  struct Pose {
    uint32_t group;
    int raise;
    bool spark;
  };
  const Pose poses[] = {{0, 0, false}, {1, 4, false}, {1, 8, false}, {2, 10, false}, {3, 10, true},
                        {4, 4, false}, {4, 9, false}, {4, 14, false}, {4, 20, false}, {4, 20, true},
                        {4, 10, true}};
  std::vector<DefGroupSpec> groups;
  for (const Pose& p : poses) {
    if (groups.empty() || groups.back().index != p.group) groups.push_back({p.group, {}});
    DefGroupSpec& group = groups.back();
    const std::string frame = prefix + static_cast<char>('A' + p.group) +
                              static_cast<char>('a' + group.frames.size()) + ".pcx";
    group.frames.push_back(Frame(frame, pose(p.raise, p.spark), kFullW, kFullH, 62, 30));
  }
  return Sprite(name.c_str(), 73, kFullW, kFullH, groups);
}

// A siege's pieces, drawn to the battlefield's layout: stone in blocks,
// a fallen piece as rubble at its foot, the moat a band of water over its hexes' cells.
SampleIndexedBitmap Stone(const char* name, int w, int h, bool fallen, uint8_t ramp = ART_GREY) {
  Canvas8 c(w, h);
  const int top = fallen ? h * 2 / 3 : 0;
  for (int y = top; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool jag = fallen && y < top + 8 && ((x / 6) % 2 == 0);
      if (jag) continue;
      const bool mortar = y % 14 == 0 || (x + (y / 14) * 11) % 22 == 0;
      c.Set(x, y, ArtShade(ramp, mortar ? 6 : 14 + ArtNoise(x / 3, y / 3, 11) / 48));
    }
  // Battlements along an intact top.
  if (!fallen)
    for (int x = 0; x < w; x += 12) c.Fill(x, 0, 6, 6, 0);
  return {name, w, h, std::move(c.p.indexes)};
}

SampleIndexedBitmap Moat(const char* name, bool lip) {
  constexpr int kX = 400, kY = 86, kW = 200, kH = 470;
  Canvas8 c(kW, kH);
  for (int hex : SIEGE_MOAT_HEXES) {
    const int row = hex / 17, column = hex % 17;
    const int left = (row % 2 == 0 ? 36 : 14) + 44 * column - kX, top = 86 + 42 * row - kY;
    if (lip) {
      c.Fill(left, top + 8, 44, 3, ArtShade(ART_SAND, 20));
    } else {
      for (int y = top + 10; y < top + 52; ++y)
        for (int x = left; x < left + 44; ++x) c.Set(x, y, ArtShade(ART_BLUE, 8 + ArtNoise(x / 4, y / 3, 13) / 40));
    }
  }
  return {name, kW, kH, std::move(c.p.indexes)};
}

SampleIndexedBitmap Drawbridge(const char* name, int state) {
  Canvas8 c(90, 60);
  // 1 lowered: planks across the moat; 2 half way: a steep ramp; 3 broken: splinters.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 90; ++x) {
      const bool plank = state == 1 ? y >= 24 && y < 44 : state == 2 ? x >= 50 && y >= 60 - (x - 50) * 3 / 2 : (x % 17 < 5 && y > 40);
      if (plank) c.Set(x, y, ArtShade(ART_BROWN, (x % 10 == 0) ? 6 : 16));
    }
  return {name, 90, 60, std::move(c.p.indexes)};
}

// The sieges of every town kind under the program's own picture names, each kind drawn alike: a siege
// of any town the sample maps hold (of any faction, a random one too) finds its pictures.
void AddSiegeBitmaps(std::vector<SampleIndexedBitmap>& bitmaps) {
  // The backdrops' names outlive the bitmaps: made once, never changed.
  static const std::vector<std::string> kBackdrops = [] {
    std::vector<std::string> names;
    for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind)
      names.push_back(std::string(gSiegePieces[kind][SIEGE_PIECE_DRAWBRIDGE].pictures[0], 4) + "Back.pcx");
    return names;
  }();
  // Pieces 4 to 17 of the battlefield's layout: walls, the gate arch, the towers, the keep and the covers.
  struct Size {
    int w, h;
  };
  constexpr Size kStones[SIEGE_PIECES] = {{}, {}, {}, {}, {272, 130}, {90, 90}, {70, 90}, {70, 90}, {70, 90},
                                          {80, 136}, {70, 90}, {70, 90}, {80, 122}, {90, 86}, {90, 150},
                                          {90, 40}, {90, 30}, {90, 30}};
  for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
    const type_siege_piece* pieces = gSiegePieces[kind];
    bitmaps.push_back(Backdrop(kBackdrops[static_cast<size_t>(kind)].c_str(), ART_SAND, false));
    // The drawbridge's pictures run from broken (3) to lowered (1).
    for (int state = 2; state >= 0; --state)
      bitmaps.push_back(Drawbridge(pieces[SIEGE_PIECE_DRAWBRIDGE].pictures[state], 3 - state));
    bitmaps.push_back(Stone(pieces[1].pictures[0], 6, 56, false, ART_BROWN));
    bitmaps.push_back(Moat(pieces[2].pictures[0], false));
    bitmaps.push_back(Moat(pieces[3].pictures[0], true));
    for (int piece = 4; piece < SIEGE_PIECES; ++piece) {
      const Size size = kStones[piece];
      SampleIndexedBitmap intact = Stone(pieces[piece].pictures[0], size.w, size.h, false);
      // The top wall, the background piece: over its wall hex, then on along the field's top edge
      // behind tower 2 to the field's right end.
      if (piece == SIEGE_PIECE_TOP_WALL) {
        constexpr int kOverHex = 80, kBandHeight = 56;
        for (int y = kBandHeight; y < size.h; ++y)
          for (int x = kOverHex; x < size.w; ++x) intact.indexes[static_cast<size_t>(y * size.w + x)] = 0;
      }
      // The gate arch's opening over the gate hex shows the field through it.
      if (piece == SIEGE_PIECE_GATE_ARCH) {
        Canvas8 c(size.w, size.h);
        c.p.indexes = std::move(intact.indexes);
        c.Fill(12, 52, 44, 84, 0);
        intact.indexes = std::move(c.p.indexes);
      }
      bitmaps.push_back(std::move(intact));
      if (pieces[piece].pictures[1][0]) bitmaps.push_back(Stone(pieces[piece].pictures[1], size.w, size.h, true));
    }
  }
}

}  // namespace

const std::vector<int>& SampleSiegeCreatureKinds() {
  // The towers' shooters of the town kinds beyond the first two factions' (2 and 18 are among theirs) and
  // the catapult.
  static const std::vector<int> kinds = {34, 44, 64, 76, 88, 100, 118};
  return kinds;
}

const std::vector<int>& SampleBattleCreatureKinds() {
  // Every even kind of the first two factions, the armies of the playable sample maps (garrisons of 28,
  // escorts of 30), a teleporter (54), two more kinds that start and end a move with sounds of their own
  // (62, 63), a neutral one, the first two of the risen dead (56, 58: a computer kingdom of them lays siege
  // in the two weeks' game), and what a siege of any town kind shows.
  static const std::vector<int> kinds = [] {
    std::vector<int> all = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 54, 56, 58, 62, 63, 112};
    for (int kind : SampleSiegeCreatureKinds()) all.push_back(kind);
    return all;
  }();
  return kinds;
}

void AddSampleBattleSprites(std::vector<SampleSprite>& sprites) {
  static const char* const kLabels[7] = {"S", "R", "O", "A", "C", "W", "D"};
  for (int i = 0; i < 7; ++i) {
    char name[16], prefix[16];
    snprintf(name, sizeof name, "icm00%d.def", i + 1);
    snprintf(prefix, sizeof prefix, "ICM00%d", i + 1);
    sprites.push_back(Button(name, prefix, 48, 36, kLabels[i], 3, ART_GOLD));
  }
  // The placement bar's two buttons carry words: they live in the language archives.
  sprites.push_back(Button("ICM011.def", "ICM011", 198, 36, "NEXT", 2, ART_GREEN));
  sprites.back().localized = true;
  sprites.push_back(Button("ICM012.def", "ICM012", 198, 36, "FIGHT", 2, ART_RED));
  sprites.back().localized = true;
  DefGroupSpec arrows{0, {}};
  for (int i = 0; i < 4; ++i) {
    Canvas8 c(18, 17, ArtShade(ART_GREY, i % 2 ? 8 : 14));
    const bool upward = i < 2;
    for (int r = 0; r < 6; ++r) c.Fill(9 - r, upward ? 5 + r : 11 - r, 2 * r + 1, 1, ArtShade(ART_GOLD, i == 2 ? 12 : 28));
    arrows.frames.push_back(Frame("COMSLD" + std::to_string(i) + ".pcx", c));
  }
  sprites.push_back(Sprite("ComSlide.def", 71, 18, 17, {arrows}));
  // The battle's windows: the options' buttons, boxes and volume levels, the panels' icons.
  sprites.push_back(Button("codefaul.def", "CODEFL", 100, 48, "DEF", 2, ART_GOLD));
  sprites.back().localized = true;
  sprites.push_back(Button("soretrn.def", "SORETR", 100, 48, "OK", 2, ART_GREEN));
  sprites.back().localized = true;
  sprites.push_back(Button("sysopb9.def", "SYSOB9", 62, 32, "1", 3, ART_GOLD));
  sprites.push_back(Button("sysob10.def", "SYSO10", 62, 32, "2", 3, ART_GOLD));
  sprites.push_back(Button("sysob11.def", "SYSO11", 62, 32, "3", 3, ART_GOLD));
  sprites.push_back(Marks("sysopchk.def", "SYSCHK", 32, 24, 2, ART_GREEN));
  sprites.push_back(Marks("syslb.def", "SYSLB", 18, 36, 10, ART_BLUE));
  sprites.push_back(Marks("imrls.def", "IMRLS", 22, 12, 7, ART_RED));
  sprites.push_back(Marks("ilcks.def", "ILCKS", 22, 12, 7, ART_GREEN));
  // One frame for no effect and one for each spell, its id plus one.
  sprites.push_back(Marks("spellint.def", "SPINT", 48, 36, 81, ART_PURPLE));
  for (int kind : SampleBattleCreatureKinds()) sprites.push_back(Creature(kind));
  for (int heroClass = 0; heroClass < 16; ++heroClass)
    for (int sex = 0; sex < 2; ++sex) sprites.push_back(HeroFigure(heroClass, sex));
  std::vector<std::string> obstacleNames;
  for (int kind = 0; kind < OBSTACLE_KIND_COUNT; ++kind) {
    const std::string name = gObstacleKinds[kind].sprite;
    if (std::find(obstacleNames.begin(), obstacleNames.end(), name) != obstacleNames.end()) continue;
    obstacleNames.push_back(name);
    sprites.push_back(Obstacle(gObstacleKinds[kind], kind));
  }
  // The spells' traps and walls, of a sprite type that keeps its group.
  for (int i = 0; i < SPELL_OBSTACLE_KINDS; ++i) sprites.push_back(Obstacle(gSpellObstacleKinds[i], i));
  sprites.push_back(WallBlast());
  // The shooters' missiles (the towers' of every town kind and the catapult's among them) and the bolts of
  // spells 15 and 16 (one sprite per flight angle, their frames named apart from the spell animations'
  // "C20SPX" frames). Each is of a type of one group, whose frames are the flight's angles.
  for (const char* missile : {"plcbowx.def", "cprzeax.def", "pelfx.def", "pmagex.def", "cprgogx.def", "PLICH.def",
                              "pmedusx.def", "porchx.def", "pplizax.def", "SMCatx.def", "c20spx0.def",
                              "c20spx1.def", "c20spx2.def", "c20spx3.def", "c20spx4.def", "c08spw0.def",
                              "c08spw1.def", "c08spw2.def", "c08spw3.def", "c08spw4.def"}) {
    std::string prefix = std::string(missile).substr(0, std::string(missile).size() - 4);
    for (char& ch : prefix) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    const bool bolt = prefix.size() == 7 && prefix[0] == 'C' && prefix[3] == 'S';
    if (bolt) prefix = "BOLT" + prefix.substr(1, 2) + prefix.substr(6);
    DefGroupSpec group{0, {}};
    for (int f = 0; f < 3; ++f) {
      Canvas8 c(24, 24);
      for (int i = 0; i < 20; ++i) c.Fill(2 + i, 12 + (f - 1) * (i - 10) / 2, 2, 2, ArtShade(ART_BROWN, 20));
      group.frames.push_back(Frame(prefix + std::to_string(f) + ".pcx", c));
    }
    sprites.push_back(Sprite(missile, 64, 24, 24, {group}));
  }
  // Every spell animation a battle may play (spells, abilities, the effects the turn plays by itself:
  // morale, the mana drain, first aid), each a ring in its own colour. Names that differ only in case are
  // one resource.
  const uint8_t ramps[] = {ART_GOLD, ART_PURPLE, ART_BLUE, ART_GREEN, ART_BROWN, ART_GREY};
  std::vector<std::string> written;
  for (int i = 0; i < SPELL_ANIM_COUNT; ++i) {
    std::string lower = gSpellAnimTable[i].sprite;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (std::find(written.begin(), written.end(), lower) != written.end()) continue;
    written.push_back(lower);
    sprites.push_back(Effect(gSpellAnimTable[i].sprite, ramps[i % std::size(ramps)]));
  }
}

PaletteColours SampleBackdropPalette() {
  PaletteColours p = SampleArtPalette();
  for (int k = 0; k < 8; ++k) {
    p[static_cast<size_t>(110 + k)] = {static_cast<uint8_t>(16 + 6 * k), static_cast<uint8_t>(60 + 14 * k),
                                       static_cast<uint8_t>(130 + 15 * k)};
    p[static_cast<size_t>(126 + k)] = {static_cast<uint8_t>(140 + 15 * k), static_cast<uint8_t>(190 + 9 * k),
                                       static_cast<uint8_t>(225 + 4 * k)};
  }
  return p;
}

bool IsSampleBattleBackdrop(const char* name) {
  const std::string n = name;
  return n.size() >= 4 && (n[0] == 'C' || n[0] == 'c') && (n[1] == 'M' || n[1] == 'm') &&
         (n[2] == 'B' || n[2] == 'b') && (n[3] == 'K' || n[3] == 'k');
}

std::vector<SampleIndexedBitmap> SampleBattleBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  // Few field backdrops: each whole-screen picture costs its HD sheets at every factor. Grass with a pond
  // whose colours cycle, and the battles on water: a ship's deck and two ships.
  bitmaps.push_back(Backdrop("CmBkGrTr.pcx", ART_GREEN, false, true));
  bitmaps.push_back(Backdrop("CmBkDeck.pcx", ART_BROWN, true));
  bitmaps.push_back(ShipToShip("CmBkBoat.pcx"));
  bitmaps.push_back(Bar("cbar.pcx"));
  bitmaps.push_back(Bar("CoPlacbr.pcx"));
  Canvas8 strip(400, 32, ArtShade(ART_BROWN, 6));
  strip.Fill(0, 0, 400, 1, ArtShade(ART_GOLD, 20));
  strip.Fill(0, 31, 400, 1, ArtShade(ART_GOLD, 12));
  bitmaps.push_back({"cRollovr.pcx", 400, 32, std::move(strip.p.indexes)});
  bitmaps.push_back(WindowPlate("CPResult.pcx", 470, 561, ART_BROWN));
  bitmaps.push_back(WindowPlate("comopbck.pcx", 481, 431, ART_BLUE));
  bitmaps.push_back(WindowPlate("CHrPop.pcx", 78, 202, ART_GREY));
  bitmaps.push_back(WindowPlate("CCrPop.pcx", 78, 288, ART_GREY));
  bitmaps.push_back(WindowPlate("SpellInf.pcx", 78, 126, ART_PURPLE));
  bitmaps.push_back(HexCell("ccellgrd.pcx", true));
  bitmaps.push_back(HexCell("ccellshd.pcx", false));
  AddSiegeBitmaps(bitmaps);
  return bitmaps;
}

SampleSprite SampleButtonSprite(const char* name, const char* prefix, int w, int h, const std::string& label,
                                int frames, uint8_t ramp) {
  return Button(name, prefix, w, h, label, frames, ramp);
}

SampleIndexedBitmap SampleWindowPlate(const char* name, int w, int h, uint8_t ramp) {
  return WindowPlate(name, w, h, ramp);
}

SampleSprite SampleMarksSprite(const char* name, const char* prefix, int w, int h, int n, uint8_t ramp) {
  return Marks(name, prefix, w, h, n, ramp);
}
