#include "support/sample_trade_art.h"

#include <algorithm>
#include <utility>

#include "game/herotables.h"
#include "support/sample_bitmaps.h"

namespace {

void Well(Canvas8& c, int x, int y, int w, int h, uint8_t rim, uint8_t inside) {
  c.Fill(x, y, w, h, rim);
  c.Fill(x + 1, y + 1, w - 2, h - 2, inside);
}

void Disc(Canvas8& c, int cx, int cy, int r, uint8_t ramp, int light) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      const int dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy <= r * r)
        c.Set(x, y, ArtShade(ramp, std::clamp(light - (dx + dy) * 5 / std::max(r, 1), 0, 31)));
    }
}

constexpr int kWorn[18][2] = {{174, 180}, {233, 392}, {174, 230}, {48, 219},  {227, 334}, {174, 281},
                              {96, 219},  {275, 334}, {180, 445}, {48, 293},  {64, 343},  {80, 394},
                              {96, 445},  {229, 180}, {275, 180}, {275, 226}, {275, 272}, {275, 461}};

Canvas8 Background() {
  Canvas8 c(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) c.Set(x, y, ArtShade(ART_SAND, std::min(20, 9 + ArtNoise(x, y, 11) / 90)));
  // The player's colour around the screen and down the middle.
  for (int k = 0; k < 4; ++k) {
    const uint8_t shade = ArtShade(ART_PURPLE, 6 + 3 * k);
    c.Fill(k, k, 800 - 2 * k, 1, shade);
    c.Fill(k, 599 - k, 800 - 2 * k, 1, shade);
    c.Fill(k, k, 1, 600 - 2 * k, shade);
    c.Fill(799 - k, k, 1, 600 - 2 * k, shade);
  }
  const uint8_t rim = ArtShade(ART_BROWN, 4), dark = ArtShade(ART_BROWN, 8), plate = ArtShade(ART_SAND, 17);
  for (int h = 0; h < 2; ++h) {
    const int shift = 432 * h;
    // The doll: a darker field, a figure's outline and the wells of the worn slots.
    c.Fill(40 + shift, 172, 288, 330, ArtShade(ART_BROWN, 14));
    for (int y = 190; y < 490; ++y) {
      const int half = y < 240 ? 14 : y < 380 ? 34 : 22;
      c.Fill(190 + shift - half + 14, y, std::max(4, 2 * half - 28), 1, ArtShade(ART_BROWN, 17));
    }
    for (const auto& w : kWorn)
      Well(c, w[0] - 1 + shift, w[1] - 1, 46, 46, ArtShade(ART_GOLD, 18), ArtShade(ART_BROWN, 6));
    // The backpack strip, the army row with its count plates, and the skill row.
    c.Fill((h ? 476 : 44), 510, 280, 56, ArtShade(ART_BROWN, 12));
    for (int n = 0; n < 5; ++n)
      Well(c, (h ? 499 : 67) + 46 * n, 514, 46, 46, ArtShade(ART_GOLD, 18), ArtShade(ART_BROWN, 6));
    for (int n = 0; n < 7; ++n) {
      Well(c, (h ? 486 : 68) + 36 * n, 130, 34, 34, rim, dark);
      Well(c, (h ? 486 : 68) + 36 * n, 152, 34, 20, ArtShade(ART_BROWN, 9), plate);
    }
    for (int n = 0; n < 8; ++n) Well(c, (h ? 483 : 29) + 36 * n, 86, 34, 34, rim, dark);
    // The portrait, the name plate, and the wells of the specialty, experience, spell points, morale, luck.
    Well(c, (h ? 484 : 256), 12, 60, 66, rim, dark);
    Well(c, (h ? 553 : 42), 15, 204, 24, ArtShade(ART_BROWN, 9), plate);
    for (int x : {67, 103, 139}) Well(c, x - 1 + (h ? 490 : 0), 44, 34, 34, rim, dark);
    for (int x : {176, 212}) Well(c, x - 1 + (h ? 490 : 0), 44, 32, 22, rim, dark);
  }
  // The middle column: hero 1's four skill pictures between both heroes' values, then the chat panel.
  for (int n = 0; n < 4; ++n) {
    Well(c, 383, 16 + 36 * n, 34, 34, rim, dark);
    Well(c, 330, 27 + 36 * n, 46, 20, ArtShade(ART_BROWN, 9), plate);
    Well(c, 424, 26 + 36 * n, 46, 20, ArtShade(ART_BROWN, 9), plate);
  }
  Well(c, 323, 248, 152, 310, ArtShade(ART_BROWN, 6), ArtShade(ART_BROWN, 12));
  return c;
}

// A gold square frame, clear inside.
Canvas8 SelectionFrame() {
  Canvas8 c(36, 36);
  for (int k = 0; k < 3; ++k) {
    const uint8_t shade = ArtShade(ART_GOLD, 30 - 4 * k);
    c.Fill(k, k, 36 - 2 * k, 1, shade);
    c.Fill(k, 35 - k, 36 - 2 * k, 1, shade);
    c.Fill(k, k, 1, 36 - 2 * k, shade);
    c.Fill(35 - k, k, 1, 36 - 2 * k, shade);
  }
  return c;
}

// A tall arrow pointing to the side whose owner holds control, clear around it.
Canvas8 Arrow(bool left) {
  Canvas8 c(67, 271);
  for (int y = 20; y < 251; ++y) {
    const int band = std::abs(y - 135);
    const int from = left ? 6 + band / 4 : 6;
    const int to = left ? 61 : 61 - band / 4;
    if (band > 100) continue;
    c.Fill(from, y, to - from, 1, ArtShade(ART_GOLD, 28 - band / 8));
  }
  return c;
}

// The pass-control button: two arrows swapping places; frames normal, pressed, disabled, latched.
Canvas8 PassButton(int frame) {
  Canvas8 c(98, 48);
  Well(c, 0, 0, 98, 48, ArtShade(ART_GOLD, frame == 2 ? 8 : 20), ArtShade(ART_BROWN, frame == 1 ? 6 : 11));
  const uint8_t ink = frame == 2 ? ArtShade(ART_GREY, 12) : ArtShade(ART_SAND, 27);
  const int s = frame == 1 ? 1 : 0;
  for (int i = 0; i < 9; ++i) {
    c.Fill(20 + i + s, 14 - i / 2 + s, 1, i + 1, ink);
    c.Fill(78 - i + s, 34 - i / 2 + s, 1, i + 1, ink);
  }
  c.Fill(29 + s, 16 + s, 46, 3, ink);
  c.Fill(23 + s, 34 + s, 46, 3, ink);
  return c;
}

// Attack, defence, power, knowledge, experience, spell points.
Canvas8 PrimarySkill(int frame) {
  Canvas8 c(32, 32);
  Well(c, 0, 0, 32, 32, ArtShade(ART_BROWN, 5), ArtShade(ART_SAND, 9));
  constexpr uint8_t kRamps[6] = {ART_RED, ART_BLUE, ART_PURPLE, ART_GREEN, ART_GOLD, ART_BLUE};
  Disc(c, 16, 16, 10, kRamps[frame % 6], 24);
  for (int m = 0; m <= frame % 6; ++m) c.Fill(8 + 3 * m, 26, 2, 3, ArtShade(ART_SAND, 28));
  return c;
}

Canvas8 Specialty(int hero) {
  Canvas8 c(32, 32);
  Well(c, 0, 0, 32, 32, ArtShade(ART_BROWN, 5), ArtShade(ART_BROWN, 11));
  constexpr uint8_t kRamps[5] = {ART_GOLD, ART_RED, ART_GREEN, ART_BLUE, ART_GREY};
  Disc(c, 16, 16, 11, kRamps[hero % 5], 24);
  for (int m = 0; m < 1 + hero / 5 % 4; ++m) c.Fill(10 + 4 * m, 14, 2, 4, ArtShade(ART_BROWN, 6));
  return c;
}

// A skill: its colour by the skill, pips for the level.
Canvas8 Skill(int frame) {
  Canvas8 c(32, 32);
  Well(c, 0, 0, 32, 32, ArtShade(ART_GOLD, 16), ArtShade(ART_BROWN, 10));
  if (frame < 3) return c;
  const int skill = frame / 3 - 1, level = frame % 3;
  constexpr uint8_t kRamps[6] = {ART_RED, ART_BLUE, ART_GREEN, ART_GOLD, ART_PURPLE, ART_GREY};
  Disc(c, 16, 13, 9, kRamps[skill % 6], 22);
  c.Fill(12 + skill / 6 * 2, 11, 8 - skill / 6 * 2, 3, ArtShade(ART_SAND, 28));
  for (int p = 0; p <= level; ++p) c.Fill(16 - 5 * level + 10 * p - 2, 26, 4, 4, ArtShade(ART_GOLD, 28));
  return c;
}

// Morale and luck -3..3 (frame 0..6): marks above, a bar at, marks below zero.
template <uint8_t Ramp>
Canvas8 Outlook(int frame) {
  Canvas8 c(30, 20);
  Well(c, 0, 0, 30, 20, ArtShade(ART_BROWN, 5), ArtShade(ART_BROWN, 12));
  const int value = frame - 3;
  if (value == 0) c.Fill(8, 9, 14, 3, ArtShade(ART_GREY, 20));
  for (int m = 0; m < std::abs(value); ++m)
    c.Fill(5 + 8 * m, value > 0 ? 5 : 9, 5, 6, value > 0 ? ArtShade(Ramp, 26) : ArtShade(ART_GREY, 14));
  return c;
}

}  // namespace

void AddSampleTradeSprites(std::vector<SampleSprite>& sprites) {
  AddSampleSpriteKinds({{"pskil32.def", "TRPRI", 32, 32, 6, PrimarySkill},
                        {"un32.def", "TRUNQ", 32, 32, HERO_COUNT, Specialty},
                        {"secsk32.def", "TRSEC", 32, 32, 3 * (SECONDARY_SKILL_COUNT + 1) + 3, Skill},
                        {"imrl30.def", "TRMRL", 30, 20, 7, Outlook<ART_GREEN>},
                        {"ilck30.def", "TRLCK", 30, 20, 7, Outlook<ART_GOLD>},
                        {"trrecb.def", "TRPAS", 98, 48, 4, PassButton}},
                       sprites);
  // The pass button's sprite is read from the language folder's archive.
  sprites.back().localized = true;
}

std::vector<SampleIndexedBitmap> SampleTradeBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  for (auto [name, canvas] : {std::pair{"trade.pcx", Background()},
                              {"TradeSel.pcx", SelectionFrame()},
                              {"trarrowl.pcx", Arrow(true)},
                              {"trarrowr.pcx", Arrow(false)}})
    bitmaps.push_back({name, canvas.p.width, canvas.p.height, std::move(canvas.p.indexes)});
  return bitmaps;
}

std::vector<std::pair<int, const char*>> SampleTradeGeneralTexts() {
  return {{22, "The spell book and the catapult stay with their hero."}, {139, "%s, level %d %s"}};
}
