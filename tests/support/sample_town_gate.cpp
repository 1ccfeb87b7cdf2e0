/*
 * Computes the town gate's two bitmaps as palette indexes and writes the gate's texts into tables
 * the caller owns. Each pixel of the background is chosen by testing it against fixed rectangles,
 * with later choices overriding earlier ones. The two text functions treat short tables
 * differently: one skips single entries that do not fit, the other writes both its lines or none.
 */
#include "support/sample_town_gate.h"

#include <cstdlib>
#include <utility>

#include "support/sample_bitmaps.h"

namespace {

constexpr uint8_t kPlayerRim = 224 + 18;
constexpr int kGateWidth = 306;
constexpr int kGateHeight = 469;

// The gate's stone: a rim in the player's colour, a dark well where the nine rows and the subtitle stand,
// a sunk groove for the slider and a frame around the picture.
SampleIndexedBitmap GateBackground() {
  SampleIndexedBitmap b{"TPGate.pcx", kGateWidth, kGateHeight, {}};
  for (int y = 0; y < kGateHeight; ++y)
    for (int x = 0; x < kGateWidth; ++x) {
      const bool rim = x < 4 || y < 4 || x >= kGateWidth - 4 || y >= kGateHeight - 4;
      const bool well = x >= 10 && x < 280 && y >= 120 && y < 382;
      const bool groove = x >= 276 && x < 294 && y >= 118 && y < 380;
      // An outer rectangle minus an inner one leaves a band four pixels wide around a clear space
      // of 150 x 70.
      const bool frame =
          x >= 74 && x < 232 && y >= 36 && y < 114 && !(x >= 78 && x < 228 && y >= 40 && y < 110);
      const int grain = ArtNoise(x / 3, y / 3, 81) / 128;
      // The order of these assignments is the priority. Well and groove share columns 276 to 279,
      // and the groove wins there because it is set later.
      uint8_t index = ArtShade(ART_GREY, 9 + grain);
      if (well) index = ArtShade(ART_BLUE, 3);
      if (groove) index = ArtShade(ART_GREY, 4);
      if (frame) index = ArtShade(ART_GOLD, 16);
      b.indexes.push_back(rim ? kPlayerRim : index);
    }
  return b;
}

// The chosen row's frame: two gold lines around a clear middle.
SampleIndexedBitmap SelectionBar() {
  constexpr int w = 262, h = 24;
  SampleIndexedBitmap b{"TPGateS.pcx", w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      // Index 0 marks the clear middle, so it must not be replaced by a painted shade.
      b.indexes.push_back(edge ? ArtShade(ART_GOLD, 26) : uint8_t{0});
    }
  return b;
}

}  // namespace

std::vector<SampleIndexedBitmap> SampleTownGateBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  bitmaps.push_back(GateBackground());
  bitmaps.push_back(SelectionBar());
  return bitmaps;
}

void AddSampleTownGateGeneralTexts(std::vector<std::string>& lines) {
  const std::pair<int, const char*> known[] = {
      {127, "Only a hero who stands in the town may pass through its gate."},
      {598, "Your hero carries the grail. Raise its great building in this town?"},
      {674, "The grail's great building cannot be raised in this town."},
      {687, "Choose a town to travel to."},
  };
  for (const auto& [line, text] : known)
    if (line < static_cast<int>(lines.size())) lines[static_cast<size_t>(line)] = text;
}

void AddSampleTownGateDialogLines(std::vector<std::string>& lines) {
  // Index 41 is the highest written, so 42 lines are the least that will do; a shorter table is
  // left unchanged.
  if (lines.size() < 42) return;
  lines[40] = "Castle Gate";
  lines[41] = "Where shall the hero go?";
}
