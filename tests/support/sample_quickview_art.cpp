#include "support/sample_quickview_art.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/creature.h"
#include "support/sample_bitmaps.h"

namespace {

constexpr int kWidth = 194;
constexpr int kHeight = 186;
// The army slots' icons (32 x 32) of both pop-ups; the count plate lies 34 below each.
constexpr int kSlotX[7] = {45, 81, 117, 27, 63, 99, 135};
constexpr int kSlotY[7] = {84, 84, 84, 132, 132, 132, 132};

// A flat picture being drawn, index 0 clear.
struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  Picture(int width, int height, uint8_t fill = 0)
      : w(width), h(height), px(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}
  void Put(int x, int y, uint8_t i) {
    if (x >= 0 && y >= 0 && x < w && y < h)
      px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = i;
  }
  void Box(int x, int y, int bw, int bh, uint8_t i) {
    for (int row = y; row < y + bh; ++row)
      for (int col = x; col < x + bw; ++col) Put(col, row, i);
  }
  // A sunken well: a dark rim one pixel wide around a filled inside.
  void Well(int x, int y, int bw, int bh, uint8_t rim, uint8_t inside) {
    Box(x, y, bw, bh, rim);
    Box(x + 1, y + 1, bw - 2, bh - 2, inside);
  }
  void Ball(int cx, int cy, int r, uint8_t ramp, int light) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x) {
        const int dx = x - cx, dy = y - cy;
        if (dx * dx + dy * dy <= r * r)
          Put(x, y, ArtShade(ramp, std::clamp(light - (dx + dy) * 6 / std::max(r, 1), 0, 31)));
      }
  }
  // An upward (up) or downward chevron with its tip at (cx, tipY).
  void Chevron(int cx, int tipY, int size, bool up, uint8_t ink) {
    for (int i = 0; i < size; ++i) {
      const int y = up ? tipY + i : tipY - i;
      Put(cx - i, y, ink);
      Put(cx + i, y, ink);
      Put(cx - i, y + (up ? 1 : -1), ink);
      Put(cx + i, y + (up ? 1 : -1), ink);
    }
  }
};

// Parchment: sands below the player-colour entries, with a little grain.
uint8_t Parchment(int x, int y, int base) {
  return ArtShade(ART_SAND, std::min(20, base + ArtNoise(x, y, 77) / 90));
}

// The pop-ups' common face: parchment in a frame of the owner's colour, and the army's seven slots.
Picture PopupFace(int seed) {
  Picture p(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) p.Put(x, y, Parchment(x + seed, y, 11));
  for (int k = 0; k < 5; ++k) {
    // The frame in player-colour shades, darkest outside; a gold line inside it.
    const uint8_t shade = k == 4 ? ArtShade(ART_GOLD, 24) : ArtShade(ART_PURPLE, 6 + 3 * k);
    p.Box(k, k, kWidth - 2 * k, 1, shade);
    p.Box(k, kHeight - 1 - k, kWidth - 2 * k, 1, shade);
    p.Box(k, k, 1, kHeight - 2 * k, shade);
    p.Box(kWidth - 1 - k, k, 1, kHeight - 2 * k, shade);
  }
  for (int s = 0; s < 7; ++s) {
    p.Well(kSlotX[s] - 1, kSlotY[s] - 1, 34, 34, ArtShade(ART_BROWN, 4), ArtShade(ART_BROWN, 9));
    p.Well(kSlotX[s], kSlotY[s] + 34, 32, 12, ArtShade(ART_BROWN, 8), ArtShade(ART_SAND, 18));
  }
  return p;
}

// A name plate: light, with a brown line under it.
void NamePlate(Picture& p, int x, int y, int w, int h) {
  p.Box(x, y, w, h, ArtShade(ART_SAND, 17));
  p.Box(x, y + h - 1, w, 1, ArtShade(ART_BROWN, 8));
}

Picture HeroBackground() {
  Picture p = PopupFace(0);
  p.Well(11, 12, 60, 66, ArtShade(ART_BROWN, 3), ArtShade(ART_BROWN, 6));
  NamePlate(p, 74, 12, 109, 19);
  // The four primary skills: a sword, a shield, a staff's star and a book above their value plates.
  const int skillX[4] = {74, 101, 129, 157};
  for (int k = 0; k < 4; ++k) {
    const int x = skillX[k];
    p.Well(x, 36, 23, 23, ArtShade(ART_BROWN, 5), ArtShade(ART_SAND, 8));
    switch (k) {
      case 0:
        for (int i = 0; i < 15; ++i) p.Box(x + 4 + i, 52 - i, 2, 2, ArtShade(ART_GREY, 28));
        p.Box(x + 5, 47, 7, 2, ArtShade(ART_GOLD, 22));
        break;
      case 1:
        p.Ball(x + 11, 47, 8, ART_BLUE, 20);
        p.Ball(x + 11, 47, 2, ART_GOLD, 28);
        break;
      case 2:
        p.Box(x + 10, 41, 3, 15, ArtShade(ART_BROWN, 16));
        p.Ball(x + 11, 42, 4, ART_GREEN, 26);
        break;
      default:
        p.Box(x + 4, 41, 15, 14, ArtShade(ART_BLUE, 12));
        p.Box(x + 6, 42, 11, 12, ArtShade(ART_SAND, 20));
        p.Box(x + 11, 42, 1, 12, ArtShade(ART_BROWN, 8));
        break;
    }
    p.Well(x, 62, 23, 16, ArtShade(ART_BROWN, 8), ArtShade(ART_SAND, 18));
  }
  // Morale and luck beside each other's marks, the spell points under a drop of mana.
  p.Well(13, 85, 24, 14, ArtShade(ART_BROWN, 6), ArtShade(ART_SAND, 16));
  p.Well(13, 102, 24, 14, ArtShade(ART_BROWN, 6), ArtShade(ART_SAND, 16));
  p.Ball(167, 92, 6, ART_BLUE, 24);
  p.Well(154, 104, 27, 13, ArtShade(ART_BROWN, 8), ArtShade(ART_SAND, 18));
  return p;
}

Picture TownBackground() {
  Picture p = PopupFace(31);
  p.Well(11, 12, 60, 66, ArtShade(ART_BROWN, 3), ArtShade(ART_BROWN, 6));
  NamePlate(p, 74, 11, 109, 18);
  p.Well(75, 41, 36, 36, ArtShade(ART_BROWN, 4), ArtShade(ART_SAND, 8));
  p.Well(113, 41, 36, 36, ArtShade(ART_BROWN, 4), ArtShade(ART_SAND, 8));
  // The day's gold: a stack of coins over its plate.
  for (int i = 0; i < 3; ++i) p.Ball(160 + 4 * i, 52 - 2 * i, 4, ART_GOLD, 26);
  p.Well(153, 65, 27, 11, ArtShade(ART_BROWN, 8), ArtShade(ART_SAND, 18));
  // The silo's resources and the garrison hero's place.
  p.Well(13, 84, 26, 34, ArtShade(ART_BROWN, 6), ArtShade(ART_SAND, 14));
  p.Well(157, 85, 24, 32, ArtShade(ART_BROWN, 6), ArtShade(ART_SAND, 14));
  return p;
}

// A page of the quest log: a brown cover, the page with a title band, the ruled list, the slider's
// groove and the well of the leave button.
Picture QuestLogPage() {
  constexpr int w = 389, h = 535;
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.Put(x, y, ArtShade(ART_BROWN, 6 + ArtNoise(x, y, 5) / 80));
  for (int y = 16; y < h - 16; ++y)
    for (int x = 16; x < w - 16; ++x) p.Put(x, y, Parchment(x, y, 13));
  p.Box(16, 16, w - 32, 2, ArtShade(ART_GOLD, 20));
  p.Box(16, h - 18, w - 32, 2, ArtShade(ART_GOLD, 20));
  // The title band with a wax seal at each end.
  p.Box(40, 40, w - 80, 50, ArtShade(ART_SAND, 18));
  p.Box(40, 89, w - 80, 2, ArtShade(ART_BROWN, 10));
  p.Ball(62, 65, 14, ART_RED, 18);
  p.Ball(w - 62, 65, 14, ART_RED, 18);
  for (int i = 0; i < 120; ++i)
    p.Box(134 + i, 60 + (i % 12 < 6 ? i % 6 : 6 - i % 6), 1, 3, ArtShade(ART_BROWN, 12));
  // Sixteen ruled rows of 20 pixels from y 122, the list's edge beside the slider.
  p.Box(42, 118, 292, 326, ArtShade(ART_SAND, 19));
  for (int row = 1; row <= 16; ++row) p.Box(48, 121 + 20 * row, 280, 1, ArtShade(ART_SAND, 9));
  p.Well(334, 111, 18, 345, ArtShade(ART_BROWN, 4), ArtShade(ART_BROWN, 10));
  p.Well(322, 468, 36, 36, ArtShade(ART_BROWN, 4), ArtShade(ART_BROWN, 9));
  return p;
}

Canvas8 ToCanvas(const Picture& p) {
  Canvas8 c(p.w, p.h);
  c.p.indexes = p.px;
  return c;
}

// Morale or luck from -3 (frame 0) to +3 (frame 6): chevrons or clover dots, red down, green up.
Canvas8 Outlook(bool luck, int frame) {
  Picture p(22, 12);
  p.Box(0, 0, 22, 12, ArtShade(ART_SAND, 16));
  const int value = frame - 3;
  const uint8_t ink = value > 0   ? ArtShade(ART_GREEN, 12)
                      : value < 0 ? ArtShade(ART_RED, 12)
                                  : ArtShade(ART_GREY, 8);
  if (value == 0) {
    p.Box(6, 5, 10, 2, ink);
  } else {
    const int n = std::abs(value);
    for (int i = 0; i < n; ++i) {
      const int cx = 11 + (2 * i - (n - 1)) * 3;
      if (luck)
        p.Ball(cx, 6, 2, value > 0 ? ART_GREEN : ART_RED, 14);
      else
        p.Chevron(cx, value > 0 ? 3 : 8, 3, value > 0, ink);
    }
  }
  return ToCanvas(p);
}

// The log's slider: up arrow, pressed, down arrow, pressed, thumb.
Canvas8 LogSliderPiece(int frame) {
  Picture p(16, 16);
  const bool pressed = frame == 1 || frame == 3;
  p.Well(0, 0, 16, 16, ArtShade(ART_GOLD, pressed ? 12 : 20), ArtShade(ART_BROWN, pressed ? 10 : 16));
  if (frame == 4) {
    p.Box(2, 4, 12, 8, ArtShade(ART_GOLD, 26));
    p.Box(2, 7, 12, 2, ArtShade(ART_BROWN, 8));
    return ToCanvas(p);
  }
  const bool up = frame < 2;
  p.Chevron(8, up ? 5 : 10, 5, up, ArtShade(ART_GOLD, 28));
  return ToCanvas(p);
}

// The log's leave button: a door in a frame; pressed, disabled and highlighted looks.
Canvas8 LeaveButton(int frame) {
  Picture p(32, 32);
  const uint8_t rim = frame == 3 ? ArtShade(ART_GOLD, 30) : ArtShade(ART_GOLD, frame == 2 ? 8 : 18);
  p.Well(0, 0, 32, 32, rim, ArtShade(ART_BROWN, frame == 1 ? 6 : 10));
  const int shift = frame == 1 ? 1 : 0;
  const uint8_t wood = frame == 2 ? ArtShade(ART_GREY, 12) : ArtShade(ART_BROWN, 20);
  p.Box(10 + shift, 6 + shift, 12, 21, wood);
  for (int i = 0; i < 6; ++i) p.Box(10 + shift + i, 6 + shift - (i < 3 ? i : 5 - i) / 2, 12 - 2 * i, 1, wood);
  p.Box(18 + shift, 16 + shift, 2, 2, ArtShade(ART_GOLD, 28));
  return ToCanvas(p);
}

}  // namespace

void AddSampleQuickViewSprites(std::vector<SampleSprite>& sprites) {
  // The small creature portraits and the town pictures are the town screen's (support/sample_town_art.h).
  AddSampleSpriteKinds({{"imrl22.def", "QVMRL", 22, 12, 7, [](int f) { return Outlook(false, f); }},
                        {"ilck22.def", "QVLCK", 22, 12, 7, [](int f) { return Outlook(true, f); }},
                        {"OvButn2.def", "QLSLD", 16, 16, 5, LogSliderPiece},
                        {"QLexit.def", "QLEXT", 32, 32, 4, LeaveButton}},
                       sprites);
}

std::vector<SampleIndexedBitmap> SampleQuickViewBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  const Picture hero = HeroBackground(), town = TownBackground(), log = QuestLogPage();
  bitmaps.push_back({"heroqvbk.pcx", hero.w, hero.h, hero.px});
  bitmaps.push_back({"townqvbk.pcx", town.w, town.h, town.px});
  bitmaps.push_back({"QuestLog.pcx", log.w, log.h, log.px});
  return bitmaps;
}
