#include "support/sample_spellbook_art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "support/sample_bitmaps.h"
#include "support/sample_hd.h"

namespace {

// School colours by school index: air, fire, water, earth.
constexpr uint8_t kSchoolRamps[4] = {ART_BLUE, ART_RED, ART_GREEN, ART_BROWN};
const char* const kSchoolWords[4] = {"AIR", "FIRE", "WATER", "EARTH"};
// The player-colour entries that a player-coloured bitmap takes its owner's colour in (the book's art keeps
// below them elsewhere: sands above shade 21 would take the owner's colour too).
constexpr uint8_t kPlayerColourFirst = 224;

// A word in the sample fonts' face, dot pixels a dot, its top-left corner at (x, y).
void Word(Canvas8& c, const std::string& word, int x, int y, int dot, uint8_t index) {
  for (size_t i = 0; i < word.size(); ++i)
    for (int gy = 0; gy < 5; ++gy)
      for (int gx = 0; gx < 3; ++gx)
        if (SampleFaceDot(word[i], gx, gy)) c.Fill(x + static_cast<int>(i) * 4 * dot + gx * dot, y + gy * dot, dot, dot, index);
}

int WordWidth(const std::string& word, int dot) {
  return static_cast<int>(word.size()) * 4 * dot - dot;
}

void Disc(Canvas8& c, int cx, int cy, int r, uint8_t ramp) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      const int dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy <= r * r) c.Set(x, y, ArtShade(ramp, 24 - (dx + dy) * 8 / (r > 0 ? r : 1)));
    }
}

SampleSprite Sprite(const char* name, const char* prefix, int w, int h, const std::vector<Canvas8>& frames) {
  DefSpec d;
  d.type = 71;
  d.width = static_cast<uint32_t>(w);
  d.height = static_cast<uint32_t>(h);
  d.palette = SampleArtPalette();
  DefGroupSpec group{0, {}};
  for (size_t i = 0; i < frames.size(); ++i) {
    DefFrameSpec f;
    f.name = std::string(prefix) + std::to_string(i) + ".pcx";
    f.format = 1;
    f.stored = frames[i].p;
    group.frames.push_back(f);
  }
  d.groups.push_back(group);
  return {name, d};
}

// A spell's picture: a dark plate with a disc in the colour of a school and a gold star on it, its number of
// rays (3 to 7) and its turn chosen by the spell, so that neighbouring spells look apart.
Canvas8 SpellPicture(int spell) {
  Canvas8 c(78, 65);
  const uint8_t ramp = kSchoolRamps[spell % 4];
  c.Fill(4, 2, 70, 61, ArtShade(ART_GREY, 3));
  c.Fill(5, 3, 68, 59, ArtShade(ramp, 6));
  const int radius = 24 - spell % 3 * 3;
  Disc(c, 39, 32, radius, ramp);
  const int rays = 3 + spell % 5;
  const double turn = (spell / 5) * 0.37, inner = radius * 0.3, outer = radius * 0.85;
  for (int y = 32 - radius; y <= 32 + radius; ++y)
    for (int x = 39 - radius; x <= 39 + radius; ++x) {
      const double dx = x - 39, dy = y - 32, r = std::sqrt(dx * dx + dy * dy);
      const double ray = std::pow(std::max(0.0, std::cos(rays * (std::atan2(dy, dx) - turn))), 3.0);
      if (r <= inner + (outer - inner) * ray) c.Set(x, y, ArtShade(ART_GOLD, r < inner * 0.6 ? 31 : 26));
    }
  return c;
}

// A slot's level frame: a rim in the school's colour, one gem per skill level along its bottom.
Canvas8 LevelFrame(int school, int level) {
  Canvas8 c(78, 65);
  const uint8_t ramp = kSchoolRamps[school];
  for (int y = 0; y < 65; ++y)
    for (int x = 0; x < 78; ++x) {
      const bool rim = x < 4 || y < 2 || x >= 74 || y >= 63;
      if (rim) c.Set(x, y, ArtShade(ramp, 18 + (x + y) % 6));
    }
  for (int gem = 0; gem < level; ++gem) c.Fill(8 + gem * 10, 58, 6, 5, ArtShade(ART_GOLD, 30));
  return c;
}

// A school's picture for the first page of its tab: a large emblem with the school's word.
Canvas8 SchoolPicture(int school) {
  Canvas8 c(160, 96);
  const uint8_t ramp = kSchoolRamps[school];
  Disc(c, 80, 38, 32, ramp);
  Disc(c, 80, 38, 16, ART_GOLD);
  const std::string word = kSchoolWords[school];
  Word(c, word, 80 - WordWidth(word, 3) / 2, 78, 3, ArtShade(ramp, 10));
  return c;
}

// The tab strip with the shown tab drawn out; from the top air, earth, fire, water, all.
Canvas8 TabStrip(int shownTab) {
  static const int kTabOfPlace[5] = {0, 3, 1, 2, 4};
  static const int kTop[5] = {0, 58, 118, 181, 242};
  Canvas8 c(83, 294);
  for (int place = 0; place < 5; ++place) {
    const int tab = kTabOfPlace[place];
    const bool shown = tab == shownTab;
    const uint8_t ramp = tab == 4 ? static_cast<uint8_t>(ART_PURPLE) : kSchoolRamps[tab];
    const int left = shown ? 0 : 8;
    c.Fill(left, kTop[place], 75 - left, 42, ArtShade(ART_GREY, 2));
    c.Fill(left + 1, kTop[place] + 1, 73 - left, 40, ArtShade(ramp, shown ? 20 : 10));
    const std::string word = tab == 4 ? "ALL" : kSchoolWords[tab];
    Word(c, word, left + (75 - left - WordWidth(word, 2)) / 2, kTop[place] + 16, 2,
         ArtShade(ART_GOLD, shown ? 31 : 22));
  }
  return c;
}

std::vector<uint8_t> BookCover() {
  const int w = 620, h = 595;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t i = ArtShade(ART_BROWN, 6 + ArtNoise(x / 3, y / 3, 11) / 64);
      const bool leftPage = x >= 92 && x < 306 && y >= 64 && y < 470;
      const bool rightPage = x >= 312 && x < 520 && y >= 64 && y < 470;
      const bool gutter = x >= 306 && x < 312 && y >= 64 && y < 470;
      const bool ribbon = x >= 300 && x < 318 && y >= 470 && y < 540;
      const bool band = (y >= 396 && y < 456 && x >= 200 && x < 530) && !(leftPage || rightPage);
      const bool status = y >= 565 && y < 592 && x >= 4 && x < 616;
      // Old, darkened pages: the book's captions and figures are written on them in light colours.
      if (leftPage || rightPage) {
        i = ArtShade(ART_SAND, 5 + ArtNoise(x, y, 12) / 128 - (std::abs(x - 309) < 24 ? 2 : 0));
      } else if (gutter) {
        i = ArtShade(ART_SAND, 2);
      } else if (ribbon) {
        i = static_cast<uint8_t>(kPlayerColourFirst + 8 + (x - 300));
      } else if (status) {
        i = ArtShade(ART_GREY, 6);
      } else if (band) {
        i = ArtShade(ART_BROWN, 12);
      }
      px[static_cast<size_t>(y) * w + x] = i;
    }
  Canvas8 c(w, h);
  c.p.indexes = px;
  // The ribbon's pieces: the two lists, the points and the close mark.
  c.Fill(222, 408, 31, 40, ArtShade(ART_RED, 14));
  Word(c, "C", 232, 420, 3, ArtShade(ART_GOLD, 30));
  c.Fill(356, 408, 29, 35, ArtShade(ART_GREEN, 14));
  Word(c, "A", 365, 416, 3, ArtShade(ART_GOLD, 30));
  c.Fill(481, 410, 29, 36, ArtShade(ART_GREY, 14));
  Word(c, "X", 490, 420, 3, ArtShade(ART_RED, 28));
  return c.p.indexes;
}

std::vector<uint8_t> Corner(int w, int h, bool left) {
  Canvas8 c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int fromEdge = left ? x : w - 1 - x;
      if (fromEdge + y * w / h < w) c.Set(x, y, ArtShade(ART_SAND, 10 + (fromEdge + y) % 8));
    }
  return c.p.indexes;
}

std::vector<uint8_t> StatusStrip() {
  Canvas8 c(64, 19);
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 64; ++x) c.Set(x, y, ArtShade(ART_GREY, y == 0 || y == 18 ? 12 : 5 + ArtNoise(x, y, 13) / 128));
  return c.p.indexes;
}

}  // namespace

void AddSampleSpellbookSprites(std::vector<SampleSprite>& sprites) {
  std::vector<Canvas8> pictures;
  for (int spell = 0; spell < 70; ++spell) pictures.push_back(SpellPicture(spell));
  sprites.push_back(Sprite("spells.def", "SBSPL", 78, 65, pictures));
  const char* const kLevelNames[4] = {"SPLEVA.def", "SPLEVF.def", "SPLEVW.def", "SPLEVE.def"};
  const char* const kLevelPrefixes[4] = {"SBLVA", "SBLVF", "SBLVW", "SBLVE"};
  for (int school = 0; school < 4; ++school) {
    std::vector<Canvas8> frames;
    for (int level = 0; level < 4; ++level) frames.push_back(LevelFrame(school, level));
    sprites.push_back(Sprite(kLevelNames[school], kLevelPrefixes[school], 78, 65, frames));
  }
  std::vector<Canvas8> schools, tabs;
  for (int school = 0; school < 4; ++school) schools.push_back(SchoolPicture(school));
  for (int tab = 0; tab < 5; ++tab) tabs.push_back(TabStrip(tab));
  sprites.push_back(Sprite("schools.def", "SBSCH", 160, 96, schools));
  sprites.push_back(Sprite("SpelTab.def", "SBTAB", 83, 294, tabs));
}

std::vector<SampleIndexedBitmap> SampleSpellbookBitmaps() {
  return {{"Spelback.pcx", 620, 595, BookCover()},
          {"SpelTrnL.pcx", 33, 39, Corner(33, 39, true)},
          {"SpelTrnR.pcx", 29, 32, Corner(29, 32, false)},
          {"spelroll.pcx", 64, 19, StatusStrip()}};
}
