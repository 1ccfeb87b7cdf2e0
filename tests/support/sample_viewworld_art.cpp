#include "support/sample_viewworld_art.h"

#include <algorithm>
#include <string>

#include "screens/puzzlemap.h"
#include "support/sample_bitmaps.h"

namespace {

// The players' flag ramps in colour order (red, blue, tan, green, orange, purple, teal, pink), and the
// neutral grey.
const uint8_t kOwnerRamp[9] = {ART_RED,    ART_BLUE, ART_SAND, ART_GREEN, ART_GOLD,
                               ART_PURPLE, ART_BLUE, ART_RED,  ART_GREY};

// Legend symbol k (0 town, 1 hero, 2 artifact, 3-4 spare, 5-11 mines, 12-18 resources) of owner o (8 none):
// a small sign on clear ground, so that it sits on the map's cell without hiding its neighbours.
Canvas8 Symbol(int frame) {
  const int owner = std::min(frame / 19, 8), k = frame % 19;
  const uint8_t ramp = kOwnerRamp[owner];
  Canvas8 c(32, 32);
  const uint8_t rim = ArtShade(ART_GREY, 2), fill = ArtShade(ramp, owner == 8 ? 22 : 18);
  switch (k) {
    case 0:  // a town: a keep with two towers
      c.Fill(10, 12, 12, 9, rim);
      c.Fill(11, 13, 10, 7, fill);
      c.Fill(9, 9, 4, 5, rim);
      c.Fill(19, 9, 4, 5, rim);
      c.Fill(14, 16, 4, 4, rim);
      break;
    case 1:  // a hero: a pennant on a pole
      c.Fill(12, 8, 2, 16, rim);
      c.Fill(14, 8, 8, 6, rim);
      c.Fill(14, 9, 7, 4, fill);
      break;
    case 2:  // an artifact: a gold diamond
      for (int i = 0; i < 6; ++i) c.Fill(16 - i, 10 + i, 2 * i + 1, 1, ArtShade(ART_GOLD, 20 + i));
      for (int i = 0; i < 6; ++i) c.Fill(11 + i, 16 + i, 11 - 2 * i, 1, ArtShade(ART_GOLD, 24 - i));
      break;
    case 3:  // a ring of stones
      for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
          const int d = (i - 16) * (i - 16) + (j - 16) * (j - 16);
          if (d >= 20 && d <= 42) c.Set(i, j, fill);
        }
      break;
    case 4:  // an arch
      c.Fill(10, 10, 12, 3, fill);
      c.Fill(10, 13, 3, 9, fill);
      c.Fill(19, 13, 3, 9, fill);
      break;
    default:
      if (k >= 5 && k <= 11) {  // a mine: a dark mouth under a roof, the resource's hue inside
        c.Fill(10, 11, 12, 10, rim);
        c.Fill(12, 14, 8, 7, ArtShade(ART_GREY, 4));
        c.Fill(14, 16, 4, 3, ArtShade(k == 11 ? uint8_t{ART_GOLD} : kOwnerRamp[(k - 5) % 8], 24));
        c.Fill(10, 11, 12, 2, fill);
      } else if (k >= 12) {  // a resource: a heap in its hue
        const uint8_t hue = k == 18   ? uint8_t{ART_GOLD}
                            : k == 12 ? uint8_t{ART_BROWN}
                                      : kOwnerRamp[(k - 12) % 8];
        for (int i = 0; i < 5; ++i) c.Fill(16 - i - 1, 12 + i, 2 * i + 2, 1, ArtShade(hue, 26 - i * 2));
        c.Fill(11, 17, 10, 2, rim);
      }
  }
  return c;
}

// A zoom button: a lens over a square of n x n cells, pressed frames darker.
Canvas8 Zoom(int frame, int cells) {
  Canvas8 c(60, 32);
  const bool pressed = frame % 2 == 1;
  c.Fill(0, 0, 60, 32, ArtShade(ART_GOLD, pressed ? 8 : 12));
  c.Fill(2, 2, 56, 28, ArtShade(ART_BROWN, pressed ? 10 : 16));
  const int step = 18 / cells;
  for (int y = 0; y < cells; ++y)
    for (int x = 0; x < cells; ++x)
      c.Fill(21 + x * step, 7 + y * step, std::max(step - 1, 1), std::max(step - 1, 1),
             ArtShade((x + y) % 2 ? ART_GREEN : ART_SAND, 20));
  return c;
}

Canvas8 ZoomSmall(int f) {
  return Zoom(f, 6);
}
Canvas8 ZoomMedium(int f) {
  return Zoom(f, 3);
}
Canvas8 ZoomLarge(int f) {
  return Zoom(f, 2);
}

// A 66 x 32 button with a picture: the puzzle's pieces or a tick.
Canvas8 WideButton(int frame, bool puzzle) {
  Canvas8 c(66, 32);
  const bool pressed = frame % 2 == 1;
  c.Fill(0, 0, 66, 32, ArtShade(ART_GOLD, pressed ? 8 : 14));
  c.Fill(2, 2, 62, 28, ArtShade(puzzle ? ART_BLUE : ART_GREEN, pressed ? 8 : 12));
  if (puzzle) {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        c.Fill(18 + x * 10, 7 + y * 9, 9, 8, ArtShade(ART_SAND, 18 + (x + y) % 2 * 6));
  } else {
    for (int i = 0; i < 6; ++i) c.Fill(24 + i, 14 + i, 3, 3, ArtShade(ART_GOLD, 28));
    for (int i = 0; i < 10; ++i) c.Fill(30 + i, 19 - i, 3, 3, ArtShade(ART_GOLD, 28));
  }
  return c;
}

Canvas8 PuzzleButton(int f) {
  return WideButton(f, true);
}
Canvas8 OkayButton(int f) {
  return WideButton(f, false);
}

struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  Picture(int width, int height, uint8_t fill = 0)
      : w(width), h(height), px(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}
  void Box(int x, int y, int bw, int bh, uint8_t i) {
    for (int row = std::max(y, 0); row < std::min(y + bh, h); ++row)
      for (int col = std::max(x, 0); col < std::min(x + bw, w); ++col)
        px[static_cast<size_t>(row) * w + col] = i;
  }
};

// Marble-like stone of the panels, with a little grain.
uint8_t Stone(int x, int y) {
  return ArtShade(ART_GREY, 9 + ArtNoise(x, y, 61) / 64);
}

// The side panel: stone with sunken wells behind the title, the zoom row, the legend and the buttons.
Picture Panel() {
  Picture p(190, 381);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.px[static_cast<size_t>(y) * p.w + x] = Stone(x, y);
  p.Box(0, 0, 190, 2, ArtShade(ART_GOLD, 18));
  // A plain dark band behind the title and dark wells behind the legend: the light lettering reads on them.
  p.Box(2, 2, 186, 20, ArtShade(ART_GREY, 3));
  p.Box(4, 56, 182, 112, ArtShade(ART_GOLD, 14));
  p.Box(5, 57, 180, 110, ArtShade(ART_BROWN, 3));
  p.Box(4, 172, 182, 166, ArtShade(ART_GOLD, 14));
  p.Box(5, 173, 180, 164, ArtShade(ART_BROWN, 3));
  return p;
}

Picture BoxFrame() {
  Picture p(68, 34, ArtShade(ART_GOLD, 10));
  p.Box(1, 1, 66, 32, ArtShade(ART_BROWN, 4));
  return p;
}

// The puzzle's frame: the player-colour border (entries 224 to 255) round a stone right column, open
// (index 0) over the map view at (8, 8, 592, 544).
Picture PuzzleFrame() {
  Picture p(800, 600);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.px[static_cast<size_t>(y) * p.w + x] = Stone(x, y);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < 608; ++x)
      if (x < 4 || y < 4 || y >= 556 || (x >= 604 && x < 608))
        p.px[static_cast<size_t>(y) * p.w + x] = static_cast<uint8_t>(224 + 12 + (x + y) % 8);
  p.Box(8, 8, 592, 544, 0);
  return p;
}

Picture PuzzleLogo() {
  Picture p(190, 71, ArtShade(ART_BROWN, 8));
  p.Box(2, 2, 186, 67, ArtShade(ART_SAND, 16));
  // A broken map: four skewed tiles.
  for (int k = 0; k < 4; ++k)
    p.Box(40 + k * 28, 14 + (k % 2) * 6, 24, 36, ArtShade(k % 2 ? ART_GREEN : ART_SAND, 24));
  return p;
}

// The 48 pieces of a faction: every 8 x 8 block of the map view belongs to the piece whose corner lies
// nearest above and left of it, so the pieces tile the view; a piece is parchment tinted by the faction
// with a dark seam along its edges.
std::vector<Picture> Pieces(int faction) {
  constexpr int kBlock = 8, kLeft = 8, kTop = 8, kColumns = 592 / kBlock, kRows = 544 / kBlock;
  std::vector<int> owner(static_cast<size_t>(kColumns * kRows), 0);
  const int16_t* xs = gPuzzlePiecePositions[faction];
  const int16_t* ys = xs + PUZZLE_PIECES;
  int right[PUZZLE_PIECES] = {}, bottom[PUZZLE_PIECES] = {};
  for (int by = 0; by < kRows; ++by)
    for (int bx = 0; bx < kColumns; ++bx) {
      const int x = kLeft + bx * kBlock, y = kTop + by * kBlock;
      int best = 0, bestDistance = 1 << 30;
      for (int p = 0; p < PUZZLE_PIECES; ++p) {
        if (xs[p] > x || ys[p] > y) continue;
        const int distance = (x - xs[p]) + (y - ys[p]);
        if (distance < bestDistance) best = p, bestDistance = distance;
      }
      owner[static_cast<size_t>(by * kColumns + bx)] = best;
      right[best] = std::max(right[best], x + kBlock);
      bottom[best] = std::max(bottom[best], y + kBlock);
    }
  const uint8_t tint = kOwnerRamp[faction];
  std::vector<Picture> pieces;
  for (int p = 0; p < PUZZLE_PIECES; ++p) {
    Picture piece(std::max(right[p] - xs[p], 1), std::max(bottom[p] - ys[p], 1));
    for (int y = 0; y < piece.h; ++y)
      for (int x = 0; x < piece.w; ++x) {
        const int vx = xs[p] + x - kLeft, vy = ys[p] + y - kTop;
        const int bx = vx / kBlock, by = vy / kBlock;
        if (bx >= kColumns || by >= kRows || owner[static_cast<size_t>(by * kColumns + bx)] != p) continue;
        auto ownerAt = [&](int cx, int cy) {
          if (cx < 0 || cy < 0 || cx >= 592 || cy >= 544) return -1;
          return owner[static_cast<size_t>(cy / kBlock * kColumns + cx / kBlock)];
        };
        const bool seam = ownerAt(vx - 1, vy) != p || ownerAt(vx + 1, vy) != p || ownerAt(vx, vy - 1) != p ||
                          ownerAt(vx, vy + 1) != p;
        piece.px[static_cast<size_t>(y) * piece.w + x] =
            seam
                ? ArtShade(ART_BROWN, 6)
                : ArtShade((vx / 40 + vy / 40) % 3 ? uint8_t{ART_SAND} : tint, 14 + ArtNoise(vx, vy, 5) / 40);
      }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace

void AddSampleViewWorldSprites(std::vector<SampleSprite>& sprites) {
  AddSampleSpriteKinds({{"VWsymbol.def", "VWSYM", 32, 32, 19 * 9, Symbol},
                        {"VWMag1.def", "VWMGA", 60, 32, 4, ZoomSmall},
                        {"VWMag2.def", "VWMGB", 60, 32, 4, ZoomMedium},
                        {"VWMag4.def", "VWMGC", 60, 32, 4, ZoomLarge},
                        {"VWPuz.def", "VWPZB", 66, 32, 4, PuzzleButton},
                        {"iOkay32.def", "IOK32", 66, 32, 4, OkayButton}},
                       sprites);
}

std::vector<SampleIndexedBitmap> SampleViewWorldBitmaps() {
  // The pieces' names live as long as the run.
  static std::vector<std::string> names;
  std::vector<SampleIndexedBitmap> bitmaps;
  const Picture panel = Panel(), box = BoxFrame(), frame = PuzzleFrame(), logo = PuzzleLogo();
  bitmaps.push_back({"VWorld.pcx", panel.w, panel.h, panel.px});
  bitmaps.push_back({"box66x32.pcx", box.w, box.h, box.px});
  bitmaps.push_back({"puzzle.pcx", frame.w, frame.h, frame.px});
  bitmaps.push_back({"puzzlogo.pcx", logo.w, logo.h, logo.px});
  if (names.empty())
    for (int f = 0; f < PUZZLE_FACTIONS; ++f)
      for (int p = 0; p < PUZZLE_PIECES; ++p) names.push_back(PuzzlePieceName(f, p));
  for (int f = 0; f < PUZZLE_FACTIONS; ++f) {
    std::vector<Picture> pieces = Pieces(f);
    for (int p = 0; p < PUZZLE_PIECES; ++p)
      bitmaps.push_back({names[static_cast<size_t>(f * PUZZLE_PIECES + p)].c_str(),
                         pieces[static_cast<size_t>(p)].w, pieces[static_cast<size_t>(p)].h,
                         std::move(pieces[static_cast<size_t>(p)].px)});
  }
  return bitmaps;
}

std::vector<std::pair<int, const char*>> SampleViewWorldGeneralTexts() {
  return {{464, "The Obelisks' Puzzle"},
          {612, "The World"},
          {613, "Town"},
          {614, "Hero"},
          {615, "Artifact"},
          {616, "Teleporter"},
          {617, "Gate"},
          {618, "Mines"},
          {619, "Heaps"},
          {620, "Wood"},
          {621, "Mercury"},
          {622, "Ore"},
          {623, "Sulfur"},
          {624, "Crystal"},
          {625, "Gems"},
          {626, "Gold"}};
}
