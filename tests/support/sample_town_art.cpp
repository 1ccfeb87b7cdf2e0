/*
 * Draws made-up town art in code and supplies matching made-up town texts, so tests can run on
 * sample data. BuildingPicture is the centre: it paints one building from its faction, id and
 * size, and the sprite frames, the outlines and the masks all come from it, so they line up pixel
 * for pixel. Sizes come from one table and colours from per-faction ramps. The sprite, bitmap and
 * background builders each return a fresh list and need no call order. The only state that lasts
 * between calls is the store of bitmap names. The text builders at the end return rows whose
 * position is their meaning.
 */
#include "support/sample_town_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

#include "game/buildings.h"
#include "game/creature.h"
#include "support/sample_battle_art.h"
#include "support/sample_bitmaps.h"
#include "town/townscreen.h"

namespace {

// Sprite stamps this type on every def it builds; DwellingCreature replaces it with 66 afterwards.
constexpr uint32_t kTypeInterface = 71;
// The outline's colour: the entry the screen's flash changes.
constexpr uint8_t kOutlineIndex = 96;
// The pennant's shape repeats after four frames, so more pictures than this would only be copies.
// It is also the step between the two looks in a frame's name key.
constexpr int kMostDistinctFrames = 4;

// Width and height in pixels of a building's whole picture, with the margin for its outline
// included.
struct TownArtSize {
  int16_t w, h;
};
// Indexed by faction, then by building id 0 to 43. The sprite and the outline and mask bitmaps of
// a building all take their size here, so a change keeps the three in step. The drawing code
// relies on sizes large enough for its fixed parts, such as the 10 pixel pennant pole.
const TownArtSize kTownArtSizes[8][44] = {
    {{80, 70},   {80, 84},   {80, 98},   {80, 112},  {80, 126},  {92, 62},  {104, 52}, {160, 120}, {160, 140},
     {160, 160}, {150, 110}, {150, 130}, {150, 150}, {150, 174}, {100, 80}, {52, 54},  {84, 60},   {60, 90},
     {72, 50},   {72, 60},   {64, 28},   {72, 72},   {84, 62},   {92, 80},  {64, 52},  {64, 62},   {70, 130},
     {60, 50},   {60, 60},   {60, 70},   {70, 70},   {70, 70},   {76, 70},  {84, 84},  {82, 80},   {82, 92},
     {120, 100}, {70, 80},   {70, 80},   {76, 80},   {84, 94},   {82, 90},  {82, 102}, {120, 110}},
    {{80, 70},   {80, 84},   {80, 98},   {80, 112},  {80, 126},  {92, 62},  {104, 52}, {160, 120}, {160, 140},
     {160, 160}, {150, 110}, {150, 130}, {150, 150}, {150, 174}, {100, 80}, {52, 54},  {84, 60},   {60, 90},
     {72, 50},   {72, 60},   {64, 28},   {72, 72},   {84, 62},   {92, 80},  {64, 52},  {64, 62},   {70, 130},
     {60, 50},   {60, 60},   {60, 70},   {70, 70},   {70, 70},   {76, 70},  {84, 84},  {82, 80},   {82, 92},
     {120, 100}, {70, 80},   {70, 80},   {76, 80},   {84, 94},   {82, 90},  {82, 102}, {120, 110}},
    {{80, 70},   {80, 84},   {80, 98},   {80, 112},  {80, 126},  {92, 62},  {104, 52}, {160, 120}, {160, 140},
     {160, 160}, {150, 110}, {150, 130}, {150, 150}, {150, 174}, {100, 80}, {52, 54},  {84, 60},   {60, 90},
     {72, 50},   {72, 60},   {64, 28},   {72, 72},   {84, 62},   {92, 80},  {64, 52},  {64, 62},   {70, 130},
     {60, 50},   {60, 60},   {60, 70},   {70, 70},   {70, 70},   {76, 70},  {84, 84},  {82, 80},   {82, 92},
     {120, 100}, {70, 80},   {70, 80},   {76, 80},   {84, 94},   {82, 90},  {82, 102}, {120, 110}},
    {{80, 70},   {80, 84},   {80, 98},   {80, 112},  {80, 126},  {92, 62},  {104, 52}, {160, 120}, {160, 140},
     {160, 160}, {150, 110}, {150, 130}, {150, 150}, {150, 174}, {100, 80}, {52, 54},  {84, 60},   {60, 90},
     {72, 50},   {72, 60},   {64, 28},   {72, 72},   {84, 62},   {92, 80},  {64, 52},  {64, 62},   {70, 130},
     {60, 50},   {60, 60},   {60, 70},   {70, 70},   {70, 70},   {76, 70},  {84, 84},  {82, 80},   {82, 92},
     {120, 100}, {70, 80},   {70, 80},   {76, 80},   {84, 94},   {82, 90},  {82, 102}, {120, 110}},
    {{80, 70},   {80, 84},   {80, 98},   {80, 112},  {80, 126},  {92, 62},  {104, 52}, {160, 120}, {160, 140},
     {160, 160}, {150, 110}, {150, 130}, {150, 150}, {150, 174}, {100, 80}, {52, 54},  {84, 60},   {60, 90},
     {72, 50},   {72, 60},   {64, 28},   {72, 72},   {84, 62},   {92, 80},  {64, 52},  {64, 62},   {70, 130},
     {60, 50},   {60, 60},   {60, 70},   {70, 70},   {70, 70},   {76, 70},  {84, 84},  {82, 80},   {82, 92},
     {120, 100}, {70, 80},   {70, 80},   {76, 80},   {84, 94},   {82, 90},  {82, 102}, {120, 110}},
    {{80, 70},   {80, 84},   {80, 98},   {80, 112},  {80, 126},  {92, 62},  {104, 52}, {160, 120}, {160, 140},
     {160, 160}, {150, 110}, {150, 130}, {150, 150}, {150, 174}, {100, 80}, {52, 54},  {84, 60},   {60, 90},
     {72, 50},   {72, 60},   {64, 28},   {72, 72},   {84, 62},   {92, 80},  {64, 52},  {64, 62},   {70, 130},
     {60, 50},   {60, 60},   {60, 70},   {70, 70},   {70, 70},   {76, 70},  {84, 84},  {82, 80},   {82, 92},
     {120, 100}, {70, 80},   {70, 80},   {76, 80},   {84, 94},   {82, 90},  {82, 102}, {120, 110}},
    {{80, 70},   {80, 84},   {80, 98},   {80, 112},  {80, 126},  {92, 62},  {104, 52}, {160, 120}, {160, 140},
     {160, 160}, {150, 110}, {150, 130}, {150, 150}, {150, 174}, {100, 80}, {52, 54},  {84, 60},   {60, 90},
     {72, 50},   {72, 60},   {64, 28},   {72, 72},   {84, 62},   {92, 80},  {64, 52},  {64, 62},   {70, 130},
     {60, 50},   {60, 60},   {60, 70},   {70, 70},   {70, 70},   {76, 70},  {84, 84},  {82, 80},   {82, 92},
     {120, 100}, {70, 80},   {70, 80},   {76, 80},   {84, 94},   {82, 90},  {82, 102}, {120, 110}},
    {{80, 70},   {80, 84},   {80, 98},   {80, 112},  {80, 126},  {92, 62},  {104, 52}, {160, 120}, {160, 140},
     {160, 160}, {150, 110}, {150, 130}, {150, 150}, {150, 174}, {100, 80}, {52, 54},  {84, 60},   {60, 90},
     {72, 50},   {72, 60},   {64, 28},   {72, 72},   {84, 62},   {92, 80},  {64, 52},  {64, 62},   {70, 130},
     {60, 50},   {60, 60},   {60, 70},   {70, 70},   {70, 70},   {76, 70},  {84, 84},  {82, 80},   {82, 92},
     {120, 100}, {70, 80},   {70, 80},   {76, 80},   {84, 94},   {82, 90},  {82, 102}, {120, 110}},
};

// Each faction's colours: walls, roofs and the ground of its background.
const uint8_t kWallRamps[TOWN_FACTIONS] = {ART_GREY, ART_SAND,   ART_GREY,  ART_RED,
                                           ART_GREY, ART_PURPLE, ART_BROWN, ART_GREEN};
// Also the colour of the upper pennant and of the creatures' clothes in SmallPortrait and
// DwellingCreature, so a change here reaches beyond the buildings.
const uint8_t kRoofRamps[TOWN_FACTIONS] = {ART_BLUE,   ART_GREEN, ART_GOLD, ART_BROWN,
                                           ART_PURPLE, ART_RED,   ART_RED,  ART_BROWN};
// Colours as 0xRRGGBB, blended channel by channel in SampleTownBackgrounds; this one is at the top
// edge of the picture.
const uint32_t kSkyTop[TOWN_FACTIONS] = {0x3060B0, 0x4080C0, 0x6070B0, 0x602018,
                                         0x303840, 0x201830, 0x8070A0, 0x406050};
// The sky's colour where it meets the hills.
const uint32_t kSkyLow[TOWN_FACTIONS] = {0xA8C8E8, 0xC0E0D0, 0xD0C8E0, 0xE08040,
                                         0x707880, 0x504060, 0xE0C0A0, 0x90B098};
// Used twice: with light grain for the near ground, and blended towards a dark blue-grey for the
// hills.
const uint32_t kGround[TOWN_FACTIONS] = {0x507838, 0x3C7030, 0x8C8470, 0x5A2A20,
                                         0x4A4A40, 0x3A3048, 0x8A6A40, 0x3E5A3A};

// A deque, because push_back on it leaves the strings already stored where they are. In a vector a
// regrowth would move them, and the pointers handed out by Kept would dangle.
std::deque<std::string>& Names() {
  static std::deque<std::string> names;
  return names;
}

// Stores a copy of the name and returns a pointer that stays good for the rest of the run, even
// when the argument was a temporary. Nothing is ever removed or shared, so each call of
// SampleTownBitmaps adds its names again.
const char* Kept(const std::string& name) {
  Names().push_back(name);
  return Names().back().c_str();
}

// Wraps a whole canvas as one frame. The canvas is only read, so a caller may wrap the same one
// twice, as DwellingCreature does.
DefFrameSpec Frame(const std::string& name, const Canvas8& c) {
  DefFrameSpec f;
  f.name = name;
  f.format = 1;
  f.stored = c.p;
  return f;
}

// Builds a sprite with a single group, number 0, holding the frames in the order given. The width
// and height are not checked against the frames, so the caller must pass the size its canvases
// were made with.
SampleSprite Sprite(const std::string& name, int w, int h, std::vector<DefFrameSpec> frames) {
  SampleSprite s;
  s.name = name;
  s.def.type = kTypeInterface;
  s.def.width = static_cast<uint32_t>(w);
  s.def.height = static_cast<uint32_t>(h);
  s.def.palette = SampleArtPalette();
  s.def.groups = {{0, std::move(frames)}};
  return s;
}

// A pennant on a pole at (x, top): it waves with the frame.
void Pennant(Canvas8& c, int x, int top, int frame, uint8_t ramp) {
  // The pole is one pixel wide and ten tall; the cloth hangs to its right.
  c.Fill(x, top, 1, 10, ArtShade(ART_GREY, 8));
  for (int row = 0; row < 5; ++row) {
    // The cloth is longest in its middle row: 5, 6, 7, 6, 5 pixels in frame 0. Odd frames shorten
    // each row by one, and frames 2 and 3 sit one pixel lower, which gives four different pictures
    // before the wave repeats.
    const int length = 7 - std::abs(row - 2) - (frame % 2);
    c.Fill(x + 1, top + row + (frame / 2) % 2, length, 1, ArtShade(ramp, 24 - row));
  }
}

// A pointed roof over [left, left + w) ending at y = bottom.
void Roof(Canvas8& c, int left, int w, int bottom, int rise, uint8_t ramp) {
  for (int row = 0; row < rise; ++row) {
    // The inset shrinks from half the width at the top to almost nothing at the bottom. With w =
    // 20 and rise = 10, row 0 is inset by 10 and row 9 by 1, so the last row is 18 wide. A rise of
    // 0 draws nothing, and the division is never reached.
    const int inset = (rise - row) * w / (2 * rise);
    // At the peak the two insets can use up the whole width, so at least one pixel is kept to give
    // the roof its point.
    c.Fill(left + inset, bottom - rise + row, std::max(1, w - 2 * inset), 1,
           ArtShade(ramp, 12 + row * 10 / std::max(1, rise)));
  }
}

// Stone wall with courses and a little noise.
void Wall(Canvas8& c, int x, int y, int w, int h, uint8_t ramp, int seed) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) {
      // Every sixth row is a dark joint, and so is every eleventh column, moved by 5 for each
      // course so that the bricks overlap. In the first course the upright joints are at columns 0
      // and 11, in the second at 6 and 17.
      const bool course = (row - y) % 6 == 5 || ((col - x + ((row - y) / 6) * 5) % 11 == 0);
      c.Set(col, row, ArtShade(ramp, course ? 10 : 16 + ArtNoise(col, row, seed) / 64));
    }
}

// Lit windows 3 by 5 pixels, one every 9 columns and 10 rows. The loop's bound keeps them off the
// right edge: a wall 30 wide gets them at 4, 13 and 22. The rows are not checked against the
// wall's height, so the caller must ask for no more than fit.
void Windows(Canvas8& c, int x, int y, int w, int rows) {
  for (int r = 0; r < rows; ++r)
    for (int col = x + 4; col + 4 <= x + w - 3; col += 9)
      c.Fill(col, y + 4 + r * 10, 3, 5, ArtShade(ART_GOLD, 26));
}

// The shape a building is drawn with. Roles without a case of their own in BuildingPicture share
// the plain house, some with an extra detail.
enum Role {
  kGuild,
  kTavern,
  kShipyard,
  kFort,
  kHall,
  kMarket,
  kSilo,
  kSmith,
  kDwelling,
  kOther,
  kBoat,
  kGrail
};

// Maps a building id to its shape. The boat's id, 20, stands apart from the shipyard's, 6. The ids
// 17 to 19, 21 to 25 and 27 to 29 match no test and become kOther, while everything from 30 up is
// a dwelling.
Role RoleOf(int building) {
  if (building <= 4) return kGuild;
  if (building == 5) return kTavern;
  if (building == 6) return kShipyard;
  if (building == 20) return kBoat;
  if (building >= 7 && building <= 9) return kFort;
  if (building >= 10 && building <= 13) return kHall;
  if (building == 14) return kMarket;
  if (building == 15) return kSilo;
  if (building == 16) return kSmith;
  if (building == 26) return kGrail;
  if (building >= 30) return kDwelling;
  return kOther;
}

// One picture of a building: everything inside a margin of 3 pixels, which its outline takes. look picks
// the roof's colour for a building that changes with the town (0 or 1).
Canvas8 BuildingPicture(int faction, int building, int w, int h, int frame, int look) {
  // Pixels that no shape covers must stay 0, since SampleTownBitmaps counts every other value as
  // part of the building.
  Canvas8 c(w, h);
  const uint8_t wall = kWallRamps[faction];
  // The pennant takes this colour too. For the boat, which has no roof, the pennant is the only
  // thing that shows the look.
  const uint8_t roof = look ? uint8_t{ART_GOLD} : kRoofRamps[faction];
  // The margin leaves room for the two passes of the outline. A house's roof overhangs its walls
  // by one pixel, which still leaves two.
  const int left = 3, right = w - 3, bottom = h - 3, top = 3;
  const int inner = right - left, tall = bottom - top;
  // Depends on the faction and the building but not on the frame, so the stone's grain stays still
  // while the pennant waves. Ids stay below 50, so no two buildings share a seed.
  const int seed = faction * 50 + building;
  // A flagpole at the middle of the top margin, unless the case below moves it.
  int poleX = left + inner / 2, poleTop = top;
  switch (RoleOf(building)) {
    case kGuild: {
      // A narrow tower half the inner width, but at least 12 pixels, centred between the margins.
      const int tw = std::max(12, inner / 2), tx = left + (inner - tw) / 2, rise = std::min(tall / 3, 22);
      Wall(c, tx, top + rise, tw, tall - rise, wall, seed);
      Roof(c, tx - 2, tw + 4, top + rise, rise, ART_BLUE);
      // One band for each guild level, counted up from the ground: building 0 has one and building
      // 4 has five.
      for (int level = 0; level <= building; ++level)
        c.Fill(tx, bottom - 8 - level * 9, tw, 2, ArtShade(ART_BLUE, 24));
      poleX = tx + tw / 2;
      break;
    }
    case kFort: {
      // Buildings 7, 8 and 9 get two, three and four towers.
      const int towers = 2 + (building - 7), towerW = std::max(10, inner / 8);
      const int wallTop = top + tall / 3;
      Wall(c, left, wallTop, inner, bottom - wallTop, wall, seed);
      // Battlements: teeth 4 pixels wide with gaps of 4 between them.
      for (int col = left; col < right; col += 8) c.Fill(col, wallTop - 4, 4, 4, ArtShade(wall, 16));
      for (int t = 0; t < towers; ++t) {
        // Spreads the towers evenly from the left margin to the right one. With inner = 154, four
        // towers of 19 stand at offsets 0, 45, 90 and 135. There are at least two towers, so the
        // divisor is never 0.
        const int tx = left + t * (inner - towerW) / (towers - 1);
        Wall(c, tx, top + 10, towerW, bottom - top - 10, wall, seed + t);
        Roof(c, tx - 1, towerW + 2, top + 10, 8, roof);
      }
      c.Fill(left + inner / 2 - 8, bottom - 18, 16, 18, ArtShade(ART_BROWN, 6));
      // The flag flies from the first tower, not from the middle of the wall.
      poleX = left + towerW / 2;
      poleTop = top;
      break;
    }
    case kHall: {
      const int domeH = std::min(tall / 3, 30);
      Wall(c, left, top + domeH, inner, tall - domeH, wall, seed);
      for (int row = 0; row < domeH; ++row) {
        // The half width follows a parabola from 0 at the top to nearly a third of the inner width
        // at the base. With inner = 144 and domeH = 30, row 15 gives 48 * 0.75 = 36. The squares
        // must be divided as doubles: whole numbers would give 0 below the first row, and the dome
        // would become a box.
        const int half = static_cast<int>(
            inner / 3 *
            std::max(0.0, 1.0 - static_cast<double>(domeH - row) * (domeH - row) / (domeH * domeH)));
        c.Fill(left + inner / 2 - half, top + row, 2 * half, 1, ArtShade(ART_GOLD, 14 + row * 12 / domeH));
      }
      // One row of windows for building 10, up to four for building 13.
      Windows(c, left, top + domeH, inner, 1 + (building - 10));
      c.Fill(left + inner / 2 - 7, bottom - 16, 14, 16, ArtShade(ART_BROWN, 6));
      poleTop = top;
      break;
    }
    case kBoat: {
      // The hull loses one pixel on each side with every row down, so it narrows towards the keel.
      for (int row = 0; row < tall / 2; ++row)
        c.Fill(left + row, bottom - tall / 2 + row, inner - 2 * row, 1, ArtShade(ART_BROWN, 12 + row));
      poleX = left + inner / 2;
      poleTop = top;
      // The mast is as tall as the hull and ends where the hull's first row begins.
      c.Fill(poleX, top, 2, tall / 2, ArtShade(ART_BROWN, 6));
      break;
    }
    case kGrail: {
      for (int row = top + 10; row < bottom; ++row) {
        // A pyramid that widens down to nearly the full inner width. The lower limit of 2 keeps
        // its tip visible.
        const int half = std::max(2, (row - top) * inner / (2 * tall));
        c.Fill(left + inner / 2 - half, row, 2 * half, 1, ArtShade(ART_GOLD, 10 + (row - top) * 18 / tall));
      }
      c.Fill(left + inner / 2 - 4, top + 4, 8, 8, ArtShade(ART_RED, 26));
      poleTop = top;
      break;
    }
    default: {
      // A house of the role: walls, a roof, a door; a dwelling carries its level as gold marks.
      const int rise = std::min(tall / 3, 24);
      Wall(c, left, top + rise, inner, tall - rise, wall, seed);
      Roof(c, left - 1, inner + 2, top + rise, rise, roof);
      c.Fill(left + inner / 2 - 5, bottom - 12, 10, 12, ArtShade(ART_BROWN, 6));
      Windows(c, left, top + rise, inner, 1);
      if (RoleOf(building) == kDwelling) {
        // Ids 30 to 36 are the seven levels and 37 to 43 the same levels again, so 31 and 38 both
        // give 1 and carry two marks. The gold band below tells the second run from the first.
        const int level = (building - 30) % 7;
        for (int mark = 0; mark <= level; ++mark)
          c.Fill(left + 3 + mark * 5, bottom - 6, 3, 3, ArtShade(ART_GOLD, 28));
        if (building >= 37) c.Fill(left + 2, top + rise + 2, inner - 4, 2, ArtShade(ART_GOLD, 24));
      }
      if (RoleOf(building) == kMarket) c.Fill(left + 2, bottom - 20, inner - 4, 4, ArtShade(ART_RED, 22));
      if (RoleOf(building) == kSmith) c.Fill(right - 10, top + rise - 8, 6, 8, ArtShade(ART_GREY, 8));
      poleX = left + inner / 2;
      poleTop = top;
      break;
    }
  }
  // Drawn last so that it lies over the roof. It is the only part that depends on frame.
  Pennant(c, poleX, poleTop, frame, roof);
  return c;
}

// The frames of a building: the animated ones cycle a few pictures of the pennant; faction 5's building
// 21 has two ranges of ten with their own looks, faction 0's shipyard and boat two looks.
SampleSprite BuildingSprite(int faction, int building) {
  const int w = kTownArtSizes[faction][building].w, h = kTownArtSizes[faction][building].h;
  // The low byte of the first placement value is the number of frames.
  const int count = gTownBuildingPlacement[faction][building][0] & 0xFF;
  const bool twoRanges = faction == 5 && building == BUILDING_21;
  const bool twoLooks =
      faction == 0 && (building == BUILDING_SHIPYARD || building == BUILDING_BOAT_AT_SHIPYARD);
  char prefix[24];
  snprintf(prefix, sizeof prefix, "TW%d%02d_", faction % 10, building % 100);
  std::vector<DefFrameSpec> frames;
  // A count of 0 still gives one frame, so the sprite is never empty.
  const int total = std::max(1, count);
  for (int f = 0; f < total; ++f) {
    int look = 0, picture = 0;
    if (twoRanges) {
      // Frames 0 to 9 have the first look and later ones the second. The picture number starts
      // again at frame 10, so both ranges begin with the same pennant.
      look = f >= 10 ? 1 : 0;
      picture = (f % 10) % kMostDistinctFrames;
    } else if (twoLooks) {
      // The look changes with every frame here and the pennant stays in its first position.
      look = f % 2;
    } else {
      picture = f % kMostDistinctFrames;
    }
    // One number for each pair of look and picture, so frames that share a name also share their
    // pixels. Frame 13 of faction 5's building 21 has look 1 and picture 3, thus key 7 and the
    // name TW521_7.pcx.
    const int key = look * kMostDistinctFrames + picture;
    const std::string name = prefix + std::to_string(key) + ".pcx";
    frames.push_back(Frame(name, BuildingPicture(faction, building, w, h, picture, look)));
  }
  char def[24];
  // The buffer holds 23 characters, so a sprite name longer than 19 would lose part of its
  // extension.
  snprintf(def, sizeof def, "%s.def", gTownBuildingSpriteNames[faction][building]);
  return Sprite(def, w, h, std::move(frames));
}

std::vector<uint8_t> Indexes(const Canvas8& c) {
  return c.p.indexes;
}

// The town picture of the list and the info panel: frame 2 x faction + built today, 16 more without a
// fort (a grey band along the top).
Canvas8 TownPicture(int frame, int w, int h) {
  Canvas8 c(w, h, ArtShade(ART_GREY, 3));
  // Frame 21, for example, leaves 5 after the remainder: faction 2, built today, and without a
  // fort because 21 is at least 16.
  const int faction = (frame % 16) / 2;
  const bool noFort = frame >= 16;
  Wall(c, 6, h / 2, w - 12, h / 2 - 6, kWallRamps[faction], frame);
  Roof(c, 4, w - 8, h / 2, h / 4, kRoofRamps[faction]);
  if (noFort) c.Fill(0, 0, w, 5, ArtShade(ART_GREY, 14));
  if (frame % 2) c.Fill(w - 10, 6, 6, 6, ArtShade(ART_GOLD, 30));
  return c;
}

// Hall (mtl) and fort (mcl) level icons: a crown of one to four points, or walls of one to three towers
// (frame 3 of the fort: none, an empty ground).
Canvas8 LevelIcon(bool fort, int frame) {
  Canvas8 c(38, 38, ArtShade(ART_BROWN, 6));
  c.Fill(1, 1, 36, 36, ArtShade(ART_BROWN, 10));
  if (fort) {
    // Must come before the loop, which would otherwise draw a fourth tower for this frame.
    if (frame == 3) return c;
    for (int t = 0; t <= frame; ++t) Wall(c, 4 + t * 11, 10, 8, 24, ART_GREY, t);
  } else {
    // Points start at 5, 13, 21 and 29; the fourth ends at 34, level with the band. The band is
    // drawn afterwards and covers their feet.
    for (int p = 0; p <= frame; ++p) c.Fill(5 + p * 8, 12, 5, 18, ArtShade(ART_GOLD, 20 + p * 3));
    c.Fill(4, 28, 30, 5, ArtShade(ART_GOLD, 16));
  }
  return c;
}

// A small creature portrait: frame kind + 2 shows creature kind in its faction's colour with its level.
Canvas8 SmallPortrait(int frame) {
  Canvas8 c(32, 32, ArtShade(ART_GREY, 4));
  // The first two frames stay plain grey, which is why SampleTownSprites asks for two more frames
  // than there are creature kinds.
  if (frame < 2) return c;
  const int kind = frame - 2;
  const int faction = kind < CREATURE_KIND_COUNT ? gCreatureTable[kind].faction : -1;
  // A creature that belongs to none of the town factions gets grey, so the ramp table is never
  // read out of range.
  const uint8_t ramp = faction >= 0 && faction < TOWN_FACTIONS ? kRoofRamps[faction] : uint8_t{ART_GREY};
  c.Fill(1, 1, 30, 30, ArtShade(ramp, 8));
  c.Fill(11, 6, 10, 10, ArtShade(ART_SAND, 24));
  // Even and odd kinds differ in shade, which tells neighbours of the same faction apart.
  c.Fill(8, 16, 16, 12, ArtShade(ramp, 22 - kind % 2 * 4));
  const int level = kind < CREATURE_KIND_COUNT ? gCreatureTable[kind].level : 0;
  // Level 0 has one mark, so the marks number one more than the level.
  for (int mark = 0; mark <= level; ++mark) c.Fill(3 + mark * 4, 27, 2, 2, ArtShade(ART_GOLD, 28));
  return c;
}

// The split (frames 0, 1) and leave (4, 5) buttons, 2 the disabled look, 3 and 6, 7 the highlighted.
Canvas8 TownButton(int frame) {
  Canvas8 c(48, 30);
  // Among frames 0 to 7 this holds for 1 and 5 only. The highlighted frames get no look of their
  // own: 3 is drawn like 0, and 6 and 7 like 4.
  const bool pressed = frame % 2 == 1 && frame != 3 && frame != 7;
  const bool disabled = frame == 2;
  c.Fill(0, 0, 48, 30, static_cast<uint8_t>(224 + 20));
  c.Fill(2, 2, 44, 26, ArtShade(disabled ? ART_GREY : ART_BROWN, pressed ? 4 : 8));
  const uint8_t ink = ArtShade(disabled ? ART_GREY : ART_GOLD, disabled ? 14 : 28);
  // A pressed button moves its symbol one pixel right and down.
  const int shift = pressed ? 1 : 0;
  if (frame >= 4) {
    // Leave: a door with an arrow out of it.
    c.Fill(10 + shift, 7 + shift, 10, 16, ink);
    for (int i = 0; i < 12; ++i) c.Fill(24 + i + shift, 14 + shift, 1, 2, ink);
    // The arrow's head: columns 8, 6, 4 and 2 pixels high, all centred on the shaft.
    for (int i = 0; i < 4; ++i) c.Fill(32 + i + shift, 11 + i + shift, 1, 8 - 2 * i, ink);
  } else {
    // Split: one stack parted in two.
    c.Fill(10 + shift, 9 + shift, 10, 12, ink);
    c.Fill(28 + shift, 9 + shift, 10, 12, ink);
    c.Fill(22 + shift, 6 + shift, 2, 18, ArtShade(ART_RED, 24));
  }
  return c;
}

// A creature of a town's dwelling that fights in none of the sample battles: a standing figure in its
// faction's colours, in the standing and idle groups only (the town's windows show those).
SampleSprite DwellingCreature(int kind) {
  // Reads the creature table without a check, so kind must be a valid one; SampleTownSprites tests
  // it first.
  const int faction = gCreatureTable[kind].faction;
  const uint8_t ramp = faction >= 0 && faction < TOWN_FACTIONS ? kRoofRamps[faction] : uint8_t{ART_GREY};
  Canvas8 c(64, 80);
  c.Fill(24, 8, 16, 16, ArtShade(ART_SAND, 24));
  c.Fill(18, 24, 28, 34, ArtShade(ramp, 20 - kind % 2 * 4));
  c.Fill(20, 58, 8, 18, ArtShade(ramp, 12));
  c.Fill(36, 58, 8, 18, ArtShade(ramp, 12));
  const int level = gCreatureTable[kind].level;
  for (int mark = 0; mark <= level; ++mark) c.Fill(20 + mark * 4, 30, 2, 2, ArtShade(ART_GOLD, 28));
  // The outline goes round what is already drawn, so it must follow the last part of the figure.
  c.Ring(1);
  char frame[24];
  snprintf(frame, sizeof frame, "TWCR%03d.pcx", kind % 1000);
  SampleSprite s = Sprite(gCreatureTable[kind].spriteName, 64, 80, {Frame(frame, c)});
  // Sprite has already set the interface type, so this has to come after it.
  s.def.type = 66;
  // Group 2 repeats the picture of group 0 under the same frame name.
  s.def.groups.push_back({2, {Frame(frame, c)}});
  return s;
}

}  // namespace

// Gives the first frame in the first look, the same picture the outlines and masks are made from.
Canvas8 SampleBuildingPicture(int faction, int building, int w, int h) {
  return BuildingPicture(faction, building, w, h, 0, 0);
}

std::vector<SampleSprite> SampleTownSprites() {
  std::vector<SampleSprite> sprites;
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction) {
    const TownDrawOrder& order = gTownBuildingDrawOrder[faction];
    // Only buildings in the faction's draw order get a sprite; other entries of the size table go
    // unused.
    for (int i = 0; i < order.count; ++i) sprites.push_back(BuildingSprite(faction, order.buildings[i]));
  }
  std::vector<DefFrameSpec> pictures, halls, forts, portraits, buttons;
  for (int f = 0; f < 32; ++f)
    pictures.push_back(Frame("TWPT" + std::to_string(f) + ".pcx", TownPicture(f, 58, 64)));
  sprites.push_back(Sprite("itpt.def", 58, 64, std::move(pictures)));
  for (int f = 0; f < 4; ++f) {
    halls.push_back(Frame("TWMTL" + std::to_string(f) + ".pcx", LevelIcon(false, f)));
    forts.push_back(Frame("TWMCL" + std::to_string(f) + ".pcx", LevelIcon(true, f)));
  }
  sprites.push_back(Sprite("itmtl.def", 38, 38, std::move(halls)));
  sprites.push_back(Sprite("itmcl.def", 38, 38, std::move(forts)));
  for (int f = 0; f < CREATURE_KIND_COUNT + 2; ++f)
    portraits.push_back(Frame("TWCPS" + std::to_string(f) + ".pcx", SmallPortrait(f)));
  sprites.push_back(Sprite("cprsmall.def", 32, 32, std::move(portraits)));
  for (int f = 0; f < 8; ++f) buttons.push_back(Frame("TWBTN" + std::to_string(f) + ".pcx", TownButton(f)));
  sprites.push_back(Sprite("tsbtns.def", 48, 30, std::move(buttons)));
  // The creatures of every town dwelling: the screen loads those of the shown town's dwellings.
  const std::vector<int>& fighting = SampleBattleCreatureKinds();
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction)
    for (int dwelling = 0; dwelling < 14; ++dwelling) {
      const int kind = GetFactionCreature(faction, dwelling);
      // Kinds that the battle art lists are left out, so a creature does not get a second sprite
      // here. Invalid kinds must be dropped before DwellingCreature looks them up.
      if (IsCreatureKind(kind) && std::find(fighting.begin(), fighting.end(), kind) == fighting.end())
        sprites.push_back(DwellingCreature(kind));
    }
  return sprites;
}

std::vector<SampleIndexedBitmap> SampleTownBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction) {
    const TownDrawOrder& order = gTownBuildingDrawOrder[faction];
    for (int i = 0; i < order.count; ++i) {
      const int building = order.buildings[i];
      const std::string outline = gTownBuildingOutlineNames[faction][building];
      // A building without an outline name gets neither an outline nor a mask.
      if (outline.empty()) continue;
      const int w = kTownArtSizes[faction][building].w, h = kTownArtSizes[faction][building].h;
      // Uses the size and the first picture of the sprite, so the mask fits over it without any
      // offset. The pennant is masked as it hangs in frame 0.
      const Canvas8 picture = BuildingPicture(faction, building, w, h, 0, 0);
      // The mask: every pixel of the building; the outline: a ring two pixels wide around it.
      Canvas8 mask(w, h), ring(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (picture.Get(x, y)) mask.Set(x, y, ArtShade(ART_GREY, 20));
      // The ring grows on a copy, so the mask keeps the building's exact shape. Each pass adds one
      // pixel, and the loop below then picks out the ring's pixels by their colour, which the
      // mask's grey must therefore not share.
      Canvas8 grown = mask;
      grown.Ring(kOutlineIndex);
      grown.Ring(kOutlineIndex);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (grown.Get(x, y) == kOutlineIndex) ring.Set(x, y, kOutlineIndex);
      std::string maskName = outline;
      // The mask's name is the outline's with its second letter replaced, as ABCD becomes AZCD.
      // Outline names must therefore have at least two characters.
      maskName[1] = 'Z';
      bitmaps.push_back({Kept(outline + ".pcx"), w, h, Indexes(ring)});
      bitmaps.push_back({Kept(maskName + ".pcx"), w, h, Indexes(mask)});
    }
  }
  // The lower panel: dark stone, the rows' places sunk in, a rim in the player colour.
  SampleIndexedBitmap panel{"townscrn.pcx", 800, 226, {}};
  for (int y = 0; y < 226; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool rim = y < 3 || x < 3 || x >= 797 || y >= 223;
      // Two sunken strips, each 503 pixels wide and 70 high.
      const bool row = x >= 238 && x < 741 && ((y >= 10 && y < 80) || (y >= 106 && y < 176));
      // Pixels are appended row by row, so x must stay the inner loop. The rim is tested first and
      // wins over the stone.
      panel.indexes.push_back(rim ? static_cast<uint8_t>(224 + 18)
                                  : ArtShade(ART_BROWN, (row ? 3 : 9) + ArtNoise(x, y, 31) / 86));
    }
  bitmaps.push_back(std::move(panel));
  SampleIndexedBitmap bar{"TStatBar.pcx", 800, 19, {}};
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 800; ++x) bar.indexes.push_back(ArtShade(ART_BROWN, y == 0 || y == 18 ? 14 : 5));
  bitmaps.push_back(std::move(bar));
  return bitmaps;
}

std::vector<SampleTrueColourBitmap> SampleTownBackgrounds() {
  std::vector<SampleTrueColourBitmap> backgrounds;
  // Blends two colours one channel at a time: t = 0 gives a and t = of gives b, and of must not be
  // 0. From 0x30 to 0xA8 at 85 of 170 a channel becomes 48 + 120 * 85 / 170 = 108. The channels
  // are signed ints because the difference can be negative.
  auto mix = [](uint32_t a, uint32_t b, int t, int of) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
      const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
      out |= static_cast<uint32_t>(std::clamp(ca + (cb - ca) * t / of, 0, 255)) << shift;
    }
    return out;
  };
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction) {
    SampleTrueColourBitmap b{
        std::string(gTownBackgroundNames[faction]) + "Back.pcx", 800, TOWN_AREA_HEIGHT, {}};
    b.rgb.reserve(800 * TOWN_AREA_HEIGHT);
    for (int y = 0; y < TOWN_AREA_HEIGHT; ++y)
      for (int x = 0; x < 800; ++x) {
        // Sky to the hills' line, far hills, then the ground with a little grain.
        const int hills = 170 + static_cast<int>(18 * std::sin((x + faction * 97) / 61.0) +
                                                 9 * std::sin((x * 3 + faction * 31) / 47.0));
        // The edge of the ground steps between 250 and 254 every 50 columns. The hills' line stays
        // within 27 of 170, so it is always above this edge and both blends below have a positive
        // divisor.
        const int ground = 250 + (x / 50 % 2) * 4;
        uint32_t colour;
        if (y < hills) {
          colour = mix(kSkyTop[faction], kSkyLow[faction], y, hills);
        } else if (y < ground) {
          // The dark share is nearly half at the hills' top and fades towards the ground: with
          // hills = 170 and ground = 250 it runs from 80 / 161 down to 1 / 161.
          colour = mix(kGround[faction], 0x202830, ground - y, 2 * (ground - hills) + 1);
        } else {
          colour = mix(kGround[faction], 0xFFFFFF, ArtNoise(x, y, 70 + faction) / 32, 40);
        }
        b.rgb.push_back(colour);
      }
    backgrounds.push_back(std::move(b));
  }
  return backgrounds;
}

namespace {

// One word for each group of rows; the row builders below count nine groups, so the list must keep
// nine.
const char* const kThemes[9] = {"Lion", "Glade", "Cloud", "Ember", "Barrow", "Deep", "Tusk", "Mire", "Wild"};
// Rows 0 to 16 follow the building ids that RoleOf uses. After that they part: the boat is row 17
// here but building 20 there.
const char* const kNeutralNames[19] = {"Mage Guild",
                                       "Mage Guild II",
                                       "Mage Guild III",
                                       "Mage Guild IV",
                                       "Mage Guild V",
                                       "Tavern",
                                       "Shipyard",
                                       "Fort",
                                       "Citadel",
                                       "Castle",
                                       "Village Hall",
                                       "Town Hall",
                                       "City Hall",
                                       "Capitol",
                                       "Marketplace",
                                       "Resource Silo",
                                       "Blacksmith",
                                       "Waiting Boat",
                                       "Town Walls"};
// Paired with kNeutralNames by position, so the two lists must change together.
const char* const kNeutralDescriptions[19] = {"Apprentices learn the spells of the first circle here.",
                                              "Spells of the second circle are taught here.",
                                              "Spells of the third circle are taught here.",
                                              "Spells of the fourth circle are taught here.",
                                              "The masters teach the spells of the fifth circle here.",
                                              "Travellers trade news and heroes seek work here.",
                                              "Boats are built here for the town's heroes.",
                                              "A wall and a gate keep the town safe.",
                                              "A keep with arrow towers guards the walls.",
                                              "Great towers and a moat make the town hard to take.",
                                              "The village hall gathers a little gold each day.",
                                              "The town hall gathers more gold each day.",
                                              "The city hall gathers plenty of gold each day.",
                                              "The seat of the kingdom gathers the most gold of all.",
                                              "Merchants trade resources here.",
                                              "The silo gathers a resource each day.",
                                              "The smith forges war machines for heroes.",
                                              "A boat waits in the shipyard.",
                                              "The walls of the town."};
const char* const kSpecialNames[11] = {
    "Watchtower", "Barracks Yard", "Upper Barracks Yard", "Harbour Boat",   "Guild Hall", "Shrine",
    "Library",    "Kennels",       "Upper Kennels",       "Grail Monument", "Storehouse"};
// Used twice for each group, the second time with "Upper" in front.
const char* const kDwellingNames[7] = {"Camp",  "Range",   "Roost",   "Drill Yard",
                                       "Abbey", "Stables", "Sky Loft"};

}  // namespace

std::vector<std::vector<std::string>> SampleNeutralBuildingRows() {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 28; ++i) {
    if (i < 19) {
      rows.push_back({kNeutralNames[i], kNeutralDescriptions[i]});
    } else {
      // Rows 19 to 26: each faction's blacksmith; 27 left over.
      const int faction = i - 19;
      // These rows have an empty name and only a description. Row 19 takes the first theme and row
      // 27 the ninth.
      rows.push_back(
          {"", std::string("The ") + kThemes[faction % 9] + " smiths forge a war machine for heroes."});
    }
  }
  return rows;
}

// Gives 99 rows, eleven for each theme, at index group * 11 + row. Row 24 is group 2, row 2:
// "Cloud Upper Barracks Yard".
std::vector<std::vector<std::string>> SampleSpecialBuildingRows() {
  std::vector<std::vector<std::string>> rows;
  for (int group = 0; group < 9; ++group)
    for (int row = 0; row < 11; ++row) {
      const std::string name = std::string(kThemes[group]) + " " + kSpecialNames[row];
      rows.push_back({name, "The " + name + " serves the town in its own way."});
    }
  return rows;
}

// Gives 126 rows, fourteen for each theme: seven levels, then the same seven as upper ones. Row 23
// is group 1, row 9, so it is named "Upper Glade Roost" and speaks of upper level 3.
std::vector<std::vector<std::string>> SampleDwellingRows() {
  std::vector<std::vector<std::string>> rows;
  for (int group = 0; group < 9; ++group)
    for (int row = 0; row < 14; ++row) {
      const std::string name =
          std::string(row >= 7 ? "Upper " : "") + kThemes[group] + " " + kDwellingNames[row % 7];
      rows.push_back({name, "Creatures of the " + std::string(row >= 7 ? "upper " : "") + "level " +
                                std::to_string(row % 7 + 1) + " come to the " + name + " each week."});
    }
  return rows;
}

// Pairs a text's number with its words. The order of the %s and %d marks is part of the contract
// with whoever fills them in: 590 takes a name and then a number, 679 a number and then a name.
std::vector<std::pair<int, const char*>> SampleTownGeneralTexts() {
  return {{51, "Welcome to the town."},
          {256, "Gold this town gathers each day"},
          {589, "Weekly growth of the %s"},
          {590, "%s: %d more come each week."},
          {591, " Of their own kind: %d."},
          {592, " Dwellings on the map add %d."},
          {678, "No resource is gathered this week."},
          {679, "This week it gathers %d %s."}};
}
