#include "support/sample_heroscreen_art.h"

#include <algorithm>
#include <string>

#include "game/herotables.h"
#include "support/sample_bitmaps.h"

namespace {

void ParchmentFill(Canvas8& c, int x0, int y0, int w, int h, int base, int seed) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      c.Set(x, y, ArtShade(ART_SAND, std::min(20, base + ArtNoise(x, y, seed) / 90)));
}

// A frame k pixels wide in the player-colour entries, darkest outside, with a gold line inside.
void ColourFrame(Canvas8& c, int width) {
  const int w = c.p.width, h = c.p.height;
  for (int k = 0; k < width; ++k) {
    const uint8_t shade = k == width - 1 ? ArtShade(ART_GOLD, 24) : ArtShade(ART_PURPLE, 5 + 3 * k);
    c.Fill(k, k, w - 2 * k, 1, shade);
    c.Fill(k, h - 1 - k, w - 2 * k, 1, shade);
    c.Fill(k, k, 1, h - 2 * k, shade);
    c.Fill(w - 1 - k, k, 1, h - 2 * k, shade);
  }
}

constexpr int kWorn[18][2] = {{444, 22},  {503, 234}, {444, 72},  {318, 61},  {497, 176}, {444, 123},
                              {366, 61},  {545, 176}, {450, 287}, {318, 135}, {334, 185}, {350, 236},
                              {366, 287}, {499, 22},  {545, 22},  {545, 68},  {545, 114}, {545, 303}};

Canvas8 HeroScreenBackground() {
  Canvas8 c(672, 586);
  ParchmentFill(c, 0, 0, 672, 586, 10, 5);
  ColourFrame(c, 5);
  const uint8_t rim = ArtShade(ART_BROWN, 4), dark = ArtShade(ART_BROWN, 8), light = ArtShade(ART_SAND, 18);
  // The portrait, the name plate, and the four primary skills with their value plates.
  c.Well(17, 17, 62, 68, rim, dark);
  // The name reads in its pale colour on a dark plate.
  c.Well(84, 30, 216, 26, ArtShade(ART_GOLD, 16), dark);
  for (int n = 0; n < 4; ++n) {
    c.Well(30 + 70 * n, 109, 46, 46, rim, dark);
    c.Well(31 + 70 * n, 157, 44, 18, ArtShade(ART_BROWN, 9), light);
  }
  // Specialty, morale, luck, experience and spell points, then the eight skill places.
  for (const auto& place : {std::pair{16, 178}, {180, 182}, {238, 182}, {17, 227}, {160, 227}})
    c.Well(place.first, place.second, 48, 48, rim, dark);
  for (int n = 0; n < 8; ++n) c.Well((n % 2 ? 159 : 16), 274 + 48 * (n / 2), 48, 48, rim, dark);
  // The doll: a darker field behind the worn slots, a figure's outline and the backpack strip.
  c.Fill(310, 12, 288, 338, ArtShade(ART_BROWN, 14));
  for (int y = 40; y < 330; ++y) {
    const int half = y < 90 ? 18 : y < 230 ? 44 : 30;
    c.Fill(454 - half + 22, y, 2 * half - 44 > 0 ? 2 * half - 44 : 4, 1, ArtShade(ART_BROWN, 17));
  }
  for (const auto& w : kWorn)
    c.Well(w[0] - 1, w[1] - 1, 46, 46, ArtShade(ART_GOLD, 18), ArtShade(ART_BROWN, 6));
  c.Fill(310, 352, 288, 56, ArtShade(ART_BROWN, 12));
  for (int n = 0; n < 5; ++n)
    c.Well(337 + 46 * n, 356, 46, 46, ArtShade(ART_GOLD, 18), ArtShade(ART_BROWN, 6));
  // The army strip and the hero list column.
  for (int n = 0; n < 7; ++n) c.Well(14 + 66 * n, 484, 60, 68, rim, dark);
  c.Well(603, 5, 62, 68, rim, dark);
  for (int n = 0; n < 8; ++n) c.Well(609, 85 + 54 * n, 52, 36, rim, dark);
  return c;
}

Canvas8 StatusBar() {
  Canvas8 c(656, 19);
  c.Well(0, 0, 656, 19, ArtShade(ART_BROWN, 6), ArtShade(ART_BROWN, 14));
  return c;
}

Canvas8 LevelUpBackground() {
  Canvas8 c(385, 470);
  ParchmentFill(c, 0, 0, 385, 470, 11, 9);
  ColourFrame(c, 6);
  const uint8_t rim = ArtShade(ART_BROWN, 4), dark = ArtShade(ART_BROWN, 8);
  // The three lines' bars: dark, so that the cream text reads on them.
  for (int y : {20, 149, 240}) c.Well(21, y, 343, 27, ArtShade(ART_GOLD, 16), dark);
  c.Well(169, 64, 62, 68, rim, dark);
  c.Well(172, 188, 46, 46, rim, dark);
  c.Well(294, 411, 68, 34, ArtShade(ART_GOLD, 14), ArtShade(ART_BROWN, 10));
  return c;
}

// The skill badge: a ring in the skill's colour around a glyph, and level pips under it.
Canvas8 SkillBadge(int frame) {
  Canvas8 c(44, 44);
  c.Well(0, 0, 44, 44, ArtShade(ART_GOLD, 16), ArtShade(ART_BROWN, 10));
  if (frame < 3) return c;
  const int skill = frame / 3 - 1, level = frame % 3;
  constexpr uint8_t kRamps[6] = {ART_RED, ART_BLUE, ART_GREEN, ART_GOLD, ART_PURPLE, ART_GREY};
  const uint8_t ramp = kRamps[skill % 6];
  ShadedBall(c, 22, 18, 13, ramp, 22, 6);
  // A glyph per skill: a bar turned by the skill number.
  const int turn = skill / 6;
  for (int i = -7; i <= 7; ++i) {
    const int dx = turn == 0 ? i : turn == 1 ? 0 : turn == 2 ? i : turn == 3 ? -i : i / 2;
    const int dy = turn == 0 ? 0 : turn == 1 ? i : i;
    c.Fill(21 + dx, 17 + dy, 3, 3, ArtShade(ART_SAND, 28));
  }
  for (int p = 0; p <= level; ++p) c.Fill(22 - 6 * level + 12 * p - 2, 36, 5, 5, ArtShade(ART_GOLD, 28));
  return c;
}

// Attack, defence, power, spell points, experience, knowledge.
Canvas8 PrimarySkill(int frame) {
  Canvas8 c(42, 42);
  c.Well(0, 0, 42, 42, ArtShade(ART_BROWN, 5), ArtShade(ART_SAND, 9));
  switch (frame) {
    case 0:
      for (int i = 0; i < 26; ++i) c.Fill(8 + i, 33 - i, 3, 3, ArtShade(ART_GREY, 28 - i / 3));
      c.Fill(9, 25, 12, 3, ArtShade(ART_GOLD, 22));
      break;
    case 1:
      ShadedBall(c, 21, 21, 14, ART_BLUE, 20, 6);
      ShadedBall(c, 21, 21, 4, ART_GOLD, 28, 6);
      break;
    case 2:
      c.Fill(19, 10, 4, 26, ArtShade(ART_BROWN, 18));
      ShadedBall(c, 21, 10, 7, ART_GREEN, 26, 6);
      break;
    case 3:
      ShadedBall(c, 21, 24, 11, ART_BLUE, 26, 6);
      for (int i = 0; i < 10; ++i) c.Fill(21 - i / 2, 6 + i, i + 1, 1, ArtShade(ART_BLUE, 20));
      break;
    case 4:
      for (int i = 0; i < 13; ++i) {
        c.Fill(21 - i, 8 + 2 * i, 2 * i + 1, 2, ArtShade(ART_GOLD, 24));
        c.Fill(21 - i, 34 - 2 * i, 2 * i + 1, 2, ArtShade(ART_GOLD, 20));
      }
      break;
    default:
      c.Fill(8, 9, 26, 24, ArtShade(ART_RED, 12));
      c.Fill(10, 11, 22, 20, ArtShade(ART_SAND, 24));
      c.Fill(20, 11, 2, 20, ArtShade(ART_BROWN, 8));
      break;
  }
  return c;
}

// A specialty: a coin whose colour and mark follow the hero.
Canvas8 Specialty(int hero) {
  Canvas8 c(44, 44);
  c.Well(0, 0, 44, 44, ArtShade(ART_BROWN, 5), ArtShade(ART_BROWN, 11));
  constexpr uint8_t kRamps[5] = {ART_GOLD, ART_RED, ART_GREEN, ART_BLUE, ART_GREY};
  ShadedBall(c, 22, 22, 15, kRamps[hero % 5], 24, 6);
  const int marks = 1 + hero / 5 % 4;
  for (int m = 0; m < marks; ++m) c.Fill(14 + 5 * m, 20, 3, 5, ArtShade(ART_BROWN, 6));
  return c;
}

// A button of the screen: frames normal, pressed, disabled, latched; the glyph names its use.
template <int Glyph>
Canvas8 Button(int frame) {
  constexpr int kSizes[10][2] = {{52, 36}, {0, 0},   {52, 36}, {22, 46}, {52, 36},
                                 {22, 46}, {54, 32}, {54, 32}, {54, 32}, {54, 32}};
  const int w = kSizes[Glyph][0], h = kSizes[Glyph][1];
  Canvas8 c(w, h);
  const uint8_t rim = frame == 3 ? ArtShade(ART_GOLD, 30) : ArtShade(ART_GOLD, frame == 2 ? 8 : 18);
  c.Well(0, 0, w, h, rim, ArtShade(frame == 3 ? ART_GREEN : ART_BROWN, frame == 1 ? 6 : 11));
  if (frame == 3) c.Well(2, 2, w - 4, h - 4, ArtShade(ART_GOLD, 26), ArtShade(ART_GREEN, 10));
  const int s = frame == 1 ? 1 : 0;
  const uint8_t ink = frame == 2 ? ArtShade(ART_GREY, 12) : ArtShade(ART_SAND, 26);
  const int cx = w / 2 + s, cy = h / 2 + s;
  switch (Glyph) {
    case 0:  // leave: a door
      c.Fill(cx - 7, cy - 11, 14, 22, ink);
      c.Fill(cx + 3, cy, 2, 2, ArtShade(ART_BROWN, 6));
      break;
    case 2:  // dismiss: a cross
      for (int i = -9; i <= 9; ++i) {
        c.Fill(cx + i, cy + i, 3, 3, ink);
        c.Fill(cx + i, cy - i, 3, 3, ink);
      }
      break;
    case 3:  // back
    case 5:  // forward
      for (int i = 0; i < 9; ++i) c.Fill(Glyph == 3 ? cx - 4 + i : cx + 4 - i, cy - i, 2, 2 * i + 1, ink);
      break;
    case 4:  // quest log: a scroll
      c.Fill(cx - 12, cy - 8, 24, 16, ink);
      for (int row = 0; row < 3; ++row) c.Fill(cx - 9, cy - 5 + 5 * row, 18, 1, ArtShade(ART_BROWN, 8));
      break;
    case 6:  // spread: three dots far apart
      for (int d = -1; d <= 1; ++d) c.Fill(cx + 14 * d - 2, cy - 2, 5, 5, ink);
      break;
    case 7:  // grouped: three dots close together
      for (int d = -1; d <= 1; ++d) c.Fill(cx + 6 * d - 2, cy - 2, 5, 5, ink);
      break;
    case 8:  // tactics: a flag
      c.Fill(cx - 8, cy - 10, 2, 20, ink);
      c.Fill(cx - 6, cy - 10, 14, 9, ArtShade(ART_RED, frame == 2 ? 8 : 18));
      break;
    default:  // split: two stacks apart
      c.Fill(cx - 14, cy - 6, 10, 12, ink);
      c.Fill(cx + 4, cy - 6, 10, 12, ink);
      c.Fill(cx - 2, cy - 1, 4, 2, ink);
      break;
  }
  return c;
}

}  // namespace

void AddSampleHeroScreenSprites(std::vector<SampleSprite>& sprites) {
  AddSampleSpriteKinds({{"secskill.def", "HSSEC", 44, 44, 3 * (SECONDARY_SKILL_COUNT + 1) + 3, SkillBadge},
                        {"pskil42.def", "HSPRI", 42, 42, 6, PrimarySkill},
                        {"un44.def", "HSUNQ", 44, 44, HERO_COUNT, Specialty},
                        {"hsbtns.def", "HSBLV", 52, 36, 4, Button<0>},
                        {"hsbtns2.def", "HSBDM", 52, 36, 4, Button<2>},
                        {"hsbtns3.def", "HSBBK", 22, 46, 4, Button<3>},
                        {"hsbtns4.def", "HSBQL", 52, 36, 4, Button<4>},
                        {"hsbtns5.def", "HSBFW", 22, 46, 4, Button<5>},
                        {"hsbtns6.def", "HSBSP", 54, 32, 4, Button<6>},
                        {"hsbtns7.def", "HSBGR", 54, 32, 4, Button<7>},
                        {"hsbtns8.def", "HSBTC", 54, 32, 4, Button<8>},
                        {"hsbtns9.def", "HSBSL", 54, 32, 4, Button<9>}},
                       sprites);
}

std::vector<SampleIndexedBitmap> SampleHeroScreenBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  for (auto [name, canvas] : {std::pair{"heroscr3.pcx", HeroScreenBackground()},
                              {"HeroBar.pcx", StatusBar()},
                              {"lvlupbkg.pcx", LevelUpBackground()}})
    bitmaps.push_back({name, canvas.p.width, canvas.p.height, std::move(canvas.p.indexes)});
  return bitmaps;
}
