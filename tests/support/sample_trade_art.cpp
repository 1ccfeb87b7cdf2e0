#include "support/sample_trade_art.h"

#include <algorithm>
#include <utility>

#include "support/sample_bitmaps.h"

namespace {

void Well(Canvas8& c, int x, int y, int w, int h, uint8_t rim, uint8_t inside) {
  c.Fill(x, y, w, h, rim);
  c.Fill(x + 1, y + 1, w - 2, h - 2, inside);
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
  const uint8_t rim = ArtShade(ART_BROWN, 4), dark = ArtShade(ART_BROWN, 8), plate = ArtShade(ART_BROWN, 3);
  // The plates under the light texts are dark, with a gold rim.
  const uint8_t plateRim = ArtShade(ART_GOLD, 12);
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
      Well(c, (h ? 486 : 68) + 36 * n, 152, 34, 20, plateRim, plate);
    }
    for (int n = 0; n < 8; ++n) Well(c, (h ? 483 : 29) + 36 * n, 86, 34, 34, rim, dark);
    // The portrait, the name plate, and the wells of the specialty, experience, spell points, morale, luck.
    Well(c, (h ? 484 : 256), 12, 60, 66, rim, dark);
    Well(c, (h ? 553 : 42), 15, 204, 24, plateRim, plate);
    for (int x : {67, 103, 139}) Well(c, x - 1 + (h ? 490 : 0), 44, 34, 34, rim, dark);
    for (int x : {176, 212}) Well(c, x - 1 + (h ? 490 : 0), 44, 32, 22, rim, dark);
  }
  // The middle column: hero 1's four skill pictures between both heroes' values, then the chat panel.
  for (int n = 0; n < 4; ++n) {
    Well(c, 383, 16 + 36 * n, 34, 34, rim, dark);
    Well(c, 330, 27 + 36 * n, 46, 20, plateRim, plate);
    Well(c, 424, 26 + 36 * n, 46, 20, plateRim, plate);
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

}  // namespace

void AddSampleTradeSprites(std::vector<SampleSprite>& sprites) {
  // The small skill, specialty, morale and luck pictures are the kingdom overview's (sample_overview.cpp).
  AddSampleSpriteKinds({{"trrecb.def", "TRPAS", 98, 48, 4, PassButton}}, sprites);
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
